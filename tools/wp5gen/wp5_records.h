// A small writer of WordPerfect 5.1 files, shared by the example generator
// and the filter's tests.
//
// What the writer puts down, little-endian throughout:
//   prefix, 16 bytes: FF 'W' 'P' 'C', 32-bit offset of the document area,
//     product type 1, file type 10, major version 0, minor version 1 (0 for
//     a 5.0 file), 16-bit encryption key 0, 16-bit reserved 0;
//   packet index blocks of 50 bytes from offset 16: header (0xFFFB, index
//     count 5, block size 50, 32-bit offset of the next block or 0) and four
//     entries (16-bit packet type, 32-bit length, 32-bit file offset; unused
//     entries zero); each block is followed by the data of its packets, the
//     next block by the data after that; a fifth packet opens a second
//     block, and four packets leave an empty last block;
//   the document area: characters 0x20-0x7E as they are and function codes:
//     single-byte codes (0x00-0x1F, 0x7F-0xBF) alone; fixed-length codes
//     0xC0-0xCF as code, data, code; variable-length codes 0xD0-0xFF as
//     code, subfunction, length word L, L - 4 data bytes, L, subfunction,
//     code.
//
// Codes are built into Bytes through Body; the code builders below give the
// layouts the filter reads and writes. Packets and the document area are
// put together by Assemble.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/code_body.h"

namespace wp5rec {

struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(uint32_t x);
    Bytes& u16(uint32_t x);
    Bytes& u32(uint32_t x);
    Bytes& zeros(size_t n);
    Bytes& raw(const std::vector<uint8_t>& b);
    Bytes& raw(const Bytes& b) { return raw(b.v); }
    Bytes& text(const std::string& s);
    // s cut to width bytes, padded with fill up to width.
    Bytes& padded(const std::string& s, size_t width, uint8_t fill);
    size_t size() const { return v.size(); }
};

// Single-byte codes.
enum : uint8_t {
    kSoftReturn = 0x0D,
    kHardReturn = 0x0A,
    kHardPage = 0x0C,
    kCentrePage = 0x86,
    kNoteNumber = 0x8D,
    kHardSpace = 0xA0,
};

// Fixed-length codes.
enum : uint8_t {
    kExtendedChar = 0xC0,
    kTab = 0xC1,
    kIndent = 0xC2,
    kAttributeOn = 0xC3,
    kAttributeOff = 0xC4,
};

// Variable-length code groups.
enum : uint8_t {
    kPageFormat = 0xD0,
    kFontGroup = 0xD1,
    kDefinitionGroup = 0xD2,
    kHeaderFooter = 0xD5,
    kNote = 0xD6,
    kTableEndOfLine = 0xDC,
    kTableEndOfPage = 0xDD,
};

// Subfunctions used by the builders.
enum : uint8_t {
    kLeftRightMargins = 0x01,  // 0xD0
    kTopBottomMargins = 0x05,  // 0xD0
    kJustification = 0x06,     // 0xD0
    kFontChange = 0x01,        // 0xD1
    kTableDefinition = 0x0B,   // 0xD2
    kCell = 0x00,              // 0xDC
    kRow = 0x01,               // 0xDC
    kTableOff = 0x02,          // 0xDC
};

// Attribute numbers of the attribute-on and -off codes.
enum : uint8_t {
    kAttrSuperscript = 5,
    kAttrSubscript = 6,
    kAttrItalic = 8,
    kAttrRedline = 10,
    kAttrDoubleUnderline = 11,
    kAttrBold = 12,
    kAttrStrikeout = 13,
    kAttrUnderline = 14,
    kAttrSmallCaps = 15,
};

// Justification modes.
enum : uint8_t { kJustifyLeft = 0, kJustifyFull = 1, kJustifyCentre = 2, kJustifyRight = 3 };

// Header and footer slots (the subfunction) and occurrence bytes.
enum : uint8_t { kHeaderA = 0, kHeaderB = 1, kFooterA = 2, kFooterB = 3 };
enum : uint8_t { kOccurDiscontinued = 0, kOccurEveryPage = 1, kOccurOddPages = 2, kOccurEvenPages = 4 };

// Total length of a fixed-length code (code, data, closing code): 4, 9, 11,
// 3, 3, 5, 6, 7 for C0-C7, 2 for C8-CF; 0 for a byte outside C0-CF.
size_t FixedCodeLength(uint8_t code);

// The document area, code by code (single-byte and fixed-length codes,
// bytes as they are, lines and attribute runs: tools/common/code_body.h).
class Body : public wpgen::CodeBody<Body, Bytes, kHardReturn, kAttributeOn, kAttributeOff, kExtendedChar> {
public:
    // Characters, written as they are (the caller keeps to 0x20-0x7E).
    Body& text(const std::string& s);
    // Code, subfunction, length word, data, length word, subfunction, code;
    // the length word is data size + 4.
    Body& var(uint8_t code, uint8_t subfunction, const Bytes& data);

    // A left tab (type 0) to position, in WordPerfect units (1/1200 inch)
    // from the page's left edge.
    Body& tab(uint16_t position);
    // Margins in WordPerfect units; the old margins are written 0.
    Body& leftRightMargins(uint16_t left, uint16_t right);
    Body& topBottomMargins(uint16_t top, uint16_t bottom);
    Body& justification(uint8_t mode);
    // A font change to a font of the font list, size in points.
    Body& fontChange(uint8_t fontNumber, uint16_t points);
    // A header or footer with its text: 7 zero bytes, the occurrence, ten
    // zero bytes (six when the occurrence is 0), the text.
    Body& headerFooter(uint8_t slot, uint8_t occurrence, const Body& text);
    // A footnote: flags 0, the note number, no line table (0), 0xFFFF, two
    // zero words, 0, the word 0, 0xFFFF; then the note-number code and the
    // text.
    Body& footnote(uint16_t number, const Body& text);

    // A table: the definition (widths in WordPerfect units, the two cell
    // margins included; cell margins 64, 64, 78, 78), then for each row a row
    // code, each cell a cell code and its text, then the table-off code.
    Body& tableDefinition(const std::vector<uint16_t>& widths, uint16_t headerRows, bool centred);
    // A row of columns cells growing automatically, every cell with the
    // given border word.
    Body& tableRow(size_t columns, uint16_t border);
    Body& tableCell(uint8_t column, uint8_t columnSpan = 1, uint8_t rowSpan = 1, uint16_t attributes = 0);
    Body& tableOff();
};

struct Packet {
    uint16_t type;
    Bytes data;
};

// Packet types.
enum : uint16_t { kSummaryPacket = 1 };

// The summary packet of a 5.1 document: date (25 spaces and a NUL),
// descriptive name (68 bytes padded with spaces), descriptive type (20
// characters padded, NUL), subject, author, typist, abstract, account and
// keywords each ended by a NUL, then 0xFF, ten zero bytes, 0xFF.
struct Summary {
    std::string name, type, subject, author, typist, abstract, account, keywords;
};
Bytes SummaryPacket(const Summary& s);

// Prefix, index blocks with the packets, the document area.
std::vector<uint8_t> Assemble(const std::vector<Packet>& packets, const Body& body, uint8_t minorVersion = 1);

}  // namespace wp5rec
