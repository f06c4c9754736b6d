// bench_wp6gen: writes a large WordPerfect 6.0 document for the benchmarks.
//
//   bench_wp6gen SIZE_MB OUT.wpd
//
// About SIZE_MB MiB (a fraction is allowed) of the benchmark paragraphs
// (bench/gen/word_paragraphs.h: words with tabs, bold, italic and underline
// runs, font changes over four font descriptors and margin changes), then a
// last line ending in the word QPBENCHEND. The bytes depend only on SIZE_MB.
// The document area comes last in a 6.0 file, so it is written paragraph by
// paragraph after the packets and memory stays small whatever the size.
#include <string>
#include <vector>

#include "bench/gen/prng.h"
#include "bench/gen/word_paragraphs.h"
#include "tools/wp6gen/wp6_records.h"

namespace {

using wp6rec::Body;
using wp6rec::Bytes;

constexpr uint16_t kInch = qpbench::kWpInch;

struct Font {
    const char* name;
    uint8_t weight;
    uint16_t points;
};
const Font kFonts[] = {
    {"Courier 10cpi", 90, 12}, {"Times Roman Regular", 90, 12}, {"Helvetica Bold", 120, 10}, {"Century Italic", 90, 11}};
constexpr uint32_t kFontCount = sizeof kFonts / sizeof kFonts[0];

// The font descriptors (packets 1-4), the initial font and a summary.
wp6rec::Document Packets() {
    wp6rec::Document doc;
    for (const Font& f : kFonts) doc.add(wp6rec::kFontPacket, wp6rec::FontPacket(f.name, f.weight, false));
    doc.add(wp6rec::kInitialFontPacket, wp6rec::InitialFontPacket(1, kFonts[0].points));
    Bytes s;
    s.raw(wp6rec::SummaryRecord(17, "", "Benchmark document"));
    s.raw(wp6rec::SummaryRecord(46, "", "Generated text for timing the import"));
    s.raw(wp6rec::SummaryRecord(5, "", "bench_wp6gen"));
    doc.add(wp6rec::kSummaryPacket, s);
    return doc;
}

const uint8_t kAttributes[] = {wp6rec::kAttrBold, wp6rec::kAttrItalic, wp6rec::kAttrUnderline};

// The codes of the benchmark paragraphs in a 6.0 document area.
struct Codes {
    Body& b;
    void margins(uint16_t left, uint16_t right) { b.leftMargin(left).rightMargin(right); }
    void font(uint32_t index, uint16_t points) { b.fontChange(static_cast<uint16_t>(index + 1), points); }
    void tab(uint16_t position) { b.tab(0x11, position); }
    void text(const std::string& s) { b.text(s); }
    void with(uint32_t attribute, const std::string& s) { b.with(kAttributes[attribute], s); }
    void hardReturn() { b.hardReturn(); }
};

}  // namespace

int main(int argc, char** argv) {
    // The document area follows the prefix and packets: what the writer
    // puts before an empty one.
    const std::vector<uint8_t> head = Packets().assemble(Body());
    Body b;
    b.leftMargin(kInch).rightMargin(kInch).topMargin(kInch).bottomMargin(kInch).fontChange(1, kFonts[0].points);
    Codes codes{b};
    return qpbench::WriteWordDocument("bench_wp6gen", ".wpd", argc, argv, head, b, codes, kFontCount);
}
