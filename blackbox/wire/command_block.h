// Memory layout of a command block, as the host reads it.
//
// The item data and the index are byte-exact host memory (allocated through
// CBCallNew): items are packed from offset 0, each beginning with a u16 type,
// each of even size; the index holds one u16 offset per entry. The headers
// below keep the designed field order with native pointers; no code depends
// on their sizeof.
//
// Entry i of a fork: cache[i] when i < 10 and cache[i].cDataType != 0; else
// the item at cForkBlock + index[i] when i < cForkCount; else absent.
#pragma once

#include <cstdint>

struct CFLogging;

namespace cmdblock {

enum DataType : uint16_t {
    kNone = 0,
    kWord = 1,    // type, u16 value                          (4 bytes)
    kDWord = 2,   // type, u16 low half, u16 high half        (6 bytes)
    kString = 3,  // type, u16 length = chars + 1, chars, 0, pad to even
};

enum BlockType : uint16_t {
    kSelection = 1,  // SELECT, DESELECT
    kCommand = 2,    // every other command
};

constexpr uint16_t kCacheEntries = 10;
constexpr uint16_t kWordItemSize = 4;
constexpr uint16_t kDWordItemSize = 6;

// Size of a string item holding n characters.
constexpr uint32_t StringItemSize(uint32_t chars) {
    return ((chars + 5) & 1u) ? chars + 6 : chars + 5;
}

}  // namespace cmdblock

struct CCommandDWordData {
    uint16_t cDataType;
    uint16_t cWord1;  // a word, or the low half of a long
    uint16_t cWord2;  // the high half of a long
};
static_assert(sizeof(CCommandDWordData) == 6, "cache entry is 6 bytes");

struct CCommandForkData {
    uint16_t cForkCount;   // entries (arguments or responses)
    uint8_t* cForkBlock;   // item data, host memory
    uint16_t cForkSize;    // allocated bytes of item data
    uint16_t cDataSize;    // bytes of item data in use
    uint8_t* cForkIndex;   // u16 little-endian offsets, host memory
    uint16_t cIndexSize;   // allocated index entries
    CCommandDWordData cCache[cmdblock::kCacheEntries];
};

struct CCmdLogData {
    uint16_t cBlockType;
    CCommandForkData cArgumentFork;
    CCommandForkData cResponseFork;  // filled by the host
    CFLogging* cpLogging;            // the holder the block is sent through
    void* cpArgTypes;                // always null
};
