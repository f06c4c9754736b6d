// Footnotes: their texts, their numbers in document order, their
// enumeration and what a footnote fetch reads; and the other items an
// export reads from the text: power fields, page numbers, Unicode.
#include <string>
#include <vector>

#include "tests/host/model_fixture.h"

namespace {

using modeltest::S;
using modeltest::W;
using qphost::Value;
using Names = std::vector<Value>;

class FootnotesTest : public modeltest::NamedObjectsTest {
protected:
    std::string NewFootnote() {
        Foundry();
        const std::string name = Create({W(228)});
        Deselect(3);
        return name;
    }
    // A value of the footnote, read as a footnote fetch reads it.
    Value NoteValue(const std::string& note, uint16_t property) {
        Foundry();
        EXPECT_EQ(Select({W(228), S(note)}), 1) << note;
        const Value v = Get(property);
        Deselect(4);
        return v;
    }
    // The name of its text: 228 -> 106 -> 29.
    std::string NoteText(const std::string& note) {
        Foundry();
        Select({W(228), S(note)});
        EXPECT_EQ(Select({W(106)}), 1);
        const std::string text = Get(29).text;
        Deselect(5);
        return text;
    }
    Names Footnotes() {
        Foundry();
        EXPECT_EQ(Run(32, {W(228)}), 1);
        const Names names = responses;
        Deselect(3);
        return names;
    }
    // Writes `fribs` into a content: a name in <> is embedded, other text is a run.
    void Write(const std::string& content, const std::vector<std::string>& fribs) {
        Objects({522, 84});
        ASSERT_EQ(Select({W(18), S(content)}), 1) << content;
        for (const std::string& f : fribs) {
            if (f.size() > 2 && f.front() == '<') {
                EXPECT_EQ(Run(55, {S(f.substr(1, f.size() - 2))}), 1);
            } else {
                Text(f);
            }
        }
        Para();
        Deselect(3);
    }
    void ExpectNumbers(const std::vector<std::string>& order) {
        Names names;
        for (const std::string& n : order) names.push_back(S(n));
        EXPECT_EQ(Footnotes(), names);
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(NoteValue(order[i], 151), W(static_cast<uint16_t>(i + 1))) << order[i];
        }
    }
};

