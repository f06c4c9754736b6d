/*
 * Decodes one entry of a command block's fork into a ForkEntry. A filled cache slot at the index
 * is used first; otherwise the index table gives the offset of a packed little-endian item in the
 * fork block. The output is written just before returning true, so it is unchanged on failure.
 */
#include "tests/blackbox/fork_reader.h"

namespace bbfake {
namespace {
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

bool ReadForkEntry(const CCommandForkData& fork, uint16_t index, ForkEntry* out) {
    if (index < cmdblock::kCacheEntries && fork.cCache[index].cDataType != cmdblock::kNone) {
        const CCommandDWordData& c = fork.cCache[index];
        if (c.cDataType == cmdblock::kWord) {
            *out = ForkEntry{cmdblock::kWord, c.cWord1, {}};
            return true;
        }
        if (c.cDataType == cmdblock::kDWord) {
            *out = ForkEntry{cmdblock::kDWord, c.cWord1 | (static_cast<uint32_t>(c.cWord2) << 16), {}};
            return true;
        }
        // A cached type other than a word or a long fails here, without falling back to the index
        // table.
        return false;
    }
    if (index >= fork.cForkCount || index >= fork.cIndexSize || !fork.cForkIndex || !fork.cForkBlock)
        return false;
    const uint32_t offset = Le16(fork.cForkIndex + 2u * index);
    const uint32_t size = fork.cDataSize;
    // The two type bytes must fit before they are read: with size 10, offset 8 passes and 9 fails.
    if (size > fork.cForkSize || offset + 2 > size) return false;
    const uint8_t* item = fork.cForkBlock + offset;
    const uint16_t type = Le16(item);
    if (type == cmdblock::kWord) {
        if (offset + cmdblock::kWordItemSize > size) return false;
        *out = ForkEntry{type, Le16(item + 2), {}};
        return true;
    }
    if (type == cmdblock::kDWord) {
        if (offset + cmdblock::kDWordItemSize > size) return false;
        *out = ForkEntry{type, Le16(item + 2) | (static_cast<uint32_t>(Le16(item + 4)) << 16), {}};
        return true;
    }
    if (type == cmdblock::kString) {
        if (offset + 4 > size) return false;
        const uint16_t length = Le16(item + 2);  // characters + 1
        // For "ab" the length is 3 and the NUL is at item[6]. Zero is refused first, since it
        // would make the check look at item[3].
        if (length == 0 || offset + 4 + length > size || item[4 + length - 1] != 0) return false;
        *out = ForkEntry{type, 0, std::string(reinterpret_cast<const char*>(item + 4), length - 1u)};
        return true;
    }
    return false;
}

}  // namespace bbfake
