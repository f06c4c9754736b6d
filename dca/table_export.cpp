// Host tables on export: a table as tabbed rows after a column list, and a
// block of parallel columns as a DMCT table whose cells end with the
// end-of-column control.
#include <new>

#include "blackbox/black_box.h"
#include "blackbox/text.h"
#include "dca/export.h"
#include "dca/export_containers.h"
#include "dca/format_controls.h"
#include "dca/line_buffer.h"
#include "dca/state.h"

namespace {

constexpr uint16_t kCellGap = 144;
constexpr uint8_t kMaxDMCTColumns = CDCADMCT::kMaxColumns;
constexpr uint16_t kMaxListColumns = CDCAColumnList::kMaxColumns;
constexpr uint16_t kMaxTabStops = CDCATabSet::kMaxStops;

int16_t Put(const uint8_t* bytes, uint16_t count) { return gpLineBuffer->Write(bytes, count) == count ? 0 : 6; }

uint8_t* Put16(uint8_t* at, uint16_t value) {
    *at++ = static_cast<uint8_t>(value >> 8);
    *at++ = static_cast<uint8_t>(value);
    return at;
}

// The table export container made current over the layout in force, its
// host table fetched; null with `result` set when it cannot be.
CDCATableExportContainer* OpenTable(bool byCells, int16_t* result) {
    CDCATableExportContainer* table = new (std::nothrow) CDCATableExportContainer(gpExportLayout, byCells);
    if (table == nullptr) {
        *result = 1;
        return nullptr;
    }
    *result = table->OpenStream();
    if (*result == 0) *result = gpDCAState->SetCurrentContainer(table, 0);
    else delete table;
    return *result == 0 ? table : nullptr;
}

// The text of a tabbed table's cell, on its row's line: its characters,
// required spaces, Unicode items and page numbers; its paragraph and line
// ends within it stand as spaces.
int16_t WriteTabbedCell(CDCATableExportContainer* table) {
    CFText* at = table->GetStream();
    bool endHeld = false;
    for (; at != nullptr && at->cFribType != END_CELL && at->cFribType != END_OF_STREAM;
         at = gpBlackBox->FetchNextObject()) {
        const token_type token = at->cFribType;
        if (token == PARA_END || token == LINE_BREAK) endHeld = true;
        if (token != TEXT && token != NO_BREAK_SPACE && token != UNICODE_CHAR && token != PAGE_NUMBER) continue;
        if (endHeld && gpLineBuffer->ComposeChar(0x40, CDCALineBuffer::kModeBreak) != 0) return 6;
        endHeld = false;
        const int16_t text = token == TEXT ? 1 : 0;
        table->SetStream(gpBlackBox->GetText(text, text, 1));
        const int16_t result = ExportTextToken(table->GetStream(), token, true);
        if (result != 0) return result;
    }
    return at == nullptr || at->cFribType != END_CELL ? 16 : 0;
}

using TableWriter = int16_t (*)(CDCATableExportContainer* table, uint16_t rows, uint16_t columns);

// The host table of the current object, its container current while
// `write` runs.
int16_t WriteHostTable(bool byCells, TableWriter write) {
    gbSkipParaEnd = 1;
    int16_t result = 0;
    CDCATableExportContainer* table = OpenTable(byCells, &result);
    if (table == nullptr) return result;
    result = write(table, table->GetRowCount(), table->GetColumnCount());
    gpDCAState->PopContainer();
    return result;
}

// The text of a cell past the last one the control holds goes on in that
// one, after a space.
int16_t FoldSpace() { return gpLineBuffer->ComposeChar(0x40, CDCALineBuffer::kModeBreak) == 0 ? 0 : 6; }

int16_t WriteDMCTTable(CDCATableExportContainer* table, uint16_t rows, uint16_t columns) {
    CDCADMCT dmct;
    dmct.SetCount(columns);
    dmct.SetType(3);
    for (uint16_t i = 0; i < columns; ++i) dmct.SetColumnValue(i, static_cast<uint16_t>(table->GetColumnWidth(i)));
    int16_t result = dmct.Write();
    for (uint16_t i = 0; result == 0 && i < rows; ++i) {
        for (uint16_t j = 0; result == 0 && j < columns; ++j) {
            result = table->GotoCell(j, i);
            if (result == 0 && table->GetStream() != nullptr) result = ExportSubStream(table->GetStream(), END_CELL);
            if (result == 0 && i == 0 && j == 0)
                dmct.cGap = static_cast<uint16_t>(table->GetLeftMargin() + table->GetRightMargin());
            const bool last = i + 1 == rows && j + 1 == columns;
            const bool folds = j + 1 >= kMaxDMCTColumns && j + 1 < columns;
            if (result == 0 && folds) result = FoldSpace();
            if (result == 0 && !last && !folds) result = WriteEndOfColumn();
            // Each cell's text starts its own line at position 0.
            if (result == 0 && !folds && gpLineBuffer->FlushWhole() != 0) result = 6;
        }
    }
    if (result != 0) return result;
    dmct.SetCount(1);
    result = dmct.Write();
    if (result == 0 && gpLineBuffer->FlushWhole() != 0) result = 6;
    return result;
}

int16_t WriteTabbedRows(CDCATableExportContainer* table, uint16_t rows, uint16_t columns) {
    CDCAState* s = gpDCAState;
    // The tab set holds so many columns.
    const uint16_t kept = columns > kMaxTabStops ? kMaxTabStops : columns;
    CDCAColumnList list;
    list.cCount = kept;
    const Para para = *s->GetCurParaFmt();
    const CDCATabSet tabs = s->TabsInForce();
    s->SetParaSource(PARA);
    s->cCurParaFmt = para;
    s->cTabSet = CDCATabSet();
    uint32_t position = 0;
    for (uint16_t i = 0; i < kept; ++i) {
        const uint16_t width = static_cast<uint16_t>(table->GetColumnWidth(i));
        position += width + kCellGap;
        list.cColumns[i].cEnd = width;
        if (position <= 0xFFFF) s->cTabSet.AddStop(0, static_cast<uint16_t>(position), 0);
    }
    s->cCurParaFmt.cLines.SetSpacing(2, 0);
    int16_t result = WriteFormatChange();
    if (result == 0) result = list.Write();
    for (uint16_t i = 0; result == 0 && i < rows; ++i) {
        for (uint16_t j = 0; result == 0 && j < columns; ++j) {
            result = table->GotoCell(j, i);
            if (result == 0 && table->GetStream() != nullptr) result = WriteTabbedCell(table);
            const bool lastInRow = j + 1 == columns;
            if (result == 0 && !lastInRow && j + 1 >= kept) result = FoldSpace();
            else if (result == 0)
                result = gpLineBuffer->ComposeChar(lastInRow ? 0x06 : 0x05, CDCALineBuffer::kModeControl) == 0 ? 0 : 6;
        }
    }
    s->cCurParaFmt = para;
    s->cTabSet = tabs;
    if (result != 0) return result;
    static const uint8_t kEndList[4] = {0x2B, 0xD8, 0x02, 0x66};
    result = Put(kEndList, 4);
    const int16_t restored = WriteFormatChange();
    return result != 0 ? result : restored;
}

}  // namespace

