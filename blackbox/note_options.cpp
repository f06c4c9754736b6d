// CFFootnoteNumbering, CFFootnoteSeparator and CFFootnoteOptions.
#include "blackbox/note_options.h"

#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

// Send picks these in pairs for the text before and after a note reference; kDash serves on both
// sides.
const uint8_t kOpenBracket[] = "[";
const uint8_t kCloseBracket[] = "]";
const uint8_t kOpenParenthesis[] = "(";
const uint8_t kCloseParenthesis[] = ")";
const uint8_t kDash[] = "-";
const uint8_t kOpenBrace[] = "{";
const uint8_t kCloseBrace[] = "}";

// Turns any nonzero value into 1, so 5 and -1 both give 1.
uint16_t Flag(int16_t on) { return on ? 1 : 0; }

// Sends member inside object when it changed.
template <class T>
void SendChangedIn(uint16_t object, T& member) {
    // The mark is tested but not cleared, so a second send repeats the member until its owner
    // turns the mark off.
    if (!member.cbChanged) return;
    SELECT(object);
    member.Send();
    DESELECT();
}

// Unlike SendChangedIn, this reads the member whatever its changed mark says.
template <class T>
void FetchIn(uint16_t object, T& member) {
    SELECT(object);
    member.Fetch();
    DESELECT();
}

}  // namespace

// ---- CFFootnoteNumbering ------------------------------------------------------------

CFFootnoteNumbering::CFFootnoteNumbering()
    : cStartNumber(1), cResetNumbering(RESET_DOCUMENT), cbRefSuperscript(1), cRefBracket(BRACKET_NONE) {}

// The setters of this class mark the numbering even when the value stays the same, so setting the
// default start number 1 is enough to have it sent.
void CFFootnoteNumbering::SetStartNumber(uint16_t number) {
    cStartNumber = number;
    SetChangeOn();
}

void CFFootnoteNumbering::SetResetNumbering(reset_option reset) {
    cResetNumbering = reset;
    SetChangeOn();
}

void CFFootnoteNumbering::SetRefSuperscript(int16_t on) {
    cbRefSuperscript = on;
    SetChangeOn();
}

void CFFootnoteNumbering::SetRefBracket(ref_bracket bracket) {
    cRefBracket = bracket;
    SetChangeOn();
}

void CFFootnoteNumbering::Send() {
    // The host numbers division and page the other way round.
    switch (cResetNumbering) {
        case RESET_DOCUMENT: SETSIMPLEPROPERTY(kPropReset, 0); break;
        case RESET_DIVISION: SETSIMPLEPROPERTY(kPropReset, 2); break;
        case RESET_PAGE: SETSIMPLEPROPERTY(kPropReset, 1); break;
        default: break;
    }
    // BRACKET_NONE leaves both pointers null, and then neither string property is sent.
    const uint8_t* before = nullptr;
    const uint8_t* after = nullptr;
    switch (cRefBracket) {
        case BRACKET: before = kOpenBracket; after = kCloseBracket; break;
        case PARENTHESIS: before = kOpenParenthesis; after = kCloseParenthesis; break;
        case DASH: before = kDash; after = kDash; break;
        case CURLY_BRACES: before = kOpenBrace; after = kCloseBrace; break;
        default: break;
    }
    // Each case sets both strings together, so testing one covers the pair.
    if (before) {
        SETSTRINGPROPERTY(kPropBefore, before);
        SETSTRINGPROPERTY(kPropAfter, after);
    }
    SETSIMPLEPROPERTY(kPropStart, cStartNumber);
    SETSIMPLEPROPERTY(kPropSuperscript, Flag(cbRefSuperscript));
}

// Writes the fields directly instead of through the setters, so reading does not mark the
// numbering changed. The reset numbers are mapped back as Send maps them: host 2 becomes
// RESET_DIVISION. An unknown number leaves the old choice in place.
void CFFootnoteNumbering::Fetch() {
    switch (GETSIMPLEPROPERTY(kPropReset)) {
        case 0: cResetNumbering = RESET_DOCUMENT; break;
        case 1: cResetNumbering = RESET_PAGE; break;
        case 2: cResetNumbering = RESET_DIVISION; break;
        default: break;
    }
    cStartNumber = GETSIMPLEPROPERTY(kPropStart);
    cbRefSuperscript = GETSIMPLEPROPERTY(kPropSuperscript) == 1 ? 1 : 0;
}

// ---- CFFootnoteSeparator ------------------------------------------------------------

CFFootnoteSeparator::CFFootnoteSeparator()
    : cWidth(MARGIN), cLineIndent(0), cLineLength(0), cSpaceAbove(0), cSpaceBelow(0) {}

void CFFootnoteSeparator::SetWidth(line_width width) {
    cWidth = width;
    SetChangeOn();
}

void CFFootnoteSeparator::SetLineIndent(int32_t indent) {
    cLineIndent = indent;
    SetChangeOn();
}

void CFFootnoteSeparator::SetLineLength(int32_t length) {
    cLineLength = length;
    SetChangeOn();
}

void CFFootnoteSeparator::SetSpaceAbove(int32_t space) {
    cSpaceAbove = space;
    SetChangeOn();
}

void CFFootnoteSeparator::SetSpaceBelow(int32_t space) {
    cSpaceBelow = space;
    SetChangeOn();
}

