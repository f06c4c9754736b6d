// CFTable and its list nodes: the rows, columns, margins, joins and range
// marks a filter collects, the commands a table sends on import and reads
// on export, against the fake host's trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/graphic.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "blackbox/wire/command_block.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fork_reader.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

using bbfake::ForkEntry;
using bbfake::kPt;
using bbfake::S;
using bbfake::Str;
using bbfake::U;

constexpr int32_t kNotSet = CFTable::kNotSet;

// A host grid as far as the table's commands need one: GETPROP by the
// arguments of the innermost SELECT ("6 24 2", "106", "317 \"M1\""), cells
// that exist, mark listings and lookups, names for new range marks.
class GridAnswers : public bbfake::SendHook {
public:
    // W, L and T build a fork entry from its type, its number and its text. A string entry leaves
    // the number at 0, and L carries a signed value through as its 32 bits.
    static ForkEntry W(uint16_t v) { return {cmdblock::kWord, v, ""}; }
    static ForkEntry L(int32_t v) { return {cmdblock::kDWord, static_cast<uint32_t>(v), ""}; }
    static ForkEntry T(const std::string& v) { return {cmdblock::kString, 0, v}; }

    // Registering on the host that the fixture already owns means the hook must be built after
    // that host.
    explicit GridAnswers(bbfake::FakeHost& host) : SendHook(host) {}

    // The key is the text of one SELECT, not the whole path, so a value set for "106" answers
    // within whatever selection 106 is nested in. Setting the same select and property again
    // overwrites the earlier value.
    void Prop(const std::string& select, uint16_t property, const ForkEntry& v) { cValues[{select, property}] = v; }
    // Only StartCellFetch needs these: a cell not listed here is answered as nonexistent when the
    // table asks with two numbers.
    void Cell(uint16_t row, uint16_t col) { cCells.insert({row, col}); }
    void Marks(const std::vector<std::string>& names) { cMarks = names; }
    // Verb 93 with a mark name answers the document's name for it.
    void Lookup(const std::string& mark, const std::string& name) { cLookups[mark] = name; }

protected:
    // Follows the command stream to know what is selected, and writes responses for the queries
    // the tests have prepared. The host's own return value is handed back unchanged, and a query
    // with no prepared property keeps the responses the fake host gave.
    int16_t Answer(CCmdLogData* block, int16_t answer) override {
        const CCommandForkData& args = block->cArgumentFork;
        std::vector<ForkEntry> a;
        for (uint16_t i = 0; i < args.cForkCount; ++i) {
            ForkEntry e;
            // An argument that cannot be read leaves the command to the fake host, before the
            // selection path has been touched.
            if (!bbfake::ReadForkEntry(args, i, &e)) return answer;
            a.push_back(e);
        }
        if (a.empty() || a[0].type != cmdblock::kWord) return answer;
        const uint32_t verb = a[0].number;
        if (verb == verb::kSelect) {
            // Strings are quoted and numbers are not, so SELECT 6 24 2 gives the key "6 24 2",
            // while selecting 6 by name gives 6 "Table1" and does not match a value stored under
            // plain "6".
            std::string key;
            for (size_t i = 1; i < a.size(); ++i) {
                if (i > 1) key += " ";
                key += a[i].type == cmdblock::kString ? "\"" + a[i].text + "\"" : std::to_string(a[i].number);
            }
            cPath.push_back(key);
        } else if (verb == verb::kDeselect) {
            // A DESELECT with nothing recorded is ignored, since selections opened before the hook
            // was in place never reached cPath.
            if (!cPath.empty()) cPath.pop_back();
        } else if (verb == verb::kGetProperty && a.size() > 1) {
            const uint16_t property = static_cast<uint16_t>(a[1].number);
            auto found = cValues.find({cPath.empty() ? "" : cPath.back(), property});
            // The response repeats the property number as a word ahead of the value.
            if (found != cValues.end()) bbfake::WriteResponses(block, {W(property), found->second});
        } else if (verb == CFTable::kVerbCellExists && a.size() == 3 && a[2].type == cmdblock::kString) {
            // The same verb serves two questions, told apart by the type of the last argument.
            // This test has to come before the numeric one, which would also accept three entries.
            // An unknown mark is answered with an empty string rather than with no response.
            auto found = cLookups.find(a[2].text);
            bbfake::WriteResponses(block, {T(found != cLookups.end() ? found->second : "")});
        } else if (verb == CFTable::kVerbCellExists && a.size() == 3) {
            const bool exists = cCells.count({static_cast<uint16_t>(a[1].number), static_cast<uint16_t>(a[2].number)});
            bbfake::WriteResponses(block, {W(exists ? 1 : 0)});
        } else if (verb == CFTable::kVerbListMarks) {
            std::vector<ForkEntry> names;
            for (const std::string& m : cMarks) names.push_back(T(m));
            bbfake::WriteResponses(block, names);
        } else if (verb == CFTable::kVerbMark && a.size() == 6) {
            // Six entries are the verb, the kind and four numbers, as in MARK 309 2 1 3 1. The
            // counter is raised before use, so the first mark in a test is "Range1" and the next
            // "Range2".
            bbfake::WriteResponses(block, {T("Range" + std::to_string(++cRanges))});
        }
        return answer;
    }

private:
    // Innermost selection last; GETPROP looks only at the back.
    std::vector<std::string> cPath;
    std::map<std::pair<std::string, uint16_t>, ForkEntry> cValues;
    std::set<std::pair<uint16_t, uint16_t>> cCells;
    std::vector<std::string> cMarks;
    std::map<std::string, std::string> cLookups;
    uint32_t cRanges = 0;
};

using G = GridAnswers;

// The selections CreateTable leaves open, the host naming the layout "Text1".
const Lines kCreated3x2 = {"SELECT 522",       "  SELECT 84",        "    CREATE 429 -> \"Text1\"",
                           "    SELECT 6 \"Text1\"", "      SELECT 106", "        VERB5 24 1 3 0 0",
                           "        VERB5 43 1 2 0 0"};
// What Send ends with.
const Lines kSendEnd = {"        DESELECT", "      SETPROP 194 0", "      DESELECT", "    DESELECT", "  DESELECT"};
// The table layout block with no attributes set.
const Lines kLayoutBlock = {"        SELECT 6", "          SETPROP 72 0", "          SETPROP 124 0",
                            "          SETPROP 124 1", "          DESELECT"};

// Lets an expected trace be put together from the shared blocks, in the order given.
Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class TableTest : public ::testing::Test {
protected:
    // The trace is cleared so that a test sees only what its own table sends, without the lines
    // from setting up the conversion.
    TableTest() : grid(conv.host) { conv.host.ClearTrace(); }
    // Runs after each test body, so an error the fake host counted fails the test even when the
    // trace looked right.
    ~TableTest() override { EXPECT_EQ(conv.host.Errors(), 0); }

    void Clear() { conv.host.ClearTrace(); }
    const Lines& Trace() const { return conv.host.Trace(); }
    std::string Text() const { return conv.host.TraceText(); }
    bool Has(const std::string& line) const { return std::find(Trace().begin(), Trace().end(), line) != Trace().end(); }
    // Compares the start of a line after its indentation, so the nesting depth does not matter. It
    // is a prefix match: "SELECT 6 24 1" would also count a line for row 10, so end the text with
    // a space or give all the numbers where that matters.
    size_t Count(const std::string& head) const {
        return static_cast<size_t>(std::count_if(Trace().begin(), Trace().end(), [&](const std::string& l) {
            const size_t at = l.find_first_not_of(' ');
            return at != std::string::npos && l.compare(at, head.size(), head) == 0;
        }));
    }
    // The lines inside the table's content up to its closing DESELECT,
    // unindented by the content's depth.
    Lines Body() const {
        // Content lines are indented by eight spaces or more. Only a DESELECT at exactly eight
        // closes the content; the deeper ones belong to nested blocks and stay in the result.
        // Without a Clear after CreateTable the two VERB5 lines of the creation would come first.
        Lines out;
        for (const std::string& l : Trace()) {
            if (l == "        DESELECT") break;
            if (l.size() > 8 && l.compare(0, 8, "        ") == 0) out.push_back(l.substr(8));
        }
        return out;
    }
    // The lines of a cell's (row, col) selections in the body.
    Lines CellBlock(const std::string& select) const {
        // Takes the first block whose opening line equals the given text, and drops its two spaces
        // of indentation. A missing block gives an empty list, which looks the same as a block
        // with nothing in it, so tests for absence use Count.
        Lines out;
        const Lines body = Body();
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] != select) continue;
            for (size_t j = i + 1; j < body.size() && body[j] != "  DESELECT"; ++j) out.push_back(body[j].substr(2));
            break;
        }
        return out;
    }
    // A cell content and layout name for every (row, col) the test uses.
    void NameCell(uint16_t row, uint16_t col) {
        // The layout name differs per cell, as "CellLayout0 1" for row 0 and column 1, but the
        // content name is stored under "106" and so is shared by all cells and by the table's own
        // content.
        const std::string at = std::to_string(row) + " " + std::to_string(col);
        grid.Prop("6 25 " + at, CFTable::kPropName, G::T("CellLayout" + at));
        grid.Prop("106", CFTable::kPropName, G::T("CellText"));
    }

    // Declared before grid because grid is constructed from conv.host; members are destroyed in
    // reverse order, so the hook also goes before the host does.
    bbfake::Conversion conv;
    GridAnswers grid;
};

