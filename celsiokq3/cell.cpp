/*
 * Reads cell addresses and label text out of worksheet records and appends the text to the host's
 * cell text. An address is compared by worksheet, then row, then column, and a new range runs from
 * the lowest address to the highest. A label is tidied once, when it is built; sending works on a
 * local copy, so the stored text stays as it was.
 */
#include "celsiokq3/cell.h"

#include <cstring>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/globals.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"
#include "celsiokq3/host_cell.h"
#include "celsiokq3/range_text.h"
#include "celsiokq3/record.h"
#include "celsiokq3/text_convert.h"
#include "filtlib/lib_helpers.h"

namespace QP_WORKSHEET_NS {

// ---- CCell ----------------------------------------------------------------

CCell::CCell(int16_t buffered)
    : cWorksheet(0), cRow(0), cColumn(0), cbBufferCell(buffered), cIsSuffix(0), cHostCell(nullptr) {
    GetLocale();
}

CCell::CCell(const CCelsioRecord* record, int16_t buffered)
    : cWorksheet(0), cRow(0), cColumn(0), cbBufferCell(buffered), cIsSuffix(0), cHostCell(nullptr) {
    GetLocale();
    SetCell(record, buffered);
}

void CCell::GetLocale() {
    ReadHostLocale(BLACKBOX != nullptr ? BLACKBOX->GetCmdBlkCallBacks() : nullptr, cDecimalStr, cCurSymbol, cThousStr,
                   &cIsSuffix);
}

// The buffered flag is taken even from a call with a null record; the address then keeps its old
// value.
void CCell::SetCell(const CCelsioRecord* record, int16_t buffered) {
    cbBufferCell = buffered;
    if (record == nullptr) return;
    cRow = record->GetWordFromInformation(0);
    cWorksheet = record->GetByteFromInformation(2);
    cColumn = record->GetByteFromInformation(3);
}

void CCell::SetCell(uint8_t worksheet, uint16_t row, uint8_t column) {
    cWorksheet = worksheet;
    cRow = row;
    cColumn = column;
}

// The buffered flag, locale symbols and host cell text of the target stay as they were.
CCell& CCell::operator=(const CCell& other) {
    SetCell(other.cWorksheet, other.cRow, other.cColumn);
    return *this;
}

// A null other counts as earlier, and equal addresses give 0. On one worksheet, row 5 column 0
// comes after row 4 column 9.
int16_t CCell::IsGreaterThen(const CCell* other) const {
    if (other == nullptr) return 1;
    if (cWorksheet != other->cWorksheet) return cWorksheet > other->cWorksheet;
    if (cRow != other->cRow) return cRow > other->cRow;
    return cColumn > other->cColumn;
}

// ---- CRangeDefinition -----------------------------------------------------

CRangeDefinition::CRangeDefinition() : cMatchName(0), FirstCell(0), LastCell(0) {
    std::memset(cRangeName, 0, sizeof cRangeName);
    LastCell.SetCell(CCell::kLastWorksheet, CCell::kLastRow, CCell::kLastColumn);
}

void CRangeDefinition::SetName(const uint8_t* name) { CopyRangeName(cRangeName, sizeof cRangeName, name); }

// ---- CLabel ---------------------------------------------------------------

CLabel::CLabel(const CCelsioRecord* record, int16_t formulaString) : cAlignment(0x27), cLength(0) {
    std::memset(cLabel, 0, sizeof cLabel);
    // A label holds its alignment byte at 4 and its text from 5; a formula string has no such byte
    // and keeps the apostrophe. A label record of length 9 thus gives cLength 4.
    const uint16_t from = formulaString ? 4 : 5;
    // A record too short to hold any text gives an empty label.
    if (record == nullptr) return;
    const uint16_t length = record->GetRecordLength();
    if (length < from) return;
    if (!formulaString) cAlignment = record->GetByteFromInformation(4);
    cLength = static_cast<uint16_t>(length - from);
    if (cLength > kMaxLabel) cLength = kMaxLabel;
    record->GetStringFromInformation(from, cLabel, sizeof cLabel);
    uint16_t n = static_cast<uint16_t>(std::strlen(reinterpret_cast<const char*>(cLabel)));
    // Drops one leading prefix character that repeats the alignment. cLength is not lowered with
    // it, so it may exceed the text that is left.
    if (n > 0 && cLabel[0] == cAlignment &&
        (cAlignment == 0x5E || cAlignment == 0x22 || cAlignment == 0x27)) {
        std::memmove(cLabel, cLabel + 1, n);  // the NUL comes along
        --n;
    }
    // Text without a non-digit gets a trailing blank: "123" becomes "123 " and cLength rises from
    // 3 to 4. Empty text passes the test too and becomes one blank.
    bool digits = true;
    for (uint16_t i = 0; i < n && digits; ++i) digits = cLabel[i] >= '0' && cLabel[i] <= '9';
    // At n = 511 the blank and the NUL take the last two bytes of cLabel; a longer text stays
    // unchanged.
    if (digits && n < kMaxLabel) {
        cLabel[n++] = ' ';
        cLabel[n] = 0;
    }
    // The text is already bounded by the record; the blank added stays.
    if (cLength < n) cLength = n;
}

void CLabel::SendLabelToHost(CFText* hostCell, uint8_t tricode, CFCharSet* charSet, CFBlackBox*,
                             int16_t merge) {
    if (hostCell == nullptr) return;
    uint8_t text[kMaxLabel + 2];
    uint16_t n = static_cast<uint16_t>(std::strlen(reinterpret_cast<const char*>(cLabel)));
    if (n > cLength) n = cLength;
    std::memcpy(text, cLabel, n);
    text[n] = 0;
    if (n == 1 && text[0] == '-') {
        text[1] = '-';
        text[2] = 0;
    }
    // An alignment already present on the host cell wins over the label's prefix.
    if (!merge && hostCell->ObjectExists(changekind::kAlignment) == nullptr) {
        auto* align =
            static_cast<CFAlignment*>(hostCell->GetObject(changekind::kAlignment, nullptr));
        if (align != nullptr) {
            if (cAlignment == 0x22) align->SetRightAlign();
            else if (cAlignment == 0x5E) align->SetCenter();
        }
    }
    // Conversion rewrites the buffer in place, so the length is measured again afterwards instead
    // of reusing n.
    if (charSet != nullptr) Translate(*charSet, tricode, text, sizeof text);
    hostCell->Add(text, LIBstrlen(text));
}

}  // namespace QP_WORKSHEET_NS
