// One cell's KQ4 presentation: the bytes of its 4070 entry and of its 4080
// font record, the questions asked of them, and the currency symbols the
// user replaced in the profile file "Celsior5.ini".
#pragma once

#include <cstdint>

#include "blackbox/line.h"
#include "celsiokq3/worksheet_ns.h"

class CFCharSet;
class CFTableNumbers;

namespace QP_WORKSHEET_NS {

// The 256 screen colours that background, font and border colours index;
// values in the CFColor::SetRGBL convention (red in the low byte).
extern const uint32_t SCREENCOLORPALETTE[256];

// A currency symbol replaced in the profile.
struct MODIFIEDCURRENCY {
    uint8_t currencystr[20];  // at most 19 characters and NUL; "" = not replaced
    uint8_t currencypos;      // 0 = the symbol goes before the number
};

class CKQ4PresentationAttributes {
public:
    static constexpr uint16_t kCellFormatSize = 14;  // entry bytes 1-14
    static constexpr uint16_t kFontFormatSize = 54;  // font record bytes 0-53
    static constexpr uint16_t kTypefaceOffset = 21;  // in the font record
    static constexpr uint8_t kCurrencies = 44;
    static constexpr uint16_t kSymbolSize = 20;
    static constexpr char kProfileFile[] = "Celsior5.ini";

    // Border kinds of an entry.
    enum line_type : uint8_t {
        NONE = 0,
        MYREGULAR = 1,
        DREGULAR = 2,
        THICK = 3,
        NARROW_DOTTED = 4,
        DOTTED = 5,
        DASHED = 6,
        DOT_DASH = 7,
        DOT_DOT_DASH = 8,
    };
    // Border colours of an entry (5-bit values; 16-31 are black too).
    enum RGB_line : uint8_t {
        BLACK_LINE = 0,
        WHITE_LINE = 1,
        RED_LINE = 2,
        NEON_GREEN_LINE = 3,
        FLAG_BLUE_LINE = 4,
        YELLOW_LINE = 5,
        HOT_PINK_LINE = 6,
        TURQUOISE_LINE = 7,
        SCARLET_LINE = 8,
        DARK_GREEN_LINE = 9,
        MIDNIGHT_LINE = 10,
        OLIVE_LINE = 11,
        PLUM_RED_LINE = 12,
        AZTEC_BLUE_LINE = 13,
        GRAY50_LINE = 14,
        GRAY25_LINE = 15,
    };

    // Cell and font bytes zero, no handle, group 0, no replaced symbols,
    // negative numbers in parentheses; the profile is not read here.
    CKQ4PresentationAttributes();
    ~CKQ4PresentationAttributes() {}

    void SetFormatHandle(uint16_t handle) { FormatHandle = handle; }
    uint16_t GetFormatHandle() const { return FormatHandle; }
    // The 14 bytes after the entry number; marks the entry loaded.
    void SetCellFormat(const uint8_t* bytes);
    // At most 54 bytes of a font record (the rest zero); null clears.
    void SetFontFormat(const uint8_t* bytes, uint16_t length);
    void SetTricode(uint8_t group) { cTricodeNum = group; }
    uint8_t GetTricode() const { return cTricodeNum; }
    // Code set for the typeface (borrowed; null leaves text unconverted).
    void SetCharSet(CFCharSet* charSet) { cpCharSet = charSet; }
    // Handle 0, cell and font bytes zero, no entry loaded.
    void Clear();
    // 1 while an entry's bytes are loaded (SetCellFormat since Clear).
    int16_t HasCellFormat() const { return cbHaveEntry; }

    // Alignment: entry byte 6 & 0x1C of 0x04, 0x08, 0x0C or 0x14.
    int16_t HasAlignment() const;
    int16_t IsLeftAlign() const { return AlignBits() == 0x04; }
    int16_t IsRightAlign() const { return AlignBits() == 0x08; }
    int16_t IsCenterAlign() const { return AlignBits() == 0x0C; }
    int16_t IsJustifyAlign() const { return AlignBits() == 0x14; }

    // Background: entry byte 5 bit 0, colour palette index in byte 4.
    int16_t HaveCellColor() const { return (Entry(5) & 0x01) != 0; }
    uint32_t GetCellColor() const { return SCREENCOLORPALETTE[Entry(4)]; }

    // Border kinds (line_type): left entry byte 12 bits 0-3, right byte 11
    // bits 0-3, top byte 11 bits 4-7, bottom byte 10 bits 2-5 shifted down.
    // Top and bottom are this reader's choice: reading the top from the
    // right border's bits and the bottom unshifted would give the top the
    // right's line and let only bottom kinds 4 and 8 through.
    uint8_t GetLeftLineType() const { return static_cast<uint8_t>(Entry(12) & 0x0F); }
    uint8_t GetRightLineType() const { return static_cast<uint8_t>(Entry(11) & 0x0F); }
    uint8_t GetTopLineType() const { return static_cast<uint8_t>(Entry(11) >> 4); }
    uint8_t GetBottomLineType() const { return static_cast<uint8_t>((Entry(10) >> 2) & 0x0F); }
    int16_t IsLeftLineType() const { return GetLeftLineType() != NONE; }
    int16_t IsRightLineType() const { return GetRightLineType() != NONE; }
    int16_t IsTopLineType() const { return GetTopLineType() != NONE; }
    int16_t IsBottomLineType() const { return GetBottomLineType() != NONE; }
    // Border colours (RGB_line, 0-31).
    uint8_t GetLeftLineColor() const;
    uint8_t GetRightLineColor() const;
    uint8_t GetTopLineColor() const;
    uint8_t GetBottomLineColor() const;

