// The DCA walker on the real sample, on the checked-in fixtures (which the
// generator still writes byte for byte) and on files broken one way each.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tools/dcagen/dca_build.h"
#include "tools/dcagen/dca_fixtures.h"
#include "tools/dcagen/dca_walk.h"

namespace {

using dcagen::Dialect;
using dcagen::Doc;
using dcagen::Unit;

const std::string kFixtures = std::string(QP_FIXTURES_DIR) + "/dca";

// The report as text, both for failure messages and for the tests that look for a phrase in it.
std::string Faults(const dcagen::WalkReport& r) { return dcagen::Describe(r); }

TEST(DcaWalk, TheSampleIsClean) {
    const std::string bytes = qptest::ReadFile(std::string(QP_SAMPLES_DIR) + "/dca/letter.rft");
    // An empty result counts as a missing sample, so the test is skipped and does not fail.
    if (bytes.empty()) GTEST_SKIP() << "sample missing: " << QP_SAMPLES_DIR;
    const dcagen::WalkReport r = dcagen::Walk(bytes);
    EXPECT_EQ(r.dialect, "RFT");
    EXPECT_TRUE(r.Clean()) << Faults(r);
    // Shows that the walk got as far as text; a report without faults alone would not prove that.
    EXPECT_GT(r.textUnits, 0u);
}

// Checks both directions: each fixture the generator knows is on disk with the same bytes, and
// each file on disk belongs to a fixture.
TEST(DcaWalk, EveryFixtureIsCleanAndStillWrittenSo) {
    const std::vector<dcagen::Fixture> fixtures = dcagen::Fixtures();
    ASSERT_FALSE(fixtures.empty());
    for (const dcagen::Fixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        const std::string bytes = qptest::ReadFile(kFixtures + "/" + f.file);
        ASSERT_FALSE(bytes.empty()) << "not checked in; run dcagen " << kFixtures;
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
        EXPECT_TRUE(bytes == f.doc.File()) << "the generator writes it otherwise now; run dcagen " << kFixtures;
        const dcagen::WalkReport r = dcagen::Walk(bytes);
        // The last three characters of the name choose the expected dialect, so a fixture's name
        // needs at least three; a shorter one would make substr throw.
        EXPECT_EQ(r.dialect, f.file.substr(f.file.size() - 3) == ".dw" ? "DW" : "RFT");
        EXPECT_TRUE(r.Clean()) << Faults(r);
    }
    // Nothing checked in that the generator does not write.
    DIR* dir = opendir(kFixtures.c_str());
    ASSERT_NE(dir, nullptr);
    for (dirent* e = readdir(dir); e != nullptr; e = readdir(dir)) {
        // Copied, because the next readdir may overwrite the entry.
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "README.md") continue;
        // A fixture's listing (.txt) and golden dump (.dump) go with it.
        std::string base = name;
        // The endings are tried in this order, each at most once: index61.dw.dump becomes
        // index61.dw. A name that is nothing but an ending is left whole and then reported.
        for (const std::string extension : {".txt", ".dump"})
            if (base.size() > extension.size() &&
                base.compare(base.size() - extension.size(), extension.size(), extension) == 0)
                base.resize(base.size() - extension.size());
        EXPECT_TRUE(std::any_of(fixtures.begin(), fixtures.end(), [&](const dcagen::Fixture& f) { return f.file == base; }))
            << name;
    }
    // Reached even after a mismatch, since the loop uses only EXPECT, which does not leave the
    // test.
    closedir(dir);
}

// An index part holds at most 60 entries, so 61 is the smallest count that needs another part.
TEST(DcaWalk, TheDwIndexOfSixtyOneEntriesTakesASecondPart) {
    const std::string bytes = qptest::ReadFile(kFixtures + "/index61.dw");
    ASSERT_FALSE(bytes.empty());
    // Block 0 from byte 79: length 7 x 60 + 10, 40 00, next, 60 entries.
    EXPECT_EQ(static_cast<unsigned char>(bytes[79]) << 8 | static_cast<unsigned char>(bytes[80]), 430);
    EXPECT_EQ(static_cast<unsigned char>(bytes[85]), 60);
    // The link is a block number, not a byte offset, hence the multiplication by 512 below.
    const size_t next = static_cast<size_t>(static_cast<unsigned char>(bytes[83]) << 8 | static_cast<unsigned char>(bytes[84]));
    ASSERT_LT(next * 512 + 12, bytes.size());
    // A further index block carries its own number with X'80' set in the high byte: block 300
    // (X'012C') would begin 81 2C.
    EXPECT_EQ(static_cast<unsigned char>(bytes[next * 512]), 0x80 | (next >> 8));
    EXPECT_EQ(static_cast<unsigned char>(bytes[next * 512 + 1]), next & 0xFF);
    // The part follows the two number bytes, so its count is at 2 + 6 = 8, just as the first
    // part's is at 79 + 6 = 85.
    EXPECT_EQ(static_cast<unsigned char>(bytes[next * 512 + 8]), 1) << "one entry in the further part";
    // The walker must follow the link and add both parts: 60 + 1.
    EXPECT_EQ(dcagen::Walk(bytes).records, 61u);
}

