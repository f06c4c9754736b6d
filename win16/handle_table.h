// The 16-bit handle space shared by memory blocks, modules and windows.
#pragma once

#include <cstdint>

namespace w16 {

enum class HandleKind : uint8_t { Free = 0, Global, Local, Module, Window, MetaFile, Count };

// All functions expect layerMutex() to be held.
//
// Values are issued round-robin over 1..65535, skipping live ones, so a
// freed value comes back only after the rest of the space has been used.
// A reserve of free values is kept so that this stays true when the table
// is nearly full. Returns 0 when no value can be issued.
uint16_t issueHandle(HandleKind kind, void* object);
// The object of a live handle of that kind, else null.
void* handleObject(uint16_t h, HandleKind kind);
// Frees the value; returns its object, or null when it was not live.
void* releaseHandle(uint16_t h, HandleKind kind);
uint32_t handleCount(HandleKind kind);
// The first live handle of that kind whose object satisfies match, else 0.
uint16_t findHandle(HandleKind kind, bool (*match)(const void* object, const void* key),
                    const void* key);

}  // namespace w16
