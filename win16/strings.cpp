// lstr* functions and the ANSI case table.
#include <cstring>

#include "win16/ansi_case.h"
#include "win16/win16.h"

namespace w16 {

// Maps single bytes between upper and lower case in the Windows ANSI code page and builds string
// comparison on that mapping, independent of the locale. The length-based comparison serves
// std::string callers and lstrcmpi alike, while lstrcmp compares raw bytes. The exported string
// functions read a null source as "" and return null for a null destination.
uint8_t ansiUpper(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

uint8_t ansiLower(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 0x20);
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the letters but
    // have no case. 0xDF, the sharp s, is outside both ranges and stays unchanged.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    // This pair is not 0x20 apart like the others, so it needs its own case in both directions.
    case 0x9F: return 0xFF;
    default: return c;
    }
}

int compareNoCase(const char* a, size_t aLen, const char* b, size_t bLen) {
    size_t n = aLen < bLen ? aLen : bLen;
    for (size_t i = 0; i < n; ++i) {
        uint8_t ca = ansiUpper(static_cast<uint8_t>(a[i]));
        uint8_t cb = ansiUpper(static_cast<uint8_t>(b[i]));
        // Folding to upper case also sets the order: '_' (0x5F) sorts after every ASCII letter,
        // though it lies before 'a' in raw bytes.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (aLen == bLen) return 0;
    // With an equal common part the shorter string comes first: "abc" against "ABCD" gives -1.
    return aLen < bLen ? -1 : 1;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return compareNoCase(a.data(), a.size(), b.data(), b.size()) == 0;
}

}  // namespace w16

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

int16_t sign(int v) { return static_cast<int16_t>(v < 0 ? -1 : (v > 0 ? 1 : 0)); }

}  // namespace

extern "C" {

int16_t lstrlen(LPCSTR s) {
    if (!s) return 0;
    size_t n = std::strlen(s);
    // Capped at 32767, as a longer length would turn negative in the 16-bit result.
    return static_cast<int16_t>(n > 0x7FFF ? 0x7FFF : n);
}

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    if (!dst) return nullptr;
    const char* s = orEmpty(src);
    // memmove allows source and destination to overlap. The extra byte is the NUL; the caller must
    // provide the room, as no size is known here.
    std::memmove(dst, s, std::strlen(s) + 1);
    return dst;
}

LPSTR lstrcat(LPSTR dst, LPCSTR src) {
    if (!dst) return nullptr;
    const char* s = orEmpty(src);
    // Both lengths are measured before any byte moves, so appending a string to itself doubles it.
    std::memmove(dst + std::strlen(dst), s, std::strlen(s) + 1);
    return dst;
}

int16_t lstrcmp(LPCSTR a, LPCSTR b) {
    const uint8_t* pa = reinterpret_cast<const uint8_t*>(orEmpty(a));
    const uint8_t* pb = reinterpret_cast<const uint8_t*>(orEmpty(b));
    // Testing only a for the end is enough: if b ends first, its NUL differs from a's byte.
    // Unsigned bytes make 0xE9 sort after 'z'.
    while (*pa && *pa == *pb) {
        ++pa;
        ++pb;
    }
    return sign(static_cast<int>(*pa) - static_cast<int>(*pb));
}

int16_t lstrcmpi(LPCSTR a, LPCSTR b) {
    const char* sa = orEmpty(a);
    const char* sb = orEmpty(b);
    return sign(w16::compareNoCase(sa, std::strlen(sa), sb, std::strlen(sb)));
}

uint8_t W16_AnsiUpper(uint8_t c) { return w16::ansiUpper(c); }
uint8_t W16_AnsiLower(uint8_t c) { return w16::ansiLower(c); }

}  // extern "C"
