/*
 * Turns letters, formatting and packet contents into the bytes of a WordPerfect 6.0 file. Body's
 * builders append function codes to the document area, and the packet builders return the data
 * blocks those codes refer to. A packet goes into the Document first, because add() returns the
 * number that later codes and packets carry. Document::assemble() then works out the offsets and
 * joins prefix, index, packet data and body. Sizes and offsets are written as plain numbers, so a
 * change to any layout has to be carried into the sizes around it.
 */
#include "tools/wp6gen/wp6_records.h"

namespace wp6rec {

namespace {

constexpr uint8_t kShade = 100;  // the fourth byte of a colour as written

Bytes& PutColour(Bytes& b, const uint8_t rgb[3]) { return b.u8(rgb[0]).u8(rgb[1]).u8(rgb[2]).u8(kShade); }

}  // namespace

// The table is indexed by code - 0xF0, and 0xFF has no entry. For 0xF1 it gives 5: the code, three
// data bytes (the flag and ID word of an undo code) and the code again.
size_t FixedCodeLength(uint8_t code) {
    static const uint8_t kLengths[15] = {4, 5, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 8, 8};
    if (code < 0xF0 || code > 0xFE) return 0;
    return kLengths[code - 0xF0];
}

Body& Body::text(const std::string& s) {
    // Only the space is translated. A byte of 0x80 or above would be read back as a function code,
    // so the string should hold printable ASCII.
    for (char c : s) bytes.push_back(c == ' ' ? static_cast<uint8_t>(kSpace) : static_cast<uint8_t>(c));
    return *this;
}

Body& Body::var(const Var& code) {
    Bytes inner;
    inner.u8(code.flags);
    // The flags byte alone decides whether the list is written; IDs given with bit 7 clear are
    // left out.
    if ((code.flags & 0x80) != 0) {
        inner.u8(static_cast<uint32_t>(code.ids.size()));
        for (uint16_t id : code.ids) inner.u16(id);
    }
    // Only the non-deletable data gets a size of its own; the deletable data is what remains up to
    // the closing size word.
    inner.u16(static_cast<uint32_t>(code.nondeletable.size())).raw(code.nondeletable).raw(code.deletable);
    // The 7 bytes outside inner are group, subgroup, two size words and the closing group. A tab
    // has 1 flags byte, a 2-byte size and 8 data bytes in inner, so its total is 11 + 7 = 18.
    const uint32_t total = static_cast<uint32_t>(inner.size() + 7);
    Bytes b;
    b.u8(code.group).u8(code.subgroup).u16(total).raw(inner).u16(total).u8(code.group);
    return raw(b.v);
}

Body& Body::var(uint8_t group, uint8_t subgroup, const Bytes& nondeletable) {
    return var(Var{group, subgroup, 0, {}, nondeletable, {}});
}

Body& Body::undoStart(uint16_t id) { return fixed(kUndo, Bytes().u8(0).u16(id)); }
Body& Body::undoEnd(uint16_t id) { return fixed(kUndo, Bytes().u8(1).u16(id)); }

Body& Body::tab(uint8_t subgroup, uint16_t position) {
    return var(Var{kTabGroup, subgroup, 0, {}, {}, Bytes().u16(position).u16(position).u16(0).u16(position)});
}

namespace {

// All four margins share this shape; group and subgroup tell them apart. The first value is
// non-deletable and the second, the old value, is deletable.
Body& Measure(Body& b, uint8_t group, uint8_t subgroup, uint16_t units) {
    return b.var(Var{group, subgroup, 0, {}, Bytes().u16(units), Bytes().u16(units)});
}

}  // namespace

Body& Body::leftMargin(uint16_t units) { return Measure(*this, kColumnGroup, 0, units); }
Body& Body::rightMargin(uint16_t units) { return Measure(*this, kColumnGroup, 1, units); }
Body& Body::topMargin(uint16_t units) { return Measure(*this, kPageGroup, 0, units); }
Body& Body::bottomMargin(uint16_t units) { return Measure(*this, kPageGroup, 1, units); }

Body& Body::justification(uint8_t mode) { return var(kParagraphGroup, 5, Bytes().u8(mode)); }

Body& Body::fontChange(uint16_t fontPacket, uint16_t points) {
    // A point is 1/72 inch, thus 50 units: 12 points become 600. The word holds sizes up to 1310
    // points.
    const uint16_t size = static_cast<uint16_t>(points * 50);  // 1/3600 inch
    return var(Var{kCharacterGroup, 26, 0x80, {fontPacket}, Bytes().u16(size).u16(0).u16(0).u16(size), {}});
}

Body& Body::tabSet(const std::vector<Stop>& stops) {
    Bytes d;
    // The count is a single byte, so a set can have at most 255 entries, a repeat entry counting
    // as one.
    d.u8(0).u16(0xFFFF).u8(static_cast<uint32_t>(stops.size()));
    for (const Stop& s : stops) d.u8(s.type).u16(s.position);
    return var(kParagraphGroup, 4, d);
}

Body& Body::headerFooter(uint8_t slot, uint8_t occurrence, uint16_t textPacket) {
    // A slot that is switched off still carries an ID list, with the single ID 0.
    return var(Var{kHeaderFooter, slot, 0x80, {textPacket}, Bytes().u8(occurrence), {}});
}

Body& Body::note(bool endnote, uint16_t textPacket) {
    const uint8_t sub = endnote ? 2 : 0;
    var(Var{kNote, sub, 0x83, {textPacket}, {}, {}});
    // The end code has the next subgroup and no packet ID, so its flags lack bit 7.
    return var(Var{kNote, static_cast<uint8_t>(sub + 1), 3, {}, {}, {}});
}

Body& Body::numberingMethod(bool endnote, uint8_t method, const std::string& characters) {
    Bytes d;
    // The characters end at the zero byte, which is written even when the string is empty.
    d.u8(0).u8(method).text(characters).u8(0);
    return var(kNumberingMethod, endnote ? 8 : 7, d);
}

Body& Body::noteNumber(bool endnote, uint16_t number) {
    const uint8_t sub = endnote ? 16 : 14;
    var(Var{kDisplayNumber, sub, 3, {}, Bytes().u8(0), {}});
    text(std::to_string(number));
    return var(Var{kDisplayNumber, static_cast<uint8_t>(sub + 1), 3, {}, {}, {}});
}

Body& Body::noteNumberEnd() { return var(Var{kStyle, 11, 3, {}, {}, {}}); }

Body& Body::bookmark(bool start, uint16_t bookmarkPacket) {
    // Both flag values have bit 7 set, so start and end each name the packet, which pairs them.
    return var(Var{kCharacterGroup, 37, static_cast<uint8_t>(start ? 0x87 : 0x86), {bookmarkPacket}, {}, {}});
}

Body& Body::comment(uint16_t textPacket) { return var(Var{kCharacterGroup, 29, 0x80, {textPacket}, {}, {}}); }

namespace {

// StylePacket writes this value into the packet and the style codes repeat it, so the two agree.
// The initial style code has zeros in its place.
constexpr uint16_t kStyleMark = 0x1234;

Body& StyleOpen(Body& b, uint8_t subgroup, uint16_t stylePacket) {
    return b.var(Var{kStyle, subgroup, 0x82, {stylePacket}, Bytes().u16(kStyleMark).u8(0xFF), {}});
}
Body& StyleClose(Body& b, uint8_t subgroup) { return b.var(Var{kStyle, subgroup, 3, {}, {}, {}}); }

}  // namespace

// The begin codes are written into the text here, separately from the copy StylePacket stores in
// the packet.
Body& Body::paragraphStyleOn(uint16_t stylePacket, const Body& beginCodes) {
    StyleOpen(*this, 4, stylePacket).raw(beginCodes);
    StyleClose(*this, 5);
    var(Var{kStyle, 6, 0x82, {stylePacket}, Bytes().u16(kStyleMark), {}});
    return StyleClose(*this, 7);
}

Body& Body::paragraphStyleEnd(uint16_t stylePacket, const Body& endCodes) {
    var(Var{kStyle, 8, 0x83, {stylePacket}, Bytes().u16(kStyleMark), {}});
    // The paragraph's hard return is part of this sequence; a caller that adds its own gets an
    // extra paragraph.
    single(kStyleParagraphMark).single(kHardReturn).single(kStyleParagraphMark).raw(endCodes);
    return StyleClose(*this, 9);
}

Body& Body::characterStyleOn(uint16_t stylePacket, const Body& beginCodes) {
    StyleOpen(*this, 0, stylePacket).raw(beginCodes);
    return StyleClose(*this, 1);
}

Body& Body::characterStyleOff(uint16_t stylePacket, const Body& endCodes) {
    StyleOpen(*this, 2, stylePacket).raw(endCodes);
    return StyleClose(*this, 3);
}

Body& Body::initialStyle(uint16_t stylePacket) {
    return var(Var{kStyle, 10, 0x83, {stylePacket}, Bytes().zeros(3), {}});
}

Body& Body::columns(uint8_t type, const std::vector<uint16_t>& widths, uint16_t gutter) {
    Bytes d;
    // The count covers the columns only, not the gutters. Two widths of 4000 with a gutter of 600
    // give count 2 and then three items: 4000, 600, 4000.
    d.u8(type).u32(0).u8(static_cast<uint32_t>(widths.size()));
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i != 0) d.u8(1).u16(gutter);
        d.u8(1).u16(widths[i]);
    }
    return var(Var{kColumnGroup, 2, 0, {}, d, Bytes().zeros(7)});
}

