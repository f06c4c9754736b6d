// The WordPerfect character sets over CFCharSet: the generated tables of the
// application directory against their data files, hand-picked characters
// both ways, and the look-ups when tables are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/wire/callbacks.h"
#include "filtlib/char_set.h"
#include "tests/common/temp_dir.h"
#include "win16/win16.h"
#include "wordperfect/wp_charsets.h"

namespace {

const std::string kAppDir = QP_APP_DIR;
// The tables' sources, in the source tree.
const std::filesystem::path kDataDir =
    std::filesystem::path(QP_FIXTURES_DIR).parent_path().parent_path() / "data/wpcharsets";

// False means only that the file could not be opened. An empty file gives true with an empty
// vector, and whatever out held before is replaced.
bool ReadBytes(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// ---- a stream table serving the files of one directory ---------------------------

struct DirFile {
    std::string path;
    std::vector<uint8_t> data;
    size_t pos = 0;
    bool open = false;
};

struct DirStreams {
    std::string dir;
    // Failed requests are listed too, so the size of this list counts attempts to find a table,
    // not tables loaded.
    std::vector<std::string> asked;  // every name CreateStreambyID was given
    // Owns the streams. The raw address of an entry is the HostStream handle given out, so a
    // handle dies when DestroyStream erases its entry.
    std::vector<std::unique_ptr<DirFile>> live;
};

// The stream callbacks carry no user pointer, so the running fixture publishes its streams here.
// They use it without a null check and therefore work only between SetUp and TearDown.
DirStreams* gDir = nullptr;
int gDocument = 0;  // the document's stream object, never to be read

// Compares addresses without following the handle, so a destroyed stream or the document's own
// object yields nullptr instead of a read through a foreign pointer.
DirFile* Find(HostStream s) {
    for (auto& f : gDir->live) {
        if (f.get() == s) return f.get();
    }
    return nullptr;
}

HostStream CreateById(uint16_t directory, const char* name) {
    // Recorded before the directory and the file are checked, which lets a test prove that no
    // look-up was even tried.
    gDir->asked.push_back(name);
    const std::string path = gDir->dir + "/" + name;
    if (directory != DIRECTORY_APP || !std::ifstream(path)) return nullptr;
    auto f = std::make_unique<DirFile>();
    f->path = path;
    gDir->live.push_back(std::move(f));
    return gDir->live.back().get();
}

// The bytes are loaded here and not at creation. Opening again reloads the file and rewinds to its
// start.
int16_t Open(HostStream s, uint16_t) {
    DirFile* f = Find(s);
    if (f == nullptr || !ReadBytes(f->path, &f->data)) return kStreamNotOpened;
    f->open = true;
    f->pos = 0;
    return 0;
}

int16_t Close(HostStream s) {
    DirFile* f = Find(s);
    if (f == nullptr) return 1;
    f->open = false;
    return 0;
}

int16_t Read(HostStream s, void* buffer, uint32_t count, uint32_t* got) {
    *got = 0;
    DirFile* f = Find(s);
    if (f == nullptr || !f->open) return 1;
    // A read at the end is a success with fewer bytes: of a 522-byte table, a request for 600 gets
    // 522 and the next one gets 0. The subtraction cannot wrap, because pos only advances by what
    // was left and Open resets it.
    const size_t n = std::min<size_t>(count, f->data.size() - f->pos);
    // An empty vector may hand out a null data pointer, which memcpy must not be given even for a
    // count of 0.
    if (n != 0) std::memcpy(buffer, f->data.data() + f->pos, n);
    f->pos += n;
    *got = static_cast<uint32_t>(n);
    return 0;
}

// Erasing the entry frees the stream, so destroying the same handle a second time finds nothing
// and returns 1.
int16_t Destroy(HostStream s) {
    for (auto it = gDir->live.begin(); it != gDir->live.end(); ++it) {
        if (it->get() == s) {
            gDir->live.erase(it);
            return 0;
        }
    }
    return 1;
}

class WPCharsetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        streams.dir = kAppDir;
        gDir = &streams;
        // Zero-initialised, so a callback that is not assigned below stays null. The finished
        // table is then copied into a global memory block, because CFCharSet is given a handle and
        // not a pointer.
        STREAMCALLBACKS t{};
        t.StreamObj = &gDocument;
        t.OpenStream = Open;
        t.CloseStream = Close;
        t.ReadStream = Read;
        t.CreateStreambyID = CreateById;
        t.DestroyStream = Destroy;
        handle = GlobalAlloc(GHND, sizeof t);
        void* p = GlobalLock(handle);
        ASSERT_NE(p, nullptr);
        std::memcpy(p, &t, sizeof t);
        GlobalUnlock(handle);
    }
    void TearDown() override {
        // The tests keep their CFCharSet as a local, so it is already destroyed here, and a stream
        // still in the list is one that nobody gave back.
        EXPECT_TRUE(streams.live.empty()) << "a table stream was left undestroyed";
        GlobalFree(handle);
        gDir = nullptr;
    }
    // Copies tables of the application directory into dir and serves it.
    void ServeOnly(const qptest::TempDir& dir, const std::vector<std::string>& names) {
        // copy_file throws when a name is not in the application directory, so a misspelt table
        // ends the test instead of passing as a missing one. The tests call this before they build
        // their CFCharSet.
        for (const std::string& name : names) {
            std::filesystem::copy_file(kAppDir + "/" + name, dir.file(name));
        }
        streams.dir = dir.path();
    }

