// The drawing steps of the metafile writer that need more than one record.
#pragma once

#include <string>
#include <vector>

#include "pvgdi/picture_model.h"
#include "pvgdi/wmf_geometry.h"
#include "pvgdi/wmf_painter.h"

namespace pvgdi::wmf {

// A cell array (wmf_bitmap.cpp).
void drawCellArray(Painter& paint, const Mapping& m, const State& s, const Element& e);

// Bands of colour from a at the start to b at the end, over the parts
// (logical points), each band clipped to them (wmf_gradient.cpp).
// Types: 3 linear, 0 circular around the start, 2 square around the
// start with a corner at the end; others linear.
void fillGradient(Painter& paint, const Point& start, const Point& end, const Rgb& a, const Rgb& b, int32_t type,
                  const std::vector<std::vector<Point>>& parts);

// Polymarker (wmf_text.cpp).
void drawMarkers(Painter& paint, const Mapping& m, const State& s, const std::vector<Point>& points);

// TEXT and APPEND TEXT runs up to the final one (wmf_text.cpp).
class TextRuns {
public:
    void text(const State& s, const Mapping& m, const Point& at, bool final, const std::string& str, Painter& paint);
    void append(const State& s, const Mapping& m, bool final, const std::string& str, Painter& paint);
    void flush(Painter& paint);

private:
    struct Run {
        std::string text;
        FontKey font;
        uint32_t colour = 0;
    };
    bool open_ = false;
    Point at_;            // logical
    Point up_;            // logical up direction, unit length
    Point base_;          // logical base direction, unit length
    double height_ = 0;   // logical
    int32_t alignH_ = 0;
    int32_t alignV_ = 0;
    bool transparent_ = true;
    uint32_t bk_ = 0;
    bool shadow_ = false;
    Point shadowOffset_;
    uint32_t shadowColour_ = 0;
    std::vector<Run> runs_;
    Run runOf(const State& s, const Mapping& m, const std::string& str) const;
};

}  // namespace pvgdi::wmf
