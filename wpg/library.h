// Start-up of a graphics filter library: the instance handle, the one
// thing the shell keeps between calls.
#pragma once

#include <cstdint>

#include "win16/win16.h"

namespace wpg {

// Keeps the instance and registers the string tables (the shell's and the
// filter's); returns 1. Run from the library's constructor (lib_init.cpp)
// or by a test.
int16_t LibMain(HINSTANCE instance, uint16_t dataSegment, uint16_t heapSize, const char* commandLine);
HINSTANCE ShellInstance();

}  // namespace wpg
