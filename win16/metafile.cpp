// Metafile handles: a copy of a metafile's bytes under a 16-bit handle.
#include <cstdlib>
#include <cstring>
#include <new>

#include "win16/handle_table.h"
#include "win16/layer_lock.h"
#include "win16/win16.h"

namespace {

using w16::HandleKind;

// Stores a private copy of the caller's bytes behind a handle from the shared table, so the caller
// may free its own buffer after creation. The handle owns the MetaFile object, which owns the byte
// block. Lookup and deletion both name the MetaFile kind, and all table access happens under the
// layer lock.
constexpr uint32_t kMaxMetaFileSize = 16u << 20;

struct MetaFile {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
};

}  // namespace

extern "C" {

HMETAFILE W16_CreateMetaFile(const void* bytes, uint32_t size) {
    if (!bytes || size == 0 || size > kMaxMetaFileSize) return 0;
    w16::LayerGuard guard(w16::layerMutex());
    // Asked before anything is allocated, so a forced failure has nothing to undo. One creation
    // counts as one allocation here, although two blocks are made.
    if (W16_AllocationShouldFail()) return 0;
    MetaFile* m = new (std::nothrow) MetaFile;
    if (!m) return 0;
    m->bytes = static_cast<uint8_t*>(std::malloc(size));
    if (!m->bytes) {
        delete m;
        return 0;
    }
    std::memcpy(m->bytes, bytes, size);
    m->size = size;
    uint16_t h = w16::issueHandle(HandleKind::MetaFile, m);
    // Without a handle nobody else could reach the object, so both blocks are freed here and the
    // shared return below passes on the 0.
    if (!h) {
        std::free(m->bytes);
        delete m;
    }
    return h;
}

BOOL DeleteMetaFile(HMETAFILE h) {
    w16::LayerGuard guard(w16::layerMutex());
    // The handle is given up before the memory is freed, all under one lock, so no lookup can
    // return a half-deleted object.
    MetaFile* m = static_cast<MetaFile*>(w16::releaseHandle(h, HandleKind::MetaFile));
    if (!m) return 0;
    std::free(m->bytes);
    delete m;
    return 1;
}

const void* W16_GetMetaFileBits(HMETAFILE h, uint32_t* size) {
    w16::LayerGuard guard(w16::layerMutex());
    const MetaFile* m = static_cast<const MetaFile*>(w16::handleObject(h, HandleKind::MetaFile));
    if (size) *size = m ? m->size : 0;
    return m ? m->bytes : nullptr;
}

uint32_t W16_LiveMetaFileCount(void) {
    w16::LayerGuard guard(w16::layerMutex());
    return w16::handleCount(HandleKind::MetaFile);
}

}  // extern "C"
