// Table building: worksheet cells placed into host tables (sized from the
// extents, cut to the range, in pieces of 8,192 rows), held single cells,
// merge separators, row heights; against the fake host's trace and the
// real host's document model.
#include "celsiokq3/table_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/record.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"
#include "tests/celsiokq3/fake_streams.h"

namespace {

using kq3::CCell;
using kq3::CCelsioRecord;
using kq3::CCelsioTableInformation;

struct Addr {
    uint8_t ws;
    uint16_t row;
    uint8_t col;
    const char* text;
};

// A label record (0x16) of that address, as the reader's current record.
void MakeCellRecord(CCelsioRecord& rec, const Addr& a) {
    uint8_t payload[8] = {static_cast<uint8_t>(a.row & 0xFF), static_cast<uint8_t>(a.row >> 8), a.ws, a.col,
                          '\'', 'x', 0, 0};
    rec.SetRecord(CCelsioRecord::kLabel, payload, sizeof payload);
}

// The driver's record loop over these cells, reduced to placement: each
// in-range cell gets its host text and its label appended. Returns the
// number of rows that ended a call in merge mode.
int Feed(CCelsioTableInformation& t, const std::vector<Addr>& cells) {
    // A reader with a stream object (never read) so that its current record
    // counts; the records are set in place.
    kq3::CMyFileIO io(static_cast<STREAMCALLBACKS*>(nullptr), nullptr);
    CCelsioRecord rec(&io);
    int returns = 0;
    for (const Addr& a : cells) {
        MakeCellRecord(rec, a);
        t.SetCellLocation(&rec);
        if (t.IsTimeToReturn()) ++returns;
        if (!t.IsInRange(nullptr)) continue;
        if (!t.IsMerge() && !t.GetHostTable()) t.StartTable(nullptr);
        if (CFText* host = t.SendCellToHost(nullptr)) modeltest::AddText(host, a.text);
    }
    t.FinishCelsioTable();
    return returns;
}

void SetRange(CCelsioTableInformation& t, uint8_t ws1, uint16_t r1, uint8_t c1, uint8_t ws2, uint16_t r2,
              uint8_t c2) {
    t.GetRange()->FirstCell.SetCell(ws1, r1, c1);
    t.GetRange()->LastCell.SetCell(ws2, r2, c2);
}

// Extents as the pre-scan leaves them: one more than the highest row and
// column of each worksheet's cells.
void SetExtents(CCelsioTableInformation& t, const std::vector<Addr>& cells) {
    for (const Addr& a : cells) {
        kq3::DIMENSIONS& d = t.Dimensions[a.ws];
        d.row = std::max<uint32_t>(d.row, a.row + 1u);
        d.col = std::max<uint16_t>(d.col, static_cast<uint16_t>(a.col + 1));
    }
    t.cbHaveDimensions = 1;
}

// ---- against the host's model ---------------------------------------------------------------

class TableInfoModelTest : public ::testing::Test {
protected:
    // The cells imported in table mode (merge off) or merge mode into the
    // main body, opened as the driver opens it; range: fn(t) before.
    template <class F>
    void Import(const std::vector<Addr>& cells, bool merge, F&& setup) {
        const std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
            CCelsioTableInformation t;
            t.SetBBox(&bb);
            t.SetMerge(merge ? 1 : 0);
            SetExtents(t, cells);
            setup(t);
            CFText* main = merge ? nullptr : bb.StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
            returns = Feed(t, cells);
            if (main) bb.EndTextStream();
            depthAfter = bb.GetCurrentTextStream() ? 1 : 0;
        });
        EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures) << host.Dump();
    }
    void Import(const std::vector<Addr>& cells, bool merge) {
        Import(cells, merge, [](CCelsioTableInformation&) {});
    }

    qphost::Host host;
    int returns = 0;
    int depthAfter = -1;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(text.substr(at, nl - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

// The text of a content in the dump: its "text" lines joined, paragraphs
// separated by '\n'.
std::string ContentText(const std::string& dump, const std::string& content) {
    const std::vector<std::string> lines = Lines(dump);
    std::string out;
    bool in = false;
    bool firstPara = true;
    for (const std::string& line : lines) {
        if (line.rfind("  content \"", 0) == 0) {
            in = line == "  content \"" + content + "\"";
            continue;
        }
        if (!in) continue;
        if (Contains(line, "paragraph ")) {
            if (!firstPara) out += '\n';
            firstPara = false;
        } else if (line.rfind("      text \"", 0) == 0) {
            out += line.substr(12, line.size() - 13);
        } else if (Contains(line, "tab")) {
            out += '\t';
        }
    }
    return out;
}

// The text of cell (row, col) of the n-th table in the dump's named
// objects, or "(none)".
std::string CellText(const std::string& dump, size_t table, uint16_t row, uint16_t col) {
    const std::vector<std::string> lines = Lines(dump);
    size_t seen = 0;
    bool in = false;
    const std::string want = "      cell " + std::to_string(row) + " " + std::to_string(col) + " ";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("    grid ", 0) == 0) in = seen++ == table;
        if (!in || lines[i].rfind(want, 0) != 0 || i + 1 >= lines.size()) continue;
        const std::string& t = lines[i + 1];
        const size_t q = t.find("text \"");
        if (q == std::string::npos) return "(no text)";
        return ContentText(dump, t.substr(q + 6, t.size() - q - 7));
    }
    return "(none)";
}

