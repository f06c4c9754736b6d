/*
 * Builds KZ2 worksheet bytes in memory for the import tests. The constructor puts down the BOF
 * record, later calls build a payload in a Bytes and hand it to Record, and Record appends it
 * behind a type and a length, so records stand in the order of the calls. The end record and the
 * file are left to the test, which calls End and then WriteTo. StyleEntry prepares the 66-byte
 * blocks that Style joins into one record.
 */
#include "tests/kq3/kz2_writer.h"

#include <fstream>

namespace kz2test {

namespace {

// The column goes before the row here, while At lists the row first.
Bytes Address(At at) { return Bytes().u16(at.sheet).u16(at.col).u16(at.row); }

}  // namespace

StyleEntry::StyleEntry() : data_(66, 0xFF) {}

// at() throws std::out_of_range for an offset past 65, so an entry keeps its 66 bytes. u16 and u32
// go through here and get the same check.
StyleEntry& StyleEntry::u8(size_t offset, uint8_t v) {
    data_.at(offset) = v;
    return *this;
}

StyleEntry& StyleEntry::u16(size_t offset, uint16_t v) {
    u8(offset, static_cast<uint8_t>(v & 0xFF));
    return u8(offset + 1, static_cast<uint8_t>(v >> 8));
}

StyleEntry& StyleEntry::u32(size_t offset, uint32_t v) {
    u16(offset, static_cast<uint16_t>(v & 0xFFFF));
    return u16(offset + 2, static_cast<uint16_t>(v >> 16));
}

Kz2Writer::Kz2Writer(uint32_t version, uint32_t codePage, uint16_t password) {
    Bytes bof;
    bof.zeros(18).u32(version).zeros(26).u32(codePage).u16(password);
    Record(0x100, bof);
}

Kz2Writer& Kz2Writer::Record(uint16_t type, const Bytes& payload) {
    // Taken before the header goes in, so it is the record's start: 0 for the BOF, then 58 for the
    // next record, after 4 header and 54 payload bytes.
    boundaries_.push_back(bytes_.size());
    const size_t n = payload.size();
    bytes_.push_back(static_cast<uint8_t>(type & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(type >> 8));
    bytes_.push_back(static_cast<uint8_t>(n & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(n >> 8));
    bytes_.insert(bytes_.end(), payload.data().begin(), payload.data().end());
    return *this;
}

// The text gets no closing zero; the length at 6 alone marks its end.
Kz2Writer& Kz2Writer::Label(At at, const std::string& text, StyleRef style) {
    Bytes p = Address(at);
    p.u16(static_cast<uint16_t>(text.size())).u8(style.index).u8(style.entry).zeros(2);
    p.raw(std::vector<uint8_t>(text.begin(), text.end()));
    return Record(0x305, p);
}

Kz2Writer& Kz2Writer::Formula(At at, const Bytes& real, StyleRef style, uint8_t byte24) {
    Bytes p = Address(at);
    p.zeros(2).u8(style.index).u8(style.entry).raw(real.data()).zeros(4).u8(byte24).zeros(1);
    return Record(0x309, p);
}

Kz2Writer& Kz2Writer::StringFormula(At at, StyleRef style) {
    Bytes real;
    real.zeros(8).u8(0xFF).u8(0x7F);
    return Formula(at, real, style);
}

Kz2Writer& Kz2Writer::FormulaString(const std::string& text, uint16_t type) {
    Bytes p;
    p.zeros(6).u16(static_cast<uint16_t>(text.size())).str(text);
    return Record(type, p);
}

Kz2Writer& Kz2Writer::PackedColumn(uint16_t sheet, uint16_t col, uint16_t firstRow, uint16_t lastRow,
                                   const std::vector<Packed>& entries) {
    Bytes p;
    p.u16(sheet).u16(col).u16(lastRow).zeros(4).u16(firstRow);
    for (const Packed& e : entries) {
        // The control byte has room for skips up to 31: kind 3 after 2 skipped rows gives 3 | 16 =
        // 0x13.
        p.u8(static_cast<uint8_t>((e.kind & 3) | (e.skip << 3))).u8(e.style.index).u8(e.style.entry);
        if (e.kind == 1 || e.kind == 3) p.zeros(2).raw(e.value.data());
    }
    return Record(0x304, p);
}

// With an empty first string and the face Arial, the face starts at 12 and the size byte lands at
// 18; 120 there means 12 points.
Kz2Writer& Kz2Writer::Font(uint8_t index, const std::string& face, uint8_t tenths, const std::string& first) {
    Bytes p;
    p.zeros(6).u8(index).zeros(2).str(first).zeros(2).str(face).u8(tenths);
    return Record(0xCB, p);
}

Kz2Writer& Kz2Writer::Style(uint8_t index, const std::vector<StyleEntry>& entries, uint16_t type) {
    Bytes p;
    p.u8(0).u8(index).u8(0);
    for (const StyleEntry& e : entries) p.raw(e.data());
    return Record(type, p);
}

Kz2Writer& Kz2Writer::DefaultStyle(StyleRef style) {
    Bytes p;
    p.u8(8).zeros(5).u8(1).zeros(8).u8(style.index).u8(style.entry).zeros(3);
    return Record(0x30F, p);
}

Kz2Writer& Kz2Writer::RowHeight(uint16_t sheet, uint16_t row, uint32_t twips) {
    Bytes p;
    p.u8(1).zeros(5).u8(3).zeros(2).u16(sheet).u16(row).zeros(2).u32(twips).zeros(1);
    return Record(0x30F, p);
}

Kz2Writer& Kz2Writer::Inherit(uint8_t kind, uint16_t sheet, uint16_t rowOrColumn, uint8_t style) {
    Bytes p;
    p.u8(kind).zeros(2).u16(sheet).u16(rowOrColumn).zeros(2).u8(style);
    return Record(0x310, p);
}

Kz2Writer& Kz2Writer::ActiveSheet(uint16_t sheet) {
    Bytes p;
    p.zeros(41).u16(sheet);
    return Record(0x30B, p);
}

Kz2Writer& Kz2Writer::NamedCells(const std::vector<std::pair<At, At>>& ranges) {
    Bytes p;
    p.zeros(16);
    for (const auto& r : ranges) {
        p.u8(static_cast<uint8_t>(r.first.sheet)).u8(0).u8(static_cast<uint8_t>(r.first.col)).u8(0).u16(r.first.row);
        p.u8(static_cast<uint8_t>(r.second.sheet)).u8(0).u8(static_cast<uint8_t>(r.second.col)).u8(0).u16(r.second.row);
        p.zeros(16);
    }
    return Record(0x307, p);
}

Kz2Writer& Kz2Writer::NamedNames(const std::vector<std::string>& names) {
    Bytes p;
    p.zeros(5);
    for (size_t i = 0; i < names.size(); ++i) {
        p.u16(static_cast<uint16_t>(names[i].size())).zeros(4);
        p.raw(std::vector<uint8_t>(names[i].begin(), names[i].end()));
        // These five bytes lead up to the next name's length, so the last name gets none. For "AB"
        // and "C", AB fills 11-12, the next length is at 18 and C at 24.
        if (i + 1 < names.size()) p.zeros(5);
    }
    return Record(0x30A, p);
}

Kz2Writer& Kz2Writer::End() { return Record(0x301, Bytes()); }

bool Kz2Writer::WriteTo(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    return static_cast<bool>(out);
}

// 1.5 is binary 1.1, so the top significand byte is 0xC0, and the exponent word is the bias
// 0x3FFF.
Bytes RealOnePointFive() { return Bytes().raw({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}); }
Bytes RealMinusOnePointFive() { return Bytes().raw({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF}); }
Bytes RealSpecial() { return Bytes().raw({0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}); }

}  // namespace kz2test
