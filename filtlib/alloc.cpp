/*
 * Copies C strings and counted byte runs into new arrays, relying on the zero fill of QpNewArray
 * for the closing NUL.
 */
#include "filtlib/alloc.h"

#include <cstring>

unsigned char* QpStrDup(const unsigned char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(reinterpret_cast<const char*>(s));
    unsigned char* copy = QpNewArray<unsigned char>(n + 1);
    if (!copy) return nullptr;
    std::memcpy(copy, s, n);
    return copy;
}

unsigned char* QpStrDupN(const unsigned char* s, uint16_t n) {
    if (!s) return nullptr;
    unsigned char* copy = QpNewArray<unsigned char>(static_cast<size_t>(n) + 1);
    if (!copy) return nullptr;
    // Embedded NULs are copied too.
    if (n) std::memcpy(copy, s, n);
    return copy;
}
