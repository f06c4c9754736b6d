// The Windows metafile of a recorded picture.
#pragma once

#include <cstdint>
#include <vector>

#include "pvgdi/element_store.h"
#include "pvgdi/picture_model.h"

namespace pvgdi {

// The picture's VDC extent (or, without one, the box of what it draws)
// maps onto the window (0, 0)-(w, h) of the device window (or of the
// extent), y flipped, in MM_ANISOTROPIC; one VDC unit is one logical unit
// unless the window passes 16 bits, when both are scaled down. Units per
// inch come from COORDINATE SCALING (0 without it), scaled alike.
struct MetafileResult {
    std::vector<uint8_t> bytes;  // the standard 18-byte header and the records
    int16_t box[4] = {0, 0, 0, 0};  // left, top, right, bottom in metafile units
    uint16_t unitsPerInch = 0;
};

// Replays the picture's elements (finalState: the state after all of them)
// into a metafile. A consuming build frees the elements as it replays
// them. False when it cannot be built (it would pass the format's limits).
bool buildMetafile(const State& finalState, ElementStore& elements, bool consume, MetafileResult& out);

}  // namespace pvgdi
