// Password check, key stream and decryption of protected 5.x documents,
// with the dialog run headless through libwin16.
#include "wordperfect/wp5/password.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filtlib/instance.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp5/resource_tables.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using wp5test::TestHost;

namespace {

using Blob = std::vector<uint8_t>;

const char kInvalid[] = "Invalid Password.  Encrypted file will not open with incorrect password.";

// The test program as a module with the filter's strings and dialog.
HINSTANCE TestInstance() {
    static HINSTANCE instance = [] {
        HINSTANCE h = W16_RegisterModule(reinterpret_cast<const void*>(&TestInstance));
        RegisterWP5Resources(h);
        return h;
    }();
    HINSTANCE_LIB = instance;
    return instance;
}

// Checksums worked by hand: h = ror(h, 1) ^ (c << 8) over the characters.
// "ABC": 0x4100, 0x2080 ^ 0x4200 = 0x6280, 0x3140 ^ 0x4300 = 0x7240.
// "AB": 0x6280.
constexpr uint16_t kChecksumABC = 0x7240;
constexpr uint16_t kChecksumAB = 0x6280;

// An encrypted file of the given key word: the prefix (document area at
// 16) and count bytes of zeros after it, so that decrypting gives the key
// stream itself.
Blob ZeroDocument(uint16_t keyWord, uint32_t count) {
    Blob b = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 10, 0, 1,
              static_cast<uint8_t>(keyWord >> 8), static_cast<uint8_t>(keyWord & 0xFF), 0, 0};
    b.resize(16 + count, 0);
    return b;
}

TEST(Password, ChecksumAndUpperCase) {
    struct Case {
        const char* password;
        uint16_t keyWord;
        int16_t match;
    } cases[] = {
        {"ABC", kChecksumABC, 1},
        {"AB", kChecksumAB, 1},
        {"ABC", kChecksumAB, 0},
        {"abc", kChecksumABC, 0},  // the checksum is taken over what it is given
        {"", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordChecksum(reinterpret_cast<const unsigned char*>(c.password), c.keyWord), c.match)
            << c.password;
    }
    unsigned char text[] = "azAZ09{`@\xE4";
    UpperCasePassword(text);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "AZAZ09{`@\xE4");
}

TEST(Password, KeyStreamAcrossChunksAndTheCounterWrap) {
    // "ABC" (n = 3): byte k is password[k mod 3] ^ ((4 + k) mod 256).
    struct Want {
        uint32_t k;
        uint8_t key;
    } wants[] = {
        {0, 0x41 ^ 0x04}, {1, 0x42 ^ 0x05}, {2, 0x43 ^ 0x06}, {3, 0x41 ^ 0x07}, {4, 0x42 ^ 0x08},
        {251, 0x43 ^ 0xFF}, {252, 0x41 ^ 0x00}, {253, 0x42 ^ 0x01},
        {1023, 0x41 ^ 0x03}, {1024, 0x42 ^ 0x04}, {2999, 0x43 ^ 0xBB},
    };
    const unsigned char password[] = "ABC";
    std::vector<uint8_t> zeros(3000, 0);
    CWPKeyStream keys;
    StartKeyStream(&keys, password);
    // In pieces that do not fall on the key's period.
    DecryptBuffer(zeros.data(), 1000, &keys);
    DecryptBuffer(zeros.data() + 1000, 1024, &keys);
    DecryptBuffer(zeros.data() + 2024, 976, &keys);
    for (const Want& w : wants) EXPECT_EQ(zeros[w.k], w.key) << w.k;
}

struct Import {
    explicit Import(const Blob& file) : host(TestInstance()), state(&host.info, CWPState::kModeImport) {
        W16_ScriptReset();
        W16_MessageBoxReset();
        host.document->data = file;
        SetWPState(&state);
    }
    ~Import() {
        SetWPState(nullptr);
        W16_ScriptReset();
    }
    const std::vector<std::string>& Messages() const { return wp5test::ThePool().messages; }
    TestHost host;
    CWPState state;
};

