// Walking a content on export: the frib at the cursor (verb 61 with 10, 0),
// the step (verb 38 with 10 and a count), the closing end, values at the
// cursor, and the misuse the host refuses.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/host/model_fixture.h"
#include "tests/host/session_blocks.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::Value;
using Answer = std::vector<Value>;

// The arguments are in the reverse order of the answer: the end word comes last on the wire, the
// flags before it. Eop(0) is an ordinary paragraph end, Eop(1) the closing end, and Eop(1, 1) a
// closing end whose flags are 1.
Answer Eop(uint16_t end, uint16_t flags = 0) { return {S("EOP"), W(flags), W(end)}; }

// The tests write a content through the fixture's commands, close it, open it again for reading
// and compare what the host answers at the cursor. The helpers check the answer code themselves,
// so a test compares only values.
class ExportReadTest : public modeltest::ModelTest {
protected:
    // Opens `text` (under 522/84) for reading.
    void OpenForReading(const std::string& text) {
        // The three selections stay in force when this returns, so that verbs 61 and 38 find the
        // content innermost. The tests end them with CloseText.
        Select({W(522)});
        Select({W(84)});
        // A failed ASSERT leaves this helper only, not the test that called it, so the test goes
        // on and reports further mismatches.
        ASSERT_EQ(Select({W(18), S(text)}), 1);
        // Value 408 set to 1 turns the selected content from writing to reading. Without it the
        // host refuses both the frib and the step, as MisuseIsACheckFailure checks.
        ASSERT_EQ(Set(408, W(1)), 1);
    }
    // Reads without stepping: asked twice in a row it gives the same frib. The one move it can
    // cause is off a flow break, to the next visible frib.
    Answer Frib() {
        EXPECT_EQ(Run(61, {W(10), W(0)}), 1);
        return responses;
    }
    // Steps `count`; the number moved (0 when the step answers 0).
    uint32_t Step(uint16_t count) {
        // A step that moves nothing answers 0 and must bring no responses, so 0 here covers both a
        // count of 0 and a cursor already at the closing end.
        if (Run(38, {W(10), W(count)}) != 1) {
            EXPECT_TRUE(responses.empty());
            return 0;
        }
        EXPECT_EQ(responses.size(), 1u);
        // The check above does not stop the test, so an empty answer must not be indexed here.
        return responses.empty() ? 0 : responses[0].number;
    }
    // Every frib from the cursor on, through the closing end.
    std::vector<Answer> Walk() {
        // The first frib is read before any step, so an empty content still gives one entry, its
        // closing end.
        std::vector<Answer> out{Frib()};
        // The loop ends when a step moves nothing, which is the case at the closing end. The guard
        // stops it after 100 steps, so a host whose cursor never reaches the end fails the
        // comparison instead of hanging the test.
        for (int guard = 0; guard < 100 && Step(1) == 1; ++guard) out.push_back(Frib());
        return out;
    }
    // A name the host makes with verb 21.
    std::string Create(std::vector<Value> args) {
        EXPECT_EQ(Run(21, std::move(args)), 1);
        return responses.empty() ? std::string() : responses[0].text;
    }
    // Called with an empty name, this returns the name the host answers, to be passed again for
    // the second mark of the pair. When the host answers nothing, the caller's own name comes
    // back.
    std::string Mark(uint16_t kind, const std::string& name, uint16_t op) {
        EXPECT_EQ(Run(68, {W(kind), S(name), W(op)}), 1);
        return responses.empty() ? name : responses[0].text;
    }
};