    DirStreams streams;
    HGLOBAL handle = 0;
};

// ---- the data files ------------------------------------------------------------

struct DataFile {
    std::vector<uint16_t> values;  // 256 entries; empty when unreadable
    std::string header;            // the comment lines
};

// "code hex" lines, "#" comments; every code 0-255 exactly once.
DataFile ReadDataFile(int set) {
    DataFile d;
    std::vector<uint16_t> values(256);
    std::vector<bool> seen(256);
    std::ifstream in(kDataDir / ("wp" + std::to_string(set) + ".txt"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '#') d.header += line + "\n";
        // Without a '#' find gives npos and the whole line is kept. A pure comment becomes an
        // empty string, from which no code can be extracted, and is skipped below.
        std::istringstream fields(line.substr(0, line.find('#')));
        int code = -1;
        unsigned value = 0;
        if (!(fields >> code)) continue;
        // The range tests must stand before seen[code], which would otherwise be indexed with a
        // negative or too large number.
        if (!(fields >> std::hex >> value) || code < 0 || code > 255 || value > 0xFFFF || seen[code]) return d;
        values[code] = static_cast<uint16_t>(value);
        seen[code] = true;
    }
    if (std::find(seen.begin(), seen.end(), false) == seen.end()) d.values = values;
    return d;
}

// The minus sign of the code is part of the file name: set 3 has code -103 and so the table
// qpd-103.cst.
std::string TableName(uint8_t set) {
    Sets code = SAMEBASE;
    EXPECT_TRUE(WPCharSetCode(set, &code)) << int(set);
    return "qpd" + std::to_string(static_cast<int>(code)) + ".cst";
}

// ---- tests ---------------------------------------------------------------------

TEST(WPCharSetCodeTest, GivesEverySetANumberOfItsOwn) {
    const std::vector<std::pair<uint8_t, int>> cases = {
        {0, -100}, {1, WP_1}, {2, -102}, {3, -103}, {4, -104}, {8, -108}, {11, -111}, {12, -112}};
    for (const auto& [set, value] : cases) {
        Sets code = SAMEBASE;
        ASSERT_TRUE(WPCharSetCode(set, &code)) << int(set);
        EXPECT_EQ(code, value) << int(set);
    }
    for (uint8_t set : {13, 14, 255}) {
        // Starts from a value that the function has no reason to store, so that the last check
        // shows a refused set leaves the output alone.
        Sets code = MAC;
        EXPECT_FALSE(WPCharSetCode(set, &code)) << int(set);
        EXPECT_EQ(code, MAC);
    }
}

