// CFTableNumbers and CFTableNumbersSubset: numeric formats of table cells.
#include "blackbox/table_numbers.h"

#include <cstring>

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

// Carries a cell's numeric format between memory and the host. Setters compare with the held value
// and raise a change flag when it differs; Send writes format and decimals, then the parts whose
// flags are up, and Fetch reads everything back. Both work on the host's current selection, so the
// cell or style must be selected first, and each SELECT here is closed by a DESELECT. Texts are
// owned heap strings with null meaning no text, and the helpers below keep empty strings from
// being stored.
bool IsEmpty(const uint8_t* s) { return !s || !*s; }

bool SameText(const uint8_t* a, const uint8_t* b) {
    // Null and empty count as the same text, so strcmp sees only real strings: null equals "", but
    // neither equals "$".
    if (IsEmpty(a) || IsEmpty(b)) return IsEmpty(a) && IsEmpty(b);
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

// Replaces an owned copy (null or empty clears); true when the text differs.
bool ReplaceText(uint8_t** field, const uint8_t* text) {
    const bool differs = !SameText(*field, text);
    // Passing the held pointer itself compares equal and leaves here, before the free.
    if (!differs) return false;
    QpFreeString(*field);
    *field = IsEmpty(text) ? nullptr : QpStrDup(text);
    return true;
}

// Takes ownership of a fetched string; an empty one is no text.
void AdoptText(uint8_t** field, uint8_t* text) {
    QpFreeString(*field);
    if (IsEmpty(text)) {
        // An empty string from the host is still an allocation, so it is freed before the field
        // becomes null.
        QpFreeString(text);
        text = nullptr;
    }
    *field = text;
}

}  // namespace

// ---- CFTableNumbersSubset ---------------------------------------------------------

CFTableNumbersSubset::~CFTableNumbersSubset() {
    QpFreeString(cpTextBefore);
    QpFreeString(cpTextAfter);
}

void CFTableNumbersSubset::SetChangeOff() {
    CFChange::SetChangeOff();
    // ChangeOn combines both flags, so clearing just one would leave the part looking changed.
    cColor.SetChangeOff();
}

int16_t CFTableNumbersSubset::ChangeOn() { return CFChange::ChangeOn() || cColor.ChangeOn() ? 1 : 0; }

// A text that only reaches the host through these setters (a currency
// symbol, the brackets of negative numbers) must mark the part, or the part
// is never sent.
void CFTableNumbersSubset::SetTextBefore(const uint8_t* text) {
    if (ReplaceText(&cpTextBefore, text)) SetChangeOn();
}

void CFTableNumbersSubset::SetTextAfter(const uint8_t* text) {
    if (ReplaceText(&cpTextAfter, text)) SetChangeOn();
}

void CFTableNumbersSubset::Send(uint8_t context) {
    (void)context;
    if (cpTextBefore) SETSTRINGPROPERTY(kPropTextBefore, cpTextBefore);
    if (cpTextAfter) SETSTRINGPROPERTY(kPropTextAfter, cpTextAfter);
    // The colour has its own flag: a part that changed only in its texts does not resend its
    // colour.
    if (cColor.ChangeOn()) cColor.SendColor(sendcontext::kChain);
}

void CFTableNumbersSubset::Fetch() {
    AdoptText(&cpTextBefore, GETSTRINGPROPERTY(kPropTextBefore));
    AdoptText(&cpTextAfter, GETSTRINGPROPERTY(kPropTextAfter));
    cColor.FetchColor(1);
}

// ---- CFTableNumbers ---------------------------------------------------------------

CFTableNumbers::CFTableNumbers() : cCellFormat(CELL_FMT_NONE), cDecimalPlaces(kDefaultDecimals), cpStyleTag(nullptr) {
    ClearTableNumbers();
}

CFTableNumbers::~CFTableNumbers() { QpFreeString(cpStyleTag); }

void CFTableNumbers::ClearTableNumbers() {
    cDecimalPlaces = kDefaultDecimals;
    cCellFormat = CELL_FMT_NONE;
}

CFTableNumbers& CFTableNumbers::operator=(const CFTableNumbers& other) {
    cCellFormat = other.cCellFormat;
    cDecimalPlaces = other.cDecimalPlaces;
    return *this;
}

