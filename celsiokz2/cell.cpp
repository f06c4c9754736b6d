/*
 * Carries worksheet addresses and values into host text. A cell is first given its address, then
 * SendCellToHost picks the text its value goes to, and only after that can a label write its
 * attributes and characters there. cHostCell holds that text between the calls, and who owns it
 * depends on the mode: a buffered cell owns its text, while table and merge text are only pointed
 * at. Numbers are unpacked from the record and formatted in their constructors, before they are
 * sent.
 */
#include "celsiokz2/cell.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/change.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "celsiokq3/number_values.h"
#include "celsiokq3/range_text.h"
#include "celsiokq3/record.h"
#include "celsiokz2/module_state.h"
#include "celsiokz2/style_store.h"
#include "filtlib/alloc.h"
#include "filtlib/char_set.h"
#include "filtlib/lib_helpers.h"
#include "filtlib/res_string_mgr.h"

namespace QP_WORKSHEET_NS {

// ---- CCell ----------------------------------------------------------------------------------

CCell::CCell(int16_t buffered)
    : cWorksheet(0),
      cRow(0),
      cLastRow(0),
      cColumn(0),
      cbEndOfRow(0),
      cbBufferCell(buffered),
      cHostCell(nullptr),
      cMergeWorksheet(0),
      cMergeRow(0) {}

void CCell::SetCell(uint8_t worksheet, uint16_t row, uint8_t column) {
    cLastRow = cRow;
    cWorksheet = worksheet;
    cRow = row;
    cColumn = column;
    cbEndOfRow = 0;
}

void CCell::SetRow(uint16_t row) {
    cLastRow = cRow;
    cRow = row;
}

// The first part that differs decides, so row 5 column 2 comes after row 4 column 9 on the same
// worksheet. Equal addresses give 0.
int16_t CCell::IsGreaterThen(const CCell& other) const {
    if (cWorksheet != other.cWorksheet) return cWorksheet > other.cWorksheet;
    if (cRow != other.cRow) return cRow > other.cRow;
    return cColumn > other.cColumn;
}

CFText* CCell::SendCellToHost(CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox, int16_t merge,
                              uint16_t /*lastColumn*/) {
    uint16_t row = cRow;
    uint8_t column = cColumn;
    // Only the range's first worksheet is shifted; later worksheets keep their own row 0 and
    // column 0. With a range starting at row 3, column 2, the cell at row 5, column 2 lands at row
    // 2, column 0. A cell before the corner is held at 0, since the unsigned subtraction would
    // wrap.
    if (rangeFirst != nullptr && cWorksheet == rangeFirst->GetWorksheet()) {
        row = row >= rangeFirst->GetRow() ? static_cast<uint16_t>(row - rangeFirst->GetRow()) : 0;
        column = column >= rangeFirst->GetColumn() ? static_cast<uint8_t>(column - rangeFirst->GetColumn()) : 0;
    }
    if (merge) {
        if (cHostCell != nullptr) {
            // A new worksheet or row starts a paragraph; cells of a row are
            // separated by tabs.
            if (cWorksheet != cMergeWorksheet || cRow != cMergeRow) {
                const uint8_t newParagraph[] = {PARA_END, PARA_BEGIN};
                cHostCell->Add(newParagraph, 2);
                cbEndOfRow = 1;
            } else {
                const uint8_t tab = TAB;
                cHostCell->Add(&tab, 1);
            }
            // This sends the earlier values and the separator. The value about to be added stays
            // pending until the next call or EndMergeText.
            cHostCell->Send();
        } else if (bbox != nullptr) {
            cHostCell = bbox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
            if (cHostCell != nullptr) {
                const uint8_t paraBegin = PARA_BEGIN;
                cHostCell->Add(&paraBegin, 1);
            }
        }
        // Kept apart from cRow because SetCell also runs for cells that write nothing; the
        // separator must depend on the last value written.
        cMergeWorksheet = cWorksheet;
        cMergeRow = cRow;
        return cHostCell;
    }
    if (!cbBufferCell) {
        // The text belongs to the table. Without a table the pointer becomes null, and
        // SendLabelToHost then does nothing.
        cHostCell = table != nullptr ? table->GetCell(row, column, 0, 0, 0) : nullptr;
        return cHostCell;
    }
    // A free-standing cell text, owned by this cell until a table takes it
    // in or it goes out as text.
    if (cHostCell == nullptr) cHostCell = QpNew<CFText>(static_cast<uint8_t>(CFText::kCell));
    if (CFCell* layout = CellLayout(cHostCell)) layout->SetRowCol(row, column);
    return cHostCell;
}

// Only for a cell that owns its text, because the text is deleted here. A null bbox throws the
// text away without sending it.
void CCell::SendAsText(CFBlackBox* bbox) {
    if (cHostCell == nullptr) return;
    CFText* stream = bbox != nullptr ? bbox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0) : nullptr;
    if (stream != nullptr) {
        const uint8_t paraEnd = PARA_END;
        cHostCell->Add(&paraEnd, 1);
        cHostCell->Send();
        bbox->EndTextStream();
    }
    delete cHostCell;
    cHostCell = nullptr;
}