// The length goes out only for a line of its own length. A CUSTOM line of 72 points sends line on
// 1, margin-wide 0 and length 4718592. Indent and spaces are sent for every width, even with the
// line off.
void CFFootnoteSeparator::Send() {
    if (cWidth == NONE) {
        SETSIMPLEPROPERTY(kPropLineOn, 0);
    } else if (cWidth == MARGIN) {
        SETSIMPLEPROPERTY(kPropLineOn, 1);
        SETSIMPLEPROPERTY(kPropMarginWide, 1);
    } else {
        SETSIMPLEPROPERTY(kPropLineOn, 1);
        SETSIMPLEPROPERTY(kPropMarginWide, 0);
        SETUNITPROPERTY(kPropLength, cLineLength);
    }
    SETUNITPROPERTY(kPropIndent, cLineIndent);
    SETUNITPROPERTY(kPropSpaceAbove, cSpaceAbove);
    SETUNITPROPERTY(kPropSpaceBelow, cSpaceBelow);
}

// Any nonzero line switch counts as on, and only then is the margin-wide property asked for. The
// length is read in every case, so a MARGIN separator can hold one that Send does not use. No
// changed mark is set.
void CFFootnoteSeparator::Fetch() {
    if (GETSIMPLEPROPERTY(kPropLineOn) == 0)
        cWidth = NONE;
    else
        cWidth = GETSIMPLEPROPERTY(kPropMarginWide) == 1 ? MARGIN : CUSTOM;
    cLineLength = GETUNITPROPERTY(kPropLength, nullptr);
    cLineIndent = GETUNITPROPERTY(kPropIndent, nullptr);
    cSpaceAbove = GETUNITPROPERTY(kPropSpaceAbove, nullptr);
    cSpaceBelow = GETUNITPROPERTY(kPropSpaceBelow, nullptr);
}

// ---- CFFootnoteOptions --------------------------------------------------------------

CFFootnoteOptions::CFFootnoteOptions()
    : cpContOnMessage(nullptr), cpContFromMessage(nullptr), cbContOn(0), cbContFrom(0), cbRepeatRefNumber(0) {}

// Copying is deleted in the class, so no second object can hold these strings and free them again.
CFFootnoteOptions::~CFFootnoteOptions() {
    QpFreeString(cpContOnMessage);
    QpFreeString(cpContFromMessage);
}

void CFFootnoteOptions::SetContOn(int16_t on) {
    cbContOn = on;
    SetChangeOn();
}

void CFFootnoteOptions::SetContFrom(int16_t on) {
    cbContFrom = on;
    SetChangeOn();
}

void CFFootnoteOptions::SetRepeatRefNumber(int16_t on) {
    cbRepeatRefNumber = on;
    SetChangeOn();
}

// The members are handed out by pointer and their setters mark only themselves, so cbChanged alone
// would miss a change made through GetFootnoteNumbering, for instance.
int16_t CFFootnoteOptions::IsAnyChanged() const {
    return (cbChanged || cFootnoteNumbering.cbChanged || cEndDocNumbering.cbChanged ||
            cEndDivisionNumbering.cbChanged || cFootnoteSeparator.cbChanged || cContinuedSeparator.cbChanged)
               ? 1
               : 0;
}

// The members' objects are selected inside the note options, which are selected inside the
// document. Each helper closes its own selection, so the two DESELECT calls at the end close just
// the outer pair.
void CFFootnoteOptions::Send() {
    SELECT(kObjDocument);
    SELECT(kObjNoteOptions);
    SendChangedIn(kObjFootnoteNumbering, cFootnoteNumbering);
    SendChangedIn(kObjEndDocNumbering, cEndDocNumbering);
    SendChangedIn(kObjEndDivisionNumbering, cEndDivisionNumbering);
    SendChangedIn(kObjFootnoteSeparator, cFootnoteSeparator);
    SendChangedIn(kObjContinuedSeparator, cContinuedSeparator);
    if (cbChanged) {
        SETSIMPLEPROPERTY(kPropContOn, Flag(cbContOn));
        SETSIMPLEPROPERTY(kPropContFrom, Flag(cbContFrom));
        SETSIMPLEPROPERTY(kPropRepeatRef, Flag(cbRepeatRefNumber));
        // Property numbers depend on the selected object: 241 and 242 are the messages here but
        // the bracket strings inside a numbering. These lines must therefore run with the note
        // options selected and no member's object open.
        if (cpContOnMessage) SETSTRINGPROPERTY(kPropContOnMessage, cpContOnMessage);
        if (cpContFromMessage) SETSTRINGPROPERTY(kPropContFromMessage, cpContFromMessage);
    }
    DESELECT();
    DESELECT();
}

void CFFootnoteOptions::Fetch() {
    SELECT(kObjDocument);
    SELECT(kObjNoteOptions);
    FetchIn(kObjFootnoteNumbering, cFootnoteNumbering);
    FetchIn(kObjEndDocNumbering, cEndDocNumbering);
    FetchIn(kObjEndDivisionNumbering, cEndDivisionNumbering);
    FetchIn(kObjFootnoteSeparator, cFootnoteSeparator);
    FetchIn(kObjContinuedSeparator, cContinuedSeparator);
    // Flag brings whatever nonzero value the host returns to 1, also one that turns negative in
    // the cast.
    cbContOn = Flag(static_cast<int16_t>(GETSIMPLEPROPERTY(kPropContOn)));
    cbContFrom = Flag(static_cast<int16_t>(GETSIMPLEPROPERTY(kPropContFrom)));
    cbRepeatRefNumber = Flag(static_cast<int16_t>(GETSIMPLEPROPERTY(kPropRepeatRef)));
    // The old message is freed before its pointer is overwritten, so fetching twice does not leak
    // the first string.
    QpFreeString(cpContOnMessage);
    cpContOnMessage = GETSTRINGPROPERTY(kPropContOnMessage);
    QpFreeString(cpContFromMessage);
    cpContFromMessage = GETSTRINGPROPERTY(kPropContFromMessage);
    DESELECT();
    DESELECT();
}
