/*
 * Splits a byte string into record frames and builds on that one walk to find where the chain
 * ends, where to cut it, and which cells a cut leaves intact. Spans hold offsets only, so they
 * must be used with the same bytes they were walked from.
 */
#include "tests/kq3samples/worksheet_records.h"

#include <algorithm>
#include <map>

namespace kq3samples {

namespace {

// Needs at + 1 inside bytes. The uint8_t casts stop bytes from 0x80 up from sign-extending into
// the other half.
uint16_t Word(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

}  // namespace

std::vector<RecordSpan> WalkRecords(const std::string& bytes) {
    std::vector<RecordSpan> records;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        RecordSpan r;
        r.offset = at;
        r.type = Word(bytes, at);
        r.length = Word(bytes, at + 2);
        if (r.End() > bytes.size()) break;
        records.push_back(r);
        if (r.type == kEndOfFile) break;
        at = r.End();
    }
    return records;
}

size_t AfterEndOfFile(const std::string& bytes) {
    const std::vector<RecordSpan> records = WalkRecords(bytes);
    if (!records.empty() && records.back().type == kEndOfFile) return records.back().End();
    return bytes.size();
}

bool IsValueCell(uint16_t type) { return type >= 0x16 && type <= 0x1A; }

bool CellOfRecord(const std::string& bytes, const RecordSpan& r, CellKey* cell) {
    // Four payload bytes are read below, so a shorter record is turned away first.
    if (!IsValueCell(r.type) || r.length < 4) return false;
    const size_t p = r.offset + 4;
    if (static_cast<uint8_t>(bytes[p + 2]) != 0) return false;
    *cell = {Word(bytes, p), static_cast<uint8_t>(bytes[p + 3])};
    return true;
}

std::vector<size_t> CutPoints(const std::string& bytes, const CutPlan& plan) {
    const std::vector<RecordSpan> records = WalkRecords(bytes);
    // Position of each record in its run of records of one type, and the
    // run's length.
    const size_t n = records.size();
    std::vector<size_t> inRun(n), runLength(n);
    for (size_t i = 0; i < n; ++i) {
        inRun[i] = i > 0 && records[i].type == records[i - 1].type ? inRun[i - 1] + 1 : 0;
    }
    // Backwards, the last record of a run knows its length (inRun + 1) and hands it to those
    // before it.
    for (size_t i = n; i-- > 0;) {
        runLength[i] = i + 1 < n && records[i + 1].type == records[i].type ? runLength[i + 1]
                                                                          : inRun[i] + 1;
    }
    std::vector<size_t> cuts{0};
    for (size_t i = 0; i < records.size(); ++i) {
        const RecordSpan& r = records[i];
        // With runEdge 2 and runStride 3, a run of 10 keeps positions 0, 1, 3, 6, 8 and 9.
        // runStride must not be 0 when runEdge is set.
        const bool thinned = plan.runEdge && runLength[i] > 2 * plan.runEdge &&
                             inRun[i] >= plan.runEdge && inRun[i] + plan.runEdge < runLength[i] &&
                             inRun[i] % plan.runStride != 0;
        if (!thinned) cuts.push_back(r.End());
        if (!thinned && ((plan.insideEvery && i % plan.insideEvery == 0) || IsValueCell(r.type))) {
            cuts.push_back(r.offset + 1);
            cuts.push_back(r.offset + 4);
            // For an empty payload End() - 1 would fall inside the header; for one byte it repeats
            // the cut above.
            if (r.length > 1) cuts.push_back(r.End() - 1);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

PrefixCells CellsBefore(const std::string& bytes, size_t cut) {
    std::map<CellKey, bool> whole;  // cell -> every record of it before the cut
    PrefixCells prefix;
    // Walks past the cut too, since a later record of a cell takes it out of whole: with records
    // ending at 40 and 60, a cut at 50 leaves it in any alone.
    for (const RecordSpan& r : WalkRecords(bytes)) {
        CellKey cell;
        if (!CellOfRecord(bytes, r, &cell)) continue;
        const bool before = r.End() <= cut;
        if (before) prefix.any.insert(cell);
        auto it = whole.find(cell);
        if (it == whole.end()) whole[cell] = before;
        else it->second = it->second && before;
    }
    for (const auto& c : whole) {
        if (c.second) prefix.whole.insert(c.first);
    }
    return prefix;
}

}  // namespace kq3samples
