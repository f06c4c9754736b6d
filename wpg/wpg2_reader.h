// The WPG2 reader run by IMPORTFILE in wpg2imp.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// Reads the picture of the setup block and draws it; 0 or the filter
// error of a failure before drawing, of the font list or of the output.
int16_t Wpg2Import(wpg::FilterSetup* setup);
// One record loop; 0, 14, 1 (a handler failed or the host cancelled) or a
// container error.
int16_t RunPass(Wpg2ImportState* st, bool first);
// True when the 16-byte file header is that of a WPG2 picture.
bool CheckWpg2Header(Wpg2ImportState* st);

}  // namespace wpg2
