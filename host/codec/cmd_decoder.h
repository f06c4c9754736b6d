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

// Entry i of a fork. False with a reason when it is absent or malformed.
bool ReadForkEntry(const CCommandForkData& fork, uint16_t i, Value* out, std::string* reason);

// Every entry of a fork, in order. The entries overwrite those *out held
// (whose storage is reused); on a failure it holds those read before it.
bool DecodeFork(const CCommandForkData& fork, std::vector<Value>* out, std::string* reason);

// *out made the word v, its string's storage kept.
inline void SetWord(Value* out, uint16_t v) {
    out->type = Value::Type::Word;
    out->number = v;
    out->text.clear();
}

// DecodeCommand for the blocks its inline code leaves.
bool DecodeCommandRest(const CCmdLogData& block, Command* out, std::string* reason);

// The verb (a word in entry 0) and the arguments after it. A Command decoded
// into again reuses its storage; after a failure its arguments are partial.
// Inline, the common block: a verb and words all in the cache, decoded into
// a Command that held as many arguments before.
inline bool DecodeCommand(const CCmdLogData& block, Command* out, std::string* reason) {
    const CCommandForkData& fork = block.cArgumentFork;
    const uint32_t count = fork.cForkCount;
    if (count - 1u >= cmdblock::kCacheEntries || fork.cCache[0].cDataType != cmdblock::kWord ||
        out->args.size() != count - 1) {
        return DecodeCommandRest(block, out, reason);
    }
    Value* v = out->args.data();
    for (uint32_t i = 1; i < count; ++i, ++v) {
        const CCommandDWordData& c = fork.cCache[i];
        if (c.cDataType != cmdblock::kWord) return DecodeCommandRest(block, out, reason);
        SetWord(v, c.cWord1);
    }
    out->verb = fork.cCache[0].cWord1;
    out->blockType = block.cBlockType;
    return true;
}

}  // namespace qphost
