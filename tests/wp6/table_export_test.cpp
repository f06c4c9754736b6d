// The 6.x table and column codes on export, written for host tables and
// column definitions, against bytes written by hand from the code layouts;
// the names of a document's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/table_export.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"

namespace {

using Bytes = std::vector<uint8_t>;
using wp5export::Hex;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// "x" in the cell.
void AddCellText(CFTable* table, uint16_t row, uint16_t col) {
    CFText* cell = table->GetCell(row, col, 0, 0, 1);
    ASSERT_NE(cell, nullptr);
    const uint8_t paraBegin = PARA_BEGIN;
    cell->Add(&paraBegin, 1);
    wp5export::AddText(cell, "x");
    cell->Send();
}

// The host document: one table of two rows in the main text, columns of
// 1200 and 2400 units, centred, row 0 a heading row that grows, row 1
// fixed at 300 units.
void TwoByTwo(CFText* text) {
    CFTable* table = text->StartTable(2, 2, 0);
    ASSERT_NE(table, nullptr);
    table->SetColWidth(0, static_cast<int32_t>(WPToHost(1200)), 0);
    table->SetColWidth(1, static_cast<int32_t>(WPToHost(2400)), 0);
    table->SetAttr(CFTable::CENTER, 1);
    table->SetRowAttr(0, CFTable::ROW_HEADING, 1);
    table->SetRowAttr(0, CFTable::AUTO_ROW_GROW, 1);
    table->SetRowHeight(1, static_cast<int32_t>(WPToHost(300)), 0);
    for (uint16_t row = 0; row < 2; ++row)
        for (uint16_t col = 0; col < 2; ++col) AddCellText(table, row, col);
    text->EndTable();
}

// The main text's first table, as the export loop meets it at START_TABLE:
// fn(table, state) with the table object of the 6.x filter's export.
template <class Fn>
void AtFirstTable(wp5export::Document& doc, Fn fn) {
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        ASSERT_EQ(state.state->cpPacketStream->Open(), 0);
        CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        ASSERT_NE(main, nullptr);
        CFText* s = main;
        for (int guard = 0; s != nullptr && s->cFribType != START_TABLE && guard < 1000; ++guard) s = bb.FetchNextObject();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->cFribType, START_TABLE);
        CWPTable table(0);
        ASSERT_NE(table.cpHostTable, nullptr);
        fn(table, state);
        bb.EndTableFetch();
        bb.EndTextStreamExport(1);
    });
}

}  // namespace

TEST(TableExport6, DefinitionColumnsCellsAndEndAsWrittenByHand) {
    wp5export::Document doc;
    doc.Import(TwoByTwo);
    Bytes body, packets;
    AtFirstTable(doc, [&](CWPTable& table, wp5export::ExportState& state) {
        ASSERT_EQ(ExportTableStart(&table), 1);
        for (uint16_t row = 0; row < 2; ++row) {
            for (uint16_t col = 0; col < 2; ++col) {
                table.cCurrentRow = static_cast<int16_t>(row);
                table.cCurrentColumn = col;
                ASSERT_EQ(ExportTableCell(table.cpHostTable->StartCellFetch(row, col), &table), 1);
            }
        }
        ASSERT_EQ(ExportTableEnd(), 1);
        body = state.Body();
        packets = wp5export::ReadAll(state.state->cpPacketStream);
    });
    // IDs: the table packet 1, no border or line style, the name packet 2;
    // centred (2), colour 0, 0, 0, shade 100, blocks size 2, no blocks.
    const Bytes definition = {0xD4, 0x2A, 0x1F, 0x00, 0x83, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                              0x0C, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x02, 0x00, 0x00, 0x00,
                              0x1F, 0x00, 0xD4};
    const auto column = [](uint8_t lo, uint8_t hi) {
        return Bytes{0xD4, 0x2C, 0x1B, 0x00, 0x00, 0x11, 0x00, 0x00, lo, hi, 0x64, 0x00, 0x64, 0x00,
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x00, 0xD4};
    };
    const Bytes definitionEnd = {0xD4, 0x2B, 0x0A, 0x00, 0x03, 0x00, 0x00, 0x0A, 0x00, 0xD4};
    // Row starts carry the row item: 4 a heading row that grows, 3 a fixed
    // row (bit 0 it does not grow, bit 1 its height: 300 = 0x012C).
    const Bytes heading = {0xD0, 0x0B, 0x11, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                           0x80, 0x04, 0x00, 0x00, 0x80, 0x11, 0x00, 0xD0};
    const Bytes fixed = {0xD0, 0x0B, 0x11, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                         0x80, 0x03, 0x2C, 0x01, 0x80, 0x11, 0x00, 0xD0};
    const Bytes next = {0xD0, 0x0A, 0x0C, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0C, 0x00, 0xD0};
    EXPECT_EQ(Hex(body), Hex(Cat({definition, column(0xB0, 0x04), column(0x60, 0x09), definitionEnd, heading, next,
                                  fixed, next, {0xBF}})));
    // The table packet (16, 0), then the name "TABLE A" (length 20).
    const Bytes name = {0x14, 0, 0, 0, 'T', 0, 'A', 0, 'B', 0, 'L', 0, 'E', 0, ' ', 0, 'A', 0, 0, 0};
    EXPECT_EQ(Hex(packets), Hex(Cat({{16, 0}, name})));
}