// ---- list nodes ---------------------------------------------------------------------

TEST_F(TableTest, VisitedCellsAreKeptOnceInOrderAndConsumedOnce) {
    // An entry built from an index and one value leaves the second value unset and allocates no
    // visited list; the list comes with the first SETCELLVISITED.
    CFRowColSize entry(4, kNotSet);
    EXPECT_EQ(entry.GetIndex(), 4);
    EXPECT_EQ(entry.GetFirst(), kNotSet);
    EXPECT_EQ(entry.GetSecond(), kNotSet);
    EXPECT_EQ(entry.GetRevision(), REV_TYPE_NONE);
    EXPECT_EQ(entry.CELLVISITED(1), 0) << "no list yet";
    // Marking a cell that is already in the list still reports 1, but adds no second node: five
    // calls leave the three ids 1, 3 and 5.
    for (uint16_t id : {5, 1, 3, 5, 1}) EXPECT_EQ(entry.SETCELLVISITED(id), 1);
    std::vector<uint16_t> ids;
    for (CFCELLID* n = static_cast<CFCELLID*>(entry.cpVisited->First()); n; n = n->Next()) ids.push_back(n->GetID());
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 3, 5}));
    // Asking removes the id it finds, so the second question about 3 is answered 0. The order of
    // asking need not follow the order of the list, and the emptied list itself stays allocated.
    EXPECT_EQ(entry.CELLVISITED(3), 1);
    EXPECT_EQ(entry.CELLVISITED(3), 0);
    EXPECT_EQ(entry.CELLVISITED(2), 0);
    EXPECT_EQ(entry.CELLVISITED(5), 1);
    EXPECT_EQ(entry.CELLVISITED(1), 1);
    EXPECT_EQ(entry.cpVisited->First(), nullptr);
}

TEST_F(TableTest, JoinCornersGivenBackwardsAreSwapped) {
    // Rows and columns are put in order independently of each other: 3, 1, 0, 2 swaps only the
    // rows, and 3, 1, 2, 0 swaps both pairs. A join of one single cell is left as it is.
    struct Case {
        uint16_t fr, lr, fc, lc;
        uint16_t wantFr, wantLr, wantFc, wantLc;
    } cases[] = {
        {1, 3, 0, 2, 1, 3, 0, 2},
        {3, 1, 0, 2, 1, 3, 0, 2},
        {1, 3, 2, 0, 1, 3, 0, 2},
        {3, 1, 2, 0, 1, 3, 0, 2},
        {2, 2, 4, 4, 2, 2, 4, 4},
    };
    for (const Case& c : cases) {
        CFCellJoin join;
        join.SET(c.fr, c.lr, c.fc, c.lc);
        EXPECT_EQ(join.GetFirstRow(), c.wantFr);
        EXPECT_EQ(join.GetLastRow(), c.wantLr);
        EXPECT_EQ(join.GetFirstCol(), c.wantFc);
        EXPECT_EQ(join.GetLastCol(), c.wantLc);
    }
}

TEST_F(TableTest, JoinAndRangeMarkCommands) {
    // The two commands describe an area differently. The join sends its corners, so rows 1 to 3
    // and columns 0 to 2 become VERB45 1 0 3 2. The range mark sends its first cell and then
    // counts: rows 2 to 4 in column 1 become 2 1 3 1, with 4 - 2 + 1 = 3 rows.
    CFCellJoin join;
    join.SET(3, 1, 2, 0);
    join.CONNECTCELLS();
    CFCellJoin mark;
    mark.SET(4, 2, 1, 1);
    mark.SENDRANGEMARK();
    EXPECT_EQ(Trace().size(), 1u) << "a range mark without a name is not sent:\n" << Text();
    ASSERT_EQ(mark.SetName(S("Totals")), 1);
    mark.SENDRANGEMARK();
    // The host's name for the mark is recorded with the range's.
    EXPECT_EQ(Trace(), (Lines{"VERB45 1 0 3 2", "MARK 309 2 1 3 1", "SELECT 313",
                              "  VERB7 \"Totals\" \"Range1\"", "  DESELECT"}));
}

// ---- rows, columns and the grid -----------------------------------------------------

