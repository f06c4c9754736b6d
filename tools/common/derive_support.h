// What the character-set derivations share: little-endian words, the
// probe file written out, the reader's output read and its UTF-8 decoded,
// and the data file: its table of codes filled in and written out.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace derive {

constexpr int kCodes = 256;  // the codes of a character set's table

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

// printf into a string.
__attribute__((format(printf, 1, 2))) inline std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string s;
    if (length > 0) {
        s.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(&s[0], s.size(), format, again);
        s.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return s;
}

// The reader's whole output from standard input; false, with a message
// naming the tool, when it cannot be read or is larger than any reader's
// text of a probe file can be.
inline bool ReadInput(const char* tool, std::string* text) {
    constexpr size_t kMaxInput = 16u << 20;
    char buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, stdin);
        text->append(buf, n);
        if (text->size() > kMaxInput) {
            std::fprintf(stderr, "%s: the input is larger than %zu bytes\n", tool, kMaxInput);
            return false;
        }
        if (n < sizeof buf) break;
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "%s: cannot read the input\n", tool);
        return false;
    }
    return true;
}

inline std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char buf[16] = "?";
    if (gmtime_r(&now, &utc) != nullptr) std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

// The derived table: per code its Unicode value (0 for none) and a note,
// and whether the reader gave a character for it at all.
struct CodeTable {
    std::vector<uint32_t> values = std::vector<uint32_t>(kCodes, 0);
    std::vector<std::string> notes = std::vector<std::string>(kCodes);
    std::vector<bool> known = std::vector<bool>(kCodes, false);
    int mapped = 0;  // codes with a value
};

// Enters what the reader gave for `code`: its `text` (as code points
// `cps`), where `absent` is what it gives for a character it does not know.
// Nothing, that stand-in or U+FFFD leave the code unknown; a single BMP
// character is its value; anything else is known but noted, without a value.
inline void Enter(CodeTable* table, int code, const std::string& text, const std::vector<uint32_t>& cps,
                  const std::string& absent) {
    if (code < 0 || code >= kCodes) return;
    if (text.empty() || text == absent || (cps.size() == 1 && cps[0] == 0xFFFD)) return;
    table->known[code] = true;
    if (cps.size() != 1 || cps[0] > 0xFFFF) {
        table->notes[code] = "the reader gives " + Hex(cps);
        return;
    }
    table->values[code] = cps[0];
    ++table->mapped;
}

// Writes the data file to standard output: `header` (its comment lines,
// each ended by a line break), the codes the reader knows, the column line
// and one line "code value" per code, with its note. 0, or 1 with a message
// naming the tool when the output cannot be written.
inline int WriteTable(const char* tool, const std::string& header, const CodeTable& table) {
    std::fputs(header.c_str(), stdout);
    std::printf("# Codes the reader knows: %s.\n", Ranges(table.known).c_str());
    std::printf("# code  Unicode (hex)\n");
    for (int code = 0; code < kCodes; ++code) {
        std::printf("%d %04X", code, static_cast<unsigned>(table.values[code]));
        if (!table.notes[code].empty()) std::printf("  # %s", table.notes[code].c_str());
        std::printf("\n");
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the table\n", tool);
        return 1;
    }
    return 0;
}

}  // namespace derive
