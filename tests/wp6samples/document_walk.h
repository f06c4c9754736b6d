// A 6.0 file read by its layout, apart from the filter's handlers: the
// document area code by code through the core's framer, and the packet
// index.
#pragma once

#include <cstdint>
#include <vector>

#include "wordperfect/code_frame.h"

namespace wp6samples {

using FileBytes = std::vector<uint8_t>;

struct WalkedCode {
    uint32_t at;  // file offset of the first byte
    CWPFrame frame;
    uint8_t subgroup;  // of a variable-length code (0 for the others)
};

// The document area (from the offset at 4 to the end of the file) as the
// framer passes it; empty when the offset lies outside the file.
std::vector<WalkedCode> WalkDocumentArea(const FileBytes& file);

struct IndexEntry {
    uint16_t number;  // from 1
    uint8_t flags;
    uint8_t type;
    uint32_t size;
    uint32_t offset;
};

// The index entries, from the index area (the word at 14, 16 when lower):
// its header's count holds the header itself. Entries past the file end
// the list.
std::vector<IndexEntry> PacketIndex(const FileBytes& file);

}  // namespace wp6samples
