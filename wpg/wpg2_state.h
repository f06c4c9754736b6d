// The state of one WPG2 import: the input, the two passes, the palette,
// the drawing attributes, the object stack and the text state. One block
// per import, made by Wpg2Import and freed before it returns.
#pragma once

#include <cstdint>

#include "pvgdi/pvgdi9.h"

namespace wpg {
struct FilterSetup;
}

namespace wpg2 {

// Record types.
enum RecordType : uint8_t {
    kStartWpg = 0x01,
    kEndWpg = 0x02,
    kFormSettings = 0x03,
    kPatternDefinition = 0x09,
    kColorPalette = 0x0C,
    kDpColorPalette = 0x0D,
    kBitmapData = 0x0E,
    kTextData = 0x0F,
    kObjectImage = 0x12,
    kPolyline = 0x15,
    kPolyspline = 0x16,
    kPolycurve = 0x17,
    kRectangle = 0x18,
    kArc = 0x19,
    kCompoundPolygon = 0x1A,
    kBitmap = 0x1B,
    kTextLine = 0x1C,
    kTextPath = 0x1E,
    kGroup = 0x20,
    kObjectCapsule = 0x21,
    kPenForeColor = 0x25,
    kDpPenForeColor = 0x26,
    kPenStyle = 0x29,
    kPenSize = 0x2B,
    kLineCap = 0x2D,
    kLineJoin = 0x2E,
    kBrushGradient = 0x2F,
    kDpBrushGradient = 0x30,
    kBrushForeColor = 0x31,
    kDpBrushForeColor = 0x32,
    kBrushBackColor = 0x33,
    kDpBrushBackColor = 0x34,
    kBrushPattern = 0x35,
    kLastRecordType = 57,
};

// Filter errors used by the reader.
enum : int16_t {
    kErrNone = 0,
    kErrStep = 1,  // a handler failed or the host cancelled: ends the pass
    kErrOpenInput = 7,
    kErrRead = 14,
    kErrNoMemory = 27,
    kErrCancelled = 61,
    kErrBitmap = 3842,
    kErrNotWpg = -23,  // 65513
};

struct Pt {
    double x = 0;
    double y = 0;
};

struct Matrix {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

struct Rgb3 {
    uint8_t r = 0, g = 0, b = 0;
};

// One open container (a record with children).
struct ObjectNode {
    uint8_t type = 0;
    uint32_t children = 0;  // still expected
    bool linear = false;
    bool transformed = false;
    Matrix matrix;
    ObjectNode* inner = nullptr;
    ObjectNode* outer = nullptr;
};

// The box of a gradient-filled shape, keyed to the record that starts it.
struct GradientBox {
    uint32_t record = 0;  // file offset of the record's header
    double x1 = 32767, y1 = 32767, x2 = -32767, y2 = -32767;
    GradientBox* next = nullptr;
};

struct ImageEntry {
    uint8_t kind = 0;
    uint8_t flags = 0;
};

struct GradientParams {
    double angle = 0;
    uint16_t xOffset = 0;
    uint16_t yOffset = 0;
    uint8_t extra = 0;
};

struct LineEnd {
    int16_t kind = 0;
    double f1 = 1.0, f2 = 1.0;
};

enum : uint16_t { kMaxFonts = 32, kFontNameSize = 240, kFaceSize = 231 };

struct Wpg2ImportState {
    // input
    wpg::FilterSetup* setup = nullptr;
    PVSTREAM stream = 0;
    PVPICTURE picture = 0;
    HGLOBAL memory = 0;
    void* memoryAddress = nullptr;
    uint32_t firstRecord = 0;
    uint32_t left = 0;          // data bytes left in the current record
    uint32_t recordStart = 0;   // file offset of the current record's header
    uint32_t recordLength = 0;  // its data length
    uint32_t dataStart = 0;     // file offset of its data
    uint8_t recordClass = 0;
    uint8_t recordType = 0;
    bool firstPass = true;
    bool endSeen = false;
    bool cancelled = false;     // the host cancelled
    bool stopSet = false;       // the first pass failed at the record at stopAt:
    uint32_t stopAt = 0;        // the second pass draws what comes before it
    // picture
    uint8_t precision = 0;  // 0 16-bit integers, 1 32-bit fixed point
    uint16_t unitsPerInch = 0;
    Pt rect[2];
    double scale = 0;
    // palette
    Rgb3 palette[256];
    uint16_t paletteCount = 0;
    bool paletteFull = false;
    // background
    bool background = false;
    int16_t backgroundKind = 0;  // 1 solid, 6 gradient
    int16_t backgroundType = 0;
    Rgb3 backColour1, backColour2;
    GradientParams backGradient;
    // object header of the current record
    uint16_t objectFlags = 0;
    Matrix recordMatrix;
    bool recordLinear = false;
    bool recordTransformed = false;
    // drawing attributes (second pass)
    int32_t penColour = 0;
    int16_t lineType = 1;
    int16_t penWidth = 0;
    LineEnd lineStart, lineEnd;
    int16_t join = 2;
    int32_t brushColour = 0;
    uint8_t brushAlpha = 0;
    int32_t brushBack = 0;
    uint8_t brushBackAlpha = 0;
    uint16_t brushPattern = 0;
    bool gradientOn = false;
    int16_t gradientType = 0;
    int32_t gradientColour1 = 0, gradientColour2 = 0;
    GradientParams gradient;
    bool scanGradientBrush = false;  // first pass: the brush kind is gradient
    bool builtinPatternSent[64] = {};
    uint8_t definedPatterns[8192] = {};  // one bit per pattern index
    // containers
    ObjectNode* outermost = nullptr;
    ObjectNode* innermost = nullptr;
    uint32_t depth = 0;
    uint32_t compoundDepth = 0;     // open compound figures (drawn as one figure)
    bool compoundGathers = false;   // first pass: it collects a gradient box
    GradientBox* compoundBox = nullptr;
    uint32_t compoundRecord = 0;    // record offset of the open compound figure
    bool textPathOpen = false;
    bool childrenAllowed = true;
    ImageEntry* images = nullptr;
    uint16_t imageCount = 0;
    uint16_t nextImage = 0;
    bool skippingImage = false;
    uint32_t imageEnd = 0;
    // gradient boxes
    GradientBox* boxes = nullptr;
    GradientBox* lastBox = nullptr;
    // bitmaps and patterns
    Pt bitmapRect[2];
    bool bitmapPaletteSent = false;  // a bitmap's palette replaced colour table entries
    bool patternDefinitionSeen = false;
    uint16_t patternNumber = 0;
    uint8_t runUnit = 1;
    // text
    Pt textPosition;
    bool attributes[18] = {};
    char face[kFaceSize] = {};
    double pointSize = 0;
    int32_t textColour = 0;
    int16_t underlineSent = 0;
    bool runStarted = false;
    char* fonts[kMaxFonts] = {};
    uint16_t fontCount = 0;
};

}  // namespace wpg2
