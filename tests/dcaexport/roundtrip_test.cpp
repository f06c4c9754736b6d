// Documents exported as RFT and DW through qpddca.so and imported back: the
// walker passes every file written and the import reads the same text,
// apart from what is listed below.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/canonical_dump.h"
#include "tests/dcaexport/dca_roads.h"
#include "tests/dcaexport/export_goldens.h"

namespace {

using dcaroads::Export;
using dcaroads::ImportBytes;
using dcaroads::WalkFaults;

// The lines of a text view without the spaces at their ends: the import
// keeps no space that stands right before a paragraph end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// What the export does not write yet, as the import reads our file back:
// an original line that comes back changed (`ours`) or not at all (null).
struct Known {
    const char* source;
    const char* original;
    const char* ours;
    const char* reason;
};

constexpr const char* kTabbedRows =
    "a table is written as tabbed rows under left stops, which read back as tabbed paragraphs; the space the "
    "import gave a cell before its tab stays in the text";
constexpr const char* kMarginEnd =
    "the import opens one more paragraph after a margin text's last paragraph end, so each trip adds a line";
constexpr const char* kSymbol =
    "the import of the letter gives the dash as 'C' of a symbol typeface, which DCA keeps as that letter";
constexpr const char* kNoCharacter = "U+2502 is in none of the code pages the export tries, so it is written as X'5C'";

// clang-format off
const Known kKnown[] = {
    {"examples/letter.wp", "Quillpad Filters \u2014 Example Letter", "Quillpad Filters C Example Letter", kSymbol},
    {"column_list.rft", "a1\tb1", "a1 \tb1", kTabbedRows},
    {"column_list.rft", "a2\tb2", "a2 \tb2", kTabbedRows},
    {"margin_one.rft", "Heading", "Heading\n", kMarginEnd},
    {"margin_two.rft", "Odd heading", "Odd heading\n", kMarginEnd},
    {"margin_two.rft", "Odd footing", "Odd footing\n", kMarginEnd},
    {"margin_two.rft", "Even heading", "Even heading\n", kMarginEnd},
    {"unicode.rft", "Line \u2502 done.", "Line * done.", kNoCharacter},
};
// clang-format on

// The original's lines as the known differences change them; blank lines
// around a dropped line go with it.
std::vector<std::string> Expected(const std::string& source, std::vector<std::string> lines) {
    for (const Known& k : kKnown) {
        if (source != k.source) continue;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != k.original) continue;
            if (k.ours != nullptr) {
                lines[i] = k.ours;
            } else {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < lines.size() && lines[i].empty() && (i == 0 || lines[i - 1].empty()))
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        }
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

struct Source {
    std::string path;
    std::string name;
};

std::vector<Source> Sources() {
    std::vector<Source> sources = {{std::string(QP_SAMPLES_DIR) + "/dca/letter.rft", "sample letter.rft"},
                                   {std::string(QP_FIXTURES_DIR) + "/../../examples/letter.wp", "examples/letter.wp"}};
    std::vector<std::string> fixtures;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QP_FIXTURES_DIR) + "/dca")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".rft" || ext == ".dw") fixtures.push_back(entry.path().filename().string());
    }
    std::sort(fixtures.begin(), fixtures.end());
    for (const std::string& f : fixtures) sources.push_back({std::string(QP_FIXTURES_DIR) + "/dca/" + f, f});
    return sources;
}

TEST(DcaRoundTrip, EverySourceComesBackWithItsText) {
    for (const Source& source : Sources()) {
        for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
            SCOPED_TRACE(source.name + (number == dcaroads::kRFT ? " as RFT" : " as DW"));
            const dcaroads::Exported out = Export(source.path, number);
            // Fixtures of broken documents are refused on import.
            if (!out.import.success) continue;
            ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
            EXPECT_EQ(WalkFaults(out.bytes), "");
            const dcaroads::Imported back = ImportBytes(out.bytes, number == dcaroads::kRFT ? "b.rft" : "b.dw");
            ASSERT_TRUE(back.result.success) << back.result.stage << " " << back.result.code;
            EXPECT_EQ(Joined(Lines(back.text)), Joined(Expected(source.name, Lines(out.originalText))));
        }
    }
}

}  // namespace

