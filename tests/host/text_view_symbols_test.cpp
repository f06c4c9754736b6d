// The plain-text view of text in the two symbol typefaces that stand for
// the WordPerfect character sets 3 and 4: a character there is the set's
// character number + 33 and shows as the Unicode value of the set's table
// (qpd-103.cst, qpd-104.cst) in the application directory.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/host/model_fixture.h"
#include "win16/win16.h"

namespace {

using namespace modeltest;

class TextViewSymbolsTest : public ModelTest {
protected:
    ~TextViewSymbolsTest() override { W16_SetAppDir(QP_APP_DIR); }

    // A body of runs, each in its own typeface ("" leaves the font alone).
    std::string View(const std::vector<std::pair<std::string, std::string>>& runs) {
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
        return store.TextView();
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
        W16_SetAppDir(QP_APP_DIR);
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
        if (!c.table.empty()) {
            std::FILE* f = std::fopen(dir.file("qpd-104.cst").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(std::fwrite(c.table.data(), 1, c.table.size(), f), c.table.size());
            std::fclose(f);
        }
        W16_SetAppDir(dir.path().c_str());
        store.Clear();
        EXPECT_EQ(View({{"MerrowWP Type", "!\"#"}}), c.view) << c.what;
    }
}

}  // namespace
