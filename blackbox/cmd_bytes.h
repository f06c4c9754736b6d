// Little-endian access to the byte-exact host memory of command forks, and
// the host allocator reached through a logging holder.
#pragma once

#include <cstdint>

#include "blackbox/logging.h"

namespace cmdbytes {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline CMDBLKCALLBACKS* Table(const CFLogging* logging) {
    return logging ? logging->GetCmdBlkCallBacks() : nullptr;
}

// Host memory of size bytes; null on failure or without a table.
inline uint8_t* HostNew(const CFLogging* logging, uint16_t size) {
    CMDBLKCALLBACKS* t = Table(logging);
    if (!t || !t->CBCallNew || size == 0) return nullptr;
    return static_cast<uint8_t*>(t->CBCallNew(size));
}

inline void HostDelete(const CFLogging* logging, void* memory) {
    CMDBLKCALLBACKS* t = Table(logging);
    if (memory && t && t->CBCallDelete) t->CBCallDelete(memory);
}

}  // namespace cmdbytes
