/*
 * Parses a standard metafile from memory into header fields and a list of records, checking the
 * structure on the way. readWmf takes the 18-byte header, then steps forward by the size each
 * record states until one has function 0. The ok flag is set last; on failure, error says why and
 * the records read so far remain. Header values are stored as found, not compared with the
 * records.
 */
#include "tests/pvgdi/wmf_reader.h"

#include <cstddef>

namespace pvtest {

namespace {

uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t u32(const std::vector<uint8_t>& b, size_t at) { return u16(b, at) | (static_cast<uint32_t>(u16(b, at + 2)) << 16); }

}  // namespace

int16_t WmfRecord::word(size_t i) const {
    // An index past the parameters reads as 0 instead of failing.
    if (2 * i + 1 >= params.size()) return 0;
    return static_cast<int16_t>(params[2 * i] | (params[2 * i + 1] << 8));
}

uint32_t WmfRecord::dword(size_t i) const {
    // Each half passes through uint16_t first, or a low word such as 0xFFFF would sign-extend over
    // the high half.
    return static_cast<uint16_t>(word(i)) | (static_cast<uint32_t>(static_cast<uint16_t>(word(i + 1))) << 16);
}

std::vector<const WmfRecord*> WmfFile::all(uint16_t function) const {
    std::vector<const WmfRecord*> v;
    for (const WmfRecord& r : records) {
        // The pointers lead into records, so they are valid just while that vector is neither
        // changed nor destroyed.
        if (r.function == function) v.push_back(&r);
    }
    return v;
}

WmfFile readWmf(const std::vector<uint8_t>& b) {
    WmfFile f;
    if (b.size() < 18) {
        f.error = "shorter than the header";
        return f;
    }
    f.type = u16(b, 0);
    f.headerWords = u16(b, 2);
    f.version = u16(b, 4);
    f.sizeWords = u32(b, 6);
    f.objects = u16(b, 10);
    f.maxRecord = u32(b, 12);
    f.parameters = u16(b, 16);
    size_t at = 18;
    while (at < b.size()) {
        if (at + 6 > b.size()) {
            f.error = "a record header is cut";
            return f;
        }
        uint32_t words = u32(b, at);
        // A record's size includes its own 3-word header; a size of 0 would keep the loop in
        // place.
        if (words < 3 || at + static_cast<size_t>(words) * 2 > b.size()) {
            f.error = "a record size runs past the end";
            return f;
        }
        WmfRecord r;
        r.function = u16(b, at + 4);
        r.params.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 6), b.begin() + static_cast<std::ptrdiff_t>(at + words * 2));
        if (words > f.largestRecord) f.largestRecord = words;
        f.records.push_back(std::move(r));
        at += static_cast<size_t>(words) * 2;
        if (f.records.back().function == 0) break;
    }
    if (f.records.empty() || f.records.back().function != 0) {
        f.error = "no end-of-file record";
        return f;
    }
    if (at != b.size()) {
        f.error = "bytes after the end-of-file record";
        return f;
    }
    f.ok = true;
    return f;
}

}  // namespace pvtest