bool CFTableNumbers::operator==(const CFTableNumbers& other) const {
    return cCellFormat == other.cCellFormat && cDecimalPlaces == other.cDecimalPlaces;
}

void CFTableNumbers::SetCellFormat(celltype format) {
    if (format != cCellFormat) SetChangeOn();
    cCellFormat = format;
}

void CFTableNumbers::SetDecimalPlaces(uint16_t places) {
    // The flag is raised but never lowered here: going from 2 to 3 and back to 2 leaves the node
    // changed.
    if (places != cDecimalPlaces) SetChangeOn();
    cDecimalPlaces = places;
}

void CFTableNumbers::SetStyleTag(const uint8_t* name) {
    QpFreeString(cpStyleTag);
    cpStyleTag = IsEmpty(name) ? nullptr : QpStrDup(name);
}

// The parts are asked on each call, so a new colour in cZero makes the whole format changed
// without any notice passed upwards.
int16_t CFTableNumbers::ChangeOn() {
    return CFChangeNode::ChangeOn() || cAnyNumber.ChangeOn() || cNegativeNumbers.ChangeOn() || cZero.ChangeOn() ? 1
                                                                                                                : 0;
}

void CFTableNumbers::SetChangeOff() {
    CFChangeNode::SetChangeOff();
    cAnyNumber.SetChangeOff();
    cNegativeNumbers.SetChangeOff();
    cZero.SetChangeOff();
}

uint16_t CFTableNumbers::FormatCode(celltype format) {
    const uint16_t code = format;
    // A value is valid if it survives the round trip: 45 comes back as 45, while 46 comes back as
    // CELL_FMT_NONE, differs, and yields 0.
    return FormatFromCode(code) == format ? code : 0;
}

CFTableNumbers::celltype CFTableNumbers::FormatFromCode(uint16_t code) {
    // Two ranges, 0 to 45 and 47 to 52, keep the cast on declared enumerators; 46 and anything
    // from 53 up become CELL_FMT_NONE.
    if (code <= CELL_FMT_DEFAULT || (code >= CELL_FMT_GENERAL && code <= CELL_FMT_LABEL))
        return static_cast<celltype>(code);
    return CELL_FMT_NONE;
}

void CFTableNumbers::Send() {
    SELECT(kObjectFormat);
    CCmdLog* block = STARTSETALLCOMMAND();
    // Format and decimals go out together in one block whatever the flags say; only the parts
    // below are filtered.
    SETSIMPLEPROPERTYINCOMMAND(block, kPropFormat, FormatCode(cCellFormat));
    SETSIMPLEPROPERTYINCOMMAND(block, kPropDecimals, cDecimalPlaces);
    FINISHSETALLCOMMAND(block);

    struct Part {
        uint16_t object;
        CFTableNumbersSubset* part;
    };
    const Part parts[] = {{kObjectAnyNumber, &cAnyNumber}, {kObjectNegative, &cNegativeNumbers}, {kObjectZero, &cZero}};
    for (const Part& p : parts) {
        // Tested before SELECT, so a skipped part opens no level that would need closing.
        if (!p.part->ChangeOn()) continue;
        SELECT(p.object);
        p.part->Send(sendcontext::kChain);
        DESELECT();
    }
    DESELECT();
}

void CFTableNumbers::Fetch() {
    SELECT(kObjectFormat);
    // Written straight to the members, not through the setters, so reading a value from the host
    // does not mark it as changed.
    cCellFormat = FormatFromCode(GETSIMPLEPROPERTY(kPropFormat));
    cDecimalPlaces = GETSIMPLEPROPERTY(kPropDecimals);

    struct Part {
        uint16_t object;
        CFTableNumbersSubset* part;
    };
    const Part parts[] = {{kObjectAnyNumber, &cAnyNumber}, {kObjectNegative, &cNegativeNumbers}, {kObjectZero, &cZero}};
    for (const Part& p : parts) {
        // The parts use the same property numbers, 292 and 387, so the selected object alone
        // decides whose texts are read.
        SELECT(p.object);
        p.part->Fetch();
        DESELECT();
    }
    DESELECT();
}
