#include "tests/testfilter/script.h"

#include <cstdio>
#include <cstring>

namespace tf {

namespace {

struct HookSpec {
    const char* name;
    int16_t fallback;
};

const HookSpec kHooks[kHookCount] = {
    {"IsMyFile", 0},
    {"CloseMyFile", 0},
    {"SendNextTextStream", 3},
    {"BlackBoxStartImport", 3},
    {"BlackBoxGetMissingObject", 3},
    {"CheckExportFile", 0},
    {"ParseQuillpadTextStream", 3},
    {"CloseExportFile", 0},
};

enum class TextKind : uint8_t { None, Optional, Required };

struct OpSpec {
    const char* name;
    Op op;
    uint8_t minArgs;
    uint8_t maxArgs;
    TextKind text;
    int32_t lo;  // range of every numeric argument
    int32_t hi;
};

const OpSpec kOps[] = {
    {"state", Op::State, 0, 0, TextKind::None, 0, 0},
    {"flowbreaks", Op::FlowBreaks, 1, 1, TextKind::None, 0, 1},
    {"start", Op::Start, 1, 4, TextKind::None, 0, 65535},
    {"end", Op::End, 0, 0, TextKind::None, 0, 0},
    {"push", Op::Push, 1, 1, TextKind::None, 0, 255},
    {"text", Op::Text, 0, 0, TextKind::Optional, 0, 0},
    {"code", Op::Code, 1, 1, TextKind::None, 1, 13},
    {"send", Op::Send, 0, 0, TextKind::None, 0, 0},
    {"tab", Op::Tab, 0, 0, TextKind::None, 0, 0},
    {"hardspace", Op::HardSpace, 0, 0, TextKind::None, 0, 0},
    {"break", Op::Break, 1, 2, TextKind::None, 0, 65535},
    {"embed", Op::Embed, 0, 0, TextKind::Required, 0, 0},
    {"revision", Op::Revision, 1, 1, TextKind::None, 0, 2},
    {"gotoend", Op::GoToEnd, 1, 1, TextKind::None, 0, 65535},
    {"select", Op::Select, 1, 1, TextKind::Optional, 0, 65535},
    {"deselect", Op::Deselect, 0, 0, TextKind::None, 0, 0},
    {"setprop", Op::SetProp, 2, 2, TextKind::None, 0, 65535},
    {"leak", Op::Leak, 1, 1, TextKind::None, 1, 65535},
    {"message", Op::Message, 0, 0, TextKind::Required, 0, 0},
    {"write", Op::Write, 0, 0, TextKind::Optional, 0, 0},
    {"dumpblock", Op::DumpBlock, 0, 0, TextKind::None, 0, 0},
    {"dumpinfo", Op::DumpInfo, 0, 0, TextKind::None, 0, 0},
};

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A line being parsed: [p, end) with *end a NUL.
struct Cursor {
    uint8_t* p;
    uint8_t* end;
};

void SkipBlanks(Cursor& c) {
    while (c.p < c.end && IsBlank(*c.p)) ++c.p;
}

// The next blank-separated word, NUL-terminated in place; null at the end.
uint8_t* NextWord(Cursor& c) {
    SkipBlanks(c);
    if (c.p >= c.end) return nullptr;
    uint8_t* word = c.p;
    while (c.p < c.end && !IsBlank(*c.p)) ++c.p;
    if (c.p < c.end) *c.p++ = '\0';
    return word;
}

// Decimal, or hexadecimal after "0x", optionally negative; at most ten digits.
bool ParseNumber(const uint8_t* s, int32_t lo, int32_t hi, int32_t* out) {
    bool negative = false;
    if (*s == '-') {
        negative = true;
        ++s;
    }
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    int64_t value = 0;
    int digits = 0;
    for (; *s; ++s) {
        const int d = base == 16 ? HexDigit(*s) : (*s >= '0' && *s <= '9' ? *s - '0' : -1);
        if (d < 0 || ++digits > 10) return false;
        value = value * base + d;
    }
    if (digits == 0) return false;
    if (negative) value = -value;
    if (value < lo || value > hi) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// Resolves \\ and \xNN in place; the result is NUL-terminated.
bool Unescape(uint8_t* text, uint8_t* end, uint16_t* length) {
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

class Parser {
public:
    explicit Parser(Script* script) : s(script) {}

    bool Fail(uint32_t line, const char* what) {
        std::snprintf(s->error, sizeof s->error, "line %u: %s", static_cast<unsigned>(line), what);
        return false;
    }

    bool Header(Cursor c, uint32_t line) {
        if (c.end[-1] != ']') return Fail(line, "section header without ']'");
        c.end[-1] = '\0';
        const char* name = reinterpret_cast<const char*>(c.p + 1);
        for (uint16_t h = 0; h < kHookCount; ++h) {
            if (std::strcmp(name, kHooks[h].name) != 0) continue;
            if (s->sectionCount >= kMaxSections) return Fail(line, "too many sections");
            Section& section = s->sections[s->sectionCount++];
            section = Section{static_cast<Hook>(h), false, 0, s->actionCount, 0};
            return true;
        }
        return Fail(line, "unknown hook");
    }

    bool Statement(Cursor c, uint32_t line) {
        if (s->sectionCount == 0) return Fail(line, "action outside a section");
        Section& section = s->sections[s->sectionCount - 1];
        const uint8_t* word = NextWord(c);
        const char* keyword = reinterpret_cast<const char*>(word);

        if (std::strcmp(keyword, "return") == 0) {
            const uint8_t* value = NextWord(c);
            int32_t code = 0;
            if (!value || !ParseNumber(value, -32768, 32767, &code) || NextWord(c))
                return Fail(line, "return takes one 16-bit code");
            section.hasResult = true;
            section.result = static_cast<int16_t>(code);
            return true;
        }

        const OpSpec* spec = nullptr;
        for (const OpSpec& candidate : kOps) {
            if (std::strcmp(keyword, candidate.name) == 0) spec = &candidate;
        }
        if (!spec) return Fail(line, "unknown action");

        if (spec->op == Op::Code) {  // "code N N ...": one action per code
            uint16_t made = 0;
            while (const uint8_t* value = NextWord(c)) {
                int32_t code = 0;
                if (!ParseNumber(value, spec->lo, spec->hi, &code))
                    return Fail(line, "control codes are 1 to 13");
                Action* a = Add(section, line);
                if (!a) return false;
                a->op = Op::Code;
                a->argCount = 1;
                a->args[0] = code;
                ++made;
            }
            return made ? true : Fail(line, "code needs a number");
        }

        Action action = {spec->op, 0, {0, 0, 0, 0}, nullptr, 0};
        while (action.argCount < spec->maxArgs) {
            Cursor probe = c;
            SkipBlanks(probe);
            if (probe.p >= probe.end) break;
            const uint8_t* value = NextWord(c);
            if (!ParseNumber(value, spec->lo, spec->hi, &action.args[action.argCount]))
                return Fail(line, "bad or out-of-range number");
            ++action.argCount;
        }
        if (action.argCount < spec->minArgs) return Fail(line, "too few numbers");
        if (spec->op == Op::Start && action.args[0] > 255) return Fail(line, "stream types are 0 to 255");

        if (spec->text == TextKind::None) {
            if (NextWord(c)) return Fail(line, "too many arguments");
        } else {
            // The text is the rest of the line after the blank that ended the
            // last word (a name after a number may have more blanks first).
            if (action.argCount) SkipBlanks(c);
            if (!Unescape(c.p, c.end, &action.length)) return Fail(line, "bad escape");
            if (action.length || spec->text == TextKind::Required) action.text = c.p;
            if (spec->text == TextKind::Required && action.length == 0)
                return Fail(line, "text needed");
        }
        Action* a = Add(section, line);
        if (!a) return false;
        *a = action;
        return true;
    }

private:
    Action* Add(Section& section, uint32_t line) {
        if (s->actionCount >= kMaxActions) {
            Fail(line, "too many actions");
            return nullptr;
        }
        ++section.count;
        return &s->actions[s->actionCount++];
    }

    Script* s;
};

}  // namespace

const char* HookName(Hook hook) { return kHooks[static_cast<uint16_t>(hook)].name; }

int16_t HookDefault(Hook hook) { return kHooks[static_cast<uint16_t>(hook)].fallback; }

bool HasScriptMark(const uint8_t* data, uint32_t size) {
    const uint32_t n = sizeof kScriptMark - 1;
    if (!data || size < n || std::memcmp(data, kScriptMark, n) != 0) return false;
    return size == n || data[n] == '\n' || data[n] == '\r';
}

bool ParseScript(uint8_t* buffer, uint32_t size, Script* script) {
    script->sectionCount = 0;
    script->actionCount = 0;
    script->error[0] = '\0';
    Parser parser(script);
    if (size > kMaxScript) return parser.Fail(0, "script too long");
    if (!HasScriptMark(buffer, size)) return parser.Fail(1, "no #testfilter mark");
    buffer[size] = '\0';

    uint32_t pos = 0;
    for (uint32_t line = 1; pos < size; ++line) {
        uint32_t stop = pos;
        while (stop < size && buffer[stop] != '\n') ++stop;
        if (stop - pos > kMaxLine) return parser.Fail(line, "line too long");
        buffer[stop] = '\0';  // the '\n', or the NUL after the script
        Cursor c{buffer + pos, buffer + stop};
        pos = stop + 1;
        for (uint8_t* q = c.p; q < c.end; ++q) {
            if (*q == '\0') return parser.Fail(line, "NUL byte in the script");
        }
        while (c.end > c.p && (c.end[-1] == '\r' || IsBlank(c.end[-1]))) *--c.end = '\0';
        SkipBlanks(c);
        if (line == 1 || c.p == c.end || *c.p == '#') continue;
        if (*c.p == '[') {
            if (!parser.Header(c, line)) return false;
        } else if (!parser.Statement(c, line)) {
            return false;
        }
    }
    return true;
}

const Section* FindSection(const Script& script, Hook hook, uint32_t n) {
    for (uint16_t i = 0; i < script.sectionCount; ++i) {
        if (script.sections[i].hook != hook) continue;
        if (--n == 0) return &script.sections[i];
    }
    return nullptr;
}

}  // namespace tf
