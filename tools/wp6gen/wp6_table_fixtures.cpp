// Fixtures of tables whose cell codes the import has to keep inside the
// table: a cell before any row start, spans past the columns, a row start
// in the middle of a row and a covered cell passing more columns than the
// table has.
#include "tools/wp6gen/wp6_table_fixtures.h"

#include "tools/wp6gen/wp6_records.h"

namespace wp6rec {

namespace {

constexpr uint16_t kInch = 1200;

Body& CellCode(Body& b, bool rowStart, uint8_t columnSpan, uint8_t rowSpan) {
    Cell c;
    c.rowStart = rowStart;
    c.columnSpan = columnSpan;
    c.rowSpan = rowSpan;
    return WriteCell(b, c);
}

}  // namespace

std::vector<uint8_t> TableCellBounds() {
    Document doc;
    Body b = Page(doc);
    TableDefinition t;
    t.tablePacket = doc.add(kTablePacket, TablePacket());
    t.namePacket = doc.add(kTableNamePacket, TableNamePacket("TABLE A"));
    t.widths = {kInch, kInch, kInch};
    b.line("Before.");
    WriteTableDefinition(b, t);
    // A column code after the definition's end.
    b.var(kCharacterGroup, 44, Bytes().u8(0).u16(kInch).u16(100).u16(100).zeros(4).u8(0).u16(0).u16(0).u8(0));
    // Row 0 has no row start. "First": its own mask (bold, attribute 12),
    // its own alignment (2 centre), locked, vertical alignment 2 (bottom).
    Var first{kEndOfLine, 10, 0, {}, {}, {}};
    first.nondeletable.u16(0).u8(0x84).u8(0x83).u8(2).u8(2).u16(0x1000).u16(0).u8(0x84);
    b.var(first).text("First");
    CellCode(b, false, 5, 1).text("Wide");
    // "Next row": a heading row 600 units high that does not grow (flags
    // 7), cell margins 240 and 120 units.
    Var next{kEndOfLine, 11, 0, {}, {}, {}};
    next.nondeletable.u16(0).u8(0x80).u8(7).u16(600).u8(0x80);
    next.nondeletable.u8(0x82).u16(240).u8(0x82).u8(0x83).u16(120).u8(0x83);
    next.nondeletable.u8(0x85).u8(1).u8(0).u8(0x85);
    b.var(next).text("Next row");
    // A row start after one cell of a row.
    b.single(0xC1).text("Third row");
    // Covered, passing 127 columns; then the next cell of the row.
    CellCode(b, true, 0xFF, 1);
    b.single(0xC6).text("Simple");
    b.single(kTableOff).line("After.");
    return doc.assemble(b);
}

std::vector<uint8_t> TableSideLines() {
    Document doc;
    Body b = Page(doc);
    TableDefinition t;
    t.borderStyle = doc.add(kBorderStylePacket, BorderStylePacket(0));
    t.sideMask = 0x03;
    t.sideLines = {doc.add(kLineStylePacket, LineStylePacket(12, 255, 0, 0)),
                   doc.add(kLineStylePacket, LineStylePacket(8, 0, 0, 255))};
    t.tablePacket = doc.add(kTablePacket, TablePacket());
    t.namePacket = doc.add(kTableNamePacket, TableNamePacket("TABLE A"));
    t.widths = {2 * kInch};
    b.line("Before.");
    WriteTableDefinition(b, t);
    CellCode(b, true, 0, 0).text("Lined");
    b.single(kTableOff).line("After.");
    return doc.assemble(b);
}

std::vector<uint8_t> TableWide() {
    Document doc;
    const uint16_t font = doc.add(kFontPacket, FontPacket("Roman 10cpi Regular", 90, false));
    doc.add(kInitialFontPacket, InitialFontPacket(font, 12));
    Body b;
    TableDefinition t;
    t.tablePacket = doc.add(kTablePacket, TablePacket());
    t.namePacket = doc.add(kTableNamePacket, TableNamePacket("TABLE A"));
    t.widths.assign(70, kInch / 10);
    WriteTableDefinition(b, t);
    CellCode(b, true, 0, 0).text("first");
    b.single(0xC6).text("second");
    b.single(kTableOff).line("After.");
    return doc.assemble(b);
}

}  // namespace wp6rec
