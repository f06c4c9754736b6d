// A small deterministic generator for the benchmark inputs: the same seed
// gives the same sequence on every machine and every run.
#pragma once

#include <cstdint>

namespace qpbench {

// 64-bit xorshift-multiply steps over a counter (splitmix64).
class Prng {
public:
    explicit Prng(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A value in [0, n), n > 0.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
    // A value in [lo, hi].
    int32_t between(int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(below(static_cast<uint32_t>(hi - lo + 1)));
    }
    // True about once in n.
    bool oneIn(uint32_t n) { return below(n) == 0; }

private:
    uint64_t state_;
};

constexpr uint64_t kSeed = 0x5150'4245'4E43'4831ull;

}  // namespace qpbench