TEST(TableExport6, SeventyHostColumnsAreWrittenAsSixtyFour) {
    wp5export::Document doc;
    doc.Import([](CFText* text) {
        CFTable* table = text->StartTable(1, 70, 0);
        ASSERT_NE(table, nullptr);
        AddCellText(table, 0, 0);
        text->EndTable();
    });
    Bytes body;
    AtFirstTable(doc, [&](CWPTable& table, wp5export::ExportState& state) {
        EXPECT_EQ(table.cColumnCount, 64);
        ASSERT_EQ(ExportTableStart(&table), 1);
        body = state.Body();
    });
    // The definition (31 bytes), 64 column codes of 27, the end (10).
    ASSERT_EQ(body.size(), 31u + 64u * 27u + 10u);
    for (size_t i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(body[31 + 27 * i], 0xD4);
        EXPECT_EQ(body[31 + 27 * i + 1], 0x2C);
    }
}

TEST(TableExport6, TablesOfADocumentAreNamedInTurn) {
    struct Case {
        uint16_t named;  // tables named before
        const char* name;
    } cases[] = {
        {0, "A"}, {25, "Z"}, {26, "BA"}, {27, "BB"}, {675, "ZZ"},
        // Past the two-letter names they start again, still capitals.
        {676, "A"}, {702, "BA"},
    };
    wp5export::Document doc;
    doc.Import([](CFText* text) { wp5export::AddText(text, "x"); });
    doc.Export([&](CFBlackBox&, wp5export::ExportState& state) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.named);
            state.state->cTableNames = c.named;
            uint8_t buffer[kTableNameSize + 1];
            buffer[kTableNameSize] = 0xEE;
            const uint16_t length = BuildTableName(buffer, nullptr);
            const std::string letters = c.name;
            EXPECT_EQ(length, 18 + 2 * letters.size());
            EXPECT_EQ(buffer[0], length);
            std::string text;
            for (uint16_t at = 4; at + 1 < length && buffer[at] != 0; at += 2) text += static_cast<char>(buffer[at]);
            EXPECT_EQ(text, "TABLE " + letters);
            EXPECT_EQ(buffer[length - 2], 0);
            EXPECT_EQ(buffer[length - 1], 0);
            EXPECT_EQ(buffer[kTableNameSize], 0xEE) << "nothing past the buffer";
            EXPECT_EQ(state.state->cTableNames, c.named + 1);
        }
    });
}

TEST(ColumnExport6, DefinitionBreakAndColumnsOffAsWrittenByHand) {
    wp5export::Document doc;
    doc.Import([](CFText* text) { wp5export::AddText(text, "x"); });
    Bytes body;
    doc.Export([&](CFBlackBox&, wp5export::ExportState& state) {
        CWPColumns* columns = state.state->cColumns.Get();
        ASSERT_NE(columns, nullptr);
        // Two newspaper columns of 3600 units with a gutter of 600.
        const uint8_t items[9] = {1, 0x10, 0x0E, 1, 0x58, 0x02, 1, 0x10, 0x0E};
        ASSERT_EQ(columns->Define(nullptr, 0, 2, items, sizeof items), 1);
        ASSERT_EQ(WriteColumnDef(columns), 1);
        ASSERT_EQ(WriteColumnBreak(columns), 1);
        ASSERT_EQ(WriteColumnsOff(columns), 1);
        ASSERT_EQ(WriteColumnBreak(columns), 1) << "no break while columns are off";
        body = state.Body();
    });
    const Bytes definition = {0xD2, 0x02, 0x20, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
                              0x01, 0x10, 0x0E, 0x01, 0x58, 0x02, 0x01, 0x10, 0x0E, 0, 0, 0, 0, 0, 0, 0,
                              0x20, 0x00, 0xD2};
    // One column across the page (12,240 twips = 10,200 units).
    const Bytes off = {0xD2, 0x02, 0x1A, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01,
                       0xD8, 0x27, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x00, 0xD2};
    EXPECT_EQ(Hex(body), Hex(Cat({definition, {0xC9}, off})));
}

