/*
 * Splits a decoded listing into lines and files each under the set and number parsed from its
 * start, dropping lines without such a key.
 */
#include "tests/wp6samples/charset_lines.h"

#include "tests/common/plain_words.h"

namespace wp6samples {

namespace {

bool Digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// A decimal number at `at`, moved past it; false without a digit.
bool Number(const std::u32string& s, size_t* at, int* value) {
    const size_t from = *at;
    int v = 0;
    while (*at < s.size() && Digit(s[*at]) && *at - from < 4) v = v * 10 + static_cast<int>(s[(*at)++] - U'0');
    *value = v;
    // At most four digits are taken, so v cannot overflow; 12345 stops after 1234 and fails on the
    // 5 still ahead.
    return *at > from && (*at == s.size() || !Digit(s[*at]));
}

}  // namespace

bool ParseCharsetKey(const std::u32string& line, CharsetKey* key, size_t* cell) {
    size_t at = 0;
    while (at < line.size() && line[at] == U' ') ++at;
    int set = 0, number = 0;
    if (!Number(line, &at, &set) || at >= line.size() || line[at] != U',') return false;
    ++at;
    // The blank is required: in "1,41 X" it stands at 4, so the cell is 5.
    if (!Number(line, &at, &number) || at >= line.size() || line[at] != U' ') return false;
    *key = {set, number};
    *cell = at + 1;
    return true;
}

std::map<CharsetKey, CharsetLine> CharsetLines(const std::string& utf8) {
    std::map<CharsetKey, CharsetLine> lines;
    // Decoded before splitting, so that a cell counts characters, not UTF-8 bytes.
    const std::u32string text = qptest::DecodeUtf8(utf8);
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find(U'\n', from);
        if (end == std::u32string::npos) end = text.size();
        CharsetLine line;
        line.text = text.substr(from, end - from);
        CharsetKey key;
        if (ParseCharsetKey(line.text, &key, &line.cell)) lines.emplace(key, line);
        // After a last line without a newline this passes the text's size and ends the loop.
        from = end + 1;
    }
    return lines;
}

}  // namespace wp6samples
