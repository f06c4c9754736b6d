// Tables and their cells on import: the table is started on a stream
// (CFText::StartTable), sized and joined through CFTable's setters, its
// cells written through the stream GetCell returns, and sent by
// CFText::EndTable on the stream it was started on.
#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "tests/testfilter/filter_state.h"
#include "tests/testfilter/table_actions.h"
#include "tests/testfilter/table_script.h"

namespace tf {

namespace {

// The innermost table the script started, while it is still the black
// box's current table; a record that no longer matches (the black box
// dropped the table) is forgotten with those above it.
OpenTable* InnermostTable(FilterState& state, CFBlackBox* bb) {
    if (state.tableCount == 0) return nullptr;
    OpenTable& open = state.tables[state.tableCount - 1];
    // Only the last record is compared, since a nested table is the current one until it ends.
    if (open.table != bb->GetCurrentTable()) {
        state.tableCount = 0;
        return nullptr;
    }
    return &open;
}

// Null when the table has no current cell or the layout of that cell is not a CFCell; TableAction
// then skips the cell action.
CFCell* CurrentCellLayout(CFTable* table) {
    CFText* cell = table->GetCurrentCell();
    return cell ? dynamic_cast<CFCell*>(cell->GetLayout()) : nullptr;
}

void StartTable(FilterState& state, CFBlackBox* bb, const Action& a) {
    CFText* parent = TargetStream(state, bb);
    // With a table already open, the parent is its current cell, which is how tables nest. It is
    // null while that table has no cell, and then no table is started.
    if (!parent || state.tableCount >= kMaxOpenTables) return;
    CFTable* table = parent->StartTable(static_cast<uint16_t>(a.args[1]), static_cast<uint16_t>(a.args[2]),
                                        static_cast<int16_t>(a.args[3]));
    // The stream count is taken when the table starts. TargetStream and ForgetEndedTables later
    // compare it with the current count to tell whether a stream was started or ended since.
    if (table) state.tables[state.tableCount++] = OpenTable{table, parent, StreamCount(bb)};
}

void CellAction(CFCell* cell, const Action& a) {
    CFTableNumbers* format = cell->GetNumericFormat();
    switch (a.args[0]) {
    case kCellFormat:
        format->SetCellFormat(static_cast<CFTableNumbers::celltype>(a.args[1]));
        // The parser stores -1 when the line names no decimals; the format's own setting then
        // stays as it is.
        if (a.args[2] >= 0) format->SetDecimalPlaces(static_cast<uint16_t>(a.args[2]));
        break;
    case kCellNumberText: {
        // The codes are those of the parser's word list: 0 any, 1 negative, 2 zero. In args[2], 0
        // is before and 1 after.
        CFTableNumbersSubset* part = a.args[1] == 0   ? format->GetAnyNumber()
                                     : a.args[1] == 1 ? format->GetNegativeNumbers()
                                                      : format->GetZero();
        if (a.args[2] == 0)
            part->SetTextBefore(a.text);
        else
            part->SetTextAfter(a.text);
        break;
    }
    case kCellFormula:
        cell->SetFormula(a.text);
        break;
    case kCellPageBreak:
        cell->AddPageBreak();
        break;
    case kCellProtect:
        cell->SetProtect(static_cast<int16_t>(a.args[1]));
        break;
    case kCellLeader:
        cell->SetLeaderDots(static_cast<CFCell::leadertype>(a.args[1]));
        break;
    default:
        break;
    }
}

}  // namespace

uint16_t StreamCount(CFBlackBox* bb) {
    uint16_t n = 0;
    // Counts by walking the list from the current stream. A null black box counts as 0, and the
    // limit keeps the 16-bit counter from wrapping to 0.
    for (CFText* s = bb ? bb->GetCurrentTextStream() : nullptr; s && n < 0xFFFF; s = s->Next()) ++n;
    return n;
}

CFText* TargetStream(FilterState& state, CFBlackBox* bb) {
    OpenTable* open = InnermostTable(state, bb);
    // A higher count means a stream was started after the table, so writing goes to that stream
    // and not to the cell.
    if (open && open->streams == StreamCount(bb)) return open->table->GetCurrentCell();
    return bb->GetCurrentTextStream();
}

// Records are dropped from the innermost outwards. With tables recorded at 1 and 2 streams, ending
// one stream leaves a count of 1: the second record goes and the first stays.
void ForgetEndedTables(FilterState& state, CFBlackBox* bb) {
    const uint16_t streams = StreamCount(bb);
    while (state.tableCount > 0 && state.tables[state.tableCount - 1].streams > streams) --state.tableCount;
}

bool TableAction(FilterState& state, CFBlackBox* bb, const Action& a) {
    if (a.op != Op::Table && a.op != Op::TableJoin && a.op != Op::Cell) return false;
    // Starting a table is handled ahead of the lookup below because it needs no open table.
    if (a.op == Op::Table && a.args[0] == kTableStart) {
        StartTable(state, bb, a);
        return true;
    }
    OpenTable* open = InnermostTable(state, bb);
    // The action is still reported as handled: without a table it does nothing and is no error.
    if (!open) return true;
    CFTable* table = open->table;
    if (a.op == Op::TableJoin) {
        // The script gives row, column, row, column, while the call takes both rows and then both
        // columns: "table join 0 1 2 3" passes 0, 2, 1, 3.
        table->JoinCells(static_cast<uint16_t>(a.args[0]), static_cast<uint16_t>(a.args[2]),
                         static_cast<uint16_t>(a.args[1]), static_cast<uint16_t>(a.args[3]));
        return true;
    }
    if (a.op == Op::Cell) {
        if (CFCell* cell = CurrentCellLayout(table)) CellAction(cell, a);
        return true;
    }
    // For the column parts this value is a column number. Both casts are made before the part is
    // known, so they mean something only in the cases that use them.
    const auto row = static_cast<uint16_t>(a.args[1]);
    const auto flag = static_cast<int16_t>(a.args[3]);
    switch (a.args[0]) {
    case kTableEnd:
        // Sent and placed in the stream it was started on.
        open->parent->EndTable();
        // The record goes after EndTable has used its parent. In a nest, the outer table becomes
        // the innermost again, so later text goes back to its cell.
        --state.tableCount;
        break;
    case kTableCell:
        table->GetCell(row, static_cast<uint16_t>(a.args[2]), flag, 0, 0);
        break;
    case kTableRowHeight:
        table->SetRowHeight(row, a.args[2], flag);
        break;
    case kTableColWidth:
        table->SetColWidth(row, a.args[2], flag);
        break;
    case kTableDefaultHeight:
        table->SetDefaultRowHeight(a.args[1]);
        break;
    case kTableDefaultWidth:
        table->SetDefaultColWidth(a.args[1]);
        break;
    case kTableRowMargins:
        table->SetRowMargins(row, a.args[2], a.args[3]);
        break;
    case kTableColMargins:
        table->SetColMargins(row, a.args[2], a.args[3]);
        break;
    case kTableGutter:
        table->SetColGutter(row, a.args[2]);
        break;
    case kTableVisitCells:
        table->SetVisitCells(static_cast<int16_t>(a.args[1]));
        break;
    case kTableAttr:
        table->SetAttr(static_cast<CFTable::tblattr>(a.args[1]), static_cast<int16_t>(a.args[2]));
        break;
    case kTableRowAttr:
        table->SetRowAttr(row, static_cast<CFTable::tblattr>(a.args[2]), flag);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace tf
