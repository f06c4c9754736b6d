// The reader both fake hosts use for the entries of a command block's
// fork, by the wire rule and independent of the library's own reader:
// every offset and length is checked against the fork's sizes.
#pragma once

#include <cstdint>
#include <string>

#include "blackbox/wire/command_block.h"

namespace bbfake {

struct ForkEntry {
    uint16_t type;    // cmdblock::kWord, kDWord or kString
    uint32_t number;  // a word or a long
    std::string text;  // a string's characters
};

// Entry `index` of the fork: its cache entry when one is there, else its
// item. False when the entry is absent or malformed (an unknown type, an
// offset or length past the data in use, a string without its NUL, data
// in use past the allocated size).
bool ReadForkEntry(const CCommandForkData& fork, uint16_t index, ForkEntry* out);

}  // namespace bbfake