TEST(TableExport6, CellItemsOfLockAlignmentMarginsAndFill) {
    struct Case {
        const char* what;
        uint16_t col;
        CFBasicLayout::layout_align vertical;
        int16_t locked;
        int32_t top, bottom;  // host lengths
        uint16_t fill;
        Bytes items;
    } cases[] = {
        {"nothing to say", 1, CFBasicLayout::ALIGN_TOP, 0, 0, 0, 0, {}},
        // Vertical alignment as the import reads it: 1 centre, 2 bottom.
        {"centred", 1, CFBasicLayout::ALIGN_CENTER, 0, 0, 0, 0, {0x84, 0, 0, 1, 0, 0, 0, 0, 0x84}},
        {"at the bottom", 1, CFBasicLayout::ALIGN_BOTTOM, 0, 0, 0, 0, {0x84, 0, 0, 2, 0, 0, 0, 0, 0x84}},
        {"locked at the top", 1, CFBasicLayout::ALIGN_TOP, 1, 0, 0, 0, {0x84, 0x80, 0, 0, 0, 0, 0, 0, 0x84}},
        // 120 and 58 twips: 100 and 48 units, in column 0 only.
        {"margins in column 0", 0, CFBasicLayout::ALIGN_TOP, 0, 393216, 190054, 0,
         {0x82, 100, 0, 0x82, 0x83, 48, 0, 0x83}},
        {"margins elsewhere", 1, CFBasicLayout::ALIGN_TOP, 0, 393216, 190054, 0, {}},
        // Foreground red, background white; the fourth bytes carry 100.
        {"a fill", 1, CFBasicLayout::ALIGN_TOP, 0, 0, 0, 5, {0x86, 255, 0, 0, 100, 255, 255, 255, 100, 0x86}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFCell cell(0, c.col);
        cell.SetVerticalAlign(c.vertical);
        cell.SetProtect(c.locked);
        cell.cMargins.SetTop(c.top);
        cell.cMargins.SetBottom(c.bottom);
        CWPBuffer out;
        const uint16_t n = WriteCellItems(&cell, c.fill, 0xFFFFFF, 0x0000FF, nullptr, 0, c.col, &out);
        EXPECT_EQ(n, c.items.size());
        EXPECT_EQ(Hex(Bytes(out.GetData(), out.GetData() + out.GetLength())), Hex(c.items));
    }
}

namespace {

constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF;

void Sides(CFBasicLayout* layout, std::initializer_list<uint16_t> sides, uint16_t style, uint16_t twips,
           uint32_t colour) {
    for (uint16_t side : sides) SetBorderSide(layout, side, style, twips, colour, nullptr);
}

CFCell* CellOf(CFTable* table, uint16_t row, uint16_t col) {
    CFText* cell = table->GetCell(row, col, 0, 0, 1);
    CFCell* layout = cell != nullptr ? dynamic_cast<CFCell*>(cell->GetLayout()) : nullptr;
    if (layout != nullptr) layout->SetCheckBorders(1);
    return layout;
}

// One row of two growing cells (1200 and 2400 units): the table's left and
// right sides red, 24 twips, its top and bottom none; a solid grey fill
// (pattern colour white). Cell (0,0): four blue lines of 12 twips. Cell
// (0,1): left red, bottom green (12 twips), a solid yellow fill on white.
void LinedTable(CFText* text) {
    CFTable* table = text->StartTable(1, 2, 0);
    ASSERT_NE(table, nullptr);
    table->SetColWidth(0, static_cast<int32_t>(WPToHost(1200)), 0);
    table->SetColWidth(1, static_cast<int32_t>(WPToHost(2400)), 0);
    table->SetRowAttr(0, CFTable::AUTO_ROW_GROW, 1);
    Sides(table, {kSideLeft, kSideRight}, CFLine::LINE_SOLID, 24, kRed);
    table->SetBackgroundPattern(CFBasicLayout::PATTERN_BACKGROUND_SOLID);
    table->cColor.SetRGBL(0xC0C0C0, 1);
    table->cPatternColor.SetRGBL(0xFFFFFF, 1);
    CFCell* first = CellOf(table, 0, 0);
    ASSERT_NE(first, nullptr);
    Sides(first, {kSideAll}, CFLine::LINE_SOLID, 12, kBlue);
    CFCell* second = CellOf(table, 0, 1);
    ASSERT_NE(second, nullptr);
    Sides(second, {kSideLeft}, CFLine::LINE_SOLID, 12, kRed);
    Sides(second, {kSideBottom}, CFLine::LINE_SOLID, 12, kGreen);
    second->SetBackgroundPattern(CFBasicLayout::PATTERN_BACKGROUND_SOLID);
    second->cColor.SetRGBL(kYellow, 1);
    second->cPatternColor.SetRGBL(0xFFFFFF, 1);
    for (uint16_t col = 0; col < 2; ++col) AddCellText(table, 0, col);
    text->EndTable();
}

}  // namespace

// The table's border and fill go into the definition (border style, fill
// style, a line style per drawn side, the border block's side mask and the
// fill block's colours); each cell names the line styles of its own sides
// and its fill, with the fill colours as an item.
TEST(TableExport6, BordersAndFillsAsWrittenByHand) {
    wp5export::Document doc;
    doc.Import(LinedTable);
    Bytes body, packets;
    std::vector<uint16_t> types;
    uint16_t sharedUse = 0;
    AtFirstTable(doc, [&](CWPTable& table, wp5export::ExportState& state) {
        ASSERT_EQ(ExportTableStart(&table), 1);
        for (uint16_t col = 0; col < 2; ++col) {
            table.cCurrentRow = 0;
            table.cCurrentColumn = col;
            ASSERT_EQ(ExportTableCell(table.cpHostTable->StartCellFetch(0, col), &table), 1);
        }
        body = state.Body();
        for (uint16_t i = 1; i <= state.state->cPacketCount; ++i) types.push_back(LookupPacket(state.state, i)->cType);
        sharedUse = LookupPacket(state.state, 7)->cUseCount;
        packets = wp5export::ReadAll(state.state->cpPacketStream);
    });
    // Packets: 1 the border style, 2 and 3 the left and right lines, 4 the
    // fill, 5 the table, 6 its name; cell (0,0): 7 its one line; cell (0,1):
    // 8 its fill, 9 its bottom line.
    EXPECT_EQ(types, (std::vector<uint16_t>{68, 66, 66, 67, 102, 97, 66, 67, 66}));
    EXPECT_EQ(sharedUse, 4) << "cell (0,0)'s line serves its four sides";
    // The border style of sides that differ draws none: no side IDs, side
    // mask 0 (else the top and bottom would get the left line).
    ASSERT_GT(packets.size(), 12u);
    EXPECT_EQ(packets[0], 0);
    EXPECT_EQ(packets[12], 0);
    // Seven IDs: table 5, border 1, no default line, name 6, fill 4, left 2,
    // right 3. Blocks 18 bytes (size word 20): the border block (W 2, F2
    // 0x8000, side mask 3 twice) and the fill block (W 8, flags 0x8000, the
    // grey foreground and the white background, shade 100).
    const Bytes definition = {0xD4, 0x2A, 0x37, 0x00, 0x83, 0x07, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00,
                              0x04, 0x00, 0x02, 0x00, 0x03, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x64, 0x14, 0x00, 0x00, 0xC0, 0x02, 0x00, 0x00, 0x80, 0x03, 0x03, 0x08, 0x00,
                              0x00, 0x80, 0xC0, 0xC0, 0xC0, 0x64, 0xFF, 0xFF, 0xFF, 0x64, 0x37, 0x00, 0xD4};
    const size_t cells = definition.size() + 2 * 27 + 10;
    ASSERT_GE(body.size(), cells);
    EXPECT_EQ(Hex(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(definition.size()))),
              Hex(definition));
    // (0,0): four IDs of packet 7, the row item of a growing row (flags 0).
    // (0,1): top none, left not its own (column 1), bottom 9, right none,
    // fill 8; the fill item yellow on white.
    const Bytes first = {0xD0, 0x0B, 0x1A, 0x00, 0x80, 0x04, 0x07, 0x00, 0x07, 0x00, 0x07, 0x00, 0x07,
                         0x00, 0x07, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x1A, 0x00, 0xD0};
    const Bytes second = {0xD0, 0x0A, 0x21, 0x00, 0x80, 0x05, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00,
                          0x00, 0x00, 0x08, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x86, 0xFF, 0xFF, 0x00,
                          0x64, 0xFF, 0xFF, 0xFF, 0x64, 0x86, 0x21, 0x00, 0xD0};
    EXPECT_EQ(Hex(Bytes(body.begin() + static_cast<std::ptrdiff_t>(cells), body.end())), Hex(Cat({first, second})));
}

