// The state of one WPG1 import and the constants its handlers share.
#pragma once

#include <cstdint>

#include "pvgdi/pvgdi9.h"
#include "wpg/field_reader.h"
#include "win16/win16.h"

namespace wpg {
struct FilterSetup;
}

namespace wpg1 {

enum : int16_t {
    kErrOpenInput = 7,
    kErrRead = 14,
    kErrBitmapDepth = 22,
    kErrNoMemory = 27,
    kErrCancelled = 61,
    kErrNotWpg = static_cast<int16_t>(0xFFE9),
};

enum : uint8_t {
    kFillAttributes = 0x01,
    kLineAttributes = 0x02,
    kMarkerAttributes = 0x03,
    kPolymarker = 0x04,
    kLine = 0x05,
    kPolyline = 0x06,
    kRectangle = 0x07,
    kPolygon = 0x08,
    kEllipse = 0x09,
    kBitmap1 = 0x0B,
    kText1 = 0x0C,
    kTextAttributes = 0x0D,
    kColourMap = 0x0E,
    kStart = 0x0F,
    kEnd = 0x10,
    kCurvedPolyline = 0x13,
    kBitmap2 = 0x14,
    kStartFigure = 0x15,
    kText2 = 0x18,
    kSettings = 0x19,
};

constexpr uint16_t kPatternStyles = 66;  // fill styles 0 to 65 have a pattern entry
constexpr uint8_t kDefaultBackground = 15;

struct Wpg1ImportState {
    wpg::FilterSetup* setup = nullptr;
    PVSTREAM stream = 0;
    PVPICTURE picture = 0;
    HGLOBAL memory = 0;            // a picture held in global memory
    void* memoryAddress = nullptr;  // locked while the stream is open
    wpg::RecordInput in;           // reads bounded by the current record
    // input
    bool embedded = false;
    uint32_t startOffset = 16;  // file offset of the first record
    uint32_t dataSize = 0;      // embedded: bytes of picture data from the first record; 0 none
    uint64_t inputLength = 0;   // bytes of the input stream
    uint64_t recordEnd = 0;     // file offset where the current record ends
    bool endSeen = false;
    int16_t result = 0;  // the first error reported, or 61 after a cancel
    bool quiet = false;  // the pre-scan's colour map reports nothing: the drawing loop will
    // picture
    int32_t width = 0, height = 0;
    uint8_t backgroundIndex = kDefaultBackground;
    uint8_t background[3] = {255, 255, 255};
    bool colourTableSent = false;
    bool colourMapRead = false;         // a colour map was read by the drawing loop
    uint8_t palette[256][3] = {};       // the picture palette: the default, then the maps
    uint8_t current[256][3] = {};       // the table in force, put back after each image
    uint16_t collected = 0;             // distinct colours met by the pre-scan's collection
    bool collectionFull = false;
    uint8_t collectedColours[256][3] = {};
    // figures
    bool figureOpen = false;
    int16_t figureCounter = 0;
    uint64_t figureEnd = 0;
    // attributes
    bool edgeVisible = true;
    int16_t markerColour = 0, markerType = 0, markerSize = 0;
    bool patternDefined[kPatternStyles] = {};
    // text
    int32_t textColour = 0;
    bool italicWanted = false, boldWanted = false;
    uint8_t fontStyle = 0;  // bit 0 italic, bit 1 bold
    bool orientationTaken = false;
};

}  // namespace wpg1
