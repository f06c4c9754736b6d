// The service table's slots, called as a filter calls them.
#include "host/driver/service_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/driver/conversion.h"
#include "tests/common/temp_dir.h"
#include "tests/host/hand_block.h"
#include "win16/win16.h"

namespace {

using qptest::ForkBytes;
using qptest::HandBlock;
using qptest::W;

// The table's slots take no context argument, so the fixture makes its own conversion the current
// one for the length of a test and the slots find it there. A test calls a slot through t_, then
// looks at what the call left behind: the answer, the failures, the trace lines and the live
// memory of conv_.
class ServiceTableTest : public ::testing::Test {
protected:
    ServiceTableTest() : conv_(options_, &store_, &trace_), current_(&conv_) {
        options_.trace = true;
        // Both directories are the temporary one, so an ini file written by a test is the one the
        // profile slots read. Script answers and recorded message boxes are not kept in the
        // fixture and have to be cleared before each test.
        W16_SetAppDir(dir_.path().c_str());
        W16_SetConfigDir(dir_.path().c_str());
        W16_ScriptReset();
        W16_MessageBoxReset();
    }
    // Matches a part of the text anywhere in the list, so a failure recorded early in a test still
    // counts later on. Where that matters, compare counts or search from an index, as failedSince
    // does below.
    bool Failed(const std::string& part) const {
        for (const std::string& f : conv_.failures()) {
            if (f.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // The order of these members matters. conv_ is handed pointers to store_ and trace_, and
    // current_ one to conv_, so each must be declared after what it points to; destruction then
    // runs in reverse, current_ first.
    qptest::TempDir dir_;
    qphost::HostOptions options_;
    qphost::Store store_;
    std::vector<std::string> trace_;
    qphost::Conversion conv_;
    qphost::ScopedConversion current_;
    const CMDBLKCALLBACKS t_ = qphost::MakeServiceCallbacks();
};

TEST_F(ServiceTableTest, LocaleAnswersAreFixedAndTruncated) {
    EXPECT_EQ(t_.CBResourceGetDateSeparator(), '/');
    EXPECT_EQ(t_.CBResourceGetTimeSeparator(), ':');
    EXPECT_EQ(t_.CBResourceGetCurrencyPlacement(), 0);
    // The size counts the closing NUL and the answer does not: "AM" with size 4 answers 2, with
    // size 2 it becomes "A" and answers 1, and a separator with size 1 becomes an empty string and
    // answers 0.
    struct {
        int16_t (*slot)(char*, uint16_t);
        uint16_t size;
        const char* expected;
    } cases[] = {
        {t_.CBResourceGetAMString, 4, "AM"},       {t_.CBResourceGetPMString, 4, "PM"},
        {t_.CBResourceGetAMString, 2, "A"},        {t_.CBResourceGetDecimalSymbol, 2, "."},
        {t_.CBResourceGetCurrencySymbol, 5, "$"},  {t_.CBResourceGetThousandsSymbol, 2, ","},
        {t_.CBResourceGetThousandsSymbol, 1, ""},
    };
    for (const auto& c : cases) {
        char buf[8];
        // The filler makes a stray write visible. The largest size here is 5, so buf[c.size] stays
        // inside the 8 bytes.
        std::memset(buf, 'Z', sizeof buf);
        EXPECT_EQ(c.slot(buf, c.size), static_cast<int16_t>(std::strlen(c.expected)));
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(buf[c.size], 'Z');  // nothing written past the size
    }
    char untouched = 'Z';
    // Size 0 leaves no room even for the NUL, so the byte must stay as it was. Neither this nor a
    // null buffer is recorded as a failure.
    EXPECT_EQ(t_.CBResourceGetAMString(&untouched, 0), 0);
    EXPECT_EQ(untouched, 'Z');
    EXPECT_EQ(t_.CBResourceGetAMString(nullptr, 4), 0);
    EXPECT_TRUE(conv_.failures().empty());
}

TEST_F(ServiceTableTest, CaseSlotsUseTheAnsiTable) {
    EXPECT_EQ(t_.CBToUpperChar('a'), 'A');
    // Bytes above 0x7F have case too: 0xE9 and 0xC9 are the small and capital e acute of the
    // Windows Latin code page, which a plain ASCII conversion would leave alone.
    EXPECT_EQ(t_.CBToUpperChar(0xE9), 0xC9);
    EXPECT_EQ(t_.CBToLowerChar(0xC0), 0xE0);
    EXPECT_EQ(t_.CBToLowerChar('1'), '1');
    // An array and not a pointer to a literal, because the string slots change the text in place.
    // The second call works on the result of the first, so the accented pair ends as two small
    // letters.
    char text[] = "Ab\xE9\xC9z";
    t_.CBToUpperStr(text);
    EXPECT_STREQ(text, "AB\xC9\xC9Z");
    t_.CBToLowerStr(text);
    EXPECT_STREQ(text, "ab\xE9\xE9z");
    t_.CBToUpperStr(nullptr);
}

// A present word is read as GetPrivateProfileInt reads it: an optional '-',
// the decimal digits that follow (the number stops growing past 0x7FFFFFF),
// the rest ignored; cut to 16 bits. A present but empty value is 0.
TEST_F(ServiceTableTest, ProfileWordsAreReadLikeIntegers) {
    // Eighty leading zeros add nothing to the number but make the text long, so a reader that cut
    // the value to a short buffer would lose the final 42 or 1.
    const std::string zeros(80, '0');
    struct {
        const char* key;
        std::string value;
        uint16_t expected;
    } cases[] = {
        {"Plain", "1440", 1440},
        {"Negative", "-2", 0xFFFE},
        {"Quoted", "\"720\"", 720},
        {"Trailing", "12cm", 12},
        {"Empty", "", 0},
        {"Text", "wide", 0},
        {"Wide", "70000", 70000 & 0xFFFF},
        {"Saturated", "99999999999999", 999999999 & 0xFFFF},
        {"LongZeros", zeros + "42", 42},
        {"LongNegative", "-" + zeros + "1", 0xFFFF},
    };
    std::ofstream ini(dir_.file("words.ini"));
    ini << "[W]\n";
    for (const auto& c : cases) ini << c.key << "=" << c.value << "\n";
    // Closing writes out the buffered lines; the slot opens the file by itself and could otherwise
    // find it incomplete.
    ini.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The default, 5, is none of the expected values, so an answer of 0 for "Empty" or "Text"
        // shows that the key was found and read.
        EXPECT_EQ(t_.CBIniGetWord("W", c.key, 5, 2, "words.ini"), c.expected);
    }
    EXPECT_EQ(t_.CBIniGetWord("W", "Absent", 5, 2, "words.ini"), 5);
    EXPECT_TRUE(conv_.failures().empty());
}

TEST_F(ServiceTableTest, ProfilesComeFromTheConfigurationDirectory) {
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the first read.
    std::ofstream(dir_.file("qpd4wp.ini")) << "[Layout]\nLength=15000\nName=\"Letter\"\n";
    EXPECT_EQ(t_.CBIniGetWord("Layout", "Length", 15840, 2, "qpd4wp.ini"), 15000);
    // Section, key and file name are matched without regard to case.
    EXPECT_EQ(t_.CBIniGetWord("layout", "LENGTH", 15840, 1, "QPD4WP.INI"), 15000);
    EXPECT_EQ(t_.CBIniGetWord("Layout", "Width", 12240, 2, "qpd4wp.ini"), 12240);
    // The default is cut to 16 bits just as a stored value is, so 70000 comes back as 4464.
    EXPECT_EQ(t_.CBIniGetWord("Layout", "Width", 70000, 2, "qpd4wp.ini"), 70000 & 0xFFFF);
    EXPECT_EQ(t_.CBIniGetWord("Layout", "Length", 7, 2, "missing.ini"), 7);

    char buf[32];
    // The quotes around the stored name are dropped, and the answer, 6, counts the letters without
    // the NUL. With a size of 4, below, three letters and the NUL fit.
    EXPECT_EQ(t_.CBIniGetString("Layout", "Name", "x", buf, sizeof buf, 2, "qpd4wp.ini"), 6);
    EXPECT_STREQ(buf, "Letter");
    t_.CBIniGetString("Layout", "Name", "x", buf, 4, 2, "qpd4wp.ini");
    EXPECT_STREQ(buf, "Let");
    t_.CBIniGetString("Layout", "Nope", "dflt", buf, sizeof buf, 2, "qpd4wp.ini");
    EXPECT_STREQ(buf, "dflt");
    // A null key lists the keys, each ended by a NUL.
    const int16_t n = t_.CBIniGetString("Layout", nullptr, "", buf, sizeof buf, 2, "qpd4wp.ini");
    // "Length" and "Name" with their NULs take 7 + 5 = 12 bytes. Both strings are built with a
    // length, since a plain C string would end at the first NUL.
    EXPECT_EQ(std::string(buf, n), std::string("Length\0Name\0", 12));
}

TEST_F(ServiceTableTest, MessageBoxesAreRecordedAndAnsweredByTheScript) {
    // The script holds one answer, which the first box uses up. The second box finds none and gets
    // IDOK.
    ASSERT_TRUE(W16_ScriptAnswer("box=2"));
    EXPECT_EQ(t_.CBMessageBox(0, "Cannot open the file.", "Import", MB_OKCANCEL | MB_ICONSTOP), 2);
    EXPECT_EQ(t_.CBMessageBox(0, "Done.", nullptr, 0), IDOK);
    // Stops the test here if a box is missing, because the lines below read through the pointers
    // for boxes 0 and 1.
    ASSERT_EQ(W16_MessageBoxCount(), 2);
    EXPECT_STREQ(W16_MessageBoxAt(0)->text, "Cannot open the file.");
    EXPECT_STREQ(W16_MessageBoxAt(0)->caption, "Import");
    EXPECT_EQ(W16_MessageBoxAt(0)->style, MB_OKCANCEL | MB_ICONSTOP);
    // A null caption is recorded as an empty string, not as a null pointer.
    EXPECT_STREQ(W16_MessageBoxAt(1)->caption, "");
}

TEST_F(ServiceTableTest, SlotsNoFilterCallsAreCheckFailures) {
    char buf[8];
    t_.CBIniIdWriteString(1, "x");
    t_.CBIniIdGetString(1, buf, sizeof buf);
    t_.CBIniIdWriteWord(1, 1);
    // A slot that records a failure still has to give its caller something usable: here the
    // default that was passed in, and for CBResourceGetString an emptied buffer and 0.
    EXPECT_EQ(t_.CBIniIdGetWord(1, 9), 9);
    t_.CBIniIdWriteUnit(1, 1);
    t_.CBIniIdGetUnit(1, 1);
    t_.CBIniIdWriteLong(1, 1);
    t_.CBIniIdGetLong(1, 1);
    t_.CBIniWriteString("s", "k", "v", 2, "f.ini");
    t_.CBIniWriteWord("s", "k", 1, 2, "f.ini");
    t_.CBIniWriteUnit("s", "k", 1, 2, "f.ini");
    t_.CBIniGetUnit("s", "k", 1, 2, "f.ini");
    t_.CBIniWriteLong("s", "k", 1, 2, "f.ini");
    t_.CBIniGetLong("s", "k", 1, 2, "f.ini");
    EXPECT_EQ(t_.CBResourceGetString(1, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    t_.CBResourceGetLongDateFormat(buf, sizeof buf);
    t_.CBResourceGetShortDateFormat(buf, sizeof buf);
    t_.CBResourceGetTimeFormat(buf, sizeof buf);
    // One failure for each call above: eight CBIniId slots, six CBIni slots and four CBResource
    // slots. A call added to this test changes the count.
    EXPECT_EQ(conv_.failures().size(), 18u);
    EXPECT_TRUE(Failed("service slot 17 (CBResourceGetString)"));
}

TEST_F(ServiceTableTest, CallNewIsTrackedAndCanFail) {
    // Blocks of size 0 are real blocks: not null, with addresses of their own, and they have to be
    // freed.
    void* a = t_.CBCallNew(0);
    void* b = t_.CBCallNew(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    void* c = t_.CBCallNew(100);
    ASSERT_NE(c, nullptr);
    // The last byte stands for the rest: new memory is expected to be zeroed up to its end.
    EXPECT_EQ(static_cast<uint8_t*>(c)[99], 0);
    t_.CBCallDelete(a);
    t_.CBCallDelete(nullptr);
    EXPECT_TRUE(conv_.failures().empty());

    int local = 0;
    t_.CBCallDelete(&local);  // not the host's: reported, not freed
    t_.CBCallDelete(a);       // freed twice
    EXPECT_EQ(conv_.failures().size(), 2u);

    conv_.CheckLeaks("CLOSEIMPORTFILTER");  // b and c
    // The two blocks still live are b with 0 bytes and c with 100, hence 100 in total. The check
    // also releases them, so the live count drops to 0.
    EXPECT_TRUE(Failed("2 CBCallNew block(s) of 100 bytes not freed after CLOSEIMPORTFILTER"));
    EXPECT_EQ(conv_.memory().LiveCount(), 0u);

    // The count starts at this call, not at the first block of the test, and a single request
    // fails: the first succeeds, the second gets null, the third succeeds again.
    conv_.memory().FailAt(2);
    void* first = t_.CBCallNew(4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(t_.CBCallNew(4), nullptr);
    EXPECT_NE(t_.CBCallNew(4), nullptr);
    conv_.memory().ReleaseAll();
}

TEST(ServiceOptions, CallNewFailureComesFromTheOptions) {
    // Not on the fixture, because the option has to be set before the conversion is built from it.
    // The refused request is not a failure and leaves nothing to delete.
    qphost::HostOptions options;
    options.failCallNewAt = 2;
    qphost::Store store;
    qphost::Conversion conv(options, &store, nullptr);
    qphost::ScopedConversion current(&conv);
    const CMDBLKCALLBACKS t = qphost::MakeServiceCallbacks();
    void* first = t.CBCallNew(1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(t.CBCallNew(1), nullptr);
    t.CBCallDelete(first);
    EXPECT_TRUE(conv.failures().empty());
}

TEST_F(ServiceTableTest, SendMessageExecutesAndAnswers) {
    qphost::HostMemory& mem = conv_.memory();
    {
        HandBlock select(1, ForkBytes{2, {W(1), W(1)}, {}, {}}, &mem);
        EXPECT_EQ(t_.CBSendMessage(select.get()), 1);
    }
    {
        // The items are the verb, 10, and the property asked for, 84. The answer is a pair of
        // words: the property again, then its value, 522.
        HandBlock get(2, ForkBytes{2, {W(10), W(84)}, {}, {}}, &mem);
        get.GiveResponseMemory();
        EXPECT_EQ(t_.CBSendMessage(get.get()), 1);
        const CCommandForkData& r = get.responses();
        EXPECT_EQ(r.cForkCount, 2);
        EXPECT_EQ(r.cCache[0].cDataType, 1);
        EXPECT_EQ(r.cCache[0].cWord1, 84);
        EXPECT_EQ(r.cCache[1].cDataType, 1);
        EXPECT_EQ(r.cCache[1].cWord1, 522);
    }
    {
        HandBlock deselect(1, ForkBytes{1, {W(2)}, {}, {}}, &mem);
        EXPECT_EQ(t_.CBSendMessage(deselect.get()), 1);
    }
    EXPECT_TRUE(conv_.failures().empty());
    EXPECT_EQ(mem.LiveCount(), 0u);
    // Lines sent while a selection is open are indented by two spaces, and the DESELECT that
    // closes it still counts as inside.
    EXPECT_EQ(trace_, (std::vector<std::string>{"SELECT 1", "  GETPROP 84 -> 84 522", "  DESELECT"}));
}

TEST_F(ServiceTableTest, SendMessageRefusesBadBlocks) {
    qphost::HostMemory& mem = conv_.memory();
    EXPECT_EQ(t_.CBSendMessage(nullptr), 0);
    EXPECT_TRUE(Failed("null block"));
    {
        // A string item cut short.
        HandBlock bad(2, ForkBytes{2, {W(16)}, {0x03, 0x00, 0x09, 0x00, 'a'}, {0, 0, 0, 0}}, &mem);
        // The item says it is a string (3) of 9 bytes, but a single byte follows.
        EXPECT_EQ(t_.CBSendMessage(bad.get()), 0);
        EXPECT_TRUE(Failed("malformed command block"));
    }
    {
        // Argument memory that is not the host's.
        HandBlock foreign(2, ForkBytes{2, {W(16)}, {0x03, 0x00, 0x01, 0x00, 0x00, 0x00}, {0, 0, 0, 0}});
        // This block is well formed; what differs is that no host memory was passed to it, so its
        // pointers are unknown to the host.
        EXPECT_EQ(t_.CBSendMessage(foreign.get()), 0);
        EXPECT_TRUE(Failed("not a CBCallNew block"));
    }
    {
        // A SELECT in a command block.
        HandBlock wrongType(2, ForkBytes{2, {W(1), W(1)}, {}, {}}, &mem);
        t_.CBSendMessage(wrongType.get());
        EXPECT_TRUE(Failed("SELECT in a block of type 2"));
        // Clears whatever selection the SELECT may have left open.
        store_.ResetSelection();
    }
    ASSERT_GE(trace_.size(), 2u);
    // An rfind from position 0 is a test for a prefix. The null block left no line, so the first
    // one belongs to the string cut short, and it ends with the answer, 0.
    EXPECT_EQ(trace_[0].rfind("MALFORMED ", 0), 0u);
    EXPECT_EQ(trace_[0].substr(trace_[0].size() - 4), " = 0");
}

// A filter sends block after block from the same memory; what was found
// the host's once is found so again only while it stays so.
TEST_F(ServiceTableTest, ArgumentMemoryChangedSinceTheLastBlockIsRefused) {
    qphost::HostMemory& mem = conv_.memory();
    // TEXT "a" in blocks of 40 bytes: data of 6 bytes, an index of 20 entries.
    ForkBytes text{2, {W(16)}, {0x03, 0x00, 0x02, 0x00, 'a', 0x00}, {0xEE, 0xEE, 0x00, 0x00}};
    // The memory grows to 40 bytes while the data in use stays at 6. The index is filled exactly,
    // 20 entries of 2 bytes, so 21 entries, a data size of 42 or a block of 32 bytes no longer
    // fits.
    text.data.resize(40);
    text.dataSize = 6;
    text.index.resize(40);
    struct Case {
        const char* name;
        void (*change)(CCommandForkData& fork, qphost::HostMemory& mem);
        const char* refusal;  // nullptr: the block is the host's still
    };
    const Case cases[] = {
        {"unchanged", [](CCommandForkData&, qphost::HostMemory&) {}, nullptr},
        {"another block freed",
         [](CCommandForkData&, qphost::HostMemory& m) { m.Free(m.Allocate(4)); }, nullptr},
        {"data freed, a smaller block in its place",
         [](CCommandForkData& f, qphost::HostMemory& m) { qptest::ReplaceBlock(&m, &f.cForkBlock, 32); },
         "argument data is not"},
        {"data size above its block",
         [](CCommandForkData& f, qphost::HostMemory&) { f.cForkSize = 42; }, "argument data is not"},
        {"index freed, a smaller block in its place",
         [](CCommandForkData& f, qphost::HostMemory& m) { qptest::ReplaceBlock(&m, &f.cForkIndex, 32); },
         "argument index is not"},
        {"index size above its block",
         [](CCommandForkData& f, qphost::HostMemory&) { f.cIndexSize = 21; }, "argument index is not"},
    };
    // Whether a failure from the `from`-th on holds `part`.
    auto failedSince = [this](size_t from, const char* part) {
        const std::vector<std::string>& all = conv_.failures();
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i].find(part) != std::string::npos) return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandBlock block(2, text, &mem);
        size_t from = conv_.failures().size();
        // The first send gets the memory accepted. Its answer is not checked, since the text may
        // be turned down for reasons that have nothing to do with memory.
        t_.CBSendMessage(block.get());
        ASSERT_FALSE(failedSince(from, "CBCallNew block"));
        c.change(block.get()->cArgumentFork, mem);
        // Noted again after the change, so that failures of the first send are not taken for those
        // of the second.
        from = conv_.failures().size();
        const int16_t answer = t_.CBSendMessage(block.get());
        if (c.refusal == nullptr) {
            EXPECT_FALSE(failedSince(from, "CBCallNew block"));
        } else {
            EXPECT_EQ(answer, 0);
            EXPECT_TRUE(failedSince(from, c.refusal));
        }
        store_.ResetSelection();
    }
}

TEST_F(ServiceTableTest, FailedResponseMemoryAnswersZero) {
    qphost::HostMemory& mem = conv_.memory();
    HandBlock create(2, ForkBytes{2, {W(21), W(18)}, {}, {}}, &mem);
    // Set after the block is built, so that the request refused is the one made for the response.
    mem.FailAt(1);  // the response data cannot be had
    EXPECT_EQ(t_.CBSendMessage(create.get()), 0);
    EXPECT_EQ(create.responses().cForkCount, 0);
    EXPECT_TRUE(conv_.failures().empty());  // running out of memory is not misuse
    EXPECT_EQ(trace_.back(), "CREATE 18 = 0");
}

}  // namespace
