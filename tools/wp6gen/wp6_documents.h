// The documents tools/wp6gen writes: the example letter and the fixtures,
// each a small WordPerfect 6.0 file showing one feature.
#pragma once

#include <cstdint>
#include <vector>

namespace wp6rec {

struct NamedDocument {
    const char* name;  // file name
    std::vector<uint8_t> (*build)();
    const char* what;  // what it shows
};

// The example letter: header, margins, font, a footnote, a table and a text
// box, and a summary.
std::vector<uint8_t> Letter();

// The fixtures, in a fixed order.
const std::vector<NamedDocument>& Fixtures();

}  // namespace wp6rec
