/*
 * Builds the block of cells to import and tests cells against it. A range text is either parsed
 * straight into two corners or kept as a name with the match flag set; named ranges gathered from
 * records into a list later supply the corners for such a name. The list therefore has to be
 * filled before names are resolved, and a range without a worksheet needs one before cells are
 * tested. The cell test relies on the corner order that the parsing and ordering functions
 * establish.
 */
#include "celsiokq3/range_choice.h"

#include <cstring>

#include "celsiokq3/cell.h"
#include "celsiokq3/messages.h"
#include "celsiokq3/range_text.h"
#include "celsiokq3/record.h"
#include "celsiokq3/text_convert.h"
#include "filtlib/alloc.h"
#include "filtlib/char_set.h"
#include "filtlib/double_list.h"
#include "win16/win16.h"

namespace QP_WORKSHEET_NS {

namespace {

// A cell address without the locale of a CCell.
struct Address {
    uint8_t worksheet;
    uint16_t row;
    uint8_t column;
};

// The lowest and highest cells a corner stands for.
void CornerCells(const Corner& c, Address* low, Address* high) {
    // A corner that names just a worksheet stands for all of it, so its low and high cells differ;
    // a corner with a cell yields the same address twice.
    if (c.hasCell) {
        *low = Address{c.worksheet, c.row, c.column};
        *high = *low;
    } else {
        *low = Address{c.worksheet, 0, 0};
        *high = Address{c.worksheet, CCell::kLastRow, CCell::kLastColumn};
    }
}

void SetCell(CCell* cell, const Address& a) { cell->SetCell(a.worksheet, a.row, a.column); }

template <class T>
void Order(T* a, T* b) {
    if (*a > *b) {
        const T t = *a;
        *a = *b;
        *b = t;
    }
}

}  // namespace

int16_t GetRangeFromBuffer(const unsigned char* text, CRangeDefinition* range) {
    if (text == nullptr || range == nullptr || text[0] == 0) return 0;
    range->SetName(text);
    range->SetNeedToMatchName(0);

    Corner first;
    Corner second;
    // Both outcomes return 0, so a caller tells them apart by the match flag, which sends the text
    // on to ResolveRangeName as a name.
    const bool ok = ParseRangeCorners(text, &first, &second);
    if (!ok) {
        range->SetNeedToMatchName(1);
        return 0;
    }

    if (!first.hasWorksheet) {
        // Cells only: rows and columns each in order; the worksheets mark a
        // range without one.
        Order(&first.row, &second.row);
        Order(&first.column, &second.column);
        // First worksheet 255 above last worksheet 0 is an inversion that the other branches
        // cannot produce; ApplyMacroParams recognises it. Until it is replaced, RangeHoldsCell
        // rejects every cell.
        range->FirstCell.SetCell(kNoWorksheet, first.row, first.column);
        range->LastCell.SetCell(0, second.row, second.column);
        return 0;
    }
    Address low1, high1, low2, high2;
    CornerCells(first, &low1, &high1);
    CornerCells(second, &low2, &high2);
    // With different worksheets the corners move as whole addresses, since each row and column
    // bounds its own worksheet only.
    if (first.worksheet > second.worksheet) {
        SetCell(&range->FirstCell, low2);
        SetCell(&range->LastCell, high1);
    } else if (first.worksheet < second.worksheet) {
        SetCell(&range->FirstCell, low1);
        SetCell(&range->LastCell, high2);
    } else {
        // One worksheet: the block that holds both corners.
        Order(&low1.row, &low2.row);
        Order(&low1.column, &low2.column);
        // The high pair is passed in reverse so that high1 ends up with the larger values. Corners
        // at row 9, column 2 and row 4, column 5 give low1 (4, 2) and high1 (9, 5).
        Order(&high2.row, &high1.row);
        Order(&high2.column, &high1.column);
        SetCell(&range->FirstCell, low1);
        SetCell(&range->LastCell, high1);
    }
    return 0;
}

void OrderRangeCorners(CRangeDefinition* range) {
    if (range == nullptr) return;
    CCell& a = range->FirstCell;
    CCell& b = range->LastCell;
    if (a.GetWorksheet() > b.GetWorksheet()) {
        // The first corner is saved before it is overwritten. Rows and columns travel with their
        // worksheet and are not sorted separately: (3, row 9) and (1, row 4) become (1, row 4) and
        // (3, row 9).
        const Address t{a.GetWorksheet(), a.GetRow(), a.GetColumn()};
        a = b;
        SetCell(&b, t);
        return;
    }
    if (a.GetWorksheet() < b.GetWorksheet()) return;
    uint16_t r1 = a.GetRow(), r2 = b.GetRow();
    uint8_t c1 = a.GetColumn(), c2 = b.GetColumn();
    Order(&r1, &r2);
    Order(&c1, &c2);
    a.SetCell(a.GetWorksheet(), r1, c1);
    b.SetCell(b.GetWorksheet(), r2, c2);
}

int16_t RangeHoldsCell(const CRangeDefinition& range, const CCell& cell) {
    const CCell& first = range.FirstCell;
    const CCell& last = range.LastCell;
    const uint8_t w = cell.GetWorksheet();
    const uint16_t r = cell.GetRow();
    const uint8_t c = cell.GetColumn();
    // Past this check the worksheet is within the span, so a cell that is on neither end worksheet
    // lies strictly between them and is accepted at the end. For a range from (1, row 4, column 2)
    // to (3, row 9, column 5), row 100, column 50 is inside on worksheets 1 and 2 but outside on
    // 3.
    if (w < first.GetWorksheet() || w > last.GetWorksheet()) return 0;
    const bool onFirst = w == first.GetWorksheet();
    const bool onLast = w == last.GetWorksheet();
    if (onFirst && onLast) {
        return r >= first.GetRow() && r <= last.GetRow() && c >= first.GetColumn() &&
               c <= last.GetColumn();
    }
    if (onFirst) return r >= first.GetRow() && c >= first.GetColumn();
    if (onLast) return r <= last.GetRow() && c <= last.GetColumn();
    return 1;
}

CRangeDefinition* NewNamedRange(const CCelsioRecord& record, CFCharSet& charSet, uint8_t group) {
    unsigned char name[kTranslateMax + 1];
    uint8_t w1 = 0, c1 = 0, w2 = 0, c2 = 0;
    uint16_t r1 = 0, r2 = 0;
    const uint16_t length = record.GetRecordLength();
    const uint8_t* payload = record.cRecordInfo;
    if (record.GetRecordType() == CCelsioRecord::kNamedRange) {
        // The last corner byte read is at offset 25, so 26 bytes are the least that will do.
        if (length < 26) return nullptr;
        std::memcpy(name, payload + 2, 14);
        // The 14-byte field may be full and carry no NUL of its own.
        name[14] = 0;
        r1 = record.GetWordFromInformation(18);
        w1 = record.GetByteFromInformation(20);
        c1 = record.GetByteFromInformation(21);
        r2 = record.GetWordFromInformation(22);
        w2 = record.GetByteFromInformation(24);
        c2 = record.GetByteFromInformation(25);
    } else if (record.GetRecordType() == CCelsioRecord::kExtension &&
               record.GetWordFromInformation(0) == CCelsioRecord::kExtWorksheetName) {
        if (length < 4) return nullptr;
        record.GetStringFromInformation(4, name, sizeof name);
        // The first corner keeps its initial row 0 and column 0, so together with the last row and
        // column the range spans the worksheet.
        w1 = w2 = record.GetByteFromInformation(2);
        r2 = CCell::kLastRow;
        c2 = CCell::kLastColumn;
    } else {
        return nullptr;
    }
    CRangeDefinition* range = QpNew<CRangeDefinition>();
    if (range == nullptr) return nullptr;
    Translate(charSet, group, name, sizeof name);
    range->SetName(name);
    range->FirstCell.SetCell(w1, r1, c1);
    range->LastCell.SetCell(w2, r2, c2);
    // RangeHoldsCell needs ordered corners, and the record's corners are taken as they come.
    OrderRangeCorners(range);
    return range;
}

int16_t AddNamedRangeTo(CFDoubleList** list, const CCelsioRecord& record, CFCharSet& charSet,
                        uint8_t group) {
    if (list == nullptr) return 0;
    CRangeDefinition* range = NewNamedRange(record, charSet, group);
    if (range == nullptr) return 0;
    // The list is created only once there is a range to put in it, so *list stays null while no
    // record qualifies.
    if (*list == nullptr) *list = QpNew<CFDoubleList>();
    if (*list == nullptr) {
        // No list took the range over, so it is released here.
        delete range;
        return 0;
    }
    (*list)->AddLast(range);
    return 1;
}

CRangeDefinition* FindNamedRange(const CFDoubleList* list, const unsigned char* name) {
    if (list == nullptr || name == nullptr) return nullptr;
    for (CFDoubleNode* node = list->First(); node != nullptr; node = node->NextLink()) {
        // The downcast requires that the list hold nothing but CRangeDefinition nodes. The result
        // still belongs to the list, and of several equal names the one added first wins.
        CRangeDefinition* range = static_cast<CRangeDefinition*>(node);
        if (lstrcmpi(reinterpret_cast<const char*>(range->GetName()),
                     reinterpret_cast<const char*>(name)) == 0) {
            return range;
        }
    }
    return nullptr;
}

int16_t ResolveRangeName(CRangeDefinition* range, const CFDoubleList* list, CFBlackBox* bbox) {
    if (range == nullptr || !range->NeedToMatchName()) return 1;
    // The flag is cleared before the lookup, so a failed name is reported once; a further call
    // returns 1 with the corners still unmatched, which makes the first result the one to heed.
    range->SetNeedToMatchName(0);
    const CRangeDefinition* named = FindNamedRange(list, range->GetName());
    if (named == nullptr) {
        DoMessageBox(IDS_RANGE_NO_NAME, IDS_CAPTION, 0, bbox, range->GetName());
        return 0;
    }
    range->FirstCell = named->FirstCell;
    range->LastCell = named->LastCell;
    return 1;
}

int16_t ApplyMacroParams(const unsigned char* params, uint16_t size, uint8_t activeWorksheet,
                         CRangeDefinition* range, int16_t* merge) {
    if (params == nullptr || size == 0) return MACRO_NONE;
    unsigned char field[kMacroFieldMax + 1];
    GetMacroField(params, size, 1, field, sizeof field);
    if (CompareNoCase(field, reinterpret_cast<const unsigned char*>("merge")) == 0) {
        if (merge) *merge = 1;
        return MACRO_MERGE;
    }
    if (CompareNoCase(field, reinterpret_cast<const unsigned char*>("range")) != 0) return MACRO_OTHER;
    if (range != nullptr) {
        GetMacroField(params, size, 2, field, sizeof field);
        GetRangeFromBuffer(field, range);
        // Only a range without a worksheet has its corners inverted like this. Both then get the
        // active worksheet, so rows and columns bound a single block.
        if (range->LastCell.GetWorksheet() < range->FirstCell.GetWorksheet()) {
            range->FirstCell.SetWorksheet(activeWorksheet);
            range->LastCell.SetWorksheet(activeWorksheet);
        }
    }
    return MACRO_RANGE;
}

int16_t ImportResultForState(int16_t state) {
    // 2: merge mode finished a worksheet row and is called again.
    return state == 2 ? 0 : 3;
}

}  // namespace QP_WORKSHEET_NS
