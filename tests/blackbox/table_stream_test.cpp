// Tables in the text streams: the black box's table stack, a table started
// and ended in a stream on import (where it is placed, table-filter mode,
// nesting), cell streams and tables on export, cell layouts and numeric
// formats kept by the black box; against the fake host's trace, then on the
// host's document model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/style.h"
#include "blackbox/table.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/export_host.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"
#include "win16/win16.h"

using Lines = std::vector<std::string>;

namespace {

// The text calls take unsigned bytes while string literals are plain char, so this recasts the
// pointer without copying. The result lives as long as the literal does.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
// Building a std::string from a null pointer is undefined, so null becomes "(null)". A name that
// was never set then shows up as a readable mismatch.
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }
// The length comes from strlen, so the terminating zero is not added to the stream.
void AddString(CFText* t, const char* s) { t->Add(U(s), static_cast<uint32_t>(std::strlen(s))); }

// Compares whole lines, leading spaces included. The fake host indents by two spaces per selected
// level, so a match also proves the depth at which the call was made.
bool Has(const Lines& trace, const std::string& line) {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}
// Counts the lines that contain the part, not its occurrences: a line holding it twice adds one.
// Indentation plays no role here, unlike in Has.
int Count(const Lines& trace, const std::string& part) {
    int n = 0;
    for (const std::string& line : trace) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// ---- the table stack ---------------------------------------------------------------

TEST(TableStackTest, TablesArePushedAndPoppedFirstInLastOut) {
    bbfake::Conversion conv(522, 1, false);
    CFBlackBox* bb = conv.bb;
    EXPECT_EQ(bb->GetCurrentTable(), nullptr);
    bb->DeleteCurrentTable();  // nothing to pop
    CFTable* outer = bb->AllocateCurrentTable();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetLayoutType(), CFLayoutTag::TABLE);
    CFTable* inner = bb->AllocateCurrentTable();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(bb->GetCurrentTable(), inner);
    bb->DeleteCurrentTable();
    EXPECT_EQ(bb->GetCurrentTable(), outer);
    // Short of memory nothing is pushed.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(bb->AllocateCurrentTable(), nullptr);
    // Zero switches the forced failure off again. Left armed, it could hit an allocation that a
    // later step relies on.
    W16_FailAllocationAfter(0);
    // The failed push must leave the stack as it was, with the outer table still on top.
    EXPECT_EQ(bb->GetCurrentTable(), outer);
    // The black box frees what is left (the sanitizers see a leak).
    EXPECT_TRUE(conv.host.Trace().empty());
}

// ---- import --------------------------------------------------------------------------

class TableImportTest : public ::testing::Test {
protected:
    TableImportTest() {
        // Every GETPROP 29 (a cell's layout name and its text) answers this.
        conv.host.SetStringProperty(29, "Cell");
        // The stream belongs to the black box; the fixture keeps a borrowed pointer and never
        // deletes it.
        main = bb()->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        // Opening the main body already makes host calls. Dropping them lets Trace()[0] stand for
        // the first call a test causes itself.
        conv.host.ClearTrace();
    }
    CFBlackBox* bb() { return conv.bb; }
    const Lines& Trace() const { return conv.host.Trace(); }
    bbfake::Conversion conv;  // base foundry 522, initialised
    CFText* main = nullptr;   // "Text1", at depth 2
};

