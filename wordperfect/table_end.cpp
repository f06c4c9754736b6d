// The end of an imported table, shared by the filters.
#include "blackbox/black_box.h"
#include "blackbox/globals.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_table.h"

namespace {

// A table's host table ends from the top of the black box's table stack:
// parallel columns opened over it end first, and a host table the stack no
// longer holds on top is not ended in its place.
void EndHostTable(CFText* target, CWPTable* table) {
    CWPState* state = WPState();
    CFTable* host = table != nullptr ? table->cpHostTable : nullptr;
    if (host == nullptr || BLACKBOX == nullptr) return;
    CWPColumns* columns = state != nullptr ? state->cColumns.Get() : nullptr;
    if (columns != nullptr && columns->cpTable != nullptr && columns->cpTable != host &&
        BLACKBOX->GetCurrentTable() == columns->cpTable)
        EndParallelColumns(columns, columns->cpTableText);
    if (BLACKBOX->GetCurrentTable() == host) target->EndTable();
}

}  // namespace

void FinishTable(CWPVarCode* code, CFText* text, CWPTable* table) {
    CWPState* state = WPState();
    CFText* target = text ? text : (code ? code->cpText : nullptr);
    // The heading rows: the header-row count, as far as rows were imported.
    if (table != nullptr && table->cpHostTable != nullptr && table->cCurrentRow >= 0) {
        const int32_t rows = table->cCurrentRow + 1;
        const int32_t heading = table->cHeaderRows < rows ? table->cHeaderRows : rows;
        for (int32_t row = 0; row < heading; ++row)
            table->cpHostTable->SetRowAttr(static_cast<uint16_t>(row), CFTable::ROW_HEADING, 1);
    }
    if (target) EndHostTable(target, table);
    if (state == nullptr) return;
    state->cbTableActive = 0;
    if (state->cTable.Get() == table) state->cTable.Reset();
}
