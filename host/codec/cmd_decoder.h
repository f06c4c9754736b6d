// Reads a command block's arguments from its wire layout (command_block.h):
// entry i is cache[i] when i < 10 and its type is set, else the item at
// index[i] when i < cForkCount. Every offset and length is checked against
// cDataSize, cForkSize and cIndexSize; nothing outside them is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blackbox/wire/command_block.h"
#include "host/codec/command.h"
#include "host/memory/host_memory.h"

namespace qphost {

// The verb (a word in entry 0) and the arguments after it. Every entry is
// read before the verb's type is judged, so that a malformed entry is the
// reason given. A Command decoded into again reuses its storage: the
// arguments there are overwritten in place (their strings' storage kept),
// and the vector grows one entry at a time, so a count the fork cannot
// back costs nothing. After a failure its arguments are partial. Before
// the first item is read, the fork's data and index must be blocks of
// `memory` at least as large as the fork says.
bool DecodeCommand(const CCmdLogData& block, const HostMemory& memory, Command* out, std::string* reason);

}  // namespace qphost
