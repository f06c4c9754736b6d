/*
 * Settles which cells are imported. A range text becomes ordered corners, or is kept as a name to
 * look up later. The driver's part collects the named ranges from the records, corners first, and
 * then lays the names over the same list in order. Once that list is filled, ResolveRangeName
 * copies the corners of the matching entry into cpRange. IsInRange tests a cell against such a
 * range.
 */
#include "celsiokz2/range.h"

#include "blackbox/filter_info.h"
#include "celsiokq3/messages.h"
#include "celsiokq3/range_text.h"
#include "celsiokq3/record.h"
#include "celsiokz2/celsio_main.h"
#include "celsiokz2/cell.h"
#include "celsiokz2/module_state.h"
#include "celsiokz2/records.h"
#include "filtlib/alloc.h"
#include "filtlib/double_list.h"

namespace QP_WORKSHEET_NS {

namespace {

template <class T>
T Min(T a, T b) {
    return a < b ? a : b;
}
template <class T>
T Max(T a, T b) {
    return a < b ? b : a;
}

// The lowest and highest row and column a corner stands for: a worksheet
// alone stands for all of it.
uint16_t LowRow(const Corner& c) { return c.hasCell ? c.row : 0; }
uint8_t LowColumn(const Corner& c) { return c.hasCell ? c.column : 0; }
uint16_t HighRow(const Corner& c) { return c.hasCell ? c.row : CCell::kLastRow; }
uint8_t HighColumn(const Corner& c) { return c.hasCell ? c.column : CCell::kLastColumn; }

// Rows and columns IsInRange ever accepts.
constexpr uint16_t kLastRangeRow = 4000;
// Both limits are 0-based and inclusive: row 4000 and column 250 still pass.
constexpr uint8_t kLastRangeColumn = 250;

// Named ranges: 28-byte entries of corners from 16; names from 11.
constexpr uint16_t kFirstCornerEntry = 16;
constexpr uint16_t kCornerEntrySize = 28;
constexpr uint16_t kFirstName = 11;

}  // namespace

int16_t GetRangeFromBuffer(const unsigned char* text, CRangeDefinition* range, uint8_t activeWorksheet) {
    if (text == nullptr || range == nullptr || text[0] == 0) return 0;
    // The name is stored before parsing because a text that is no cell range is looked up by it
    // later, in ResolveRangeName.
    range->SetName(text);
    range->SetNeedToMatchName(0);
    Corner first;
    Corner second;
    if (!ParseRangeCorners(text, &first, &second)) {
        range->SetNeedToMatchName(1);
        return 0;
    }
    // The worksheet of the first corner decides: without one, both corners go to activeWorksheet.
    // Corners at row 9, column 2 and row 4, column 5 then become row 4, column 2 to row 9, column
    // 5.
    if (!first.hasWorksheet) first.worksheet = second.worksheet = activeWorksheet;
    // Worksheets, rows and columns each from the lowest to the highest.
    range->SetCorners(Min(first.worksheet, second.worksheet), Min(LowRow(first), LowRow(second)),
                      Min(LowColumn(first), LowColumn(second)), Max(first.worksheet, second.worksheet),
                      Max(HighRow(first), HighRow(second)), Max(HighColumn(first), HighColumn(second)));
    return 0;
}

int16_t IsInRange(const CCell& cell, const CRangeDefinition& range) {
    const uint8_t w = cell.GetWorksheet();
    const uint16_t r = cell.GetRow();
    const uint8_t c = cell.GetColumn();
    // Tested before the worksheet, so a cell beyond the limits gives kOutside even on a worksheet
    // after the last one, never kPast.
    if (r > kLastRangeRow || c > kLastRangeColumn) return kOutside;
    const CCell& first = range.FirstCell;
    const CCell& last = range.LastCell;
    if (w > last.GetWorksheet()) return kPast;
    if (w < first.GetWorksheet()) return kOutside;
    const bool onFirst = w == first.GetWorksheet();
    const bool onLast = w == last.GetWorksheet();
    if (onFirst && onLast) {
        return r >= first.GetRow() && r <= last.GetRow() && c >= first.GetColumn() && c <= last.GetColumn()
                   ? kInside
                   : kOutside;
    }
    // Over several worksheets the first has only lower bounds, the last only upper bounds, and
    // those between are wholly inside. From worksheet 0, row 4, column 2 to worksheet 2, row 9,
    // column 5, the cell at worksheet 0, row 20, column 7 is inside.
    if (onFirst) return r >= first.GetRow() && c >= first.GetColumn() ? kInside : kOutside;
    if (onLast) return r <= last.GetRow() && c <= last.GetColumn() ? kInside : kOutside;
    return kInside;
}

// The first match wins when names repeat. The cast is unchecked, so the list must hold nothing but
// CRangeDefinition nodes.
CRangeDefinition* FindNamedRange(const CFDoubleList* list, const unsigned char* name) {
    if (list == nullptr || name == nullptr) return nullptr;
    for (CFDoubleNode* node = list->First(); node != nullptr; node = node->NextLink()) {
        auto* range = static_cast<CRangeDefinition*>(node);
        if (CompareNoCase(range->GetName(), name) == 0) return range;
    }
    return nullptr;
}

// ---- the driver's part ------------------------------------------------------------------------

void CCelsioMain::AddCellToRangeList() {
    const CCelsioRecord& record = *CurrentRecord;
    const uint16_t size = record.GetRecordLength();
    // Only whole entries are read: a record of 72 bytes gives those at 16 and 44. The 32-bit
    // offset cannot wrap near the largest record length.
    for (uint32_t at = kFirstCornerEntry; at + kCornerEntrySize <= size; at += kCornerEntrySize) {
        const uint16_t e = static_cast<uint16_t>(at);
        CellAddress a;
        CellAddress b;
        if (!MakeAddress(record.GetByteFromInformation(e), record.GetWordFromInformation(e + 4),
                         record.GetByteFromInformation(e + 2), &a) ||
            !MakeAddress(record.GetByteFromInformation(e + 6), record.GetWordFromInformation(e + 10),
                         record.GetByteFromInformation(e + 8), &b)) {
            continue;
        }
        // The list is made for the first valid entry, so it can stay null; FindNamedRange and
        // AddNameToRangeList both accept that.
        if (CPNAMEDRANGELIST == nullptr) CPNAMEDRANGELIST = QpNew<CFDoubleList>();
        CRangeDefinition* range = CPNAMEDRANGELIST != nullptr ? QpNew<CRangeDefinition>() : nullptr;
        if (range == nullptr) return;
        range->SetCorners(a.worksheet, a.row, a.column, b.worksheet, b.row, b.column);
        CPNAMEDRANGELIST->AddLast(range);
    }
}

// Pairs names with ranges by position, starting at the first node, so the corners must have been
// added before. The walk ends with the record or the list, whichever is first.
void CCelsioMain::AddNameToRangeList() {
    const CCelsioRecord& record = *CurrentRecord;
    const uint16_t size = record.GetRecordLength();
    CFDoubleNode* node = CPNAMEDRANGELIST != nullptr ? CPNAMEDRANGELIST->First() : nullptr;
    for (uint32_t at = kFirstName; at < size && node != nullptr; node = node->NextLink()) {
        const uint16_t length = record.GetWordFromInformation(static_cast<uint16_t>(at - 6));
        uint8_t name[CRangeDefinition::kNameSize] = {};
        uint16_t n = 0;
        // Bounded by the stated length, by the buffer less its NUL, and by the end of the record.
        while (n < length && n + 1u < sizeof name && at + n < size) {
            name[n] = record.cRecordInfo[at + n];
            ++n;
        }
        name[n] = 0;
        Translate(cCodePageNumber, name, sizeof name);
        static_cast<CRangeDefinition*>(node)->SetName(name);
        // Steps by the stated length, not by the bytes kept, so a shortened name does not shift
        // the next. A name of 5 bytes at 11 puts the next at 27, with its length word at 21.
        at += static_cast<uint32_t>(length) + 11;
    }
}

void CCelsioMain::GetMacroParams(CFilterInformation* info) {
    if (info == nullptr || !info->HasMacroParams()) return;
    const unsigned char* params = info->GetMacroParams();
    const uint16_t size = info->GetMacroParamsSize();
    unsigned char field[kMacroFieldMax + 1];
    GetMacroField(params, size, 1, field, sizeof field);
    if (CompareNoCase(field, reinterpret_cast<const unsigned char*>("merge")) == 0) {
        cbIsMerge = 1;
        return;
    }
    if (CompareNoCase(field, reinterpret_cast<const unsigned char*>("range")) != 0 || cpRange == nullptr) return;
    GetMacroField(params, size, 2, field, sizeof field);
    GetRangeFromBuffer(field, cpRange, ACTIVEWORKSHEET != nullptr ? ACTIVEWORKSHEET->GetWorksheet() : 0);
}

// Narrows the import to the first row of the first worksheet, and drops any pending name so that
// ResolveRangeName leaves these corners alone.
void CCelsioMain::SetPreviewRange() {
    if (cpRange == nullptr) return;
    cpRange->SetNeedToMatchName(0);
    cpRange->SetCorners(0, 0, 0, 0, 0, CCell::kLastColumn);
}

void CCelsioMain::ResolveRangeName(CFBlackBox* bbox) {
    if (cpRange == nullptr || !cpRange->NeedToMatchName()) return;
    // Cleared before the lookup, so a second call neither searches nor shows the message again.
    cpRange->SetNeedToMatchName(0);
    const CRangeDefinition* named = FindNamedRange(CPNAMEDRANGELIST, cpRange->GetName());
    if (named == nullptr) {
        DoMessageBox(IDS_RANGE_NO_NAME, IDS_CAPTION, 0, bbox, cpRange->GetName());
        cbNothingToImport = 1;
        return;
    }
    cpRange->SetCorners(named->FirstCell.GetWorksheet(), named->FirstCell.GetRow(), named->FirstCell.GetColumn(),
                        named->LastCell.GetWorksheet(), named->LastCell.GetRow(), named->LastCell.GetColumn());
}

}  // namespace QP_WORKSHEET_NS
