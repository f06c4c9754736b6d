// The parameter block handed to a filter's open entry point: tagged records
// (tag, length counting itself and the data, data) ending in a 0 tag,
// written byte by byte (param_block.h). Record order:
//   13 stream table handle (u16), 14 command table handle (u16),
//   18 filter number (u16), 19 code-page set (u16), 20 window (u32),
//   23 dialog parent (u32), then by option 17 insert (1 byte), 2 table mode
//   off, 8 macro parameters (the bytes), 10 merge, 21 first record only,
//   22 no demand load; then 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win16/win16.h"

namespace qphost {

struct ParamBlockSpec {
    uint16_t streamTable = 0;
    uint16_t commandTable = 0;
    uint16_t filterNumber = 0;
    int16_t codePage = 0;
    uint32_t window = 0;
    uint32_t dialogParent = 0;
    bool insert = false;
    bool tableModeOff = false;
    std::optional<std::string> macro;
    bool merge = false;
    bool firstRecordOnly = false;
    bool noDemandLoad = false;
};

// Largest macro-parameter text a record can carry (its length is one byte).
constexpr size_t kMaxMacroBytes = 254;

// False (with a message) when the options do not fit the layout.
bool EncodeParamBlock(const ParamBlockSpec& spec, std::vector<uint8_t>* bytes, std::string* error);

// A global block holding `bytes`, at least large enough for the black-box
// record the filter may write back; 0 on failure.
HGLOBAL AllocParamBlock(const std::vector<uint8_t>& bytes);

// The black-box id when the block starts with the record a filter writes
// back (tag 15, length 5, u32 id, tag 0).
bool ReadBlackBoxRecord(HGLOBAL block, uint32_t* id);

// A global block holding a copy of `table` (a callback table); 0 on failure.
HGLOBAL AllocTable(const void* table, uint32_t size);

}  // namespace qphost
