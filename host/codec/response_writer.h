// Writes typed responses into a command block's response fork, by the same
// rule the filters read them: words and longs of entries below 10 in the
// cache, strings and every entry from 10 on as items. Item data and index
// grow through the host's CBCallNew memory (the filter frees them later with
// CBCallDelete); the fork's memory must come from there too.
#pragma once

#include <cstdint>
#include <cstring>

#include "blackbox/wire/command_block.h"
#include "host/driver/host_memory.h"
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

    // The fork's data and index blocks found the host's, for a writer that
    // writes into the same fork block after block.
    struct Memos {
        HeldMemo data;
        HeldMemo index;
    };

    // Without memos every block is looked up.
    ResponseWriter(CCommandForkData* fork, HostMemory* memory, Memos* memos = nullptr)
        : fork_(fork), memory_(memory), memos_(memos) {}
    ResponseWriter(const ResponseWriter&) = delete;
    ResponseWriter& operator=(const ResponseWriter&) = delete;

    // An empty fork: count 0, data size 0, cache cleared; memory kept.
    void Reset() {
        fork_->cForkCount = 0;
        fork_->cDataSize = 0;
        std::memset(fork_->cCache, 0, sizeof fork_->cCache);
    }
    // Appends one response as entry cForkCount.
    Status Put(const Value& value);

private:
    Status Usable(HeldMemo Memos::*memo, const uint8_t* block, uint32_t bytes) const;
    Status EnsureData(uint32_t needed);
    Status EnsureIndex(uint32_t entries);

    CCommandForkData* fork_;
    HostMemory* memory_;
    Memos* memos_;
};

const char* ResponseStatusText(ResponseWriter::Status status);

}  // namespace qphost
