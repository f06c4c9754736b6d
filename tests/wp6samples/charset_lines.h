// The lines of a character-set listing ("S,N C NAME": set, number, the
// character, its name) as our plain-text view and the independent reader
// print them, keyed by set and number.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace wp6samples {

using CharsetKey = std::pair<int, int>;  // set, number

struct CharsetLine {
    std::u32string text;  // the line, from its first character
    size_t cell = 0;      // where the listed character stands in it
};

// The lines of `utf8` that begin (after blanks) with "S,N ", by key; a key
// met again keeps its first line.
std::map<CharsetKey, CharsetLine> CharsetLines(const std::string& utf8);

// The key a line of text begins with (blanks before it allowed), and where
// its character cell is (the line's end when the line stops after the key);
// false when it begins otherwise.
bool ParseCharsetKey(const std::u32string& line, CharsetKey* key, size_t* cell);

}  // namespace wp6samples
