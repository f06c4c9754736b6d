// A small writer of WordPerfect 6.0 files, for the example letter, the
// fixtures and the benchmark document.
//
// What the writer puts down, little-endian throughout:
//   prefix, 16 bytes: FF 'W' 'P' 'C', 32-bit offset of the document area,
//     product type 1, file type 10, major version 2, minor version 0,
//     16-bit encryption key 0, 16-bit offset of the index area (16);
//   the index area at 16: a 14-byte header (flags 2, 0, the entry count
//     with the header counted, ten zero bytes), then one 14-byte entry per
//     packet (flags, type, use count, hidden count, 32-bit size, 32-bit file
//     offset), packets numbered from 1 in file order;
//   the packets' data, one after the other, in index order;
//   the document area: characters 0x21-0x7E as they are, the space as the
//     single-byte code 0x80, and function codes: single-byte codes
//     (0x80-0xCF) alone; fixed-length codes 0xF0-0xFE as code, data, code;
//     variable-length codes 0xD0-0xEF as group, subgroup, total size word,
//     flags byte (bit 7: a count byte and that many 16-bit packet IDs
//     follow), the size of the non-deletable data, the non-deletable and
//     then the deletable data, the total size again and the group.
//
// Codes are built into a Body; the builders below give the layouts the 6.x
// filter reads and writes. A Document collects the packets, which codes name
// by their index numbers, and joins everything with Assemble.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/code_body.h"
#include "tools/wp5gen/wp5_records.h"

