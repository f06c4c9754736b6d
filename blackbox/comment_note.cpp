// CFCOMMENTNOTE.
#include "blackbox/comment_note.h"

#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"

namespace {

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Frees the old copy; keeps a copy of a non-null, non-empty string.
void ReplaceText(uint8_t** field, const uint8_t* text) {
    // The old string goes first, so text must not point into the field being replaced.
    QpFreeString(*field);
    *field = IsEmpty(text) ? nullptr : QpStrDup(text);
}

// Takes a fetched string: empty counts as none. The fetched copy is freed.
void TakeText(uint8_t** field, uint8_t* fetched) {
    // ReplaceText makes its own copy, so the fetched string has to be freed separately.
    ReplaceText(field, fetched);
    QpFreeString(fetched);
}

// The style-sheet container: 332 when the base foundry is 332, else 84.
void SelectContainer() {
    if (BBCMDBUFF) BBCMDBUFF->SelectOnlyFoundry();
}

}  // namespace

CFCOMMENTNOTE::CFCOMMENTNOTE() : CFLayoutTag(PAGE), cpUserName(nullptr), cpInitials(nullptr), cDate(0) {}

CFCOMMENTNOTE::~CFCOMMENTNOTE() {
    QpFreeString(cpInitials);
    QpFreeString(cpUserName);
}

// The colour keeps its own flag; without it here, a note with only a new colour would be skipped
// by SEND.
int16_t CFCOMMENTNOTE::ChangeOn() { return (cbChanged || cColor.ChangeOn()) ? 1 : 0; }

void CFCOMMENTNOTE::SETINITIALS(const uint8_t* initials) {
    ReplaceText(&cpInitials, initials);
    SetChangeOn();
}

void CFCOMMENTNOTE::SetUserName(const uint8_t* name) {
    ReplaceText(&cpUserName, name);
    SetChangeOn();
}

void CFCOMMENTNOTE::SetDate(int32_t date) {
    cDate = date;
    SetChangeOn();
}

uint8_t* CFCOMMENTNOTE::CREATE() {
    SelectContainer();
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate)) {
        // The new object is described by two words, layout then note; if either fails to go in,
        // nothing is sent and the layout name stays as it was.
        if (block->PutWordArgument(kObjLayout) && block->PutWordArgument(kObjNote)) {
            SENDCOMMAND(block);
            const uint8_t* name = nullptr;
            // The name lies in the block's response, so it is taken over before the block is
            // freed.
            if (block->GetStringResponseReference(0, &name)) SetLayoutName(name);
        }
        FREECOMMAND(block);
    }
    return TakeNoteTextName(kObjNote, kObjNoteText);
}

void CFCOMMENTNOTE::SEND() {
    if (!ChangeOn()) return;
    SelectContainer();
    SELECTNAMED(kObjNote, cpLayoutName);
    // Date 0 and null strings count as not set and send nothing.
    if (cDate) SETLONGPROPERTY(kPropDate, static_cast<uint32_t>(cDate));
    if (cpInitials) SETSTRINGPROPERTY(kPropInitials, cpInitials);
    if (cpUserName) SETSTRINGPROPERTY(kPropUserName, cpUserName);
    if (cColor.ChangeOn()) cColor.SendColor(sendcontext::kChain);
    // Closes the note, then the container. SELECTNAMED opens a level even without a layout name,
    // so the count holds.
    DESELECT();
    DESELECT();
}

void CFCOMMENTNOTE::FETCHOBJECT(const uint8_t* name) {
    SetLayoutName(name);
    SelectContainer();
    SELECTNAMED(kObjNote, cpLayoutName);
    cDate = static_cast<int32_t>(GETLONGPROPERTY(kPropDate));
    TakeText(&cpInitials, GETSTRINGPROPERTY(kPropInitials));
    TakeText(&cpUserName, GETSTRINGPROPERTY(kPropUserName));
    cColor.FetchColor(1);
    // Must follow the user name: that and the text name are both property 29, and only the
    // selected object tells them apart. In the note it gives the user, in the note text the text
    // name.
    SELECT(kObjNoteText);
    uint8_t* textName = GETSTRINGPROPERTY(kPropTextName);
    SetContentName(textName);
    QpFreeString(textName);
    // Three levels are open here: text, note and container.
    DESELECT();
    DESELECT();
    DESELECT();
}
