// The words, numbers, lengths and texts of a script line.
#include "tests/testfilter/script_lex.h"

#include <cstring>

namespace tf {

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void SkipBlanks(Cursor& c) {
    while (c.p < c.end && IsBlank(*c.p)) ++c.p;
}

// The word is a pointer into the line, not a copy: the blank behind it is overwritten with NUL and
// the cursor steps past it. From "cell 0 1" the first call returns "cell" and leaves p on the 0. A
// word thus lives as long as the line's buffer.
uint8_t* NextWord(Cursor& c) {
    SkipBlanks(c);
    if (c.p >= c.end) return nullptr;
    uint8_t* word = c.p;
    while (c.p < c.end && !IsBlank(*c.p)) ++c.p;
    if (c.p < c.end) *c.p++ = '\0';
    return word;
}

bool ParseNumber(const uint8_t* s, int32_t lo, int32_t hi, int32_t* out) {
    bool negative = false;
    if (*s == '-') {
        negative = true;
        ++s;
    }
    int base = 10;
    // s[1] is looked at only once s[0] is '0', so at worst it is the closing NUL.
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    int64_t value = 0;
    int digits = 0;
    for (; *s; ++s) {
        const int d = base == 16 ? HexDigit(*s) : (*s >= '0' && *s <= '9' ? *s - '0' : -1);
        // Ten digits, leading zeros included, keep the value below 2^40 even in hexadecimal, so
        // the 64-bit sum can't overflow before the range check.
        if (d < 0 || ++digits > 10) return false;
        value = value * base + d;
    }
    // Refuses an empty word, a lone "-" and a bare "0x".
    if (digits == 0) return false;
    if (negative) value = -value;
    if (value < lo || value > hi) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

bool Unescape(uint8_t* text, uint8_t* end, uint16_t* length) {
    // Writing in place works because w never gets ahead of r: an escape of two or four bytes
    // yields one. On failure the text may be half rewritten and *length is not set.
    uint8_t* w = text;
    for (uint8_t* r = text; r < end; ++r) {
        if (*r != '\\') {
            *w++ = *r;
            continue;
        }
        if (r + 1 < end && r[1] == '\\') {
            *w++ = '\\';
            r += 1;
        } else if (r + 3 < end && r[1] == 'x' && HexDigit(r[2]) >= 0 && HexDigit(r[3]) >= 0) {
            *w++ = static_cast<uint8_t>(HexDigit(r[2]) * 16 + HexDigit(r[3]));
            r += 3;
        } else {
            return false;
        }
    }
    *w = '\0';
    *length = static_cast<uint16_t>(w - text);
    return true;
}

bool Is(const uint8_t* word, const char* name) {
    // A null word matches nothing, so the result of NextWord can be passed in directly.
    return word && std::strcmp(reinterpret_cast<const char*>(word), name) == 0;
}


bool ParsePoints(const uint8_t* s, int32_t lo, int32_t hi, int32_t* out) {
    if (!s) return false;
    const bool negative = *s == '-';
    if (negative) ++s;
    int64_t whole = 0, fraction = 0, scale = 1;
    int wholeDigits = 0, fractionDigits = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (++wholeDigits > 5) return false;
        whole = whole * 10 + (*s - '0');
    }
    if (*s == '.') {
        for (++s; *s >= '0' && *s <= '9'; ++s) {
            if (++fractionDigits > 4) return false;
            fraction = fraction * 10 + (*s - '0');
            scale *= 10;
        }
        if (fractionDigits == 0) return false;
    }
    if (*s || wholeDigits == 0) return false;
    // Adding half the scale rounds to the nearest unit: "1.25" gives 65536 + (25 * 65536 + 50) /
    // 100 = 81920. The sign comes afterwards, so negative lengths round like positive ones.
    int64_t units = whole * 65536 + (fraction * 65536 + scale / 2) / scale;
    if (negative) units = -units;
    if (units < static_cast<int64_t>(lo) * 65536 || units > static_cast<int64_t>(hi) * 65536) return false;
    *out = static_cast<int32_t>(units);
    return true;
}

bool ParseRGB(const uint8_t* first, Cursor& c, int32_t* out) {
    int32_t rgb[3] = {0, 0, 0};
    for (int32_t& component : rgb) {
        const uint8_t* word = &component == rgb ? first : NextWord(c);
        if (!word || !ParseNumber(word, 0, 255, &component)) return false;
    }
    *out = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    return true;
}

}  // namespace tf
