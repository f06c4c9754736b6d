// Reader of a KQ3 worksheet's TZ3 side file: the font table, the named
// styles and the style sheet at the start, then the attribute rows walked
// in step with the worksheet's cells.
#pragma once

#include <cstdint>

#include "blackbox/font.h"
#include "blackbox/tag.h"
#include "celsiokq3/record.h"
#include "celsiokq3/tz3_attributes.h"
#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFText;

namespace QP_WORKSHEET_NS {

class CCell;
class CCelsioTableInformation;
class CMyFileIO;

// A named style of the side file (8 of them), or the default style.
struct TZ3STYLE {
    TZ3STYLE() : StyleName(CFStyleTag::PARAGRAPH), StyleAttributes(nullptr) {}
    CFStyleTag StyleName;
    CTZ3Attributes* StyleAttributes;  // owned, or null
};

class CTZ3Record : public CCelsioRecord {
public:
    enum tz3_type : uint16_t {
        kFontName = 0xAE,
        kPitch = 0xAF,
        kFamily = 0xB0,
        kPointSize = 0xB1,
        kStyleName = 0xB6,
        kStyleSheet = 0xBC,
        kWorksheet = 0xC3,
        kAttributeRow = 0xC5,
    };
    static constexpr uint8_t kFonts = 8;
    static constexpr uint8_t kNamedStyles = 8;
    static constexpr uint8_t kDefaultStyle = 8;  // StyleTable entry of the default style
    static constexpr uint16_t kStyleNameLength = 6;

    // file: the side-file stream (owned: deleted with the reader), or null.
    // With a stream the font table and styles are read and the styles sent
    // through bbox.
    CTZ3Record(CMyFileIO* file, CFBlackBox* bbox);
    ~CTZ3Record();

    // The side file's attributes of the table builder's current cell (and
    // of the formatted empty cells before it), which also gets its host
    // text: 1 when the caller may send the cell's value, 0 when it must not
    // (out of range, or no host text).
    int16_t SendFormat(CCelsioTableInformation* table);
    // The reader is at the side file's end (always without a side file).
    int16_t IsDoneWithTZ3() const;
    // With a side file, text's pending paragraph style becomes the default
    // style (style is the default style entry when null).
    void SendDefaultStyle(TZ3STYLE* style, CFText* text);

    const CFFont& GetFont(uint8_t slot) const { return FontTable[slot & 7]; }
    const TZ3STYLE& GetStyle(uint8_t entry) const { return StyleTable[entry <= kDefaultStyle ? entry : kDefaultStyle]; }
    uint8_t GetWorkSheet() const { return cWorkSheet; }
    CTZ3Attributes* GetCurrentFormatRecord() const { return CurrentFormatRecord; }

    // Steps of the reading.
    void DoFontName();
    void DoPitch();
    void DoFamily();
    void DoPointSize();
    void GetStyleNames();
    void RetrieveStyleSheet(CFBlackBox* bbox);
    int16_t SendColumns(CCelsioTableInformation* table, CCell* cell);
    void SendRestOfRow(CCelsioTableInformation* table, CCell* cell);
    void SendFormatInfo(CFText* text);
    // Reads up to the next attribute row (following worksheet records):
    // 1 with it current, 0 at the end.
    int16_t GetRecord();

    CTZ3Record(const CTZ3Record&) = delete;
    CTZ3Record& operator=(const CTZ3Record&) = delete;

    CFFont FontTable[kFonts];
    TZ3STYLE StyleTable[kNamedStyles + 1];
    uint8_t cWorkSheet;
    CTZ3Attributes* CurrentFormatRecord;
    uint16_t cCurrentInfoPosition;

private:
    // The current record becomes the attribute row.
    void StartRow();
    // The next run of the current row, or the row ends: 1 with a run.
    int16_t NextRun();
    // Sends one style of the style sheet (not when it has no name).
    void SendStyle(CFBlackBox* bbox, TZ3STYLE* style);
    // Sets font to the font and character attributes of attributes.
    void ApplyFont(CFFont* font, const CTZ3Attributes& attributes) const;
    // A data cell without side-file attributes: host text, default style.
    int16_t SendPlainCell(CCelsioTableInformation* table, CCell* cell);
    // A formatted empty cell at (worksheet, row, column), when it lies in
    // the import range and the table.
    void SendEmptyCell(CCelsioTableInformation* table, uint8_t worksheet, uint16_t rowNumber,
                       uint8_t column);
    // Host text of cell (a temporary cell: opens the table with it).
    CFText* HostText(CCelsioTableInformation* table, CCell* cell, int16_t temporary);

    CMyFileIO* cpSideFile;  // owned
    int16_t cbDefaultSent;  // the default style went to the host
};

}  // namespace QP_WORKSHEET_NS
