// Hand-built KZ2 worksheets for the import tests: every record written byte
// by byte after the record layouts (u16 type, u16 length, payload,
// little-endian; worksheets, rows and columns 1-based), independently of
// the filter's reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kq3/sheet_writer.h"

namespace kz2test {

using kq3test::Bytes;

// A 1-based cell address as the records hold it.
struct At {
    uint16_t sheet = 1;
    uint16_t row = 1;
    uint16_t col = 1;
};

// A style entry's index and entry as a cell names them.
struct StyleRef {
    uint8_t index = 0;
    uint8_t entry = 0;
};

// One entry of a packed column: kind in control bits 0-1, the rows skipped
// before it in bits 3-7, the style, and the value bytes after the two
// unread bytes (2 bytes for kind 1, 10 for kind 3, none for 0 and 2).
struct Packed {
    uint8_t kind = 0;
    uint8_t skip = 0;
    StyleRef style;
    Bytes value;
};

// A 66-byte style entry, every value open (all ones) until set.
class StyleEntry {
public:
    StyleEntry();
    StyleEntry& u8(size_t offset, uint8_t v);
    StyleEntry& u16(size_t offset, uint16_t v);
    StyleEntry& u32(size_t offset, uint32_t v);
    const std::vector<uint8_t>& data() const { return data_; }

private:
    std::vector<uint8_t> data_;
};

class Kz2Writer {
public:
    static constexpr uint32_t kVersion = 0x1016;

    // BOF (54 bytes): version u32 at 18, code page u32 at 48 (1: the
    // host's), password flag u16 at 52.
    explicit Kz2Writer(uint32_t version = kVersion, uint32_t codePage = 1, uint16_t password = 0);

    Kz2Writer& Record(uint16_t type, const Bytes& payload);
    // 0x305: text of its length from 12.
    Kz2Writer& Label(At at, const std::string& text, StyleRef style = StyleRef());
    // 0x309: the real's 10 bytes at 10-19, byte 24 (a special's code).
    Kz2Writer& Formula(At at, const Bytes& real, StyleRef style = StyleRef(), uint8_t byte24 = 0);
    // 0x309 whose value is a string (bytes 18/19 FF 7F), and the record that
    // holds it: text NUL-terminated from 8, its length at 6.
    Kz2Writer& StringFormula(At at, StyleRef style = StyleRef());
    Kz2Writer& FormulaString(const std::string& text, uint16_t type = 0x306);
    // 0x304: worksheet at 0, column at 2, last row at 4, first row at 10.
    Kz2Writer& PackedColumn(uint16_t sheet, uint16_t col, uint16_t firstRow, uint16_t lastRow,
                            const std::vector<Packed>& entries);
    // 0xCB: index at 6, a string at 9, the face at 12 + n, the size in
    // tenths of a point at 13 + n + m.
    Kz2Writer& Font(uint8_t index, const std::string& face, uint8_t tenths, const std::string& first = "");
    // 0x30D: style index at 1, entries from 3.
    Kz2Writer& Style(uint8_t index, const std::vector<StyleEntry>& entries, uint16_t type = 0x30D);
    // 0x30F kind 8: the default style at 15, entry at 16.
    Kz2Writer& DefaultStyle(StyleRef style);
    // 0x30F kind 1: worksheet at 9, row at 11, height in twips at 15.
    Kz2Writer& RowHeight(uint16_t sheet, uint16_t row, uint32_t twips);
    // 0x310: kind at 0 (1 worksheet, 2 column, 3 row), worksheet at 3, the
    // column or row at 5, style index at 9.
    Kz2Writer& Inherit(uint8_t kind, uint16_t sheet, uint16_t rowOrColumn, uint8_t style);
    // 0x30B: the active worksheet at 41.
    Kz2Writer& ActiveSheet(uint16_t sheet);
    // 0x307: 28-byte entries from 16, corners (worksheet byte +0, column
    // byte +2, row u16 +4; +6, +8, +10).
    Kz2Writer& NamedCells(const std::vector<std::pair<At, At>>& ranges);
    // 0x30A: names from 11, each one's length 6 bytes before it, the next
    // 11 bytes after its end.
    Kz2Writer& NamedNames(const std::vector<std::string>& names);
    // 0x301.
    Kz2Writer& End();

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The offsets where each record starts, and the end.
    const std::vector<size_t>& boundaries() const { return boundaries_; }
    bool WriteTo(const std::string& path) const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> boundaries_;
};

// Hand-written extended reals: 1.5 and -1.5, and a special of both top
// bytes 0xFF.
Bytes RealOnePointFive();
Bytes RealMinusOnePointFive();
Bytes RealSpecial();

}  // namespace kz2test