namespace {

// The values the import sets on the text of the contents ("... local"
// lines after "contents" in the dump).
std::vector<std::string> LocalValues(const std::string& dump) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    bool contents = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "contents") contents = true;
        if (!contents || line.size() < 6 || line.compare(line.size() - 6, 6, " local") != 0) continue;
        out.push_back(line);
    }
    return out;
}

TEST(DcaExportRoads, AppearanceComesBack) {
    for (const char* name : {"emphasis.rft", "colour.rft", "overstrike.rft", "underscore.rft"}) {
        for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
            // DW holds only the first six colours: navy comes back blue.
            if (number == dcaroads::kDW && std::string(name) == "colour.rft") continue;
            SCOPED_TRACE(std::string(name) + (number == dcaroads::kRFT ? " as RFT" : " as DW"));
            const std::string path = std::string(QP_FIXTURES_DIR) + "/dca/" + name;
            const dcaroads::Exported out = Export(path, number);
            ASSERT_TRUE(out.exported.success);
            const dcaroads::Imported original = ImportBytes(qptest::ReadFile(path), "a.rft");
            const dcaroads::Imported back = ImportBytes(out.bytes, number == dcaroads::kRFT ? "b.rft" : "b.dw");
            EXPECT_EQ(LocalValues(back.dump), LocalValues(original.dump));
        }
    }
}

const std::string kLetter = std::string(QP_FIXTURES_DIR) + "/../../examples/letter.wp";

TEST(DcaExportRoads, AnotherFilterNumberIsRefusedBeforeAFileIsMade) {
    for (const uint16_t number : {uint16_t{0}, uint16_t{129}, uint16_t{132}}) {
        SCOPED_TRACE(number);
        const dcaroads::Exported out = Export(kLetter, number);
        ASSERT_TRUE(out.import.success);
        EXPECT_FALSE(out.exported.success);
        EXPECT_TRUE(out.exported.refused);
        EXPECT_EQ(out.exported.code, 10);
        EXPECT_FALSE(out.written);
    }
}

// Each export starts from nothing: the same document gives the same bytes
// however many exports of either dialect ran before it in the process.
TEST(DcaExportRoads, EachExportStartsClean) {
    // The library stays loaded between the roads, with its module state.
    void* keep = dlopen((std::string(QP_LIB_DIR) + "/qpddca.so").c_str(), RTLD_NOW);
    ASSERT_NE(keep, nullptr);
    const std::string rft = Export(kLetter, dcaroads::kRFT).bytes;
    const std::string dw = Export(kLetter, dcaroads::kDW).bytes;
    ASSERT_FALSE(rft.empty());
    ASSERT_FALSE(dw.empty());
    EXPECT_NE(rft, dw);
    EXPECT_EQ(Export(kLetter, dcaroads::kRFT).bytes, rft);
    EXPECT_EQ(Export(kLetter, dcaroads::kDW).bytes, dw);
    dlclose(keep);
}

}  // namespace

