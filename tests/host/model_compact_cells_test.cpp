// Table cells kept compact: the same commands sent to a store that keeps
// every cell whole and to one that keeps each cell compact but while it is
// at work must get the same answers and leave the same document behind,
// however it is read (every read takes the cells where they are).
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/host/model_fixture.h"

namespace {

using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::Value;

constexpr uint16_t kRow = 24;

class CompactCellsTest : public ::testing::Test {
public:  // for the cases of the tests below
    CompactCellsTest() {
        whole_.SetCellsKeptWhole(true);
        whole_.SetFailureSink([this](const std::string& f) {
            failures_.push_back(f);
            wholeFailures_.push_back(f);
        });
        compact_.SetFailureSink([this](const std::string& f) {
            failures_.push_back(f);
            compactFailures_.push_back(f);
        });
    }

    // Runs a command on both stores; returns the answer and the responses
    // of the store that keeps its cells whole, after checking the other's.
    uint16_t Run(uint16_t verb, std::vector<Value> args = {}) {
        qphost::Command c;
        c.blockType = verb == 1 || verb == 2 ? 1 : 2;
        c.verb = verb;
        c.args = std::move(args);
        std::vector<Value> wholeAnswers, compactAnswers;
        const uint16_t answer = whole_.Execute(c, &wholeAnswers);
        EXPECT_EQ(compact_.Execute(c, &compactAnswers), answer) << Trace(c);
        EXPECT_EQ(Texts(compactAnswers), Texts(wholeAnswers)) << Trace(c);
        responses_ = wholeAnswers;
        return answer;
    }
    uint16_t Select(std::vector<Value> args) { return Run(1, std::move(args)); }
    void Deselect(int n = 1) {
        for (int i = 0; i < n; ++i) Run(2);
    }
    std::string Name() const { return responses_.empty() ? std::string() : responses_.back().text; }
    void Foundry() {
        Select({W(522)});
        Select({W(84)});
    }
    void Cell(uint16_t row, uint16_t col) { EXPECT_EQ(Select({W(6), W(25), W(row), W(col)}), 1); }

    static std::string Trace(const qphost::Command& c) {
        std::string text = "verb " + std::to_string(c.verb);
        for (const Value& v : c.args) text += ' ' + qphost::FormatTraceValue(v);
        return text;
    }
    static std::string Shown(const std::optional<qphost::PositionValue>& v) {
        return v ? qphost::FormatTraceValue(v->value) + (v->local ? " local" : "") : "none";
    }
    // A content's whole frib view, each frib as its kind, text and arguments.
    static std::vector<std::string> Fribs(const qphost::Store& store, const std::string& name) {
        std::vector<std::string> shown;
        const std::vector<qphost::Frib>* fribs = store.ContentFribs(name);
        if (fribs == nullptr) return {"none"};
        for (const qphost::Frib& f : *fribs) {
            std::string text = std::to_string(static_cast<int>(f.kind)) + ' ' + f.text;
            for (uint32_t w : f.words) text += ' ' + std::to_string(w);
            for (const Value& v : f.args) text += ' ' + qphost::FormatTraceValue(v);
            shown.push_back(std::move(text));
        }
        return shown;
    }
    static std::vector<std::string> Texts(const std::vector<Value>& values) {
        std::vector<std::string> texts;
        for (const Value& v : values) texts.push_back(qphost::FormatTraceValue(v));
        return texts;
    }

