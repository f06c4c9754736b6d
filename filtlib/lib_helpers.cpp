/*
 * Wraps runtime and Windows string calls for unsigned char text and adds 16-bit decimal conversion
 * and a tokenizer. The copying helpers return their destination, so calls can be nested. The
 * tokenizer keeps its position in one variable shared by all callers, so one string must be
 * finished before another is started.
 */
#include "filtlib/lib_helpers.h"

#include <cmath>
#include <cstring>

#include "win16/win16.h"

namespace {
const char* C(const unsigned char* s) { return reinterpret_cast<const char*>(s); }
char* C(unsigned char* s) { return reinterpret_cast<char*>(s); }

bool IsDelimiter(unsigned char c, const unsigned char* delimiters) {
    for (const unsigned char* d = delimiters; *d; ++d)
        if (*d == c) return true;
    return false;
}

// Leading spaces and tabs, an optional sign, digits; the value wraps to 16 bits.
uint16_t ParseDecimal(const unsigned char* s) {
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    uint16_t value = 0;
    // The cast after each digit keeps the value modulo 65536, so "65537" gives 1.
    for (; *s >= '0' && *s <= '9'; ++s) value = static_cast<uint16_t>(value * 10u + (*s - '0'));
    // "-5" becomes 65531 here, which LIBstrtoss turns back into -5 and LIBstrtous returns as it
    // is.
    return negative ? static_cast<uint16_t>(0u - value) : value;
}

// Where the next LIBstrtok(null, ...) goes on.
unsigned char* gTokenNext = nullptr;
}  // namespace

void* LIBmemcpy(void* dst, const void* src, uint16_t count) {
    if (count && dst && src) std::memcpy(dst, src, count);
    return dst;
}

uint16_t LIBstrlen(const unsigned char* s) {
    if (!s) return 0;
    size_t n = std::strlen(C(s));
    // Longer strings report 65535 rather than wrapping, or a length of 65536 would look like an
    // empty string.
    return n > 0xFFFF ? uint16_t(0xFFFF) : static_cast<uint16_t>(n);
}

unsigned char* LIBstrcpy(unsigned char* dst, const unsigned char* src) {
    if (!dst) return dst;
    if (!src) {
        *dst = 0;
        return dst;
    }
    // memmove allows the two strings to overlap; the extra byte is the terminator.
    std::memmove(dst, src, std::strlen(C(src)) + 1);
    return dst;
}

unsigned char* LIBstrcat(unsigned char* dst, const unsigned char* src) {
    if (!dst || !src) return dst;
    std::memmove(dst + std::strlen(C(dst)), src, std::strlen(C(src)) + 1);
    return dst;
}

unsigned char* LIBstrncpy(unsigned char* dst, const unsigned char* src, uint16_t count) {
    if (!dst) return dst;
    uint16_t i = 0;
    if (src)
        for (; i < count && src[i]; ++i) dst[i] = src[i];
    for (; i < count; ++i) dst[i] = 0;
    return dst;
}

unsigned char* LIBstrbcpy(unsigned char* dst, const unsigned char* src, uint16_t size) {
    if (!dst || size == 0) return dst;
    // One byte is kept for the NUL: with size 4, "abcdef" is stored as "abc" and the NUL goes to
    // index 3.
    uint16_t i = 0;
    if (src)
        for (; i + 1 < size && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

int16_t LIBstrcmp(const unsigned char* a, const unsigned char* b) { return lstrcmp(C(a), C(b)); }

int16_t LIBstrcmpi(const unsigned char* a, const unsigned char* b) { return lstrcmpi(C(a), C(b)); }

unsigned char* LIBstrtok(unsigned char* s, const unsigned char* delimiters) {
    static const unsigned char kNone[] = {0};
    // With no delimiters the whole remaining string is one token.
    if (!delimiters) delimiters = kNone;
    unsigned char* p = s ? s : gTokenNext;
    if (!p) return nullptr;
    while (*p && IsDelimiter(*p, delimiters)) ++p;
    if (!*p) {
        gTokenNext = nullptr;
        return nullptr;
    }
    unsigned char* token = p;
    while (*p && !IsDelimiter(*p, delimiters)) ++p;
    // The delimiter that ends the token is overwritten in the caller's string, and the next call
    // starts behind it. Runs of delimiters are skipped, so "a,,b" split at "," gives "a" and then
    // "b".
    if (*p) {
        *p = 0;
        gTokenNext = p + 1;
    } else {
        gTokenNext = nullptr;
    }
    return token;
}

int16_t LIBstrtoss(const unsigned char* s) { return static_cast<int16_t>(ParseDecimal(s)); }

uint16_t LIBstrtous(const unsigned char* s) { return ParseDecimal(s); }

unsigned char* LIBsstostr(int16_t value, unsigned char* buffer) {
    if (!buffer) return buffer;
    // Widened before negation, because 32768, the magnitude of -32768, does not fit in int16_t.
    int32_t v = value;
    uint32_t magnitude = v < 0 ? static_cast<uint32_t>(-v) : static_cast<uint32_t>(v);
    unsigned char digits[6];
    uint16_t n = 0;
    do {
        // Digits come out lowest first, so they are collected here and copied out backwards; 120
        // is held as "021".
        digits[n++] = static_cast<unsigned char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude && n < sizeof digits);
    unsigned char* out = buffer;
    if (v < 0) *out++ = '-';
    while (n) *out++ = digits[--n];
    *out = 0;
    return buffer;
}

double LIBfloor(double value) { return std::floor(value); }