TEST_F(ExportReadTest, TheWalkAnswersEveryFribInOrderAndTheEndOnce) {
    const std::string text = OpenText();
    // The value set here is what makes the first expected flags word 1. It is reverted before
    // "plain", whose flags are therefore 0.
    Select({W(28), W(1)});
    Set(31, W(1));
    Deselect();
    Text("Bold");
    Select({W(28), W(1)});
    Revert(0);
    Deselect();
    Text("plain");
    Run(48);
    Run(64);
    // The same verb writes different fribs by its first word: in the order sent, 7, 37, 43 and 38
    // come back as PageBreak, LineBreak, ColumnBreak and SoftHyphen.
    Run(59, {W(7)});
    Run(59, {W(37)});
    Run(59, {W(34), W(7)});  // a flow break: not visible
    Run(59, {W(43)});
    Run(59, {W(38)});
    // Without arguments verb 48 wrote the Tab above. With five it gives a SpecialTab, which
    // answers the first three values and leaves out the two zeros.
    Run(48, {L(72 * kPt), W(2), W(1), W(0), W(0)});
    Para();
    // The length is given because the strings are raw bytes: built from the literal alone, "A\0"
    // would end at its zero byte and lose it.
    Run(5, {S(std::string("\xAC\x20", 2)), W(0), W(0)});
    Run(5, {S(std::string("A\0", 2)), W(0), W(0)});
    // The word sent as 0 after the two strings is expected back as 1; the other values return as
    // sent.
    Run(152, {W(4), S("Page "), S(" of"), W(0), W(3), W(0x21)});
    Run(160, {W(1), S("Author")});
    // No string is sent with this one, and the answer still has a place for it, holding an empty
    // string.
    Run(160, {W(5)});
    // The last word, 2, is not part of the answer: ParaNumber gives back 6 and 42.
    Run(87, {W(6), W(42), W(2)});
    Para();
    CloseText();
    // Checked before reading starts, so that a failure while writing is not taken for a fault of
    // the walk. The message is built only when the check fails, so failures[0] is not touched on
    // an empty list.
    ASSERT_TRUE(failures.empty()) << failures[0];

    OpenForReading(text);
    // The flow break has no entry. The two Para calls give the two Eop(0), and Eop(1) follows
    // although nothing was written for it.
    const std::vector<Answer> expected = {
        {S("Text"), W(1), S("Bold")},
        {S("Text"), W(0), S("plain")},
        {S("Tab"), W(0)},
        {S("HardSpace"), W(0)},
        {S("PageBreak"), W(0), W(0)},
        {S("LineBreak"), W(0)},
        {S("ColumnBreak"), W(0)},
        {S("SoftHyphen"), W(0)},
        {S("SpecialTab"), W(0), L(72 * kPt), W(2), W(1)},
        Eop(0),
        {S("Unicode"), W(0), S(""), S(std::string("\xAC\x20", 2))},
        {S("Unicode"), W(0), S(""), S(std::string("A\0", 2))},
        {S("PageNumber"), W(0), W(4), S("Page "), S(" of"), W(1), W(3), W(0x21)},
        {S("DocVariable"), W(0), W(1), S("Author")},
        {S("DocVariable"), W(0), W(5), S("")},
        {S("ParaNumber"), W(0), W(6), W(42)},
        Eop(0),
        Eop(1),
    };
    const std::vector<Answer> walked = Walk();
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(walked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(walked[i], expected[i]) << "frib " << i;
    // The closing end is not a stored frib: the cursor there is one past the last index, which
    // equals the number of stored fribs, flow break included.
    EXPECT_EQ(store.ReadCursor(text), store.ContentFribs(text)->size());
    EXPECT_EQ(Step(1), 0u) << "nothing after the closing end";
    EXPECT_EQ(Frib(), Eop(1)) << "the cursor stays on the closing end";
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ExportReadTest, EveryParagraphEndIsDeliveredOnceBeforeTheClosingEnd) {
    struct {
        const char* what;
        std::vector<const char*> fribs;  // "" a paragraph end
        std::vector<Answer> walk;
    } cases[] = {
        {"empty", {}, {Eop(1)}},
        {"open paragraph", {"a"}, {{S("Text"), W(0), S("a")}, Eop(1)}},
        {"ends with a paragraph end", {"a", ""}, {{S("Text"), W(0), S("a")}, Eop(0), Eop(1)}},
        {"only a paragraph end", {""}, {Eop(0), Eop(1)}},
        {"two paragraphs, the last open", {"a", "", "b"},
         {{S("Text"), W(0), S("a")}, Eop(0), {S("Text"), W(0), S("b")}, Eop(1)}},
    };
    for (const auto& c : cases) {
        // A new text for each case, so that neither the fribs nor the cursor of the case before
        // can show up in this walk.
        const std::string text = OpenText();
        for (const char* f : c.fribs) {
            if (*f == '\0') {
                Para();
            } else {
                Text(f);
            }
        }
        CloseText();
        OpenForReading(text);
        EXPECT_EQ(Walk(), c.walk) << c.what;
        CloseText();
    }
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// Two counts differ here. The cursor is an index into the stored fribs, numbered beside the lines
// below, while a step counts visible ones.
TEST_F(ExportReadTest, StepsCountVisibleFribsAndStopAtTheEnd) {
    const std::string text = OpenText();
    Text("a");                 // 0
    Run(59, {W(34), W(37)});   // 1: flow break
    Run(59, {W(34), W(43)});   // 2: flow break
    Text("b");                 // 3
    Para();                    // 4
    Text("c");                 // 5
    CloseText();
    OpenForReading(text);
    EXPECT_EQ(Step(0), 0u) << "a count of 0 moves nothing";
    EXPECT_EQ(store.ReadCursor(text), 0u);
    EXPECT_EQ(Step(1), 1u);
    EXPECT_EQ(store.ReadCursor(text), 3u) << "over the flow breaks";
    EXPECT_EQ(Frib(), (Answer{S("Text"), W(0), S("b")}));
    // From index 3 the two steps pass the paragraph end at 4 and land on "c" at 5.
    EXPECT_EQ(Step(2), 2u);
    EXPECT_EQ(Frib(), (Answer{S("Text"), W(0), S("c")}));
    // The answer is the number really moved, not the number asked: from "c" one step is left, onto
    // the closing end.
    EXPECT_EQ(Step(50), 1u) << "as far as the closing end";
    EXPECT_EQ(Frib(), Eop(1));
    EXPECT_EQ(Step(1), 0u);
    CloseText();

    // A cursor the test places on a flow break answers the next visible frib.
    ASSERT_TRUE(store.SetReadCursor(text, 1));
    // The cursor is placed while the text is closed, and opening it for reading must leave it
    // there.
    OpenForReading(text);
    EXPECT_EQ(Frib(), (Answer{S("Text"), W(0), S("b")}));
    // Reading itself moved the cursor, from 1 over both flow breaks to 3.
    EXPECT_EQ(store.ReadCursor(text), 3u);
    CloseText();

    // Opening again starts at the first frib.
    OpenForReading(text);
    EXPECT_EQ(Frib(), (Answer{S("Text"), W(0), S("a")}));
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// The first paragraph is written with three values in force, two of them paragraph-wide; they are
// reverted before the second, which sets a run value instead. Reading must then give the values of
// the place the cursor is at, not the last ones written.
TEST_F(ExportReadTest, ValuesAtThePositionFollowTheCursor) {
    const std::string text = OpenText();
    Select({W(463)});
    Set(113, W(8));  // hidden levels, as a bullet text stores them
    Deselect();
    Select({W(146)});
    Set(146, W(3));
    Deselect();
    Text("hidden 3");  // 0
    Para();            // 1
    Select({W(463)});
    Revert(113);
    Deselect();
    Select({W(146)});
    Revert(0);
    Deselect();
    Select({W(28), W(1)});
    Set(31, W(1));
    Deselect();
    Text("bold");  // 2
    CloseText();

    OpenForReading(text);
    // Selects the path of objects, reads the value and drops as many selections as it made, so the
    // content is innermost again for the next step.
    auto at = [&](std::initializer_list<uint16_t> kinds, uint16_t property) {
        Objects(kinds);
        const Value v = Get(property);
        Deselect(kinds.size());
        return v;
    };
    Frib();
    EXPECT_EQ(at({463}, 113), W(8));
    EXPECT_EQ(at({146}, 146), W(3));
    EXPECT_EQ(Get(98), W(0)) << "the paragraph has formatting of its own";
    EXPECT_EQ(at({28}, 31), W(0));
    // Over the paragraph end at 1 to "bold" at 2.
    Step(2);
    EXPECT_EQ(Frib(), (Answer{S("Text"), W(1), S("bold")}));
    // These were reverted after the first paragraph, so here they answer 0, no longer 8 and 3.
    EXPECT_EQ(at({463}, 113), W(0));
    EXPECT_EQ(at({146}, 146), W(0));
    EXPECT_EQ(at({28}, 31), W(1));
    // The same value is also reached through an object selected beneath 28.
    EXPECT_EQ(at({28, 543}, 31), W(1));
    Step(1);
    EXPECT_EQ(Frib(), Eop(1, 1)) << "the closing end carries the running state";
    EXPECT_EQ(at({28}, 31), W(1));
    EXPECT_EQ(Get(408), W(1));
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ExportReadTest, MarksAreNamedByTheHostAndComeInPairs) {
    const std::string text = OpenText();
    const std::string bookmark = Mark(309, "", 231);
    Text("marked");
    Mark(309, bookmark, 409);
    const std::string dde = Mark(315, "", 231);
    Select({W(315)});
    // Sent between the two marks of the pair. The last three strings come back after the mark's
    // name, in the answers of both marks.
    EXPECT_EQ(Run(3, {S(""), S("Sheet"), S("Book1"), S("R1C1")}), 1);
    Deselect();
    Mark(315, dde, 409);
    CloseText();
    // Mark returns its argument, here empty, when the host answers no name, so a name that is not
    // empty must have come from the host.
    ASSERT_FALSE(bookmark.empty());
    ASSERT_FALSE(dde.empty());
    ASSERT_NE(bookmark, dde);

    OpenForReading(text);
    const Answer ddeAnswer{S("DDE"), W(0), S(dde), S("Sheet"), S("Book1"), S("R1C1")};
    // Both marks of a pair give the same answer; a reader tells the first from the second by their
    // order alone.
    EXPECT_EQ(Walk(), (std::vector<Answer>{{S("BookMark"), W(0), S(bookmark)},
                                           {S("Text"), W(0), S("marked")},
                                           {S("BookMark"), W(0), S(bookmark)},
                                           ddeAnswer,  // the DDE item is not a frib of its own
                                           ddeAnswer,
                                           Eop(1)}));
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ExportReadTest, APowerFieldAnswersWhatItsFieldHolds) {
    Select({W(522)});
    Select({W(84)});
    // Made while 522 and 84 are selected, then selected by name beneath them to be filled. The
    // Deselect(3) below ends all three.
    const std::string field = Create({W(329)});
    ASSERT_FALSE(field.empty());
    Select({W(540), S(field)});
    EXPECT_EQ(Run(94, {S("Now() %Da"), W(3)}), 1);
    Set(54, W(1));
    Set(291, W(0));
    Set(308, W(1));
    Deselect(3);
    const std::string text = OpenText();
    // The field already has its name from Create, so the name is embedded directly and the mark at
    // its end repeats it.
    Run(55, {S(field)});
    Text("1 May");
    Mark(604, field, 409);
    // A field that was never given a formula.
    const std::string bare = Create({W(329)});
    // Nothing stands between the start and the end of this field, so its two equal answers follow
    // each other in the walk.
    Run(55, {S(bare)});
    Mark(604, bare, 409);
    CloseText();

    OpenForReading(text);
    // The formula comes first, then the field's name, then five words. The 3 sent with the formula
    // is the third of them.
    const Answer full{S("PowerField"), W(0), S("Now() %Da"), S(field), W(0), W(1), W(3), W(0), W(1)};
    // The name is still answered, while the formula is empty and the words are 0.
    const Answer empty{S("PowerField"), W(0), S(""), S(bare), W(0), W(0), W(0), W(0), W(0)};
    EXPECT_EQ(Walk(), (std::vector<Answer>{full, {S("Text"), W(0), S("1 May")}, full, empty, empty,
                                           Eop(1)}));
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ExportReadTest, AnEmbeddedNameIsAnsweredByWhatItNames) {
    Select({W(522)});
    Select({W(84)});
    const std::string page = Create({W(6), W(7)});
    const std::string frame = Create({W(6), W(8)});
    const std::string table = Create({W(429)});
    const std::string columns = Create({W(531)});
    const std::string footnote = Create({W(228)});
    const std::string note = Create({W(6), W(17)});
    Deselect(2);
    // All these names are embedded by the same verb, and the answer's kind follows from what the
    // name was created as. A page layout gives a PageBreak with 1 and its name, where the break
    // written by verb 59 gave 0 and no name. A name that nothing has is answered as a plain
    // Object.
    struct {
        std::string name;
        Answer answer;
    } cases[] = {
        {page, {S("PageBreak"), W(0), W(1), S(page)}},
        {frame, {S("AnchoredFrame"), W(0), S(""), S(frame)}},
        {table, {S("Table"), W(0), S(""), S(table)}},
        {columns, {S("Table"), W(0), S(""), S(columns)}},
        {footnote, {S("FootnoteMark"), W(0), S(footnote)}},
        {note, {S("Note"), W(0), S(""), S(note)}},
        {"NoSuchObject", {S("Object"), W(0), S(""), S("NoSuchObject")}},
    };
    const std::string text = OpenText();
    // One text holds all the names in table order, so the reading loop below can go through the
    // same table with one step per entry. The last step lands on the closing end.
    for (const auto& c : cases) EXPECT_EQ(Run(55, {S(c.name)}), 1) << c.name;
    CloseText();
    OpenForReading(text);
    for (const auto& c : cases) {
        EXPECT_EQ(Frib(), c.answer) << c.name;
        Step(1);
    }
    EXPECT_EQ(Frib(), Eop(1));
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ExportReadTest, HeadersFramesAndNotesAreReadTheSameWay) {
    const std::string page = Create({W(6), W(7)});
    const std::string frame = Create({W(6), W(8)});
    const std::string note = Create({W(6), W(17)});
    struct {
        const char* what;
        // The selections run from the outside in, and their number is also what has to be
        // deselected. The last one is the content, where 408 is set.
        std::vector<std::vector<Value>> selects;  // down to the content
    } cases[] = {
        {"frame", {{W(6), S(frame)}, {W(106)}}},
        {"header", {{W(6), S(page)}, {W(107)}, {W(106)}}},
        {"footer of the left page", {{W(6), S(page)}, {W(14)}, {W(108)}, {W(106)}}},
        {"comment note", {{W(17), S(note)}, {W(18)}}},
    };
    for (const auto& c : cases) {
        for (const auto& s : c.selects) ASSERT_EQ(Select(s), 1) << c.what;
        Text(c.what);
        Para();
        // The whole path is left and selected again, so the content is read back as a reader finds
        // it, not from the selection that wrote it.
        Deselect(c.selects.size());
        for (const auto& s : c.selects) ASSERT_EQ(Select(s), 1) << c.what;
        ASSERT_EQ(Set(408, W(1)), 1);
        EXPECT_EQ(Walk(), (std::vector<Answer>{{S("Text"), W(0), S(c.what)}, Eop(0), Eop(1)}))
            << c.what;
        Deselect(c.selects.size());
    }
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ExportReadTest, MisuseIsACheckFailure) {
    const std::string text = OpenText();
    Text("a");
    CloseText();
    struct {
        const char* what;
        bool open;      // the content is the innermost selection
        bool reading;   // and opened for reading
        uint16_t verb;
        std::vector<Value> args;
    } cases[] = {
        {"frib while writing", true, false, 61, {W(10), W(0)}},
        {"step while writing", true, false, 38, {W(10), W(1)}},
        {"step with nothing selected", false, false, 38, {W(10), W(1)}},
        {"frib of another unit", true, true, 61, {W(9), W(0)}},
        {"frib at an offset", true, true, 61, {W(10), W(1)}},
        {"frib without arguments", true, true, 61, {}},
        {"frib with a string", true, true, 61, {W(10), S("0")}},
        {"step without a count", true, true, 38, {W(10)}},
        {"step of another unit", true, true, 38, {W(1), W(1)}},
        {"step by a long", true, true, 38, {W(10), L(1)}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, since exactly one failure is expected from each.
        failures.clear();
        if (c.open) {
            Select({W(522)});
            Select({W(84)});
            Select({W(18), S(text)});
            if (c.reading) Set(408, W(1));
        }
        // A refused command answers 0, gives no responses and notes one failure. A step at the
        // closing end also answers 0 but notes none.
        EXPECT_EQ(Run(c.verb, c.args), 0) << c.what;
        EXPECT_TRUE(responses.empty()) << c.what;
        EXPECT_EQ(failures.size(), 1u) << c.what;
        if (c.open) {
            // The cursor is looked at only where the content was opened for reading; a refused
            // command must not have moved it.
            if (c.reading) {
                EXPECT_EQ(store.ReadCursor(text), 0u) << c.what << ": the cursor stays";
            }
            CloseText();
        }
    }

    // A position object is not the content: 38 there fails, 61 is no frib.
    failures.clear();
    OpenForReading(text);
    // With this selected the content is no longer innermost, so the step is refused although the
    // content is open for reading.
    Select({W(28)});
    EXPECT_EQ(Run(38, {W(10), W(1)}), 0);
    EXPECT_EQ(failures.size(), 1u);
    Deselect();
    CloseText();
    EXPECT_EQ(store.ReadCursor(text), 0u);
}

TEST_F(ExportReadTest, OtherFormsOfTheVerbsKeepTheirMeaning) {
    // 61 under a ruler lists its tabs; 94 elsewhere than at a field is kept.
    const std::string text = OpenText();
    Select({W(152)});
    Run(5, {L(36 * kPt), W(0), W(0), W(0), W(0)});
    // What verb 61 means depends on the innermost selection: here it answers the five values of
    // the tab just written, and the text need not be opened for reading.
    EXPECT_EQ(Run(61, {W(0), W(1)}), 1);
    EXPECT_EQ(responses, (Answer{L(36 * kPt), W(0), W(0), W(0), W(0)}));
    Deselect();
    Text("a");
    CloseText();
    Select({W(318)});
    // Answers 1 without a failure; the command is kept and shows up in the dump marked as
    // unmodelled.
    EXPECT_EQ(Run(94, {W(1), W(2), S("=A1")}), 1);
    Deselect();
    EXPECT_TRUE(failures.empty()) << failures[0];
    EXPECT_NE(store.Dump().find("command VERB94 1 2 \"=A1\" unmodelled"), std::string::npos)
        << store.Dump();
}

TEST_F(ExportReadTest, DocumentSettingsNoImportSetAnswerTheirDefaults) {
    struct {
        std::initializer_list<uint16_t> path;
        uint16_t property;
        Value value;
    } cases[] = {
        {{2, 91}, 29, S("")},      {{2, 91}, 98, W(0)},       {{2}, 196, W(0)},
        {{2}, 291, W(0)},          {{522, 538}, 234, W(0)},   {{522, 538}, 229, W(1)},
        {{522, 538}, 174, L(0)},   {{522, 538}, 143, L(0)},   {{522, 538}, 141, W(0)},
        {{2, 130}, 132, W(0)},     {{522, 131, 132}, 241, W(5)}, {{522, 131, 132}, 242, W(3)},
        {{522, 131, 132}, 35, W(0)}, {{522, 131, 132}, 43, W(0)}, {{522, 131, 132}, 424, W(0)},
        {{522, 131, 132}, 131, W(0)}, {{522, 131, 132}, 37, W(2)},
    };
    for (const auto& c : cases) {
        Objects(c.path);
        EXPECT_EQ(Get(c.property), c.value) << c.property;
        Deselect(c.path.size());
    }
    // Asking for these values must not leave a note either: a default counts as modelled.
    EXPECT_TRUE(store.Unmodelled().empty()) << store.Unmodelled()[0];
    Objects({522, 131, 132});
    // 241 answered its default 5 in the table above; after this it must answer 7.
    Set(241, W(7));
    EXPECT_EQ(Get(241), W(7)) << "a value set wins";
    Deselect(3);
}

// The same walk through a Session's command table: the answers on the wire
// (words in the cache, strings as items), the trace, and a misuse reported
// when the conversion ends.
TEST(ExportReadSession, AnImportedDocumentIsWalkedThroughRawBlocks) {
    qphost::HostOptions options;
    options.appDir = QP_APP_DIR;
    // The trace lines are compared at the end of the test.
    options.trace = true;
    qphost::Host host(options);
    // Sends one command as a block of its own, checks the answer code and returns the responses
    // decoded. Where the raw block has to be looked at, the test builds the block itself.
    auto send = [](CMDBLKCALLBACKS* t, uint16_t verb, std::vector<Value> args, int16_t expected) {
        sessiontest::Block b(t, verb, args);
        EXPECT_EQ(b.Send(), expected) << verb;
        return b.Responses();
    };
    // Declared outside the first session's scope, because the second session selects the text by
    // this name.
    std::string name;
    {
        // The document belongs to the host, not to the session: the text written here is still
        // found after this session has ended.
        qphost::Session session(host);
        CMDBLKCALLBACKS* t = sessiontest::CommandTable(session.ParamBlock());
        ASSERT_NE(t, nullptr);
        name = send(t, 21, {W(18)}, 1).at(0).text;
        send(t, 1, {W(522)}, 1);
        send(t, 1, {W(84)}, 1);
        send(t, 1, {W(18), S(name)}, 1);
        send(t, 1, {W(28), W(1)}, 1);
        send(t, 9, {W(31), W(1)}, 1);
        send(t, 2, {}, 1);
        send(t, 16, {S("Hi")}, 1);
        send(t, 48, {}, 1);
        send(t, 35, {}, 1);
        // Ends the selections of the text, 84 and 522; the one of 28 was ended before "Hi" was
        // written.
        send(t, 2, {}, 1), send(t, 2, {}, 1), send(t, 2, {}, 1);
        EXPECT_TRUE(session.Finish().empty());
    }
    // Drops the lines of the writing session, so that what is found below comes from the reading
    // one.
    host.ClearTrace();

    qphost::Session session(host, false);
    CMDBLKCALLBACKS* t = sessiontest::CommandTable(session.ParamBlock());
    ASSERT_NE(t, nullptr);
    send(t, 1, {W(522)}, 1);
    send(t, 1, {W(84)}, 1);
    send(t, 1, {W(18), S(name)}, 1);
    // This failure is on purpose. It is noted at once, the session goes on, and Finish reports it
    // at the end.
    send(t, 61, {W(10), W(0)}, 0);  // not opened for reading yet
    EXPECT_EQ(session.Failures().size(), 1u);
    send(t, 9, {W(408), W(1)}, 1);
    {
        sessiontest::Block frib(t, 61, {W(10), W(0)});
        ASSERT_EQ(frib.Send(), 1);
        EXPECT_EQ(frib.Responses(), (Answer{S("Text"), W(1), S("Hi")}));
        // The fork is part of the block, so it is looked at while the block is still in scope.
        // Entry i of the cache belongs to response i; type 0 means the value is not held there.
        const CCommandForkData& f = frib.responseFork();
        EXPECT_EQ(f.cCache[0].cDataType, 0) << "strings are items";
        EXPECT_EQ(f.cCache[1].cDataType, 1) << "the flags are a cached word";
        EXPECT_EQ(f.cCache[2].cDataType, 0);
    }
    EXPECT_EQ(send(t, 38, {W(10), W(1)}, 1), (Answer{W(1)}));
    EXPECT_EQ(send(t, 61, {W(10), W(0)}, 1), (Answer{S("Tab"), W(1)})) << "the bold is still in force";
    // Five are asked and two are left: from the tab to the paragraph end, then to the closing end.
    EXPECT_EQ(send(t, 38, {W(10), W(5)}, 1), (Answer{W(2)}));
    {
        sessiontest::Block frib(t, 61, {W(10), W(0)});
        ASSERT_EQ(frib.Send(), 1);
        EXPECT_EQ(frib.Responses(), Eop(1, 1));
        EXPECT_EQ(frib.responseFork().cCache[2].cDataType, 1) << "the end flag is a cached word";
    }
    EXPECT_EQ(send(t, 38, {W(10), W(1)}, 0), Answer{});
    send(t, 2, {}, 1), send(t, 2, {}, 1), send(t, 2, {}, 1);
    const std::vector<std::string>& trace = host.Trace();
    // Whole lines are compared, leading spaces included. A command with responses is traced with
    // an arrow and its values, one that answers 0 with "= 0".
    EXPECT_NE(std::find(trace.begin(), trace.end(), "      FRIB 10 0 -> \"Text\" 1 \"Hi\""), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "      VERB38 10 5 -> 2"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "      VERB38 10 1 = 0"), trace.end());
    const std::vector<std::string> failures = session.Finish();
    // The early frib is the single failure; the step at the closing end, which also answered 0,
    // must not add one.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("FRIB at a content not opened for reading"), std::string::npos)
        << failures[0];
}

}  // namespace
