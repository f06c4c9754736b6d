// Writes typed responses into a command block's response fork, by the same
// rule the filters read them: words and longs of entries below 10 in the
// cache, strings and every entry from 10 on as items. Item data and index
// grow through the host's CBCallNew memory (the filter frees them later with
// CBCallDelete); the fork's memory must come from there too.
#pragma once

#include <cstdint>
#include <cstring>

#include "blackbox/wire/command_block.h"
#include "host/memory/host_memory.h"
#include "host/qphost.h"

namespace qphost {

class ResponseWriter {
public:
    enum class Status : uint8_t {
        kOk,
        kNoMemory,       // an allocation failed; the fork holds what came before
        kTooLarge,       // item data above 65,535 bytes or too many entries
        kForeignMemory,  // the fork's memory is not a CBCallNew block of its size
    };

    ResponseWriter(CCommandForkData* fork, HostMemory* memory) : fork_(fork), memory_(memory) {}
    ResponseWriter(const ResponseWriter&) = delete;
    ResponseWriter& operator=(const ResponseWriter&) = delete;

    // An empty fork: count 0, data size 0, cache cleared; memory kept.
    void Reset() {
        fork_->cForkCount = 0;
        fork_->cDataSize = 0;
        std::memset(fork_->cCache, 0, sizeof fork_->cCache);
    }
    // Appends one response as entry cForkCount: a word or long below 10
    // into the cache, anything else as an item (PutItem).
    Status Put(const Value& value) {
        const uint32_t n = fork_->cForkCount;
        if (value.type == Value::Type::String || n >= cmdblock::kCacheEntries) return PutItem(value);
        CCommandDWordData& c = fork_->cCache[n];
        const bool word = value.type == Value::Type::Word;
        c.cDataType = word ? cmdblock::kWord : cmdblock::kDWord;
        c.cWord1 = static_cast<uint16_t>(value.number & 0xFFFF);
        c.cWord2 = word ? 0 : static_cast<uint16_t>(value.number >> 16);
        fork_->cForkCount = static_cast<uint16_t>(n + 1);
        return Status::kOk;
    }

private:
    // Put for a response written as an item.
    Status PutItem(const Value& value);

    CCommandForkData* fork_;
    HostMemory* memory_;
};

const char* ResponseStatusText(ResponseWriter::Status status);

}  // namespace qphost
