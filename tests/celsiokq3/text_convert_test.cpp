// Tricode text to the host's set, on the real host's code-set tables. The
// expected bytes are written from the public definitions of code pages 850
// and 1252 (Windows ANSI, the platform set here).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "blackbox/black_box.h"
#include "celsiokq3/text_convert.h"
#include "celsiokq3/range_text.h"
#include "filtlib/char_set.h"
#include "host/qphost.h"

namespace {

class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override {
        qphost::HostOptions options;
        options.appDir = QP_APP_DIR;
        host_ = std::make_unique<qphost::Host>(options);
        session_ = std::make_unique<qphost::Session>(*host_);
        bb_ = std::make_unique<CFBlackBox>(session_->Window(), session_->ParamBlock(), 0, 1);
        ASSERT_TRUE(bb_->IsUsable());
        charSet_ = std::make_unique<CFCharSet>(bb_->GetFiltInfo()->FileCallBackHandle(), WIN_ANSI);
        ASSERT_TRUE(charSet_->IsValid());
    }
    void TearDown() override {
        charSet_.reset();
        bb_.reset();
        if (session_) {
            EXPECT_TRUE(session_->Finish().empty());
        }
    }
    // Translates bytes (a NUL is added) in a buffer of their size + 1.
    std::string Run(uint8_t group, const std::string& bytes) {
        std::string buffer = bytes + '\0';
        kq3::Translate(*charSet_, group, reinterpret_cast<unsigned char*>(&buffer[0]),
                       static_cast<uint16_t>(buffer.size()));
        return std::string(buffer.c_str());
    }

    std::unique_ptr<qphost::Host> host_;
    std::unique_ptr<qphost::Session> session_;
    std::unique_ptr<CFBlackBox> bb_;
    std::unique_ptr<CFCharSet> charSet_;
};

struct Case {
    uint8_t group;
    std::string in;
    std::string out;
};

TEST_F(TranslateTest, Sequences) {
    using std::string;
    const Case cases[] = {
        // Printable ASCII through code page 437.
        {0, "Hello, World ~0123", "Hello, World ~0123"},
        // A group-1 character: x >= 0x80 from code page 850.
        {1, "A\x01\x82" "B", "A\xE9" "B"},            // e acute
        {0, "A\x01\x82" "B", "A\xE9" "B"},            // the prefix does not depend on the group
        {1, "\x01\x9C", "\xA3"},                      // pound sign
        {1, "\x01\xB0", "*"},                         // light shade: not in Windows ANSI
        // x < 0x80 from MERROW_LATIN, which has no table: no equivalent.
        {1, "a\x01\x41z", "a*z"},
        // High bytes: code page 850 in group 1, else skipped.
        {1, "\x81\xE1\xA5\x9C", "\xFC\xDF\xD1\xA3"},  // u umlaut, sharp s, N tilde, pound
        {1, "x\xC9y", "x*y"},                         // box corner: not in Windows ANSI
        {1, "\x9B\x9D\xB5\xD0\xE7", "\xF8\xD8\xC1\xF0\xFE"},  // o/O slash, A acute, eth, thorn
        {1, "\x01\x9B", "\xF8"},
        {0, "A\x82" "B", "AB"},
        {2, "A\x82\xFF" "B", "AB"},
        // Three-byte sequences 0x10-0x17, two-byte 0x02-0x0F and 0x18-0x1F.
        {0, "A\x10xyB", "AB"},
        {0, "A\x17\x82\x83" "B", "AB"},
        {0, "A\x02xB", "AB"},
        {0, "A\x0FxB", "AB"},
        {0, "A\x18xB", "AB"},
        {0, "A\x1FxB\x05y", "AB"},
        {1, "\x10\x01\x82" "A", "A"},                 // a sequence swallows what it covers
        // A sequence cut by the end of the text ends it.
        {1, "AB\x01", "AB"},
        {0, "AB\x10x", "AB"},
        {0, "AB\x10", "AB"},
        {0, "AB\x05", "AB"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.group, c.in), c.out) << "group " << int(c.group) << " " << testing::PrintToString(c.in);
    }
}

TEST_F(TranslateTest, TheTextEndsAtTheFirstNul) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string("AB\0CD", 5), "AB"},
        {std::string("A\x10\0BC", 5), "A"},   // the NUL inside a sequence ends the text
        {std::string("A\x01\0B", 4), "A"},
    };
    for (const auto& c : cases) {
        std::string buffer = c.in + '\0';
        kq3::Translate(*charSet_, 1, reinterpret_cast<unsigned char*>(&buffer[0]),
                       static_cast<uint16_t>(buffer.size()));
        EXPECT_EQ(std::string(buffer.c_str()), c.out) << testing::PrintToString(c.in);
        if (c.in.size() > c.out.size() + 1) {
            EXPECT_EQ(buffer.substr(buffer.size() - 2), c.in.substr(c.in.size() - 1) + '\0')
                << "bytes after the NUL are not touched";
        }
    }
}

TEST_F(TranslateTest, BoundedBySizeAndAlwaysTerminated) {
    unsigned char text[8];
    std::memcpy(text, "ABCDEFGH", 8);  // no NUL at all
    kq3::Translate(*charSet_, 0, text, 4);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "ABC");
    EXPECT_EQ(text[4], 'E') << "nothing written past the size";

    std::memcpy(text, "A\x01\x82" "BCDEF", 8);
    kq3::Translate(*charSet_, 1, text, 3);  // the pair does not fit in two bytes
    EXPECT_STREQ(reinterpret_cast<char*>(text), "A");

    text[0] = 'Q';
    kq3::Translate(*charSet_, 0, text, 0);
    EXPECT_EQ(text[0], 'Q');
    kq3::Translate(*charSet_, 0, nullptr, 10);

    // At most 512 bytes are converted.
    std::string big(700, 'A');
    big += '\0';
    kq3::Translate(*charSet_, 0, reinterpret_cast<unsigned char*>(&big[0]),
                   static_cast<uint16_t>(big.size()));
    EXPECT_EQ(std::strlen(big.c_str()), kq3::kTranslateMax);
}

TEST(TextHelpers, ToUpperChangesOnlyAsciiLetters) {
    const struct {
        uint8_t in, out;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'m', 'M'}, {'A', 'A'}, {'Z', 'Z'}, {'`', '`'},
                 {'{', '{'}, {'0', '0'}, {0xE9, 0xE9}, {0xFF, 0xFF}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(kq3::toupper(c.in), c.out) << int(c.in);
}

TEST(TextHelpers, CompareNoCase) {
    const auto U = [](const char* s) { return reinterpret_cast<const unsigned char*>(s); };
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {{"merge", "MERGE", true}, {"Range", "rANGE", true}, {"merge", "merged", false},
                 {"merged", "merge", false}, {"", "", true}, {"\xE9", "\xC9", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(kq3::CompareNoCase(U(c.a), U(c.b)) == 0, c.equal) << c.a << " " << c.b;
    }
    EXPECT_EQ(kq3::CompareNoCase(nullptr, U("")), 0);
    EXPECT_NE(kq3::CompareNoCase(nullptr, U("a")), 0);
}

}  // namespace