TEST_F(TableInfoModelTest, SmallWorksheetFillsTheGrid) {
    Import({{0, 0, 0, "a"}, {0, 0, 1, "b"}, {0, 0, 2, "c"}, {0, 1, 0, "d"}, {0, 1, 2, "f"}}, false);
    const std::string dump = host.Dump();
    EXPECT_TRUE(Contains(dump, "grid 2 rows 3 columns")) << dump;
    const char* texts[2][3] = {{"a", "b", "c"}, {"d", "(none)", "f"}};
    for (uint16_t r = 0; r < 2; ++r)
        for (uint16_t c = 0; c < 3; ++c) EXPECT_EQ(CellText(dump, 0, r, c), texts[r][c]) << r << " " << c;
    // (ToUnits(12240) - ToUnits(4320)) / 3.
    EXPECT_TRUE(Contains(dump, "8650752L")) << dump;
}

TEST_F(TableInfoModelTest, RangeCutsTheTableAndMovesItsCorner) {
    // B3..D9: 7 rows, 3 columns; B3 lands in row 0, column 0.
    Import({{0, 0, 0, "out"}, {0, 2, 1, "B3"}, {0, 8, 3, "D9"}, {0, 9, 4, "E10"}}, false,
           [](CCelsioTableInformation& t) { SetRange(t, 0, 2, 1, 0, 8, 3); });
    const std::string dump = host.Dump();
    EXPECT_TRUE(Contains(dump, "grid 7 rows 3 columns")) << dump;
    EXPECT_EQ(CellText(dump, 0, 0, 0), "B3") << dump;
    EXPECT_EQ(CellText(dump, 0, 6, 2), "D9") << dump;
    EXPECT_FALSE(Contains(dump, "text \"out\"")) << dump;
    EXPECT_FALSE(Contains(dump, "text \"E10\"")) << dump;
}

TEST_F(TableInfoModelTest, OneRowRangeStillGetsATable) {
    Import({{0, 4, 0, "x"}, {0, 4, 1, "y"}}, false, [](CCelsioTableInformation& t) { SetRange(t, 0, 4, 0, 0, 4, 1); });
    EXPECT_TRUE(Contains(host.Dump(), "grid 1 rows 2 columns")) << host.Dump();
}

