// Comparison of our picture road with an independent picture reader: both
// renderings are rasterised into one picture rectangle and their ink (the
// pixels that are not background, colours ignored) is compared as binary
// masks with a small pixel tolerance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qpcompare {

// Runs a reader with its messages going to `log`, its output to `out`;
// "" on exit status 0, else how it ended and its messages.
std::string RunReader(const std::vector<std::string>& argv, const std::string& log, const std::string& out = "");

struct Rect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // picture units, y upward
};

// The two rectangles of a WPG2 file's Start WPG record (after the units per
// inch and the precision). False when the file has no readable Start WPG
// record holding both.
bool ReadStartRectangles(const std::string& wpgPath, Rect* first, Rect* second);

// One small normalisation of the metafile reader's SVG, so that it renders
// as the metafile means it:
// - the root gets the SVG and xlink namespace declarations it lacks (a
//   renderer refuses image references without them);
// - polylines get "fill:none": a metafile polyline is never filled, but the
//   reader leaves the fill unset and renderers then fill them black;
// - dashed and dotted strokes are drawn solid (see SolidStrokes).
std::string NormaliseMetafileSvg(std::string svg);

// The one normalisation of the independent picture reader's SVG: dashed and
// dotted strokes are drawn solid (see SolidStrokes).
std::string NormalisePictureSvg(std::string svg);

// Replaces every stroke dash array by none. A metafile pen holds only a
// dash style (dash, dot, ...), whose lengths the metafile reader chooses,
// while the picture holds its own dash lengths: the two sides' dashes can
// never fall on the same pixels, so lines are compared as solid strokes.
std::string SolidStrokes(const std::string& svg);

// Rewrites the root element so that the rectangle (x, y, w, h) of the SVG's
// own user units fills `pixelWidth` x `pixelHeight` pixels, unscaled by
// aspect. False when the root element cannot be found.
bool FrameSvg(std::string* svg, double x, double y, double w, double h, uint32_t pixelWidth,
              uint32_t pixelHeight);

// The user-unit size of the root: its viewBox, else its width and height.
bool SvgUserSize(const std::string& svg, double* x, double* y, double* w, double* h);

struct Mask {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> ink;  // 1 per inked pixel, row-major
    uint64_t Count() const;
};

// An RGB image, its pixels composited over white, row-major.
struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel
    const uint8_t* At(uint32_t x, uint32_t y) const;
};

// Decodes an 8-bit non-interlaced grey, grey-alpha, RGB or RGBA PNG (a
// file, or bytes named `what` in messages) into an image over white.
bool ReadPngImage(const std::string& path, Image* image, std::string* error);
bool DecodePng(const std::vector<uint8_t>& bytes, const std::string& what, Image* image, std::string* error);

// The ink of an image: the pixels farther than `tolerance` in some channel
// from both white and the picture's background colour.
Mask InkBesides(const Image& image, const uint8_t background[3], int tolerance);

// Decodes an 8-bit non-interlaced grey, RGB or RGBA PNG (what the renderer
// writes) into an ink mask: a pixel is ink when, over a white background, one
// of its channels is darker than `threshold`. False with a message otherwise.
bool ReadPngInk(const std::string& path, uint8_t threshold, Mask* mask, std::string* error);

// Square dilation by `radius` pixels.
Mask Dilate(const Mask& m, uint32_t radius);

// Tolerant intersection over union of `a` against `b`: a's ink that lies
// within `radius` pixels of b's ink, over a's ink plus b's ink that lies
// farther than `radius` from any of a's. 1 when each side's ink is within
// the tolerance of the other's; masks of different sizes score 0.
double TolerantIoU(const Mask& a, const Mask& b, uint32_t radius);

}  // namespace qpcompare