// Which sides a cell names by its position: the table's outer top and left
// are a cell's only in row 0 and column 0; bottom and right always.
TEST(TableExport6, CellLineIdsByPosition) {
    struct Case {
        const char* what;
        bool uniform;
        uint16_t row, col;
        std::vector<uint16_t> ids;  // the packet-ID list as written
        uint16_t use;               // use count of the uniform line's packet
    } cases[] = {
        // Four different lines: packets 1-4 in the order top, left, bottom,
        // right.
        {"differing, row 0 column 0", false, 0, 0, {1, 2, 3, 4}, 0},
        {"differing, row 1 column 1", false, 1, 1, {0, 0, 1, 2}, 0},
        {"uniform, row 0 column 0", true, 0, 0, {1, 1, 1, 1}, 4},
        {"uniform, row 1 column 1", true, 1, 1, {0, 0, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wp5export::Document doc;
        doc.Import([&](CFText* text) {
            CFTable* table = text->StartTable(2, 2, 0);
            ASSERT_NE(table, nullptr);
            for (uint16_t row = 0; row < 2; ++row)
                for (uint16_t col = 0; col < 2; ++col) {
                    table->SetRowAttr(row, CFTable::AUTO_ROW_GROW, 1);
                    CFCell* cell = CellOf(table, row, col);
                    ASSERT_NE(cell, nullptr);
                    Sides(cell, {kSideTop}, CFLine::LINE_SOLID, 12, kRed);
                    Sides(cell, {kSideLeft}, CFLine::LINE_SOLID, c.uniform ? 12 : 24, kRed);
                    Sides(cell, {kSideBottom}, CFLine::LINE_SOLID, 12, c.uniform ? kRed : kGreen);
                    Sides(cell, {kSideRight}, c.uniform ? CFLine::LINE_SOLID : CFLine::LINE_DOUBLE1, 12, kRed);
                    AddCellText(table, row, col);
                }
            text->EndTable();
        });
        Bytes body;
        uint16_t use = 0;
        AtFirstTable(doc, [&](CWPTable& table, wp5export::ExportState& state) {
            table.cCurrentRow = static_cast<int16_t>(c.row);
            table.cCurrentColumn = c.col;
            ASSERT_EQ(ExportTableCell(table.cpHostTable->StartCellFetch(c.row, c.col), &table), 1);
            body = state.Body();
            if (c.uniform) use = LookupPacket(state.state, 1)->cUseCount;
        });
        ASSERT_GE(body.size(), 6u + 2 * c.ids.size());
        EXPECT_EQ(body[4], 0x80);
        ASSERT_EQ(body[5], c.ids.size());
        std::vector<uint16_t> ids;
        for (size_t i = 0; i < c.ids.size(); ++i) ids.push_back(static_cast<uint16_t>(body[6 + 2 * i] | body[7 + 2 * i] << 8));
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(use, c.use);
    }
}

// Parallel columns: one column break per cell boundary, also around a cell
// without text (a break more there would move every later cell on by a
// column).
TEST(ColumnExport6, ParallelColumnsBreakOncePerCellBoundary) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint16_t>> cells;  // those with a text, in order
        std::string walk;                                   // their letters and '|' per break
    } cases[] = {
        {"every cell", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, "a|b|c|d"},
        {"an empty cell between two", {{0, 0}, {1, 0}, {1, 1}}, "a||b|c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wp5export::Document doc;
        doc.Import([&](CFText* text) {
            CFTable* table = text->StartTable(2, 2, 1);
            ASSERT_NE(table, nullptr);
            for (uint16_t col = 0; col < 2; ++col) table->SetColWidth(col, static_cast<int32_t>(WPToHost(3600)), 0);
            char letter = 'a';
            for (const auto& at : c.cells) {
                CFText* cell = table->GetCell(at.first, at.second, 0, 0, 1);
                ASSERT_NE(cell, nullptr);
                const uint8_t paraBegin = PARA_BEGIN;
                cell->Add(&paraBegin, 1);
                const char s[2] = {letter++, 0};
                wp5export::AddText(cell, s);
                cell->Send();
            }
            text->EndTable();
        });
        const Bytes body = doc.ExportBody();
        // From the first cell's text: its letters and the column breaks.
        std::string walk;
        bool started = false;
        for (uint8_t b : body) {
            started = started || b == 'a';
            if (started && b >= 'a' && b <= 'd') walk += static_cast<char>(b);
            if (started && b == 0xC9) walk += '|';
        }
        EXPECT_EQ(walk, c.walk);
    }
}