uint8_t PacketFlags(uint8_t type) {
    switch (type) {
        case kSubDocumentPacket: return 2;
        case kSummaryPacket: return 8;
        case kStylePacket: return 11;
        case kLineStylePacket:
        case kFillStylePacket:
        case kBorderStylePacket: return 9;
        default: return 0;
    }
}

uint16_t Document::add(uint8_t type, const Bytes& data, uint16_t useCount) {
    packets.push_back(Packet{type, data, useCount, 0});
    // The size after the push is the packet's number, counted from 1, which leaves 0 free to mean
    // no packet.
    return static_cast<uint16_t>(packets.size());
}

std::vector<uint8_t> Document::assemble(const Body& body) const {
    constexpr uint32_t kIndex = 16;
    const uint32_t entries = static_cast<uint32_t>(packets.size());
    // Packet data starts right after the prefix, the index header and the entries. With just the
    // two packets of Page() that is 16 + 14 + 28 = 58; the 62-byte font packet puts the next at
    // 120, and its 6 bytes put the document area at 126.
    uint32_t offset = kIndex + 14 + 14 * entries;
    Bytes index;
    for (const Packet& p : packets) {
        const uint32_t size = static_cast<uint32_t>(p.data.size());
        index.u8(PacketFlags(p.type)).u8(p.type).u16(p.useCount).u16(p.hiddenCount).u32(size).u32(offset);
        offset += size;
    }
    Bytes out;
    // The loop has moved offset past the last packet, so it now gives the start of the document
    // area. The index is built before the prefix for this reason.
    out.u8(0xFF).text("WPC").u32(offset);
    out.u8(1).u8(10).u8(2).u8(0).u16(0).u16(kIndex);
    out.u8(2).u8(0).u16(entries + 1).zeros(10).raw(index);
    for (const Packet& p : packets) out.raw(p.data);
    out.raw(body.bytes);
    return out.v;
}

