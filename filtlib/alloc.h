// The one allocation helper of the libraries: nothrow, and asks libwin16
// first so that tests can make any allocation fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "win16/win16.h"

template <class T, class... Args>
T* QpNew(Args&&... args) {
    if (W16_AllocationShouldFail()) return nullptr;
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// A zero-filled array; free with delete[].
template <class T>
T* QpNewArray(size_t count) {
    if (W16_AllocationShouldFail()) return nullptr;
    return new (std::nothrow) T[count]();
}

// Owned strings of the library: new copies made here, freed with QpFreeString.
unsigned char* QpStrDup(const unsigned char* s);               // null for null or no memory
unsigned char* QpStrDupN(const unsigned char* s, uint16_t n);  // n bytes and a NUL
inline void QpFreeString(unsigned char* s) { delete[] s; }
