// A picture large enough that its elements and its metafile span many of
// the library's storage chunks: polylines and filled polygons in changing
// colours and widths.
#pragma once

#include <cstdint>
#include <vector>

#include "pvgdi/pvgdi9.h"

namespace pvtest {

inline void drawMany(PVPICTURE pic, int shapes) {
    const int32_t colours[9] = {255, 255, 255, 200, 0, 0, 0, 90, 180};
    PV_ColourTable(pic, 0, 3, colours);
    uint32_t seed = 12345;
    auto next = [&seed](int16_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < shapes; ++i) {
        PV_LineColour(pic, 1 + i % 2);
        PV_LineWidth(pic, static_cast<int16_t>(i % 5));
        PV_FillColour(pic, 2 - i % 2);
        PV_InteriorStyle(pic, 1);
        std::vector<PVPoint> pts;
        int n = 3 + i % 6;
        for (int k = 0; k < n; ++k) pts.push_back(pv_int_point(next(1000), next(500)));
        if (i % 2) {
            PV_Polyline(pic, n, pts.data());
        } else {
            PV_Polygon(pic, n, pts.data());
        }
    }
}

}  // namespace pvtest