    // What the two stores hold must be the same, however it is read.
    void ExpectSameDocument(const char* when) {
        const size_t compact = compact_.CompactCellCount();
        EXPECT_GT(compact, 0u) << when;
        EXPECT_EQ(whole_.CompactCellCount(), 0u) << when;
        EXPECT_EQ(compact_.TextView(), whole_.TextView()) << when;
        EXPECT_EQ(compact_.Dump(), whole_.Dump()) << when;
        EXPECT_EQ(compact_.Paths(), whole_.Paths()) << when;
        for (const std::string& path : whole_.Paths()) {
            EXPECT_EQ(compact_.Properties(path), whole_.Properties(path)) << when << " at " << path;
        }
        EXPECT_EQ(compact_.ContentNames(), whole_.ContentNames()) << when;
        // What a text answers at its positions, and what a name embeds.
        for (const std::string& text : whole_.ContentNames()) {
            const size_t paragraphs = whole_.ParagraphCount(text);
            EXPECT_EQ(compact_.ParagraphCount(text), paragraphs) << when << " in " << text;
            EXPECT_EQ(compact_.ReadCursor(text), whole_.ReadCursor(text)) << when << " in " << text;
            for (size_t p = 0; p <= paragraphs; ++p) {
                EXPECT_EQ(Shown(compact_.ParagraphValue(text, p, "146", 146)),
                          Shown(whole_.ParagraphValue(text, p, "146", 146)))
                    << when << " in " << text << " paragraph " << p;
            }
            for (size_t frib = 0; frib < 4; ++frib) {
                EXPECT_EQ(Shown(compact_.CharacterValue(text, frib, "28", 30)),
                          Shown(whole_.CharacterValue(text, frib, "28", 30)))
                    << when << " in " << text << " frib " << frib;
            }
        }
        for (const std::string& text : whole_.ContentNames()) {
            EXPECT_EQ(Fribs(compact_, text), Fribs(whole_, text)) << when << " in " << text;
        }
        for (int n = 1; n < 40; ++n) {
            for (const char* prefix : {"Cell", "Text"}) {
                const std::string name = prefix + std::to_string(n);
                EXPECT_EQ(compact_.EmbeddedKindOf(name), whole_.EmbeddedKindOf(name)) << when << ' ' << name;
            }
        }
        EXPECT_EQ(compact_.CompactCellCount(), compact) << when << ": reads make nothing whole";
    }

    // A new table under the foundry's 84, its layout selected (five levels).
    std::string NewTable() {
        Foundry();
        Select({W(84)});
        Run(21, {W(429)});
        const std::string table = Name();
        EXPECT_EQ(Select({W(6), S(table)}), 1);
        return table;
    }

    // The name of the selected cell's text (106 selected there, 29 asked).
    std::string CellTextName() {
        Select({W(106)});
        Run(10, {W(29)});
        const std::string name = Name();
        Deselect();
        return name;
    }

    // Cell (0, 0) of a new table, then its text selected by name under the
    // foundry (eight levels); returns the text's name.
    std::string FirstCellTextByName() {
        NewTable();
        Select({W(106)});
        Cell(0, 0);
        const std::string text = CellTextName();
        Deselect();
        Foundry();
        EXPECT_EQ(Select({W(106), S(text)}), 1);
        return text;
    }

    // The content of a table NewTable made, selected again (four levels).
    void TableContent(const std::string& table) {
        Foundry();
        Select({W(84)});
        Select({W(6), S(table)});
        Select({W(106)});
    }

    // A 3 x 3 table under the foundry, each cell written as a worksheet
    // filter does: its names asked, its text given an alignment and a run
    // (two paragraphs in the second row), plain values on its layout.
    std::string WriteTable() {
        const std::string table = NewTable();
        EXPECT_EQ(Select({W(106)}), 1);
        Run(5, {W(kRow), W(1), W(3), W(0), W(0)});
        Run(5, {W(43), W(1), W(3), W(0), W(0)});
        for (uint16_t r = 0; r < 3; ++r) {
            for (uint16_t c = 0; c < 3; ++c) {
                Cell(r, c);
                Run(10, {W(29)});
                const std::string layout = Name();
                const std::string text = CellTextName();
                Deselect();
                Foundry();
                EXPECT_EQ(Select({W(106), S(text)}), 1);
                Select({W(146)});
                Run(9, {W(146), W(r == 2 ? 2 : 3)});
                Deselect();
                Run(16, {S("r" + std::to_string(r) + "c" + std::to_string(c))});
                if (r == 1) {
                    Run(35);
                    Run(16, {S("second")});
                }
                Deselect(3);
                Foundry();
                EXPECT_EQ(Select({W(6), S(layout)}), 1);
                Run(9, {W(129), W(0)});
                Run(9, {W(322), W(0)});
                Deselect(3);
            }
        }
        Deselect(5);
        return table;
    }

