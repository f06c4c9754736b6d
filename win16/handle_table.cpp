/*
 * Gives objects 16-bit values and finds the objects again by value and kind. issueHandle fills a
 * slot of one shared table, handleObject and findHandle read it, and releaseHandle empties it. A
 * handle asked for under the wrong kind is treated like a dead one. The table stores bare pointers
 * and deletes none, so the caller disposes of the object that releaseHandle returns.
 */
#include "win16/handle_table.h"

#include <new>

#include "win16/layer_lock.h"

namespace w16 {

std::recursive_mutex& layerMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

namespace {

constexpr uint32_t kSlots = 65536;
// Free values always kept in hand, so a freed value waits at least this
// many issues before it can come back.
constexpr uint32_t kReserve = 4096;
// 65536 - 1 - 4096 = 61439 live handles; the 1 is the value 0, which means failure.
constexpr uint32_t kMaxLive = kSlots - 1 - kReserve;

struct Table {
    void* objects[kSlots] = {};
    HandleKind kinds[kSlots] = {};
    uint32_t counts[static_cast<int>(HandleKind::Count)] = {};
    uint32_t live = 0;
    uint16_t cursor = 0;
};

Table* table() {
    // Tried once only: if this allocation fails, the pointer stays null and every function here
    // reports failure from then on.
    static Table* t = new (std::nothrow) Table;
    return t;
}

}  // namespace

uint16_t issueHandle(HandleKind kind, void* object) {
    Table* t = table();
    if (!t || kind == HandleKind::Free || t->live >= kMaxLive) return 0;
    uint16_t h = t->cursor;
    // Starts after the last value issued, not at the lowest free one. The 16-bit addition wraps
    // from 65535 to 0, which is skipped.
    for (uint32_t tries = 0; tries < kSlots; ++tries) {
        h = static_cast<uint16_t>(h + 1);
        if (h == 0) continue;
        if (t->kinds[h] != HandleKind::Free) continue;
        t->kinds[h] = kind;
        t->objects[h] = object;
        ++t->counts[static_cast<int>(kind)];
        ++t->live;
        t->cursor = h;
        return h;
    }
    return 0;
}

void* handleObject(uint16_t h, HandleKind kind) {
    Table* t = table();
    if (!t || h == 0 || kind == HandleKind::Free || t->kinds[h] != kind) return nullptr;
    return t->objects[h];
}

void* releaseHandle(uint16_t h, HandleKind kind) {
    Table* t = table();
    if (!t || h == 0 || kind == HandleKind::Free || t->kinds[h] != kind) return nullptr;
    void* object = t->objects[h];
    t->kinds[h] = HandleKind::Free;
    t->objects[h] = nullptr;
    --t->counts[static_cast<int>(kind)];
    --t->live;
    return object;
}

uint32_t handleCount(HandleKind kind) {
    Table* t = table();
    if (!t || kind >= HandleKind::Count) return 0;
    return t->counts[static_cast<int>(kind)];
}

uint16_t findHandle(HandleKind kind, bool (*match)(const void*, const void*), const void* key) {
    Table* t = table();
    if (!t || !match) return 0;
    // Scans the slots in ascending order, so the cost grows with the handle space, not with the
    // number of live handles.
    for (uint32_t h = 1; h < kSlots; ++h) {
        if (t->kinds[h] == kind && match(t->objects[h], key)) return static_cast<uint16_t>(h);
    }
    return 0;
}

}  // namespace w16
