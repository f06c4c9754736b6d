/*
 * Checks and decodes positions in the records: 1-based numbers become 0-based addresses, and a
 * packed column is walked entry by entry. The walk yields 1-based rows, the form MakeAddress
 * takes.
 */
#include "celsiokz2/records.h"

#include "celsiokq3/record.h"

namespace QP_WORKSHEET_NS {

namespace {

// Packed columns, named cells and names have their first entry or name right at the length given
// here.
const CRecordFields kFields[] = {
    {kBOF, 54},           {kFont, 10},          {kPackedColumn, 12}, {kLabelRecord, 12},
    {kNamedCells1, 16},   {kNamedCells2, 16},   {kFormulaRecord, 20}, {kNamedNames, 11},
    {kActiveSheet, 43},   {kStyle1, 3},         {kStyle2, 3},        {kDefaultOrRow, 7},
    {kInheritance, 10},
};

// Entry lengths by kind: a small number, a real, or the style alone.
uint16_t EntryLength(uint8_t kind) { return kind == 1 ? 7 : kind == 3 ? 15 : 3; }

}  // namespace

const CRecordFields* RecordFields(uint16_t* count) {
    *count = static_cast<uint16_t>(sizeof kFields / sizeof kFields[0]);
    return kFields;
}

bool MakeAddress(uint32_t worksheet, uint32_t row, uint32_t column, CellAddress* address) {
    // Tested at 32 bits, before narrowing: row 65536 becomes 65535, while row 0 is refused and
    // leaves *address untouched.
    if (worksheet < 1 || worksheet > 256 || row < 1 || row > 65536 || column < 1 || column > 256) return false;
    address->worksheet = static_cast<uint8_t>(worksheet - 1);
    address->row = static_cast<uint16_t>(row - 1);
    address->column = static_cast<uint8_t>(column - 1);
    return true;
}

CPackedWalk::CPackedWalk(const CCelsioRecord& record)
    : cRecord(record),
      cOffset(12),
      cNextRow(record.GetWordFromInformation(10)),
      cLastRow(record.GetWordFromInformation(4)) {}

// The upper five control bits count rows to skip. With cNextRow 5, control 0x13 means kind 3 and a
// skip of 2: row 7, 15 bytes, then row 8 next. A failed call moves nothing, so later calls fail
// too.
bool CPackedWalk::Next(PackedEntry* entry) {
    const uint16_t size = cRecord.GetRecordLength();
    if (cOffset >= size) return false;
    const uint8_t control = cRecord.cRecordInfo[cOffset];
    const uint8_t kind = static_cast<uint8_t>(control & 3);
    const uint16_t length = EntryLength(kind);
    if (static_cast<uint32_t>(cOffset) + length > size) return false;
    const uint32_t row = cNextRow + (control >> 3);
    if (row > cLastRow) return false;
    entry->offset = cOffset;
    entry->kind = kind;
    entry->row = row;
    cOffset = static_cast<uint16_t>(cOffset + length);
    cNextRow = row + 1;
    return true;
}

}  // namespace QP_WORKSHEET_NS
