// CTZ3Attributes: the runs of a TZ3 attribute row and their attribute bits.
#include "celsiokq3/tz3_attributes.h"

#include <cstring>

namespace QP_WORKSHEET_NS {

namespace {

// Colour 1-7 at c + 7 * shade (shade 0-2); 0 is black.
constexpr uint32_t kRGBColorTable[22] = {
    0x000000,
    0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0xF20000, 0x00F200, 0xF2F200, 0x0000F2, 0xF200F2, 0x00F2F2, 0xF2F2F2,
    0xAF0000, 0x00AF00, 0xAFAF00, 0x0000AF, 0xAF00AF, 0x00AFAF, 0xAFAFAF,
};

}  // namespace

// A fresh object answers 1 from NeedNewRecord, because cbStarted is 0, and 0 from NeedNewColumns,
// because cFinishWide is 0.
CTZ3Attributes::CTZ3Attributes()
    : cRow(0), cHasPageBreak(0), cColumnStart(0), cColumnCurrent(0), cColumnFinish(0), cbStarted(0),
      cbRowDone(0), cFinishWide(0) {
    std::memset(cTZ3AttrInfo, 0, sizeof cTZ3AttrInfo);
}

// The count byte stays 0 here; a null pointer leaves attributes that IsEmpty reports as 1.
CTZ3Attributes::CTZ3Attributes(const uint8_t* bytes) : CTZ3Attributes() {
    if (bytes) std::memcpy(cTZ3AttrInfo, bytes, 4);
}

void CTZ3Attributes::StartNewRecord(const uint8_t* payload, uint16_t length) {
    std::memset(cTZ3AttrInfo, 0, sizeof cTZ3AttrInfo);
    cRow = 0;
    cHasPageBreak = 0;
    if (payload && length >= 2) cRow = static_cast<uint16_t>(payload[0] | (payload[1] << 8));
    if (payload && length >= 4) cHasPageBreak = (payload[3] & 0x40) ? 1 : 0;
    // A byte past the payload stays 0, so a run cut before its count byte covers one column.
    for (uint16_t i = 0; i < kRunSize; ++i)
        if (payload && kFirstRun + i < length) cTZ3AttrInfo[i] = payload[kFirstRun + i];
    cColumnStart = 0;
    cColumnCurrent = 0;
    // A count byte of 255 gives 256 here but 0 in cColumnFinish, so the walk compares against the
    // wide value.
    cFinishWide = static_cast<uint16_t>(cTZ3AttrInfo[4] + 1);
    cColumnFinish = static_cast<uint8_t>(cFinishWide & 0xFF);
    cbStarted = 1;
    cbRowDone = 0;
}

void CTZ3Attributes::StartNewColumns(const uint8_t* run) {
    if (run) std::memcpy(cTZ3AttrInfo, run, kRunSize);
    if (cFinishWide > kLastColumn) {
        // The previous run reached the row's last column.
        SkipToColumnRecord();
        return;
    }
    // Runs follow each other without a gap: after a run that finished at 3, a count byte of 4
    // covers columns 3 to 7 and moves cFinishWide to 8.
    cColumnStart = static_cast<uint8_t>(cFinishWide);
    cColumnCurrent = cColumnStart;
    cFinishWide = static_cast<uint16_t>(cFinishWide + cTZ3AttrInfo[4] + 1);
    cColumnFinish = static_cast<uint8_t>(cFinishWide & 0xFF);
}

void CTZ3Attributes::GoToNextCell() {
    // The 8-bit column would wrap from 255 to 0, so the end of the row is kept in cbRowDone
    // instead.
    if (cColumnCurrent == kLastColumn)
        cbRowDone = 1;
    else
        ++cColumnCurrent;
}

void CTZ3Attributes::SkipToColumnRecord() {
    if (cFinishWide > kLastColumn) {
        cColumnCurrent = kLastColumn;
        cbRowDone = 1;
    } else {
        cColumnCurrent = static_cast<uint8_t>(cFinishWide);
    }
}

int16_t CTZ3Attributes::NeedNewColumns() const {
    return !cbRowDone && cFinishWide != 0 && cColumnCurrent >= cFinishWide ? 1 : 0;
}

int16_t CTZ3Attributes::NeedNewRecord() const { return !cbStarted || cbRowDone ? 1 : 0; }

int16_t CTZ3Attributes::IsEmpty() const {
    return cTZ3AttrInfo[0] == 0 && cTZ3AttrInfo[1] == 0 && cTZ3AttrInfo[2] == 0 && cTZ3AttrInfo[3] == 0 ? 1 : 0;
}

// The low three bits of the first byte stay free for the style number: FA FF FF FF is style 2.
int16_t CTZ3Attributes::IsNamedStyle() const {
    return cTZ3AttrInfo[0] >= 0xF8 && cTZ3AttrInfo[1] == 0xFF && cTZ3AttrInfo[2] == 0xFF && cTZ3AttrInfo[3] == 0xFF
               ? 1
               : 0;
}

uint32_t CTZ3Attributes::GetRGBColor(uint8_t color, uint8_t shade) {
    if (color == 0 || color > 7) return 0;
    if (shade != 0 && shade != 8 && shade != 16) return 0;
    // Colour 3 with shade 8 reads entry 3 + 7 * 1 = 10, 0xF2F200; the highest entry reached is 21,
    // colour 7 with shade 16.
    return kRGBColorTable[color + 7 * (shade / 8)];
}

CFLine::style CTZ3Attributes::GetHostLineType(uint8_t kind) {
    switch (kind) {
        case 1:
        case 2:
            return CFLine::LINE_SOLID;
        case 3:
            return CFLine::LINE_DOUBLE1;
        default:
            return CFLine::NO_LINE;
    }
}

}  // namespace QP_WORKSHEET_NS
