// Builders of small 6.0 documents with boxes, borders, lines and fills
// (over the writer of tools/wp6gen), their import through wp6filter, and
// look-ups in the canonical dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/canonical_dump.h"
#include "tests/common/host_import.h"
#include "tools/wp6gen/wp6_records.h"

namespace wp6boxes {

using wp6rec::Body;
using wp6rec::Bytes;
using wp6rec::Document;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kGrey{192, 192, 192};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// A line-style packet (type 66): named (a non-empty name) or predefined
// (number), its total width and its components (width, colour), in
// WordPerfect units.
struct Component {
    uint16_t width;
    Rgb colour;
};
Bytes LineStyle(const std::string& name, int16_t number, uint16_t width, const std::vector<Component>& parts);
// A fill-style packet (type 67), named or predefined, the colour block
// right after the name: 14, 0, 0, foreground, background, 0, 2, 0, 0, 0.
Bytes FillStyle(const std::string& name, int16_t number, Rgb foreground, Rgb background);
// A 10-byte sub-document head (1, text offset as a 32-bit value at 2, text
// length at 6) and the text; offset and length as given, not checked.
Bytes SubDocument(uint32_t offset, uint32_t length, const Body& text);

// A border data block of the fields given after its flag word; W = their
// size.
Bytes Block(uint16_t flags, const Bytes& fields);
// A colour as the packets hold it: red, green, blue, shade 100.
Bytes Colour(Rgb c);

// A border-style packet (type 68): the line style on all four sides (when
// line is non-zero), corner radius, inside and outside spacing (left,
// right, top, bottom), no colour of its own, and a shadow (type 0 none),
// lengths in WordPerfect units. The shadow lies at B + 10 + 16, after the
// four side IDs' shift.
struct BorderStyle {
    uint16_t line = 0;
    uint16_t corner = 0;
    uint16_t inside[4] = {0, 0, 0, 0};
    uint16_t outside[4] = {0, 0, 0, 0};
    uint8_t shadowType = 0;
    uint16_t shadowDepth = 0;
    Rgb shadowColour = kBlack;
};
Bytes BorderStylePacket(const BorderStyle& s);

// A box-style packet: child IDs; part B as given (anchor, flags, offsets,
// width, height); part C the content type; part E with a border-style
// child when border is non-zero, part F with a fill-style child when fill
// is (the children in that order).
struct BoxStyle {
    uint8_t anchor = 1;
    uint8_t hflags = 0;
    uint16_t x = 0;
    uint8_t vflags = 0;
    uint16_t y = 0;
    uint16_t width = 1200;
    uint16_t height = 600;
    uint8_t content = 1;
    uint16_t border = 0;
    uint16_t fill = 0;
};
Bytes BoxStylePacket(const BoxStyle& s);
// A box code (0xDF 1) of these packet IDs, section flags and sections.
Body& Box(Body& b, const std::vector<uint16_t>& ids, uint16_t sectionFlags, const Bytes& sections);
// A section: its size word, the section word and the fields.
Bytes Section(uint16_t word, const Bytes& fields);

// Writes the document to a temporary file and imports it.
qptest::HostImport Import(const Document& doc, const Body& body);

// Imports tests/fixtures/wp6/NAME.wpd.
qptest::HostImport ImportFixture(const std::string& name);

// The first node (depth first) whose line begins with prefix, or null.
const qptest::DumpNode* Find(const qptest::DumpNode& root, const std::string& prefix);
// Every node whose line begins with prefix.
std::vector<const qptest::DumpNode*> FindAll(const qptest::DumpNode& root, const std::string& prefix);
// The value of the child "<key> = <value> local" ("" when there is none).
std::string Value(const qptest::DumpNode* node, const std::string& key);

}  // namespace wp6boxes
