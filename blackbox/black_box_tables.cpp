// CFBlackBox: the stack of open tables. Its first node is the current table;
// on import the text stream pushes and pops it (CFText::StartTable and
// EndTable), on export the traversal (StartTableFetch, EndTableFetch).
#include "blackbox/black_box.h"
#include "blackbox/table.h"
#include "blackbox/text.h"

CFTable* CFBlackBox::AllocateCurrentTable() {
    CFTable* table = static_cast<CFTable*>(AllocateLayout(TABLE));
    if (!table) return nullptr;
    cTableStack.AddBefore(table, nullptr);
    return table;
}

void CFBlackBox::DeleteCurrentTable() {
    CFDoubleNode* table = cTableStack.First();
    if (!table) return;
    cTableStack.Remove(table);
    delete table;
}

CFTable* CFBlackBox::GetCurrentTable() const { return static_cast<CFTable*>(cTableStack.First()); }

CFTable* CFBlackBox::StartTableText(uint16_t rows, uint16_t columns) {
    CFText* stream = GetCurrentTextStream();
    return stream ? stream->StartTable(rows, columns, 0) : nullptr;
}

void CFBlackBox::EndTableText() {
    if (CFText* stream = GetCurrentTextStream()) stream->EndTable();
}
