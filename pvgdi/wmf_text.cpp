// Text runs and markers.
#include <cmath>

#include "pvgdi/wmf_draw.h"
#include "pvgdi/wmf_style.h"

namespace pvgdi::wmf {

namespace {

constexpr double kHalfShift = 0.35;  // of the height, from the base line to the middle
// Used when the marker size in force is below one logical unit.
constexpr double kDefaultMarkerShare = 0.01;
// Average advance of a character, as a share of the font height.
constexpr double kAdvanceShare = 0.5;

uint16_t horizontalFlags(int32_t h) {
    switch (h) {
    case 2: return TA_CENTER;
    case 3: return TA_RIGHT;
    default: return TA_LEFT;
    }
}

uint16_t verticalFlags(int32_t v) {
    switch (v) {
    case 1:
    case 2: return TA_TOP;
    case 5: return TA_BOTTOM;
    // Value 3, the middle, also ends here because GDI has no such alignment; flush moves the point
    // instead.
    default: return TA_BASELINE;
    }
}

IPoint rounded(const Point& p) { return IPoint{clamp16(p.x), clamp16(p.y)}; }

}  // namespace

TextRuns::Run TextRuns::runOf(const State& s, const Mapping& m, const std::string& str) const {
    Run r;
    r.text = str;
    r.font = textFont(s, m);
    r.colour = colourRef(s.colour(s.textColour));
    return r;
}

// Starts a new text and fixes its position, directions, alignment, background and shadow from the
// state at this moment. Runs appended later bring just their own font and colour. If final is
// false, nothing is drawn until a later call closes the text.
void TextRuns::text(const State& s, const Mapping& m, const Point& at, bool final, const std::string& str,
                    Painter& paint) {
    // A text still open from before is drawn first, since its placement is about to be
    // overwritten.
    flush(paint);
    open_ = true;
    at_ = m.logical(at);
    Point up = m.vector(s.charUp);
    double n = std::hypot(up.x, up.y);
    // Without a usable up vector the text stands upright; up is -1 because logical y runs down.
    up_ = n > 1e-12 ? Point{up.x / n, up.y / n} : Point{0, -1};
    Point base = m.vector(s.charBase);
    double nb = std::hypot(base.x, base.y);
    base_ = nb > 1e-12 ? Point{base.x / nb, base.y / nb} : Point{1, 0};
    height_ = m.length(s.charHeight);
    alignH_ = s.alignH;
    alignV_ = s.alignV;
    transparent_ = s.transparent;
    bk_ = colourRef(s.colour(s.auxColour));
    shadow_ = s.shadow;
    shadowOffset_ = m.vector(Point{static_cast<double>(s.shadowDx), static_cast<double>(s.shadowDy)});
    shadowColour_ = colourRef(s.colour(s.shadowColour));
    runs_.push_back(runOf(s, m, str));
    if (final) flush(paint);
}

void TextRuns::append(const State& s, const Mapping& m, bool final, const std::string& str, Painter& paint) {
    // There is no position to continue from unless text() has opened one.
    if (!open_) return;
    if (!str.empty()) runs_.push_back(runOf(s, m, str));
    if (final) flush(paint);
}

void TextRuns::flush(Painter& paint) {
    if (!open_) return;
    // Closed before drawing, so that another flush without new text does nothing.
    open_ = false;
    std::vector<Run> runs = std::move(runs_);
    runs_.clear();
    if (runs.empty()) return;
    Point at = at_;
    // Moves the base line against the up direction so that the middle of the characters falls on
    // the point. With height 100 and up 0,-1 the point goes down by 35 units.
    if (alignV_ == 3) at = Point{at.x - up_.x * height_ * kHalfShift, at.y - up_.y * height_ * kHalfShift};
    uint16_t align = static_cast<uint16_t>(horizontalFlags(alignH_) | verticalFlags(alignV_));
    paint.bkMode(transparent_ ? BK_TRANSPARENT : BK_OPAQUE);
    if (!transparent_) paint.bkColour(bk_);
    std::string all;
    for (const Run& r : runs) all += r.text;
    // The shadow goes first so that the text lies over it. It is drawn as one string in the first
    // run's font, even where the runs differ.
    if (shadow_) {
        paint.textAlign(align);
        paint.font(runs[0].font);
        paint.textColour(shadowColour_);
        paint.text(rounded(Point{at.x + shadowOffset_.x, at.y + shadowOffset_.y}), all);
    }
    bool sameLook = true;
    // One string lets the player measure and align the text itself, so the estimate below is kept
    // for runs that differ in font or colour.
    for (const Run& r : runs) sameLook = sameLook && r.font == runs[0].font && r.colour == runs[0].colour;
    if (sameLook) {
        paint.textAlign(align);
        paint.font(runs[0].font);
        paint.textColour(runs[0].colour);
        paint.text(rounded(at), all);
        return;
    }
    // Runs of different looks: each placed after the one before by an
    // estimate of its width, the whole aligned as one.
    std::vector<double> widths;
    double total = 0;
    for (const Run& r : runs) {
        // The font height is negative, hence the absolute value. Five characters at height -200
        // count as 0.5 * 200 * 5 = 500 units.
        widths.push_back(kAdvanceShare * std::fabs(static_cast<double>(r.font.height)) * r.text.size());
        total += widths.back();
    }
    const Point& base = base_;
    // Steps are measured along the base direction, so rotated text works too. For a total of 1000
    // the first run starts at -500 when centred and at -1000 when right-aligned.
    double offset = horizontalFlags(alignH_) == TA_CENTER ? -total / 2 : horizontalFlags(alignH_) == TA_RIGHT ? -total : 0;
    // The offset already contains the horizontal alignment, so each run is placed by its left
    // edge.
    paint.textAlign(static_cast<uint16_t>(TA_LEFT | verticalFlags(alignV_)));
    for (size_t i = 0; i < runs.size(); ++i) {
        paint.font(runs[i].font);
        paint.textColour(runs[i].colour);
        paint.text(rounded(Point{at.x + base.x * offset, at.y + base.y * offset}), runs[i].text);
        offset += widths[i];
    }
}

void drawMarkers(Painter& paint, const Mapping& m, const State& s, const std::vector<Point>& points) {
    double size = m.length(s.markerSize);
    // In a window whose longer side is 20000 units this gives markers of 200; small windows get at
    // least 3.
    if (size < 1) size = std::max(3.0, kDefaultMarkerShare * std::max(m.windowWidth(), m.windowHeight()));
    double h = size / 2;
    uint32_t colour = colourRef(s.colour(s.markerColour));
    paint.pen(solidPen(colour));
    for (const Point& v : points) {
        Point c = m.logical(v);
        // Offsets are in logical units from the centre, so markers keep their shape and stay
        // upright however the picture is mapped.
        auto at = [&](double dx, double dy) { return IPoint{clamp16(c.x + dx), clamp16(c.y + dy)}; };
        IRect box{clamp16(c.x - h), clamp16(c.y - h), clamp16(c.x + h), clamp16(c.y + h)};
        switch (s.markerType) {
        case 2:  // plus
            paint.polyline({at(-h, 0), at(h, 0)});
            paint.polyline({at(0, -h), at(0, h)});
            break;
        case 3:  // asterisk
            paint.polyline({at(-h, 0), at(h, 0)});
            paint.polyline({at(0, -h), at(0, h)});
            // A factor of 0.7, about the sine of 45 degrees, makes the slanted arms nearly as long
            // as the straight ones.
            paint.polyline({at(-h * 0.7, -h * 0.7), at(h * 0.7, h * 0.7)});
            paint.polyline({at(-h * 0.7, h * 0.7), at(h * 0.7, -h * 0.7)});
            break;
        case 4:  // circle
            // The null brush keeps the circle hollow, and replaces a solid one left from earlier
            // drawing.
            paint.brush(nullBrush());
            paint.ellipse(box);
            break;
        case 5:  // cross
            paint.polyline({at(-h, -h), at(h, h)});
            paint.polyline({at(-h, h), at(h, -h)});
            break;
        default:  // dot, and the bullets of the library's own types
            paint.brush(solidBrush(colour));
            paint.ellipse(box);
            break;
        }
    }
}

}  // namespace pvgdi::wmf
