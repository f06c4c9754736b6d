// Where each table cell is, by the number of its layout's name "Cell<n>".
// Cells are numbered as they are made, mostly one after another: numbers
// noted in rising order are kept as runs of consecutive numbers over one
// place a number (four bytes, in blocks of a fixed size, so that a large
// table never moves them); the few noted out of order are kept apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qphost {

struct CellPlace {
    uint32_t table = 0;  // 1 + its index in the store's tables; 0: none
    uint16_t row = 0, col = 0;
};

class CellPlaces {
public:
    // The place of cell n; a later Note of the same n replaces it.
    void Note(uint32_t n, const CellPlace& place);
    // The place last noted for n; false when none was.
    bool Find(uint32_t n, CellPlace* place) const;
    void Clear();

private:
    // A place in 32 bits: table (9), row (15), column (8).
    static bool Packs(const CellPlace& place);
    static uint32_t Pack(const CellPlace& place);
    static CellPlace Unpack(uint32_t packed);
    // The place of n among those in order (count_ when it is not there).
    size_t IndexOf(uint32_t n) const;
    uint32_t& At(size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    uint32_t At(size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

    static constexpr size_t kBlock = 8192;
    struct Run {
        uint32_t first = 0;  // its first number
        size_t index = 0;    // the place of that number
    };
    std::vector<Run> runs_;
    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
    size_t count_ = 0;
    uint32_t last_ = 0;  // the highest number in order
    std::map<uint32_t, CellPlace> others_;
};

}  // namespace qphost
