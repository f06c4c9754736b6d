// CFFOOTNOTE.
#include "blackbox/footnote.h"

#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"

namespace {


// The style-sheet container: 332 when the base foundry is 332, else 84.
void SelectContainer() {
    if (BBCMDBUFF) BBCMDBUFF->SelectOnlyFoundry();
}

// Without a BLACKBOX there are no divisions, and FETCHOBJECT reads the text name directly from the
// note.
bool HasDivisions() { return BLACKBOX && BLACKBOX->cDivisionList.First(); }

}  // namespace

CFFOOTNOTE::CFFOOTNOTE() : CFLayoutTag(PAGE), cNoteNumber(0), cNotePlacement(0) {}

CFFOOTNOTE::~CFFOOTNOTE() {}

// Each placement survives the round trip through PlacementFromCode: 0 goes as 2 and falls to the
// default, 1 goes as 4, and 2 goes as 5, which is also its read code.
uint16_t CFFOOTNOTE::PlacementCode(uint16_t placement) {
    switch (placement) {
        case 1: return kSendPlacement1;
        case 2: return kSendPlacement2;
        default: return kSendPlacement0;
    }
}

uint16_t CFFOOTNOTE::PlacementFromCode(uint16_t code) {
    switch (code) {
        // The code placement 1 is sent with reads back as placement 1 too,
        // so that an endnote stays an endnote when the host answers it.
        case kReadPlacement1:
        case kSendPlacement1: return 1;
        case kReadPlacement2: return 2;
        default: return 0;
    }
}

uint8_t* CFFOOTNOTE::CREATE() {
    if (!BBCMDBUFF) return nullptr;
    SelectContainer();
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate)) {
        // The command is sent only if its argument went in; the block is freed in either case.
        if (block->PutWordArgument(kObjNote)) {
            SENDCOMMAND(block);
            const uint8_t* name = nullptr;
            // The name comes out of the block's response, so it is handed on before the block is
            // freed.
            if (block->GetStringResponseReference(0, &name)) SetLayoutName(name);
        }
        FREECOMMAND(block);
    }
    return TakeNoteTextName(kObjNote, kObjNoteText);
}

void CFFOOTNOTE::SEND() {
    if (!BBCMDBUFF) return;
    SelectContainer();
    SELECTNAMED(kObjNote, cpLayoutName);
    SETSIMPLEPROPERTY(kPropPlacement, PlacementCode(cNotePlacement));
    // The first DESELECT leaves the note, the second the container that SelectContainer opened.
    DESELECT();
    DESELECT();
}

void CFFOOTNOTE::FETCHOBJECT(const uint8_t* name) {
    // Set before anything else, because the note is selected by this name. Without a command
    // buffer the name is all that changes.
    SetLayoutName(name);
    if (!BBCMDBUFF) return;
    // Asked once and kept, so that both halves of the method take the same path.
    const bool divisions = HasDivisions();
    uint8_t* divisionName = nullptr;
    uint8_t* contentName = nullptr;
    uint8_t* noteText = nullptr;
    uint16_t number = 0;

    BBCMDBUFF->SelectBaseFoundry();
    SELECTNAMED(kObjNote, cpLayoutName);
    cNoteNumber = GETSIMPLEPROPERTY(kPropNumber);
    cNotePlacement = PlacementFromCode(GETSIMPLEPROPERTY(kPropPlacement));
    if (divisions) {
        // The division, the content name and the number are read while the note is selected, since
        // the second half works under a fresh selection in another division.
        divisionName = GETSTRINGPROPERTY(kPropDivisionName);
        contentName = GETSTRINGPROPERTY(kPropContentName);
        number = GETSIMPLEPROPERTY(kPropNumber);
    } else {
        SELECT(kObjNoteText);
        noteText = GETSTRINGPROPERTY(kPropTextName);
        DESELECT();
    }
    DESELECT();
    BBCMDBUFF->DeselectBaseFoundry();

    if (divisions) {
        // The note's text is the row of the notes table of its division.
        BLACKBOX->SetCurrentDivision(static_cast<const uint8_t*>(divisionName));
        BBCMDBUFF->SelectBaseFoundry();
        SELECTNAMED(kObjNoteText, contentName);
        // Rows count from 0 for note 1: a note without a number has none.
        if (number != 0) {
            // Note 5 is row 4. A number of 0 would wrap to row 65535 in the cast, which the test
            // above prevents.
            SELECT(kObjNotesTable, kNotesTableKind, static_cast<uint16_t>(number - 1), 0);
            noteText = GETSTRINGPROPERTY(kPropRowText);
            DESELECT();
        }
        DESELECT();
        BBCMDBUFF->DeselectBaseFoundry();
    }

    // Still null when no row was read, so the note then gets no content name. The strings fetched
    // above belong to this method and are freed once the last use is over.
    SetContentName(noteText);
    QpFreeString(noteText);
    QpFreeString(contentName);
    QpFreeString(divisionName);
}