namespace wp6rec {

using wp5rec::Bytes;

// Single-byte codes.
enum : uint8_t {
    kSpace = 0x80,
    kHardSpace = 0x81,
    kSoftHyphen = 0x82,
    kStyleParagraphMark = 0x8C,
    kHardPage = 0xC7,
    kColumnBreak = 0xC9,
    kHardReturn = 0xCC,
    kTableOff = 0xBF,
};

// Fixed-length codes.
enum : uint8_t {
    kExtendedChar = 0xF0,
    kUndo = 0xF1,
    kAttributeOn = 0xF2,
    kAttributeOff = 0xF3,
};

// Variable-length code groups.
enum : uint8_t {
    kEndOfLine = 0xD0,
    kPageGroup = 0xD1,
    kColumnGroup = 0xD2,
    kParagraphGroup = 0xD3,
    kCharacterGroup = 0xD4,
    kHeaderFooter = 0xD6,
    kNote = 0xD7,
    kNumberingMethod = 0xD9,
    kDisplayNumber = 0xDA,
    kStyle = 0xDD,
    kBox = 0xDF,
    kTabGroup = 0xE0,
};

// Attribute numbers of the attribute-on and -off codes.
enum : uint8_t {
    kAttrExtraLarge = 1,
    kAttrItalic = 8,
    kAttrBold = 12,
    kAttrUnderline = 14,
};

// Header and footer slots (the subgroup) and occurrence bytes.
enum : uint8_t { kHeaderA = 0, kHeaderB = 1, kFooterA = 2, kFooterB = 3 };
enum : uint8_t { kOccurAllPages = 0, kOccurOddPages = 1, kOccurEvenPages = 2 };

// Packet types.
enum : uint8_t {
    kSubDocumentPacket = 8,
    kBookmarkPacket = 9,
    kSummaryPacket = 18,
    kInitialFontPacket = 37,
    kStylePacket = 48,
    kBoxStylePacket = 64,
    kLineStylePacket = 66,
    kFillStylePacket = 67,
    kBorderStylePacket = 68,
    kFontPacket = 85,
    kTableNamePacket = 97,
    kTablePacket = 102,
};

// Total length of a fixed-length code (code, data, closing code): 0xF0 4,
// 0xF1 5, 0xF2-0xF5 3, 0xF6-0xF8 4, 0xF9 and 0xFA 5, 0xFB and 0xFC 6, 0xFD
// and 0xFE 8; 0 for any other byte.
size_t FixedCodeLength(uint8_t code);

// A variable-length code's parts: the flags byte (bit 7 set when packet IDs
// are given), the packet IDs, the non-deletable and the deletable data.
struct Var {
    uint8_t group;
    uint8_t subgroup;
    uint8_t flags = 0;
    std::vector<uint16_t> ids;
    Bytes nondeletable;
    Bytes deletable;
};

// The document area (or a sub-document's text), code by code (single-byte
// and fixed-length codes, bytes as they are, paragraphs ended by the hard
// return 0xCC, attribute runs F2 n F2 ... F3 n F3, extended characters F0
// number set F0: tools/common/code_body.h).
class Body : public wpgen::CodeBody<Body, Bytes, kHardReturn, kAttributeOn, kAttributeOff, kExtendedChar> {
public:
    // Characters 0x21-0x7E as they are, a space as the code 0x80.
    Body& text(const std::string& s);
    Body& var(const Var& code);
    // A code without packet IDs: flags 0 and the non-deletable data.
    Body& var(uint8_t group, uint8_t subgroup, const Bytes& nondeletable);
    // An undo group: F1 0 id F1 opens it, F1 1 id F1 closes it (id a word).
    Body& undoStart(uint16_t id);
    Body& undoEnd(uint16_t id);
    // A tab (group 0xE0) of the given subgroup (0x11 left, 0x51 centre, 0x91
    // right) to position, in WordPerfect units (1/1200 inch) from the page's
    // left edge: the position at data offset 3, 18 bytes in all.
    Body& tab(uint8_t subgroup, uint16_t position);
    // Margins in WordPerfect units: the new value, then the old one (the
    // same).
    Body& leftMargin(uint16_t units);
    Body& rightMargin(uint16_t units);
    Body& topMargin(uint16_t units);
    Body& bottomMargin(uint16_t units);
    // Justification (0xD3 5): 0 left, 1 full, 2 centre, 3 right.
    Body& justification(uint8_t mode);
    // A font change (0xD4 26) to the font descriptor packet, size in points.
    Body& fontChange(uint16_t fontPacket, uint16_t points);
    // A tab set (0xD3 4), positions relative to the left margin: per stop a
    // type byte (0 left, 1 centre, 2 right; 0x80 + n repeats the previous
    // stop n times, each the position further on) and a position.
    struct Stop {
        uint8_t type;
        uint16_t position;
    };
    Body& tabSet(const std::vector<Stop>& stops);
    // A header or footer (group 0xD6) whose text is in the sub-document
    // packet (0: switched off).
    Body& headerFooter(uint8_t slot, uint8_t occurrence, uint16_t textPacket);
    // A footnote (0xD7 0) or endnote (0xD7 2) whose text is in the packet,
    // with its end code (0xD7 1 or 3).
    Body& note(bool endnote, uint16_t textPacket);
    // A numbering method (0xD9 7 footnotes, 8 endnotes): method 1 digits,
    // 2 lower-case letters, ... 5 the characters given.
    Body& numberingMethod(bool endnote, uint8_t method, const std::string& characters);
    // The note-number codes of a note's text: 0xDA 14 (16 for an endnote),
    // the number as digits, 0xDA 15 (17).
    Body& noteNumber(bool endnote, uint16_t number);
    // The end of a note's number part (0xDD 11).
    Body& noteNumberEnd();
    // A bookmark start (flags 0x87) or end (0x86) naming its packet.
    Body& bookmark(bool start, uint16_t bookmarkPacket);
    // A comment (0xD4 29) whose text is in the sub-document packet.
    Body& comment(uint16_t textPacket);
    // A paragraph style switched on: 0xDD 4, the style's begin codes, 0xDD 5,
    // 0xDD 6, 0xDD 7. Its paragraph end: 0xDD 8, 8C CC 8C, the end codes,
    // 0xDD 9.
    Body& paragraphStyleOn(uint16_t stylePacket, const Body& beginCodes);
    Body& paragraphStyleEnd(uint16_t stylePacket, const Body& endCodes);
    // A character style: 0xDD 0, begin codes, 0xDD 1; off: 0xDD 2, end
    // codes, 0xDD 3.
    Body& characterStyleOn(uint16_t stylePacket, const Body& beginCodes);
    Body& characterStyleOff(uint16_t stylePacket, const Body& endCodes);
    // The initial style code that starts a document area (0xDD 10): its
// packet ID and three zero bytes.
    Body& initialStyle(uint16_t stylePacket);
    // A column definition (0xD2 2): type 0 newspaper, 1 balanced, 2
    // parallel, 3 parallel with block protect; column widths and the gutters
    // between them in WordPerfect units, every item fixed (flag 1); seven
    // zero bytes of deletable data. One width switches columns off.
    Body& columns(uint8_t type, const std::vector<uint16_t>& widths, uint16_t gutter);
};

struct Packet {
    uint8_t type = 0;
    Bytes data;
    uint16_t useCount = 1;
    uint16_t hiddenCount = 0;
};

// The flags byte an index entry gets for a packet type: 8 → 2, 18 → 8,
// 48 → 11, 66-68 → 9, any other 0.
uint8_t PacketFlags(uint8_t type);

// The packets of one document, numbered from 1 in the order added.
class Document {
public:
    uint16_t add(uint8_t type, const Bytes& data, uint16_t useCount = 1);
    // Prefix, index, packets, the document area.
    std::vector<uint8_t> assemble(const Body& body) const;

