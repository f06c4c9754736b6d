// The export writers of the character appearance controls (emphasis,
// underscore, overstrike, text colour) into the line buffer, and the
// nearest DCA colour of a host colour.
#include <cmath>
#include <cstdlib>

#include "dca/appearance_write.h"
#include "dca/line_buffer.h"
#include "dca/state.h"

namespace {

// A null version counts as not RFT, so the writers then choose the DW forms.
bool IsRFT() { return gpVersion != nullptr && gpVersion->IsRFT(); }

// A null buffer and a short write both give 6, so a caller cannot tell them apart.
int16_t Put(const uint8_t* bytes, uint16_t count) {
    return gpLineBuffer != nullptr && gpLineBuffer->Write(bytes, count) == count ? 0 : 6;
}

}  // namespace

int16_t WriteBeginEmphasis() {
    static const uint8_t kControl[4] = {0x2B, 0xD1, 0x02, 0x8A};
    return Put(kControl, 4);
}

int16_t WriteEndEmphasis() {
    static const uint8_t kControl[4] = {0x2B, 0xD1, 0x02, 0x8E};
    return Put(kControl, 4);
}

int16_t WriteEndOverstrike() {
    static const uint8_t kControl[4] = {0x2B, 0xD4, 0x02, 0x76};
    return Put(kControl, 4);
}

int16_t WriteEndUnderscore() {
    static const uint8_t kControl[4] = {0x2B, 0xD4, 0x02, 0x0E};
    return Put(kControl, 4);
}

// The third byte of a control counts itself and what follows: 4 here, for 6 bytes in all. Type and
// option keep just their low bytes.
int16_t WriteBeginUnderscore(uint16_t type, uint16_t option) {
    const uint8_t control[6] = {0x2B, 0xD4, 0x04, 0x0A, static_cast<uint8_t>(type), static_cast<uint8_t>(option)};
    return Put(control, 6);
}

int16_t WriteBeginOverstrike(uint16_t cgcs, int16_t cpgid, uint8_t ch) {
    // The unsigned copy keeps the bits of a negative page, so -9 is written as FF F7.
    const uint16_t page = static_cast<uint16_t>(cpgid);
    const uint8_t gh = static_cast<uint8_t>(cgcs >> 8), gl = static_cast<uint8_t>(cgcs);
    const uint8_t ph = static_cast<uint8_t>(page >> 8), pl = static_cast<uint8_t>(page);
    // RFT puts the character set before the page and the character; the other form puts it last,
    // after the 0x01.
    if (IsRFT()) {
        const uint8_t control[10] = {0x2B, 0xD4, 0x08, 0x72, gh, gl, ph, pl, ch, 0x01};
        return Put(control, 10);
    }
    const uint8_t control[10] = {0x2B, 0xD4, 0x08, 0x72, ph, pl, ch, 0x01, gh, gl};
    return Put(control, 10);
}

// Variants fold onto one index, so 9, 11 and 0xFF01 all give 1. Values without a case, such as 8
// and 15, give 0.
uint16_t ColorToDWIndex(uint16_t color) {
    switch (color) {
    case 1: case 9: case 11: case 0xFF01: return 1;
    case 2: case 10: case 0xFF02: return 2;
    case 3: case 0xFF03: return 3;
    case 4: case 12: case 0xFF04: return 4;
    case 5: case 13: case 0xFF05: return 5;
    case 6: case 14: case 16: case 0xFF06: return 6;
    default: return 0;
    }
}

int16_t WriteTextColor(uint16_t color) {
    const uint16_t value = IsRFT() ? color : ColorToDWIndex(color);
    const uint8_t control[8] = {0x2B, 0xD1, 0x06, 0x75, 0x04, 0x01, static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value)};
    return Put(control, 8);
}

uint16_t NearestColor(uint16_t red, uint16_t green, uint16_t blue) {
    // Just the low byte of each component counts, so 256 is taken as 0.
    const int r = red & 0xFF, g = green & 0xFF, b = blue & 0xFF;
    // Black is answered here because 8 has no entry among the candidates.
    if (r == 0 && g == 0 && b == 0) return 8;
    struct Candidate {
        uint16_t value;
        int r, g, b;
    };
    // Order settles ties: 9 and 11 hold the same components, and the earlier one, 9, is the
    // answer.
    static const Candidate kCandidates[] = {{2, 255, 0, 0},   {4, 0, 255, 0},    {1, 0, 0, 255},   {3, 255, 0, 255},
                                            {5, 0, 255, 255}, {6, 255, 255, 0},  {9, 0, 0, 128},   {10, 255, 128, 0},
                                            {11, 0, 0, 128},  {12, 0, 128, 0},   {13, 0, 128, 128}, {14, 128, 128, 0}};
    uint16_t best = kCandidates[0].value;
    double bestDistance = -1;
    for (const Candidate& c : kCandidates) {
        // The distance adds the square roots of the component differences. For (200, 0, 0), value
        // 2 costs about 7.4 and value 10 about 18.7, so 2 wins.
        const double d = std::sqrt(std::abs(r - c.r)) + std::sqrt(std::abs(g - c.g)) + std::sqrt(std::abs(b - c.b));
        if (d == 0.0) return c.value;
        // A negative best distance means no candidate has been measured yet.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = c.value;
        }
    }
    // Greys other than black give 15 whatever candidate came nearest. No candidate is grey, so the
    // exact match above cannot answer first.
    return r == g && g == b ? 15 : best;
}