TEST(PasswordFlow, LowerCasePasswordDecryptsTheWholeFile) {
    Import in(ZeroDocument(kChecksumABC, 3000));
    W16_ScriptPassword("abc");
    ASSERT_EQ(ReadPrefix(in.state.cpStream), 0);
    EXPECT_TRUE(in.Messages().empty());
    ASSERT_EQ(in.host.Temporaries().size(), 1u);
    wp5test::MemFile* copy = in.host.Temporaries()[0];
    EXPECT_EQ(in.state.cpStream->GetHostStream(), copy);
    EXPECT_EQ(in.state.cpStream->IsDecryptedCopy(), 1);
    EXPECT_EQ(copy->lastOpenMode, 0x20);  // opened again for reading

    ASSERT_EQ(copy->data.size(), in.host.document->data.size());
    Blob prefix(copy->data.begin(), copy->data.begin() + 16);
    Blob wantPrefix = ZeroDocument(0, 0);
    EXPECT_EQ(prefix, wantPrefix);
    const struct {
        uint32_t k;
        uint8_t key;
    } wants[] = {{0, 0x45}, {1, 0x47}, {2, 0x45}, {252, 0x41}, {1024, 0x46}, {2999, 0xF8}};
    for (const auto& w : wants) EXPECT_EQ(copy->data[16 + w.k], w.key) << w.k;

    // The copy goes with the state.
    in.state.Teardown();
    EXPECT_EQ(copy->removes, 1);
    EXPECT_EQ(in.host.document->removes, 0);
}

TEST(PasswordFlow, RefusalsAndFailures) {
    struct Case {
        const char* what;
        const char* password;  // null: Cancel
        bool failTemp;
        int16_t want;
        size_t messages;
    } cases[] = {
        {"wrong password", "ABD", false, 0x0d, 1},
        {"empty password", "", false, 0x0d, 1},
        {"cancel", nullptr, false, 0x0d, 0},
        {"no temporary for the copy", "ABC", true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import in(ZeroDocument(kChecksumABC, 40));
        wp5test::ThePool().failTemp = c.failTemp;
        if (c.password) {
            W16_ScriptPassword(c.password);
        } else {
            ASSERT_TRUE(W16_ScriptAnswer("102=cancel"));
        }
        EXPECT_EQ(ReadPrefix(in.state.cpStream), c.want);
        ASSERT_EQ(in.Messages().size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(in.Messages()[0], kInvalid);
            EXPECT_EQ(wp5test::ThePool().styles[0], 0x30u);
        }
        // Nothing of a copy is left, and the input is the document still.
        for (wp5test::MemFile* temp : in.host.Temporaries()) EXPECT_EQ(temp->removes, 1);
        EXPECT_EQ(in.state.cpStream->GetHostStream(), in.host.document);
        ASSERT_GE(W16_DialogCount(), 1);
        EXPECT_EQ(W16_DialogAt(static_cast<uint16_t>(W16_DialogCount() - 1))->templateId, 102);
    }
}

TEST(PasswordFlow, TwoDocumentsWithPasswordsOfDifferentLengths) {
    {
        Import in(ZeroDocument(kChecksumABC, 8));
        W16_ScriptPassword("ABC");
        ASSERT_EQ(ReadPrefix(in.state.cpStream), 0);
        const Blob& copy = in.host.Temporaries()[0]->data;
        EXPECT_EQ(Blob(copy.begin() + 16, copy.begin() + 20), Blob({0x45, 0x47, 0x45, 0x46}));
    }
    {
        // "AB" (n = 2): password[k mod 2] ^ (3 + k).
        Import in(ZeroDocument(kChecksumAB, 8));
        W16_ScriptPassword("ab");
        ASSERT_EQ(ReadPrefix(in.state.cpStream), 0);
        const Blob& copy = in.host.Temporaries()[0]->data;
        EXPECT_EQ(Blob(copy.begin() + 16, copy.begin() + 20), Blob({0x41 ^ 3, 0x42 ^ 4, 0x41 ^ 5, 0x42 ^ 6}));
    }
}

TEST(PasswordDialog, LimitsTheFieldAndAnswersOkAndCancel) {
    Import in(Blob{});
    unsigned char password[kPasswordSize];
    W16_ScriptPassword("abcdefghijklmnopqrstuvwxyz0123");
    ASSERT_EQ(RunPasswordDialog(password), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(password), "abcdefghijklmnopqrstuvw");  // 23 characters

    ASSERT_TRUE(W16_ScriptAnswer("102=cancel"));
    EXPECT_EQ(RunPasswordDialog(password), 0);
    EXPECT_EQ(password[0], 0);

    // The procedure answers only what it handles.
    EXPECT_EQ(PasswordDlgProc(0, WM_COMMAND, 99, 0), 0);
    EXPECT_EQ(PasswordDlgProc(0, WM_SETTEXT, 0, 0), 0);
    EXPECT_EQ(&PASSWORDDLGPROC, &PasswordDlgProc);
}

}  // namespace