    std::vector<Packet> packets;
};

// ---- packet contents ---------------------------------------------------------------

// A sub-document (type 8): the word 1, the text's offset 10 and length
// (32 bits each), the text.
Bytes SubDocument(const Body& text);

// Characters as 16-bit cells (the byte, 0), then a zero cell.
Bytes& PutWide(Bytes& b, const std::string& s);

// A font descriptor (type 85): width class at 14, weight at 15, attributes
// at 16 (bit 0 italic), the name's length in bytes at 22, the name in 16-bit
// characters from 24.
Bytes FontPacket(const std::string& name, uint8_t weight, bool italic);
// The initial font (type 37): the word 1, the descriptor's packet number,
// the size in 1/3600 inch.
Bytes InitialFontPacket(uint16_t fontPacket, uint16_t points);
// What every fixture begins with: the initial font (a descriptor "Roman
// 10cpi Regular", weight 90, 12 points) in the document's packets, and a
// body starting with one-inch margins.
Body Page(Document& doc);

// A style (type 48): type 2 character, 3 paragraph; name and description in
// 16-bit characters; the begin and end codes, each of its own length.
Bytes StylePacket(uint8_t type, const std::string& name, const std::string& description, const Body& beginCodes,
                  const Body& endCodes);

// A summary record: length, tag, flags (2 for the long text fields), the
// name (empty for tags 1-51) and the contents in 16-bit characters.
Bytes SummaryRecord(uint16_t tag, const std::string& name, const std::string& contents);

// A bookmark (type 9), 82 bytes: 0, flags 24 (a start-and-end pair), 0, the
// name in 16-bit characters from 4.
Bytes BookmarkPacket(const std::string& name);

// A line style (type 66) of one solid line: no child IDs, the head with the
// predefined value 0, the line's width in WordPerfect units and its colour
// (red, green, blue).
Bytes LineStylePacket(uint16_t width, uint8_t red, uint8_t green, uint8_t blue);
// A border style (type 68) drawing the line-style packet on all four sides,
// no spacing, no shadow.
Bytes BorderStylePacket(uint16_t lineStylePacket);
// A fill style (type 67) of the predefined pattern number (-9 solid) with
// its foreground and background colours (red, green, blue).
Bytes FillStylePacket(int16_t pattern, const uint8_t foreground[3], const uint8_t background[3]);

// A table (type 102): 16, 0. Its name (type 97): the length, three zeros,
// the name in 16-bit characters, a zero cell.
Bytes TablePacket();
Bytes TableNamePacket(const std::string& name);

// ---- tables ------------------------------------------------------------------------

// A table definition (0xD4 42) with its four packet IDs (table, border
// style, 0, name), the default colour and, when a fill style is given, that
// packet as ID five and a fill block of the colours; with a side mask, ID
// five (the fill style or 0), the side line styles after it and a border
// block of the mask before the fill block; then a column code (0xD4 44) per
// width and the definition end (0xD4 43).
struct TableDefinition {
    uint16_t tablePacket = 0;
    uint16_t borderStyle = 0;
    uint16_t namePacket = 0;
    uint16_t fillStyle = 0;
    uint8_t sideMask = 0;
    std::vector<uint16_t> sideLines;  // line styles of the mask's sides: left, right, top, bottom
    uint8_t foreground[3] = {0, 0, 0};
    uint8_t background[3] = {0, 0, 0};
    std::vector<uint16_t> widths;  // WordPerfect units
};
Body& WriteTableDefinition(Body& b, const TableDefinition& t);

// A cell code: 0xD0 11 starting a row, 0xD0 10 the next cell. Line-style IDs
// top, left, bottom, right and a fill ID when any is non-zero; items: a join
// (0x85: column span, row span; a span with bit 7 set marks a covered cell)
// and the fill colours (0x86) when given.
struct Cell {
    bool rowStart = false;
    uint16_t lines[4] = {0, 0, 0, 0};  // top, left, bottom, right
    uint16_t fill = 0;
    uint8_t columnSpan = 0;
    uint8_t rowSpan = 0;
    bool fillColours = false;
    uint8_t foreground[3] = {0, 0, 0};
    uint8_t background[3] = {0, 0, 0};
};
Body& WriteCell(Body& b, const Cell& c);

// ---- borders and boxes -------------------------------------------------------------

// A border data block: its size word (the bytes after the flag word), the
// flag word (bit 15: the side mask pair follows), the side mask twice (bit
// 0 left, 1 right, 2 top, 3 bottom).
Bytes BorderBlock(uint8_t sideMask);
// A fill data block: size 8, flag word 0x8000, the foreground and the
// background colour (red, green, blue, shade 100).
Bytes FillBlock(const uint8_t foreground[3], const uint8_t background[3]);

// A page border (0xD1 16) or paragraph border (0xD3 15): flags 0x80, the
// border-style and fill-style IDs and one line-style ID per side of the
// mask; fourteen zero bytes, a word 0, the block flags (bit 15 border block,
// bit 14 fill block), the blocks.
struct Border {
    uint16_t borderStyle = 0;
    uint16_t fillStyle = 0;
    std::vector<uint16_t> sideLines;  // in the order left, right, top, bottom of the mask
    uint8_t sideMask = 0;
    bool fillColours = false;
    uint8_t foreground[3] = {0, 0, 0};
    uint8_t background[3] = {0, 0, 0};
};
Body& WriteBorder(Body& b, bool page, const Border& border);

// A box style (type 64): no name (predefined), parts A-H; part B places
// the box (anchor 0 page, 1 paragraph, 2 character; offsets, width and
// height in WordPerfect units), part C gives the content type (1 text).
struct BoxStyle {
    uint8_t anchor = 1;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t contentType = 1;
};
Bytes BoxStylePacket(const BoxStyle& s);
// A box (0xDF 1) of the style, whose contents section names the content
// packet (a sub-document) with content type 1.
Body& WriteBox(Body& b, uint16_t boxStyle, uint16_t contents);

}  // namespace wp6rec