Bytes SubDocument(const Body& text) {
    Bytes b;
    // The text offset 10 is the length of this head: one word and two 32-bit values.
    b.u16(1).u32(10).u32(static_cast<uint32_t>(text.bytes.size())).raw(text.bytes);
    return b;
}

Bytes& PutWide(Bytes& b, const std::string& s) {
    for (char c : s) b.u8(static_cast<uint8_t>(c)).u8(0);
    return b.u16(0);
}

Bytes FontPacket(const std::string& name, uint8_t weight, bool italic) {
    Bytes b;
    // The name has no closing zero cell, unlike PutWide's strings; its byte length, 38 for 19
    // characters, marks the end.
    b.zeros(14).u8(0).u8(weight).u8(italic ? 1 : 0).zeros(5).u16(static_cast<uint32_t>(2 * name.size()));
    for (char c : name) b.u8(static_cast<uint8_t>(c)).u8(0);
    return b;
}

Bytes InitialFontPacket(uint16_t fontPacket, uint16_t points) {
    return Bytes().u16(1).u16(fontPacket).u16(static_cast<uint32_t>(points * 50));
}

Bytes StylePacket(uint8_t type, const std::string& name, const std::string& description, const Body& beginCodes,
                  const Body& endCodes) {
    const uint32_t n = static_cast<uint32_t>(name.size());
    const uint32_t d = static_cast<uint32_t>(description.size());
    const uint32_t begin = static_cast<uint32_t>(beginCodes.bytes.size());
    const uint32_t end = static_cast<uint32_t>(endCodes.bytes.size());
    Bytes b;
    // The head is 32 bytes and each string ends with a zero cell, so 36 + 2n + 2d is where the
    // begin codes start and 34 + 2n below is where the description starts. A four-letter name with
    // no description gives 44 and 42.
    b.u16(1).u16(0).u16(4).u16(36 + 2 * n + 2 * d).u16(0).u32(begin).u32(0).u32(0).u32(end);
    b.u8(type).u8(12).u16(kStyleMark).u16(34 + 2 * n);
    PutWide(b, name);
    PutWide(b, description);
    return b.raw(beginCodes.bytes).raw(endCodes.bytes);
}

