// A comment note: an annotation with author, initials, date and colour,
// kept in the style-sheet container (332 or 84) as object 17, selected by
// the layout name the host gave it; its text is a content of its own
// (object 18 inside the note). The text stream of type 31 owns one.
#pragma once

#include <cstdint>

#include "blackbox/color.h"
#include "blackbox/tag.h"

class CFCOMMENTNOTE : public CFLayoutTag {
public:
    enum : uint16_t {
        kObjLayout = 6,
        kObjNote = 17,
        kObjNoteText = 18,
        kPropDate = 198,
        kPropInitials = 51,
        kPropUserName = 29,
        kPropTextName = 29,
    };

    // A PAGE layout tag without names; no user name or initials, date 0,
    // black, not transparent, colour context 0.
    CFCOMMENTNOTE();
    ~CFCOMMENTNOTE() override;
    CFCOMMENTNOTE(const CFCOMMENTNOTE&) = delete;
    CFCOMMENTNOTE& operator=(const CFCOMMENTNOTE&) = delete;

    // The note's own flag or its colour's.
    int16_t ChangeOn() override;

    using CFLayoutTag::Send;
    using CFLayoutTag::Fetch;
    // The layout-tag slots, for callers that hold a CFLayoutTag.
    void Send() override { SEND(); }
    uint8_t* Create() override { return CREATE(); }
    void FetchObject(const uint8_t* name) override { FETCHOBJECT(name); }

    // Frees the old initials; copies a non-null, non-empty string. Marks the
    // note changed in either case.
    void SETINITIALS(const uint8_t* initials);
    // Creates the note in the host (its layout name is the host's answer)
    // and returns the name of its text: a new string the caller frees, or
    // null.
    uint8_t* CREATE();
    // Date, initials, user name and a changed colour, when anything changed.
    void SEND();
    // Reads the note of that layout name; its text name becomes the content
    // name.
    void FETCHOBJECT(const uint8_t* name);

    // As SETINITIALS, for the user name.
    void SetUserName(const uint8_t* name);
    // Marks the note changed.
    void SetDate(int32_t date);
    uint8_t* GetUserName() const { return cpUserName; }
    uint8_t* GetInitials() const { return cpInitials; }
    int32_t GetDate() const { return cDate; }
    CFColor* GetColor() { return &cColor; }

    uint8_t* cpUserName;  // owned, or null
    uint8_t* cpInitials;  // owned, or null
    int32_t cDate;        // the host's date value
    CFColor cColor;
};
