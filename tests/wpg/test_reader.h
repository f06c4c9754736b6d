// The reader the shell's tests link in place of a format reader: it does
// what the current script says and records what IMPORTFILE handed it.
#pragma once

#include <cstdint>
#include <string>

#include "wpg/setup.h"

namespace wpgtest {

struct ReaderScript {
    bool draw = true;              // create a picture, open, draw a rectangle, end, destroy
    int16_t reportError = 0;       // reported through the callback after drawing
    int16_t returnError = 0;       // returned without being reported
    bool checkProgress = false;    // one CheckProgress after drawing; its result is returned
};

struct ReaderSeen {
    int calls = 0;
    wpg::FilterSetup setup{};           // a copy of the setup block at entry
    uint16_t blockMemory = 0;      // the callback block's memory handle at entry
    HostCallbackBlock block{};
};

ReaderScript& script();
ReaderSeen& seen();
// A fresh script and record, the rendering library's hooks and logs reset.
void resetReader();

}  // namespace wpgtest
