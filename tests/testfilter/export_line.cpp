/*
 * Builds one line of the listing in a fixed buffer and hands it to WriteLine. The public methods
 * write a blank, a key or a value through Put and PutChar, and PutChar alone enforces the length
 * limit, so callers need not check for room. They return the line itself, so calls can be chained.
 * FormatPoints stands apart because other code needs the same form of number.
 */
#include "tests/testfilter/export_line.h"

#include <cstdio>
#include <cstring>

#include "tests/testfilter/filter_state.h"
#include "tests/testfilter/script_lex.h"

namespace tf {

namespace {

constexpr char kEllipsis[] = " ...";

}  // namespace

void FormatPoints(int32_t units, char* out) {
    // Ten-thousandths of a point, rounded half away from zero.
    const int64_t scaled = static_cast<int64_t>(units) * 10000;
    // Adding half of 65536 before the division rounds. 1.5 points is 98304 units, which gives t =
    // 15000, so whole is 1 and fraction 5000.
    const int64_t magnitude = (scaled < 0 ? -scaled : scaled) + 32768;
    const int64_t t = magnitude / 65536;
    const int64_t whole = t / 10000;
    int64_t fraction = t % 10000;
    // The sign is written apart because -0.5 has a whole part of 0. A value that rounds to zero,
    // such as -1 unit, prints as "0", not "-0".
    int n = std::snprintf(out, 16, "%s%lld", scaled < 0 && t != 0 ? "-" : "", static_cast<long long>(whole));
    if (fraction == 0) return;
    int digits = 4;
    // Drops trailing zeros but keeps leading ones through the width: 500 becomes 5 with two
    // digits, printed ".05". It ends because fraction isn't zero here.
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    std::snprintf(out + n, static_cast<size_t>(16 - n), ".%0*lld", digits, static_cast<long long>(fraction));
}

ExportLine::ExportLine(uint16_t depth, const char* keyword) : size_(0), full_(false) {
    for (uint16_t i = 0; i < depth && i < 32; ++i) Put("  ");
    Put(keyword);
}

void ExportLine::PutChar(char c) {
    if (full_) return;
    // sizeof counts the terminator, so the last ordinary character leaves room for the four of the
    // ellipsis. The character that didn't fit is dropped, and so is everything after it, a closing
    // quote included.
    if (size_ + sizeof kEllipsis >= kMax) {
        std::memcpy(buffer_ + size_, kEllipsis, sizeof kEllipsis - 1);
        size_ = static_cast<uint16_t>(size_ + sizeof kEllipsis - 1);
        full_ = true;
        return;
    }
    buffer_[size_++] = c;
}

void ExportLine::Put(const char* text) {
    for (; text && *text; ++text) PutChar(*text);
}

void ExportLine::Key(const char* key) {
    PutChar(' ');
    Put(key);
    PutChar('=');
}

ExportLine& ExportLine::Bare(const char* word) {
    PutChar(' ');
    Put(word);
    return *this;
}

ExportLine& ExportLine::Quoted(const uint8_t* text) {
    PutChar(' ');
    QuotedBody(text);
    return *this;
}

void ExportLine::QuotedBody(const uint8_t* text) {
    PutChar('"');
    for (const uint8_t* p = text; p && *p; ++p) {
        if (*p == '"' || *p == '\\') {
            PutChar('\\');
            PutChar(static_cast<char>(*p));
        } else if (*p < 0x20 || *p >= 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", *p);
            Put(hex);
        } else {
            PutChar(static_cast<char>(*p));
        }
    }
    PutChar('"');
}

ExportLine& ExportLine::Number(const char* key, int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    Key(key);
    Put(digits);
    return *this;
}

ExportLine& ExportLine::Points(const char* key, int32_t units) {
    char digits[16];
    FormatPoints(units, digits);
    Key(key);
    Put(digits);
    return *this;
}

ExportLine& ExportLine::PointsList(const char* key, const int32_t* units, uint16_t count) {
    Key(key);
    for (uint16_t i = 0; i < count; ++i) {
        char digits[16];
        FormatPoints(units[i], digits);
        if (i) PutChar(',');
        Put(digits);
    }
    return *this;
}

ExportLine& ExportLine::Text(const char* key, const uint8_t* text) {
    Key(key);
    QuotedBody(text);
    return *this;
}

ExportLine& ExportLine::Name(const char* key, const char* word) {
    Key(key);
    Put(word);
    return *this;
}

ExportLine& ExportLine::BitList(const char* key, uint32_t bits, const Word* table, size_t n) {
    Key(key);
    bool any = false;
    // Bits that the table doesn't name are passed over in silence, unlike an unnamed value in
    // ChoiceOf.
    for (size_t i = 0; i < n; ++i) {
        if (!(bits & static_cast<uint32_t>(table[i].value))) continue;
        if (any) PutChar(',');
        Put(table[i].name);
        any = true;
    }
    if (!any) Put("none");
    return *this;
}

ExportLine& ExportLine::ChoiceOf(const char* key, int32_t value, const Word* table, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (table[i].value == value) return Name(key, table[i].name);
    }
    return Number(key, value);
}

// The buffer has no terminator, so the size goes along. Nothing is cleared: a second call would
// write the same line again.
void ExportLine::Emit(FilterState& state, CFBlackBox* blackBox) {
    WriteLine(state, blackBox, reinterpret_cast<const uint8_t*>(buffer_), size_);
}

}  // namespace tf
