// bench_wp5gen: writes a large WordPerfect 5.1 document for the benchmarks.
//
//   bench_wp5gen SIZE_MB OUT.wp
//
// About SIZE_MB MiB (a fraction is allowed) of paragraphs of words with
// tabs, bold, italic and underline runs, font changes over a four-font list
// and margin changes, then a last line ending in the word QPBENCHEND. The
// bytes depend only on SIZE_MB. The document area is written paragraph by
// paragraph, so memory stays small whatever the size.
#include <string>
#include <vector>

#include "bench/gen/prng.h"
#include "bench/gen/word_paragraphs.h"
#include "tools/wp5gen/wp5_records.h"

namespace {

using wp5rec::Body;
using wp5rec::Bytes;

constexpr uint16_t kInch = qpbench::kWpInch;

// Font list packets: 7 holds the names, each ended by 0, back to back; 15
// holds one 86-byte record per font: the name's offset in the pool as a word
// at 18, the size in 1/3600 inch as a word at 47, the style byte at 49
// (weight in bits 5-7, bit 3 italic); the other bytes 0.
constexpr uint16_t kNamePoolPacket = 7;
constexpr uint16_t kFontRecordPacket = 15;
constexpr size_t kFontRecordSize = 86;

struct Font {
    const char* name;
    uint16_t points;
};
const Font kFonts[] = {{"Courier", 12}, {"Times Roman", 12}, {"Helvetica", 10}, {"Century Schoolbook", 11}};
constexpr uint32_t kFontCount = sizeof kFonts / sizeof kFonts[0];

std::vector<wp5rec::Packet> Packets() {
    Bytes pool, records;
    for (const Font& f : kFonts) {
        const size_t at = records.size();
        records.zeros(kFontRecordSize);
        const uint32_t offset = static_cast<uint32_t>(pool.size());
        const uint32_t size = static_cast<uint32_t>(f.points) * 50;
        records.v[at + 18] = static_cast<uint8_t>(offset & 0xFF);
        records.v[at + 19] = static_cast<uint8_t>(offset >> 8);
        records.v[at + 47] = static_cast<uint8_t>(size & 0xFF);
        records.v[at + 48] = static_cast<uint8_t>(size >> 8);
        pool.text(f.name).u8(0);
    }
    wp5rec::Summary s;
    s.name = "Benchmark document";
    s.type = "Benchmark";
    s.subject = "Generated text for timing the import";
    s.author = "bench_wp5gen";
    return {{wp5rec::kSummaryPacket, wp5rec::SummaryPacket(s)},
            {kNamePoolPacket, pool},
            {kFontRecordPacket, records}};
}

const uint8_t kAttributes[] = {wp5rec::kAttrBold, wp5rec::kAttrItalic, wp5rec::kAttrUnderline};

// The codes of the benchmark paragraphs in a 5.1 document area.
struct Codes {
    Body& b;
    void margins(uint16_t left, uint16_t right) { b.leftRightMargins(left, right); }
    void font(uint32_t index, uint16_t points) { b.fontChange(static_cast<uint8_t>(index), points); }
    void tab(uint16_t position) { b.tab(position); }
    void text(const std::string& s) { b.text(s); }
    void with(uint32_t attribute, const std::string& s) { b.with(kAttributes[attribute], s); }
    void hardReturn() { b.hardReturn(); }
};

}  // namespace

int main(int argc, char** argv) {
    // The document area follows the prefix and packets: what the writer
    // puts before an empty one.
    const std::vector<uint8_t> head = wp5rec::Assemble(Packets(), Body());
    Body b;
    b.leftRightMargins(kInch, kInch).topBottomMargins(kInch, kInch).fontChange(0, kFonts[0].points);
    Codes codes{b};
    return qpbench::WriteWordDocument("bench_wp5gen", ".wp", argc, argv, head, b, codes, kFontCount);
}
