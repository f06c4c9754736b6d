// The units per inch an import reports when the rendering library gives 0.
#pragma once

#include <cstdint>

#include "wpg/graphics_entry.h"

namespace wpg {

// A picture file: the larger of the box's width and height divided by 5;
// an embedded picture, or an empty box, 1440.
uint16_t DefaultUnitsPerInch(const PictureInfo& info, bool embedded);

}  // namespace wpg
