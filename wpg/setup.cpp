// Telling a setup block from any other handle, and bounded copies.
#include "wpg/setup.h"

#include <cstring>

namespace wpg {

// Tests the size before locking and the signature after it, so a smaller block is never read as a
// setup block. A refused handle ends unlocked; IsSetupBlock also releases the lock it gained.
FilterSetup* LockSetup(HGLOBAL h) {
    if (h == 0 || GlobalSize(h) < sizeof(FilterSetup)) return nullptr;
    void* p = GlobalLock(h);
    if (!p) return nullptr;
    uint32_t signature = 0;
    std::memcpy(&signature, p, sizeof signature);
    if (signature != GRAPHICS_SETUP_SIGNATURE) {
        GlobalUnlock(h);
        return nullptr;
    }
    return static_cast<FilterSetup*>(p);
}

bool IsSetupBlock(HGLOBAL h) {
    if (!LockSetup(h)) return false;
    GlobalUnlock(h);
    return true;
}

uint16_t CopyBounded(char* dst, uint16_t size, const char* src) {
    if (!dst || size == 0) return 0;
    // Looks at no more than size - 1 source bytes, leaving room for the NUL.
    size_t n = src ? strnlen(src, size - 1u) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
    return static_cast<uint16_t>(n);
}

}  // namespace wpg
