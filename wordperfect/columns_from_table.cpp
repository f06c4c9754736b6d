// The text columns an export takes from a host table (parallel columns).
#include "wordperfect/wp_columns.h"

#include "blackbox/basic_layout.h"
#include "blackbox/cell.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "wordperfect/wp_units.h"

int16_t CWPColumns::SetFromTable(CFTable* table) {
    if (table == nullptr) return kFromTableTooWide;
    const uint16_t count = table->GetNumCols();
    if (count == 0 || count > kMaxColumns) return kFromTableTooWide;
    // The edge the columns start from, taken before the entries change.
    const int32_t base = ColumnLeft();
    if (!ReplaceEntries(static_cast<uint8_t>(count))) return kFromTableWriteFailed;
    cCount = static_cast<uint8_t>(count);
    cbParallel = 1;
    cbBalanced = 0;
    // Rows kept on one page are the block protect the import reads.
    cbBlockProtect = table->IsSpanPages() ? 0 : 1;
    cpTable = table;

    CFCell* fallback = nullptr;
    bool fallbackFetched = false;
    for (uint16_t i = 0; i < count; ++i) {
        CWPColumnEntry& e = cpEntries[i];
        e.cWidth = ColumnTwips(table->GetColWidth(i));
        CFText* cell = table->StartCellFetch(0, i);
        CFCell* layout = cell ? dynamic_cast<CFCell*>(cell->GetLayout()) : nullptr;
        if (layout == nullptr) {
            if (!fallbackFetched) {
                fallback = table->GetDefaultCellLayout();
                fallbackFetched = true;
            }
            layout = fallback;
        }
        e.cLeftMargin = layout ? ColumnTwips(layout->cMargins.GetLeft()) : 0;
        e.cRightMargin = layout ? ColumnTwips(layout->cMargins.GetRight()) : 0;
        if (i > 0) cpEntries[i - 1].cGutter = ClampColumnWord(static_cast<int32_t>(cpEntries[i - 1].cRightMargin) + e.cLeftMargin);
    }
    cpEntries[count - 1].cGutter = 0;

    int32_t left = base + cpEntries[0].cLeftMargin;
    for (uint16_t i = 0; i < count; ++i) {
        CWPColumnEntry& e = cpEntries[i];
        e.cLeftEdge = ClampColumnWord(left);
        // The width holds both margins, the last column's too.
        e.cRightEdge = ClampColumnWord(static_cast<int32_t>(e.cLeftEdge) + e.cWidth - e.cLeftMargin - e.cRightMargin);
        if (i + 1 < count) left = static_cast<int32_t>(e.cRightEdge) + e.cRightMargin + cpEntries[i + 1].cLeftMargin;
    }
    return WriteColumnDef(this) ? kFromTableWritten : kFromTableWriteFailed;
}

// ---- import -----------------------------------------------------------------------------------------------
