/*
 * Builds a single line of text from typed values, appending each to one string with a space
 * between items. The appending methods do nothing while the on_ flag is false, so callers need not
 * test it themselves. Numbers pass through shared formatters, which keeps their spelling the same
 * whether they stand alone or inside a point or colour.
 */
#include "pvgdi/argument_text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace pvgdi {

namespace {

// Longest block, in bytes, that is written out in full as hex; a longer one is reduced to a hash.
constexpr size_t kHexLimit = 64;

std::string formatInteger(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64, v);
    return buf;
}

}  // namespace

// NaN and infinity are spelled here because printf's own spelling varies between platforms. Six
// significant digits are kept, so 1234567 becomes 1.23457e+06.
std::string formatReal(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s = buf;
    // Negative zero would otherwise print differently from an equal zero.
    if (s == "-0") s = "0";
    return s;
}

// 32-bit FNV-1a: the xor comes before the multiply, and unsigned wraparound is part of the hash.
uint32_t fnv1a(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

// Must run before a value is appended, since it looks at whether earlier text exists.
void ArgText::separate() {
    if (!s_.empty()) s_ += ' ';
}

void ArgText::integer(int64_t v) {
    if (!on_) return;
    separate();
    s_ += formatInteger(v);
}

void ArgText::real(double v) {
    if (!on_) return;
    separate();
    s_ += formatReal(v);
}

void ArgText::point(const Point& p, bool realVdc) {
    if (!on_) return;
    separate();
    s_ += '(';
    // Without realVdc the cast drops any fraction: 2.9 prints as 2.
    s_ += realVdc ? formatReal(p.x) : formatInteger(static_cast<int64_t>(p.x));
    s_ += ',';
    s_ += realVdc ? formatReal(p.y) : formatInteger(static_cast<int64_t>(p.y));
    s_ += ')';
}

// The count comes first, so (1,2) and (3,4) give "2 (1,2) (3,4)" and an empty list gives 0.
void ArgText::pointList(const std::vector<Point>& points, bool realVdc) {
    integer(static_cast<int64_t>(points.size()));
    for (const Point& p : points) point(p, realVdc);
}

void ArgText::quoted(const std::string& s) {
    if (!on_) return;
    separate();
    s_ += '"';
    // Unsigned, so that byte 0xE9 prints as \xE9 instead of being sign-extended.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            s_ += '\\';
            s_ += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            s_ += buf;
        } else {
            s_ += static_cast<char>(c);
        }
    }
    s_ += '"';
}

void ArgText::rgb(int32_t r, int32_t g, int32_t b) {
    if (!on_) return;
    separate();
    s_ += '(' + formatInteger(r) + ',' + formatInteger(g) + ',' + formatInteger(b) + ')';
}

void ArgText::bytes(const uint8_t* data, size_t size) {
    if (!on_) return;
    separate();
    s_ += "bytes=" + formatInteger(static_cast<int64_t>(size));
    // Returns before data is touched, so an empty block may come with a null pointer.
    if (size == 0) return;
    s_ += ' ';
    char buf[16];
    if (size <= kHexLimit) {
        for (size_t i = 0; i < size; ++i) {
            std::snprintf(buf, sizeof buf, "%02X", data[i]);
            s_ += buf;
        }
    } else {
        std::snprintf(buf, sizeof buf, "fnv=%08X", fnv1a(data, size));
        s_ += buf;
    }
}

void ArgText::token(const std::string& t) {
    if (!on_) return;
    separate();
    s_ += t;
}

}  // namespace pvgdi
