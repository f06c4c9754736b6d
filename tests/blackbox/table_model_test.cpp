// Tables imported into the host's grid through the black box and read back
// by the export walk: sizes, attributes, joins, range marks and cell texts
// make the round trip; what does not is said where it is tested.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"

namespace {

using modeltest::AddText;
using modeltest::U;
using Failures = std::vector<std::string>;

// Sizes go to the table as whole numbers times 65536, so 14 * kPt is 917504. As an int32_t the
// product holds up to 32767 whole units.
constexpr int32_t kPt = 65536;

// A null text becomes a printable word, because building a std::string from a null pointer is
// undefined and would hide which comparison failed.
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// A test calls Import first and Export second. Both run a conversion on the same host member, so
// whatever Export reads has passed through the host's document and not through objects left over
// from the import.
class TableModelTest : public ::testing::Test {
protected:
    // fn(CFTable*, CFText* main) between StartTable and EndTable of the main
    // body, after the text "before".
    template <class F>
    void Import(uint16_t rows, uint16_t cols, int16_t parallel, F&& fn) {
        // An ASSERT leaves just the lambda it stands in. If StartTable gives null, fn and EndTable
        // are skipped; if an ASSERT fails inside fn, control comes back here and EndTable still
        // closes the table.
        const Failures failures = modeltest::ImportMainBody(host, [&](CFText* main) {
            AddText(main, "before");
            CFTable* table = main->StartTable(rows, cols, parallel);
            ASSERT_NE(table, nullptr);
            fn(table, main);
            main->EndTable();
        });
        EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    }

    // fn(CFBlackBox&, CFTable*) with the main body's table fetched, as an
    // export filter meets it in the walk.
    template <class F>
    void Export(F&& fn) {
        // Without this flag a body with no table would end the loop quietly, fn would not run, and
        // the test would pass having checked nothing.
        bool found = false;
        const Failures failures = modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
            bb.GetCmdbuff()->SelectBaseFoundry();
            CFText* stream = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
            // The guard stops the walk after 50 objects, so a stream that does not reach its end
            // shows up as a failed expectation and not as a hang.
            for (int guard = 0; stream && guard < 50 && !stream->IsEndStream(); ++guard) {
                // Opening the stream already places it on its first object, and this fetch moves
                // past that one unexamined. Import puts the text "before" there, so the table
                // comes second and is not skipped.
                bb.FetchNextObject();
                if (stream->cFribType != START_TABLE && stream->cFribType != START_PARALLEL_COLUMNS) continue;
                CFTable* table = bb.StartTableFetch();
                ASSERT_NE(table, nullptr);
                found = true;
                // The table is current just between StartTableFetch and EndTableFetch, so fn has
                // to do all its cell reading here and must not keep the pointer.
                fn(bb, table);
                bb.EndTableFetch();
                break;
            }
            bb.CleanUpTextStreams();
            bb.GetCmdbuff()->DeselectBaseFoundry();
        });
        EXPECT_TRUE(found) << "no table in the main body";
        EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    }

    // The text of cell (row, col) read through its export stream; "(none)"
    // when the table gives no stream for it.
    static std::string CellText(CFBlackBox& bb, CFTable* table, uint16_t row, uint16_t col) {
        // StartCellFetch prepares the cell that the kCell stream below then takes up, so it has to
        // come first. On null no stream has been opened and there is nothing to end.
        if (!table->StartCellFetch(row, col)) return "(none)";
        CFText* cell = bb.StartTextStreamExport(CFText::kCell, nullptr, 1, 0);
        if (!cell) return "(no stream)";
        std::string text;
        // Runs of text are joined and other objects passed over until END_CELL. A cell without
        // text therefore gives an empty string, which differs from "(none)" for a position that
        // has no stream.
        for (int guard = 0; guard < 20 && cell->cFribType != END_CELL && !cell->IsEndStream(); ++guard) {
            if (cell->cFribType == TEXT) text += Str(bb.GetText(1, 0, 0)->cpTextBuf);
            bb.FetchNextObject();
        }
        // The cell stream has to be closed before the next cell is opened, or the following
        // CellText call would start on top of it.
        bb.EndTextStreamExport(1);
        return text;
    }

    // GoogleTest builds a new fixture for each test, so the tables of one test are not seen by
    // another.
    qphost::Host host;
};