// The walker reads only inside the file whatever it is given (the address
// sanitizer watches): every fixture cut short and with bytes changed.
TEST(DcaWalk, CutAndChangedFilesAreWalkedSafely) {
    for (const dcagen::Fixture& f : dcagen::Fixtures()) {
        SCOPED_TRACE(f.file);
        const std::string bytes = f.doc.File();
        // The step keeps the work to about 400 cuts however long the file is: 4096 bytes give a
        // step of 11 and 373 cuts. The full length is never reached, so each piece is a true
        // prefix and must show a fault.
        for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 400) {
            const dcagen::WalkReport r = dcagen::Walk(bytes.substr(0, cut));
            EXPECT_FALSE(r.Clean()) << "cut at " << cut;
        }
        // A fixed seed, set anew for each fixture, makes a failure repeat with the same changes.
        uint32_t seed = 7;
        for (int k = 0; k < 300; ++k) {
            // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
            seed = seed * 1103515245u + 12345u;
            std::string changed = bytes;
            // One byte is changed per round, always starting from the intact file. The place comes
            // from the bits above the lowest eight and the value from the top eight.
            changed[(seed >> 8) % changed.size()] = static_cast<char>(seed >> 24);
            // The report is not checked: a changed byte may still leave a valid file, for instance
            // when it falls in text. Only a crash or a sanitizer report fails here.
            dcagen::Walk(changed);
        }
    }
}

// Builds the smallest whole document around one unit. The order matters: the text unit has to come
// after what Open writes and before the end prefix.
Doc Minimal(Dialect d, const Unit& unit) {
    Doc doc(d);
    doc.Open();
    doc.TextUnit(unit);
    doc.EndPrefix();
    return doc;
}

// The intact file that several RFT cases copy and then damage.
std::string MinimalRft() { return Minimal(Dialect::kRft, Unit().Text("Hello.").Byte(0x06, "rcr")).File(); }

// The offset of the first field of class `cls` and type `type` in an RFT run.
size_t FieldAt(const std::string& run, uint8_t cls, uint8_t type) {
    // Steps from field to field by their lengths, so equal bytes inside a field's body cannot
    // match. The condition keeps the five-byte head inside the run. The lengths must be right and
    // above zero for the walk to advance.
    for (size_t at = 0; at + 5 <= run.size();) {
        if (static_cast<uint8_t>(run[at + 2]) == cls && static_cast<uint8_t>(run[at + 3]) == type) return at;
        at += static_cast<size_t>(static_cast<unsigned char>(run[at]) << 8 | static_cast<unsigned char>(run[at + 1]));
    }
    // Callers must test for this before they use the offset.
    return std::string::npos;
}

// Overwrites two bytes in place, high byte first: 0x0200 becomes 02 00. Nothing moves, and both
// bytes must already exist.
void SetWord(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v >> 8);
    s[at + 1] = static_cast<char>(v);
}

