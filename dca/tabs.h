// Tab positions (TP): up to 48 stops of a type and a position in twips.
#pragma once

#include <cstdint>

class CStreamBuf;
class CFTabSet;

struct CDCATab {
    int16_t Set(uint16_t type, uint16_t position);
    uint16_t cType = 0;
    uint16_t cPos = 0;
};

class CDCATabSet {
public:
    enum : uint8_t { kMaxStops = 48 };
    // Stops of either form; flag: a measure byte leads.
    int16_t Read(CStreamBuf* stream, uint16_t* remaining, int16_t measureFlag);
    // The body of E6 02 or E6 04.
    int16_t ReadVector(CStreamBuf* stream, uint16_t* remaining);
    // Form 0: E6 02 or E6 04 to the document stream; form 1: the TP
    // control to the line buffer. 0 or 6.
    int16_t Write(int16_t form) const;
    // The length byte of the E6 02 form.
    uint16_t WrittenLength() const;
    // The stops of a host tab set beyond the paragraph indent (export).
    int16_t FromHost(const CFTabSet& host);
    int16_t ToHost(CFTabSet* host, int16_t revert) const;
    int16_t ToHostStyle(CFTabSet* host) const;
    void Copy(CDCATabSet* destination) const { *destination = *this; }
    void CopyToStyle(CDCATabSet* destination) const {
        *destination = *this;
        destination->cAllLeft = 1;
    }
    bool EqualsStyle(const CDCATabSet& o) const;
    int16_t AddStop(uint16_t type, uint16_t position, int16_t check);
    // The position of the first stop beyond a horizontal position, or the
    // position itself when none lies beyond it.
    uint16_t NextTabPosition(uint16_t position) const;
    // 1-based number of the stop at exactly that position, 0 when none.
    uint8_t FindPosition(uint16_t position) const;
    // 1-based number of the first stop beyond a position, 0 when none.
    uint8_t FindBeyond(uint16_t position) const;

    uint16_t cMeasure = 1;
    CDCATab cStops[kMaxStops];
    uint8_t cCount = 0;
    uint16_t cSecond = 0;
    uint16_t cAllLeft = 0;
};

// The TP control of a text unit.
int16_t ReadTabControl(uint16_t* controlLen);
// The character width W of the paragraph typestyle in force (doubled for
// attribute 3).
uint16_t ParagraphCharWidth();
