// Writes typed responses into a command block's response fork, by the same
// rule the filters read them: words and longs of entries below 10 in the
// cache, strings and every entry from 10 on as items. Item data and index
// grow through the host's CBCallNew memory (the filter frees them later with
// CBCallDelete); the fork's memory must come from there too.
#pragma once

#include <cstdint>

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

    ResponseWriter(CCommandForkData* fork, HostMemory* memory) : fork_(fork), memory_(memory) {}

    // An empty fork: count 0, data size 0, cache cleared; memory kept.
    void Reset();
    // Appends one response as entry cForkCount.
    Status Put(const Value& value);

private:
    Status Usable(const uint8_t* block, uint32_t bytes) const;
    Status EnsureData(uint32_t needed);
    Status EnsureIndex(uint32_t entries);

    CCommandForkData* fork_;
    HostMemory* memory_;
};

const char* ResponseStatusText(ResponseWriter::Status status);

}  // namespace qphost
