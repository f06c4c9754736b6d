// The recorded picture: every element as it was called, with its arguments
// decoded, and the state a reader of the elements builds when it replays
// them in order (attributes, colour table, patterns, descriptors, and the
// nesting of segments, figures and bitmaps). The recorder keeps the
// elements of each picture packed (element_store.h) and the metafile writer
// replays them; a Picture is their decoded form for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pvgdi {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// One call. The arguments, decoded, in call order within each list:
//
//  element                      ints                         reals        points              strings / bytes
//  CREATE PICTURE               a, b
//  PICTURE STRINGS                                                                            strings: 3
//  BEGIN PICTURE                                                                              strings: name
//  BEGIN SEGMENT                id                                        2 corners
//  OPEN DEVICE                  zero, prefs                                                   strings: output, second
//  START OUTPUT                                                                               strings: output
//  VDC TYPE, the precisions,    the value
//  TEXT PRECISION
//  FONT LIST                                                                                  strings: names
//  VDC EXTENT                                                             2 corners
//  BACKGROUND COLOUR            r, g, b
//  COORDINATE SCALING           mode                         mm per unit
//  DEVICE WINDOW                x1, y1, x2, y2
//  COLOUR TABLE                 start, count, r, g, b, ...
//  FORM SETTINGS                                                          point, 2 corners
//  AUXILIARY COLOUR, TRANSPARENCY, LINE/MARKER/EDGE TYPE, WIDTH, SIZE and
//  COLOUR, TEXT FONT INDEX, TEXT COLOUR, CHARACTER HEIGHT, INTERIOR STYLE,
//  FILL COLOUR, HATCH INDEX, PATTERN INDEX, EDGE VISIBILITY,
//  LINE/EDGE JOIN STYLE         the value
//  CHARACTER SPACING                                         spacing
//  CHARACTER ORIENTATION                                                  up, base
//  TEXT ALIGNMENT               h, v                         ch, cv
//  PATTERN TABLE                index, nx, ny, precision                                      bytes: rows
//  LINE END SHAPE               which, kind                  f1, f2
//  GRADIENT FILL                colour a, colour b, type                  start, end
//  TEXT DECORATION              code, colour
//  OUTLINE TEXT                 on, colour
//  SHADOW TEXT                  on, colour, dx, dy
//  POLYLINE, POLYMARKER,                                                  the points
//  POLYGON, POLYSPLINE
//  POLYCURVE                    degree                                    the points
//  TEXT                         final                                     the point           strings: text
//  APPEND TEXT                  final                                                         strings: text
//  CELL ARRAY                   nx, ny, depth, mode                       P, Q, R             bytes: ny rows of
//                                                                                             rowBytes(nx, bits), zero-padded
//  RECTANGLE                                                              2 corners
//  RECTANGLE WITH RADII                                                   2 corners, (rx, ry)
//  CIRCLE                                                    radius       centre
//  CIRCULAR ARC CENTRE          [close type]                 radius       centre, sv, ev
//  ELLIPSE                                                                centre, cdp1, cdp2
//  ELLIPTICAL ARC               [close type]                              centre, cdp1, cdp2, sv, ev
//  BEGIN BITMAP                 w, h, depth, flag24, a, b, c              P, Q, R
//  ESCAPE                       id                                                            bytes: the record
//  INQUIRE ELEMENT              element, id, answer
//  END ..., FINISH OUTPUT, CLOSE DEVICE, DESTROY PICTURE: nothing
struct Element {
    uint16_t number = 0;
    bool failed = false;  // refused with a pending error: it has no effect
    std::vector<int32_t> ints;
    std::vector<double> reals;
    std::vector<Point> points;
    std::vector<std::string> strings;
    std::vector<uint8_t> bytes;
};

struct Picture {
    uint16_t handle = 0;
    std::vector<Element> elements;
};

