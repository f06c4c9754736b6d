// One attribute run of a TZ3 side-file row (four attribute bytes and a
// count byte covering count + 1 columns), and the walk over the runs of an
// attribute row (record 0xC5).
#pragma once

#include <cstdint>

#include "blackbox/line.h"
#include "celsiokq3/worksheet_ns.h"

namespace QP_WORKSHEET_NS {

class CTZ3Attributes {
public:
    static constexpr uint16_t kRunSize = 5;
    static constexpr uint16_t kFirstRun = 4;  // payload offset of an attribute row's first run
    static constexpr uint8_t kLastColumn = 255;

    // No row, no attributes.
    CTZ3Attributes();
    // A style's four attribute bytes.
    explicit CTZ3Attributes(const uint8_t* bytes);

    // payload: the 0xC5 record's payload of length bytes (a run missing
    // from it reads as 0).
    void StartNewRecord(const uint8_t* payload, uint16_t length);
    // run: the next 5 run bytes.
    void StartNewColumns(const uint8_t* run);
    void GoToNextCell();
    void SkipToColumnRecord();
    // The row's runs ended (its record holds no more).
    void EndRow() {
        cColumnCurrent = kLastColumn;
        cbRowDone = 1;
    }
    int16_t NeedNewColumns() const;
    int16_t NeedNewRecord() const;
    int16_t IsEmpty() const;
    void TurnOffPageBreak() { cHasPageBreak = 0; }
    int16_t NeedPageBreak() const { return cHasPageBreak; }
    uint16_t GetRow() const { return cRow; }
    uint8_t GetColumnCurrent() const { return cColumnCurrent; }
    uint8_t GetColumnStart() const { return cColumnStart; }
    uint8_t GetColumnFinish() const { return cColumnFinish; }
    // 1 once the walk passed the row's last column.
    int16_t IsRowDone() const { return cbRowDone; }

    uint8_t FontNumber() const { return cTZ3AttrInfo[0] & 7; }
    int16_t IsBold() const { return (cTZ3AttrInfo[0] & 0x08) ? 1 : 0; }
    int16_t IsItalic() const { return (cTZ3AttrInfo[0] & 0x10) ? 1 : 0; }
    // 0 none, 1 single, 2 double, 3 wide.
    uint8_t IsUnderline() const { return static_cast<uint8_t>((cTZ3AttrInfo[0] >> 5) & 3); }
    uint8_t FontColor() const { return cTZ3AttrInfo[1] & 7; }
    int16_t IsNegativeRed() const { return (cTZ3AttrInfo[1] & 0x80) ? 1 : 0; }
    uint8_t BackgroundColor() const { return cTZ3AttrInfo[2] & 7; }
    // 0, 8 or 16; 24 means no shade.
    uint8_t BackgroundShade() const { return cTZ3AttrInfo[2] & 0x18; }
    uint8_t LeftLineType() const { return cTZ3AttrInfo[3] & 3; }
    uint8_t RightLineType() const { return (cTZ3AttrInfo[3] >> 2) & 3; }
    uint8_t TopLineType() const { return (cTZ3AttrInfo[3] >> 4) & 3; }
    uint8_t BottomLineType() const { return (cTZ3AttrInfo[3] >> 6) & 3; }
    uint8_t GetStyleNumber() const { return cTZ3AttrInfo[0] & 7; }
    int16_t IsNamedStyle() const;
    int16_t IsTableFormat() const { return (cTZ3AttrInfo[2] || cTZ3AttrInfo[3]) ? 1 : 0; }
    int16_t IsTableColors() const { return (cTZ3AttrInfo[2] & 0x1F) ? 1 : 0; }
    int16_t IsTableLines() const { return cTZ3AttrInfo[3] ? 1 : 0; }
    int16_t IsTableLeftLines() const { return LeftLineType() ? 1 : 0; }
    int16_t IsTableRightLines() const { return RightLineType() ? 1 : 0; }
    int16_t IsTableTopLines() const { return TopLineType() ? 1 : 0; }
    int16_t IsTableBottomLines() const { return BottomLineType() ? 1 : 0; }

    // The colour of a colour byte (0-7) in a shade value (0, 8 or 16) in
    // the SetRGBL convention; 0 for colour 0 or another shade.
    static uint32_t GetRGBColor(uint8_t color, uint8_t shade);
    // Host line of a border kind: 1, 2 single, 3 double, else none.
    static CFLine::style GetHostLineType(uint8_t kind);

    uint8_t cTZ3AttrInfo[6];
    uint16_t cRow;
    int16_t cHasPageBreak;
    uint8_t cColumnStart;
    uint8_t cColumnCurrent;
    uint8_t cColumnFinish;

    // Beyond the described fields:
    int16_t cbStarted;  // a row was started
    int16_t cbRowDone;  // the walk is past the row (column 255 is a column too)
    uint16_t cFinishWide;  // first column after the run, unclipped (may be 256)
};

}  // namespace QP_WORKSHEET_NS
