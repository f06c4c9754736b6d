// Hand-built KQ3/KQ4 worksheets and TZ3 side files for the import tests:
// records written byte by byte, little-endian, independently of the
// filter's own record classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kq3test {

// A payload under construction.
class Bytes {
public:
    Bytes& u8(uint8_t v);
    Bytes& u16(uint16_t v);
    Bytes& u32(uint32_t v);
    // The text's bytes and a NUL.
    Bytes& str(const std::string& text);
    // The text cut or NUL-padded to exactly `width` bytes.
    Bytes& fixed(const std::string& text, size_t width);
    Bytes& raw(const std::vector<uint8_t>& bytes);
    Bytes& zeros(size_t count);
    // An 80-bit extended real: 64-bit significand with its integer bit,
    // then the sign and the 15-bit exponent (bias 16,383).
    Bytes& ext80(double value);
    // A not-a-number extended real whose byte 7 (payload byte 11 of a
    // number cell) holds `code`.
    Bytes& ext80Special(uint8_t code);
    // Overwrites one byte already written.
    Bytes& at(size_t offset, uint8_t value);

    const std::vector<uint8_t>& data() const { return data_; }
    size_t size() const { return data_.size(); }

private:
    std::vector<uint8_t> data_;
};

// A cell address of a worksheet: worksheet, row and column from 0.
struct Addr {
    uint8_t sheet = 0;
    uint16_t row = 0;
    uint8_t col = 0;
};

// One column run of a number-format row: the 32-bit format word and how
// many further columns repeat it (a repeat byte follows the word, with bit
// 31 set, when `repeat` is non-zero).
struct FormatRun {
    uint32_t word = 0;
    uint8_t repeat = 0;
};

// Format words: the number of decimals in bits 0-3, the kind in bits 4-6
// (0 fixed, 1 scientific, 2 currency, 3 percent, 4 comma, 7 special),
// negative in parentheses bit 9, the KQ4 presentation handle from bit 14.
namespace fmt {
constexpr uint32_t Fixed(uint8_t decimals) { return 0x00u | (decimals & 0x0Fu); }
constexpr uint32_t Scientific(uint8_t decimals) { return 0x10u | (decimals & 0x0Fu); }
constexpr uint32_t Currency(uint8_t decimals) { return 0x20u | (decimals & 0x0Fu); }
constexpr uint32_t Percent(uint8_t decimals) { return 0x30u | (decimals & 0x0Fu); }
constexpr uint32_t Comma(uint8_t decimals) { return 0x40u | (decimals & 0x0Fu); }
constexpr uint32_t kPlusMinus = 0x70;
constexpr uint32_t kDayMonthYear = 0x72;
constexpr uint32_t kDayMonth = 0x73;
constexpr uint32_t kMonthYear = 0x74;
constexpr uint32_t kTime12Seconds = 0x77;
constexpr uint32_t kTime12 = 0x78;
constexpr uint32_t kNumDayMonthYear = 0x79;
constexpr uint32_t kTime24Seconds = 0x7B;
constexpr uint32_t kTime24 = 0x7C;
constexpr uint32_t kDefault = 0x7F;
constexpr uint32_t kNone = 0xFF;
constexpr uint32_t kNegativeRed = 1u << 8;
constexpr uint32_t kNegativeParen = 1u << 9;
constexpr uint32_t Handle(uint16_t handle) { return static_cast<uint32_t>(handle) << 14; }
}  // namespace fmt

// A worksheet: a BOF record first, the records in the order they are added,
// the end-of-file record by End().
class SheetWriter {
public:
    static constexpr uint16_t kKQ3 = 0x1000;
    static constexpr uint16_t kKQ4 = 0x1002;

    // BOF: word 0 the format, word 2 `version` (4), byte 16 the Tricode
    // group; 26 payload bytes.
    explicit SheetWriter(uint16_t format = kKQ3, uint8_t tricode = 0, uint16_t version = 4);

    SheetWriter& Record(uint16_t type, const Bytes& payload);
    SheetWriter& Password();                 // 0x02
    SheetWriter& ActiveSheet(uint8_t sheet);  // 0x04, the worksheet at payload byte 4
    // 0x09: the name (14 bytes from 2) and the two corners.
    SheetWriter& NamedRange(const std::string& name, Addr first, Addr last);

    // 0x13 kind 0: the formats of one row from column 0.
    SheetWriter& FormatRow(uint8_t sheet, uint16_t row, const std::vector<FormatRun>& runs);
    // 0x13 kind 1: the worksheet's global format and label alignment.
    SheetWriter& GlobalFormat(uint8_t sheet, uint32_t word, uint16_t alignment = 0x27);
    // 0x13 kind 2: the row takes the formats of an earlier row.
    SheetWriter& SameFormatAs(uint8_t sheet, uint16_t row, uint8_t fromSheet, uint16_t fromRow);

