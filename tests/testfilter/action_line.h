// The part of an action line that every action parser reads the same way:
// failure, the end of the line, the text, numbers, lengths and a name.
#pragma once

#include <cstdint>
#include <cstring>

#include "tests/testfilter/script.h"
#include "tests/testfilter/script_lex.h"

namespace tf {

struct ActionLine {
    Cursor& c;
    Action* a;
    const char** error;

    ParseResult Fail(const char* why) {
        *error = why;
        return ParseResult::Failed;
    }
    // Nothing may follow.
    ParseResult Done() {
        if (NextWord(c)) return Fail("too many arguments");
        return ParseResult::Done;
    }
    // The rest of the line as the text (escapes resolved).
    ParseResult Rest(bool required) {
        SkipBlanks(c);
        if (!Unescape(c.p, c.end, &a->length)) return Fail("bad escape");
        if (a->length) a->text = c.p;
        if (required && !a->length) return Fail("text needed");
        c.p = c.end;
        return ParseResult::Done;
    }
    bool Number(int32_t* slot, int32_t lo, int32_t hi) {
        const uint8_t* w = NextWord(c);
        return w && ParseNumber(w, lo, hi, slot);
    }
    // A length in points from lo to 32,767.
    bool Points(int32_t* slot, int32_t lo = 0) { return ParsePoints(NextWord(c), lo, 32767, slot); }
    // One word with escapes (\x20 a blank), at least one byte; *length its
    // length.
    bool Name(const uint8_t** text, uint16_t* length) {
        uint8_t* word = NextWord(c);
        if (!word) return false;
        uint8_t* end = word + std::strlen(reinterpret_cast<char*>(word));
        if (!Unescape(word, end, length) || *length == 0) return false;
        *text = word;
        return true;
    }
};

}  // namespace tf
