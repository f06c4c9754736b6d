// Input streams over the bytes of a file or a copy of a memory block, read
// whole at the open (up to 256 MiB). The handle is a Win16 global block of
// 68 bytes; the library keeps the stream itself in its own table, and the
// caller may use bytes 64-67 of the block. A block freed behind the
// library's back ends its stream.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "pvgdi/library_state.h"

using namespace pvgdi;

namespace {

constexpr uint32_t kMaxInput = 256u << 20;
constexpr size_t kMaxNameBytes = 4096;
const uint8_t kTag[4] = {'P', 'V', 'I', 'S'};

struct Stream {
    std::vector<uint8_t> bytes;
    int64_t position = 0;
    int64_t size() const { return static_cast<int64_t>(bytes.size()); }
};

std::map<uint16_t, std::unique_ptr<Stream>>& streams() {
    // Plain statics: the library is unloaded with the filter that uses it,
    // and its state must go with it.
    static std::map<uint16_t, std::unique_ptr<Stream>> m;
    return m;
}

Stream* findStream(PVSTREAM h) {
    auto it = streams().find(h);
    if (it == streams().end()) return nullptr;
    if (GlobalSize(h) < PV_STREAM_BLOCK_SIZE) {
        streams().erase(it);
        return nullptr;
    }
    return it->second.get();
}

std::unique_ptr<Stream> openFile(const char* name) {
    if (strnlen(name, kMaxNameBytes) >= kMaxNameBytes) return nullptr;
    std::unique_ptr<Stream> s(new (std::nothrow) Stream);
    if (!s) return nullptr;
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return nullptr;
    struct stat st;
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxInput;
    if (ok) {
        s->bytes.resize(static_cast<size_t>(st.st_size));
        ok = std::fread(s->bytes.data(), 1, s->bytes.size(), f) == s->bytes.size();
    }
    std::fclose(f);
    return ok ? std::move(s) : nullptr;
}

std::unique_ptr<Stream> openMemory(const PVMemoryDescriptor* d) {
    if (!d || !d->data || d->size > kMaxInput) return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(*d->data);
    if (!bytes && d->size > 0) return nullptr;
    std::unique_ptr<Stream> s(new (std::nothrow) Stream);
    if (!s) return nullptr;
    s->bytes.assign(bytes, bytes + d->size);
    return s;
}

}  // namespace

namespace pvgdi {

uint32_t liveStreamCount() {
    Guard g(libraryMutex());
    return static_cast<uint32_t>(streams().size());
}

}  // namespace pvgdi

extern "C" {

PVSTREAM PV_OpenInput(const char* name, const PVMemoryDescriptor* memory, int16_t flags) {
    (void)flags;
    try {
        Guard g(libraryMutex());
        std::unique_ptr<Stream> s = (name && *name) ? openFile(name) : openMemory(memory);
        if (!s) return 0;
        HGLOBAL h = GlobalAlloc(GHND, PV_STREAM_BLOCK_SIZE);
        if (!h) return 0;
        uint8_t* block = static_cast<uint8_t*>(GlobalLock(h));
        if (!block) {
            GlobalFree(h);
            return 0;
        }
        std::memcpy(block, kTag, sizeof kTag);
        GlobalUnlock(h);
        streams()[h] = std::move(s);
        return h;
    } catch (...) {
        return 0;
    }
}

int32_t PV_ReadInput(PVSTREAM h, void* buffer, int32_t count) {
    Guard g(libraryMutex());
    Stream* s = findStream(h);
    if (!s || count < 0 || (count > 0 && !buffer)) return -1;
    int64_t left = s->size() - s->position;
    int32_t n = static_cast<int32_t>(left < count ? left : count);
    if (n <= 0) return 0;
    std::memcpy(buffer, s->bytes.data() + s->position, static_cast<size_t>(n));
    s->position += n;
    return n;
}

int32_t PV_SeekInput(PVSTREAM h, int32_t offset, int16_t origin) {
    Guard g(libraryMutex());
    Stream* s = findStream(h);
    if (!s) return -1;
    int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = s->position; break;
    case 2: base = s->size(); break;
    default: return -1;
    }
    int64_t target = base + offset;
    if (target < 0 || target > s->size()) return -1;
    s->position = target;
    return static_cast<int32_t>(target);
}

int16_t PV_CloseInput(PVSTREAM h) {
    Guard g(libraryMutex());
    auto it = streams().find(h);
    if (it == streams().end()) return -1;
    streams().erase(it);
    GlobalFree(h);
    return 0;
}

}  // extern "C"