namespace {

std::string Hex(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

TEST(DcaExportRoads, PageNumbersComeBack) {
    for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
        const bool rft = number == dcaroads::kRFT;
        SCOPED_TRACE(rft ? "RFT" : "DW");
        const dcaroads::Exported page = Export(std::string(QP_FIXTURES_DIR) + "/dca/page_number.rft", number);
        ASSERT_TRUE(page.exported.success);
        EXPECT_TRUE(Has(page.bytes, Hex({0x2B, 0xD4, 0x02, 0x63})));
        const dcaroads::Imported back = ImportBytes(page.bytes, rft ? "b.rft" : "b.dw");
        EXPECT_TRUE(Has(back.dump, "page-number 1 \"\" \"\" 0 1 4"));
    }
}

// "Fixture comment" in code page 256.
const std::string kComment = Hex({0xC6, 0x89, 0xA7, 0xA3, 0xA4, 0x99, 0x85, 0x40, 0x83, 0x96, 0x94, 0x94, 0x85, 0x95, 0xA3});

TEST(DcaExportRoads, DocumentStartFields) {
    const std::map<std::string, dcagoldens::Golden> g = dcagoldens::Goldens();
    const std::string fixtures = std::string(QP_FIXTURES_DIR) + "/dca/";
    for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
        const bool rft = number == dcaroads::kRFT;
        SCOPED_TRACE(rft ? "RFT" : "DW");
        const dcaroads::Exported comment = Export(fixtures + "comment.rft", number);
        ASSERT_TRUE(comment.exported.success);
        // Every document starts with the month names in 337/256.
        EXPECT_TRUE(Has(comment.bytes, g.at("rft.e906").bytes));
        if (rft) {
            EXPECT_TRUE(Has(comment.bytes, Hex({0x00, 0x1C, 0xE9, 0x07, 0x00, 0x06, 0x01, 0x01, 0x51, 0x01, 0x00, 0x11,
                                                0x02}) + kComment));
        } else {
            // The comment's 44 places in block 0, blank after the text.
            EXPECT_EQ(comment.bytes.substr(35, 44), kComment + std::string(44 - kComment.size(), '\x40'));
        }
        const dcaroads::Imported back = ImportBytes(comment.bytes, rft ? "b.rft" : "b.dw");
        EXPECT_TRUE(Has(back.dump, "162 description = \"Fixture comment\" local"));
        // Without a description no E9 07 is written, and DW keeps its blanks.
        const dcaroads::Exported plain = Export(fixtures + "minimal.rft", number);
        ASSERT_TRUE(plain.exported.success);
        if (rft) {
            EXPECT_FALSE(Has(plain.bytes, Hex({0xE9, 0x07, 0x00})));
        } else {
            EXPECT_EQ(plain.bytes.substr(35, 44), std::string(44, '\x40'));
        }
    }
}

// The formulas of the power fields the import made ("94[0]" lines).
std::vector<std::string> Formulas(const std::string& dump) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (Has(line, "94[0] = ")) out.push_back(line);
    return out;
}

TEST(DcaExportRoads, DPSAndIndexEntriesComeBack) {
    const std::map<std::string, dcagoldens::Golden> g = dcagoldens::Goldens();
    const struct {
        const char* fixture;
        const char* golden;
    } cases[] = {{"dps.rft", "dps_date"}, {"index_entry.rft", "index_apple_red"}, {"index_entry_short.rft", nullptr}};
    for (const auto& c : cases) {
        for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
            SCOPED_TRACE(std::string(c.fixture) + (number == dcaroads::kRFT ? " as RFT" : " as DW"));
            const std::string path = std::string(QP_FIXTURES_DIR) + "/dca/" + c.fixture;
            const dcaroads::Exported out = Export(path, number);
            ASSERT_TRUE(out.exported.success);
            if (c.golden != nullptr) {
                EXPECT_TRUE(Has(out.bytes, g.at(c.golden).bytes));
            }
            const dcaroads::Imported original = ImportBytes(qptest::ReadFile(path), "a.rft");
            const dcaroads::Imported back = ImportBytes(out.bytes, number == dcaroads::kRFT ? "b.rft" : "b.dw");
            ASSERT_FALSE(Formulas(original.dump).empty());
            EXPECT_EQ(Formulas(back.dump), Formulas(original.dump));
        }
    }
}

}  // namespace