Bytes SummaryRecord(uint16_t tag, const std::string& name, const std::string& contents) {
    const bool longText = tag == 1 || tag == 3 || tag == 7 || tag == 13 || tag == 34 || tag == 40 || tag == 50;
    Bytes fields;
    PutWide(fields, name);
    PutWide(fields, contents);
    Bytes b;
    // The length counts its own word, the tag and the flags. An empty name still takes a zero
    // cell, so "Memo" as contents gives 6 + 2 + 10 = 18.
    b.u16(static_cast<uint32_t>(6 + fields.size())).u16(tag).u16(longText ? 2 : 1).raw(fields);
    return b;
}

Bytes BookmarkPacket(const std::string& name) {
    Bytes b;
    b.u16(0).u8(24).u8(0);
    // The cut at 38 characters keeps the packet at 82 bytes: 4 + 76 + 2 fills it exactly. A longer
    // name would make the unsigned subtraction below wrap round.
    PutWide(b, name.substr(0, 38));
    return b.zeros(82 - b.size());
}

Body Page(Document& doc) {
    constexpr uint16_t kInch = 1200;  // WordPerfect units
    // The descriptor is added first because the initial font packet has to contain its number.
    const uint16_t font = doc.add(kFontPacket, FontPacket("Roman 10cpi Regular", 90, false));
    doc.add(kInitialFontPacket, InitialFontPacket(font, 12));
    Body b;
    b.leftMargin(kInch).rightMargin(kInch).topMargin(kInch).bottomMargin(kInch);
    return b;
}

Bytes LineStylePacket(uint16_t width, uint8_t red, uint8_t green, uint8_t blue) {
    constexpr uint32_t k = 1;
    Bytes b;
    // The sizes are nested, each counting the bytes after its own word: 25 for the rest of the
    // packet, 17 for the line list and 11 for the line itself. With k lines of 13 bytes the outer
    // two are 13k + 12 and 13k + 4.
    b.u16(0).u8(13 * k + 12).u8(0).u8(4).u8(0).u8(0).u8(1).u16(0);
    b.u8(13 * k + 4).u8(0).u8(0).u16(width).u8(k);
    b.u8(11).u8(0).u8(0).u16(width).u8(16).u8(0).u8(red).u8(green).u8(blue).u8(kShade).u8(0).u8(0);
    return b;
}

