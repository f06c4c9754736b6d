#include "celsiokq3/range_text.h"

#include <cstring>

namespace QP_WORKSHEET_NS {

void CopyRangeName(uint8_t* dest, uint16_t size, const uint8_t* name) {
    std::memset(dest, 0, size);
    if (name == nullptr) return;
    for (uint16_t i = 0; i + 1u < size && name[i] != 0; ++i) dest[i] = name[i];
}

uint8_t toupper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

int16_t CompareNoCase(const unsigned char* a, const unsigned char* b) {
    static const unsigned char kEmpty[1] = {0};
    if (a == nullptr) a = kEmpty;
    if (b == nullptr) b = kEmpty;
    for (;; ++a, ++b) {
        const uint8_t x = toupper(*a);
        const uint8_t y = toupper(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

namespace {

// Longest range text looked at; longer texts are names.
constexpr uint16_t kMaxRangeText = 255;

bool IsLetter(uint8_t c) {
    c = toupper(c);
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A run of one or two letters ending just before end, read backwards from
// end: A = 0 ... Z = 25, AA = 26 ... IV = 255. False for no letter, more
// than two letters or a value past IV.
bool LettersBefore(const unsigned char* text, uint16_t begin, uint16_t* end, uint8_t* value) {
    uint16_t start = *end;
    while (start > begin && IsLetter(text[start - 1])) --start;
    const uint16_t count = static_cast<uint16_t>(*end - start);
    if (count == 0 || count > kMaxRangeLetters) return false;
    uint16_t v = static_cast<uint16_t>(toupper(text[start]) - 'A');
    if (count == 2) v = static_cast<uint16_t>(26 * (v + 1) + (toupper(text[start + 1]) - 'A'));
    if (v > 255) return false;
    *value = static_cast<uint8_t>(v);
    *end = start;
    return true;
}

// Parses text[begin, end) as one corner: [ws:]cell, ws: or ws. False when
// it is no corner.
bool ParseCorner(const unsigned char* text, uint16_t begin, uint16_t end, Corner* corner) {
    uint16_t p = end;
    uint16_t digits = p;
    while (digits > begin && IsDigit(text[digits - 1])) --digits;
    if (digits < p) {
        uint32_t n = 0;
        for (uint16_t k = digits; k < p; ++k) {
            n = n * 10 + static_cast<uint32_t>(text[k] - '0');
            if (n > kMaxRangeRow) return false;
        }
        if (n < 1) return false;
        p = digits;
        // A row needs its column.
        if (!LettersBefore(text, begin, &p, &corner->column)) return false;
        corner->row = static_cast<uint16_t>(n - 1);
        corner->hasCell = true;
        if (p == begin) return true;
        if (text[p - 1] != ':') return false;
        --p;
    } else if (p > begin && text[p - 1] == ':') {
        --p;
    }
    if (!LettersBefore(text, begin, &p, &corner->worksheet)) return false;
    corner->hasWorksheet = true;
    return p == begin;
}

}  // namespace

bool ParseRangeCorners(const unsigned char* text, Corner* first, Corner* second) {
    *first = Corner();
    *second = Corner();
    const uint16_t length =
        static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(text), kMaxRangeText + 1));
    if (length > kMaxRangeText) return false;
    // Split at the one run of dots, if any.
    uint16_t dotsBegin = length;
    uint16_t dotsEnd = length;
    for (uint16_t i = 0; i < length; ++i) {
        if (text[i] != '.') continue;
        dotsBegin = i;
        dotsEnd = i;
        while (dotsEnd < length && text[dotsEnd] == '.') ++dotsEnd;
        break;
    }
    if (dotsBegin == length) {
        if (!ParseCorner(text, 0, length, first)) return false;
        *second = *first;
        return true;
    }
    if (dotsBegin == 0 || dotsEnd == length || !ParseCorner(text, 0, dotsBegin, first) ||
        !ParseCorner(text, dotsEnd, length, second)) {
        return false;
    }
    // A worksheet given for one corner only applies to both; two cells or
    // two worksheets, or one of each, are all ranges.
    if (first->hasWorksheet != second->hasWorksheet) {
        if (first->hasWorksheet) second->worksheet = first->worksheet;
        else first->worksheet = second->worksheet;
        first->hasWorksheet = second->hasWorksheet = true;
    }
    return true;
}

uint16_t GetMacroField(const unsigned char* params, uint16_t size, uint16_t index,
                       unsigned char* field, uint16_t fieldSize) {
    if (field == nullptr || fieldSize == 0) return 0;
    field[0] = 0;
    if (params == nullptr || index == 0) return 0;
    uint16_t at = 0;
    for (uint16_t n = 1; n < index; ++n) {
        while (at < size && params[at] != 0x01 && params[at] != 0) ++at;
        if (at >= size) return 0;
        ++at;  // the end byte
    }
    if (at >= size) return 0;
    uint16_t length = 0;
    for (; at < size && params[at] != 0x01 && params[at] != 0; ++at) {
        if (length < kMacroFieldMax && length + 1 < fieldSize) field[length++] = params[at];
    }
    field[length] = 0;
    return length;
}

}  // namespace QP_WORKSHEET_NS
