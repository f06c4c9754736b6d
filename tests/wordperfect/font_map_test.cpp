// Font names of the font list to host typefaces through section "FontMap"
// of a profile in the configuration directory.
#include "wordperfect/font_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver/service_table.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "win16/win16.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"

using namespace std::string_literals;

namespace {

// Copies up to the first 0 byte, so the buffer must hold one. Names here are unsigned bytes, which
// std::string does not take directly.
std::string S(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

// "[FontMap]" has to stay the first line: the caching test below cuts that heading off by its
// length and writes it again with a further entry beneath. The value of "Long" has 36 characters,
// so a 32-byte result with its 0 byte has room for the first 31, up to "e". "Helvetica Black"
// stands under "[Layout]" to show that a key of another section gives no hit.
const char kTestProfile[] =
    "[FontMap]\n"
    "Helvetica (Bold)=Whole Name Face\n"
    "Helvetica=Cut Face\n"
    "Univers (WN)=Wide Face\n"
    "Courier=Digits Cut Face\n"
    "Spaced Name=Collapsed Face\n"
    "Long=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij\n"
    "Comma=First,Second\n"
    "Quoted=\"Quoted Face\"\n"
    "[Layout]\n"
    "Helvetica Black=Wrong Section\n";

// The parts of a packet record that the tests vary; FillList leaves all other bytes of the record
// 0.
struct RecordSpec {
    uint16_t nameOffset;
    uint8_t style;
};

// A font list over hand-made packet data: the name pool and the records.
void FillList(CWPFontList* list, const std::string& pool, const std::vector<RecordSpec>& records) {
    // An empty pool or an empty record vector leaves the list's fields as its constructor set
    // them, which is how the "pool only", "records without a pool" and "neither" rows are made.
    // The arrays come from new[] and are stored in the list; callers here just let the list go out
    // of scope.
    if (!pool.empty()) {
        list->cpNamePool = new uint8_t[pool.size()];
        std::memcpy(list->cpNamePool, pool.data(), pool.size());
        list->cNamePoolLength = static_cast<uint32_t>(pool.size());
    }
    if (!records.empty()) {
        list->cRecordsLength = static_cast<uint32_t>(records.size() * CWPFontList::kRecordSize);
        // The trailing parentheses zero the array, so bytes not set below have a fixed value.
        list->cpRecords = new uint8_t[list->cRecordsLength]();
        for (size_t i = 0; i < records.size(); ++i) {
            uint8_t* r = list->cpRecords + i * CWPFontList::kRecordSize;
            // The name offset is stored low byte first: offset 200 becomes C8 00 at bytes 18 and
            // 19.
            r[18] = static_cast<uint8_t>(records[i].nameOffset);
            r[19] = static_cast<uint8_t>(records[i].nameOffset >> 8);
            r[49] = records[i].style;
        }
        list->cRecordCount = static_cast<uint16_t>(records.size());
        list->cbRecordsPresent = 1;
    }
}

// Gives each test a profile in a fresh temporary directory, a host whose command table holds the
// real profile calls, and a current state naming that profile. MapFontName and FontMapLookUp take
// no state argument; they depend on the one set here through SetWPState.
class FontMapTest : public ::testing::Test {
protected:
    FontMapTest() {
        W16_SetConfigDir(dir.path().c_str());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a look-up can open the file.
        std::ofstream(dir.file("qpd4wp.ini")) << kTestProfile;
        // The host's own profile slots in the command table.
        const CMDBLKCALLBACKS table = qphost::MakeServiceCallbacks();
        // The table is a local, so its bytes are copied into a global block that lives until the
        // destructor. GHND memory is movable: it has to be locked to get an address, and the
        // handle is what the host info carries.
        commands = GlobalAlloc(GHND, sizeof table);
        std::memcpy(GlobalLock(commands), &table, sizeof table);
        GlobalUnlock(commands);
        // The handle is in place before the state is built over this host info.
        host.info.hfcmdcallbacks = commands;
        state = new CWPState(&host.info, CWPState::kModeImport);
        std::strcpy(reinterpret_cast<char*>(state->cIniFileName), "qpd4wp.ini");
        SetWPState(state);
    }
    // The current-state pointer is cleared before the state is deleted, so it does not dangle. The
    // command block goes after the state that was built over it. This body runs before the members
    // are destroyed, so the configuration directory is reset while the temporary directory still
    // exists.
    ~FontMapTest() override {
        SetWPState(nullptr);
        delete state;
        GlobalFree(commands);
        W16_SetConfigDir(nullptr);
    }

    struct Mapped {
        std::string face;
        uint8_t bold;
        uint8_t italic;
    };
    // Runs MapFontName on a fresh list. The result buffer is one byte longer than the function may
    // use, and that last byte serves as a guard.
    Mapped Map(const std::string& pool, const std::vector<RecordSpec>& records, uint16_t number) {
        CWPFontList list;
        FillList(&list, pool, records);
        unsigned char result[kFontMapResultSize + 1];
        std::memset(result, 'Z', sizeof result);
        // 77 is a value no row expects, so a hint that MapFontName leaves unset fails the
        // comparison.
        uint8_t bold = 77, italic = 77;
        MapFontName(&list, number, result, &bold, &italic);
        EXPECT_EQ(result[kFontMapResultSize], 'Z');  // nothing written past 32 bytes
        return {S(result), bold, italic};
    }
    // One record over a pool holding only this name.
    Mapped MapName(const std::string& name, uint8_t style) { return Map(name + '\0', {{0, style}}, 0); }

    qptest::TempDir dir;
    wp5test::TestHost host;
    HGLOBAL commands = 0;
    CWPState* state = nullptr;
};

// A hit on the whole name returns the raw style bits, 0x80 and 0x08 for style 0x88. Once a group
// is cut, the hints come back as 0 or 1 instead: "Helvetica (Demi Bold)" with 0xA0 misses, is cut
// to "Helvetica", finds "Cut Face" and gives bold 1. In the 0x60 row the trailing "x" keeps the
// name from matching the profile's "Helvetica (Bold)", so that the cut is reached.
TEST_F(FontMapTest, LookUpStepsTable) {
    struct Case {
        const char* what;
        std::string name;
        uint8_t style;
        std::string face;
        uint8_t bold;
        uint8_t italic;
    } cases[] = {
        {"the whole name first, with the record's hints", "Helvetica (Bold)", 0x88, "Whole Name Face", 0x80, 0x08},
        {"case does not matter in the profile", "HELVETICA", 0, "Cut Face", 0, 0},
        {"a style group is cut and gives bold", "Helvetica (Demi Bold)", 0xA0, "Cut Face", 1, 0},
        {"bold words give bold only with bit 7 of the style byte", "Helvetica (Bold)x", 0x60, "Cut Face", 0, 0},
        {"italic from the group and the italic bit", "Helvetica (Bold Italic)", 0x08, "Cut Face", 0, 1},
        {"oblique is italic", "Helvetica (Oblique)", 0x88, "Cut Face", 0, 1},
        {"italic words without the italic bit", "Helvetica (Italic)", 0x80, "Cut Face", 0, 0},
        {"regular clears both hints even with bold", "Helvetica (Regular Bold)", 0x88, "Cut Face", 0, 0},
        {"(W1) in the group appends (WN)", "Univers (W1)", 0, "Wide Face", 0, 0},
        {"(W1) after another group", "Univers (Medium) (w1)", 0x80, "Wide Face", 0, 0},
        {"a group of two closing brackets is no group", "Helvetica ((Bold))", 0x80, "Helvetica ((Bold))", 0, 0},
        {"the name's first character does not open a group", "(Bold)", 0x80, "(Bold)", 0, 0},
        {"no group: the hints are cleared", "Roman-WP", 0xE8, "Roman-WP", 0, 0},
        {"digits after a space are cut", "Courier 10cpi", 0, "Digits Cut Face", 0, 0},
        {"digits after a space, with a group", "Courier 12cpi (Bold)", 0x80, "Digits Cut Face", 1, 0},
        {"digits glued to a letter stay", "Courier10cpi", 0, "Courier10cpi", 0, 0},
        {"a failed cut puts the space back", "Roman-WP 10cpi", 0, "Roman-WP 10cpi", 0, 0},
        {"a leading digit stays", "10 Courier", 0, "10 Courier", 0, 0},
        {"an unmapped name keeps its cut form", "Unknown Face (Bold)", 0x80, "Unknown Face", 1, 0},
        {"spaces and tabs are collapsed before the look-up", " \t Spaced \t  Name ", 0, "Collapsed Face", 0, 0},
        {"a mapped value is cut to 31 characters", "Long", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 0, 0},
        {"a mapped value ends at its comma", "Comma", 0, "First", 0, 0},
        {"a quoted value loses its quotes", "Quoted", 0, "Quoted Face", 0, 0},
        {"an unmapped long name is cut to 31 characters", std::string(40, 'n'), 0, std::string(31, 'n'), 0, 0},
        {"an unmapped name ends at its comma", "Face, Other", 0, "Face", 0, 0},
        {"other sections are not read", "Helvetica Black", 0, "Helvetica Black", 0, 0},
    };
    for (const Case& c : cases) {
        // Adds the row's description to the message of a failure inside this pass of the loop.
        SCOPED_TRACE(c.what);
        const Mapped m = MapName(c.name, c.style);
        EXPECT_EQ(m.face, c.face);
        EXPECT_EQ(m.bold, c.bold);
        EXPECT_EQ(m.italic, c.italic);
    }
}

// The pool has 28 bytes: "Roman-WP" at offset 0, "Helvetica" at 9, an empty name at 19 and
// "Courier" at 20. Counted by number they are 0 to 3, the empty one included. In the row for
// number 5, record 0 points at "Helvetica", yet "Roman-WP" is expected: the name comes from the
// pool's start, not from that record's offset.
TEST_F(FontMapTest, WhereTheNameComesFromTable) {
    // The s suffix keeps the embedded 0 bytes; a plain literal would end at the first one when
    // turned into a std::string.
    const std::string pool = "Roman-WP\0Helvetica\0\0Courier\0"s;
    struct Case {
        const char* what;
        std::string pool;
        std::vector<RecordSpec> records;
        uint16_t number;
        std::string face;
        uint8_t bold;
        uint8_t italic;
    } cases[] = {
        {"the record's name offset; a whole-name hit keeps the raw hints", pool, {{0, 0}, {9, 0x08}}, 1, "Cut Face", 0,
         0x08},
        {"a number beyond the records takes record 0 and the pool's start", pool, {{9, 0x88}, {0, 0}}, 5, "Roman-WP",
         0, 0},
        {"an offset outside the pool: empty, the record's hints", pool, {{200, 0x88}}, 0, "", 0x80, 0x08},
        {"an offset at the pool's end: empty", pool, {{static_cast<uint16_t>(pool.size()), 0}}, 0, "", 0, 0},
        {"a name that runs past the pool: empty", "Helvetica"s, {{0, 0}}, 0, "", 0, 0},
        {"an empty name: empty", pool, {{19, 0x80}}, 0, "", 0x80, 0},
        {"a pool only: the name by number", pool, {}, 1, "Cut Face", 0, 0},
        {"a pool only, an empty name", pool, {}, 2, "", 0, 0},
        {"a pool only, the last name", pool, {}, 3, "Digits Cut Face", 0, 0},
        {"a pool only, fewer names", pool, {}, 4, "", 0, 0},
        {"a pool only, a last name without its 0 byte", "Roman-WP\0Helvetica"s, {}, 1, "", 0, 0},
        {"records without a pool", "", {{0, 0x88}}, 0, "", 0, 0},
        {"neither", "", {}, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mapped m = Map(c.pool, c.records, c.number);
        EXPECT_EQ(m.face, c.face);
        EXPECT_EQ(m.bold, c.bold);
        EXPECT_EQ(m.italic, c.italic);
    }
}

// The profile reads of the font map, passed on to the host's own.
int gProfileReads = 0;
// Has to be set before CountingGetString goes into the table, as that function calls through it
// without a check.
decltype(CMDBLKCALLBACKS::CBIniGetString) gHostGetString = nullptr;
// The signature has to match the table's CBIniGetString slot. The arguments and the result pass
// through unchanged, so counting does not alter an answer.
int16_t CountingGetString(const char* section, const char* key, const char* def, char* buffer, uint16_t size,
                          uint16_t location, const char* file) {
    ++gProfileReads;
    return gHostGetString(section, key, def, buffer, size, location, file);
}

// A conversion reads the profile once per name: a name looked up again (a
// document changes fonts many times) is answered as the profile answered it,
// found or not; another size, another file, a name too long to keep, or one
// pushed out by 32 newer ones is read again.
TEST_F(FontMapTest, ANameLookedUpAgainIsAnsweredWithoutReadingTheProfile) {
    auto* table = static_cast<CMDBLKCALLBACKS*>(GlobalLock(commands));
    // The host's function is saved before its slot is overwritten; in the other order the counter
    // would call itself without end. The fixture has already built the state, so the counts below
    // depend on the slot being read from this block at look-up time.
    gHostGetString = table->CBIniGetString;
    table->CBIniGetString = CountingGetString;
    GlobalUnlock(commands);
    std::ofstream(dir.file("other.ini")) << "[FontMap]\nHelvetica=Other Face\n";
    // 69 characters: long enough not to be kept, while the profile can still answer it.
    const std::string longName = "Helvetica" + std::string(60, 'x');
    const std::string section = "[FontMap]\n";
    // rfind from position 0 tests for a prefix. The pointer arithmetic in the next statement skips
    // exactly this heading, so the test stops here if the profile begins otherwise.
    ASSERT_EQ(std::string(kTestProfile).rfind(section, 0), 0u);
    // Replaces the fixture's file before the first look-up, so no earlier answer can hide the new
    // entry.
    std::ofstream(dir.file("qpd4wp.ini")) << section << longName << "=Long Name Face\n"
                                          << kTestProfile + section.size();

    // The steps depend on their order, since each expects what the ones before it left behind. The
    // size belongs to what is matched: "Helvetica" with size 4 is read anew and gives "Cut", three
    // characters and the 0 byte, while the answer for size 32 stays kept beside it. Changing the
    // file drops the answers of the previous one, so the last step reads again.
    struct Step {
        const char* what;
        std::string name;
        uint16_t size;
        const char* file;
        std::string want;
        bool read;  // the profile is read for it
    } steps[] = {
        {"first look-up", "Helvetica", 32, "qpd4wp.ini", "Cut Face", true},
        {"again", "Helvetica", 32, "qpd4wp.ini", "Cut Face", false},
        {"a name the profile lacks", "Nowhere", 32, "qpd4wp.ini", "", true},
        {"lacking it again", "Nowhere", 32, "qpd4wp.ini", "", false},
        {"a smaller result", "Helvetica", 4, "qpd4wp.ini", "Cut", true},
        {"the smaller one again", "Helvetica", 4, "qpd4wp.ini", "Cut", false},
        {"the full size still kept", "Helvetica", 32, "qpd4wp.ini", "Cut Face", false},
        {"a value cut to 31 characters", "Long", 32, "qpd4wp.ini", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", true},
        {"cut the same again", "Long", 32, "qpd4wp.ini", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", false},
        {"a name too long to keep", longName, 32, "qpd4wp.ini", "Long Name Face", true},
        {"read every time", longName, 32, "qpd4wp.ini", "Long Name Face", true},
        {"another profile", "Helvetica", 32, "other.ini", "Other Face", true},
        {"back: its look-ups were forgotten", "Helvetica", 32, "qpd4wp.ini", "Cut Face", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The file name is changed inside the live state, so the look-up itself has to notice that
        // the profile is another one.
        std::strcpy(reinterpret_cast<char*>(state->cIniFileName), step.file);
        unsigned char result[kFontMapResultSize];
        const int before = gProfileReads;
        const int16_t found = FontMapLookUp(reinterpret_cast<const unsigned char*>(step.name.c_str()), result, step.size);
        EXPECT_EQ(S(result), step.want);
        // An empty expected face stands for a name not found, for which the return value is 0.
        EXPECT_EQ(found, step.want.empty() ? 0 : 1);
        EXPECT_EQ(gProfileReads - before, step.read ? 1 : 0);
    }

    // 32 newer names push the first one out.
    unsigned char result[kFontMapResultSize];
    // The profile holds none of these names, so this also relies on a failed look-up taking up an
    // entry.
    for (int i = 0; i < CWPFontMapCache::kEntries; ++i) {
        const std::string name = "Name" + std::to_string(i);
        FontMapLookUp(reinterpret_cast<const unsigned char*>(name.c_str()), result, sizeof result);
    }
    // The face alone would be the same from a kept answer; the one extra read is what shows that
    // the entry was gone.
    const int before = gProfileReads;
    EXPECT_EQ(FontMapLookUp(reinterpret_cast<const unsigned char*>("Helvetica"), result, sizeof result), 1);
    EXPECT_EQ(S(result), "Cut Face");
    EXPECT_EQ(gProfileReads - before, 1);
}

// With no current state the profile is out of reach, but the style group is still cut, so
// "Helvetica (Bold)" yields "Helvetica" and not a mapped face. The second call shows that a null
// list gives an empty name and that both hint pointers may be null. The fixture still owns the
// state and deletes it.
TEST_F(FontMapTest, WithoutAStateTheNameIsKept) {
    SetWPState(nullptr);
    EXPECT_EQ(MapName("Helvetica (Bold)", 0x80).face, "Helvetica");
    unsigned char result[kFontMapResultSize];
    MapFontName(nullptr, 0, result, nullptr, nullptr);
    EXPECT_EQ(S(result), "");
    EXPECT_EQ(FontMapLookUp(reinterpret_cast<const unsigned char*>("Helvetica"), result, sizeof result), 0);
}

// Runs of spaces and tabs shrink to one space, and those at either end disappear. The work is done
// in place, so each row gets a writable copy.
TEST(FontNames, CollapseSpacesTable) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Times Roman", "Times Roman"}, {"  \tTimes", "Times"},       {"Times\tRoman", "Times Roman"},
        {"Times \t  Roman", "Times Roman"}, {"Times ", "Times"},     {"Times \t ", "Times"},
        {"", ""},                       {" \t ", ""},                 {"a b  c", "a b c"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> text(c.in.begin(), c.in.end());
        // The vector takes just the characters of the string; the ending 0 byte has to be added.
        text.push_back(0);
        CollapseSpaces(text.data());
        EXPECT_EQ(S(text.data()), c.out) << '"' << c.in << '"';
    }
}

// The rows pass names already in lower case. The result points into the text just behind the last
// character to keep, with spaces before the group dropped: "helvetica   (bold)" is cut at 9, not
// at 12. Without a closed group the result is null and both hints are set to 0, whatever was
// given.
TEST(FontNames, SplitStyleWordsGivesTheCut) {
    struct Case {
        std::string lower;
        // The hints go in as raw style values and come out as 0 or 1. A bold word counts when the
        // given value is above 90, so 91 gives 1 and 90 gives 0.
        uint8_t bold, italic;  // hints given
        int cut;               // -1: none
        uint8_t wantBold, wantItalic;
    } cases[] = {
        {"helvetica (bold)", 0x80, 0, 9, 1, 0},
        {"helvetica   (bold)", 0x80, 0, 9, 1, 0},
        {"helvetica(bold)", 0x80, 0, 9, 1, 0},
        {"helvetica (heavy) (w1)", 0xE0, 0, 9, 1, 0},
        {"helvetica (book italic)", 0x80, 8, 9, 0, 0},
        {"helvetica (ultra)", 90, 0, 9, 0, 0},  // 90 is not above 90
        {"helvetica (ultra)", 91, 0, 9, 1, 0},
        {"helvetica", 0x80, 8, -1, 0, 0},
        {"helvetica (bold", 0x80, 8, -1, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> text(c.lower.begin(), c.lower.end());
        text.push_back(0);
        uint8_t bold = c.bold, italic = c.italic;
        const unsigned char* cut = SplitStyleWords(text.data(), &bold, &italic);
        // The pointer is turned into an index for comparison, with -1 for null, since subtracting
        // from a null pointer has no meaning.
        EXPECT_EQ(cut == nullptr ? -1 : static_cast<int>(cut - text.data()), c.cut) << c.lower;
        EXPECT_EQ(bold, c.wantBold) << c.lower;
        EXPECT_EQ(italic, c.wantItalic) << c.lower;
    }
}

// The shipped settings file, as the build lays it in the application
// directory.
TEST(ShippedProfile, MapsCommonNamesAndGivesThePageSize) {
    // Does not use the fixture, which points the configuration directory at a temporary one with
    // the test profile.
    W16_SetConfigDir(QP_APP_DIR);
    wp5test::TestHost host;
    const CMDBLKCALLBACKS table = qphost::MakeServiceCallbacks();
    HGLOBAL commands = GlobalAlloc(GHND, sizeof table);
    std::memcpy(GlobalLock(commands), &table, sizeof table);
    GlobalUnlock(commands);
    host.info.hfcmdcallbacks = commands;
    {
        // The state lives in this inner block so that it is destroyed before the command block is
        // freed below.
        CWPState state(&host.info, CWPState::kModeImport);
        std::strcpy(reinterpret_cast<char*>(state.cIniFileName), "qpd4wp.ini");
        SetWPState(&state);
        struct Case {
            std::string name, face;
        } cases[] = {
            {"Courier 10cpi", "Courier New"},   {"Courier 12cpi Bold", "Courier New"},
            {"Helve-WP", "Arial"},              {"Helve-WP (Bold)", "Arial"},
            {"Roman-WP", "Times New Roman"},    {"Times Roman", "Times New Roman"},
            {"Times Roman (Italic)", "Times New Roman"}, {"Helvetica", "Arial"},
            {"Helvetica 14pt", "Arial"},        {"Univers (W1)", "Arial"},
        };
        for (const Case& c : cases) {
            const std::string pool = c.name + '\0';
            CWPFontList list;
            FillList(&list, pool, {{0, 0}});
            unsigned char result[kFontMapResultSize];
            // The rows check faces only, so null is passed for both hints.
            MapFontName(&list, 0, result, nullptr, nullptr);
            EXPECT_EQ(S(result), c.face) << c.name;
        }
        const char* file = reinterpret_cast<const char*>(state.cIniFileName);
        // The default of 1 differs from the expected numbers, so a missing key or an unread file
        // fails here.
        EXPECT_EQ(state.cpIni->GetWord("Layout", "Length", 1, file), 15840);
        EXPECT_EQ(state.cpIni->GetWord("Layout", "Width", 1, file), 12240);
        // The current state is a local of this block, so the pointer to it is cleared before the
        // block ends.
        SetWPState(nullptr);
    }
    GlobalFree(commands);
    W16_SetConfigDir(nullptr);
}

}  // namespace