Bytes BorderStylePacket(uint16_t lineStylePacket) {
    Bytes b;
    b.u8(4).u8(0);
    for (int side = 0; side < 4; ++side) b.u16(lineStylePacket);
    // 39 counts everything after its word and 31 everything after its own, the eleven bytes of the
    // next statement included.
    b.u8(39).u8(0).u8(4).u8(0).u8(0).u8(1).u16(0xFFFF).u8(31).u8(0).u8(0x0F).zeros(19);
    b.u8(0).u8(0).u8(0).u8(kShade).u8(0).u8(120).u8(0).u8(0).u8(0).u8(0).u8(kShade);
    return b;
}

Bytes FillStylePacket(int16_t pattern, const uint8_t foreground[3], const uint8_t background[3]) {
    Bytes b;
    // The size 22 covers the rest of the packet, and the 14 below covers the colours with the
    // bytes around them. A negative pattern is stored in two's complement, -9 as 0xFFF7.
    b.u16(0).u8(4 + 18).u8(0).u8(4).u8(0).u8(0).u8(1).u16(static_cast<uint16_t>(pattern));
    b.u8(14).u8(0).u8(0);
    PutColour(b, foreground);
    PutColour(b, background);
    return b.u8(0).u8(2).u8(0).u8(0).u8(0);
}

Bytes TablePacket() { return Bytes().u8(16).u8(0); }

Bytes TableNamePacket(const std::string& name) {
    Bytes b;
    // The length byte counts itself, the three zeros and the closing cell: a five-letter name
    // gives 16. One byte has room for names of up to 124 characters.
    b.u8(static_cast<uint32_t>(4 + 2 * name.size() + 2)).zeros(3);
    return PutWide(b, name);
}

Body& WriteTableDefinition(Body& b, const TableDefinition& t) {
    Bytes blocks;
    uint16_t blockFlags = 0;
    std::vector<uint16_t> ids = {t.tablePacket, t.borderStyle, 0, t.namePacket};
    // With a side mask the fifth ID is written even when it is 0, so that the side lines always
    // start at the sixth. sideLines needs one entry for each bit set in the mask.
    if (t.fillStyle != 0 || t.sideMask != 0) ids.push_back(t.fillStyle);
    if (t.sideMask != 0) {
        ids.insert(ids.end(), t.sideLines.begin(), t.sideLines.end());
        blocks.raw(BorderBlock(t.sideMask));
        blockFlags |= 0x8000;
    }
    if (t.fillStyle != 0) {
        blocks.raw(FillBlock(t.foreground, t.background));
        blockFlags |= 0x4000;
    }
    Bytes d;
    d.u8(0).u8(0).u16(0).u8(0).u8(0).u8(0).u8(kShade);
    // This size includes the flag word, hence the + 2. A border block of 6 bytes and a fill block
    // of 12 give 20, with flags 0xC000.
    d.u16(static_cast<uint32_t>(blocks.size() + 2)).u16(blockFlags).raw(blocks);
    b.var(Var{kCharacterGroup, 42, 0x83, ids, d, {}});
    for (uint16_t width : t.widths) {
        Bytes c;
        c.u8(0).u16(width).u16(100).u16(100).zeros(4).u8(0).u16(0).u16(0).u8(0);
        b.var(kCharacterGroup, 44, c);
    }
    return b.var(Var{kCharacterGroup, 43, 3, {}, {}, {}});
}