TEST_F(FootnotesTest, AFootnoteHasItsOwnTextAndPlacement) {
    const std::string note = NewFootnote();
    EXPECT_EQ(note, "Footnote1");
    EXPECT_EQ(store.EmbeddedKindOf(note), qphost::Store::EmbeddedKind::Footnote);
    const std::string text = NoteText(note);
    EXPECT_EQ(text, "Text1");
    // The filter writes the text at the content it selects by that name.
    Write(text, {"the note"});
    Foundry();
    ASSERT_EQ(Select({W(228), S(note)}), 1);
    EXPECT_EQ(Get(141), W(2)) << "placement 0 when nothing was sent";
    EXPECT_EQ(Set(141, W(4)), 1);
    EXPECT_EQ(Get(141), W(4));
    // No divisions here: the division is "", its content the note's text.
    EXPECT_EQ(Get(522), S(""));
    EXPECT_EQ(Get(23), S(text));
    ASSERT_EQ(Select({W(18)}), 1);
    EXPECT_EQ(Get(29), S(text));
    Deselect(5);
    ASSERT_NE(store.ContentFribs(text), nullptr);
    EXPECT_EQ(store.ContentFribs(text)->size(), 2u);
    // Placed in the main body, its text follows the main body in the text view.
    Foundry();
    const std::string body = Create({W(18)});
    Deselect(3);
    Run(187, {W(106), S(body)});
    Write(body, {"Body", "<" + note + ">"});
    EXPECT_EQ(store.TextView(), "Body\nthe note\n");
    EXPECT_TRUE(store.Unmodelled().empty()) << store.Unmodelled()[0];
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(FootnotesTest, NumbersFollowTheEmbedsInDocumentOrder) {
    std::vector<std::string> notes;
    for (int i = 0; i < 5; ++i) notes.push_back(NewFootnote());
    Foundry();
    const std::string body = Create({W(18)});
    const std::string table = Create({W(429)});
    const std::string frame = Create({W(6), W(8)});
    Deselect(3);
    Run(187, {W(106), S(body)});
    // Before anything is placed: creation order.
    ExpectNumbers(notes);
    // A table whose cells (1, 0) and (0, 1) hold notes 4 and 2.
    Foundry();
    Select({W(6), S(table)});
    Select({W(106)});
    Run(5, {W(24), W(1), W(2), W(0), W(0)});
    Run(5, {W(43), W(1), W(2), W(0), W(0)});
    for (const auto& cell : {std::pair<uint16_t, int>{1, 3}, {0, 1}}) {
        Select({W(6), W(25), W(cell.first), W(static_cast<uint16_t>(1 - cell.first))});
        Select({W(106)});
        Run(55, {S(notes[cell.second])});
        Deselect(2);
    }
    Deselect(5);
    // A frame whose text holds note 1.
    Foundry();
    Select({W(6), S(frame)});
    Select({W(106)});
    Run(55, {S(notes[0])});
    Deselect(5);
    Write(body, {"a", "<" + notes[2] + ">", "<" + table + ">", "<" + notes[2] + ">",
                 "<" + frame + ">"});
    ExpectNumbers({notes[2], notes[1], notes[3], notes[0], notes[4]});
    // The main body rewritten with note 5 alone: the other contents follow
    // in creation order (the cells' texts, then the frame's), note 3 last.
    Objects({522, 84});
    Select({W(18), S(body)});
    EXPECT_EQ(Run(62, {W(34)}), 1);
    Deselect(3);
    Write(body, {"<" + notes[4] + ">"});
    ExpectNumbers({notes[4], notes[3], notes[1], notes[0], notes[2]});
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// Footnotes and endnotes count apart: the placement a note was sent (141)
// picks its sequence, also when it comes after the numbers were read.
TEST_F(FootnotesTest, EachPlacementIsNumberedApart) {
    struct {
        const char* what;
        std::vector<int> placements;  // 141 of each note in text order; -1: never sent
        std::vector<uint16_t> numbers;
    } cases[] = {
        {"two footnotes and an endnote", {2, 2, 4}, {1, 2, 1}},
        {"an endnote first", {4, -1, 4, 2}, {1, 1, 2, 2}},
        {"endnote codes sent and read back", {3, 4, 2, 3}, {1, 2, 1, 3}},
        {"end of division", {5, 2, 5, 4}, {1, 1, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.Clear();
        std::vector<std::string> notes;
        std::vector<std::string> fribs;
        for (size_t i = 0; i < c.placements.size(); ++i) {
            notes.push_back(NewFootnote());
            fribs.push_back("<" + notes.back() + ">");
        }
        Foundry();
        const std::string body = Create({W(18)});
        Deselect(3);
        Run(187, {W(106), S(body)});
        Write(body, fribs);
        // Read once before any placement arrives: one sequence.
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(NoteValue(notes[i], 151), W(static_cast<uint16_t>(i + 1))) << notes[i];
        }
        for (size_t i = 0; i < notes.size(); ++i) {
            if (c.placements[i] < 0) continue;
            Foundry();
            ASSERT_EQ(Select({W(228), S(notes[i])}), 1);
            EXPECT_EQ(Set(141, W(static_cast<uint16_t>(c.placements[i]))), 1);
            Deselect(4);
        }
        const std::string dump = store.Dump();
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(NoteValue(notes[i], 151), W(c.numbers[i])) << notes[i];
            // The dump shows the same number under the note.
            const size_t head = dump.find("  footnote \"" + notes[i] + "\"");
            ASSERT_NE(head, std::string::npos) << dump;
            const std::string entry = dump.substr(head, dump.find("\n  footnote ", head + 1) - head) + "\n";
            const std::string number = "number " + std::to_string(c.numbers[i]) + "\n";
            EXPECT_NE(entry.find(number), std::string::npos) << entry;
        }
        EXPECT_EQ(Footnotes().size(), notes.size()) << "one list of all kinds";
        EXPECT_TRUE(failures.empty()) << failures[0];
    }
}

// A placement reverted goes back to the page foot and its sequence.
TEST_F(FootnotesTest, ARevertedPlacementCountsAtThePageFoot) {
    const std::string first = NewFootnote();
    const std::string second = NewFootnote();
    Foundry();
    const std::string body = Create({W(18)});
    Deselect(3);
    Run(187, {W(106), S(body)});
    Write(body, {"<" + first + ">", "<" + second + ">"});
    Foundry();
    ASSERT_EQ(Select({W(228), S(first)}), 1);
    Set(141, W(4));
    Deselect(4);
    EXPECT_EQ(NoteValue(first, 151), W(1));
    EXPECT_EQ(NoteValue(second, 151), W(1));
    Foundry();
    ASSERT_EQ(Select({W(228), S(first)}), 1);
    Revert(141);
    Deselect(4);
    EXPECT_EQ(NoteValue(first, 151), W(1));
    EXPECT_EQ(NoteValue(second, 151), W(2));
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// What the export reads: the mark in the text names the note, the note its
// number, placement and text.
TEST_F(FootnotesTest, AFootnoteIsReadThroughItsMark) {
    const std::string first = NewFootnote();
    const std::string second = NewFootnote();
    Write(NoteText(second), {"second note"});
    const std::string body = OpenText();
    Text("x");
    Run(55, {S(second)});
    Run(55, {S(first)});
    CloseText();
    Run(187, {W(106), S(body)});
    ASSERT_TRUE(store.SetReadCursor(body, 1));
    Objects({522, 84});
    Select({W(18), S(body)});
    Set(408, W(1));
    Run(61, {W(10), W(0)});
    ASSERT_EQ(responses, (Names{S("FootnoteMark"), W(0), S(second)}));
    const std::string note = responses[2].text;
    Foundry();
    ASSERT_EQ(Select({W(228), S(note)}), 1);
    EXPECT_EQ(Get(151), W(1));
    EXPECT_EQ(Get(141), W(2));
    ASSERT_EQ(Select({W(106)}), 1);
    const Value text = Get(29);
    Deselect(2);
    ASSERT_EQ(Select({W(18), text}), 1);
    Set(408, W(1));
    Run(61, {W(10), W(0)});
    EXPECT_EQ(responses, (Names{S("Text"), W(0), S("second note")}));
    Deselect(4);
    Deselect(3);
    EXPECT_EQ(NoteValue(first, 151), W(2));
    EXPECT_TRUE(failures.empty()) << failures[0];
}

class ItemsTest : public modeltest::NamedObjectsTest {};

TEST_F(ItemsTest, PowerFieldsAreNamedAndTheirPropertiesModelled) {
    Foundry();
    const std::string field = Create({W(329)});
    EXPECT_EQ(field, "Field1");
    ASSERT_EQ(Select({W(540), S(field)}), 1);
    for (uint16_t p : {54, 291, 308}) EXPECT_EQ(Get(p), W(0)) << p;
    EXPECT_EQ(Run(94, {S("Now() %Da"), W(3)}), 1);
    Set(54, W(1));
    Deselect();
    EXPECT_EQ(Select({W(540), S("Field9")}), 0) << "a name the host did not give";
    Deselect();
    Deselect(3);
    EXPECT_TRUE(store.Unmodelled().empty()) << store.Unmodelled()[0];
    EXPECT_NE(store.Dump().find("power-field \"Field1\""), std::string::npos) << store.Dump();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// Verb 152 sends the first page number less one; the frib answers it as
// the number a reader takes (word 5).
TEST_F(ItemsTest, APageNumberAnswersItsFirstNumber) {
    struct {
        uint16_t sent, answered;
    } cases[] = {{0, 1}, {4, 5}, {0xFFFE, 0xFFFF}, {0xFFFF, 0xFFFF}};
    const std::string text = OpenText();
    for (const auto& c : cases) Run(152, {W(1), S(""), S(""), W(c.sent), W(7), W(4)});
    CloseText();
    ASSERT_TRUE(store.SetReadCursor(text, 0));
    Objects({522, 84});
    Select({W(18), S(text)});
    Set(408, W(1));
    for (const auto& c : cases) {
        Run(61, {W(10), W(0)});
        EXPECT_EQ(responses,
                  (Names{S("PageNumber"), W(0), W(1), S(""), S(""), W(c.answered), W(7), W(4)}))
            << c.sent;
        Run(38, {W(10), W(1)});
    }
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// A Unicode item is its two bytes, read by length: a low byte 00 is kept.
TEST_F(ItemsTest, AUnicodeItemKeepsBothBytes) {
    const std::string two("\x00\x01", 2);  // U+0100
    const std::string text = OpenText();
    Run(5, {S(two), W(0), W(0)});
    Para();
    CloseText();
    Run(187, {W(106), S(text)});
    EXPECT_EQ(store.TextView(), "\xC4\x80\n");
    ASSERT_TRUE(store.SetReadCursor(text, 0));
    Objects({522, 84});
    Select({W(18), S(text)});
    Set(408, W(1));
    Run(61, {W(10), W(0)});
    EXPECT_EQ(responses, (Names{S("Unicode"), W(0), S(""), S(two)}));
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

}  // namespace