    // Cells. A label's prefix: 0x27 left, 0x22 right, 0x5E centre.
    SheetWriter& Label(Addr at, const std::string& text, uint8_t prefix = 0x27);   // 0x16
    SheetWriter& Number(Addr at, double value);                                 // 0x17
    SheetWriter& NumberSpecial(Addr at, uint8_t code);                          // 0x17, not a number
    SheetWriter& SmallNumber(Addr at, uint16_t packed);                         // 0x18
    SheetWriter& Integer(Addr at, int16_t value);  // 0x18 holding value << 1
    SheetWriter& Formula(Addr at, double value);                                // 0x19
    SheetWriter& FormulaString(Addr at, const std::string& text);               // 0x1A

    // 0x1B extensions (subtype word at 0).
    // 14000: a name for the whole worksheet.
    SheetWriter& SheetName(uint8_t sheet, const std::string& name);
    // 2007: row heights, (row, height as stored) pairs as 8-byte entries.
    struct RowHeight {
        uint16_t row;
        uint16_t height;
    };
    SheetWriter& RowHeights(uint8_t sheet, const std::vector<RowHeight>& heights);
    // 4070: presentation entries of one handle group.
    struct Entry {
        uint8_t number = 0;     // entry byte 0: the handle's low byte
        uint8_t bytes[14] = {};  // entry bytes 1-14
    };
    SheetWriter& Presentation(uint16_t group, const std::vector<Entry>& entries);
    // 4080: a font.
    struct Font {
        uint16_t handle = 1;
        uint16_t points = 10;
        uint8_t pitch = 0;   // 0 default, 1 fixed, 2 variable
        uint8_t family = 0;  // 0 any, 1 Roman, 2 Swiss, 3 Modern, 4 Script, 5 Decorative
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool doubleUnderline = false;
        int16_t color = -1;  // palette index, -1 none
        std::string face;
    };
    SheetWriter& PresentationFont(const Font& font);
    // 13031: a named style in slot 0-16.
    SheetWriter& NamedStyle(uint16_t slot, uint32_t word, const std::string& name);

    SheetWriter& End();  // 0x01

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    bool WriteTo(const std::string& path) const;

private:
    SheetWriter& Cell(uint16_t type, Addr at, const Bytes& rest);
    std::vector<uint8_t> bytes_;
};

// The bytes of one presentation entry (4070), named by what they hold.
struct EntryBits {
    uint16_t fontHandle = 0;  // entry bytes 1-2, bits 0-11
    uint8_t underline = 0;    // 1 single, 2 double (entry byte 2 bits 5-7)
    int16_t background = -1;  // palette index, -1 none
    uint8_t align = 0;        // 1 left, 2 right, 3 centre, 5 justify
    uint8_t bottomColor = 0;  // border colours 0-31
    uint8_t topColor = 0;
    uint8_t rightColor = 0;
    uint8_t leftColor = 0;
    uint8_t bottomKind = 0;   // entry byte 10 bits 2-5
    uint8_t rightKind = 0;    // entry byte 11 bits 0-3
    uint8_t leftKind = 0;     // entry byte 12 bits 0-3
    uint8_t currency = 0;     // entry byte 13
};
SheetWriter::Entry MakeEntry(uint8_t number, const EntryBits& bits);

// One run of a TZ3 attribute row: four attribute bytes and how many further
// columns it covers.
struct Tz3Run {
    uint8_t a[4] = {0, 0, 0, 0};
    uint8_t more = 0;
};

// A TZ3 side file, written in the order the reader expects: typefaces,
// pitch, families, sizes, style names, style sheet, then attribute rows.
class Tz3Writer {
public:
    Tz3Writer& Record(uint16_t type, const Bytes& payload);
    Tz3Writer& Typeface(uint8_t slot, const std::string& name);        // 0xAE
    Tz3Writer& Pitch();                                                 // 0xAF
    Tz3Writer& Families(const std::vector<uint16_t>& families);        // 0xB0, 8 words
    Tz3Writer& Sizes(const std::vector<uint16_t>& points);             // 0xB1, 8 words
    Tz3Writer& StyleName(uint16_t slot, const std::string& name);      // 0xB6, 6 bytes
    Tz3Writer& StyleSheet(const std::vector<std::vector<uint8_t>>& styles);  // 0xBC, 8 x 4 bytes
    Tz3Writer& Worksheet(uint16_t sheet);                               // 0xC3
    Tz3Writer& Row(uint16_t row, const std::vector<Tz3Run>& runs, bool pageBreak = false);  // 0xC5
    Tz3Writer& End();                                                   // 0x01
    // The usual heading: 8 typefaces (slot 0 `face0`), families, sizes (all
    // `points`), no style names, a style sheet of 8 empty styles.
    Tz3Writer& Heading(const std::string& face0 = "Courier", uint16_t points = 10);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    bool WriteTo(const std::string& path) const;

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace kq3test