// Bytes of one cell-array row: bits rounded up to a multiple of 32.
uint32_t cellRowBytes(uint32_t nx, uint32_t bitsPerCell);

// True for the graphical primitives (the elements that draw).
bool isPrimitive(uint16_t number);

// Fill rules of ESCAPE -47.
enum class FillRule : uint8_t { Alternate = 0, Winding = 1 };

struct Pattern {
    int32_t nx = 8;
    int32_t ny = 8;
    std::vector<uint8_t> rows;  // ny rows of (nx + 7) / 8 bytes, MSB leftmost
    bool cell(int32_t x, int32_t y) const;
};

struct Gradient {
    Point start;
    Point end;
    int32_t colourA = 0;  // at the start
    int32_t colourB = 0;  // at the end
    int32_t type = 0;
};

struct GradientBackground {
    Rgb colour2;  // at the start
    Rgb colour1;  // at the end
    Point start;
    Point end;
    int32_t type = 0;
};

struct BitmapFrame {
    Point p, q, r;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;    // minus the bits per cell
    int32_t rowsSeen = 0; // rows received in cell arrays so far
};

// Everything an element leaves in force for the ones after it. Defaults
// are those of a fresh picture.
struct State {
    // descriptors
    bool realVdc = false;
    std::vector<std::string> fonts;
    bool hasExtent = false;
    Point extent[2];
    bool hasScaling = false;
    double mmPerUnit = 0;
    bool hasWindow = false;
    int32_t window[4] = {0, 0, 0, 0};
    bool hasBackground = false;
    Rgb background{255, 255, 255};
    std::array<Rgb, 256> colours{};  // 0 white, the rest black
    // control
    bool transparent = false;
    int32_t auxColour = 0;
    // line
    int32_t lineType = 1;
    int32_t lineWidth = 0;
    int32_t lineColour = 1;
    int32_t lineJoin = 2;
    int32_t lineStart = 0;  // line end kinds
    int32_t lineEnd = 0;
    // marker
    int32_t markerType = 1;
    int32_t markerSize = 0;
    int32_t markerColour = 1;
    // text
    int32_t fontIndex = 1;
    int32_t textColour = 1;
    int32_t charHeight = 0;
    Point charUp{0, 1};
    Point charBase{1, 0};
    double charSpacing = 0;
    int32_t alignH = 0;
    int32_t alignV = 0;
    int32_t decoration = 0;
    int32_t decorationColour = 1;
    bool outline = false;
    int32_t outlineColour = 1;
    bool shadow = false;
    int32_t shadowColour = 1;
    int32_t shadowDx = 0;
    int32_t shadowDy = 0;
    // fill and edge
    int32_t interiorStyle = 4;
    int32_t fillColour = 1;
    int32_t hatchIndex = -11;
    int32_t patternIndex = 1;
    Gradient gradient;
    FillRule fillRule = FillRule::Alternate;
    int32_t edgeType = 1;
    int32_t edgeWidth = 0;
    int32_t edgeColour = 1;
    bool edgeVisible = false;
    int32_t edgeJoin = 2;
    std::map<int32_t, Pattern> patterns;  // PATTERN TABLE definitions
    bool hasGradientBackground = false;
    GradientBackground gradientBackground;
    // structure
    bool inBody = false;
    bool ended = false;
    std::vector<int32_t> segments;  // ids of the open segments, outermost first
    int32_t figureDepth = 0;        // open closed figures
    bool inBitmap = false;
    BitmapFrame bitmap;

    State();
    // Applies one element (a failed one changes nothing).
    void apply(const Element& e);
    Rgb colour(int32_t index) const;
    // The pattern of an index: a definition, else one of the library's
    // built-in patterns 1 to 16, else null.
    const Pattern* pattern(int32_t index) const;
};

// The library's built-in patterns (indexes 1 to 16), 8 x 8.
const Pattern* builtinPattern(int32_t index);

}  // namespace pvgdi