// Every table, both ways, against the data files: a value goes back to the
// lowest set that has it, at its lowest number there.
TEST_F(WPCharsetsTest, TablesFollowTheirDataFiles) {
    // emplace keeps the first entry for a value, and the loops below go up through sets and
    // numbers, so the lowest pair stays. U+00B0 is met at set 1 number 14, and its later place at
    // set 6 number 36 is ignored.
    std::map<uint16_t, std::pair<uint8_t, uint8_t>> holder;
    CFCharSet cs(handle, WIN_ANSI);
    ASSERT_TRUE(cs.IsValid());
    for (uint8_t set = 0; set < FilterCharSets().cCount; ++set) {
        const DataFile data = ReadDataFile(set);
        ASSERT_EQ(data.values.size(), 256u) << "cannot read the data file of set " << int(set);
        EXPECT_NE(data.header.find("wpd2text, version "), std::string::npos) << int(set);
        // The header's count of mapped characters holds for the lines.
        const auto mapped = std::count_if(data.values.begin(), data.values.end(), [](uint16_t u) { return u != 0; });
        EXPECT_NE(data.header.find(" " + std::to_string(mapped) + " characters mapped"), std::string::npos)
            << "set " << int(set) << " maps " << mapped;
        // Checked on its own because a table that does not load makes WPCharToUnicode return 0,
        // which would show up below only as a puzzling mismatch.
        ASSERT_TRUE(std::ifstream(kAppDir + "/" + TableName(set))) << TableName(set) << " is missing";
        for (int number = 0; number < 256; ++number) {
            const uint16_t u = data.values[number];
            ASSERT_EQ(WPCharToUnicode(cs, set, static_cast<uint8_t>(number)), u)
                << "set " << int(set) << " number " << number;
            // 0 marks a number without a character, so it gets no holder, and the loop below
            // expects U+0000 to be not found.
            if (u != 0) holder.emplace(u, std::make_pair(set, static_cast<uint8_t>(number)));
        }
    }
    // The counter is wider than the values: a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        // 0xEE is no set number, so finding it again after a failed look-up proves that the
        // outputs were not written.
        uint8_t set = 0xEE;
        uint8_t number = 0xEE;
        const auto it = holder.find(static_cast<uint16_t>(u));
        const bool found = UnicodeToWPChar(cs, static_cast<uint16_t>(u), &set, &number);
        if (it == holder.end()) {
            ASSERT_FALSE(found) << "U+" << std::hex << u;
            ASSERT_EQ(set, 0xEE);
            ASSERT_EQ(number, 0xEE);
        } else {
            ASSERT_TRUE(found) << "U+" << std::hex << u;
            ASSERT_EQ(std::make_pair(set, number), it->second) << "U+" << std::hex << u;
        }
    }
    // Every table was read once.
    EXPECT_EQ(streams.asked.size(), 1u + FilterCharSets().cCount);
}

