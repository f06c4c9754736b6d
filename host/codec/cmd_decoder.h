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

namespace qphost {

// Every entry of a fork, in order. The entries overwrite those *out held
// (whose storage is reused); on a failure it holds those read before it.
bool DecodeFork(const CCommandForkData& fork, std::vector<Value>* out, std::string* reason);

// The verb (a word in entry 0) and the arguments after it, read as the
// fork's entries are. Every entry is read before the verb's type is judged,
// so that a malformed entry is the reason given. A Command decoded into
// again reuses its storage; after a failure its arguments are partial.
bool DecodeCommand(const CCmdLogData& block, Command* out, std::string* reason);

}  // namespace qphost