void CCell::EndMergeText(CFBlackBox* bbox) {
    if (cHostCell == nullptr) return;
    cHostCell->Send();
    // EndTextStream names no stream, so the merge text must be the current one before it is
    // called. The pointer is then dropped without a delete, unlike in SendAsText.
    if (bbox != nullptr && bbox->GetCurrentTextStream() == cHostCell) bbox->EndTextStream();
    cHostCell = nullptr;
}

// ---- CRangeDefinition -------------------------------------------------------------------------

CRangeDefinition::CRangeDefinition() : cMatchName(0), FirstCell(0), LastCell(0) {
    std::memset(cRangeName, 0, sizeof cRangeName);
    LastCell.SetCell(CCell::kLastWorksheet, CCell::kLastRow, CCell::kLastColumn);
}

void CRangeDefinition::SetName(const uint8_t* name) { CopyRangeName(cRangeName, sizeof cRangeName, name); }

void CRangeDefinition::SetCorners(uint8_t w1, uint16_t r1, uint8_t c1, uint8_t w2, uint16_t r2, uint8_t c2) {
    FirstCell.SetCell(w1, r1, c1);
    LastCell.SetCell(w2, r2, c2);
}

// ---- text -----------------------------------------------------------------------------------

uint16_t Translate(uint32_t codePage, uint8_t* text, uint16_t size) {
    if (text == nullptr || size == 0) return 0;
    uint16_t limit = static_cast<uint16_t>(size - 1);
    if (limit > CLabel::kMaxLabel) limit = CLabel::kMaxLabel;
    const Sets from = static_cast<Sets>(static_cast<int16_t>(codePage & 0xFFFF));
    uint16_t n = 0;
    for (; n < limit && text[n] != 0; ++n) {
        // Each byte gives exactly one byte, so one index serves for reading and writing. Without
        // PCHARSET the byte itself is tested: 65 stays 'A', while a tab (9) becomes '*'.
        const uint16_t c = PCHARSET != nullptr ? PCHARSET->ToPlat(from, text[n]) : text[n];
        text[n] = c <= 10 || c > 0xFF ? static_cast<uint8_t>('*') : static_cast<uint8_t>(c);
    }
    text[n] = 0;
    return n;
}

// ---- CLabel ---------------------------------------------------------------------------------

namespace {

constexpr uint16_t kLabelTextAt = 12;
constexpr uint16_t kLabelLengthAt = 6;

}  // namespace

CLabel::CLabel(const CCelsioRecord* record, uint16_t offset) : cAlignment(1), cLength(0) {
    std::memset(cLabel, 0, sizeof cLabel);
    if (record == nullptr) return;
    const uint16_t size = record->GetRecordLength();
    const uint16_t from = offset == 0 ? kLabelTextAt : offset;
    uint32_t want = record->GetWordFromInformation(kLabelLengthAt);
    // This test comes first so that size - from below cannot go negative. For a label record of 20
    // bytes, from is 12 and at most 8 bytes are left, so a stored length of 30 is cut to 8.
    if (from >= size) want = 0;
    else if (want > static_cast<uint32_t>(size - from)) want = static_cast<uint32_t>(size - from);
    if (want > kMaxLabel) want = kMaxLabel;
    uint16_t n = 0;
    // Both texts end at their NUL, if any comes first.
    while (n < want && record->cRecordInfo[from + n] != 0) {
        cLabel[n] = record->cRecordInfo[from + n];
        ++n;
    }
    cLabel[n] = 0;
    cLength = n;
    AddBlankToDigits();
}