TEST_F(TableInfoModelTest, SingleCellsArriveAsParagraphs) {
    struct Placed {
        uint16_t row;
        uint16_t col;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Addr> cells;
        size_t grids;                    // tables expected
        std::vector<Placed> tableCells;  // of the first table
        std::vector<std::string> texts;  // every text written, somewhere
    };
    const Case cases[] = {
        {"one cell", {{0, 3, 2, "only"}}, 0, {}, {"only"}},
        {"one cell per worksheet", {{0, 0, 0, "w0"}, {1, 5, 5, "w1"}}, 0, {}, {"w0", "w1"}},
        // The second worksheet's first cell is held in turn and goes into
        // that worksheet's table with the second.
        {"single then two", {{0, 0, 0, "s"}, {1, 0, 0, "p"}, {1, 0, 1, "q"}}, 1, {{0, 0, "p"}, {0, 1, "q"}}, {"s"}},
        {"table then single", {{0, 0, 0, "a"}, {0, 1, 0, "b"}, {1, 0, 0, "c"}}, 1, {{0, 0, "a"}, {1, 0, "b"}}, {"c"}},
    };
    for (const Case& c : cases) {
        host.ClearDocument();
        Import(c.cells, false);
        const std::string dump = host.Dump();
        size_t grids = 0;
        for (size_t at = dump.find("    grid "); at != std::string::npos; at = dump.find("    grid ", at + 1)) ++grids;
        EXPECT_EQ(grids, c.grids) << c.name << "\n" << dump;
        for (const Placed& p : c.tableCells) EXPECT_EQ(CellText(dump, 0, p.row, p.col), p.text) << c.name << "\n" << dump;
        for (const std::string& t : c.texts) EXPECT_TRUE(Contains(dump, "text \"" + t + "\"")) << c.name << "\n" << dump;
        EXPECT_EQ(depthAfter, 0) << c.name;
    }
}

TEST_F(TableInfoModelTest, TablesArePiecesOf8192Rows) {
    // 10,000 rows: 8,192 and 1,808; row 8,192 is the second piece's row 0.
    Import({{0, 0, 0, "first"}, {0, 8191, 0, "last1"}, {0, 8192, 0, "first2"}, {0, 9999, 0, "end"}}, false);
    std::string dump = host.Dump();
    EXPECT_TRUE(Contains(dump, "grid 8192 rows 1 columns")) << dump;
    EXPECT_TRUE(Contains(dump, "grid 1808 rows 1 columns")) << dump;
    EXPECT_TRUE(Contains(dump, "cell 8191 0")) << dump;
    EXPECT_TRUE(Contains(dump, "cell 1807 0")) << dump;
    EXPECT_FALSE(Contains(dump, "cell 8192 0")) << dump;

    // Pieces count from the range's first row, and the range's last row
    // cuts the last piece: rows 100..10099 of a 20,000-row worksheet.
    host.ClearDocument();
    Import({{0, 100, 0, "r0"}, {0, 8292, 0, "r8192"}, {0, 10099, 0, "rlast"}, {0, 19999, 0, "beyond"}}, false,
           [](CCelsioTableInformation& t) { SetRange(t, 0, 100, 0, 0, 10099, 0); });
    dump = host.Dump();
    EXPECT_TRUE(Contains(dump, "grid 8192 rows 1 columns")) << dump;
    EXPECT_TRUE(Contains(dump, "grid 1808 rows 1 columns")) << dump;
    EXPECT_TRUE(Contains(dump, "cell 0 0")) << dump;
    EXPECT_FALSE(Contains(host.TextView(), "beyond"));
}

TEST_F(TableInfoModelTest, SparseRowsSkipWholePieces) {
    // A worksheet whose second cell is two pieces further on: the empty
    // piece between is still a table, and the cell lands in the third.
    Import({{0, 0, 0, "a"}, {0, 20000, 0, "b"}}, false);
    const std::string dump = host.Dump();
    size_t grids = 0;
    for (size_t at = dump.find("grid 8192 rows"); at != std::string::npos; at = dump.find("grid 8192 rows", at + 1))
        ++grids;
    EXPECT_EQ(grids, 2u) << dump;
    EXPECT_TRUE(Contains(dump, "grid 3617 rows 1 columns")) << dump;
    EXPECT_TRUE(Contains(dump, "cell 3616 0")) << dump;
}