    qphost::Store whole_, compact_;
    std::vector<std::string> failures_;  // of both
    std::vector<std::string> wholeFailures_, compactFailures_;
    std::vector<Value> responses_;
};

TEST_F(CompactCellsTest, AWorksheetsCellsReadTheSameTakenApart) {
    WriteTable();
    ExpectSameDocument("after the cells are written");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A compact cell's frib view is read where the cell is, and stays the one
// view of its text once the cell is made whole.
TEST_F(CompactCellsTest, AFribViewOfACompactTextLastsWhenTheCellIsMadeWhole) {
    WriteTable();
    const size_t compact = compact_.CompactCellCount();
    const std::vector<qphost::Frib>* view = compact_.ContentFribs("Text2");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->size(), 1u);
    EXPECT_EQ((*view)[0].text, "r0c1");  // the second cell's text
    EXPECT_EQ(compact_.CompactCellCount(), compact);
    // A paragraph end is more than a compact cell holds: the cell is made whole.
    Foundry();
    EXPECT_EQ(Select({W(106), S("Text2")}), 1);
    Run(35);
    Deselect(3);
    EXPECT_LT(compact_.CompactCellCount(), compact);
    EXPECT_EQ(compact_.ContentFribs("Text2"), view);
    EXPECT_EQ(Fribs(compact_, "Text2"), Fribs(whole_, "Text2"));
    ASSERT_EQ(view->size(), 2u);
    EXPECT_EQ((*view)[1].kind, qphost::FribKind::ParaEnd);
}

// Every way back to a compact cell makes it whole as it was, and what is
// sent there afterwards lands as it would have.
TEST_F(CompactCellsTest, ACellReachedAgainIsWholeAsItWas) {
    // A text made first: the cells' texts are numbered one past their layouts.
    Foundry();
    Run(21, {W(18)});
    Deselect(2);
    const std::string table = WriteTable();
    // By its text's name: more text, and a paragraph.
    Foundry();
    EXPECT_EQ(Select({W(106), S("Text2")}), 1);
    Run(16, {S(" more")});
    Run(35);
    Deselect(3);
    // By its layout's name: a value, its names, where its values come from.
    Foundry();
    EXPECT_EQ(Select({W(6), S("Cell4")}), 1);
    Run(9, {W(14), L(5 * 65536)});
    Run(10, {W(29)});
    EXPECT_EQ(Name(), "Cell4");
    Run(58, {W(322)});
    Select({W(106)});
    Run(10, {W(29)});
    Deselect(4);
    // By its place, under the table's layout rather than its content.
    Foundry();
    Select({W(84)});
    EXPECT_EQ(Select({W(6), S(table)}), 1);
    Cell(2, 2);
    Run(10, {W(106)});
    Run(10, {W(301)});
    Run(10, {W(14)});
    Deselect();
    // What keeps a cell whole: a formula, a mark, a second place its text
    // is selected at, a value naming another text.
    Select({W(106)});
    Select({W(318)});
    Run(94, {W(0), W(1), S("=A1")});
    Deselect();
    Cell(1, 2);
    Run(68, {W(309)});
    Deselect();
    Cell(2, 0);
    Run(9, {W(106), S("Text1")});
    Deselect(6);
    EXPECT_EQ(Select({W(18), S("Text9")}), 1);
    Run(16, {S("!")});
    Deselect();
    // A row inserted before the others moves the cells, compact ones too.
    TableContent(table);
    Run(5, {W(kRow), W(1), W(1), W(0), W(0)});
    Cell(3, 1);
    Run(10, {W(29)});
    Deselect(5);
    // Moved cells are found by their names, at their new places.
    Foundry();
    EXPECT_EQ(Select({W(6), S("Cell5")}), 1);
    Run(9, {W(129), W(1)});
    Deselect(3);
    Foundry();
    EXPECT_EQ(Select({W(106), S("Text7")}), 1);
    Run(16, {S("moved")});
    Deselect(3);
    // And one new cell, past the grid, among the compact ones.
    TableContent(table);
    Cell(4, 3);
    Select({W(106)});
    Run(16, {S("grown")});
    Deselect(6);
    TableContent(table);
    Cell(0, 0);  // a selection that stays while the store is read
    ExpectSameDocument("after the cells are reached again");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A cell is compact from the first; what it cannot hold that way, sent
// while it is selected, keeps it whole from then on, with the same
// answers, notes and check failures (whose paths name its objects).
TEST_F(CompactCellsTest, WhatACompactCellCannotHoldMakesItWholeAtOnce) {
    struct Case {
        const char* what;
        std::function<void(CompactCellsTest&)> send;  // at the cell's layout, selected by its place
    };
    const Case cases[] = {
        {"an unmodelled value", [](CompactCellsTest& t) { t.Run(9, {W(4321), W(1)}); }},
        {"a value of an object, then a side mask read",
         [](CompactCellsTest& t) {
             t.Select({W(536)});
             t.Run(74, {W(141), W(48), W(11), W(2)});
             t.Deselect();
             t.Run(10, {W(322)});
         }},
        {"a SETALL without its last value",
         [](CompactCellsTest& t) {
             t.Select({W(106)});
             t.Select({W(146)});
             t.Run(74, {W(146), W(2), W(147)});
             t.Deselect(2);
         }},
        {"a second run and a paragraph end",
         [](CompactCellsTest& t) {
             t.Select({W(106)});
             t.Run(16, {S("one")});
             t.Run(16, {S("two")});
             t.Run(35);
             t.Deselect();
         }},
        {"a verb kept at a paragraph object of its text",
         [](CompactCellsTest& t) {
             t.Select({W(106)});
             t.Run(16, {S("kept")});
             t.Select({W(146)});
             t.Run(77, {W(1)});
             t.Deselect(2);
         }},
        {"a value at the text position itself",
         [](CompactCellsTest& t) {
             t.Select({W(106)});
             t.Run(9, {W(9), S("Body")});
             t.Run(10, {W(9)});
             t.Deselect();
         }},
        {"its own name stored, then asked",
         [](CompactCellsTest& t) {
             t.Run(9, {W(29), S("Mine")});
             t.Run(10, {W(29)});
         }},
        {"a text named by the layout",
         [](CompactCellsTest& t) {
             t.Run(9, {W(106), S("Text1")});
             t.Select({W(106)});
             t.Run(10, {W(29)});
             t.Deselect();
         }},
        {"the text of another cell named by the layout",
         [](CompactCellsTest& t) {
             t.Deselect();
             t.Cell(0, 1);
             t.Select({W(106)});
             t.Run(16, {S("other")});
             t.Run(10, {W(29)});
             const std::string text = t.Name();
             t.Deselect(2);
             t.Run(10, {W(29)});
             t.Run(187, {W(106), S(t.Name())});  // the table's rows: the text view's body
             t.Cell(0, 0);
             t.Run(9, {W(106), S(text)});
             t.Select({W(106)});
             t.Run(10, {W(29)});
             t.Deselect();
         }},
        {"a named object below an object of it, then its text",
         [](CompactCellsTest& t) {
             t.Select({W(10)});
             t.Select({W(37), S("Below")});
             t.Deselect(2);
             t.Select({W(106)});
             t.Run(16, {S("own")});
             t.Deselect();
         }},
        {"the document selected there",
         [](CompactCellsTest& t) {
             t.Select({W(2)});
             t.Run(9, {W(14), W(1)});
             t.Deselect();
         }},
        {"a text selected there",
         [](CompactCellsTest& t) {
             t.Select({W(18)});
             t.Run(16, {S("x")});
             t.Deselect();
         }},
        {"a layout and a header selected there",
         [](CompactCellsTest& t) {
             t.Select({W(6)});
             t.Run(9, {W(14), W(1)});
             t.Deselect();
             t.Select({W(107)});
             t.Run(9, {W(14), W(1)});
             t.Deselect();
         }},
        {"the layout of the cell's text selected at its paragraph",
         [](CompactCellsTest& t) {
             t.Select({W(106)});
             t.Select({W(146)});
             t.Select({W(6)});
             t.Run(9, {W(14), W(3)});
             t.Deselect(3);
         }},
        {"an object with ids, and one by name",
         [](CompactCellsTest& t) {
             t.Select({W(37), W(1)});
             t.Run(9, {W(14), W(2)});
             t.Deselect();
             t.Select({W(150), S("Nothing")});
             t.Deselect();
         }},
        {"its text selected by name at a second place",
         [](CompactCellsTest& t) {
             t.Select({W(106)});
             t.Run(10, {W(29)});
             const std::string text = t.Name();
             t.Deselect();
             for (uint16_t under : {84, 85}) {
                 t.Select({W(522)});
                 t.Select({W(under)});
                 EXPECT_EQ(t.Select({W(106), S(text)}), 1);
                 t.Run(16, {S("at " + std::to_string(under))});
                 t.Deselect(3);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        whole_.Clear();
        compact_.Clear();
        Foundry();
        Run(21, {W(18)});  // a text first, so texts and layouts differ in number
        Deselect();
        Select({W(84)});
        Run(21, {W(429)});
        const std::string table = Name();
        Select({W(6), S(table)});
        Select({W(106)});
        Cell(0, 0);
        Run(10, {W(29)});
        const std::string layout = Name();
        c.send(*this);
        Deselect(5);
        // And reached again by its layout's name: still the same cell.
        Foundry();
        EXPECT_EQ(Select({W(6), S(layout)}), 1);
        Run(9, {W(129), W(1)});
        Deselect(3);
        EXPECT_EQ(compact_.Unmodelled(), whole_.Unmodelled());
        EXPECT_EQ(compactFailures_, wholeFailures_);
        EXPECT_EQ(compact_.Dump(), whole_.Dump());
        EXPECT_EQ(compact_.TextView(), whole_.TextView());
        wholeFailures_.clear();
        compactFailures_.clear();
    }
}

// Cells given many values of one property, the same change made to
// different values before it: what one cell was given is never another's,
// however often the change repeats.
TEST_F(CompactCellsTest, ManyValuesOfOnePropertyStayApart) {
    const std::string table = NewTable();
    Select({W(106)});
    for (uint16_t row = 0; row < 48; ++row) {
        for (uint16_t col = 0; col < 2; ++col) {
            Cell(row, col);
            Run(9, {W(14), L(static_cast<uint32_t>(row % 40) * 65536)});
            Select({W(106)});
            Select({W(28)});
            Run(9, {W(31), W(row % 2)});
            Run(9, {W(30), L(static_cast<uint32_t>(row % 3 + 1) * 65536)});
            Deselect();
            Run(16, {S("v" + std::to_string(row))});
            Deselect(2);
        }
    }
    Deselect(5);
    ExpectSameDocument("after the cells are written");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A footnote in a cell's text is numbered where the table is placed, also
// while the cell is still selected.
TEST_F(CompactCellsTest, AFootnoteInACellIsNumberedWhereItsTableIsPlaced) {
    Foundry();
    Run(21, {W(228)});
    const std::string before = Name();
    Run(21, {W(228)});
    const std::string inCell = Name();
    Run(21, {W(18)});
    const std::string main = Name();
    Deselect(2);
    const std::string table = NewTable();
    Deselect(4);
    Foundry();
    EXPECT_EQ(Select({W(18), S(main)}), 1);
    Run(55, {S(table)});
    Run(55, {S(before)});
    Deselect(3);
    // The note in cell (0, 0): first, as the table comes first.
    TableContent(table);
    Cell(0, 0);
    Select({W(106)});
    Run(55, {S(inCell)});
    std::vector<std::string> numbers;
    for (const std::string& note : {inCell, before}) {
        Foundry();
        EXPECT_EQ(Select({W(228), S(note)}), 1);
        Run(10, {W(151)});
        numbers.push_back(responses_.size() == 2 ? qphost::FormatTraceValue(responses_[1]) : "none");
        Deselect(3);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"}));
    Deselect(7);
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A table placed twice in the main text: its cells' texts are shown the
// first time only, compact or whole.
TEST_F(CompactCellsTest, ATablePlacedTwiceShowsItsTextsOnce) {
    Foundry();
    Run(21, {W(18)});
    const std::string main = Name();
    Deselect(2);
    const std::string table = WriteTable();
    Foundry();
    EXPECT_EQ(Select({W(18), S(main)}), 1);
    Run(55, {S(table)});
    Run(35);
    Run(55, {S(table)});
    Run(35);
    Deselect(3);
    EXPECT_EQ(whole_.TextView(), "r0c0\tr0c1\tr0c2\nr1c0 second\tr1c1 second\tr1c2 second\nr2c0\tr2c1\tr2c2\n\n"
                                 "\t\t\n\t\t\n\t\t\n\n");
    ExpectSameDocument("after the table is placed twice");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A cell's text made before any other content is the main body, compact or
// not; an object of a cell's layout reads the same.
TEST_F(CompactCellsTest, ACellsTextMadeFirstIsTheMainBody) {
    const std::string table = NewTable();
    for (uint16_t col = 0; col < 2; ++col) {
        Cell(0, col);  // under the table's layout, before its content is selected
        Select({W(14)});  // an object of the cell's layout
        Run(9, {W(14), L(65536)});
        Deselect();
        Select({W(106)});
        Run(16, {S(col == 0 ? "first" : "second")});
        if (col == 0) {
            Run(35);
            Run(16, {S("more")});
        }
        Deselect(2);
    }
    Deselect(4);
    EXPECT_EQ(whole_.TextView(), "first\nmore\n");
    ExpectSameDocument("after the cells are written");
    // The second cell's text made a root: the main body.
    Foundry();
    Select({W(84)});
    Select({W(6), S(table)});
    Cell(0, 1);
    Select({W(106)});
    Run(10, {W(29)});
    const std::string second = Name();
    Deselect(6);
    Run(187, {W(106), S(second)});
    EXPECT_EQ(whole_.TextView(), "second\n");
    ExpectSameDocument("after a cell's text is a root");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// The text view reads compact cells in place, a worksheet's main body
// included; the same names stay taken.
TEST_F(CompactCellsTest, TheTextViewAndNewNamesSeeCompactCells) {
    const std::string table = WriteTable();
    TableContent(table);
    Run(10, {W(29)});
    const std::string content = Name();
    Deselect(5);
    Run(187, {W(106), S(content)});
    ASSERT_GT(compact_.CompactCellCount(), 0u);
    EXPECT_EQ(compact_.TextView(), "r0c0\tr0c1\tr0c2\nr1c0 second\tr1c1 second\tr1c2 second\nr2c0\tr2c1\tr2c2\n");
    EXPECT_GT(compact_.CompactCellCount(), 0u) << "the text view makes nothing whole";
    // A new text and a new layout name do not take a compact cell's.
    Foundry();
    Run(21, {W(18)});
    EXPECT_EQ(Name(), "Text10");
    Deselect(2);
    ExpectSameDocument("after a text is made");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A compact cell's text selected by name at one place, then, in a later
// work, at another: the cell is whole from then on, selected at both.
TEST_F(CompactCellsTest, ATextSelectedByNameAtTwoPlacesKeepsBoth) {
    const std::string text = FirstCellTextByName();
    Run(16, {S("a")});
    Deselect(3);
    Cell(1, 1);  // another cell's work: the first is compact again
    Deselect();
    EXPECT_EQ(Select({W(106), S(text)}), 1);
    Run(16, {S("b")});
    Deselect();
    Cell(2, 2);
    Deselect(6);
    ExpectSameDocument("after the text is selected at two places");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// A compact cell's text selected by its name at a place, then by the name
// a 106 holds at that same place: one node stands for it there.
TEST_F(CompactCellsTest, ATextSelectedByNameAndByA106AtOnePlaceStandsOnOneNode) {
    const std::string text = FirstCellTextByName();
    Run(16, {S("by name")});
    Deselect();
    Run(9, {W(106), S(text)});
    EXPECT_EQ(Select({W(106)}), 1);
    Run(16, {S(" and by its 106")});
    Deselect(3);
    Cell(1, 1);
    Deselect(5);
    ExpectSameDocument("after the text is selected twice at one place");
    EXPECT_TRUE(failures_.empty()) << failures_[0];
}

// Random traffic at a table's cells, from the table's content: cells by
// place, their names, texts and layouts by name, values, runs, paragraph
// ends, notes embedded, formulas, marks, stored verbs and (near the end,
// as they make every cell whole) row inserts, in any order. The two stores
// answer alike and end with the same document.
TEST_F(CompactCellsTest, RandomTrafficAtCellsReadsTheSame) {
    std::mt19937 rng(20261229);
    auto pick = [&rng](size_t n) { return static_cast<uint16_t>(rng() % n); };
    Foundry();
    Run(21, {W(228)});
    const std::string note = Name();
    Deselect(2);
    NewTable();
    Select({W(106)});
    const size_t base = whole_.Depth();
    std::vector<std::string> names;
    for (int step = 0; step < 20000; ++step) {
        const size_t depth = whole_.Depth();
        if (depth > base + 8 || (depth > base && pick(4) == 0)) {
            Deselect();
            continue;
        }
        switch (pick(22)) {
        case 0: case 1: case 2: case 3:
            if (depth == base) Select({W(6), W(25), W(pick(20)), W(pick(8))});
            break;
        case 4:
            Run(10, {W(29)});
            if (responses_.size() == 2 && responses_[1].type == Value::Type::String) names.push_back(Name());
            break;
        case 5: case 6:
            if (names.empty()) break;
            Foundry();
            Select({W(pick(2) == 0 ? 106 : 6), S(names[pick(names.size())])});
            break;
        case 7: Select({W(106)}); break;
        case 8: Select({W(76)}); break;
        case 9: Select({W(146)}); break;
        case 10: Run(16, {S("t" + std::to_string(pick(9)))}); break;
        case 11: Run(9, {W(129), W(pick(2))}); break;
        case 12: Run(9, {W(146), W(pick(4))}); break;
        case 13: Run(9, {W(100), W(pick(5))}); break;
        case 14: Run(35); break;
        case 15: Run(55, {S(note)}); break;
        case 16: Select({W(318)}); break;
        case 17: Run(94, {W(pick(3)), W(pick(3)), S("=A1")}); break;
        case 18:
            if (depth == base && step > 19000) Run(5, {W(kRow), W(1), W(1), W(pick(3)), W(0)});
            break;
        case 19: Run(68, {W(309), W(0), W(0), W(1), W(1)}); break;
        case 20: Run(203, {W(1)}); break;
        case 21:
            if (!names.empty()) Select({W(106), S(names[pick(names.size())])});  // where it stands
            break;
        }
    }
    while (whole_.Depth() > 0) Deselect();
    ExpectSameDocument("after random traffic");
    EXPECT_EQ(compactFailures_, wholeFailures_);
}

}  // namespace
