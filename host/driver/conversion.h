// One road's state: the check failures found so far, the CBCallNew memory,
// the streams, and the store and trace the commands go to. The callback
// tables are plain C function pointers, so the conversion in progress is
// reached through one "current" pointer, set for the time of a road.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blackbox/wire/command_block.h"
#include "host/codec/command.h"
#include "host/memory/host_memory.h"
#include "host/driver/stream_table.h"
#include "host/model/store.h"
#include "host/qphost.h"

namespace qphost {

class Conversion {
public:
    // `exporting`: the conversion reads the store (host/model/store.h).
    Conversion(const HostOptions& options, Store* store, std::vector<std::string>* trace,
               bool exporting = false);
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // A strict check that failed: the road fails.
    void Fail(const std::string& what);
    const std::vector<std::string>& failures() const { return failures_; }

    HostMemory& memory() { return memory_; }
    StreamTable& streams() { return streams_; }
    Store& store() { return *store_; }
    const HostOptions& options() const { return options_; }

    bool tracing() const { return options_.trace && trace_ != nullptr; }
    void AddTrace(std::string line);

    // After an entry point: the selection must be back to depth 0 (it is
    // reset when it is not).
    void CheckSelection(const char* entryPoint);
    // After the close: every CBCallNew block must have been freed (those
    // left are reported and freed).
    void CheckLeaks(const char* entryPoint);

    // What the block executor decodes a command and collects its responses
    // into, kept from one block to the next so that their storage is
    // reused. `busy` while a block is being executed with it.
    struct BlockScratch {
        // A command for each count of entries up to the cache's (the last
        // for every count above): decoded into again, the arguments are
        // overwritten in place, none made or unmade.
        Command commands[cmdblock::kCacheEntries + 2];
        Command& CommandFor(uint16_t entries) {
            constexpr uint16_t kMore = cmdblock::kCacheEntries + 1;
            return commands[entries < kMore ? entries : kMore];
        }
        std::vector<Value> responses;
        // Why the last block refused was malformed.
        std::string reason;
        bool busy = false;
    };
    BlockScratch& blockScratch() { return blockScratch_; }

private:
    const HostOptions& options_;
    Store* store_;
    std::vector<std::string>* trace_;
    std::vector<std::string> failures_;
    HostMemory memory_;
    StreamTable streams_;
    BlockScratch blockScratch_;
};

namespace conversion_detail {
extern Conversion* current;  // set by ScopedConversion only
}  // namespace conversion_detail

inline Conversion* CurrentConversion() { return conversion_detail::current; }

// Makes a conversion current for its lifetime.
class ScopedConversion {
public:
    explicit ScopedConversion(Conversion* c);
    ~ScopedConversion();
    ScopedConversion(const ScopedConversion&) = delete;
    ScopedConversion& operator=(const ScopedConversion&) = delete;

private:
    Conversion* previous_;
};

}  // namespace qphost
