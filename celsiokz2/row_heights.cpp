/*
 * Collects row heights into one growing array, sorts it by worksheet and replays one worksheet's
 * part into a host table. Send finds that part by binary search, so it relies on Order having run
 * after the last Add.
 */
#include "celsiokz2/row_heights.h"

#include <algorithm>
#include <cstdint>

#include "blackbox/table.h"
#include "celsiokq3/record.h"
#include "celsiokq3/twips.h"
#include "celsiokz2/grow.h"
#include "celsiokz2/records.h"

namespace QP_WORKSHEET_NS {

CRowHeights::CRowHeights() : cEntries(nullptr), cCount(0), cCapacity(0) {}

CRowHeights::~CRowHeights() { delete[] cEntries; }

void CRowHeights::Add(const CCelsioRecord& record) {
    CellAddress a;
    // Only worksheet and row matter here; column 1 is a valid filler that lets MakeAddress check
    // the other two.
    if (!MakeAddress(record.GetWordFromInformation(9), record.GetWordFromInformation(11), 1, &a)) return;
    const uint32_t height = record.GetLongFromInformation(15);
    if (height >= 0xFFFFFFFEu) return;
    Append(&cEntries, &cCount, &cCapacity, Entry{a.worksheet, a.row, static_cast<uint16_t>(height & 0xFFFF)});
}

void CRowHeights::Order() {
    std::stable_sort(cEntries, cEntries + cCount,
                     [](const Entry& a, const Entry& b) { return a.worksheet < b.worksheet; });
}

void CRowHeights::Send(CFTable* table, uint8_t worksheet, uint32_t firstRow, uint16_t rows) const {
    if (table == nullptr) return;
    const Entry* end = cEntries + cCount;
    const Entry* at = std::lower_bound(static_cast<const Entry*>(cEntries), end, worksheet,
                                       [](const Entry& e, uint8_t w) { return e.worksheet < w; });
    for (; at != end && at->worksheet == worksheet; ++at) {
        // The first test keeps the unsigned subtraction from wrapping. With firstRow 10 and rows
        // 5, rows 10 to 14 pass and become table rows 0 to 4.
        if (at->row < firstRow || at->row - firstRow >= rows) continue;
        table->SetRowHeight(static_cast<uint16_t>(at->row - firstRow), static_cast<int32_t>(TwipsToUnits(at->twips)),
                            0);
    }
}

}  // namespace QP_WORKSHEET_NS
