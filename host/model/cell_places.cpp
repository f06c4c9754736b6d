/*
 * Maps cell numbers to places: Note packs a place into the blocks when its number is already in
 * order there or above them all, and otherwise puts it in others_. Find asks others_ first, so an
 * entry there hides a packed place of the same number.
 */
#include "host/model/cell_places.h"

#include <algorithm>

namespace qphost {

bool CellPlaces::Packs(const CellPlace& place) {
    return place.table < (1u << 9) && place.row < (1u << 15) && place.col < (1u << 8);
}

uint32_t CellPlaces::Pack(const CellPlace& place) {
    return (place.table << 23) | (uint32_t{place.row} << 8) | place.col;
}

CellPlace CellPlaces::Unpack(uint32_t packed) {
    return CellPlace{packed >> 23, static_cast<uint16_t>((packed >> 8) & 0x7FFF),
                     static_cast<uint16_t>(packed & 0xFF)};
}

// The number belongs to the last run starting at or before it, if to any. With runs {5, 0} and
// {20, 3} and count_ 4, n = 6 gives index 1; n = 9 would give 4, which is not below 3, hence
// count_.
size_t CellPlaces::IndexOf(uint32_t n) const {
    auto run = std::upper_bound(runs_.begin(), runs_.end(), n,
                                [](uint32_t x, const Run& r) { return x < r.first; });
    if (run == runs_.begin()) return count_;
    const size_t end = run == runs_.end() ? count_ : run->index;
    --run;
    const size_t i = run->index + (n - run->first);
    return i < end ? i : count_;
}

void CellPlaces::Note(uint32_t n, const CellPlace& place) {
    const size_t i = count_ != 0 && n <= last_ ? IndexOf(n) : count_;
    if (i != count_ && Packs(place)) {
        At(i) = Pack(place);
        // An older entry there would hide the place just packed.
        others_.erase(n);
        return;
    }
    if ((count_ == 0 || n > last_) && Packs(place)) {
        if (count_ == 0 || n != last_ + 1) runs_.push_back(Run{n, count_});
        if (count_ % kBlock == 0) blocks_.push_back(std::make_unique<uint32_t[]>(kBlock));
        At(count_++) = Pack(place);
        last_ = n;
        others_.erase(n);
        return;
    }
    others_[n] = place;  // found first there
}

bool CellPlaces::Find(uint32_t n, CellPlace* place) const {
    auto other = others_.find(n);
    if (other != others_.end()) {
        *place = other->second;
        return true;
    }
    const size_t i = count_ != 0 && n <= last_ ? IndexOf(n) : count_;
    if (i == count_) return false;
    *place = Unpack(At(i));
    return true;
}

void CellPlaces::Clear() {
    runs_.clear();
    blocks_.clear();
    count_ = 0;
    last_ = 0;
    others_.clear();
}

}  // namespace qphost
