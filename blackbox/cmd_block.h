// Command blocks as the library builds them: a verb and typed arguments,
// sent through CBSendMessage, with typed responses read back. The data
// layout is the shared one of blackbox/wire/command_block.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "blackbox/wire/callbacks.h"
#include "blackbox/wire/command_block.h"

struct CFLogging;

// Operations on one fork. Item data and index are host memory, allocated
// and freed through the command table of the given logging holder.
class CCommandFork {
public:
    // Item data of 32 bytes and an index of 6 entries; 0 when the host
    // gave no memory (the fork is then empty but usable: PutData grows it).
    static int16_t Construct(CCommandForkData& fork, CFLogging* logging);
    static void Destruct(CCommandForkData& fork, CFLogging* logging);
    static uint16_t GetCount(const CCommandForkData& fork) { return fork.cForkCount; }
    // Count and data size 0, cache invalidated, memory kept.
    static void Clear(CCommandForkData& fork) {
        fork.cForkCount = 0;
        fork.cDataSize = 0;
        InvalidateCache(fork);
    }
    // Appends an item; 1 = stored, 0 = refused (no memory, or a size above
    // 65,535). A failed index growth rolls back count and data size.
    static int16_t PutData(CCommandForkData& fork, CFLogging* logging, uint16_t type,
                           const void* data, uint16_t length);
    // Every entry, whatever the count says: the host may have set any.
    static void InvalidateCache(CCommandForkData& fork) { std::memset(fork.cCache, 0, sizeof fork.cCache); }
};

class CCommandBlock : public CCmdLogData {
public:
    // The first ten arguments go in the cache, the others as items.
    int16_t PutWordArgument(uint16_t value) {
        CCommandForkData& fork = cArgumentFork;
        if (fork.cForkCount >= cmdblock::kCacheEntries) return PutWordItem(value);
        fork.cCache[fork.cForkCount] = CCommandDWordData{cmdblock::kWord, value, 0};
        fork.cForkCount++;
        return 1;
    }
    int16_t PutLongArgument(uint32_t value);
    int16_t PutUNITArgument(int32_t value);
    // length 0: up to the terminating NUL; a null string goes as "".
    int16_t PutStringArgument(const unsigned char* s, uint16_t length);

    int16_t GetWordResponse(uint16_t index, uint16_t* out) const;
    int16_t GetLongResponse(uint16_t index, uint32_t* out) const;
    // Copies the characters and the NUL into buffer of size bytes,
    // truncating (always terminated when size > 0).
    int16_t GetStringResponse(uint16_t index, unsigned char* buffer, uint16_t size) const;
    int16_t GetStringResponseReference(uint16_t index, const unsigned char** out) const;
    int16_t GetWordResponseReference(uint16_t index, const uint16_t** out) const;
    uint16_t GetResponseCount() const { return cResponseFork.cForkCount; }

private:
    int16_t PutWordItem(uint16_t value);
};

class CCmdLog : public CCommandBlock {
public:
    // Both forks constructed through logging; type set; cpArgTypes null.
    CCmdLog(CFLogging* logging, uint16_t type);
    ~CCmdLog();

    int16_t PutVerbArgument(uint16_t verb) { return PutWordArgument(verb); }
    int16_t PutPropArgument(uint16_t property) { return PutWordArgument(property); }
    // CBSendMessage of the block's own holder; the host's answer (1 = success).
    int16_t SendMessage();
    CMDBLKCALLBACKS* GetCmdBlkCallBacks() const;

    CCmdLog(const CCmdLog&) = delete;
    CCmdLog& operator=(const CCmdLog&) = delete;
};
