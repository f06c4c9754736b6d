/*
 * Builds a WordPerfect file from small appenders upward. The Bytes methods append little-endian
 * fields and return the object, so a chain of calls reads in file order. The Body builders lay out
 * the data of one function code in a Bytes and pass it to var or fixed, which put the code around
 * it. Assemble comes last and needs finished packets and a finished body, because it computes the
 * file offsets from their sizes.
 */
#include "tools/wp5gen/wp5_records.h"

#include <utility>

namespace wp5rec {

// Keeps the low 8 bits only; the wider parameter lets callers pass computed values without a cast.
Bytes& Bytes::u8(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
}
// Low byte first, so 0x1234 becomes 34 12; bits above the low 16 are dropped.
Bytes& Bytes::u16(uint32_t x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
Bytes& Bytes::u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
Bytes& Bytes::zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
}
Bytes& Bytes::raw(const std::vector<uint8_t>& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
}
Bytes& Bytes::text(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
}
// Appends exactly width bytes and no terminator: "abc" at width 5 gets two fill bytes, and an
// empty string gives a field of fill alone.
Bytes& Bytes::padded(const std::string& s, size_t width, uint8_t fill) {
    const size_t n = s.size() < width ? s.size() : width;
    v.insert(v.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    v.insert(v.end(), width - n, fill);
    return *this;
}

// The range check comes first because it keeps the table index within 0-7. The total counts both
// code bytes: 0xC1 gives 9, which leaves the 7 data bytes that tab writes.
size_t FixedCodeLength(uint8_t code) {
    static const uint8_t kLengths[8] = {4, 9, 11, 3, 3, 5, 6, 7};
    if (code < 0xC0 || code > 0xCF) return 0;
    return code < 0xC8 ? kLengths[code - 0xC0] : 2;
}

Body& Body::text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

// The length counts what follows the first length word: the data and the four closing bytes. Two
// data bytes give 6 in a code of 10 bytes. The tail mirrors the head, so the code can also be
// stepped over backwards. Data must stay within 65531 bytes, or the length no longer fits its
// word.
Body& Body::var(uint8_t code, uint8_t subfunction, const Bytes& data) {
    const uint32_t length = static_cast<uint32_t>(data.size() + 4);
    Bytes b;
    b.u8(code).u8(subfunction).u16(length).raw(data).u16(length).u8(subfunction).u8(code);
    return raw(b);
}

// Flags (type 0, no leader), the old position 0, the position, a zero word.
Body& Body::tab(uint16_t position) { return fixed(kTab, Bytes().u8(0).u16(0).u16(position).u16(0)); }

Body& Body::leftRightMargins(uint16_t left, uint16_t right) {
    return var(kPageFormat, kLeftRightMargins, Bytes().u16(0).u16(0).u16(left).u16(right));
}

Body& Body::topBottomMargins(uint16_t top, uint16_t bottom) {
    return var(kPageFormat, kTopBottomMargins, Bytes().u16(0).u16(0).u16(top).u16(bottom));
}

Body& Body::justification(uint8_t mode) { return var(kPageFormat, kJustification, Bytes().u8(0).u8(mode)); }

// 31 data bytes: the old size at 1, the font number at 25, the new size at
// 28, both sizes in 1/3600 inch (50 a point).
Body& Body::fontChange(uint8_t fontNumber, uint16_t points) {
    // 12 points give 600. The size is stored in 16 bits, so 1310 points is the largest that fits.
    const uint32_t size = static_cast<uint32_t>(points) * 50;
    Bytes d;
    d.u8(0).u16(size).zeros(22).u8(fontNumber).zeros(2).u16(size).u8(0);
    return var(kFontGroup, kFontChange, d);
}

// The text is a Body of its own, so it may hold function codes, and its bytes count towards the
// length word that var writes.
Body& Body::headerFooter(uint8_t slot, uint8_t occurrence, const Body& text) {
    Bytes d;
    d.zeros(7).u8(occurrence).zeros(occurrence != 0 ? 10 : 6).raw(text.bytes);
    return var(kHeaderFooter, slot, d);
}

Body& Body::footnote(uint16_t number, const Body& text) {
    Bytes d;
    d.u8(0).u16(number).u8(0).u16(0xFFFF).u16(0).u16(0).u8(0).u16(0).u16(0xFFFF);
    // The note-number code is put in here, ahead of the text, so the caller passes the text
    // without it.
    d.u8(kNoteNumber).raw(text.bytes);
    return var(kNote, 0, d);
}

// The former definition (24 zero bytes, former column count 0), then flags,
// 10, the column count, four zeros, the cell margins, the header-row count,
// six zeros, widths, attribute masks (0), alignment bytes (0), a zero word.
Body& Body::tableDefinition(const std::vector<uint16_t>& widths, uint16_t headerRows, bool centred) {
    // The data takes 50 + 5n bytes: 48 ahead of the widths, two for each width, three zeros a
    // column for the masks and alignments together, and the closing word. Three columns make 65.
    const size_t n = widths.size();
    Bytes d;
    d.zeros(24).u8(centred ? 2 : 0).u8(10).u16(static_cast<uint32_t>(n)).zeros(4);
    d.u16(64).u16(64).u16(78).u16(78).u16(headerRows).zeros(6);
    for (uint16_t w : widths) d.u16(w);
    d.zeros(3 * n).u16(0);
    return var(kDefinitionGroup, kTableDefinition, d);
}

// Three zeros, 0x80 (no bytes passed over), row flags 3 (grows
// automatically), height 0, 0x80 + the border byte count, the border words,
// a zero word.
Body& Body::tableRow(size_t columns, uint16_t border) {
    Bytes d;
    // Three columns give 0x86. The count shares its byte with the 0x80 bit, so 63 columns (0xFE)
    // is the most it can hold.
    d.zeros(3).u8(0x80).u8(3).u16(0).u8(static_cast<uint32_t>(0x80 + 2 * columns));
    for (size_t i = 0; i < columns; ++i) d.u16(border);
    d.u16(0);
    return var(kTableEndOfLine, kRow, d);
}

// Flags 0 (the column's attributes), column, spans, four zeros, the
// attribute mask, 0x20.
Body& Body::tableCell(uint8_t column, uint8_t columnSpan, uint8_t rowSpan, uint16_t attributes) {
    Bytes d;
    // A nonzero mask also sets flag 1, which makes the cell use its own attributes.
    d.u8(attributes != 0 ? 1 : 0).u8(column).u8(columnSpan).u8(rowSpan).zeros(4).u16(attributes).u8(0x20);
    return var(kTableEndOfLine, kCell, d);
}

Body& Body::tableOff() { return var(kTableEndOfLine, kTableOff, Bytes().zeros(13)); }

Bytes SummaryPacket(const Summary& s) {
    Bytes b;
    b.padded("", 25, ' ').u8(0);
    b.padded(s.name, 68, ' ');
    b.padded(s.type, 20, ' ').u8(0);
    // The order here is the order in the packet. The limits leave out the NUL. These fields have
    // no fixed place: each is found by the NUL before it, so an empty one still writes its NUL and
    // a text must not contain one.
    const std::pair<const std::string*, size_t> fields[] = {
        {&s.subject, 161}, {&s.author, 61},  {&s.typist, 61},   {&s.abstract, 781},
        {&s.account, 161}, {&s.keywords, 161},
    };
    for (const auto& f : fields) b.text(f.first->substr(0, f.second)).u8(0);
    b.u8(0xFF).zeros(10).u8(0xFF);
    return b;
}

namespace {

constexpr uint32_t kBlockSize = 50;
constexpr size_t kEntriesPerBlock = 4;

// Overwrites bytes already there, unlike the appenders of Bytes; at + 1 must lie inside out.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t x) {
    out[at] = static_cast<uint8_t>(x & 0xFF);
    out[at + 1] = static_cast<uint8_t>((x >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t x) {
    Put16(out, at, x & 0xFFFF);
    Put16(out, at + 2, x >> 16);
}

}  // namespace

std::vector<uint8_t> Assemble(const std::vector<Packet>& packets, const Body& body, uint8_t minorVersion) {
    // Bytes 4-7 hold the offset of the document area, which is filled in once the index blocks and
    // packets are in place.
    std::vector<uint8_t> out = {0xFF, 'W', 'P', 'C', 0, 0, 0, 0, 1, 10, 0, minorVersion, 0, 0, 0, 0};
    // Every block holds up to four packets; a last block always follows, so
    // four packets leave it empty.
    const size_t blocks = packets.size() / kEntriesPerBlock + 1;
    size_t next = 0;
    for (size_t blockIndex = 0; blockIndex < blocks; ++blockIndex) {
        // Kept as an index, since out may move in memory as it grows. The resize fills with zeros,
        // which is what unused entries and the last block's next offset must hold.
        const size_t blockAt = out.size();
        out.resize(blockAt + kBlockSize, 0);
        Put16(out, blockAt, 0xFFFB);
        Put16(out, blockAt + 2, 5);
        Put16(out, blockAt + 4, kBlockSize);
        // The data of this block's packets starts right behind the block: for the first block at
        // 16 + 50 = 66.
        uint32_t dataAt = static_cast<uint32_t>(out.size());
        const size_t first = next;
        for (size_t e = 0; e < kEntriesPerBlock && next < packets.size(); ++e, ++next) {
            // Ten header bytes and four entries of ten bytes fill the 50-byte block.
            const size_t entryAt = blockAt + 10 + 10 * e;
            const uint32_t size = static_cast<uint32_t>(packets[next].data.size());
            Put16(out, entryAt, packets[next].type);
            Put32(out, entryAt + 2, size);
            Put32(out, entryAt + 6, dataAt);
            dataAt += size;
        }
        // By now dataAt is the end of this block's data, where the next block will start. The
        // packets must then be appended in entry order, or the offsets just written would be
        // wrong.
        if (blockIndex + 1 < blocks) Put32(out, blockAt + 6, dataAt);
        for (size_t p = first; p < next; ++p) out.insert(out.end(), packets[p].data.v.begin(), packets[p].data.v.end());
    }
    // Must run before the body is appended, while the size of out is still the offset of the
    // document area; without packets that is 66.
    Put32(out, 4, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), body.bytes.begin(), body.bytes.end());
    return out;
}

}  // namespace wp5rec