Body& WriteCell(Body& b, const Cell& c) {
    Var code{kEndOfLine, static_cast<uint8_t>(c.rowStart ? 11 : 10), 0, {}, {}, {}};
    // One non-zero ID brings in all four line IDs, zeros included, since a side is known by its
    // place in the list. The order here is top, left, bottom, right, not the left, right, top,
    // bottom of the side masks.
    if (c.lines[0] != 0 || c.lines[1] != 0 || c.lines[2] != 0 || c.lines[3] != 0 || c.fill != 0) {
        code.flags = 0x80;
        code.ids.assign(c.lines, c.lines + 4);
        if (c.fill != 0) code.ids.push_back(c.fill);
    }
    code.nondeletable.u16(0);
    // Each item is enclosed by its own code byte, and one non-zero span is enough to write both.
    if (c.columnSpan != 0 || c.rowSpan != 0) code.nondeletable.u8(0x85).u8(c.columnSpan).u8(c.rowSpan).u8(0x85);
    if (c.fillColours) {
        code.nondeletable.u8(0x86);
        PutColour(code.nondeletable, c.foreground);
        PutColour(code.nondeletable, c.background);
        code.nondeletable.u8(0x86);
    }
    return b.var(code);
}

// The size 2 counts the mask pair alone, leaving out the flag word, unlike the size in a table
// definition.
Bytes BorderBlock(uint8_t sideMask) { return Bytes().u16(2).u16(0x8000).u8(sideMask).u8(sideMask); }

Bytes FillBlock(const uint8_t foreground[3], const uint8_t background[3]) {
    Bytes b;
    b.u16(8).u16(0x8000);
    PutColour(b, foreground);
    return PutColour(b, background);
}

Body& WriteBorder(Body& b, bool page, const Border& border) {
    Var code{page ? kPageGroup : kParagraphGroup, static_cast<uint8_t>(page ? 16 : 15), 0x80, {}, {}, {}};
    // Both style IDs are written even when 0, so the side lines start at the third ID.
    code.ids = {border.borderStyle, border.fillStyle};
    code.ids.insert(code.ids.end(), border.sideLines.begin(), border.sideLines.end());
    Bytes blocks;
    uint16_t blockFlags = 0;
    if (border.sideMask != 0) {
        blocks.raw(BorderBlock(border.sideMask));
        blockFlags |= 0x8000;
    }
    if (border.fillColours) {
        blocks.raw(FillBlock(border.foreground, border.background));
        blockFlags |= 0x4000;
    }
    code.nondeletable.zeros(14).u16(0).u16(blockFlags).raw(blocks);
    return b.var(code);
}

// Each lettered part starts with a size that counts the bytes after the size word. Part B's 16 are
// the flags and anchor (2), horizontal (5) and vertical (3) placement, and width and height with
// their flags (6).
Bytes BoxStylePacket(const BoxStyle& s) {
    Bytes b;
    b.u16(0);                                // no child IDs
    b.u16(0).u16(0).u8(0).u8(0).u16(0);      // name header: predefined, no name
    b.u16(1).u8(0);                          // A
    b.u16(16).u8(0).u8(s.anchor);            // B: anchor at +3
    b.u8(0).u16(s.x).u16(0);                 // horizontal flags, offset, two bytes
    b.u8(0).u16(s.y);                        // vertical flags, offset
    b.u8(0).u16(s.width).u8(0).u16(s.height);
    b.u16(5).u8(0).u8(s.contentType).u8(0).u16(0);  // C
    b.u16(1).u8(0);                          // D
    b.u16(5).u8(0).u16(0).u16(0);            // E: an empty border block
    b.u16(5).u8(0).u16(0).u16(0);            // F: an empty fill block
    b.u16(2).u8(0).u8(0);                    // G: wrap unchanged
    b.u16(1).u8(0);                          // H
    return b;
}

Body& WriteBox(Body& b, uint16_t boxStyle, uint16_t contents) {
    Var code{kBox, 1, 0x80, {boxStyle, contents}, {}, {}};
    // 16 bytes not read after the size word, a size word, the section flags
    // (bit 13: contents), the contents section: size 3, section word 0x4000,
    // the content type.
    code.nondeletable.zeros(16).u16(7).u16(0x2000).u16(3).u16(0x4000).u8(1);
    return b.var(code);
}

}  // namespace wp6rec