TEST_F(TableInfoModelTest, MergeSeparatesCellsByTabsAndRowsByParagraphs) {
    struct Case {
        const char* name;
        std::vector<Addr> cells;
        bool range;
        const char* text;
        int returns;
    };
    const Case cases[] = {
        {"rows and gaps", {{0, 0, 0, "A1"}, {0, 0, 2, "C1"}, {0, 1, 0, "A2"}}, false, "A1\t\tC1\nA2", 1},
        // A worksheet change is a row change, even on the same row.
        {"worksheets", {{0, 0, 0, "x"}, {0, 0, 1, "y"}, {1, 0, 3, "z"}}, false, "x\ty\nz", 1},
        // Cells outside the range place no separators (A1..B1 on worksheet 0).
        {"range", {{0, 0, 0, "A1"}, {0, 0, 3, "D1"}, {0, 1, 0, "A2"}, {0, 0, 1, "B1"}}, true, "A1\tB1", 0},
    };
    for (const Case& c : cases) {
        host.ClearDocument();
        Import(c.cells, true, [&](CCelsioTableInformation& t) {
            if (c.range) SetRange(t, 0, 0, 0, 0, 0, 1);
        });
        const std::string text = host.TextView();
        EXPECT_TRUE(Contains(text, c.text)) << c.name << "\n" << text;
        EXPECT_FALSE(Contains(host.Dump(), "grid ")) << c.name;
        EXPECT_EQ(returns, c.returns) << c.name;
        // The merge stream was started and ended by the builder.
        EXPECT_EQ(depthAfter, 0) << c.name;
    }
}

// ---- against the fake host's trace ------------------------------------------------------------

class TableInfoTraceTest : public ::testing::Test {
protected:
    TableInfoTraceTest() {
        conv.host.SetStringProperty(29, "Cell");
        t.SetBBox(conv.bb);
    }
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : conv.host.Trace())
            if (Contains(line, part)) ++n;
        return n;
    }
    bbfake::Conversion conv;
    CCelsioTableInformation t;
};

