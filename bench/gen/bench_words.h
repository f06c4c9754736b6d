// The words of the generated benchmark documents, one list for every
// document generator, so that their texts are alike.
#pragma once

#include <cstdint>
#include <string>

#include "bench/gen/prng.h"

namespace qpbench {

inline const char* const kWords[] = {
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

// The words of one paragraph: 30-119 of them in sentences (a capital
// first, "." at the end of a sentence, now and then ","), about one in 12
// with an appearance 0-2; between two words a space or, about one in 60,
// a tab to one of four stops. word(word, appearance or -1, what follows
// it), tab(stop 0-3) and space() write them.
template <typename Word, typename Tab, typename Space>
void ParagraphWords(Prng& rng, Word&& word, Tab&& tab, Space&& space) {
    const uint32_t words = 30 + rng.below(90);
    bool sentenceStart = true;
    for (uint32_t w = 0; w < words; ++w) {
        std::string text = kWords[rng.below(kWordCount)];
        if (sentenceStart) text[0] = static_cast<char>(text[0] - 'a' + 'A');
        sentenceStart = false;
        const bool last = w + 1 == words;
        std::string after;
        if (last || rng.oneIn(14)) {
            after = ".";
            sentenceStart = true;
        } else if (rng.oneIn(10)) {
            after = ",";
        }
        const int appearance = rng.oneIn(12) ? static_cast<int>(rng.below(3)) : -1;
        word(text, appearance, after);
        if (last) break;
        if (rng.oneIn(60)) {
            tab(rng.below(4));
        } else {
            space();
        }
    }
}

}  // namespace qpbench