int16_t CDCADMCT::SetCount(uint16_t count) {
    cCount = static_cast<uint8_t>(count > kMaxDMCTColumns ? kMaxDMCTColumns : count);
    return count > kMaxDMCTColumns ? 15 : 0;
}

int16_t CDCADMCT::SetType(uint16_t type) {
    const bool known = type >= 1 && type <= 3;
    cType = known ? type : 2;
    return known ? 0 : 15;
}

int16_t CDCADMCT::SetColumnValue(uint16_t index, uint16_t value) {
    if (index > 12) return 15;
    cColumnValues[index] = value;
    return 0;
}

int16_t CDCADMCT::Write() const {
    // 15 bytes for one column, 20 + 6 per column else; 12 columns at most.
    uint8_t bytes[20 + 6 * kMaxColumns];
    const uint8_t count = cCount > kMaxDMCTColumns ? kMaxDMCTColumns : cCount;
    const uint16_t total = static_cast<uint16_t>(count <= 1 ? 15 : 20 + 6 * count);
    uint8_t* at = bytes;
    *at++ = 0x2B;
    *at++ = 0xD8;
    *at++ = static_cast<uint8_t>(total - 2);
    *at++ = 0x50;
    *at++ = 0x03;
    *at++ = 0x02;
    *at++ = count;
    *at++ = 0x04;
    *at++ = 0x03;
    at = Put16(at, cGap);
    *at++ = 0x04;
    *at++ = 0x04;
    *at++ = static_cast<uint8_t>(cType);
    *at++ = 0x00;
    if (count > 1) {
        *at++ = static_cast<uint8_t>(6 * count + 5);
        *at++ = 0x05;
        *at++ = 0x00;
        *at++ = 0x00;
        *at++ = 0x00;
        for (uint8_t i = 0; i < count; ++i) {
            at = Put16(at, 0);
            at = Put16(at, GetColumnValue(i));
            at = Put16(at, 0);
        }
    }
    return Put(bytes, total);
}

int16_t WriteEndOfColumn() {
    static const uint8_t kEnd[4] = {0x2B, 0xD8, 0x02, 0x51};
    return Put(kEnd, 4);
}

int16_t CDCAColumnList::Write() const {
    uint8_t bytes[6 + 5 * kMaxColumns];
    const uint16_t count = cCount > kMaxListColumns ? kMaxListColumns : cCount;
    uint8_t* at = bytes;
    *at++ = 0x2B;
    *at++ = 0xD8;
    *at++ = static_cast<uint8_t>(6 + 5 * count);
    *at++ = 0x62;
    *at++ = static_cast<uint8_t>(count);
    *at++ = static_cast<uint8_t>(cFlag);
    *at++ = cKept[0];
    *at++ = cKept[1];
    for (uint16_t i = 0; i < count; ++i) {
        *at++ = cColumns[i].cType;
        at = Put16(at, cColumns[i].cStart);
        at = Put16(at, cColumns[i].cEnd);
    }
    return Put(bytes, static_cast<uint16_t>(at - bytes));
}

int16_t ExportTable() { return WriteHostTable(true, WriteDMCTTable); }

// The tab stops run across the page: the rows' lines are measured by it.
int16_t ExportTabbedTable() { return WriteHostTable(false, WriteTabbedRows); }