CLabel::CLabel(uint16_t stringId) : cAlignment(1), cLength(0) {
    std::memset(cLabel, 0, sizeof cLabel);
    CResStringMgr strings(nullptr);
    // The buffer was cleared before, so strlen finds a NUL even if nothing is written. No blank is
    // added to these texts.
    strings.GetMessage(stringId, cLabel, sizeof cLabel);
    cLength = static_cast<uint16_t>(std::strlen(reinterpret_cast<const char*>(cLabel)));
}

// Needs cLength to be set. "2024" becomes "2024 " with length 5, "12a" is left alone, and an empty
// label becomes one blank because no character disproves digits. A label of 512 digits gets none,
// as the last byte is kept for the NUL.
void CLabel::AddBlankToDigits() {
    bool digits = true;
    for (uint16_t i = 0; i < cLength && digits; ++i) digits = cLabel[i] >= '0' && cLabel[i] <= '9';
    // So that the host keeps it as text.
    if (digits && cLength < kMaxLabel) {
        cLabel[cLength++] = ' ';
        cLabel[cLength] = 0;
    }
}

void CLabel::SendLabelToHost(CCell* cell, uint32_t codePage, CStyleAttributeFile* styles, int16_t merge,
                             CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox) {
    // SendCellToHost must have given the cell its text before this call.
    if (cell == nullptr || cell->GetHostCell() == nullptr) return;
    if (!merge) {
        // A merge text has no cell layout and carries values only.
        SetFontAttributes(cell, styles, ATTRLABEL, codePage);
        SetAlignment(cell, styles, 1);
        SetBorderAndColor(cell, styles, ATTRLABEL, 0, table, rangeFirst, bbox);
    }
    // The conversion works on a copy, so cLabel and cLength keep the worksheet's own bytes.
    uint8_t text[kMaxLabel + 1];
    std::memcpy(text, cLabel, cLength);
    text[cLength] = 0;
    Translate(codePage, text, sizeof text);
    cell->GetHostCell()->Add(text, LIBstrlen(text));
}

// ---- CSmallNum, CFloatNum ---------------------------------------------------------------------

CSmallNum::CSmallNum(const CCelsioRecord* record, uint16_t offset, CStyleAttributeFile* styles, CCell* cell,
                     CFBlackBox* bbox, int16_t merge)
    : cNumber(0), cNumberFloat(0), cRealMode(0) {
    const uint16_t packed = record != nullptr ? record->GetWordFromInformation(offset) : 0;
    cNumberFloat = UnpackSmallNumber(packed, &cRealMode, &cNumber);
    // The mode chooses the overload: the double for a scaled real, the int16_t for a plain
    // integer.
    if (cRealMode) SetNumBuff(cNumberFloat, bbox, cell, styles, merge);
    else SetNumBuff(cNumber, styles, bbox, cell, merge);
}

namespace {

// Where a special real keeps its code.
constexpr uint16_t kSpecialCodeAt = 24;

}  // namespace

CFloatNum::CFloatNum(const CCelsioRecord* record, uint16_t offset, CStyleAttributeFile* styles, CCell* cell,
                     CFBlackBox* bbox, int16_t merge)
    : cNumberFloat(0) {
    // Starts out as a special value, with 0xFF in both sign and exponent bytes, and stays one when
    // the ten bytes do not fit in the record. At offset 10 the record needs 20 bytes; with 19
    // nothing is copied, the code reads as 0 and the number becomes kBlank.
    uint8_t bytes[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    const uint16_t size = record != nullptr ? record->GetRecordLength() : 0;
    if (static_cast<uint32_t>(offset) + sizeof bytes <= size) std::memcpy(bytes, record->cRecordInfo + offset, sizeof bytes);
    if (!ExtendedToDouble(bytes, &cNumberFloat)) {
        SetSpecialcode(size > kSpecialCodeAt ? record->cRecordInfo[kSpecialCodeAt] : 0);
        return;
    }
    SetNumBuff(cNumberFloat, bbox, cell, styles, merge);
}

}  // namespace QP_WORKSHEET_NS
