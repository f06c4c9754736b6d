// The typestyle (FGID, character width, height, spacing attribute) and the
// font record (typestyle, CGCSGID, colour) it sits in.
#pragma once

#include <cstdint>

#include "dca/cgcsgid.h"

class CStreamBuf;

class CDCATypestyle {
public:
    enum : uint16_t { MONOSPACED = 1, PSM1 = 2, PSM2 = 3, MAX_WIDTH = 1440, MAX_HEIGHT = 1440 };
    enum : uint16_t { kFirstTypographic = 4352 };

    int16_t SetFGID(uint16_t fgid) {
        cFGID = fgid;
        return 0;
    }
    int16_t SetWidth(uint16_t width);
    int16_t SetAttribute(uint16_t attribute);
    int16_t SetHeight(uint16_t height);
    // The parameter bytes of a typestyle control: 0, or 4 when fewer than
    // the five mandatory bytes can be read.
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    // The typestyle control (2B D1 07|09 05 ...) and the 9-byte typestyle
    // triplet of the note formats: 0, or 6 on a short write.
    int16_t Write(CStreamBuf* stream) const;
    int16_t WriteTriplet(CStreamBuf* stream, uint8_t type) const;
    bool operator==(const CDCATypestyle& o) const {
        return cFGID == o.cFGID && cWidth == o.cWidth && cHeight == o.cHeight && cAttribute == o.cAttribute;
    }
    // The character width, 144 where it is 0.
    uint16_t CharWidth() const { return cWidth ? cWidth : 144; }

    static uint16_t DefaultWidth(uint16_t fgid);
    static uint16_t DefaultHeight(uint16_t fgid);
    static uint16_t DefaultAttribute(uint16_t fgid);

    uint16_t cFGID = 11;
    uint16_t cWidth = 144;
    uint16_t cHeight = 240;
    uint16_t cAttribute = 1;
};

struct CDCAFontRecord {
    CDCATypestyle cTypestyle;
    CDCACGCSGID cCGCSGID;
    uint16_t cColor = 8;
};
