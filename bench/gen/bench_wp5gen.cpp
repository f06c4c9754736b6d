// bench_wp5gen: writes a large WordPerfect 5.1 document for the benchmarks.
//
//   bench_wp5gen SIZE_MB OUT.wp
//
// About SIZE_MB MiB (a fraction is allowed) of paragraphs of words with
// tabs, bold, italic and underline runs, font changes over a four-font list
// and margin changes, then a last line ending in the word QPBENCHEND. The
// bytes depend only on SIZE_MB. The document area is written paragraph by
// paragraph, so memory stays small whatever the size.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/gen/prng.h"
#include "tools/wp5gen/wp5_records.h"

namespace {

using qpbench::Prng;
using wp5rec::Body;
using wp5rec::Bytes;

constexpr uint16_t kInch = 1200;  // WordPerfect units
constexpr uint64_t kMiB = 1024 * 1024;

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
const uint16_t kPointSizes[] = {10, 11, 12, 14, 18};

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

const char* const kWords[] = {
    "the",      "of",       "and",     "to",        "in",       "a",        "is",        "that",
    "for",      "it",       "as",      "was",       "with",     "be",       "by",        "on",
    "not",      "he",       "this",    "are",       "or",       "his",      "from",      "at",
    "which",    "but",      "have",    "an",        "had",      "they",     "you",       "were",
    "order",    "delivery", "invoice", "warehouse", "schedule", "quarter",  "committee", "report",
    "figures",  "margin",   "account", "payment",   "customer", "supplier", "contract",  "meeting",
    "estimate", "budget",   "review",  "approval",  "shipment", "balance",  "revenue",   "district",
    "office",   "manager",  "notice",  "agreement", "standard", "quality",  "progress",  "minutes",
};
constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

const uint8_t kAttributes[] = {wp5rec::kAttrBold, wp5rec::kAttrItalic, wp5rec::kAttrUnderline};

// One paragraph: sometimes a margin or font change first, sometimes an
// opening tab, sentences of words with attribute runs and inner tabs.
void Paragraph(Prng& rng, Body& b) {
    if (rng.oneIn(25)) {
        const uint16_t left = static_cast<uint16_t>(kInch + 300 * rng.below(4));
        const uint16_t right = static_cast<uint16_t>(kInch + 300 * rng.below(4));
        b.leftRightMargins(left, right);
    }
    if (rng.oneIn(8)) {
        b.fontChange(static_cast<uint8_t>(rng.below(kFontCount)), kPointSizes[rng.below(5)]);
    }
    if (rng.oneIn(4)) b.tab(static_cast<uint16_t>(kInch + kInch / 2));

    const uint32_t words = 30 + rng.below(90);
    bool sentenceStart = true;
    for (uint32_t w = 0; w < words; ++w) {
        std::string word = kWords[rng.below(kWordCount)];
        if (sentenceStart) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        sentenceStart = false;
        const bool last = w + 1 == words;
        std::string after;
        if (last || rng.oneIn(14)) {
            after = ".";
            sentenceStart = true;
        } else if (rng.oneIn(10)) {
            after = ",";
        }
        if (rng.oneIn(12)) {
            b.with(kAttributes[rng.below(3)], word);
        } else {
            b.text(word);
        }
        b.text(after);
        if (last) break;
        if (rng.oneIn(60)) {
            b.tab(static_cast<uint16_t>(kInch * (2 + rng.below(4))));
        } else {
            b.text(" ");
        }
    }
    b.hardReturn();
    if (rng.oneIn(3)) b.hardReturn();
}

bool Put(std::FILE* f, const std::vector<uint8_t>& bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

int Fail(const char* path) {
    std::fprintf(stderr, "bench_wp5gen: cannot write %s\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_wp5gen SIZE_MB OUT.wp\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const double megabytes = std::strtod(argv[1], &end);
    if (errno != 0 || end == argv[1] || *end != '\0' || !(megabytes > 0) || megabytes > 2000) {
        std::fprintf(stderr, "bench_wp5gen: SIZE_MB must be a number above 0 and at most 2000\n");
        return 2;
    }
    const uint64_t target = static_cast<uint64_t>(megabytes * static_cast<double>(kMiB));

    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr) return Fail(argv[2]);

    // Prefix and packets: what Assemble puts before an empty document area.
    const std::vector<uint8_t> head = wp5rec::Assemble(Packets(), Body());
    bool ok = Put(f, head);
    uint64_t written = head.size();

    Prng rng(qpbench::kSeed);
    Body b;
    b.leftRightMargins(kInch, kInch).topBottomMargins(kInch, kInch).fontChange(0, kFonts[0].points);
    const std::string closing = "The end of the benchmark document: QPBENCHEND";
    while (ok && written + b.bytes.size() + closing.size() + 1 < target) {
        ok = Put(f, b.bytes);
        written += b.bytes.size();
        b.bytes.clear();
        Paragraph(rng, b);
    }
    b.line(closing);
    ok = ok && Put(f, b.bytes);
    if (std::fclose(f) != 0 || !ok) {
        std::remove(argv[2]);
        return Fail(argv[2]);
    }
    return 0;
}
