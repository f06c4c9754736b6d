// The row heights of the worksheet's row-information records, kept in
// memory and grouped by worksheet once every record is read.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFTable;

namespace QP_WORKSHEET_NS {

class CCelsioRecord;

class CRowHeights {
public:
    CRowHeights();
    ~CRowHeights();

    // Adds the height of a row-information record (worksheet word 9, row
    // word 11, height in twips long 15); one without a cell address or
    // with an open height (0xFFFFFFFE, 0xFFFFFFFF) is dropped, as is one
    // without memory.
    void Add(const CCelsioRecord& record);
    // Groups the heights by worksheet, each in the order read; done after
    // the last Add, before the first Send.
    void Order();
    // The heights of the worksheet's rows from firstRow, firstRow + rows
    // excluded, set in the table, in the order read.
    void Send(CFTable* table, uint8_t worksheet, uint32_t firstRow, uint16_t rows) const;

    CRowHeights(const CRowHeights&) = delete;
    CRowHeights& operator=(const CRowHeights&) = delete;

private:
    struct Entry {
        uint8_t worksheet;
        uint16_t row;
        uint16_t twips;  // the height's low word
    };

    Entry* cEntries;
    uint32_t cCount;
    uint32_t cCapacity;
};

}  // namespace QP_WORKSHEET_NS
