// The text verbs on their own: what they refuse (and tell the check log),
// and that an embed, unlike a run, makes the footnote order stale.
#include "host/model/text_verbs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/check_log.h"
#include "host/model/footnote_order.h"
#include "host/model/object_tree.h"
#include "host/model/selection_stack.h"
#include "host/model/vocabulary.h"

namespace {

using qphost::Command;
using qphost::Value;

// Runs the text verbs against one text body held in memory, with no host session around it. The
// constructor links the node, its content and the check log; a test then pushes the body as the
// selected level, calls a verb directly and looks at its answer, the body's fribs, the collected
// failures and the footnote order. The tests share the one selection stack, so a body must be
// pushed before a verb can write to it.
class TextVerbsTest : public ::testing::Test {
protected:
    TextVerbsTest() {
        text.parent = &root;
        // The expected failure messages end in this segment when the body is selected, and in an
        // empty string when nothing is.
        text.segment = "18:Text1";
        body.name = "Text1";
        body.fribs.Bind(&fribs);
        checks.SetSink([this](const std::string& m) { failures.push_back(m); });
    }
    // Pushes without clearing, so a second call in one test would stack another level on the
    // first.
    void SelectBody(bool reading) {
        qphost::Level level;
        level.node = &text;
        level.content = &body;
        level.contentLevel = true;
        level.reading = reading;
        stack.Push(level);
    }
    static Command Cmd(uint16_t verb, std::vector<Value> args) {
        Command c;
        c.verb = verb;
        c.args = std::move(args);
        return c;
    }

    qphost::Node root, text;
    qphost::FribList fribs;
    qphost::Content body;
    qphost::SelectionStack stack;
    qphost::StatePool pool;
    qphost::FootnoteOrder footnotes;
    qphost::ObjectTree tree;
    // Members are built in declaration order, so the stack, tree, pool and footnote order must
    // stay above the two objects constructed from them.
    qphost::CheckLog checks{stack, tree};
    qphost::TextVerbs verbs{stack, pool, footnotes, checks};
    std::vector<Value> responses;
    std::vector<std::string> failures;
};

TEST_F(TextVerbsTest, RefusedCommandsWriteNothingAndTellWhereTheyCame) {
    struct Case {
        const char* what;
        int selected;  // 0: nothing, 1: the body, 2: the body opened for reading
        Command command;
        const char* failure;
    };
    const Case cases[] = {
        {"nothing selected", 0, Cmd(qphost::kVerbText, {Value::String("a")}),
         "TEXT with no text content selected at \"\""},
        {"opened for reading", 2, Cmd(qphost::kVerbText, {Value::String("a")}),
         "TEXT at a content opened for reading at \"18:Text1\""},
        {"a run without a string", 1, Cmd(qphost::kVerbText, {Value::Word(1)}),
         "TEXT without a string at \"18:Text1\""},
        {"an embed without a name", 1, Cmd(qphost::kVerbEmbed, {}),
         "EMBED without a string at \"18:Text1\""},
        {"a special tab of three words", 1,
         Cmd(qphost::kVerbTab, {Value::Word(1), Value::Word(2), Value::Word(3)}),
         "special tab of 3 arguments at \"18:Text1\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        stack.Clear();
        failures.clear();
        if (k.selected != 0) SelectBody(k.selected == 2);
        // Starts at 1, the answer of an accepted command, so the 0 expected below has to come from
        // the verb.
        uint16_t answer = 1;
        switch (k.command.verb) {
        case qphost::kVerbText: answer = verbs.Text(k.command, &responses); break;
        case qphost::kVerbEmbed: answer = verbs.Embed(k.command, &responses); break;
        default: answer = verbs.Tab(k.command, &responses); break;
        }
        EXPECT_EQ(answer, 0);
        // The body is not emptied between cases, so a frib written by one case would fail the
        // later ones too.
        EXPECT_EQ(body.fribs.size(), 0u);
        // Comparing the whole list demands exactly one failure per refusal, not just a matching
        // one.
        EXPECT_EQ(failures, std::vector<std::string>{k.failure});
    }
}

TEST_F(TextVerbsTest, AnEmbedMakesTheFootnoteOrderStaleARunDoesNot) {
    SelectBody(false);
    footnotes.Set({});
    // Without a current order to begin with, the final staleness check would prove nothing.
    ASSERT_TRUE(footnotes.Current());
    EXPECT_EQ(verbs.Text(Cmd(qphost::kVerbText, {Value::String("note")}), &responses), 1);
    EXPECT_EQ(verbs.Para(Cmd(qphost::kVerbPara, {}), &responses), 1);
    EXPECT_TRUE(footnotes.Current());
    EXPECT_EQ(verbs.Embed(Cmd(qphost::kVerbEmbed, {Value::String("Footnote1")}), &responses), 1);
    EXPECT_FALSE(footnotes.Current());
    EXPECT_EQ(body.fribs.size(), 3u);
    // The run, paragraph end and embed are fribs 0, 1 and 2, so the single entry 1 matches the
    // paragraph end's index.
    EXPECT_EQ(body.paraEnds, std::vector<size_t>{1});
    EXPECT_TRUE(failures.empty());
}

}  // namespace
