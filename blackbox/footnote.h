// A footnote: the note information record of a footnote text stream (type
// 17). The note lives in the style-sheet container (332 or 84) as object
// 228, selected by the layout name the host gave it; its text is a content
// of its own (object 106 inside the note). Create makes the note when the
// filter writes the reference, Send sets its placement, FetchObject reads
// an existing note on export.
#pragma once

#include <cstdint>

#include "blackbox/tag.h"

class CFFOOTNOTE : public CFLayoutTag {
public:
    enum : uint16_t {
        kObjContainer332 = 332,
        kObjContainer84 = 84,
        kObjNote = 228,
        kObjNoteText = 106,
        kObjNotesTable = 6,
        kNotesTableKind = 25,
        kPropTextName = 29,
        kPropPlacement = 141,
        kPropNumber = 151,
        kPropDivisionName = 522,
        kPropContentName = 23,
        kPropRowText = 106,
    };
    // The host's placement codes: sent 2, 4, 5 for placements 0, 1, 2;
    // read back 3 as 1, 5 as 2, anything else 0.
    enum : uint16_t { kSendPlacement0 = 2, kSendPlacement1 = 4, kSendPlacement2 = 5 };
    enum : uint16_t { kReadPlacement1 = 3, kReadPlacement2 = 5 };

    // A PAGE layout tag without names; number 0, placement 0.
    CFFOOTNOTE();
    ~CFFOOTNOTE() override;
    CFFOOTNOTE(const CFFOOTNOTE&) = delete;
    CFFOOTNOTE& operator=(const CFFOOTNOTE&) = delete;

    using CFLayoutTag::Send;
    using CFLayoutTag::Fetch;
    // The layout-tag slots, for callers that hold a CFLayoutTag.
    void Send() override { SEND(); }
    uint8_t* Create() override { return CREATE(); }
    void FetchObject(const uint8_t* name) override { FETCHOBJECT(name); }

    // Creates the note in the host (its layout name is the host's answer)
    // and returns the name of its text: a new string the caller frees, or
    // null.
    uint8_t* CREATE();
    // Sets the note's placement (property 141).
    void SEND();
    // Reads the note of that layout name: number, placement and the name of
    // its text, which becomes the content name. With divisions the text is
    // found through the notes table of the note's division; a note number
    // of 0 has no row there and gives no content name.
    void FETCHOBJECT(const uint8_t* name);

    // The placement code sent for a placement (2 for anything but 1 and 2).
    static uint16_t PlacementCode(uint16_t placement);
    // The placement of a fetched code.
    static uint16_t PlacementFromCode(uint16_t code);

    void SetNoteNumber(uint16_t number) { cNoteNumber = number; }
    uint16_t GetNoteNumber() const { return cNoteNumber; }
    void SetNotePlacement(uint16_t placement) { cNotePlacement = placement; }
    uint16_t GetNotePlacement() const { return cNotePlacement; }

    uint16_t cNoteNumber;
    uint16_t cNotePlacement;  // 0-2
};