// Follows one table from start to end. Text added to a stream is held back until something sends
// it, so the order of the trace shows when that happens: "before" ahead of the table's creation,
// the cell's "x" during EndTable, and the embedding last.
TEST_F(TableImportTest, TableIsCreatedAfterTheTextBeforeItAndEmbeddedWhereItEnds) {
    AddString(main, "before");
    CFTable* table = main->StartTable(1, 2, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(bb()->GetCurrentTable(), table);
    EXPECT_EQ(table->IsParallelColumns(), 0);
    ASSERT_GE(Trace().size(), 3u);
    EXPECT_EQ(Trace()[0], "    TEXT \"before\"");
    // Eight spaces mean depth 4: two levels of the main body plus two for the base foundry
    // selected again for the table. The name is "Text2" because the main body already took
    // "Text1".
    EXPECT_TRUE(Has(Trace(), "        CREATE 429 -> \"Text2\""));
    // The name the host gave on creation is kept in the table, and it is the same name that
    // EndTable later embeds.
    EXPECT_EQ(Str(table->GetSuperLayoutName()), "Text2");
    // Base foundry, table layout and its content stay selected.
    EXPECT_EQ(conv.host.Depth(), 6);

    CFText* cell = table->GetCell(0, 1, 0, 0, 0);
    ASSERT_NE(cell, nullptr);
    AddString(cell, "x");
    // Cleared after the text was added and before the table ends, so the count below proves that
    // EndTable sends the pending cell text.
    conv.host.ClearTrace();
    main->EndTable();
    EXPECT_EQ(Count(Trace(), "TEXT \"x\""), 1);  // the cell's text, before the table is placed
    ASSERT_FALSE(Trace().empty());
    // Four spaces are depth 2, the main body's own level. The table's four levels (6 - 2) must be
    // deselected first, or the table would be embedded inside its own selection.
    EXPECT_EQ(Trace().back(), "    EMBED \"Text2\"");
    EXPECT_EQ(Count(Trace(), "EMBED"), 1);
    EXPECT_EQ(bb()->GetCurrentTable(), nullptr);
    EXPECT_EQ(conv.host.Depth(), 2);

    // The text goes on after the table.
    conv.host.ClearTrace();
    AddString(main, "after");
    main->Send();
    // Exactly one line: the main body's selection is still in place after the table, so nothing
    // has to be selected again before the text goes out.
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"after\""}));
    EXPECT_EQ(conv.host.Errors(), 0);
}

// The third argument of StartTable picks the kind. With 1 the host is asked to create 531 instead
// of 429, while naming, embedding and the return to depth 2 stay the same.
TEST_F(TableImportTest, ParallelColumnsAreTheirOwnKindAndPlacedTheSameWay) {
    CFTable* columns = main->StartTable(1, 2, 1);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->IsParallelColumns(), 1);
    EXPECT_TRUE(Has(Trace(), "        CREATE 531 -> \"Text2\""));
    main->EndTable();
    EXPECT_EQ(Trace().back(), "    EMBED \"Text2\"");
    EXPECT_EQ(conv.host.Depth(), 2);
}

