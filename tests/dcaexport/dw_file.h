// A DW file built by hand from its layout: four header blocks (only the
// recognised first bytes set), the records in numbered blocks from block 4,
// and the record index in block 0 and, past its first part, one more block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace dcaexport {

inline std::vector<uint8_t> B(std::initializer_list<uint8_t> b) { return b; }

inline std::vector<uint8_t> DwFile(const std::vector<std::vector<uint8_t>>& records, uint16_t firstPartLimit = 60) {
    std::vector<uint8_t> f(4 * 512, 0);
    const std::vector<uint8_t> head = B({0x80, 0x00, 0x00, 0x09, 0x20, 0x00, 0x4F, 0x7B, 0x4A, 0x5D, 0x18});
    std::copy(head.begin(), head.end(), f.begin());
    std::vector<std::vector<uint8_t>> entries;
    uint16_t block = 4;
    for (const auto& r : records) {
        // The entry takes the record's first block before the inner loop moves block on. An empty
        // record gets an entry but no block, so the next record starts at the same number.
        entries.push_back(B({static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block),
                             static_cast<uint8_t>(r.size() >> 8), static_cast<uint8_t>(r.size()), 0xAA, 0xAA, 0xAA}));
        // A block carries 510 bytes after its two-byte number: 600 bytes go to blocks 4 and 5, the
        // second with 90 bytes and zeros.
        for (size_t at = 0; at < r.size(); at += 510, ++block) {
            std::vector<uint8_t> b(512, 0);
            b[0] = static_cast<uint8_t>(block >> 8);
            b[1] = static_cast<uint8_t>(block);
            std::copy(r.begin() + at, r.begin() + std::min(r.size(), at + 510), b.begin() + 2);
            f.insert(f.end(), b.begin(), b.end());
        }
    }
    const size_t first = std::min<size_t>(entries.size(), firstPartLimit);
    std::vector<uint8_t> part = B({0, static_cast<uint8_t>(7 * first + 10), 0x40, 0x00});
    const bool more = first < entries.size();
    // By now block is the number of the index block appended below; FF FF says that none follows.
    part.push_back(more ? static_cast<uint8_t>(block >> 8) : 0xFF);
    part.push_back(more ? static_cast<uint8_t>(block) : 0xFF);
    part.push_back(static_cast<uint8_t>(first));
    part.insert(part.end(), {0xFF, 0xFF, 0xFF});
    for (size_t i = 0; i < first; ++i) part.insert(part.end(), entries[i].begin(), entries[i].end());
    // At the limit of 60 the part is 10 + 60 x 7 = 430 bytes and ends at offset 509, inside block
    // 0; a higher limit could run on into block 1.
    std::copy(part.begin(), part.end(), f.begin() + 79);
    if (more) {
        std::vector<uint8_t> b = B({static_cast<uint8_t>((block >> 8) | 0x80), static_cast<uint8_t>(block), 0, 0, 0x40,
                                    0x00, 0xFF, 0xFF, static_cast<uint8_t>(entries.size() - first), 0xFF, 0xFF, 0xFF});
        for (size_t i = first; i < entries.size(); ++i) b.insert(b.end(), entries[i].begin(), entries[i].end());
        // Zeros fill the block. It has room for 71 entries after its 12-byte head (12 + 71 x 7 =
        // 509); entries beyond that would be cut off here.
        b.resize(512);
        f.insert(f.end(), b.begin(), b.end());
    }
    return f;
}

}  // namespace dcaexport
