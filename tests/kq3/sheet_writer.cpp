/*
 * Writes the bytes of a KQ3 or KQ4 worksheet and of the side file that carries its fonts and
 * borders. Bytes collects a payload in little-endian order, the two writers frame it as a record
 * through wsfake::PutRecord in their own buffer, and WriteTo saves that buffer. MakeEntry packs
 * colours, borders and a font handle into an entry for Presentation. SheetWriter starts with its
 * BOF, but both writers leave End to the caller, and records keep the order of the calls.
 */
#include "tests/kq3/sheet_writer.h"

#include <cstring>
#include <fstream>

#include "tests/celsiokq3/fake_streams.h"

namespace kq3test {

namespace {

constexpr uint16_t kBOF = 0x00;
constexpr uint16_t kEOF = 0x01;
constexpr uint16_t kPasswordRecord = 0x02;
constexpr uint16_t kActiveSheetRecord = 0x04;
constexpr uint16_t kNamedRangeRecord = 0x09;
constexpr uint16_t kFormatRecord = 0x13;
constexpr uint16_t kLabelRecord = 0x16;
constexpr uint16_t kNumberRecord = 0x17;
constexpr uint16_t kSmallNumberRecord = 0x18;
constexpr uint16_t kFormulaRecord = 0x19;
constexpr uint16_t kFormulaStringRecord = 0x1A;
constexpr uint16_t kExtensionRecord = 0x1B;

// These stand in the first word of a 0x1B payload and tell the extension records apart, since they
// share that one type.
constexpr uint16_t kSheetNameSubtype = 14000;
constexpr uint16_t kRowHeightSubtype = 2007;
constexpr uint16_t kPresentationSubtype = 4070;
constexpr uint16_t kFontSubtype = 4080;
constexpr uint16_t kStyleSubtype = 13031;

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// ---- Bytes -------------------------------------------------------------------------------------

Bytes& Bytes::u8(uint8_t v) {
    data_.push_back(v);
    return *this;
}

Bytes& Bytes::u16(uint16_t v) {
    data_.push_back(static_cast<uint8_t>(v & 0xFF));
    data_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

Bytes& Bytes::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data_.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    return *this;
}

Bytes& Bytes::str(const std::string& text) {
    data_.insert(data_.end(), text.begin(), text.end());
    data_.push_back(0);
    return *this;
}

// Text longer than the width is cut, and text that fills it gets no closing zero; "Block" in a
// width of 14 is followed by nine zeros.
Bytes& Bytes::fixed(const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) data_.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return *this;
}

Bytes& Bytes::raw(const std::vector<uint8_t>& bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes& Bytes::zeros(size_t count) {
    data_.insert(data_.end(), count, 0);
    return *this;
}

// Ten bytes: the significand, low byte first, then a word of sign and exponent. 1.0 has exponent
// 1023 and fraction 0, giving 0x8000000000000000 and 0x3FFF; -0.5 gives the same significand and
// 0x8000 | 0x3FFE = 0xBFFE. Values must be finite, as specials have ext80Special.
Bytes& Bytes::ext80(double value) {
    // From the double's fields: the exponent re-biased from 1,023 to 16,383,
    // the 52 fraction bits under an explicit integer bit.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const uint16_t sign = static_cast<uint16_t>((bits >> 63) & 1);
    const uint32_t exponent = static_cast<uint32_t>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    uint64_t significand = 0;
    uint16_t top = 0;
    if (exponent != 0) {  // zero (and the denormals, not used here) stay all zero
        // Shifting by 11 puts the 52 fraction bits at 11-62, right below the integer bit 63 that a
        // double leaves implied.
        significand = (uint64_t(1) << 63) | (fraction << 11);
        top = static_cast<uint16_t>((sign << 15) | (exponent - 1023 + 16383));
    } else if (sign) {
        // Keeps the sign of -0.0.
        top = 0x8000;
    }
    for (int i = 0; i < 8; ++i) data_.push_back(static_cast<uint8_t>((significand >> (8 * i)) & 0xFF));
    return u16(top);
}

// The code takes the significand's top byte, byte 7, under a sign and exponent word of 0xFFFF.
Bytes& Bytes::ext80Special(uint8_t code) {
    zeros(7);
    u8(code);
    return u8(0xFF).u8(0xFF);
}

// Overwrites a byte in place, or first pads with zeros up to the offset, so one call at offset 5
// on an empty Bytes makes six bytes.
Bytes& Bytes::at(size_t offset, uint8_t value) {
    if (offset >= data_.size()) data_.resize(offset + 1, 0);
    data_[offset] = value;
    return *this;
}

// ---- SheetWriter -------------------------------------------------------------------------------

SheetWriter::SheetWriter(uint16_t format, uint8_t tricode, uint16_t version) {
    Record(kBOF, Bytes().u16(format).u16(version).zeros(12).u8(tricode).zeros(9));
}

SheetWriter& SheetWriter::Record(uint16_t type, const Bytes& payload) {
    wsfake::PutRecord(bytes_, type, payload.data());
    return *this;
}

SheetWriter& SheetWriter::Password() { return Record(kPasswordRecord, Bytes().u16(0).u16(0)); }

SheetWriter& SheetWriter::ActiveSheet(uint8_t sheet) {
    return Record(kActiveSheetRecord, Bytes().zeros(4).u8(sheet).zeros(3));
}

SheetWriter& SheetWriter::NamedRange(const std::string& name, Addr first, Addr last) {
    return Record(kNamedRangeRecord, Bytes()
                                         .u16(0)
                                         .fixed(name, 14)
                                         .zeros(2)
                                         .u16(first.row)
                                         .u8(first.sheet)
                                         .u8(first.col)
                                         .u16(last.row)
                                         .u8(last.sheet)
                                         .u8(last.col));
}

SheetWriter& SheetWriter::FormatRow(uint8_t sheet, uint16_t row, const std::vector<FormatRun>& runs) {
    Bytes b;
    b.u8(sheet).u8(0).u16(row);
    for (const FormatRun& r : runs) {
        // Bit 31 announces a repeat byte, which counts the further columns the word covers: a
        // second run with repeat 1 formats B and C. The branches set or clear the bit whatever the
        // caller's word holds.
        if (r.repeat != 0) {
            b.u32(r.word | 0x80000000u).u8(r.repeat);
        } else {
            b.u32(r.word & 0x7FFFFFFFu);
        }
    }
    return Record(kFormatRecord, b);
}

// The second byte tells the three 0x13 forms apart: 0 for a row's runs, 1 here, 2 for a row that
// borrows another's format.
SheetWriter& SheetWriter::GlobalFormat(uint8_t sheet, uint32_t word, uint16_t alignment) {
    return Record(kFormatRecord, Bytes().u8(sheet).u8(1).u16(0).u32(word).u16(alignment));
}

SheetWriter& SheetWriter::SameFormatAs(uint8_t sheet, uint16_t row, uint8_t fromSheet, uint16_t fromRow) {
    return Record(kFormatRecord, Bytes().u8(sheet).u8(2).u16(row).u16(fromSheet).u16(fromRow));
}

// The four address bytes put the row first, though callers write an Addr as worksheet, row,
// column. A record too short to hold an address has to go through Record directly.
SheetWriter& SheetWriter::Cell(uint16_t type, Addr at, const Bytes& rest) {
    Bytes b;
    b.u16(at.row).u8(at.sheet).u8(at.col).raw(rest.data());
    return Record(type, b);
}

SheetWriter& SheetWriter::Label(Addr at, const std::string& text, uint8_t prefix) {
    return Cell(kLabelRecord, at, Bytes().u8(prefix).str(text));
}

SheetWriter& SheetWriter::Number(Addr at, double value) { return Cell(kNumberRecord, at, Bytes().ext80(value)); }

SheetWriter& SheetWriter::NumberSpecial(Addr at, uint8_t code) {
    return Cell(kNumberRecord, at, Bytes().ext80Special(code));
}

SheetWriter& SheetWriter::SmallNumber(Addr at, uint16_t packed) {
    return Cell(kSmallNumberRecord, at, Bytes().u16(packed));
}

// The value sits above a zero low bit: 7 becomes 14 and -1 becomes 0xFFFE. That leaves 15 bits, so
// it must lie between -16384 and 16383.
SheetWriter& SheetWriter::Integer(Addr at, int16_t value) {
    return SmallNumber(at, static_cast<uint16_t>(static_cast<uint16_t>(value) << 1));
}

SheetWriter& SheetWriter::Formula(Addr at, double value) {
    // The value, then a formula body the filter does not read.
    return Cell(kFormulaRecord, at, Bytes().ext80(value).u16(2).u8(0x03).u8(0x00));
}

SheetWriter& SheetWriter::FormulaString(Addr at, const std::string& text) {
    return Cell(kFormulaStringRecord, at, Bytes().str(text));
}

SheetWriter& SheetWriter::SheetName(uint8_t sheet, const std::string& name) {
    return Record(kExtensionRecord, Bytes().u16(kSheetNameSubtype).u8(sheet).u8(0).str(name));
}

SheetWriter& SheetWriter::RowHeights(uint8_t sheet, const std::vector<RowHeight>& heights) {
    Bytes b;
    b.u16(kRowHeightSubtype).u8(sheet).u8(0);
    for (const RowHeight& h : heights) b.u16(h.row).u16(h.height).zeros(4);
    return Record(kExtensionRecord, b);
}

// Entries start at 12 and take 15 bytes each, the number and 14 more. Format words name one by
// group and number: handle 0x0103 is entry 3 of group 1.
SheetWriter& SheetWriter::Presentation(uint16_t group, const std::vector<Entry>& entries) {
    Bytes b;
    b.u16(kPresentationSubtype).zeros(8).u16(group);
    for (const Entry& e : entries) {
        b.u8(e.number);
        for (uint8_t v : e.bytes) b.u8(v);
    }
    return Record(kExtensionRecord, b);
}

SheetWriter& SheetWriter::PresentationFont(const Font& font) {
    Bytes b;
    b.u16(kFontSubtype).u16(font.handle).u16(font.points).zeros(7);                 // 0-12
    // The flag at 13 keeps colour 0 apart from no colour, since byte 20 is 0 for both.
    b.u8(font.color >= 0 ? 1 : 0);                                                  // 13
    b.u8(0);                                                                        // 14
    b.u8(static_cast<uint8_t>((font.pitch & 0x0F) | ((font.family & 0x0F) << 4)));  // 15
    b.u8(static_cast<uint8_t>((font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0)));  // 16
    b.u8(font.doubleUnderline ? 2 : 0);                                             // 17
    b.zeros(2);                                                                     // 18-19
    b.u8(font.color >= 0 ? static_cast<uint8_t>(font.color) : 0);                   // 20
    b.fixed(font.face, 33);                                                         // 21-53
    return Record(kExtensionRecord, b);
}

SheetWriter& SheetWriter::NamedStyle(uint16_t slot, uint32_t word, const std::string& name) {
    return Record(kExtensionRecord, Bytes().u16(kStyleSubtype).u16(slot).u32(word).zeros(16).fixed(name, 14));
}

SheetWriter& SheetWriter::End() { return Record(kEOF, Bytes()); }

bool SheetWriter::WriteTo(const std::string& path) const { return WriteBytes(path, bytes_); }

SheetWriter::Entry MakeEntry(uint8_t number, const EntryBits& bits) {
    SheetWriter::Entry e;
    e.number = number;
    uint8_t* b = e.bytes - 1;  // b[k] is entry byte k (1-14)
    b[1] = static_cast<uint8_t>(bits.fontHandle & 0xFF);
    // The handle has 12 bits: its top four go in the low half here, and the underline kind in bits
    // 5-7.
    b[2] = static_cast<uint8_t>(((bits.fontHandle >> 8) & 0x0F) | ((bits.underline & 0x07) << 5));
    if (bits.background >= 0) {
        b[4] = static_cast<uint8_t>(bits.background);
        b[5] = 0x01;
    }
    b[6] = static_cast<uint8_t>((bits.align & 0x07) << 2);
    // A bottom colour has 5 bits split over two bytes: 10, binary 01010, puts 010 in bits 5-7 here
    // (0x40) and 01 in bits 0-1 of byte 8.
    b[7] = static_cast<uint8_t>((bits.bottomColor & 0x07) << 5);
    b[8] = static_cast<uint8_t>(((bits.bottomColor >> 3) & 0x03) | ((bits.topColor & 0x1F) << 2));
    // The left colour is split the same way. Right 4 with left 2 gives 0x04 | 0x40 = 0x44, and
    // byte 10 gets no colour bits.
    b[9] = static_cast<uint8_t>((bits.rightColor & 0x1F) | ((bits.leftColor & 0x07) << 5));
    b[10] = static_cast<uint8_t>(((bits.leftColor >> 3) & 0x03) | ((bits.bottomKind & 0x0F) << 2));
    b[11] = static_cast<uint8_t>(bits.rightKind & 0x0F);
    b[12] = static_cast<uint8_t>(bits.leftKind & 0x0F);
    b[13] = bits.currency;
    return e;
}

// ---- Tz3Writer ---------------------------------------------------------------------------------

Tz3Writer& Tz3Writer::Record(uint16_t type, const Bytes& payload) {
    wsfake::PutRecord(bytes_, type, payload.data());
    return *this;
}

Tz3Writer& Tz3Writer::Typeface(uint8_t slot, const std::string& name) {
    return Record(0xAE, Bytes().u8(slot).str(name));
}

Tz3Writer& Tz3Writer::Pitch() { return Record(0xAF, Bytes().zeros(16)); }

Tz3Writer& Tz3Writer::Families(const std::vector<uint16_t>& families) {
    Bytes b;
    // The record always holds eight words: missing families become 0 and extras are dropped. Sizes
    // does the same but fills with 10, so {10, 14} gives 10, 14 and six tens.
    for (size_t i = 0; i < 8; ++i) b.u16(i < families.size() ? families[i] : 0);
    return Record(0xB0, b);
}

Tz3Writer& Tz3Writer::Sizes(const std::vector<uint16_t>& points) {
    Bytes b;
    for (size_t i = 0; i < 8; ++i) b.u16(i < points.size() ? points[i] : 10);
    return Record(0xB1, b);
}

Tz3Writer& Tz3Writer::StyleName(uint16_t slot, const std::string& name) {
    return Record(0xB6, Bytes().u16(slot).fixed(name, 6));
}

Tz3Writer& Tz3Writer::StyleSheet(const std::vector<std::vector<uint8_t>>& styles) {
    Bytes b;
    // An empty list still writes the full 32 bytes, all zero.
    for (size_t i = 0; i < 8; ++i) {
        for (size_t j = 0; j < 4; ++j) b.u8(i < styles.size() && j < styles[i].size() ? styles[i][j] : 0);
    }
    return Record(0xBC, b);
}

Tz3Writer& Tz3Writer::Worksheet(uint16_t sheet) { return Record(0xC3, Bytes().u16(sheet)); }

// The row record names no worksheet, so Worksheet has to come first. Each run adds five bytes, so
// two runs make a payload of 4 + 10 = 14.
Tz3Writer& Tz3Writer::Row(uint16_t row, const std::vector<Tz3Run>& runs, bool pageBreak) {
    Bytes b;
    b.u16(row).u8(0).u8(pageBreak ? 0x40 : 0x00);
    for (const Tz3Run& r : runs) b.u8(r.a[0]).u8(r.a[1]).u8(r.a[2]).u8(r.a[3]).u8(r.more);
    return Record(0xC5, b);
}

Tz3Writer& Tz3Writer::End() { return Record(0x01, Bytes()); }

// Writes the font records that stand before the first Worksheet, with all eight slots filled. Only
// slot 0 takes the given face, while the size goes to all eight.
Tz3Writer& Tz3Writer::Heading(const std::string& face0, uint16_t points) {
    for (uint8_t slot = 0; slot < 8; ++slot) Typeface(slot, slot == 0 ? face0 : "Courier");
    Pitch();
    Families({2, 2, 2, 2, 2, 2, 2, 2});
    Sizes(std::vector<uint16_t>(8, points));
    return StyleSheet({});
}

bool Tz3Writer::WriteTo(const std::string& path) const { return WriteBytes(path, bytes_); }

}  // namespace kq3test
