// Two things through the real filter both ways (5.x file in, the host's
// document, 5.x file out, and in again): the characters of the symbol
// typefaces the import draws sets 3 and 4 in, and the end of a tab set's
// list of stops. The exported file is searched for the codes as written by
// hand here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tools/wp5gen/wp5_records.h"

namespace {

using Blob = std::vector<uint8_t>;

void WriteFile(const std::string& path, const Blob& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Blob ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Blob(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(const Blob& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t c : b) {
        if (!s.empty()) s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

bool Contains(const Blob& hay, const Blob& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

void Append(Blob& out, std::initializer_list<uint8_t> b) { out.insert(out.end(), b); }
void Word(Blob& out, uint16_t v) { Append(out, {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)}); }

qphost::HostOptions Options() {
    qphost::HostOptions o;
    o.libDir = QP_LIB_DIR;
    o.appDir = QP_APP_DIR;
    return o;
}

// A body imported through wp5filter (first), exported to out.wp, and
// out.wp imported again (second).
struct RoundTrip {
    explicit RoundTrip(const wp5rec::Body& body) : first(Options()), second(Options()) {
        WriteFile(dir.file("in.wp"), wp5rec::Assemble({}, body));
        const qphost::RoadResult in = first.Import(dir.file("in.wp"), "wp5filter");
        EXPECT_TRUE(in.success) << in.error << " " << in.stage << " " << in.code;
        if (!in.success) return;
        const qphost::RoadResult out = first.Export(dir.file("out.wp"), "wp5filter", 123);
        EXPECT_TRUE(out.success) << out.error << " " << out.stage << " " << out.code;
        if (!out.success) return;
        exported = ReadFile(dir.file("out.wp"));
        const qphost::RoadResult again = second.Import(dir.file("out.wp"), "wp5filter");
        EXPECT_TRUE(again.success) << again.error << " " << again.stage << " " << again.code;
        ok = again.success;
    }

    qptest::TempDir dir;
    qphost::Host first;
    qphost::Host second;
    Blob exported;
    bool ok = false;
};

// The content whose text holds marker.
std::string ContentWith(const qphost::Host& host, const std::string& marker) {
    for (const std::string& name : host.ContentNames())
        if (const auto* fribs = host.ContentFribs(name))
            for (const qphost::Frib& f : *fribs)
                if (f.kind == qphost::FribKind::Text && f.text.find(marker) != std::string::npos) return name;
    return "";
}

// Each text run of a content with the typeface in force at it.
using Runs = std::vector<std::pair<std::string, std::string>>;

Runs TextRuns(const qphost::Host& host, const std::string& content) {
    Runs runs;
    const auto* fribs = host.ContentFribs(content);
    if (fribs == nullptr) return runs;
    for (size_t i = 0; i < fribs->size(); ++i) {
        const qphost::Frib& f = (*fribs)[i];
        if (f.kind != qphost::FribKind::Text) continue;
        const auto face = host.CharacterValue(content, i, "28", 29);
        runs.emplace_back(f.text, face ? face->value.text : std::string("-"));
    }
    return runs;
}

std::string Show(const Runs& runs) {
    std::string s;
    for (const auto& r : runs) s += "[" + r.first + "|" + r.second + "]";
    return s;
}

// ---- the symbol typefaces --------------------------------------------------------

const char kBox[] = "MerrowWP Box";
const char kType[] = "MerrowWP Type";

// Characters of sets 3 and 4 come in as number + 33 in their typeface and
// go out as the same extended character; the plain character the symbol
// is drawn with stays plain where the typeface is not in force, and no
// code stands between the symbol and its neighbours.
TEST(ExportSymbols, SetsThreeAndFourComeBackAsTheirExtendedCharacters) {
    struct Symbol {
        uint8_t set, number;
    };
    const struct {
        const char* what;
        const char* before;
        std::vector<Symbol> symbols;
        const char* after;
        const char* face;     // the typeface the symbols are imported in
        const char* shown;    // the text the import shows in that typeface
        Blob code;            // the bytes the export writes
    } cases[] = {
        {"a typographic symbol between letters", "Maxwell", {{4, 28}}, "s law", kType, "=",
         {'M', 'a', 'x', 'w', 'e', 'l', 'l', 0xC0, 28, 4, 0xC0, 's', ' ', 'l', 'a', 'w'}},
        {"box characters in a row", "box ", {{3, 0x23}, {3, 0}, {3, 87}}, " end", kBox, "D!x",
         {'x', ' ', 0xC0, 0x23, 3, 0xC0, 0xC0, 0, 3, 0xC0, 0xC0, 87, 3, 0xC0, ' ', 'e'}},
        {"the character drawn as an underscore", "u", {{3, 62}}, "v", kBox, "_",
         {'u', 0xC0, 62, 3, 0xC0, 'v'}},
        {"the plain character of a symbol on both sides", "a=b", {{4, 28}}, "=c", kType, "=",
         {'a', '=', 'b', 0xC0, 28, 4, 0xC0, '=', 'c'}},
        {"a high character of set 4", "x", {{4, 101}}, "y", kType, "\x86",
         {'x', 0xC0, 101, 4, 0xC0, 'y'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wp5rec::Body body;
        body.text(c.before);
        for (const Symbol& s : c.symbols) body.extendedChar(s.set, s.number);
        body.text(c.after).hardReturn().text("next");
        RoundTrip trip(body);
        ASSERT_TRUE(trip.ok);

        const std::string content = ContentWith(trip.first, c.before);
        ASSERT_FALSE(content.empty()) << trip.first.Dump();
        const Runs imported = TextRuns(trip.first, content);
        std::string inFace;
        for (const auto& r : imported)
            if (r.second == c.face) inFace += r.first;
        EXPECT_EQ(inFace, c.shown) << Show(imported);

        EXPECT_TRUE(Contains(trip.exported, c.code))
            << "expected " << Hex(c.code) << " in " << Hex(trip.exported);

        const std::string reread = ContentWith(trip.second, c.before);
        ASSERT_FALSE(reread.empty()) << trip.second.Dump();
        const Runs back = TextRuns(trip.second, reread);
        EXPECT_EQ(Show(back), Show(imported));
        EXPECT_EQ(trip.second.TextView(), trip.first.TextView());
    }
}

// ---- tab sets ---------------------------------------------------------------------

// The tab-set code's data: the 100 bytes of the old list (zero here), 40
// position words, 20 type bytes (two stops each, the first in the high
// nibble), then the words first and second. Slots after the last stop hold
// the position 0xFFFF and the type nibble 15, which end the list.
struct Stop {
    uint16_t position;  // WordPerfect units from the page's left edge
    uint8_t type;       // bits 0-1 alignment, bit 2 dot leader
};

Blob TabSetData(const std::vector<Stop>& stops, uint16_t first, uint16_t second) {
    Blob d(100, 0);
    for (size_t i = 0; i < 40; ++i) Word(d, i < stops.size() ? stops[i].position : 0xFFFF);
    for (size_t i = 0; i < 40; i += 2) {
        const uint8_t high = i < stops.size() ? stops[i].type : 0x0F;
        const uint8_t low = i + 1 < stops.size() ? stops[i + 1].type : 0x0F;
        d.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    Word(d, first);
    Word(d, second);
    return d;
}

// The whole code: 0xD0 4, the length word, the data, the length word, 4, 0xD0.
Blob TabSetCode(const std::vector<Stop>& stops, uint16_t first, uint16_t second) {
    const Blob data = TabSetData(stops, first, second);
    Blob code = {0xD0, 0x04};
    Word(code, static_cast<uint16_t>(data.size() + 4));
    code.insert(code.end(), data.begin(), data.end());
    Word(code, static_cast<uint16_t>(data.size() + 4));
    Append(code, {0x04, 0xD0});
    return code;
}

// The "tab" lines of the first paragraph's ruler of the content holding
// marker, from the dump (position, alignment, leader, two words).
std::vector<std::string> ParagraphTabs(const qphost::Host& host, const std::string& marker) {
    std::vector<std::string> tabs;
    std::istringstream dump(host.Dump());
    bool inParagraph = false;
    bool inRuler = false;
    for (std::string line; std::getline(dump, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::string item = line.substr(start);
        if (item.rfind("paragraph ", 0) == 0) {
            if (inParagraph) break;
            inParagraph = true;
            inRuler = false;
            tabs.clear();
            continue;
        }
        if (!inParagraph) continue;
        if (item.rfind("text \"", 0) == 0) {
            if (item.find(marker) != std::string::npos) return tabs;
            continue;
        }
        if (item.rfind("tabs ", 0) == 0) {
            inRuler = true;
            continue;
        }
        if (inRuler && item.rfind("tab ", 0) == 0) {
            tabs.push_back(item);
            continue;
        }
        inRuler = false;
        if (item == "end") inParagraph = false;
    }
    return {};
}

// A tab set of the paragraph comes in, goes out with its list ended, and
// comes in again the same: no empty slot becomes a stop (at minus the left
// margin, for the export's positions from the page's edge). The input's
// positions are from the page's edge over the base 1200 (the left margin
// of 1 inch); the export writes them from the edge and says so with the
// base 0xFFFF.
TEST(ExportTabs, TheListOfStopsEndsWhereTheImportEndsIt) {
    const struct {
        const char* what;
        std::vector<Stop> stops;
        std::vector<std::string> tabs;  // the host's stops after the first import
    } cases[] = {
        {"three stops, the last one alone in its type byte",
         {{1800, 0}, {2400, 6}, {3600, 1}},
         {"tab 2359296L 0 0 0 0", "tab 4718592L 2 2 0 0", "tab 9437184L 1 0 0 0"}},
        {"two stops filling one type byte", {{1800, 0}, {3000, 5}},
         {"tab 2359296L 0 0 0 0", "tab 7077888L 1 2 0 0"}},
        {"one stop", {{2400, 3}}, {"tab 4718592L 3 0 0 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wp5rec::Body body;
        body.raw(TabSetCode(c.stops, 1200, 1200)).text("Tabbed").hardReturn().text("after");
        RoundTrip trip(body);
        ASSERT_TRUE(trip.ok);

        const std::vector<std::string> imported = ParagraphTabs(trip.first, "Tabbed");
        EXPECT_EQ(imported, c.tabs) << trip.first.Dump();

        const Blob code = TabSetCode(c.stops, 0, 0xFFFF);
        EXPECT_TRUE(Contains(trip.exported, code)) << "expected " << Hex(code) << " in " << Hex(trip.exported);

        EXPECT_EQ(ParagraphTabs(trip.second, "Tabbed"), imported) << trip.second.Dump();
    }
}

}  // namespace
