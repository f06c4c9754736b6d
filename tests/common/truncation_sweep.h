// The reusable part of a truncation sweep: every file cut at a list of
// offsets, the cuts split into shards (one test each, so that every test
// stays well inside its time limit, under the address sanitizer too), and
// the check that what a cut file imports is the whole file's words in order.
#pragma once

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/plain_words.h"

namespace qptest {

struct CutShard {
    std::string file;
    std::vector<size_t> cuts;  // offsets, rising
};

inline void PrintTo(const CutShard& s, std::ostream* os) {
    *os << s.file << " from " << (s.cuts.empty() ? 0 : s.cuts.front());
}

// Every `step` bytes from 0 up to (not including) `size`.
inline std::vector<size_t> StepCuts(size_t size, size_t step) {
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < size; cut += step) cuts.push_back(cut);
    return cuts;
}

// The cuts `cutsOf` gives each file, `perShard` to a shard.
inline std::vector<CutShard> CutShards(const std::vector<std::string>& files,
                                       const std::function<std::vector<size_t>(const std::string&)>& cutsOf,
                                       size_t perShard) {
    std::vector<CutShard> shards;
    for (const std::string& file : files) {
        const std::vector<size_t> cuts = cutsOf(file);
        for (size_t i = 0; i < cuts.size(); i += perShard) {
            const size_t end = i + perShard < cuts.size() ? i + perShard : cuts.size();
            shards.push_back(CutShard{file, std::vector<size_t>(cuts.begin() + static_cast<std::ptrdiff_t>(i),
                                                                cuts.begin() + static_cast<std::ptrdiff_t>(end))});
        }
    }
    return shards;
}

// A test name for a shard: the file with every other character as '_',
// and its first cut.
inline std::string CutShardName(const CutShard& s) {
    std::string name;
    for (const char c : s.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_from_" + std::to_string(s.cuts.empty() ? 0 : s.cuts.front());
}

// Whether `part` follows `whole` in order, each word equal to one of the
// whole's or the start of one (a word cut short). `first` receives the
// first word that does not.
inline bool WordsInOrder(const Words& part, const Words& whole, std::string* first) {
    size_t at = 0;
    for (const Word& w : part) {
        while (at < whole.size() && whole[at].compare(0, w.size(), w) != 0) ++at;
        if (at == whole.size()) {
            *first = EncodeUtf8(w);
            return false;
        }
        ++at;
    }
    return true;
}

}  // namespace qptest
