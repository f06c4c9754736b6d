// An independent check of a DCA file of either dialect: the structured
// fields and their lengths, the order of prefix, number and end fields,
// the controls of every text unit, and for DW the blocks and the record
// index. It shares nothing with the filter.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dcagen {

struct WalkFault {
    size_t offset;  // in the file (RFT) or in the run of records (DW)
    std::string what;
};

struct WalkReport {
    std::string dialect;  // "RFT", "DW" or "" when neither
    size_t fields = 0;
    size_t textUnits = 0;
    size_t records = 0;   // DW
    std::vector<WalkFault> faults;
    bool Clean() const { return !dialect.empty() && faults.empty(); }
};

WalkReport Walk(const std::string& file);

// The faults one per line ("OFFSET: what"), or "clean".
std::string Describe(const WalkReport& report);

}  // namespace dcagen
