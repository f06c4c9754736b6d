// The text of the WordPerfect benchmark documents: paragraphs of words with
// tabs, attribute runs, font and margin changes, the same for every version
// of the format. The generator of a version gives the writer of its codes.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/gen/prng.h"

namespace qpbench {

constexpr uint16_t kWpInch = 1200;  // WordPerfect units
constexpr uint64_t kMiB = 1024 * 1024;
constexpr const char* kClosingLine = "The end of the benchmark document: QPBENCHEND";

inline const char* const kBenchWords[] = {
    "the",      "of",       "and",     "to",        "in",       "a",        "is",        "that",
    "for",      "it",       "as",      "was",       "with",     "be",       "by",        "on",
    "not",      "he",       "this",    "are",       "or",       "his",      "from",      "at",
    "which",    "but",      "have",    "an",        "had",      "they",     "you",       "were",
    "order",    "delivery", "invoice", "warehouse", "schedule", "quarter",  "committee", "report",
    "figures",  "margin",   "account", "payment",   "customer", "supplier", "contract",  "meeting",
    "estimate", "budget",   "review",  "approval",  "shipment", "balance",  "revenue",   "district",
    "office",   "manager",  "notice",  "agreement", "standard", "quality",  "progress",  "minutes",
};
constexpr uint32_t kBenchWordCount = sizeof kBenchWords / sizeof kBenchWords[0];
inline const uint16_t kBenchPointSizes[] = {10, 11, 12, 14, 18};

// One paragraph into out: sometimes a margin or font change first,
// sometimes an opening tab, sentences of words with attribute runs (one of
// three attributes) and inner tabs. Out gives:
//   margins(left, right)            WordPerfect units
//   font(index below fonts, points)
//   tab(position)                   WordPerfect units from the page's edge
//   text(s), with(attribute 0-2, s)
//   hardReturn()
template <class Out>
void WordParagraph(Prng& rng, Out& out, uint32_t fonts) {
    if (rng.oneIn(25)) {
        const uint16_t left = static_cast<uint16_t>(kWpInch + 300 * rng.below(4));
        const uint16_t right = static_cast<uint16_t>(kWpInch + 300 * rng.below(4));
        out.margins(left, right);
    }
    if (rng.oneIn(8)) {
        const uint16_t points = kBenchPointSizes[rng.below(5)];
        out.font(rng.below(fonts), points);
    }
    if (rng.oneIn(4)) out.tab(static_cast<uint16_t>(kWpInch + kWpInch / 2));

    const uint32_t words = 30 + rng.below(90);
    bool sentenceStart = true;
    for (uint32_t w = 0; w < words; ++w) {
        std::string word = kBenchWords[rng.below(kBenchWordCount)];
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
            out.with(rng.below(3), word);
        } else {
            out.text(word);
        }
        out.text(after);
        if (last) break;
        if (rng.oneIn(60)) {
            out.tab(static_cast<uint16_t>(kWpInch * (2 + rng.below(4))));
        } else {
            out.text(" ");
        }
    }
    out.hardReturn();
    if (rng.oneIn(3)) out.hardReturn();
}

// The main program of a WordPerfect benchmark generator, `TOOL SIZE_MB
// OUT`: head (prefix and packets) first, then the document area that b
// holds (its opening codes) and the paragraphs, written as they are made,
// until about SIZE_MB MiB, then the closing line. 0 done, 1 a write failed
// (the output is removed), 2 usage.
template <class Body, class Codes>
int WriteWordDocument(const char* tool, const char* suffix, int argc, char** argv, const std::vector<uint8_t>& head,
                      Body& b, Codes& codes, uint32_t fonts) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE_MB OUT%s\n", tool, suffix);
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const double megabytes = std::strtod(argv[1], &end);
    if (errno != 0 || end == argv[1] || *end != '\0' || !(megabytes > 0) || megabytes > 2000) {
        std::fprintf(stderr, "%s: SIZE_MB must be a number above 0 and at most 2000\n", tool);
        return 2;
    }
    const uint64_t target = static_cast<uint64_t>(megabytes * static_cast<double>(kMiB));
    std::FILE* f = std::fopen(argv[2], "wb");
    const auto put = [f](const std::vector<uint8_t>& bytes) {
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    };
    bool ok = f != nullptr && put(head);
    uint64_t written = head.size();
    Prng rng(kSeed);
    const std::string closing = kClosingLine;
    while (ok && written + b.bytes.size() + closing.size() + 1 < target) {
        ok = put(b.bytes);
        written += b.bytes.size();
        b.bytes.clear();
        WordParagraph(rng, codes, fonts);
    }
    b.line(closing);
    ok = ok && put(b.bytes);
    if (f == nullptr || std::fclose(f) != 0 || !ok) {
        if (f != nullptr) std::remove(argv[2]);
        std::fprintf(stderr, "%s: cannot write %s\n", tool, argv[2]);
        return 1;
    }
    return 0;
}

}  // namespace qpbench