TEST_F(TableTest, ConstructionLeavesEverythingUnset) {
    // The row and column getters are asked about index 3 of a table with none, which shows that
    // they fall back to the unset default instead of needing an entry. The lists stay null until
    // something is recorded, and constructing a table sends nothing.
    CFTable t;
    EXPECT_EQ(t.GetDefaultRowHeight(), 65535) << "not set is 0xFFFF, not -1";
    EXPECT_EQ(t.GetDefaultColWidth(), 65535);
    EXPECT_EQ(t.GetNumRows(), 0);
    EXPECT_EQ(t.GetNumCols(), 0);
    EXPECT_EQ(t.GetRowHeight(3), 65535);
    EXPECT_EQ(t.GetColWidth(3), 65535);
    EXPECT_TRUE(t.IsTable());
    EXPECT_FALSE(t.IsParallelColumns());
    EXPECT_EQ(t.cpRowList, nullptr);
    EXPECT_EQ(t.cpColMargins, nullptr);
    EXPECT_EQ(t.GetCurrentCell(), nullptr);
    EXPECT_EQ(t.GetSuperLayoutName(), nullptr);
    EXPECT_EQ(t.GetDefaultCellLayout(), nullptr);
    EXPECT_EQ(t.GetFirstRangeMark(), nullptr);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(TableTest, CreateTableAndParallelColumns) {
    {
        // The first table is sent inside its own scope, which closes the selections it left open;
        // the second one then starts from the outermost level and its trace positions can be
        // compared by index.
        CFTable t;
        t.CreateTable(3, 2);
        EXPECT_EQ(Trace(), kCreated3x2);
        EXPECT_EQ(Str(t.GetSuperLayoutName()), "Text1");
        EXPECT_EQ(t.GetNumRows(), 3);
        EXPECT_EQ(t.GetNumCols(), 2);
        EXPECT_EQ(t.GetRootContentName(), nullptr) << "read only in table-filter mode";
        t.Send();
    }
    Clear();
    {
        CFTable t;
        t.CreateParallelColumns(1, 4);
        // Parallel columns differ from a table in the kind they create, 531 instead of 429; the
        // rows and columns are inserted by the same commands. The host numbers its names on, so
        // this one is "Text2".
        EXPECT_EQ(Trace()[2], "    CREATE 531 -> \"Text2\"");
        EXPECT_EQ(Trace()[5], "        VERB5 24 1 1 0 0");
        EXPECT_EQ(Trace()[6], "        VERB5 43 1 4 0 0");
        EXPECT_TRUE(t.IsParallelColumns());
        t.Send();
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TableTest, TableFilterModeKeepsTheRootContentName) {
    // Has to be set before CreateTable, because the name is read while the table's content is
    // being selected. The extra GETPROP is then the last command of the creation.
    conv.bb->cbTableFilter = 1;
    grid.Prop("106", CFTable::kPropName, G::T("Root7"));
    CFTable t;
    t.CreateTable(1, 1);
    EXPECT_EQ(Trace().back(), "        GETPROP 29 -> 29");
    EXPECT_EQ(Str(t.GetRootContentName()), "Root7");
    t.Send();
}

TEST_F(TableTest, CountsBeyondTheMaximumAreCapped) {
    CFTable t;
    // The maxima are 32767 rows and 255 columns. The inserts carry the capped numbers too, so the
    // host's grid and the table's own counts agree.
    t.CreateTable(40000, 300);
    EXPECT_EQ(t.GetNumRows(), CFTable::kMaxRows);
    EXPECT_EQ(t.GetNumCols(), CFTable::kMaxCols);
    EXPECT_TRUE(Has("        VERB5 24 1 32767 0 0"));
    EXPECT_TRUE(Has("        VERB5 43 1 255 0 0"));
    t.Send();
}

// Growing the grid: an index at or beyond the count inserts the missing
// rows or columns after the last one, and into an empty host table "after
// 0", which the host reads as the start.
TEST_F(TableTest, SettersGrowTheTable) {
    // An insert reads as the kind (24 for rows, 43 for columns), 1, how many, after which index,
    // and 0. For column 5 of a table with 3, the columns 3, 4 and 5 are missing, so 3 are inserted
    // after column 2 and the count becomes 6. The largest row index is 32766, which gives a count
    // of 32767; index 32767 is refused and nothing is sent.
    struct Case {
        const char* what;
        uint16_t rows, cols;
        bool row;  // a row height, else a column width
        uint16_t index;
        const char* insert;  // nullptr: no insert
        uint16_t count;      // the count afterwards
    } cases[] = {
        {"column 5 of 3", 1, 3, false, 5, "VERB5 43 1 3 2 0", 6},
        {"column inside", 1, 3, false, 2, nullptr, 3},
        {"column 0 of an empty table", 1, 0, false, 0, "VERB5 43 1 1 0 0", 1},
        {"column 2 of an empty table", 1, 0, false, 2, "VERB5 43 1 3 0 0", 3},
        {"row 4 of 2", 2, 1, true, 4, "VERB5 24 1 3 1 0", 5},
        {"row 2 of an empty table", 0, 1, true, 2, "VERB5 24 1 3 0 0", 3},
        {"last row there can be", 1, 1, true, 32766, "VERB5 24 1 32766 0 0", 32767},
        {"row beyond the maximum", 1, 1, true, 32767, nullptr, 1},
        {"column beyond the maximum", 1, 1, false, 255, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFTable t;
        t.CreateTable(c.rows, c.cols);
        // Drops the inserts that CreateTable itself sent, so what follows comes from the setter
        // alone.
        Clear();
        if (c.row)
            t.SetRowHeight(c.index, 5 * kPt, 0);
        else
            t.SetColWidth(c.index, 5 * kPt, 0);
        if (c.insert)
            EXPECT_EQ(Trace(), Lines{std::string("        ") + c.insert});
        else
            EXPECT_TRUE(Trace().empty()) << Text();
        EXPECT_EQ(c.row ? t.GetNumRows() : t.GetNumCols(), c.count);
        // A refused index must leave no entry behind; any other index must have one, whether or
        // not the table had to grow for it.
        const bool refused = c.index >= (c.row ? CFTable::kMaxRows : CFTable::kMaxCols);
        EXPECT_EQ((c.row ? t.GetRowEntry(c.index) : t.GetColEntry(c.index)) == nullptr, refused);
        if (!refused) {
            EXPECT_EQ(c.row ? t.GetRowHeight(c.index) : t.GetColWidth(c.index), 5 * kPt);
        }
        t.Send();
    }
}

TEST_F(TableTest, RowAndColumnEntries) {
    CFTable t;
    t.CreateTable(3, 3);
    // The rows are set in the order 2, 0, 1 on purpose. The last argument is the lock, kept as the
    // bit 32 in the entry's second value; calling again for row 0 with 0 clears that bit and keeps
    // the height.
    t.SetRowHeight(2, 10 * kPt, 1);
    t.SetRowHeight(0, 12 * kPt, 1);
    t.SetRowHeight(0, 12 * kPt, 0);
    t.SetRowAttr(1, CFTable::ROW_HEADING, 1);
    t.SetRowAttr(1, CFTable::AUTO_ROW_GROW, 1);
    // Clearing one attribute must not disturb the others: the entry of row 1 is left with
    // ROW_HEADING alone.
    t.SetRowAttr(1, CFTable::AUTO_ROW_GROW, 0);
    t.SetColWidth(1, 30 * kPt, 1);
    t.SetDefaultRowHeight(8 * kPt);

    // Sorted by index whatever the order of setting.
    std::vector<uint16_t> rows;
    for (CFRowColSize* e = static_cast<CFRowColSize*>(t.cpRowList->First()); e; e = e->Next()) rows.push_back(e->GetIndex());
    EXPECT_EQ(rows, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(t.GetRowEntry(0)->GetSecond(), 0) << "lock cleared again";
    EXPECT_EQ(t.GetRowEntry(2)->GetSecond(), 32);
    EXPECT_EQ(t.GetRowEntry(1)->GetSecond(), CFTable::ROW_HEADING);
    EXPECT_EQ(t.GetColEntry(1)->GetSecond(), 32);
    // A row entry without a height reads as the default.
    EXPECT_EQ(t.GetRowHeight(1), 8 * kPt);
    EXPECT_EQ(t.GetRowHeight(2), 10 * kPt);
    EXPECT_TRUE(t.IsRowHeading(1));
    EXPECT_FALSE(t.IsRowHeading(0));
    EXPECT_FALSE(t.IsRowHeading(9));
    // Auto-grow: the row entry's bit when there is an entry, else the table's.
    t.SetAutoRowGrow(1);
    EXPECT_FALSE(t.IsAutoRowGrow(1));
    EXPECT_TRUE(t.IsAutoRowGrow(9));
    t.SetRowAttr(2, CFTable::AUTO_ROW_GROW, 1);
    t.SetAutoRowGrow(0);
    EXPECT_TRUE(t.IsAutoRowGrow(2));
    EXPECT_FALSE(t.IsAutoRowGrow(9));
    t.Send();
}

TEST_F(TableTest, ColumnGutterAndMargins) {
    // The gutter is halved and each half goes to one side of the gap: the right margin of the
    // column and the left margin of the next. The halving truncates toward zero, so 7 gives 3 and
    // -7 gives -3, and the odd unit is dropped. After the last column there is no neighbor, and
    // none is created for it.
    struct Case {
        uint16_t col;
        int32_t gutter;
        int32_t right;      // of col
        bool nextHasLeft;   // col + 1 gets the left half
    } cases[] = {
        {0, 7, 3, true},
        {1, 7, 3, true},
        {2, 7, 3, false},  // the last column
        {0, -7, -3, true},
    };
    for (const Case& c : cases) {
        CFTable t;
        t.CreateTable(1, 3);
        t.SetColGutter(c.col, c.gutter);
        const CFRowColSize* e = t.GetColMargins(c.col);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetSecond(), c.right);
        EXPECT_EQ(e->GetFirst(), kNotSet);
        const CFRowColSize* next = t.GetColMargins(static_cast<uint16_t>(c.col + 1));
        if (c.nextHasLeft) {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->GetFirst(), c.right);
            EXPECT_EQ(next->GetSecond(), kNotSet);
        } else {
            EXPECT_EQ(next, nullptr);
        }
        EXPECT_EQ(t.GetNumCols(), 3);
        t.Send();
    }
    // Setting one side leaves the other alone: column 1 gets its left and right margins from two
    // separate calls. The call at the maximum index is ignored, and margins do not add columns to
    // the table.
    CFTable t;
    t.CreateTable(1, 2);
    t.SetColMargins(0, kPt, 2 * kPt);
    t.SetColLeftMargin(1, 3 * kPt);
    t.SetColRightMargin(1, 4 * kPt);
    t.SetColLeftMargin(CFTable::kMaxCols, kPt);
    EXPECT_EQ(t.GetColMargins(0)->GetFirst(), kPt);
    EXPECT_EQ(t.GetColMargins(0)->GetSecond(), 2 * kPt);
    EXPECT_EQ(t.GetColMargins(1)->GetFirst(), 3 * kPt);
    EXPECT_EQ(t.GetColMargins(1)->GetSecond(), 4 * kPt);
    EXPECT_EQ(t.GetNumCols(), 2);
    t.Send();
}

// Indices from the maximum on are refused everywhere, so that no index + 1
// wraps.
TEST_F(TableTest, IndicesBeyondTheMaximumAreRefused) {
    CFTable t;
    t.CreateTable(1, 1);
    Clear();
    // R and C are the first refused indices; R - 1 and C - 1 are still accepted.
    const uint16_t R = CFTable::kMaxRows, C = CFTable::kMaxCols;
    struct Case {
        uint16_t fr, lr, fc, lc;
        int16_t ok;
    } cases[] = {
        {0, R - 1, 0, C - 1, 1}, {0, R, 0, 0, 0}, {R, 0, 0, 0, 0}, {0, 0, C, 0, 0},
        {0, 0, 0, C, 0},         {0, 0xFFFF, 0, 0, 0},
    };
    // Joins and range marks share the same limits, so both are driven by the same cases. The
    // accepted case reaches far beyond the 1 by 1 table and still sends nothing at this point:
    // these calls record the area for Send and do not grow the grid.
    for (const Case& c : cases) {
        EXPECT_EQ(t.JoinCells(c.fr, c.lr, c.fc, c.lc), c.ok);
        EXPECT_EQ(t.SetRangeMark(S("r"), c.fr, c.lr, c.fc, c.lc), c.ok);
    }
    // The indices are valid here, so a missing name is the only reason left to refuse.
    EXPECT_EQ(t.SetRangeMark(S(""), 0, 0, 0, 0), 0) << "a range mark has a name";
    EXPECT_EQ(t.SetRangeMark(nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(t.GetCell(R, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(t.GetCell(0, C, 0, 0, 0), nullptr);
    EXPECT_EQ(t.StartCellFetch(R, 0), nullptr);
    EXPECT_EQ(t.StartCellFetch(0, C), nullptr);
    t.SetRowAttr(R, CFTable::ROW_HEADING, 1);
    t.SetColGutter(C, 8);
    EXPECT_TRUE(Trace().empty()) << Text();
    // A refused setter does not even allocate its list, so the table looks as if it had never been
    // called.
    EXPECT_EQ(t.cpRowList, nullptr);
    EXPECT_EQ(t.cpColMargins, nullptr);
    t.Send();
}

// ---- Send ---------------------------------------------------------------------------

TEST_F(TableTest, SendOfAnEmptyTable) {
    CFTable t;
    t.CreateTable(3, 2);
    // The layout block goes out even when no attribute was set. Send then closes the selections
    // that CreateTable left open, and a second call finds nothing to do.
    t.Send();
    EXPECT_EQ(Trace(), Join({kCreated3x2, kLayoutBlock, kSendEnd}));
    Clear();
    t.Send();
    EXPECT_TRUE(Trace().empty()) << "sent once";
}

TEST_F(TableTest, SendWithoutCreateSendsNothing) {
    CFTable t;
    // The table's own bookkeeping goes on without a host table: the width is recorded and the
    // column count rises to 1, while no insert is sent for it.
    t.SetColWidth(0, kPt, 0);
    t.JoinCells(0, 0, 0, 0);
    t.GetCell(0, 0, 0, 0, 0);
    t.Send();
    EXPECT_TRUE(Trace().empty()) << "a table not open in the host is not grown either:\n" << Text();
    EXPECT_EQ(t.GetNumCols(), 1);
}

TEST_F(TableTest, DefaultsAndAttributesSendOnlyWhatWasSet) {
    CFTable t;
    t.CreateTable(3, 2);
    Clear();
    t.SetDefaultCellStyle(S("CellStyle"));
    t.SetDefaultColWidth(72 * kPt);
    // Bits in cAttr that the filter never set are not sent.
    t.cAttr = 0xFF;
    t.Send();
    EXPECT_EQ(Body(), (Lines{"SETPROP 297 \"CellStyle\"", "SETPROP 276 " + U(72 * kPt), "SELECT 6", "  SETPROP 72 0",
                             "  SETPROP 124 0", "  SETPROP 124 1", "  DESELECT"}));

    // Switching an attribute off is also sent, because it was set. Automatic row growth is written
    // as 3 for on and 0 for off, and property 30 is inverted: disabling the mouse resizing writes
    // 0.
    struct Case {
        void (CFTable::*set)(int16_t);
        int16_t on;
        Lines body;
    } cases[] = {
        {&CFTable::SetAutoRowGrow, 1, {"SETPROP 193 3"}},
        {&CFTable::SetAutoRowGrow, 0, {"SETPROP 193 0"}},
        {&CFTable::SetDisableMouseResizing, 1, {"SETPROP 30 0"}},
        {&CFTable::SetDisableMouseResizing, 0, {"SETPROP 30 1"}},
        {&CFTable::SetCenter, 1, {"  SETPROP 273 1"}},
        {&CFTable::SetCenter, 0, {"  SETPROP 273 0"}},
        {&CFTable::SetHonorProtect, 1, {"  SETPROP 372 1"}},
        {&CFTable::SetSpanPages, 0, {"  SETPROP 382 0"}},
    };
    for (const Case& c : cases) {
        CFTable table;
        table.CreateTable(1, 1);
        Clear();
        (table.*c.set)(c.on);
        table.Send();
        Lines want = c.body;
        // The two leading spaces tell the case where its line belongs. An indented line is a
        // property of the layout and goes inside the SELECT 6 block, before its closing SETPROP
        // 124 1; the others are sent on the content, ahead of the block.
        if (c.body[0].compare(0, 2, "  ") == 0) {
            want = {"SELECT 6", "  SETPROP 72 0", "  SETPROP 124 0", c.body[0], "  SETPROP 124 1", "  DESELECT"};
        } else {
            want.insert(want.end(), {"SELECT 6", "  SETPROP 72 0", "  SETPROP 124 0", "  SETPROP 124 1", "  DESELECT"});
        }
        EXPECT_EQ(Body(), want) << c.body[0];
    }
    // SetAttr records the bits too (the WordPerfect imports call it).
    CFTable table;
    // SetAttr must mark the bit as changed as well as set it, since Send leaves out bits without
    // that mark. The other attributes stay unmarked.
    table.CreateTable(1, 1);
    table.SetAttr(CFTable::CENTER, 1);
    EXPECT_TRUE(table.ChangedCenter());
    EXPECT_TRUE(table.IsCenter());
    EXPECT_FALSE(table.ChangedSpanPages());
    table.Send();
}

TEST_F(TableTest, RowAndColumnInfo) {
    CFTable t;
    t.CreateTable(3, 2);
    Clear();
    // A block is sent only for a row or column with an entry, so row 2 and column 0 are absent
    // below. An entry sends its flags whether on or off, but its height only when it has one: row
    // 1 has none, so property 12 is left out. The lock of row 0 appears as 467 with 0.
    t.SetRowHeight(0, 20 * kPt, 1);
    t.SetRowAttr(1, CFTable::AUTO_ROW_GROW, 1);
    t.SetRowAttr(1, CFTable::SPAN_PAGES, 1);
    t.SetRowAttr(1, CFTable::ROW_HEADING, 1);
    // The revision is written straight into the entry that the setters above have created. In the
    // trace it comes first in its block, as 295 for an insertion and 296 for a deletion.
    t.GetRowEntry(1)->cRevision = REV_TYPE_INSERTION;
    t.SetColWidth(1, 40 * kPt, 0);
    t.GetColEntry(1)->cRevision = REV_TYPE_DELETION;
    t.Send();
    EXPECT_EQ(Body(), Join({{"SELECT 6", "  SETPROP 72 0", "  SETPROP 124 0", "  SETPROP 124 1", "  DESELECT"},
                            {"SELECT 6 24 0", "  SETPROP 193 0", "  SETPROP 73 0", "  SETPROP 97 0",
                             "  SETPROP 12 " + U(20 * kPt), "  SETPROP 467 0", "  DESELECT"},
                            {"SELECT 6 24 1", "  SETPROP 295 1", "  SETPROP 193 3", "  SETPROP 73 1", "  SETPROP 97 1",
                             "  SETPROP 467 1", "  DESELECT"},
                            {"SELECT 6 43 1", "  SETPROP 296 1", "  SETPROP 11 " + U(40 * kPt), "  SETPROP 467 1",
                             "  DESELECT"}}));
}

TEST_F(TableTest, JoinsAndRangeMarksAreSentInOrder) {
    CFTable t;
    t.CreateTable(5, 3);
    Clear();
    // Joins go out before range marks, and each list keeps the order of the calls: "Totals" stays
    // ahead of "Corner" although it lies further down. The second join is given backwards and is
    // sent as rows 3 to 4 and columns 1 to 2.
    t.JoinCells(0, 1, 0, 0);
    t.JoinCells(4, 3, 2, 1);
    t.SetRangeMark(S("Totals"), 2, 4, 1, 1);
    t.SetRangeMark(S("Corner"), 0, 0, 2, 2);
    ASSERT_NE(t.GetFirstRangeMark(), nullptr);
    EXPECT_EQ(Str(t.GetFirstRangeMark()->GetName()), "Totals");
    // The table remembers its place in the list, so GetNextRangeMark continues from the last call
    // and GetFirstRangeMark starts over.
    EXPECT_EQ(Str(t.GetNextRangeMark()->GetName()), "Corner");
    EXPECT_EQ(t.GetNextRangeMark(), nullptr);
    t.Send();
    const Lines body = Body();
    // The first five lines are the layout block, which other tests compare.
    const Lines tail(body.begin() + 5, body.end());
    EXPECT_EQ(tail, (Lines{"VERB45 0 0 1 0", "VERB45 3 1 4 2", "MARK 309 2 1 3 1", "SELECT 313",
                           "  VERB7 \"Totals\" \"Range1\"", "  DESELECT", "MARK 309 0 2 1 1",
                           "SELECT 313", "  VERB7 \"Corner\" \"Range2\"", "  DESELECT"}));
}

TEST_F(TableTest, ATableTheHostDidNotNameSendsNothing) {
    // The name has to be refused before CreateTable. The table then closes the two selections it
    // had opened, and its layout name is an empty string rather than null.
    conv.host.SetCreateGivesName(false);
    NameCell(0, 0);
    CFTable t;
    t.CreateTable(2, 2);
    EXPECT_EQ(Str(t.GetSuperLayoutName()), "");
    // A filter still gets a stream to write into, so it need not check whether the table exists.
    // Everything from here to Send is accepted and dropped.
    CFText* cell = t.GetCell(0, 0, 0, 0, 1);
    ASSERT_NE(cell, nullptr);
    cell->Add(S("lost"), 4);
    t.SetColWidth(3, kPt, 0);
    t.JoinCells(0, 1, 0, 0);
    t.SetRangeMark(S("r"), 0, 0, 0, 0);
    t.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 84", "    CREATE 429", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
    // The command buffer must not be left skipping, or the commands of whatever follows the table
    // would be lost as well.
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

TEST_F(TableTest, ATableStyleSendsItsLayoutOnly) {
    CFTable t;
    // As a style, the table never goes through CreateTable. Send creates the named layout alone,
    // without a text content and without leaving anything selected.
    t.SetLayoutType(CFLayoutTag::TABLE);
    t.Set(S("TableStyle"));
    t.SetStyle(1);
    t.Send();
    EXPECT_FALSE(Text().find("CREATE 9 \"TableStyle\" 23") == std::string::npos) << Text();
    EXPECT_EQ(Count("CREATE 429"), 0u);
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- cells on import ----------------------------------------------------------------

TEST_F(TableTest, GetCellSelectsTheCellTextAndEndsItAtTheNextCell) {
    NameCell(0, 1);
    NameCell(1, 1);
    CFTable t;
    t.CreateTable(3, 2);
    Clear();
    // After row and column come three flags: keep the pending changes, keep the layout, and go to
    // the end of the cell's text. The trace shows two steps: the names of the cell's layout and
    // content are read and that selection is closed, then the content is selected by name for
    // writing.
    CFText* cell = t.GetCell(0, 1, 0, 0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell, t.GetCurrentCell());
    EXPECT_EQ(cell->cStreamType, CFText::kCell);
    EXPECT_EQ(Trace(), (Lines{"        SELECT 6 25 0 1", "          GETPROP 29 -> 29",
                              "          SELECT 106", "            GETPROP 29 -> 29",
                              "            DESELECT", "          DESELECT", "        SELECT 522", "          SELECT 84",
                              "            SELECT 106 \"CellText\"", "              GOTOEND 34"}));
    CFCell* layout = static_cast<CFCell*>(cell->GetLayout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetLayoutType(), CFLayoutTag::CELL);
    EXPECT_EQ(layout->GetRow(), 0);
    EXPECT_EQ(layout->GetColumn(), 1);
    EXPECT_EQ(Str(layout->GetLayoutName()), "CellLayout0 1");
    EXPECT_EQ(Str(cell->cpContentName), "CellText");
    cell->Add(S("hi"), 2);
    // The text "hi" has not been sent yet. Ending a cell is left to the next GetCell, so the trace
    // from here on starts with the end of (0, 1).
    Clear();
    ASSERT_EQ(t.GetCell(1, 1, 0, 1, 0), cell) << "one stream for every cell";
    const Lines& trace = Trace();
    ASSERT_GE(trace.size(), 5u);
    EXPECT_EQ(trace[0], "              TEXT \"hi\"");
    EXPECT_EQ(trace[1], "              DESELECT");
    EXPECT_EQ(trace[2], "            DESELECT");
    EXPECT_EQ(trace[3], "          DESELECT");
    // Then the cell layout of (0, 1), by its host name.
    EXPECT_EQ(trace[6], "            SELECT 6 \"CellLayout0 1\"") << Text();
    // With the keep-layout flag the same layout object is moved on to the new cell, which is why
    // the pointer taken earlier can still be read here.
    EXPECT_EQ(layout->GetRow(), 1) << "the layout was kept";
    EXPECT_TRUE(Has("        SELECT 6 25 1 1"));
    EXPECT_FALSE(Has("              GOTOEND 34"));
    t.Send();
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TableTest, ACellWithoutAContentNameSendsNoText) {
    // NameCell is not used because it would also answer for the content. The layout has a name,
    // the content has none.
    grid.Prop("6 25 0 0", CFTable::kPropName, G::T("CellLayout"));
    CFTable t;
    t.CreateTable(1, 2);
    CFText* cell = t.GetCell(0, 0, 0, 0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->cpContentName, nullptr);
    cell->Add(S("into the table?"), 15);
    Clear();
    t.GetCell(0, 1, 0, 0, 0);
    EXPECT_EQ(Count("TEXT"), 0u) << Text();
    EXPECT_EQ(Count("GOTOEND"), 0u);
    // With no content to select, only two selections were opened for the cell, so ending it closes
    // two and not three. One DESELECT too many would close part of the table itself.
    EXPECT_EQ(Trace()[0], "            DESELECT") << "the foundry only:\n" << Text();
    EXPECT_EQ(Trace()[1], "          DESELECT");
    t.Send();
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

TEST_F(TableTest, KeepChangesAndKeepLayout) {
    bbfake::TestFactory factory;
    NameCell(0, 0);
    NameCell(0, 1);
    NameCell(0, 2);
    CFTable t;
    t.CreateTable(1, 3);
    CFText* cell = t.GetCell(0, 0, 0, 0, 0);
    ASSERT_NE(cell, nullptr);
    CFLayoutTag* first = cell->GetLayout();
    CFChangeNode* change = cell->GetObject(changekind::kTextAttributes, nullptr);
    ASSERT_NE(change, nullptr);
    // The change has to be switched on, or there would be nothing pending to carry over to the
    // next cell.
    change->SetRevertToStyle(0);
    change->SetChangeOn();
    // The first flag asks for the changes to be kept and the second for the layout. The change is
    // sent at the end of (0, 0) but stays in the chain, with cbForceSend making it go out once
    // more.
    t.GetCell(0, 1, 1, 1, 0);
    EXPECT_EQ(cell->cChangeChain.cbForceSend, 1);
    EXPECT_NE(cell->cChangeChain.First(), nullptr) << "changes kept to be sent again";
    EXPECT_EQ(cell->GetLayout(), first);
    Clear();
    // Both flags are now 0, so after the end of (0, 1) the chain is emptied, its flags are cleared
    // and the stream gets a layout for column 2.
    t.GetCell(0, 2, 0, 0, 0);
    // The kept change went out again at the end of (0, 1).
    EXPECT_TRUE(Has("              " + bbfake::SentAll(changekind::kTextAttributes))) << Text();
    EXPECT_EQ(cell->cChangeChain.First(), nullptr);
    EXPECT_EQ(cell->cChangeChain.cChangeFlag, 0u);
    EXPECT_NE(cell->GetLayout(), nullptr);
    CFCell* layout = static_cast<CFCell*>(cell->GetLayout());
    EXPECT_EQ(layout->GetColumn(), 2);
    EXPECT_EQ(layout->GetLayoutType(), CFLayoutTag::CELL);
    t.Send();
}

TEST_F(TableTest, PageBreakOfACell) {
    NameCell(2, 0);
    CFTable t;
    t.CreateTable(3, 1);
    CFText* cell = t.GetCell(2, 0, 0, 0, 0);
    // The break is set on the cell but sent for its row: when Send ends the cell, it selects row 2
    // (6 24 2) and sets property 304 there.
    static_cast<CFCell*>(cell->GetLayout())->AddPageBreak();
    Clear();
    t.Send();
    const Lines& trace = Trace();
    const auto at = std::find(trace.begin(), trace.end(), "        SELECT 6 24 2");
    ASSERT_NE(at, trace.end()) << Text();
    EXPECT_EQ(*(at + 1), "          SETPROP 304 1");
    EXPECT_EQ(*(at + 2), "          DESELECT");
}

TEST_F(TableTest, DefaultCellLayout) {
    // The black box's cell layout style of that name is copied into each new
    // cell layout (its own attributes the host applies by the name).
    CFLayoutTag* style = conv.bb->AllocateLayout(CFBlackBox::CELL);
    ASSERT_NE(style, nullptr);
    style->Set(S("CellStyle"));
    style->SetStyle(1);
    static_cast<CFCell*>(style)->SetProtect(1);
    // The style must be in this list before SetDefaultCellStyle is called, because that call looks
    // the name up and holds on to the layout it finds.
    conv.bb->cpLayoutList = QpNew<CFDoubleList>();
    conv.bb->cpLayoutList->AddLast(style);
    NameCell(0, 0);
    NameCell(0, 1);

    CFTable t;
    // Set before CreateTable, so there is no open table to send the name to yet. It goes out once,
    // either ahead of the first cell or, when there is no cell, in Send.
    t.SetDefaultCellStyle(S("CellStyle"));
    EXPECT_EQ(t.GetDefaultCellLayout(), style);
    t.CreateTable(1, 2);
    Clear();
    CFText* cell = t.GetCell(0, 0, 0, 0, 0);
    EXPECT_EQ(Trace()[0], "        SETPROP 297 \"CellStyle\"") << "before the first cell";
    EXPECT_TRUE(static_cast<CFCell*>(cell->GetLayout())->IsProtect());
    // The protection is changed on the cell so that it differs from the style. If the default were
    // copied into a kept layout too, it would come back on at (0, 1).
    static_cast<CFCell*>(cell->GetLayout())->SetProtect(0);
    t.GetCell(0, 1, 0, 1, 0);
    EXPECT_FALSE(static_cast<CFCell*>(cell->GetLayout())->IsProtect()) << "a kept layout is not overwritten";
    Clear();
    t.Send();
    EXPECT_EQ(Count("SETPROP 297"), 0u) << "sent once";

    // Without any cell the table sends the name at the end.
    CFTable empty;
    empty.SetDefaultCellStyle(S("CellStyle"));
    empty.CreateTable(1, 1);
    Clear();
    empty.Send();
    EXPECT_EQ(Body()[0], "SETPROP 297 \"CellStyle\"");
    EXPECT_EQ(Count("SETPROP 297"), 1u);
}

TEST_F(TableTest, MarginsAreAppliedToCells) {
    NameCell(1, 1);
    CFTable t;
    t.CreateTable(2, 2);
    // For a row the two values are top and bottom, for a column left and right. Both entries act
    // on the cell at (1, 1), each filling its own pair of sides.
    t.SetRowMargins(1, kPt, kNotSet);
    t.SetColMargins(1, 3 * kPt, 4 * kPt);
    CFText* cell = t.GetCell(1, 1, 0, 0, 0);
    CFCell* layout = static_cast<CFCell*>(cell->GetLayout());
    EXPECT_EQ(layout->cMargins.GetTop(), kPt);
    EXPECT_EQ(layout->cMargins.GetBottom(), 0) << "not set is not applied";
    EXPECT_EQ(layout->cMargins.GetLeft(), 3 * kPt);
    EXPECT_EQ(layout->cMargins.GetRight(), 4 * kPt);
    EXPECT_EQ(t.GetRowMargins(1)->cpVisited, nullptr) << "visits are recorded only when asked for";
    Clear();
    t.Send();
    EXPECT_EQ(Count("SELECT 6 25"), 0u) << "without visits no margins at the end";
}

// With visits on, the cells whose text was never written get the margins at
// the end; once an unvisited cell is met in a row, the rest of that row gets
// the row margins again.
TEST_F(TableTest, MarginsOfUnvisitedCellsAreSentAtTheEnd) {
    NameCell(0, 1);
    CFTable t;
    // Has to be on before the cells are fetched, since GetCell records the visits in the row and
    // column entries.
    t.SetVisitCells(1);
    t.CreateTable(2, 3);
    t.SetRowMargins(0, kPt, 2 * kPt);
    t.SetColMargins(1, 3 * kPt, kNotSet);
    t.GetCell(0, 1, 0, 0, 0);
    Clear();
    t.Send();
    // Properties 15 and 17 are the top and bottom from the row, 14 is the left from the column.
    // Cell (0, 1) gets no 14 because column 1 recorded its visit; (1, 1) was not visited and gets
    // it. Row 1 has no margins of its own, so its cells outside column 1 get no block.
    EXPECT_EQ(CellBlock("SELECT 6 25 0 0"), (Lines{"SETPROP 15 " + U(kPt), "SETPROP 17 " + U(2 * kPt)}));
    EXPECT_EQ(CellBlock("SELECT 6 25 0 1"), (Lines{"SETPROP 15 " + U(kPt), "SETPROP 17 " + U(2 * kPt)}))
        << "the column entry saw (0, 1); the row flag is still up";
    EXPECT_EQ(CellBlock("SELECT 6 25 0 2"), (Lines{"SETPROP 15 " + U(kPt), "SETPROP 17 " + U(2 * kPt)}));
    EXPECT_EQ(CellBlock("SELECT 6 25 1 1"), (Lines{"SETPROP 14 " + U(3 * kPt)}));
    EXPECT_EQ(Count("SELECT 6 25 1 0"), 0u);
    EXPECT_EQ(Count("SELECT 6 25 1 2"), 0u);

    // A row whose first cells were visited gets nothing until the first
    // unvisited one.
    NameCell(0, 0);
    CFTable u;
    u.SetVisitCells(1);
    u.CreateTable(1, 3);
    u.SetRowMargins(0, kPt, kNotSet);
    // Cells 0 and 1 are both visited, so no unvisited cell comes before column 2 and only that one
    // gets the margin.
    u.GetCell(0, 0, 0, 0, 0);
    u.GetCell(0, 1, 0, 0, 0);
    Clear();
    u.Send();
    EXPECT_EQ(Count("SELECT 6 25 0 0"), 0u);
    EXPECT_EQ(Count("SELECT 6 25 0 1"), 0u);
    EXPECT_EQ(CellBlock("SELECT 6 25 0 2"), (Lines{"SETPROP 15 " + U(kPt)}));
}

TEST_F(TableTest, AFreeStandingCellBecomesCurrent) {
    NameCell(0, 0);
    NameCell(4, 3);
    CFTable t;
    t.CreateTable(1, 1);
    CFText* first = t.GetCell(0, 0, 0, 0, 0);
    first->Add(S("first"), 5);
    // A cell stream made outside the table takes its position from its layout. The test does not
    // delete it afterwards: once it is current, it belongs to the table like a stream made by
    // GetCell.
    CFText* held = QpNew<CFText>(CFText::kCell);
    ASSERT_NE(held, nullptr);
    static_cast<CFCell*>(held->GetLayout())->SetRowCol(4, 3);
    Clear();
    EXPECT_EQ(t.SetCurrentCell(held, 0, 0), held);
    // The cell held before is ended (its text sent) and replaced.
    EXPECT_EQ(Trace()[0], "              TEXT \"first\"");
    // The cell at (4, 3) lies outside the 1 by 1 grid, so the table grows first: 4 rows after row
    // 0 make 5, and 3 columns after column 0 make 4. The cell can be selected only after that.
    EXPECT_TRUE(Has("        VERB5 24 1 4 0 0"));
    EXPECT_TRUE(Has("        VERB5 43 1 3 0 0"));
    EXPECT_TRUE(Has("        SELECT 6 25 4 3"));
    EXPECT_EQ(t.GetNumRows(), 5);
    EXPECT_EQ(t.GetNumCols(), 4);
    EXPECT_EQ(t.GetCurrentCell(), held);
    // Made current again, it is ended first rather than selected twice.
    const int depth = conv.host.Depth();
    t.SetCurrentCell(held, 0, 0);
    EXPECT_EQ(conv.host.Depth(), depth);
    t.Send();
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- export -------------------------------------------------------------------------

TEST_F(TableTest, FetchWithoutANameSendsNothing) {
    CFTable t;
    t.Fetch();
    EXPECT_TRUE(Trace().empty());
    // The black box's two closing deselects are absorbed.
    DESELECT();
    DESELECT();
    EXPECT_TRUE(Trace().empty());
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
    SELECT(2);
    DESELECT();
    EXPECT_EQ(Trace().size(), 2u);
}

TEST_F(TableTest, FetchReadsTheTable) {
    // Plain "6" is a selection nested inside the table, not the opening one, whose key contains
    // the name. The row and column counts of 0 keep the per-row and per-column reads out of this
    // test.
    grid.Prop("6", CFTable::kPropHonorProtect, G::W(1));
    grid.Prop("6", CFTable::kPropCenter, G::W(1));
    grid.Prop("6", CFTable::kPropSpanPages, G::W(0));
    grid.Prop("106", CFTable::kPropTableKind, G::W(5));
    grid.Prop("106", CFTable::kPropRows, G::W(0));
    grid.Prop("106", CFTable::kPropCols, G::W(0));
    grid.Prop("106", CFTable::kPropMouseResize, G::W(0));
    grid.Prop("106", CFTable::kPropAutoGrow, G::W(3));
    grid.Prop("106", CFTable::kPropDefaultRowHeight, G::L(14 * kPt));
    grid.Prop("106", CFTable::kPropDefaultColWidth, G::L(72 * kPt));
    grid.Prop("106", CFTable::kPropDefaultCellLayout, G::T("CellStyle"));
    CFTable t;
    t.SetSuperLayoutName(S("Table1"));
    t.Fetch();
    const Lines& trace = Trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "SELECT 6 \"Table1\"");
    // The attributes use different codings: center and protection are on at 1, row growth at 3,
    // and resizing is disabled when property kPropMouseResize is 0. Spanning pages was answered 0
    // and stays out of the sum.
    EXPECT_EQ(t.cAttr, CFTable::HONOR_PROTECT | CFTable::CENTER | CFTable::DISABLE_RESIZING | CFTable::AUTO_ROW_GROW);
    EXPECT_TRUE(t.IsParallelColumns());
    EXPECT_EQ(t.GetDefaultRowHeight(), 14 * kPt);
    EXPECT_EQ(t.GetDefaultColWidth(), 72 * kPt);
    EXPECT_EQ(Str(t.GetDefaultCellStyle()), "CellStyle");
    // The layout and its content stay selected.
    EXPECT_EQ(conv.host.Depth(), 2);
    EXPECT_EQ(trace.back(), "      DESELECT") << "the range-mark listing's foundry:\n" << Text();
    DESELECT();
    DESELECT();
}

// Rows and columns that say nothing beyond the table's defaults get no entry.
TEST_F(TableTest, FetchKeepsOnlyRowsAndColumnsOfTheirOwn) {
    const int32_t def = 14 * kPt;
    grid.Prop("106", CFTable::kPropRows, G::W(9));
    grid.Prop("106", CFTable::kPropCols, G::W(5));
    grid.Prop("106", CFTable::kPropAutoGrow, G::W(0));
    grid.Prop("106", CFTable::kPropDefaultRowHeight, G::L(def));
    grid.Prop("106", CFTable::kPropDefaultColWidth, G::L(def));
    // The cases are numbered by row index, so a new one also needs kPropRows and both loops
    // raised. A height equal to the default is stored as not set, and a height of 0 counts as
    // none. Growth is on at 3, spanning and heading at 1 only, and resizable 0 becomes the lock
    // bit 32.
    struct Row {
        int32_t height;
        uint16_t grow, span, resizable, heading, ins, del;
        bool entry;
        int32_t first, second;
        rev_type rev;
    } rows[] = {
        {def, 0, 0, 1, 0, 0, 0, false, 0, 0, REV_TYPE_NONE},
        {0, 0, 0, 1, 0, 0, 0, false, 0, 0, REV_TYPE_NONE},
        {20 * kPt, 0, 0, 1, 0, 0, 0, true, 20 * kPt, 0, REV_TYPE_NONE},
        {20 * kPt, 0, 0, 0, 0, 0, 0, true, 20 * kPt, 32, REV_TYPE_NONE},
        {def, 0, 0, 0, 0, 0, 0, true, kNotSet, 32, REV_TYPE_NONE},
        {def, 3, 1, 1, 1, 0, 0, true, kNotSet, 1 | 16 | 2, REV_TYPE_NONE},
        {def, 0, 0, 1, 0, 1, 0, true, kNotSet, 0, REV_TYPE_INSERTION},
        {def, 0, 0, 1, 0, 0, 1, true, kNotSet, 0, REV_TYPE_DELETION},
        {def, 0, 2, 1, 2, 0, 0, false, 0, 0, REV_TYPE_NONE},  // only 1 counts as on
    };
    // Columns differ from rows in two ways: a width of 0 is kept as a width of its own, and a
    // locked column at the default width stores that width, where a locked row stores not set. An
    // inserted column at the default width does store not set.
    struct Col {
        int32_t width;
        uint16_t resizable, ins;
        bool entry;
        int32_t first, second;
        rev_type rev;
    } cols[] = {
        {def, 1, 0, false, 0, 0, REV_TYPE_NONE},
        {30 * kPt, 1, 0, true, 30 * kPt, 0, REV_TYPE_NONE},
        {def, 0, 0, true, def, 32, REV_TYPE_NONE},
        {def, 1, 1, true, kNotSet, 0, REV_TYPE_INSERTION},
        {0, 1, 0, true, 0, 0, REV_TYPE_NONE},
    };
    for (uint16_t i = 0; i < 9; ++i) {
        const Row& r = rows[i];
        const std::string at = "6 24 " + std::to_string(i);
        grid.Prop(at, CFTable::kPropHeight, G::L(r.height));
        grid.Prop(at, CFTable::kPropAutoGrow, G::W(r.grow));
        grid.Prop(at, CFTable::kPropSpan, G::W(r.span));
        grid.Prop(at, CFTable::kPropResizable, G::W(r.resizable));
        grid.Prop(at, CFTable::kPropHeading, G::W(r.heading));
        grid.Prop(at, CFTable::kPropRevInsert, G::W(r.ins));
        grid.Prop(at, CFTable::kPropRevDelete, G::W(r.del));
    }
    for (uint16_t i = 0; i < 5; ++i) {
        const Col& c = cols[i];
        const std::string at = "6 43 " + std::to_string(i);
        grid.Prop(at, CFTable::kPropWidth, G::L(c.width));
        grid.Prop(at, CFTable::kPropResizable, G::W(c.resizable));
        grid.Prop(at, CFTable::kPropRevInsert, G::W(c.ins));
    }
    CFTable t;
    t.SetSuperLayoutName(S("Table1"));
    t.Fetch();
    for (uint16_t i = 0; i < 9; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const CFRowColSize* e = t.GetRowEntry(i);
        ASSERT_EQ(e != nullptr, rows[i].entry);
        if (!e) continue;
        EXPECT_EQ(e->GetFirst(), rows[i].first);
        EXPECT_EQ(e->GetSecond(), rows[i].second);
        EXPECT_EQ(e->GetRevision(), rows[i].rev);
    }
    for (uint16_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("column " + std::to_string(i));
        const CFRowColSize* e = t.GetColEntry(i);
        ASSERT_EQ(e != nullptr, cols[i].entry);
        if (!e) continue;
        EXPECT_EQ(e->GetFirst(), cols[i].first);
        EXPECT_EQ(e->GetSecond(), cols[i].second);
        EXPECT_EQ(e->GetRevision(), cols[i].rev);
    }
    EXPECT_EQ(t.GetRowHeight(0), def);
    EXPECT_EQ(t.GetRowHeight(2), 20 * kPt);
    EXPECT_EQ(t.GetColWidth(1), 30 * kPt);
    // The entries are added for rows and columns the host already has, so no insert may be sent
    // for them.
    EXPECT_EQ(Count("VERB5"), 0u) << "fetching grows nothing";
    // One row's reads, in order (296 only when 295 is not on).
    const Lines& trace = Trace();
    const auto at = std::find(trace.begin(), trace.end(), "    SELECT 6 24 6");
    ASSERT_NE(at, trace.end());
    // Row 6 is the inserted one: its 295 is answered 1, so 296 is not asked and the block has six
    // reads and its DESELECT.
    EXPECT_EQ(Lines(at + 1, at + 8),
              (Lines{"      GETPROP 12 -> 12", "      GETPROP 193 -> 193", "      GETPROP 73 -> 73",
                     "      GETPROP 467 -> 467", "      GETPROP 97 -> 97", "      GETPROP 295 -> 295",
                     "      DESELECT"}));
    DESELECT();
    DESELECT();
}

TEST_F(TableTest, FetchedCountsAreCappedBeforeTheLoops) {
    // 65535 rows and 300 columns are cut to 32767 and 255 before the first row is read, so the
    // last row selected is 32766. The trace holds one SELECT for each of them, which makes this a
    // large test.
    grid.Prop("106", CFTable::kPropRows, G::W(0xFFFF));
    grid.Prop("106", CFTable::kPropCols, G::W(300));
    CFTable t;
    t.SetSuperLayoutName(S("Table1"));
    t.Fetch();
    EXPECT_EQ(t.GetNumRows(), CFTable::kMaxRows);
    EXPECT_EQ(t.GetNumCols(), CFTable::kMaxCols);
    EXPECT_EQ(Count("SELECT 6 24 "), size_t{CFTable::kMaxRows});
    EXPECT_EQ(Count("SELECT 6 43 "), size_t{CFTable::kMaxCols});
    EXPECT_TRUE(Has("    SELECT 6 24 32766"));
    EXPECT_FALSE(Has("    SELECT 6 24 32767"));
    DESELECT();
    DESELECT();
}

TEST_F(TableTest, FetchRangeMarks) {
    grid.Marks({"M1", "M2", "M3", "M4", "M5"});
    // Only marks with an entry here have a document name; the others are answered with an empty
    // string and dropped before their area is read.
    grid.Lookup("M1", "Totals");
    grid.Lookup("M3", "Empty");
    grid.Lookup("M4", "Too far");
    grid.Lookup("M5", "Corner");
    // M2 has no name in the document.
    const struct {
        // The host gives a first cell and counts, which become first and last: row 2 with 3 rows
        // is 2 to 4. M4 would end at 32760 + 8 - 1 = 32767, one beyond the last valid row, and M3
        // has no rows at all.
        const char* mark;
        uint16_t row, col, rows, cols;
    } marks[] = {{"M1", 2, 1, 3, 1}, {"M2", 0, 0, 1, 1}, {"M3", 1, 1, 0, 2}, {"M4", 32760, 0, 8, 1}, {"M5", 0, 4, 1, 1}};
    for (const auto& m : marks) {
        const std::string at = std::string("317 \"") + m.mark + "\"";
        grid.Prop(at, CFTable::kPropFirstRow, G::W(m.row));
        grid.Prop(at, CFTable::kPropFirstCol, G::W(m.col));
        grid.Prop(at, CFTable::kPropRows, G::W(m.rows));
        grid.Prop(at, CFTable::kPropCols, G::W(m.cols));
    }
    CFTable t;
    t.SetSuperLayoutName(S("Table1"));
    t.Fetch();
    std::vector<std::string> got;
    // Walking the list with the table's own cursor also checks that the kept marks stay in the
    // order the host listed them.
    for (CFCellJoin* m = t.GetFirstRangeMark(); m; m = t.GetNextRangeMark())
        got.push_back(Str(m->GetName()) + " " + std::to_string(m->GetFirstRow()) + "-" +
                      std::to_string(m->GetLastRow()) + " " + std::to_string(m->GetFirstCol()) + "-" +
                      std::to_string(m->GetLastCol()));
    // A mark over no cells, or reaching beyond the maximum, is not kept.
    EXPECT_EQ(got, (std::vector<std::string>{"Totals 2-4 1-1", "Corner 0-0 4-4"}));
    EXPECT_TRUE(Has("        SELECT 317 \"M1\""));
    EXPECT_FALSE(Has("        SELECT 317 \"M2\"")) << "not read without a document name";
    DESELECT();
    DESELECT();
}

TEST_F(TableTest, StartCellFetch) {
    // Cell (0, 1) exists but gets no content name, so it separates a cell without content from one
    // the host does not have.
    grid.Cell(0, 0);
    grid.Cell(0, 1);
    grid.Cell(1, 0);
    grid.Cell(1, 1);
    grid.Prop("6 25 0 0", CFTable::kPropContentName, G::T("C00"));
    grid.Prop("6 25 1 0", CFTable::kPropContentName, G::T("C10"));
    grid.Prop("6 25 1 1", CFTable::kPropContentName, G::T("C11"));
    grid.Prop("106", CFTable::kPropContentKind, G::T("Text"));
    grid.Prop("6 25 0 0", CFCell::kPropValue, G::T("42"));
    grid.Prop("6 25 0 0", CFCell::kPropConnectedRows, G::W(2));
    CFTable t;
    t.SetSuperLayoutName(S("Table1"));

    // The existence query comes first and nothing is selected when it fails, so a refused cell
    // leaves nothing to close.
    EXPECT_EQ(t.StartCellFetch(2, 0), nullptr) << "the host has no such cell";
    EXPECT_EQ(Trace(), Lines{"VERB93 2 0"});
    Clear();
    EXPECT_EQ(t.StartCellFetch(0, 1), nullptr) << "no content";
    EXPECT_EQ(Trace(), (Lines{"VERB93 0 1", "SELECT 6 25 0 1", "  GETPROP 106 -> 106", "  DESELECT"}));
    Clear();
    CFText* cell = t.StartCellFetch(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell, t.GetCurrentCell());
    EXPECT_EQ(Str(cell->cpContentName), "C00");
    CFCell* layout = static_cast<CFCell*>(cell->GetLayout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetRow(), 0);
    EXPECT_EQ(Str(layout->GetCellValue()), "42");
    EXPECT_EQ(layout->GetConnectedRows(), 2);
    EXPECT_EQ(Trace()[3], "  SELECT 106");
    EXPECT_EQ(Trace()[4], "    GETPROP 109 -> 109");
    // Unlike GetCell on import, fetching a cell closes everything it selected; the caller gets the
    // names and values, not an open selection.
    EXPECT_EQ(conv.host.Depth(), 0);
    // The next cell replaces the stream; the black box may take it first.
    CFText* next = t.StartCellFetch(1, 0);
    ASSERT_NE(next, nullptr);
    // Releasing hands the stream over: the table no longer refers to it, and the test has to
    // delete it.
    EXPECT_EQ(t.ReleaseCurrentCell(), next);
    EXPECT_EQ(t.GetCurrentCell(), nullptr);
    delete next;

    // Parallel columns read no value or formula.
    t.cbParallelColumns = 1;
    Clear();
    cell = t.StartCellFetch(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Count("GETPROP 325"), 0u);
    EXPECT_EQ(Count("VERB61"), 0u);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TableTest, StartCellFetchOfAPicture) {
    grid.Cell(0, 0);
    grid.Prop("6 25 0 0", CFTable::kPropContentName, G::T("Pic1"));
    // The kind of content decides how the cell is read. For "Graphic" a stream is still returned,
    // but the picture hangs on its layout, and the value is not asked for.
    grid.Prop("106", CFTable::kPropContentKind, G::T("Graphic"));
    CFTable t;
    CFText* cell = t.StartCellFetch(0, 0);
    ASSERT_NE(cell, nullptr);
    CFCell* layout = static_cast<CFCell*>(cell->GetLayout());
    ASSERT_NE(layout->GetGraphic(), nullptr);
    EXPECT_TRUE(layout->IsGraphic());
    EXPECT_EQ(Count("GETPROP 325"), 0u) << "not read as a text cell";
    EXPECT_EQ(conv.host.Depth(), 0);
}

}  // namespace
