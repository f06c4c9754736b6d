// The hand-written export bytes of tests/fixtures/dca_export/goldens.txt
// by name: each line "NAME KIND : HEX  # what".
#pragma once

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/common/files.h"

namespace dcagoldens {

// Reads the golden text from disk at each call and turns its lines into a map from name to kind
// and decoded bytes, which tests compare with export output.
struct Golden {
    std::string kind;
    std::string bytes;
};

inline std::map<std::string, Golden> Goldens() {
    std::map<std::string, Golden> out;
    std::istringstream in(qptest::ReadFile(std::string(QP_FIXTURES_DIR) + "/dca_export/goldens.txt"));
    for (std::string line; std::getline(in, line);) {
        const size_t hash = line.find('#');
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string data = line.substr(0, hash);
        const size_t colon = data.find(':');
        // Blank lines and pure remarks are skipped, since a colon after '#' is already cut off.
        if (colon == std::string::npos) continue;
        std::istringstream head(data.substr(0, colon)), hex(data.substr(colon + 1));
        std::string name, kind, byte;
        head >> name >> kind;
        std::string bytes;
        while (hex >> byte) bytes += static_cast<char>(std::strtoul(byte.c_str(), nullptr, 16));
        // A repeated name replaces the earlier entry.
        out[name] = Golden{kind, bytes};
    }
    return out;
}

}  // namespace dcagoldens
