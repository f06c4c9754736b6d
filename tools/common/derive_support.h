// What the character-set derivations share: little-endian words, the
// probe file written out, the reader's UTF-8 decoded, and the lines of the
// data file (Unicode values, code ranges, the date).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace derive {

inline void Put16(std::string* out, uint16_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>(v >> 8));
}

// Writes bytes to path; 0, or 1 with a message naming the tool.
inline int WriteBytes(const char* tool, const char* path, const std::string& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        return 1;
    }
    return 0;
}

// The code points of UTF-8 text; false when it is not well formed.
inline bool DecodeUtf8(const std::string& text, std::vector<uint32_t>* out) {
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        int extra = 0;
        uint32_t cp = lead;
        if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0x80) {
            return false;
        }
        if (text.size() - i <= static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        out->push_back(cp);
        i += 1 + static_cast<size_t>(extra);
    }
    return true;
}

// "U+0041 U+0301" for the code points.
inline std::string Hex(const std::vector<uint32_t>& cps) {
    std::string s;
    for (uint32_t cp : cps) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%sU+%04X", s.empty() ? "" : " ", static_cast<unsigned>(cp));
        s += buf;
    }
    return s;
}

// "0-22, 30" for the codes flagged.
inline std::string Ranges(const std::vector<bool>& flags) {
    std::string s;
    for (int code = 0; code < static_cast<int>(flags.size()); ++code) {
        if (!flags[code]) continue;
        int last = code;
        while (last + 1 < static_cast<int>(flags.size()) && flags[last + 1]) ++last;
        s += (s.empty() ? "" : ", ") + std::to_string(code);
        if (last != code) s += "-" + std::to_string(last);
        code = last;
    }
    return s.empty() ? "none" : s;
}

inline std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char buf[16] = "?";
    if (gmtime_r(&now, &utc) != nullptr) std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

}  // namespace derive
