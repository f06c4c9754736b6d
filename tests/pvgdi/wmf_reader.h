// A small reader of standard Windows metafiles for the tests, written
// from the format and apart from the library's writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pvtest {

struct WmfRecord {
    uint16_t function = 0;
    std::vector<uint8_t> params;
    int16_t word(size_t i) const;  // the i-th 16-bit parameter
    uint32_t dword(size_t i) const;  // two words from the i-th
};

struct WmfFile {
    bool ok = false;
    std::string error;
    uint16_t type = 0, headerWords = 0, version = 0, objects = 0, parameters = 0;
    uint32_t sizeWords = 0, maxRecord = 0, largestRecord = 0;
    std::vector<WmfRecord> records;
    std::vector<const WmfRecord*> all(uint16_t function) const;
};

WmfFile readWmf(const std::vector<uint8_t>& bytes);

}  // namespace pvtest
