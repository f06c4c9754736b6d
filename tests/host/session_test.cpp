// A Session: command blocks sent the way the framework sends them, through
// the service table its parameter block names, into the host's model.
#include <gtest/gtest.h>

#include <vector>

#include "blackbox/wire/callbacks.h"
#include "host/qphost.h"
#include "tests/host/session_blocks.h"

namespace {

using qphost::Value;
using sessiontest::Block;
using sessiontest::CommandTable;

// Both halves of the round trip share one Host, which keeps the content after a Session ends.
// Blocks go in through the table found in the session's parameter block, and results are read from
// the responses or from the Host.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        options_.appDir = QP_APP_DIR;
        options_.trace = true;
    }
    // The responses are copied into values before the block goes out of scope and frees the memory
    // they came from. A refused command is sent with an expected answer of 0.
    std::vector<Value> Send(CMDBLKCALLBACKS* t, uint16_t verb, const std::vector<Value>& args = {},
                            int16_t expected = 1) {
        Block b(t, verb, args);
        EXPECT_EQ(b.Send(), expected) << verb;
        return b.Responses();
    }
    qphost::HostOptions options_;
};

TEST_F(SessionTest, ImportThenExportThroughTheCallbackTable) {
    qphost::Host host(options_);
    std::string name;
    {
        qphost::Session session(host);
        ASSERT_EQ(*session.Window(), 0x0100);
        CMDBLKCALLBACKS* t = CommandTable(session.ParamBlock());
        ASSERT_NE(t, nullptr);
        const std::vector<Value> created = Send(t, 21, {Value::Word(18)});
        ASSERT_EQ(created.size(), 1u);
        // The name given by the create command is what later selects the content, here and in the
        // second session.
        name = created[0].text;
        Send(t, 1, {Value::Word(522)});
        Send(t, 1, {Value::Word(84)});
        Send(t, 1, {Value::Word(18), Value::String(name)});
        EXPECT_EQ(host.Access(name), qphost::ContentAccess::Write);
        Send(t, 1, {Value::Word(28), Value::Word(1)});
        Send(t, 9, {Value::Word(31), Value::Word(1)});
        // Closes the innermost of four selections. With the three sent together below, every
        // selection is closed, which is why Finish has nothing to report.
        Send(t, 2);
        Send(t, 16, {Value::String("Hi")});
        Send(t, 35);
        Send(t, 2), Send(t, 2), Send(t, 2);
        EXPECT_TRUE(session.Finish().empty());
        EXPECT_TRUE(session.Finish().empty()) << "once ended, nothing more";
    }
    EXPECT_EQ(host.CharacterValue(name, 0, "28", 31)->value, Value::Word(1));
    EXPECT_EQ(host.Trace().at(5), "        SETPROP 31 1");

    // Set before the session exists just to see it dropped; it has to be set again below, before
    // the content is read.
    ASSERT_TRUE(host.SetReadCursor(name, 0));
    qphost::Session session(host, false);
    CMDBLKCALLBACKS* t = CommandTable(session.ParamBlock());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(host.ReadCursor(name)) << "a new conversion drops the cursor";
    ASSERT_TRUE(host.SetReadCursor(name, 0));
    Send(t, 1, {Value::Word(522)});
    Send(t, 1, {Value::Word(84)});
    Send(t, 1, {Value::Word(18), Value::String(name)});
    EXPECT_EQ(host.Access(name), qphost::ContentAccess::Read);
    Send(t, 1, {Value::Word(28)});
    Send(t, 1, {Value::Word(543)});
    // The answer pairs the property with its value. Property 31 has the 1 set in the first
    // session, while 32 was never set there and still has a value, 2.
    EXPECT_EQ(Send(t, 10, {Value::Word(31)}), (std::vector<Value>{Value::Word(31), Value::Word(1)}));
    EXPECT_EQ(Send(t, 10, {Value::Word(32)}), (std::vector<Value>{Value::Word(32), Value::Word(2)}));
    Send(t, 16, {Value::String("no")}, 0);  // a content being read takes no text
    EXPECT_EQ(session.Failures().size(), 1u);
    // Five selections were opened and two are closed here, which leaves the depth of 3 that Finish
    // reports.
    Send(t, 2), Send(t, 2);
    t->CBCallNew(8);  // left for Finish to find
    const std::vector<std::string> failures = session.Finish();
    // Finish returns the refused text recorded during the session first, then what it finds
    // itself: the open selections and the block not freed.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("at a content opened for reading"), std::string::npos) << failures[0];
    EXPECT_EQ(failures[1], "selection depth 3 after Session");
    EXPECT_NE(failures[2].find("1 CBCallNew block(s)"), std::string::npos) << failures[2];
}

}  // namespace
