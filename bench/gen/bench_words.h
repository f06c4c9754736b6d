// The words of the generated benchmark documents, one list for every
// document generator, so that their texts are alike.
#pragma once

#include <cstdint>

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

}  // namespace qpbench
