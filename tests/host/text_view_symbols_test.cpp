// The plain-text view of text in the two symbol typefaces that stand for
// the WordPerfect character sets 3 and 4: a character there is the set's
// character number + 33 and shows as the Unicode value of the set's table
// (qpd-103.cst, qpd-104.cst) in the application directory the view is
// given; a Host gives its own, whichever road or session ran last.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tests/host/model_fixture.h"
#include "tests/host/session_blocks.h"
#include "win16/win16.h"

namespace {

using namespace modeltest;

// qpd-104.cst in dir with these bytes.
void WriteTable(const qptest::TempDir& dir, const std::string& bytes) {
    std::FILE* f = std::fopen(dir.file("qpd-104.cst").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

class TextViewSymbolsTest : public ModelTest {
protected:
    // A body of runs, each in its own typeface ("" leaves the font alone),
    // viewed with the tables of appDir.
    std::string View(const std::vector<std::pair<std::string, std::string>>& runs,
                     const std::string& appDir = QP_APP_DIR) {
        OpenText();
        for (const auto& run : runs) {
            if (!run.first.empty()) {
                Select({W(28)});
                Set(29, S(run.first));
                Deselect();
            }
            Text(run.second);
        }
        CloseText();
        EXPECT_TRUE(failures.empty()) << failures[0];
        return store.TextView(appDir);
    }
};

TEST_F(TextViewSymbolsTest, SymbolTypefacesShowTheirSetsCharacters) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> runs;
        const char* view;
    } cases[] = {
        // Set 3 0 light shade, 0x23 (as '#' + 33 = 'D') a box corner; set 4
        // 0 black circle, 5 pilcrow.
        {"set 3", {{"MerrowWP Box", "!D"}}, "\u2591\u2556\n"},
        {"set 4", {{"MerrowWP Type", "!&"}}, "\u25CF\u00B6\n"},
        {"around other text",
         {{"", "a"}, {"MerrowWP Type", "!"}, {"Arial", "!"}},
         "a\u25CF!\n"},
        // Below the offset, or past the end of the set's table: the code
        // page's character.
        {"outside the set", {{"MerrowWP Type", " \xE9\xFF"}}, " \u00E9\u00FF\n"},
        {"a name that only looks alike", {{"merrowwp box", "!"}, {"MerrowWP Box ", "!"}}, "!!\n"},
    };
    for (const Case& c : cases) {
        store.Clear();
        EXPECT_EQ(View(c.runs), c.view) << c.what;
    }
}

// The table is read as the code-set table format has it: a tag byte 0, the
// byte count as a little-endian word, the values; a missing or malformed
// table leaves the typeface's characters as they are.
TEST_F(TextViewSymbolsTest, TheSetsTableComesFromTheApplicationDirectory) {
    struct Case {
        const char* what;
        std::string table;  // qpd-104.cst; "" for none
        const char* view;
    } cases[] = {
        {"two values", std::string("\x00\x04\x00\x22\x21\xAC\x20", 7), "\u2122\u20AC#\n"},
        {"no table", "", "!\"#\n"},
        {"another tag", std::string("\x01\x04\x00\x22\x21\xAC\x20", 7), "!\"#\n"},
        {"odd count", std::string("\x00\x03\x00\x22\x21\xAC", 6), "!\"#\n"},
        {"short", std::string("\x00\x06\x00\x22\x21\xAC\x20", 7), "!\"#\n"},
    };
    for (const Case& c : cases) {
        qptest::TempDir dir;
        if (!c.table.empty()) WriteTable(dir, c.table);
        store.Clear();
        EXPECT_EQ(View({{"MerrowWP Type", "!\"#"}}, dir.path()), c.view) << c.what;
    }
}

// A Host's text view reads the tables of the application directory it was
// made with, even after another Host's session has pointed the process's
// application directory elsewhere.
TEST(HostTextView, ReadsTheHostsOwnApplicationDirectory) {
    using qphost::Value;
    qptest::TempDir mine, other;
    WriteTable(mine, std::string("\x00\x02\x00\x22\x21", 5));    // '!' is U+2122
    WriteTable(other, std::string("\x00\x02\x00\xAC\x20", 5));   // '!' is U+20AC
    qphost::HostOptions options;
    options.appDir = mine.path();
    qphost::Host host(options);
    {
        qphost::Session session(host);
        CMDBLKCALLBACKS* t = sessiontest::CommandTable(session.ParamBlock());
        ASSERT_NE(t, nullptr);
        auto send = [&](uint16_t verb, const std::vector<Value>& args) {
            sessiontest::Block b(t, verb, args);
            EXPECT_EQ(b.Send(), 1) << verb;
            return b.Responses();
        };
        const std::vector<Value> created = send(21, {Value::Word(18)});
        ASSERT_EQ(created.size(), 1u);
        send(1, {Value::Word(522)});
        send(1, {Value::Word(84)});
        send(1, {Value::Word(18), created[0]});
        send(1, {Value::Word(28)});
        send(9, {Value::Word(29), Value::String("MerrowWP Type")});
        send(2, {});
        send(16, {Value::String("!")});
        for (int i = 0; i < 3; ++i) send(2, {});
        EXPECT_TRUE(session.Finish().empty());
    }
    EXPECT_EQ(host.TextView(), "\u2122\n");

    qphost::HostOptions otherOptions;
    otherOptions.appDir = other.path();
    qphost::Host later(otherOptions);
    {
        qphost::Session session(later);
        EXPECT_TRUE(session.Finish().empty());
    }
    EXPECT_STREQ(W16_GetAppDir(), other.path().c_str()) << "the later session set the process's directory";
    EXPECT_EQ(host.TextView(), "\u2122\n");
    W16_SetAppDir(QP_APP_DIR);
}

}  // namespace