    // The host line of a border kind; kinds outside line_type give NO_LINE.
    static CFLine::style GetHostLineType(uint8_t kind);
    // The colour of a border colour value; 0 (black, or a value past 31)
    // means the line's colour stays unset.
    static uint32_t GetRGBLineColor(uint8_t color);

    // Font handle of the entry (bytes 1-2, bits 0-11; 0 = none).
    uint16_t GetFontHandle() const;
    // From the font record.
    uint16_t GetFontPoints() const { return Font16(4); }
    uint16_t GetFontRecordHandle() const { return Font16(2); }
    int16_t IsPitchDefault() const { return (FontFormat[15] & 0x0F) == 0; }
    int16_t IsPitchFixed() const { return (FontFormat[15] & 0x0F) == 1; }
    int16_t IsPitchVariable() const { return (FontFormat[15] & 0x0F) == 2; }
    int16_t IsFamilyDontCare() const { return (FontFormat[15] >> 4) == 0; }
    int16_t IsFamilyRoman() const { return (FontFormat[15] >> 4) == 1; }
    int16_t IsFamilySwiss() const { return (FontFormat[15] >> 4) == 2; }
    int16_t IsFamilyModern() const { return (FontFormat[15] >> 4) == 3; }
    int16_t IsFamilyScript() const { return (FontFormat[15] >> 4) == 4; }
    int16_t IsFamilyDecorative() const { return (FontFormat[15] >> 4) == 5; }
    // The typeface (from byte 21, ended by a NUL or the record's end)
    // converted from the Tricode group, into buffer (size bytes, always
    // terminated); returns buffer.
    uint8_t* GetFontName(uint8_t* buffer, uint16_t size) const;
    int16_t HaveFontColor() const { return (FontFormat[13] & 0x01) != 0; }
    uint32_t GetFontColor() const { return SCREENCOLORPALETTE[FontFormat[20]]; }
    // Bold and italic from the font record (not from the handle's bits).
    int16_t HaveFontAttributes() const;
    int16_t IsBold() const;
    int16_t IsItalic() const;
    int16_t IsUnderline() const;
    int16_t IsDoubleUnder() const;

    // Currency type of the entry (byte 13): 1-44, any other value 44.
    uint8_t GetCurrencyType() const;
    // The symbol of the entry's currency type into text (size bytes, always
    // terminated). A replaced symbol: with numbers it becomes the text
    // before or after of the any-number part. A built-in symbol (code page
    // 437, converted to the host's set through the code set when there is
    // one): with numbers the cell format becomes the currency type. 1 when
    // the symbol goes before the number, 0 after.
    int16_t GetCurrencySymbol(uint8_t* text, uint16_t size, CFTableNumbers* numbers) const;
    // Reads the replaced symbols and the negative setting from the profile.
    void GetCurrencyFromCelsioini();
    const MODIFIEDCURRENCY& GetModifiedCurrency(uint8_t type) const;
    // Negative currency and comma numbers go in parentheses (setting 0).
    int16_t IsNegativeParen() const { return cNegativeSetting == 0; }
    uint8_t GetNegativeSetting() const { return cNegativeSetting; }

    CKQ4PresentationAttributes(const CKQ4PresentationAttributes&) = delete;
    CKQ4PresentationAttributes& operator=(const CKQ4PresentationAttributes&) = delete;

    uint16_t FormatHandle;
    uint8_t CellFormat[kCellFormatSize + 1];  // entry bytes 1-14 (and a spare 0)
    uint8_t FontFormat[kFontFormatSize];
    uint8_t cTricodeNum;
    MODIFIEDCURRENCY cModifiedCurrency[kCurrencies + 1];  // indexed by type 1-44
    uint8_t cNegativeSetting;

private:
    // Entry byte n (1-14); 0 outside.
    uint8_t Entry(uint16_t n) const { return n >= 1 && n <= kCellFormatSize ? CellFormat[n - 1] : 0; }
    uint8_t AlignBits() const { return static_cast<uint8_t>(Entry(6) & 0x1C); }
    uint16_t Font16(uint16_t at) const {
        return static_cast<uint16_t>(FontFormat[at] | (FontFormat[at + 1] << 8));
    }

    CFCharSet* cpCharSet;  // borrowed
    uint16_t cFontLength;  // font bytes held
    int16_t cbHaveEntry;
};

}  // namespace QP_WORKSHEET_NS
