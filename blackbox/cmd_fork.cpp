// CCommandFork: the item data and index of one fork, in host memory.
#include <cstring>

#include "blackbox/cmd_block.h"
#include "blackbox/cmd_bytes.h"

using cmdbytes::HostDelete;
using cmdbytes::HostNew;
using cmdbytes::Put16;

namespace {
constexpr uint16_t kInitialDataSize = 32;
constexpr uint16_t kInitialIndexEntries = 6;
constexpr uint32_t kMax16 = 0xFFFF;
}  // namespace

int16_t CCommandFork::Construct(CCommandForkData& fork, CFLogging* logging) {
    fork.cForkCount = 0;
    fork.cDataSize = 0;
    fork.cForkBlock = HostNew(logging, kInitialDataSize);
    // The sizes follow the allocations, so a missing block has size 0 and PutData sees that it
    // must allocate.
    fork.cForkSize = fork.cForkBlock ? kInitialDataSize : 0;
    fork.cForkIndex = HostNew(logging, kInitialIndexEntries * 2);
    fork.cIndexSize = fork.cForkIndex ? kInitialIndexEntries : 0;
    InvalidateCache(fork);
    return (fork.cForkBlock && fork.cForkIndex) ? 1 : 0;
}

void CCommandFork::Destruct(CCommandForkData& fork, CFLogging* logging) {
    HostDelete(logging, fork.cForkBlock);
    HostDelete(logging, fork.cForkIndex);
    // Null pointers and zero sizes make a second Destruct harmless and leave the fork fit for
    // PutData.
    fork.cForkBlock = nullptr;
    fork.cForkIndex = nullptr;
    fork.cForkSize = 0;
    fork.cIndexSize = 0;
    Clear(fork);
}

// Checks the limits, makes room, writes the item at the end of the data, then records its offset
// in the index. Each allocation is made before the old memory is freed, so a refusal leaves the
// earlier items readable.
int16_t CCommandFork::PutData(CCommandForkData& fork, CFLogging* logging, uint16_t type,
                              const void* data, uint16_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t chars = 0;  // string characters
    uint32_t size;
    switch (type) {
    case cmdblock::kWord:
        size = cmdblock::kWordItemSize;
        break;
    case cmdblock::kDWord:
        size = cmdblock::kDWordItemSize;
        break;
    case cmdblock::kString:
        // A null string is sent as an empty one.
        if (bytes) chars = length ? length : std::strlen(reinterpret_cast<const char*>(bytes));
        size = cmdblock::StringItemSize(chars);
        break;
    default:
        return 0;
    }
    // Sizes, offsets and counts are 16-bit on the wire: refuse, never wrap.
    if (size > kMax16 || fork.cDataSize + size > kMax16 || fork.cForkCount >= kMax16 / 2) return 0;
    // Sizes that contradict each other would make the copy below read past the old block.
    if (fork.cDataSize > fork.cForkSize) return 0;

    if (!fork.cForkBlock || fork.cDataSize + size > fork.cForkSize) {
        // Growth adds the item's size to the whole old block: with 30 of 32 bytes used, an 8-byte
        // item needs 38, so the new block has 40.
        uint32_t grown = fork.cForkSize + size;
        if (grown > kMax16) return 0;
        uint8_t* block = HostNew(logging, static_cast<uint16_t>(grown));
        if (!block) return 0;
        if (fork.cForkBlock && fork.cDataSize) std::memcpy(block, fork.cForkBlock, fork.cDataSize);
        HostDelete(logging, fork.cForkBlock);
        fork.cForkBlock = block;
        fork.cForkSize = static_cast<uint16_t>(grown);
    }

    const uint16_t offset = fork.cDataSize;
    uint8_t* item = fork.cForkBlock + offset;
    // Every byte of the item is written: host memory comes uncleared.
    Put16(item, type);
    if (type == cmdblock::kWord) {
        uint16_t v = 0;
        // The value is copied bytewise because data need not be aligned.
        if (bytes) std::memcpy(&v, bytes, sizeof v);
        Put16(item + 2, v);
    } else if (type == cmdblock::kDWord) {
        uint32_t v = 0;
        if (bytes) std::memcpy(&v, bytes, sizeof v);
        Put16(item + 2, static_cast<uint16_t>(v & 0xFFFF));
        Put16(item + 4, static_cast<uint16_t>(v >> 16));
    } else {
        // The stored length includes the NUL, as FindString expects: "abc" is stored with length
        // 4.
        Put16(item + 2, static_cast<uint16_t>(chars + 1));
        if (chars) std::memcpy(item + 4, bytes, chars);
        item[4 + chars] = 0;
        if (size > chars + 5) item[5 + chars] = 0;  // the pad byte
    }

    // The count rises first because the index is sized and addressed by it.
    fork.cForkCount++;
    fork.cDataSize = static_cast<uint16_t>(offset + size);

    if (!fork.cForkIndex || fork.cIndexSize < fork.cForkCount) {
        // The count limit above keeps this size within 16 bits: 32,767 entries take 65,534 bytes.
        uint8_t* index = HostNew(logging, static_cast<uint16_t>(fork.cForkCount * 2u));
        if (!index) {
            // The item is not counted: the fork is as it was.
            fork.cForkCount--;
            fork.cDataSize = offset;
            return 0;
        }
        // Cached arguments have index slots too, though no item. After ten cached arguments an
        // eleventh one grows the index from 6 to 11 entries; slots 6 to 9 stay zero and slot 10
        // gets the offset.
        std::memset(index, 0, fork.cForkCount * 2u);
        if (fork.cForkIndex && fork.cIndexSize) std::memcpy(index, fork.cForkIndex, fork.cIndexSize * 2u);
        HostDelete(logging, fork.cForkIndex);
        fork.cForkIndex = index;
        fork.cIndexSize = fork.cForkCount;
    }
    // The slot is the argument's position in the fork, not the number of items stored.
    Put16(fork.cForkIndex + (fork.cForkCount - 1) * 2u, offset);
    return 1;
}