namespace {

// What DCA does not hold, or the export does not write, as the canonical
// dumps of a source and of the import of its export differ: the rules of
// the form, each with its reason, and the sources whose dumps still differ
// for a reason of their own.
const qptest::DumpForm& DcaDumpForm() {
    static const qptest::DumpForm form = {
        {
            {"alternate-format", "a DW document always holds an alternate master format", false},
            {"unreferenced-contents", "the margin texts of the alternate master format are shown nowhere", false},
            {"last-paragraph-open", "the carrier return before the last page end is not read as a paragraph end", false},
            {"revision-type", "a run's revision type 0 is what a run without one has", false},
            {"merge-runs", "run boundaries at the same state are not the document's", false},
            {"rename", "names the host counts per run", false},
        },
        {{"DWSty", 1}},
    };
    return form;
}

// Which trips of a source differ: as RFT, as DW, its DW file again as RFT.
struct Differs {
    const char* source;
    bool rft;
    bool dw;
    bool again;
    const char* reason;
};

constexpr const char* kMarginPlace =
    "a heading's depth and place come back from the master format's margin-text positions, with one more paragraph";

// clang-format off
const Differs kDiffers[] = {
    {"sample letter.rft", true, true, true, "the body's own page layout comes back as the master format's, its right margin from the paragraph margins"},
    {"examples/letter.wp", true, true, true, "document information, styles, table and box layouts of a WordPerfect document have no DCA form"},
    {"centre_spaces_at_end.rft", true, true, true, "a centred paragraph whose line ends in spaces comes back with the style's alignment"},
    {"colour.rft", false, true, true, "DW holds only the first six colours"},
    {"column_list.rft", true, true, true, "a table comes back as tabbed rows under a layout of their own"},
    {"dmct_table.rft", true, true, true, "a table comes back as tabbed rows under a layout of their own"},
    {"table_open_at_end.rft", true, true, true, "a table comes back as tabbed rows under a layout of their own"},
    {"three_levels.rft", true, true, true, "a table comes back as tabbed rows under a layout of their own"},
    {"newspaper.rft", true, true, true, "newspaper columns are not written (no writer for their DMCT)"},
    {"margin_one.rft", true, true, true, kMarginPlace},
    {"margin_two.rft", true, true, true, kMarginPlace},
    {"page_end_format.rft", true, true, true, "a format change within the page comes back as a layout of its own"},
    {"unicode.rft", true, true, true, "U+2502 is in none of the code pages the export tries"},
};
// clang-format on

enum class Trip { kRFT, kDW, kAgain };

const char* DiffersFor(const std::string& source, Trip trip) {
    for (const Differs& d : kDiffers) {
        const bool differs = trip == Trip::kRFT ? d.rft : trip == Trip::kDW ? d.dw : d.again;
        if (source == d.source && differs) return d.reason;
    }
    return nullptr;
}

// The canonical dumps of the source and of the import of `bytes`.
void ExpectSameDump(const std::string& original, const std::string& bytes, const std::string& name) {
    const std::set<std::string> none;
    const dcaroads::Imported back = ImportBytes(bytes, name);
    ASSERT_TRUE(back.result.success);
    const std::string expected = qptest::CanonicalDump(original, DcaDumpForm(), none);
    const std::string actual = qptest::CanonicalDump(back.dump, DcaDumpForm(), none);
    EXPECT_TRUE(qptest::SameDump(expected, actual)) << qptest::DumpLineDiff(expected, actual);
}

// Each source as RFT and as DW, and its DW file written again as RFT.
TEST(DcaRoundTrip, EverySourceKeepsItsCanonicalDump) {
    for (const Source& source : Sources()) {
        for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
            const bool rft = number == dcaroads::kRFT;
            if (DiffersFor(source.name, rft ? Trip::kRFT : Trip::kDW) != nullptr) continue;
            SCOPED_TRACE(source.name + (rft ? " as RFT" : " as DW"));
            const dcaroads::Exported out = Export(source.path, number);
            if (!out.import.success) continue;
            ASSERT_TRUE(out.exported.success);
            ExpectSameDump(out.originalDump, out.bytes, rft ? "b.rft" : "b.dw");
            if (rft || DiffersFor(source.name, Trip::kAgain) != nullptr) continue;
            SCOPED_TRACE("then its DW file as RFT");
            qptest::TempDir dir;
            qptest::WriteFile(dir.file("a.dw"), out.bytes);
            const dcaroads::Exported again = Export(dir.file("a.dw"), dcaroads::kRFT);
            ASSERT_TRUE(again.exported.success);
            EXPECT_EQ(WalkFaults(again.bytes), "");
            ExpectSameDump(out.originalDump, again.bytes, "c.rft");
        }
    }
}

}  // namespace