// Table bytes as written by hand: set 12, of which the reader knows nothing,
// is a loadable table of zeros with the single pair (0, 0); set 3 begins
// with the shades and the full block.
TEST_F(WPCharsetsTest, GeneratedTablesHaveTheTableLayout) {
    std::vector<uint8_t> set12;
    ASSERT_TRUE(ReadBytes(kAppDir + "/qpd-112.cst", &set12));
    std::vector<uint8_t> zeros = {0x00, 0x00, 0x02};
    // Three leading bytes, then 256 values of two bytes; with the seven bytes added next the table
    // is 522 bytes long.
    zeros.resize(3 + 512, 0x00);
    zeros.insert(zeros.end(), {0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(set12, zeros);

    std::vector<uint8_t> set3;
    ASSERT_TRUE(ReadBytes(kAppDir + "/qpd-103.cst", &set3));
    ASSERT_GT(set3.size(), 11u);
    // The values are stored low byte first: 0x91 0x25 is U+2591, the character at number 0 of the
    // set.
    EXPECT_EQ(std::vector<uint8_t>(set3.begin(), set3.begin() + 11),
              (std::vector<uint8_t>{0x00, 0x00, 0x02, 0x91, 0x25, 0x92, 0x25, 0x93, 0x25, 0x88, 0x25}));
}

struct Character {
    uint8_t set;
    uint8_t number;
    uint16_t unicode;  // 0: the reader does not know it (as one BMP character)
    // Rows with unicode 0 carry 0 here only as filler, since the test leaves such a row before the
    // way back.
    uint8_t backSet;   // where the value goes back to
    uint8_t backNumber;
    const char* what;
};

// The back columns differ from the first two where a lower place holds the same value: the 'i' at
// set 1 number 131 is 0x69, which set 0 has at number 105.
const Character kCharacters[] = {
    {0, 65, 0x0041, 0, 65, "A"},
    {0, 126, 0x007E, 0, 126, "tilde"},
    {0, 200, 0x0000, 0, 0, "beyond ASCII"},
    {1, 23, 0x00DF, 1, 23, "sharp s"},
    {1, 14, 0x00B0, 1, 14, "degree sign, also in set 6"},
    {1, 131, 0x0069, 0, 105, "the reader's 'i' for a letter of set 1 goes back to set 0"},
    {2, 11, 0x2018, 2, 11, "left single quotation mark"},
    {3, 0, 0x2591, 3, 0, "light shade, number 0"},
    {3, 8, 0x2500, 3, 8, "box drawings light horizontal"},
    {4, 0, 0x25CF, 4, 0, "black circle, number 0"},
    {4, 44, 0x25CF, 4, 0, "black circle again"},
    {4, 3, 0x2022, 4, 3, "bullet"},
    {4, 6, 0x00A7, 4, 6, "section sign"},
    {4, 29, 0x2018, 2, 11, "left single quotation mark, lower set first"},
    {4, 33, 0x2013, 4, 33, "en dash"},
    {4, 34, 0x2014, 4, 34, "em dash"},
    {4, 41, 0x2122, 4, 41, "trade mark sign"},
    {4, 72, 0x20AC, 4, 72, "euro sign"},
    {4, 100, 0x0000, 0, 0, "outside the BMP"},
    {5, 0, 0x2665, 5, 0, "black heart suit"},
    {5, 3, 0x2660, 5, 3, "black spade suit"},
    {6, 0, 0x2212, 6, 0, "minus sign"},
    {6, 1, 0x00B1, 6, 1, "plus-minus sign"},
    {6, 8, 0x00F7, 6, 8, "division sign"},
    {6, 36, 0x00B0, 1, 14, "degree sign, set 1 first"},
    {7, 4, 0x221A, 5, 14, "square root, also in set 5"},
    {7, 9, 0x222B, 6, 40, "integral, also in set 6"},
    {8, 0, 0x0391, 8, 0, "Greek capital alpha"},
    {8, 1, 0x03B1, 8, 1, "Greek small alpha"},
    {8, 4, 0x0392, 8, 2, "Greek capital beta, twice in the set"},
    {9, 0, 0x05D0, 9, 0, "Hebrew alef"},
    {10, 0, 0x0410, 10, 0, "Cyrillic capital a"},
    {10, 1, 0x0430, 10, 1, "Cyrillic small a"},
    {10, 110, 0x0000, 0, 0, "accented Cyrillic a: a letter and a mark"},
    {11, 0, 0x3041, 11, 0, "small hiragana a"},
    {12, 65, 0x0000, 0, 0, "the reader knows no character of set 12"},
};

TEST_F(WPCharsetsTest, HandPickedCharactersBothWays) {
    std::vector<DataFile> data;
    for (int set = 0; set < FilterCharSets().cCount; ++set) data.push_back(ReadDataFile(set));
    CFCharSet cs(handle, WIN_ANSI);
    for (const Character& c : kCharacters) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(data[c.set].values.size(), 256u);
        // The hand-picked value is held against the data file as well as the table. A wrong line
        // in the data file would pass the comparison of the two with each other, since they would
        // agree.
        EXPECT_EQ(data[c.set].values[c.number], c.unicode) << "the data file's line";
        EXPECT_EQ(WPCharToUnicode(cs, c.set, c.number), c.unicode);
        if (c.unicode == 0) continue;
        uint8_t set = 0xEE;
        uint8_t number = 0xEE;
        ASSERT_TRUE(UnicodeToWPChar(cs, c.unicode, &set, &number));
        EXPECT_EQ(set, c.backSet);
        EXPECT_EQ(number, c.backNumber);
    }
}

// The import road: a character of a set other than 1 reaches the host's
// Windows ANSI text through the converter, 0 where ANSI lacks it.
TEST_F(WPCharsetsTest, CharactersReachWindowsAnsi) {
    struct Case {
        uint8_t set;
        uint8_t number;
        uint16_t ansi;
    };
    const Case cases[] = {
        {0, 65, 'A'},  {4, 6, 0xA7},  {4, 34, 0x97}, {4, 41, 0x99}, {4, 72, 0x80},
        {6, 1, 0xB1},  {6, 8, 0xF7},  {8, 1, 0},     {3, 0, 0},     {12, 65, 0},
    };
    CFCharSet cs(handle, WIN_ANSI);
    for (const Case& c : cases) {
        Sets code = SAMEBASE;
        ASSERT_TRUE(WPCharSetCode(c.set, &code));
        EXPECT_EQ(cs.ConvChar(code, WIN_ANSI, c.number), c.ansi) << int(c.set) << " " << int(c.number);
    }
}

TEST_F(WPCharsetsTest, NoSetAndNoValueGiveNothing) {
    CFCharSet cs(handle, WIN_ANSI);
    // Taken after construction, so that names asked for while the CFCharSet was built are not
    // blamed on the calls below.
    const size_t asked = streams.asked.size();
    EXPECT_EQ(WPCharToUnicode(cs, 13, 65), 0);
    EXPECT_EQ(WPCharToUnicode(cs, 255, 0), 0);
    EXPECT_EQ(streams.asked.size(), asked) << "a set above 12 has no table to open";
    for (uint16_t u : {0x0000, 0x4E00, 0xFFFF}) {
        uint8_t set = 0xEE;
        uint8_t number = 0xEE;
        EXPECT_FALSE(UnicodeToWPChar(cs, u, &set, &number)) << u;
        EXPECT_EQ(set, 0xEE);
        EXPECT_EQ(number, 0xEE);
    }
}

// Missing tables are skipped: a value is found in the sets whose tables
// load, and nothing is found when none does.
TEST_F(WPCharsetsTest, MissingTablesAreSkipped) {
    qptest::TempDir dir;
    // qpd-1.cst is not the table of set 1, as the 0 for that set's degree sign below shows. Only
    // set 8 can be looked up here.
    ServeOnly(dir, {"qpd-1.cst", "qpd-108.cst"});
    CFCharSet cs(handle, WIN_ANSI);
    ASSERT_TRUE(cs.IsValid());
    uint8_t set = 0xEE;
    uint8_t number = 0xEE;
    // The sets below 8 have no table to load, and the search must get past them to reach the alpha
    // at number 1.
    ASSERT_TRUE(UnicodeToWPChar(cs, 0x03B1, &set, &number));
    EXPECT_EQ(set, 8);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(WPCharToUnicode(cs, 8, 1), 0x03B1);
    // The degree sign's sets 1 and 6 are missing.
    set = number = 0xEE;
    EXPECT_FALSE(UnicodeToWPChar(cs, 0x00B0, &set, &number));
    EXPECT_EQ(set, 0xEE);
    EXPECT_EQ(WPCharToUnicode(cs, 1, 14), 0);
    EXPECT_EQ(WPCharToUnicode(cs, 6, 36), 0);
}

TEST_F(WPCharsetsTest, NoTableAtAllGivesNothing) {
    qptest::TempDir dir;
    ServeOnly(dir, {});
    // Whatever the constructor prints when it finds no table is kept out of the test log and
    // thrown away; its wording is not tested.
    testing::internal::CaptureStderr();
    CFCharSet cs(handle, WIN_ANSI);
    testing::internal::GetCapturedStderr();
    for (uint8_t set = 0; set < FilterCharSets().cCount; ++set) EXPECT_EQ(WPCharToUnicode(cs, set, 1), 0) << int(set);
    uint8_t set = 0xEE;
    uint8_t number = 0xEE;
    EXPECT_FALSE(UnicodeToWPChar(cs, 0x0041, &set, &number));
    EXPECT_EQ(set, 0xEE);
    EXPECT_EQ(number, 0xEE);
}

}  // namespace