TEST(DcaWalk, BrokenRftFilesAreFoundOut) {
    struct Case {
        const char* name;
        // Returns the complete broken file, either a damaged copy of the intact one or a document
        // built around a bad unit.
        std::function<std::string()> make;
        const char* fault;
    };
    const std::string ok = MinimalRft();
    // With a faultless start, a fault found below must come from the change the case makes.
    ASSERT_TRUE(dcagen::Walk(ok).Clean()) << Faults(dcagen::Walk(ok));
    const size_t text = FieldAt(ok, 0xE8, 0x07);
    const size_t number = FieldAt(ok, 0xE1, 0x04);
    // The cases index with these offsets, so a field not found has to stop the test here.
    ASSERT_NE(text, std::string::npos);
    ASSERT_NE(number, std::string::npos);
    // Each case breaks one rule. Cutting 2 bytes leaves a stump of the end prefix, while cutting 5
    // removes it whole. The typestyle control gives length 7, so it claims 2 + 7 = 9 bytes where
    // only six are written. The nested length lies at pmf + 5, straight after its master's
    // five-byte head.
    const Case kCases[] = {
        {"field length below 5", [&] { std::string s = ok; SetWord(s, text, 4); return s; }, "below 5"},
        {"field past the end", [&] { return ok.substr(0, ok.size() - 2); }, "the end of the data"},
        {"length past the end", [&] { std::string s = ok; SetWord(s, text, 0x0100); return s; }, "runs past the data"},
        {"class outside E1..E9", [&] { std::string s = ok; s[text + 2] = '\xEA'; return s; }, "outside E1..E9"},
        {"no end prefix", [&] { return ok.substr(0, ok.size() - 5); }, "no end prefix"},
        {"text before the number field",
         [&] { std::string s = ok; s.erase(number, 11); return s; }, "before the first number field"},
        {"number digit", [&] { std::string s = ok; s[number + 7] = '\xC1'; return s; }, "digit outside F0..F9"},
        {"control crossing its text unit",
         [] { return Minimal(Dialect::kRft, Unit().Text("a").Bytes("\x2B\xD1\x07\x05\x00\x0B", "typestyle cut")).File(); },
         "crosses the end of its text unit"},
        {"control head cut by the unit's end",
         [] { return Minimal(Dialect::kRft, Unit().Text("a").Bytes("\x2B\xD1", "cut")).File(); },
         "crosses the end of its text unit"},
        {"control length below 2",
         [] { return Minimal(Dialect::kRft, Unit().Bytes("\x2B\xD1\x01\x05", "length 1").Text("a")).File(); },
         "control length 1 below 2"},
        {"control class", [] { return Minimal(Dialect::kRft, Unit().Bytes("\x2B\xC1\x02\x05", "class C1")).File(); },
         "control class"},
        {"unknown single byte", [] { return Minimal(Dialect::kRft, Unit().Byte(0x01, "01").Text("a")).File(); },
         "unknown single-byte control"},
        {"nested field past its master",
         [&] { std::string s = ok; const size_t pmf = FieldAt(s, 0xE2, 0x01); SetWord(s, pmf + 5, 0x0200); return s; },
         "runs past its master"},
        {"not a begin prefix first",
         [&] { std::string s = ok; s[3] = 0x08; return s; }, "neither an RFT nor a DW head"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string faults = Faults(dcagen::Walk(c.make()));
        // The phrase may stand anywhere in the report, because one break can bring further faults
        // with it.
        EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
}

TEST(DcaWalk, BrokenDwFilesAreFoundOut) {
    struct Case {
        const char* name;
        // Damages the copy it is given in place; the loop hands each case a new one.
        std::function<void(std::string&)> spoil;
        const char* fault;
    };
    const std::string ok = Minimal(Dialect::kDw, Unit().Text("Hello.").Byte(0x06, "rcr")).File();
    ASSERT_TRUE(dcagen::Walk(ok).Clean()) << Faults(dcagen::Walk(ok));
    const std::string twoBlocks = qptest::ReadFile(kFixtures + "/two_block.dw");
    ASSERT_FALSE(twoBlocks.empty());
    // An entry is 7 bytes long, so entry0 + 7 is the first word of the second entry.
    const size_t entry0 = 89;  // the first entry: block 0, byte 79 + 10
    // Block 0's index part has its length at 79, marker at 81, next block at 83, count at 85 and
    // last kind at 86. Writing 4 into the second entry's first word sends it to the block the
    // first record already uses. In the last case the offset skips the block number (2) and begin
    // prefix (5) to reach the next field's length; 13 is one more than its 12 bytes.
    const Case kCases[] = {
        {"a block's number", [](std::string& s) { s[4 * 512 + 1] = 9; }, "does not carry its own number"},
        {"entries above a part", [](std::string& s) { s[85] = 61; }, "index part of 61 entries"},
        {"index length", [](std::string& s) { s[80] = static_cast<char>(s[80] + 7); }, "7 x entries + 10"},
        {"index marker", [](std::string& s) { s[81] = 0x41; }, "marker"},
        {"a next index block already used", [](std::string& s) { SetWord(s, 83, 2); }, "used already"},
        {"a next index block past the file", [](std::string& s) { SetWord(s, 83, 900); }, "outside the file"},
        {"a revisited block", [&](std::string& s) { SetWord(s, entry0 + 7, 4); }, "used twice"},
        {"record blocks outside the file", [&](std::string& s) { SetWord(s, entry0 + 2, 0x7000); }, "outside the file"},
        {"kind bytes", [&](std::string& s) { s[entry0 + 4] = 0x12; }, "index kind"},
        {"last kind", [](std::string& s) { s[86] = 0x12; }, "last-kind"},
        {"bytes after a record", [&](std::string& s) { s[4 * 512 + 100] = 0x40; }, "after the end of a record"},
        {"whole blocks", [](std::string& s) { s.resize(s.size() - 1); }, "512-byte blocks"},
        {"a field across records", [&](std::string& s) { SetWord(s, 4 * 512 + 2 + 5, 0x0D); },
         "crosses a record boundary"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string bytes = ok;
        c.spoil(bytes);
        const std::string faults = Faults(dcagen::Walk(bytes));
        EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
    // The second block of a two-block record carrying a wrong number.
    std::string bad = twoBlocks;
    // The first two records take blocks 4 and 5, so the third starts at 6 and continues in 7,
    // which is 4 + 3.
    const size_t text = 4 + 3;  // records: E2 05, PMF, number field + text (blocks 6 and 7), end
    ASSERT_GT(bad.size(), (text + 1) * 512);
    // Clears the low byte of the block number, so block 7 now says 0. The single-block cases above
    // do not reach this check on a continuing block.
    bad[text * 512 + 1] = 0;
    EXPECT_NE(Faults(dcagen::Walk(bad)).find("does not carry its own number"), std::string::npos)
        << Faults(dcagen::Walk(bad));
}

}  // namespace
