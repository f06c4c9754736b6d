// The KZ2 records the filter reads: their types and fixed fields, cell
// addresses and the entries of a packed column.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

namespace QP_WORKSHEET_NS {

class CCelsioRecord;
struct CRecordFields;

enum kz2_record : uint16_t {
    kBOF = 0x100,
    kFont = 0xCB,
    kKZ2EndOfFile = 0x301,
    kPackedColumn = 0x304,
    kLabelRecord = 0x305,
    kNamedCells1 = 0x307,
    kNamedCells2 = 0x308,
    kFormulaRecord = 0x309,
    kNamedNames = 0x30A,
    kActiveSheet = 0x30B,
    kStyle1 = 0x30D,
    kStyle2 = 0x30E,
    kDefaultOrRow = 0x30F,
    kInheritance = 0x310,
};

// The fixed fields of each record type read, for the reader to pass over
// records too short for them.
const CRecordFields* RecordFields(uint16_t* count);

// A 0-based cell address from 1-based record numbers: worksheet 1-256, row
// 1-65,536, column 1-256; false (the record or entry is passed over) for
// any other.
struct CellAddress {
    uint8_t worksheet;
    uint16_t row;
    uint8_t column;
};
bool MakeAddress(uint32_t worksheet, uint32_t row, uint32_t column, CellAddress* address);

// One entry of a packed column (0x304): its payload offset, kind (control
// bits 0-1) and 1-based row.
struct PackedEntry {
    uint16_t offset;
    uint8_t kind;
    uint32_t row;
};

// Walks the entries of a packed column record from the first row (word 10)
// to the last (word 4); an entry not wholly inside the record ends it.
class CPackedWalk {
public:
    explicit CPackedWalk(const CCelsioRecord& record);
    bool Next(PackedEntry* entry);
    static bool HasValue(uint8_t kind) { return kind == 1 || kind == 3; }

private:
    const CCelsioRecord& cRecord;
    uint16_t cOffset;
    uint32_t cNextRow;
    uint32_t cLastRow;
};

}  // namespace QP_WORKSHEET_NS