// The stream that started a table is the one that ends it, so the inner table is ended through the
// cell and the outer one through the main body, innermost first.
TEST_F(TableImportTest, TableInACellIsPlacedInTheCell) {
    CFTable* outer = main->StartTable(1, 1, 0);
    CFText* cell = outer->GetCell(0, 0, 0, 0, 0);
    ASSERT_NE(cell, nullptr);
    // Taken before the inner table starts: this is the level to which ending that table has to
    // return.
    const int cellDepth = conv.host.Depth();
    CFTable* inner = cell->StartTable(2, 1, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(bb()->GetCurrentTable(), inner);
    conv.host.ClearTrace();
    cell->EndTable();
    // The expected indentation is worked out from the cell's depth at two spaces a level, as depth
    // 2 gives the four spaces before "Text2" further down. The inner table is "Text3" since the
    // outer one was created earlier.
    EXPECT_EQ(Trace().back(), std::string(2 * cellDepth, ' ') + "EMBED \"Text3\"");
    EXPECT_EQ(bb()->GetCurrentTable(), outer);
    EXPECT_EQ(conv.host.Depth(), cellDepth);
    conv.host.ClearTrace();
    main->EndTable();
    EXPECT_EQ(Trace().back(), "    EMBED \"Text2\"");
    EXPECT_EQ(bb()->GetCurrentTable(), nullptr);
    EXPECT_EQ(conv.host.Depth(), 2);
}

// A cell's stream may end a table it started itself, but not the one that contains it. The call is
// ignored without any host traffic, and the table stays current for the main body to end.
TEST_F(TableImportTest, TableIsNotEndedFromItsOwnCell) {
    CFTable* table = main->StartTable(1, 1, 0);
    CFText* cell = table->GetCell(0, 0, 0, 0, 0);
    ASSERT_NE(cell, nullptr);
    const int depth = conv.host.Depth();
    conv.host.ClearTrace();
    cell->EndTable();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(bb()->GetCurrentTable(), table);
    EXPECT_EQ(conv.host.Depth(), depth);
    main->EndTable();
    EXPECT_EQ(conv.host.Depth(), 2);
}

// Embedding needs a name. Without one the table is left out of the text, but its selections must
// still be undone and it must still leave the stack, or everything sent afterwards would land at
// the wrong depth.
TEST_F(TableImportTest, TableTheHostGivesNoNameIsNotPlaced) {
    conv.host.SetCreateGivesName(false);
    CFTable* table = main->StartTable(1, 1, 0);
    ASSERT_NE(table, nullptr);
    table->GetCell(0, 0, 0, 0, 0);
    main->EndTable();
    EXPECT_EQ(Count(Trace(), "EMBED"), 0);
    EXPECT_EQ(bb()->GetCurrentTable(), nullptr);
    EXPECT_EQ(conv.host.Depth(), 2);
    EXPECT_EQ(conv.host.Errors(), 0);
}

// Goes through three states in turn: a stream without a table, an allocation that fails, and no
// stream at all. In each of them the calls must leave both the host and the table stack untouched.
TEST_F(TableImportTest, WithoutATableOrAStreamNothingHappens) {
    main->EndTable();
    // EndTableText is the black box's own entry to the same step and works on the current stream,
    // so it too has to cope with no table being open.
    bb()->EndTableText();
    EXPECT_TRUE(Trace().empty());
    // Short of memory for the table: nothing is created.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(main->StartTable(1, 1, 0), nullptr);
    W16_FailAllocationAfter(0);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(bb()->GetCurrentTable(), nullptr);
    bb()->EndTextStream();
    // Ending the main body gives back its two levels, which shows in the trace. Clearing it keeps
    // those lines out of the check that follows.
    conv.host.ClearTrace();
    EXPECT_EQ(bb()->StartTableText(1, 1), nullptr);
    bb()->EndTableText();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TableImportTest, UnfinishedTableGoesWithTheBlackBox) {
    CFTable* table = main->StartTable(2, 2, 0);
    ASSERT_NE(table, nullptr);
    AddString(table->GetCell(1, 1, 0, 0, 0), "left open");
    // Nothing more is sent; the conversion's end frees table and cell
    // (the sanitizers see a leak).
}

// Table-filter mode: the main body has no text of its own; a table is the
// document's root.
class TableFilterTest : public ::testing::Test {
protected:
    TableFilterTest() {
        // Set before any table is created, because the table takes its root content name from this
        // answer.
        conv.host.SetStringProperty(29, "Root1");
        // The third argument, 0 in TableImportTest, turns table-filter mode on. The main body
        // stream still exists as an object, but it selects nothing in the host.
        main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
        conv.host.ClearTrace();
    }
    const Lines& Trace() const { return conv.host.Trace(); }
    bbfake::Conversion conv;
    CFText* main = nullptr;
};

TEST_F(TableFilterTest, TableIsMarkedAsRootInsteadOfPlaced) {
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(conv.bb->IsTableFilter(), 1);
    EXPECT_EQ(conv.host.Depth(), 0);
    CFTable* table = conv.bb->StartTableText(1, 2);
    ASSERT_NE(table, nullptr);
    // No indentation, as the main body holds no selection here. The base foundry takes two levels,
    // so the creation at index 2 is indented by four spaces.
    EXPECT_EQ(Trace()[0], "SELECT 522");
    EXPECT_EQ(Trace()[2], "    CREATE 429 -> \"Text1\"");
    // Two names are in play: the created layout is "Text1", while the content that becomes the
    // root is "Root1", taken from the property answer.
    EXPECT_EQ(Str(table->GetRootContentName()), "Root1");
    AddString(table->GetCell(0, 0, 0, 0, 0), "a");
    conv.host.ClearTrace();
    conv.bb->EndTableText();
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 5u);
    // Only the tail is compared, since the cell's text and the closing of the table come before
    // it. A DESELECT is printed at the depth it leaves: four spaces going from 2 to 1, two spaces
    // going from 1 to 0.
    EXPECT_EQ(Lines(t.end() - 5, t.end()),
              (Lines{"SELECT 522", "  SELECT 84", "    ROOT 106 \"Root1\"", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(Count(t, "EMBED"), 0);
    EXPECT_EQ(conv.bb->GetCurrentTable(), nullptr);
    EXPECT_EQ(conv.host.Depth(), 0);
    // Ending the main body sends nothing.
    conv.host.ClearTrace();
    conv.bb->EndTextStream();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST_F(TableFilterTest, ParallelColumnsAndNamelessRootsAreNotRoots) {
    CFTable* columns = main->StartTable(1, 1, 1);
    ASSERT_NE(columns, nullptr);
    main->EndTable();
    EXPECT_EQ(Count(Trace(), "ROOT"), 0);
    // Parallel columns are embedded even in this mode. The line has no indentation because the
    // main body is at depth 0.
    EXPECT_EQ(Trace().back(), "EMBED \"Text1\"");

    conv.host.ClearTrace();
    conv.host.SetStringProperty(29, "");
    ASSERT_NE(conv.bb->StartTableText(1, 1), nullptr);
    conv.bb->EndTableText();
    EXPECT_EQ(Count(Trace(), "ROOT"), 0);
    EXPECT_EQ(Count(Trace(), "EMBED"), 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- export --------------------------------------------------------------------------

using bbexport::EndOfText;
using bbexport::Frib;
using bbexport::S;
using bbexport::TextFrib;
using bbexport::W;

class TableExportTest : public bbexport::ExportTest {
protected:
    // The scripted answers are attached to the fake host in the initializer list, before Init runs
    // in the body.
    TableExportTest() : verbs(conv.host) {
        Init();
        // One row of two cells, whose texts are "C1" and "C2".
        host.SetProperty("#106", 87, W(1));
        host.SetProperty("#106", 86, W(2));
        verbs.Verb(93, {bbfake::ScriptedAnswers::W(1)});
        host.SetContent("C1", {TextFrib("first"), EndOfText()});
        host.SetContent("C2", {TextFrib("second"), EndOfText()});
    }
    // The content name of cell (0, col) as the host answers it.
    void CellContent(const char* name) { host.SetProperty("#6", 106, S(name)); }
    bbfake::ScriptedAnswers verbs;  // answers the cell query (93)
};

// Walks an export the way a filter does: fetch up to the table, start it, prepare and open each
// cell, close the cell, end the table, then go on in the body. Each start is paired with an end,
// and the depth is checked after each pair.
TEST_F(TableExportTest, TableFribGivesATableWhoseCellsAreStreams) {
    CFText* body = OpenBody({TextFrib("a"), Frib("Table", 0, S(""), "Table1"), TextFrib("b"), EndOfText()});
    ASSERT_NE(body, nullptr);
    bb()->FetchNextObject();
    ASSERT_EQ(body->cFribType, START_TABLE);
    const int bodyDepth = conv.host.Depth();

    // The table is taken from the body's current frib, so this has to be called while the body
    // stands on START_TABLE.
    CFTable* table = bb()->StartTableFetch();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(bb()->GetCurrentTable(), table);
    EXPECT_EQ(Str(table->GetSuperLayoutName()), "Table1");
    EXPECT_EQ(table->GetNumRows(), 1);
    EXPECT_EQ(table->GetNumCols(), 2);
    EXPECT_EQ(conv.host.Depth(), bodyDepth + 2);

    const char* contents[] = {"C1", "C2"};
    const char* texts[] = {"first", "second"};
    for (uint16_t col = 0; col < 2; ++col) {
        // StartCellFetch asks the host for the cell's content name, so the answer must be switched
        // before the call. Otherwise the second cell would read "first" again.
        CellContent(contents[col]);
        // Prepares the cell and leaves it with the table; opening the text stream below then picks
        // it up from there.
        ASSERT_NE(table->StartCellFetch(0, col), nullptr);
        CFText* cell = bb()->StartTextStreamExport(CFText::kCell, nullptr, 1, 0);
        ASSERT_NE(cell, nullptr) << col;
        EXPECT_EQ(table->GetCurrentCell(), nullptr);  // the black box holds it now
        EXPECT_EQ(bb()->GetCurrentTextStream(), cell);
        EXPECT_EQ(cell->cStreamType, CFText::kCell);
        ASSERT_EQ(cell->cFribType, TEXT);
        EXPECT_EQ(Str(bb()->GetText(1, 0, 0)->cpTextBuf), texts[col]);
        bb()->FetchNextObject();
        bb()->FetchNextObject();
        // A cell's stream ends with END_CELL, which lets a reader tell the end of a cell from
        // other ends of text.
        EXPECT_EQ(cell->cFribType, END_CELL);
        // Closing a cell returns the stream beneath it, here the body, which becomes current
        // again.
        EXPECT_EQ(bb()->EndTextStreamExport(1), body);
        // Only the table's two levels remain, so the next cell starts from the same place as the
        // first.
        EXPECT_EQ(conv.host.Depth(), bodyDepth + 2);
    }

    bb()->EndTableFetch();
    EXPECT_EQ(bb()->GetCurrentTable(), nullptr);
    EXPECT_EQ(conv.host.Depth(), bodyDepth);
    // The body goes on after the table.
    bb()->FetchNextObject();
    ASSERT_EQ(body->cFribType, TEXT);
    EXPECT_EQ(Str(bb()->GetText(1, 0, 0)->cpTextBuf), "b");
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

TEST_F(TableExportTest, CellStreamIsTakenOnceAndNeedsItsCurrentTable) {
    CFText* body = OpenBody({Frib("Table", 0, S(""), "Table1"), EndOfText()});
    ASSERT_NE(body, nullptr);
    CFTable* table = bb()->StartTableFetch();
    ASSERT_NE(table, nullptr);
    CellContent("C1");
    ASSERT_NE(table->StartCellFetch(0, 0), nullptr);
    const int depth = conv.host.Depth();

    // A table started on top has no prepared cell: nothing opens.
    CFTable* inner = bb()->StartTableFetch();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kCell, nullptr, 1, 0), nullptr);
    bb()->EndTableFetch();
    // The refused open and the covering table must leave no selection behind, or the prepared cell
    // would be opened at the wrong depth.
    EXPECT_EQ(conv.host.Depth(), depth);

    // The outer table kept its prepared cell while it was covered; once it is current again the
    // cell can be opened.
    ASSERT_NE(bb()->StartTextStreamExport(CFText::kCell, nullptr, 1, 0), nullptr);
    bb()->EndTextStreamExport(1);
    // The prepared cell went with the first open.
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kCell, nullptr, 1, 0), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), body);
    bb()->EndTableFetch();
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

// A graphic cell still yields a stream, so a caller can open and close it like any other cell, but
// no text content is selected for it.
TEST_F(TableExportTest, CellWithAPictureSelectsNoText) {
    CFText* body = OpenBody({Frib("Table", 0, S(""), "Table1"), EndOfText()});
    ASSERT_NE(body, nullptr);
    CFTable* table = bb()->StartTableFetch();
    ASSERT_NE(table, nullptr);
    CellContent("Pic1");
    // This answer is what makes the cell count as a graphic, so it has to be in place before
    // StartCellFetch.
    host.SetProperty("#106", 109, S("Graphic"));
    ASSERT_NE(table->StartCellFetch(0, 0), nullptr);
    const int depth = conv.host.Depth();
    conv.host.ClearTrace();
    CFText* cell = bb()->StartTextStreamExport(CFText::kCell, nullptr, 1, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->IsGraphic(), 1);
    EXPECT_FALSE(bbexport::HasLine(Trace(), "SELECT 18 \"Pic1\""));
    EXPECT_EQ(cell->cSelectedLevels, 2);  // the base foundry only
    // The host's depth grows by exactly the number of levels the stream recorded, and closing the
    // stream gives the same two back.
    EXPECT_EQ(conv.host.Depth(), depth + 2);
    bb()->EndTextStreamExport(1);
    EXPECT_EQ(conv.host.Depth(), depth);
    bb()->EndTableFetch();
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

// ---- cell layouts and numeric formats --------------------------------------------------

class TableObjectTest : public bbfake::ConversionTest {};

TEST_F(TableObjectTest, CellBasedOnAKeptCellStyleTakesItsValues) {
    CFCell* style = static_cast<CFCell*>(conv.bb->StartLayoutStyle(CFBlackBox::CELL, U("Money"), nullptr));
    ASSERT_NE(style, nullptr);
    style->SetProtect(1);
    style->SetLeaderDots(CFCell::LEADER_DASH);
    style->SetFormatStyle(U("Dollars"));
    style->SetVerticalAlign(CFBasicLayout::ALIGN_BOTTOM);
    // Ending the style with 1 keeps it in the black box under its name. The black box owns it from
    // here on, which is why the test deletes the cells but not the style.
    conv.bb->EndLayoutStyle(1);
    ASSERT_EQ(conv.bb->GetLayout(U("Money")), style);

    CFCell* cell = static_cast<CFCell*>(conv.bb->AllocateLayout(CFBlackBox::CELL));
    ASSERT_NE(cell, nullptr);
    // Set before the cell is based on the style, so that a copy which also took over row and
    // column would be noticed.
    cell->SetRowCol(3, 4);
    conv.bb->SetLayoutBasedOn(cell, U("Money"));
    EXPECT_EQ(cell->IsProtect(), 1);
    EXPECT_EQ(cell->GetLeaderDots(), CFCell::LEADER_DASH);
    EXPECT_EQ(Str(cell->GetFormatStyle()), "Dollars");
    EXPECT_EQ(cell->GetVerticalAlign(), CFBasicLayout::ALIGN_BOTTOM);
    // Its own place, and what it was.
    EXPECT_EQ(cell->GetRow(), 3);
    EXPECT_EQ(cell->GetColumn(), 4);
    // The base passes on values, not identity: the cell must not turn into a style itself.
    EXPECT_EQ(cell->IsStyle(), 0);
    EXPECT_EQ(cell->GetLayoutType(), CFLayoutTag::CELL);

    // A frame is no base for a cell.
    conv.bb->StartLayoutStyle(CFBlackBox::FRAME, U("Box"), nullptr);
    conv.bb->EndLayoutStyle(1);
    CFCell* other = static_cast<CFCell*>(conv.bb->AllocateLayout(CFBlackBox::CELL));
    // The base is looked up by name, and "Box" does exist, but as a frame. The layout kind has to
    // match before any values are taken over.
    conv.bb->SetLayoutBasedOn(other, U("Box"));
    EXPECT_EQ(other->IsProtect(), 0);
    // Layouts from AllocateLayout belong to the caller, unlike the kept styles.
    delete other;
    delete cell;
}

TEST_F(TableObjectTest, NumericFormatsAreFoundByStyleNameLastAddedFirst) {
    EXPECT_EQ(conv.bb->FindNumericFormat(U("Dollars")), nullptr);  // no list yet
    CFTableNumbers* first = conv.bb->AddNumericFormatNode(U("Dollars"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Str(first->GetStyleTag()), "Dollars");
    CFTableNumbers* percent = conv.bb->AddNumericFormatNode(U("Percent"));
    // A repeated name does not replace the earlier node. The search meets the newest first, so
    // this one hides the first "Dollars" from now on.
    CFTableNumbers* second = conv.bb->AddNumericFormatNode(U("Dollars"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(conv.bb->FindNumericFormat(U("Dollars")), second);
    EXPECT_EQ(conv.bb->FindNumericFormat(U("Percent")), percent);
    // The whole name must match, including case: neither other capitals nor a shortened name finds
    // "Dollars".
    for (const char* name : {"dollars", "Dollar", ""}) EXPECT_EQ(conv.bb->FindNumericFormat(U(name)), nullptr) << name;
    EXPECT_EQ(conv.bb->FindNumericFormat(nullptr), nullptr);
    // A paragraph style gives its numeric format through the black box.
    CFStyle style;
    style.Set(U("Euros"));
    // The style is a plain local object that was never handed to conv. Asking it for the format
    // adds a node under the style's name to the black box, where the next line finds it.
    CFTableNumbers* euros = style.GetTableNumericFormat();
    ASSERT_NE(euros, nullptr);
    EXPECT_EQ(conv.bb->FindNumericFormat(U("Euros")), euros);
    W16_FailAllocationAfter(1);
    EXPECT_EQ(conv.bb->AddNumericFormatNode(U("Lost")), nullptr);
    W16_FailAllocationAfter(0);
    EXPECT_EQ(conv.bb->FindNumericFormat(U("Lost")), nullptr);
    EXPECT_TRUE(Trace().empty());
}

// ---- against the host's document model -------------------------------------------------

// The text of the current export stream's runs up to its end.
std::string ReadStream(CFBlackBox& bb, CFText* stream) {
    // The stream passed in must be the current one, because GetText and FetchNextObject work on
    // the black box's current stream.
    std::string text;
    // The guard ends the loop after 20 steps, so a stream that never reaches its end fails a
    // comparison instead of hanging the test.
    for (int guard = 0; guard < 20 && !stream->IsEndStream(); ++guard, bb.FetchNextObject())
        if (stream->cFribType == TEXT) text += Str(bb.GetText(1, 0, 0)->cpTextBuf);
    return text;
}

TEST(TableStreamModel, GridFilledCellByCellShowsInTheDumpAndReadsBack) {
    qphost::Host host;
    std::vector<std::string> failures = modeltest::ImportMainBody(host, [](CFText* text) {
        modeltest::AddText(text, "Before");
        const uint8_t paraEnd = PARA_END;
        text->Add(&paraEnd, 1);
        CFTable* table = text->StartTable(2, 2, 0);
        // Inside a lambda a failed ASSERT leaves the lambda, not the whole test, so the checks
        // after the import still run.
        ASSERT_NE(table, nullptr);
        const char* cells[2][2] = {{"a", "b"}, {"c", "d"}};
        for (uint16_t r = 0; r < 2; ++r) {
            for (uint16_t c = 0; c < 2; ++c) {
                CFText* cell = table->GetCell(r, c, 0, 0, 0);
                ASSERT_NE(cell, nullptr);
                modeltest::AddText(cell, cells[r][c]);
            }
        }
        text->EndTable();
        modeltest::AddText(text, "After");
        text->Add(&paraEnd, 1);
    });
    // front() is evaluated only when the check fails, that is, when there is at least one entry,
    // so an empty list does no harm here.
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::string dump = host.Dump();
    // Cells are numbered in the order they are filled, row by row: cell 1 1 is the fourth, hence
    // "Cell4". The embed line carries the table's own name, which ties the text to the grid.
    for (const char* line : {"  table \"Table1\" @ ", "    grid 2 rows 2 columns\n", "      cell 0 0 \"Cell1\"\n",
                             "      cell 1 1 \"Cell4\"\n", "      embed \"Table1\"\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    // In the text view a tab separates the columns and a line end closes each row, so the 2 by 2
    // grid shows as two lines between the paragraphs.
    EXPECT_EQ(host.TextView(), "Before\na\tb\nc\td\nAfter\n");

    // The export walk meets the table and reads its cells.
    std::vector<std::string> seen;
    failures = modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
        CFText* body = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        ASSERT_NE(body, nullptr);
        for (int guard = 0; guard < 20 && !body->IsEndStream(); ++guard, bb.FetchNextObject()) {
            if (body->cFribType == TEXT) seen.push_back(Str(bb.GetText(1, 0, 0)->cpTextBuf));
            // continue still runs the loop's fetch, so other objects are stepped over. After a
            // table has been read, the same fetch moves the body past it.
            if (body->cFribType != START_TABLE) continue;
            CFTable* table = bb.StartTableFetch();
            ASSERT_NE(table, nullptr);
            seen.push_back("table " + std::to_string(table->GetNumRows()) + "x" + std::to_string(table->GetNumCols()));
            for (uint16_t r = 0; r < table->GetNumRows(); ++r) {
                for (uint16_t c = 0; c < table->GetNumCols(); ++c) {
                    // A cell that cannot be fetched is skipped here, but its entry is then missing
                    // from the list compared at the end.
                    if (!table->StartCellFetch(r, c)) continue;
                    CFText* cell = bb.StartTextStreamExport(CFText::kCell, nullptr, 1, 0);
                    ASSERT_NE(cell, nullptr);
                    seen.push_back("cell " + ReadStream(bb, cell));
                    EXPECT_EQ(cell->cFribType, END_CELL);
                    // Must come before the next cell and before the body's next fetch: until the
                    // cell is closed, it is the current stream.
                    bb.EndTextStreamExport(1);
                }
            }
            bb.EndTableFetch();
        }
        bb.EndTextStreamExport(1);
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    // One list checks content and order together: the table appears between the two paragraphs,
    // and its cells come row by row with the texts they were given on import.
    EXPECT_EQ(seen, (std::vector<std::string>{"Before", "table 2x2", "cell a", "cell b", "cell c", "cell d", "After"}));
}

}  // namespace
