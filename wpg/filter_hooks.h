// What a graphics filter library brings to the shell: its constants and
// its format reader. wpg2imp and wpg1imp each define both functions once;
// the shell's tests define their own.
#pragma once

#include <cstdint>

#include "wpg/setup.h"

namespace wpg {

// The constants of this filter build.
const FilterConstants& ThisFilter();

// The filter's format reader, run by IMPORTFILE with the locked setup
// block: input and output names, descriptor strings, callback block,
// preferences handle, progress range and profile settings are filled in,
// the picture handle and progress percentage are 0. Returns 0 or a filter
// error (output.h); every error has been reported through ReportError
// where it was found.
int16_t RunReader(FilterSetup* setup);

}  // namespace wpg
