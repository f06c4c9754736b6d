// Writing Windows metafile records: the 18-byte header, records of 16-bit
// words, and the object table's slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pvgdi/chunked_bytes.h"

namespace pvgdi::wmf {

enum Function : uint16_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_SETTEXTALIGN = 0x012E,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_STRETCHDIB = 0x0F43,
};

enum : uint16_t {
    MM_ANISOTROPIC = 8,
    BK_TRANSPARENT = 1,
    BK_OPAQUE = 2,
    FILL_ALTERNATE = 1,
    FILL_WINDING = 2,
    STRETCH_COLORONCOLOR = 3,
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_ENDCAP_ROUND = 0x0000,
    PS_ENDCAP_SQUARE = 0x0100,
    PS_ENDCAP_FLAT = 0x0200,
    PS_JOIN_ROUND = 0x0000,
    PS_JOIN_BEVEL = 0x1000,
    PS_JOIN_MITER = 0x2000,
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HATCHED = 2,
    BS_DIBPATTERN = 5,
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_UPDATECP = 1,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    DIB_RGB_COLORS = 0,
};

constexpr uint32_t SRCCOPY = 0x00CC0020;

inline uint32_t colorRef(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

// One record under construction: parameters appended as little-endian
// words.
class Record {
public:
    explicit Record(uint16_t function) : function_(function) {}
    Record& word(int32_t v);  // the low 16 bits
    Record& dword(uint32_t v);
    Record& bytes(const uint8_t* data, size_t size);  // padded to a whole word
    Record& text(const std::string& s);                // bytes, padded
    uint16_t function() const { return function_; }
    const std::vector<uint8_t>& params() const { return params_; }

private:
    uint16_t function_;
    std::vector<uint8_t> params_;
};

// The metafile: records appended in order (kept in chunks); objects take
// the lowest free slot of the object table, as a player assigns them.
class Metafile {
public:
    void add(const Record& r);
    // Adds a record that creates an object; returns its slot.
    uint16_t create(const Record& r);
    void select(uint16_t slot);
    void remove(uint16_t slot);  // DeleteObject
    // Ends with META_EOF and puts the header in front.
    std::vector<uint8_t> finish();
    size_t size() const { return 18 + body_.size(); }  // bytes so far, with the header

private:
    ChunkedBytes body_;
    std::vector<bool> slots_;
    uint16_t maxObjects_ = 0;
    uint32_t maxRecord_ = 3;
};

}  // namespace pvgdi::wmf
