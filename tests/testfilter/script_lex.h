// The words, numbers, lengths and texts of a script line, shared by the
// parsers of the actions (script.cpp, object_script.cpp, table_script.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tf {

// A line being parsed: [p, end) with *end a NUL.
struct Cursor {
    uint8_t* p;
    uint8_t* end;
};

bool IsBlank(uint8_t c);
int HexDigit(uint8_t c);
void SkipBlanks(Cursor& c);
// The next blank-separated word, NUL-terminated in place; null at the end.
uint8_t* NextWord(Cursor& c);
// Decimal, or hexadecimal after "0x", optionally negative; at most ten digits.
bool ParseNumber(const uint8_t* s, int32_t lo, int32_t hi, int32_t* out);
// Resolves \\ and \xNN in place; the result is NUL-terminated.
bool Unescape(uint8_t* text, uint8_t* end, uint16_t* length);
bool Is(const uint8_t* word, const char* name);
// A length in points: [-]DIGITS[.DIGITS], at most five digits before the
// point and four after, into 1/65536 pt rounded to the nearest; lo and hi
// are points.
bool ParsePoints(const uint8_t* s, int32_t lo, int32_t hi, int32_t* out);
// Three components 0-255 (the first already read) as 0x00BBGGRR.
bool ParseRGB(const uint8_t* first, Cursor& c, int32_t* out);

struct Word {
    const char* name;
    int32_t value;
};

template <size_t N>
bool Lookup(const uint8_t* word, const Word (&table)[N], int32_t* out) {
    for (const Word& w : table) {
        if (Is(word, w.name)) {
            *out = w.value;
            return true;
        }
    }
    return false;
}

}  // namespace tf