TEST_F(TableModelTest, SizesAttributesAndCellsMakeTheRoundTrip) {
    Import(2, 3, 0, [](CFTable* t, CFText*) {
        t->SetDefaultRowHeight(14 * kPt);
        t->SetDefaultColWidth(72 * kPt);
        // Columns 0 and 2 and row 1 get sizes of their own. Column 1 and row 0 are left out on
        // purpose and must come back with the defaults, 72 and 14.
        t->SetColWidth(0, 100 * kPt, 0);
        // The last argument is 1 here and 0 for column 0. It comes back as bit 32 in the second
        // value of the column's entry.
        t->SetColWidth(2, 50 * kPt, 1);
        t->SetRowHeight(1, 30 * kPt, 0);
        t->SetRowAttr(0, CFTable::ROW_HEADING, 1);
        t->SetCenter(1);
        t->SetHonorProtect(1);
        t->SetSpanPages(1);
        t->SetDisableMouseResizing(1);
        const char* texts[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
        for (uint16_t r = 0; r < 2; ++r)
            for (uint16_t c = 0; c < 3; ++c) AddText(t->GetCell(r, c, 0, 0, 0), texts[r][c]);
    });
    Export([](CFBlackBox& bb, CFTable* t) {
        EXPECT_TRUE(t->IsTable());
        EXPECT_EQ(t->GetNumRows(), 2);
        EXPECT_EQ(t->GetNumCols(), 3);
        EXPECT_EQ(t->GetDefaultRowHeight(), 14 * kPt);
        EXPECT_EQ(t->GetDefaultColWidth(), 72 * kPt);
        EXPECT_EQ(t->GetColWidth(0), 100 * kPt);
        EXPECT_EQ(t->GetColWidth(1), 72 * kPt);
        EXPECT_EQ(t->GetColWidth(2), 50 * kPt);
        EXPECT_EQ(t->GetRowHeight(0), 14 * kPt);
        EXPECT_EQ(t->GetRowHeight(1), 30 * kPt);
        ASSERT_NE(t->GetColEntry(2), nullptr);
        EXPECT_EQ(t->GetColEntry(2)->GetSecond() & 32, 32) << "locked";
        EXPECT_EQ(t->GetColEntry(1), nullptr) << "only columns of their own get entries";
        EXPECT_TRUE(t->IsRowHeading(0));
        EXPECT_FALSE(t->IsRowHeading(1));
        EXPECT_TRUE(t->IsCenter());
        EXPECT_TRUE(t->IsHonorProtect());
        EXPECT_TRUE(t->IsSpanPages());
        EXPECT_TRUE(t->IsDisableMouseResizing());
        // This attribute was not set on import; checking it shows that the getters do not simply
        // answer yes.
        EXPECT_FALSE(t->IsAutoRowGrow());
        const char* texts[2][3] = {{"a", "b", "c"}, {"d", "e", "f"}};
        for (uint16_t r = 0; r < 2; ++r)
            for (uint16_t c = 0; c < 3; ++c) EXPECT_EQ(CellText(bb, t, r, c), texts[r][c]) << r << " " << c;
        EXPECT_EQ(CellText(bb, t, 2, 0), "(none)") << "no such row";
    });
}

TEST_F(TableModelTest, JoinsAndRangeMarksMakeTheRoundTrip) {
    Import(3, 3, 0, [](CFTable* t, CFText*) {
        AddText(t->GetCell(0, 0, 0, 0, 0), "joined");
        AddText(t->GetCell(2, 2, 0, 0, 0), "last");
        // The numbers are taken as a pair of rows and a pair of columns: 1, 0 and 1, 0 cover rows
        // 0 to 1 and columns 0 to 1, a 2 by 2 block that starts at the cell already holding
        // "joined".
        ASSERT_EQ(t->JoinCells(1, 0, 1, 0), 1) << "corners given backwards";
        // Rows come before columns and each pair may be reversed: 2, 1 and 2, 0 are read back as
        // rows 1 to 2 and columns 0 to 2.
        ASSERT_EQ(t->SetRangeMark(U("Totals"), 2, 1, 2, 0), 1);
    });
    Export([](CFBlackBox& bb, CFTable* t) {
        CFCellJoin* mark = t->GetFirstRangeMark();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(Str(mark->GetName()), "Totals");
        EXPECT_EQ(mark->GetFirstRow(), 1);
        EXPECT_EQ(mark->GetLastRow(), 2);
        EXPECT_EQ(mark->GetFirstCol(), 0);
        EXPECT_EQ(mark->GetLastCol(), 2);
        // The join from the same import must not turn up in the list of range marks.
        EXPECT_EQ(t->GetNextRangeMark(), nullptr);

        // The join's first cell spans it; the cells it covers are not cells.
        ASSERT_NE(t->StartCellFetch(0, 0), nullptr);
        // The layout is read before CellText opens a stream for this cell, since opening the
        // stream takes the prepared cell away from the table.
        const CFCell* first = static_cast<const CFCell*>(t->GetCurrentCell()->GetLayout());
        EXPECT_EQ(first->GetConnectedRows(), 2);
        EXPECT_EQ(first->GetConnectedCols(), 2);
        EXPECT_TRUE(first->IsTopLeft());
        EXPECT_EQ(CellText(bb, t, 0, 0), "joined");
        EXPECT_EQ(CellText(bb, t, 1, 1), "(none)");
        EXPECT_EQ(CellText(bb, t, 0, 1), "(none)");
        // Cell (0, 2) lies just outside the joined block, so it still has a stream of its own,
        // unlike (0, 1).
        EXPECT_EQ(CellText(bb, t, 0, 2), "");
        EXPECT_EQ(CellText(bb, t, 2, 2), "last");
    });
}

// A new host table is 0 x 0: the first rows and columns go in "after 0",
// and a table grows to hold the cells and sizes a filter gives it.
TEST_F(TableModelTest, TheGridGrowsFromEmpty) {
    Import(0, 0, 0, [](CFTable* t, CFText*) {
        // An index past the edge widens the grid to index plus one: column 1 makes two columns,
        // and row 2 in the next call makes three rows.
        t->SetColWidth(1, 40 * kPt, 0);
        AddText(t->GetCell(2, 0, 0, 0, 0), "grown");
        EXPECT_EQ(t->GetNumRows(), 3);
        EXPECT_EQ(t->GetNumCols(), 2);
    });
    Export([](CFBlackBox& bb, CFTable* t) {
        EXPECT_EQ(t->GetNumRows(), 3);
        EXPECT_EQ(t->GetNumCols(), 2);
        EXPECT_EQ(t->GetColWidth(1), 40 * kPt);
        EXPECT_EQ(CellText(bb, t, 2, 0), "grown");
        // No call on import named this cell. It exists because the grid grew as a full rectangle
        // around the column and the row that were named.
        EXPECT_EQ(CellText(bb, t, 0, 1), "");
    });
}

TEST_F(TableModelTest, ParallelColumnsComeBackAsSuch) {
    // The third argument makes these parallel columns, which the walk in Export meets as
    // START_PARALLEL_COLUMNS and fetches in the same way as a table.
    Import(1, 2, 1, [](CFTable* t, CFText*) {
        AddText(t->GetCell(0, 0, 0, 0, 0), "left");
        AddText(t->GetCell(0, 1, 0, 0, 0), "right");
    });
    Export([](CFBlackBox& bb, CFTable* t) {
        EXPECT_TRUE(t->IsParallelColumns());
        EXPECT_EQ(t->GetNumCols(), 2);
        EXPECT_EQ(CellText(bb, t, 0, 0), "left");
        EXPECT_EQ(CellText(bb, t, 0, 1), "right");
    });
}

// Known: the page break of a cell's row is sent (304 on the row) but not
// read back.
TEST_F(TableModelTest, APageBreakRowIsSentButNotReadBack) {
    Import(2, 1, 0, [](CFTable* t, CFText*) {
        AddText(t->GetCell(0, 0, 0, 0, 0), "top");
        CFText* cell = t->GetCell(1, 0, 0, 0, 0);
        // The stream that GetCell returns carries a cell layout, which is what makes the cast to
        // CFCell valid.
        static_cast<CFCell*>(cell->GetLayout())->AddPageBreak();
        AddText(cell, "next page");
    });
    bool sent = false;
    for (const std::string& path : host.Paths()) {
        const qphost::Value* v = host.Property(path, 304);
        // The path is matched by its last 7 characters. The size test comes first because size() -
        // 7 is unsigned and would wrap for a shorter path. If several paths match, the last one
        // decides the result.
        if (v && path.size() >= 7 && path.compare(path.size() - 7, 7, "6(24,1)") == 0) sent = v->number == 1;
    }
    EXPECT_TRUE(sent) << host.Dump();
    Export([](CFBlackBox& bb, CFTable* t) {
        ASSERT_NE(t->StartCellFetch(1, 0), nullptr);
        EXPECT_FALSE(static_cast<const CFCell*>(t->GetCurrentCell()->GetLayout())->HasPageBreak());
        // The row has no entry on the export side, while the text of its cell still comes through.
        EXPECT_EQ(t->GetRowEntry(1), nullptr);
        EXPECT_EQ(CellText(bb, t, 1, 0), "next page");
    });
}

}  // namespace
