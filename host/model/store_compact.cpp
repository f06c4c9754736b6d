// Compact cells: a table cell held as a few numbers and pooled states while
// nothing reaches it (store.h, "compact cells"), and what reads it there.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "host/model/store.h"

namespace qphost {
namespace {

// Counters up to here keep a name's number within what NameNumber reads.
constexpr uint32_t kNameCountLimit = 900000000;

}  // namespace

size_t Store::CompactCellCount() const {
    size_t count = 0;
    for (const auto& t : grid_.All()) count += t->compactCount;
    return count;
}

// Entries are only added at the end, so an index already held by a cell keeps its meaning.
uint32_t Store::LookOf(const CellLook& look) {
    auto known = lookIndex_.find(look);
    if (known != lookIndex_.end()) return known->second;
    looks_.push_back(look);
    const uint32_t index = static_cast<uint32_t>(looks_.size() - 1);
    lookIndex_.emplace(look, index);
    return index;
}

// Rows are only as long as CompactSlot made them and may end before the table's last column, so
// both bounds are tested. A cellNumber of 0 marks a place without a compact cell.
const CompactCell* Store::CompactAt(const Table& t, uint16_t row, uint16_t col) const {
    if (row >= t.compact.size() || col >= t.compact[row].size()) return nullptr;
    const CompactCell& cell = t.compact[row][col];
    return cell.cellNumber == 0 ? nullptr : &cell;
}

CellLook Store::CompactLook(const CellPlace& place) const {
    const CompactCell& cc = grid_.Numbered(place.table)->compact[place.row][place.col];
    CellLook look = looks_[cc.look];
    static const FormatState kNone;
    // For a cell with a text, a missing state is answered with an empty one, so null is left to
    // mean that there is no text. The empty state is static, since callers keep its address after
    // the return.
    if (cc.textNumber != 0) {
        if (look.charState == nullptr) look.charState = &kNone;
        if (look.paraState == nullptr) look.paraState = &kNone;
    }
    return look;
}

const FormatState* Store::CompactParagraphState(const CellPlace& place, size_t p) const {
    const Table& t = *grid_.Numbered(place.table);
    const CompactCell& cell = t.compact[place.row][place.col];
    // Paragraphs with an end have their states in the table's array; the last, open one has its
    // state in the look. With paraCount 2, p 0 and 1 come from the array, 2 from the look, and 3
    // gives null.
    const size_t ended = cell.LoneRun() ? 0 : cell.paraCount;
    if (p > ended) return nullptr;
    if (p == ended) return CompactLook(place).paraState;
    return t.compactParaStates[t.compactParaFirst.at(cell.cellNumber) + p];
}

const FormatState* Store::CompactParagraphStateAt(const CellPlace& place, size_t i) const {
    const Table& t = *grid_.Numbered(place.table);
    const CompactCell& cell = t.compact[place.row][place.col];
    // Neither kind of cell has an entry in compactParaFirst, so the at() below would throw for
    // them.
    if (cell.LoneRun() || cell.paraCount == 0) return CompactParagraphState(place, 0);
    // The paragraph end at or after the frib.
    const uint32_t* ends = t.compactParaEnds.data() + t.compactParaFirst.at(cell.cellNumber);
    // Needs the ends in rising order. With ends at 4 and 9, frib 4 gives paragraph 0, frib 5 gives
    // 1, and frib 10 gives 2, the open last one.
    const uint32_t* end = std::lower_bound(ends, ends + cell.paraCount, i);
    return CompactParagraphState(place, static_cast<size_t>(end - ends));
}

// Goes table by table, row by row. A cell at work is visited too, as its slot stays filled until
// it is made whole, but its text fields may be out of date. The visitor gets a reference into the
// row, so it must not make the row grow.
void Store::EachCompactCell(
    const std::function<void(const Table&, const CellPlace&, const CompactCell&)>& visit) const {
    for (const auto& t : grid_.All()) {
        for (size_t row = 0; row < t->compact.size() && t->compactCount != 0; ++row) {
            for (size_t col = 0; col < t->compact[row].size(); ++col) {
                const CompactCell& cell = t->compact[row][col];
                if (cell.cellNumber == 0) continue;
                visit(*t, CellPlace{t->number, static_cast<uint16_t>(row), static_cast<uint16_t>(col)},
                      cell);
            }
        }
    }
}

// MakeWhole leaves the number's entry in cellPlaces_, so a place found there counts only if the
// cell standing at it still has this number. On false, place is left as it was; it may be null.
bool Store::CellPlaceOf(uint32_t n, CellPlace* place) const {
    CellPlace at;
    const Table* t = n == 0 || !cellPlaces_.Find(n, &at) ? nullptr : grid_.Numbered(at.table);
    if (t == nullptr) return false;
    const CompactCell* cell = CompactAt(*t, at.row, at.col);
    if (cell == nullptr || cell->cellNumber != n) return false;
    if (place != nullptr) *place = at;
    return true;
}

bool Store::CompactCellNamed(const std::string& name, CellPlace* place) const {
    return CellPlaceOf(NameRegistry::NameNumber(name, kCellPrefix), place);
}

bool Store::CompactTextNamed(const std::string& name, CellPlace* place) const {
    const uint32_t n = NameRegistry::NameNumber(name, kTextPrefix);
    if (n == 0) return false;
    CellPlace at;
    // A cell's number and its text's number are often the same but need not be. Text 12 of cell 12
    // is found here; text 15 of cell 12 is found through textByNumber_ below.
    if (CellPlaceOf(n, &at) && grid_.Numbered(at.table)->compact[at.row][at.col].textNumber == n) {
        if (place != nullptr) *place = at;
        return true;
    }
    auto other = textByNumber_.find(n);
    if (other == textByNumber_.end()) return false;
    if (place != nullptr) *place = other->second;
    return true;
}

// Each Materialise empties its slot and lowers compactCount, so the outer loop stops as soon as
// none is left. The rows themselves keep their size meanwhile and are dropped at the end.
void Store::MaterialiseTable(Table& t) {
    for (size_t row = 0; row < t.compact.size() && t.compactCount != 0; ++row) {
        for (size_t col = 0; col < t.compact[row].size(); ++col) {
            if (t.compact[row][col].cellNumber == 0) continue;
            Materialise(CellPlace{t.number, static_cast<uint16_t>(row), static_cast<uint16_t>(col)});
        }
    }
    t.compact.clear();
}

CompactCell& Store::CompactSlot(Table& t, uint16_t row, uint16_t col) {
    if (t.compact.size() <= row) t.compact.resize(size_t{row} + 1);
    std::vector<CompactCell>& cells = t.compact[row];
    if (cells.size() <= col) {
        // Room for the full width is taken at the row's first cell, so filling it column by column
        // does not move it. With 5 columns, a first call for column 2 reserves 5 and makes 3. The
        // reference returned holds only until the row or the table grows.
        if (cells.empty()) cells.reserve(std::max<size_t>(t.cols, size_t{col} + 1));
        cells.resize(size_t{col} + 1);
    }
    return cells[col];
}

uint32_t Store::NewCompactNumber(std::string_view prefix) { return NewNumber(prefix, kNameCountLimit); }

}  // namespace qphost