TEST_F(TableInfoTraceTest, DefaultColumnWidthIsShared) {
    const std::vector<Addr> cells = {{0, 0, 0, "a"}, {0, 0, 3, "d"}};
    SetExtents(t, cells);
    CFText* main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    ASSERT_NE(main, nullptr);
    Feed(t, cells);
    // (40,108,032 - 14,155,776) / 4 columns.
    EXPECT_EQ(Count("SETPROP 276 6488064L"), 1u) << conv.host.TraceText();
    EXPECT_EQ(Count("TEXT \"a\""), 1u);
    EXPECT_EQ(Count("TEXT \"d\""), 1u);
    EXPECT_EQ(t.GetHostTable(), nullptr);
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST_F(TableInfoTraceTest, MergeSendsTabsAndParagraphBreaks) {
    t.SetMerge(1);
    Feed(t, {{0, 0, 0, "A1"}, {0, 0, 2, "C1"}, {0, 1, 0, "A2"}});
    EXPECT_EQ(Count("TAB"), 2u) << conv.host.TraceText();
    EXPECT_EQ(Count("CREATE 429"), 0u);
    EXPECT_EQ(conv.bb->GetCurrentTextStream(), nullptr);
    EXPECT_EQ(conv.host.Depth(), 0) << conv.host.TraceText();
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST(TableInfoTest, NothingToSizeGivesNoTable) {
    bbfake::Conversion conv;
    CCelsioTableInformation t;
    t.SetBBox(conv.bb);
    CFText* main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    ASSERT_NE(main, nullptr);
    // The range starts beyond the worksheet's extents: no rows, no table;
    // the cells go out as text, each on its own.
    SetExtents(t, {{0, 1, 1, ""}});
    SetRange(t, 0, 5, 0, 0, 9, 9);
    CCell cell(0);
    cell.SetCell(0, 6, 0);
    EXPECT_EQ(t.StartTable(&cell), nullptr);
    EXPECT_EQ(t.SendCellToHost(&cell), nullptr) << "a given cell without a table has nowhere to go";
    t.FinishCelsioTable();
    EXPECT_EQ(conv.host.Errors(), 0);
}


std::vector<uint8_t> CellPayload(uint8_t ws, uint16_t row, uint8_t col) {
    return {static_cast<uint8_t>(row & 0xFF), static_cast<uint8_t>(row >> 8), ws, col, '\'', 'x', 0};
}

// A row-height record (0x1B, subtype 2007) of worksheet ws: (row, twips).
std::vector<uint8_t> RowHeights(uint8_t ws, const std::vector<std::pair<uint16_t, uint16_t>>& rows) {
    std::vector<uint8_t> p = {0xD7, 0x07, ws, 0};
    for (const auto& r : rows) {
        const uint8_t entry[8] = {static_cast<uint8_t>(r.first & 0xFF), static_cast<uint8_t>(r.first >> 8),
                                  static_cast<uint8_t>(r.second & 0xFF), static_cast<uint8_t>(r.second >> 8), 0, 0, 0, 0};
        p.insert(p.end(), entry, entry + 8);
    }
    return p;
}

TEST(TableInfoScanTest, PreScanGivesExtentsAndRewinds) {
    std::vector<uint8_t> bytes;
    wsfake::PutRecord(bytes, 0x00, {0x00, 0x10, 0x04, 0x00});
    wsfake::PutRecord(bytes, 0x04, {0, 0, 0, 0, 2});
    wsfake::PutRecord(bytes, 0x16, CellPayload(0, 4, 1));
    wsfake::PutRecord(bytes, 0x17, CellPayload(0, 9, 0));
    wsfake::PutRecord(bytes, 0x18, CellPayload(1, 0, 7));
    wsfake::PutRecord(bytes, 0x14, CellPayload(2, 40000, 255));  // rows beyond 16 bits signed
    wsfake::PutRecord(bytes, 0x01, {});
    wsfake::PutRecord(bytes, 0x16, CellPayload(3, 1, 1));  // after the end: not seen
    wsfake::MemStream m;
    m.data = bytes;
    STREAMCALLBACKS table = wsfake::Table(&m);
    kq3::CMyFileIO io(&table, &m);
    CCelsioRecord rec(&io);
    ASSERT_EQ(rec.GetNextRecord(), 1);  // the BOF

    CCelsioTableInformation t;
    t.GetDiminsions(&rec, nullptr);
    EXPECT_EQ(t.GetActiveWorksheet(), 2);
    struct Want {
        uint8_t ws;
        uint32_t rows;
        uint16_t cols;
    };
    for (const Want& w : {Want{0, 10, 2}, Want{1, 1, 8}, Want{2, 40001, 256}, Want{3, 0, 0}}) {
        EXPECT_EQ(t.GetDimensions(w.ws).row, w.rows) << int(w.ws);
        EXPECT_EQ(t.GetDimensions(w.ws).col, w.cols) << int(w.ws);
    }
    EXPECT_EQ(rec.GetRecordType(), 0x00) << "the BOF is current again";
    EXPECT_EQ(rec.NextRecordType(), 0x04);
}

TEST_F(TableInfoModelTest, RowHeightsGoToTheirTableRows) {
    std::vector<uint8_t> bytes;
    // Heights of another worksheet first: they do not stop the reader.
    wsfake::PutRecord(bytes, 0x1B, RowHeights(1, {{0, 600}}));
    wsfake::PutRecord(bytes, 0x1B, RowHeights(0, {{0, 999}, {2, 400}, {3, 300}}));
    wsfake::MemStream m;
    m.data = bytes;
    STREAMCALLBACKS table = wsfake::Table(&m);
    // Owned by the builder's reader.
    auto* io = new kq3::CMyFileIO(&table, &m);
    io->SetTempFile(1);
    // Range from row 3 (index 2): worksheet row 2 is table row 0.
    Import({{0, 2, 0, "a"}, {0, 3, 0, "b"}, {0, 4, 0, "c"}}, false, [&](CCelsioTableInformation& t) {
        SetRange(t, 0, 2, 0, 0, 100, 10);
        t.cRowInformation = new CCelsioRecord(io);
    });
    const std::string dump = host.Dump();
    EXPECT_TRUE(Contains(dump, "grid 3 rows 1 columns")) << dump;
    // ToUnits((400 / 20) * 32) and ToUnits((300 / 20) * 32).
    EXPECT_TRUE(Contains(dump, "6(24,0) layout\n            12 length = 2097152L")) << dump;
    EXPECT_TRUE(Contains(dump, "6(24,1) layout\n            12 length = 1572864L")) << dump;
    // Row 0 lies before the range; worksheet 1 has no table.
    EXPECT_FALSE(Contains(dump, std::to_string(CCelsioTableInformation::ToUnits(999 / 20 * 32)) + "L")) << dump;
    EXPECT_FALSE(Contains(dump, std::to_string(CCelsioTableInformation::ToUnits(600 / 20 * 32)) + "L")) << dump;
}

}  // namespace
