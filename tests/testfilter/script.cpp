/*
 * Turns the text of a test script, in place, into a flat array of actions grouped into sections by
 * hook. ParseScript checks the mark, cuts the buffer into lines and gives each one to
 * Parser::Header, which opens a section, or to Parser::Statement, which adds to the newest
 * section. Statement tries the return word, the attribute actions, the object and table parsers
 * and finally the kOps table, and new actions get their slot from Parser::Add. The texts of
 * actions point into the script buffer, so it must outlive any use of them. After parsing,
 * FindSection picks the section for a given invocation of a hook.
 */
#include "tests/testfilter/script.h"

#include <cstdio>
#include <cstring>

#include "tests/testfilter/object_script.h"
#include "tests/testfilter/script_lex.h"
#include "tests/testfilter/table_script.h"

namespace tf {

namespace {

struct HookSpec {
    const char* name;
    int16_t fallback;
};

// Indexed directly by the value of Hook, so the rows must stay in the order of that enum. HookName
// and HookDefault do no range check of their own.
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

// An empty Optional text leaves the action's text pointer null with length 0; an empty Required
// text fails the line.
enum class TextKind : uint8_t { None, Optional, Required };

// Describes an action that needs no parser of its own. One range serves all its numbers, so a
// tighter limit on a single argument needs a check in Statement. maxArgs may not exceed 4, the
// size of Action::args.
struct OpSpec {
    const char* name;
    Op op;
    uint8_t minArgs;
    uint8_t maxArgs;
    TextKind text;
    int32_t lo;  // range of every numeric argument
    int32_t hi;
};

// Searched by name, so the row order has no meaning. A word that is also an attribute, object or
// table action never gets this far, because Statement asks those first.
const OpSpec kOps[] = {
    {"state", Op::State, 0, 0, TextKind::None, 0, 0},
    {"flowbreaks", Op::FlowBreaks, 1, 1, TextKind::None, 0, 1},
    {"start", Op::Start, 1, 4, TextKind::Optional, 0, 65535},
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
    {"walk", Op::Walk, 0, 0, TextKind::None, 0, 0},
    {"dumpblock", Op::DumpBlock, 0, 0, TextKind::None, 0, 0},
    {"dumpinfo", Op::DumpInfo, 0, 0, TextKind::None, 0, 0},
};



// ---- words of the attribute actions ----------------------------------------------


const Word kFontBits[] = {
    {"bold", 1},           {"italic", 2},        {"underline", 4},      {"wordunderline", 8},
    {"allcaps", 16},       {"smallcaps", 32},    {"dblunderline", 64},  {"strikethru", 128},
    {"superscript", 256},  {"subscript", 512},   {"lowercase", 1024},   {"initialcaps", 2048},
    {"worddblunderline", 8192},
};
// A flag has one bit per word, and a line names one flag at a time, so values are not combined
// here.
const Word kTextBits[] = {{"protected", 1}, {"nohyphen", 2}, {"hidden", 4}};
const Word kAlignments[] = {{"none", 0}, {"left", 1}, {"right", 2}, {"center", 3}, {"justify", 4}};
// The values 1 and 5 have no word here because those kinds need a length as well; the spacing code
// sets them itself.
const Word kSpacings[] = {{"none", 0}, {"single", 2}, {"onehalf", 3}, {"double", 4}};
const Word kIndentParts[] = {{"left", 1}, {"right", 2}, {"first", 4}, {"rest", 8}};
// The value of "all" is the sum of the four sides, 1 + 2 + 4 + 8 = 15, and must grow if a side is
// added.
const Word kSides[] = {{"left", 1}, {"right", 2}, {"top", 4}, {"bottom", 8}, {"all", 15}};
const Word kLineStyles[] = {
    {"none", 0},        {"solid", 1},       {"double1", 2},     {"double2", 3},    {"wavy", 7},
    {"dblwavy", 8},     {"thkwavy", 9},     {"thkdblwavy", 10}, {"sdash", 11},     {"ldash", 12},
    {"lsdash", 13},     {"lssdash", 14},    {"buttonup", 15},   {"buttondown", 16}, {"diagonal", 19},
    {"taro", 20},       {"dot", 21},        {"circle", 22},     {"rope", 23},      {"deco1", 24},
    {"conccircle", 25}, {"thumbtack", 26},  {"vine1", 27},      {"vine2", 28},     {"deco2", 29},
    {"bricks", 30},
};
// Upper limit for a style given as a number. Numbers also reach the styles without a word in the
// table: 4, 5, 6, 17 and 18.
constexpr int32_t kLastLineStyle = 30;
const Word kShadowPlaces[] = {{"bottomright", 1}, {"bottomleft", 2}, {"topleft", 3}, {"topright", 4}};
const Word kShadowDepths[] = {{"shallow", 1}, {"normal", 2}, {"deep", 3}};
// Stored when the script gives a length instead of a depth word, so it must differ from the values
// in kShadowDepths.
constexpr int32_t kCustomDepth = 4;
const Word kLineEnds[] = {{"above", 1}, {"below", 2}, {"right", 3}};
const Word kLineLengths[] = {{"none", 0}, {"text", 1}, {"margin", 2}};
// Plays the same part for line lengths: a measured length instead of one of the words above.
constexpr int32_t kOtherLength = 3;
const Word kDistances[] = {{"above", 1}, {"below", 2}, {"left", 3}, {"right", 4}};
const Word kTabAlignments[] = {{"left", 0}, {"center", 1}, {"right", 2}, {"numeric", 3}};
const Word kTabLeaders[] = {{"none", 0}, {"hyphen", 1}, {"dot", 2}, {"line", 3}};
const Word kBreakBits[] = {{"within", 1},  {"before", 2},    {"after", 4},     {"colbefore", 8},
                           {"colafter", 16}, {"keepnext", 32}, {"keepprev", 64}, {"usenext", 128}};


// A tab stop POS[:ALIGN[:LEADER]]: *position in 1/65536 pt, *style the
// alignment | leader << 8.
bool ParseTabStop(uint8_t* word, int32_t* position, int32_t* style) {
    // The word is split in place by writing NULs over its colons. For "72:right:dot" the fields
    // are "72", "right" and "dot", and the style is 2 | (2 << 8) = 514. Fields that are absent
    // stay null and keep the zero defaults, left and no leader.
    uint8_t* fields[3] = {word, nullptr, nullptr};
    for (int i = 1; i < 3; ++i) {
        uint8_t* colon = reinterpret_cast<uint8_t*>(std::strchr(reinterpret_cast<char*>(fields[i - 1]), ':'));
        // Leaving at the first missing colon also keeps the next round from searching a null
        // field.
        if (!colon) break;
        *colon = '\0';
        fields[i] = colon + 1;
    }
    // At most two colons were cut, so a third one would still be inside the leader field.
    if (fields[2] && std::strchr(reinterpret_cast<char*>(fields[2]), ':')) return false;
    int32_t align = 0, leader = 0;
    if (!ParsePoints(fields[0], 0, 32767, position)) return false;
    if (fields[1] && !Lookup(fields[1], kTabAlignments, &align)) return false;
    if (fields[2] && !Lookup(fields[2], kTabLeaders, &leader)) return false;
    *style = align | (leader << 8);
    return true;
}

// Maps the first word of a line to the case in Parser::Attribute that reads the rest. Each op
// listed here needs a case there; without one its lines end in the error after the switch.
struct AttributeOp {
    const char* name;
    Op op;
};
const AttributeOp kAttributeOps[] = {
    {"font", Op::Font},     {"attr", Op::TextAttr},       {"language", Op::Language},
    {"align", Op::Align},   {"indent", Op::Indent},       {"spacing", Op::Spacing},
    {"paraspacing", Op::ParaSpacing}, {"border", Op::Border}, {"shadow", Op::Shadow},
    {"lines", Op::Lines},   {"tabs", Op::Tabs},           {"parabreak", Op::ParaBreak},
};

class Parser {
public:
    explicit Parser(Script* script) : s(script) {}

    // Returns false so that callers can report and leave in one statement. A message longer than
    // the buffer is cut by snprintf. Sections and actions added before the failure stay in the
    // script, so a caller has to go by the result of ParseScript and not by the counts.
    bool Fail(uint32_t line, const char* what) {
        std::snprintf(s->error, sizeof s->error, "line %u: %s", static_cast<unsigned>(line), what);
        return false;
    }

    // Expects a trimmed line that starts with '[', as ParseScript passes it, so there is at least
    // one byte to look at. A lone "[" fails because its last byte is not ']'. The name between the
    // brackets must match exactly, without blanks.
    bool Header(Cursor c, uint32_t line) {
        if (c.end[-1] != ']') return Fail(line, "section header without ']'");
        c.end[-1] = '\0';
        const char* name = reinterpret_cast<const char*>(c.p + 1);
        for (uint16_t h = 0; h < kHookCount; ++h) {
            if (std::strcmp(name, kHooks[h].name) != 0) continue;
            if (s->sectionCount >= kMaxSections) return Fail(line, "too many sections");
            Section& section = s->sections[s->sectionCount++];
            // The new section starts at the current end of the action array. Only the newest
            // section receives actions, so each one owns a contiguous run from first to first +
            // count. Repeating a header opens another section for the same hook, meant for its
            // next invocation.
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

        // A return adds no action; it sets the result of the section. It may stand anywhere among
        // the actions, and a second one in the same section replaces the first.
        if (std::strcmp(keyword, "return") == 0) {
            const uint8_t* value = NextWord(c);
            int32_t code = 0;
            if (!value || !ParseNumber(value, -32768, 32767, &code) || NextWord(c))
                return Fail(line, "return takes one 16-bit code");
            section.hasResult = true;
            section.result = static_cast<int16_t>(code);
            return true;
        }

        for (const AttributeOp& candidate : kAttributeOps) {
            if (std::strcmp(keyword, candidate.name) == 0) return Attribute(candidate.op, c, line, section);
        }

        Action object = {};
        const char* why = nullptr;
        // NotMine hands the same word to the next parser, while Done still goes through Emit,
        // which refuses words left over on the line.
        switch (ParseObjectAction(word, c, &object, &why)) {
        case ParseResult::Done:
            return Emit(object, c, line, section);
        case ParseResult::Failed:
            return Fail(line, why);
        case ParseResult::NotMine:
            break;
        }
        switch (ParseTableAction(word, c, &object, &why)) {
        case ParseResult::Done:
            return Emit(object, c, line, section);
        case ParseResult::Failed:
            return Fail(line, why);
        case ParseResult::NotMine:
            break;
        }

        const OpSpec* spec = nullptr;
        for (const OpSpec& candidate : kOps) {
            if (std::strcmp(keyword, candidate.name) == 0) spec = &candidate;
        }
        if (!spec) return Fail(line, "unknown action");

        // The numbers are added as they are read, so "code 1 2 3" makes three actions and a bad
        // later number fails after the earlier ones are in. Only the range of the table row is
        // used here, not its argument counts.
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

        // Built in a local and copied into the script at the very end, so a refused line takes no
        // slot.
        Action action = {spec->op, 0, {0, 0, 0, 0}, nullptr, 0, nullptr, 0, nullptr, 0};
        while (action.argCount < spec->maxArgs) {
            // Looks ahead on a copy, so that a word which turns out to be the start of a name
            // stays unread for the text step below.
            Cursor probe = c;
            SkipBlanks(probe);
            if (probe.p >= probe.end) break;
            // A stream's layout name may follow its first number.
            const uint8_t* first = probe.p + (*probe.p == '-' ? 1 : 0);
            // In "start 3 1 Body" the numbers are 3 and 1, and "Body" ends the loop and becomes
            // the text. A word that begins with a digit is read as a number, not as a name. For a
            // lone '-' at the end of the line, first points to the NUL that ParseScript put there.
            if (spec->op == Op::Start && action.argCount > 0 && !(*first >= '0' && *first <= '9')) break;
            const uint8_t* value = NextWord(c);
            if (!ParseNumber(value, spec->lo, spec->hi, &action.args[action.argCount]))
                return Fail(line, "bad or out-of-range number");
            ++action.argCount;
        }
        if (action.argCount < spec->minArgs) return Fail(line, "too few numbers");
        // The row's range must reach 65535 for the later numbers, so the type gets its narrower
        // limit here.
        if (spec->op == Op::Start && action.args[0] > 255) return Fail(line, "stream types are 0 to 255");

        if (spec->text == TextKind::None) {
            if (NextWord(c)) return Fail(line, "too many arguments");
        } else {
            // The text is the rest of the line after the blank that ended the
            // last word (a name after a number may have more blanks first).
            if (action.argCount) SkipBlanks(c);
            // Blanks at the end of the line are not part of the text, since ParseScript has
            // already cut them off.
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
    // An attribute action: the part, then its words; one action, or for a
    // tab ruler one per stop. Every word is checked; nothing may follow.
    bool Attribute(Op op, Cursor& c, uint32_t line, Section& section) {
        // Most parts fill args[0] with the Part and args[2] and args[3] with values, then leave
        // through Emit, which checks for extra words. Tabs differ: one line may add several
        // actions.
        uint8_t* part = NextWord(c);
        if (!part) return Fail(line, "attribute action without a part");
        // Starts as kOn with zero values, so the cases below set only what differs. With "revert"
        // as the part, args[0] stays kWhole and the whole node is reverted, whatever the op.
        Action a = {op, 4, {kWhole, kOn, 0, 0}, nullptr, 0, nullptr, 0, nullptr, 0};
        if (Is(part, "revert")) {
            a.args[1] = kRevert;
            return Emit(a, c, line, section);
        }
        switch (op) {
        case Op::Font:
            if (Is(part, "face")) {
                a.args[0] = kFace;
                return NameOrRevert(a, c, line, section, true);
            }
            if (Is(part, "size")) {
                a.args[0] = kSize;
                return PointsOrRevert(a, c, line, section, 0, 32767, true, "bad font size");
            }
            if (Is(part, "tightness")) {
                a.args[0] = kTightness;
                const uint8_t* w = NextWord(c);
                if (Is(w, "revert"))
                    a.args[1] = kRevert;
                else if (!ParseNumber(w, 0, 1000, &a.args[2]))
                    return Fail(line, "tightness is 0 to 1000 percent");
                return Emit(a, c, line, section);
            }
            if (Is(part, "color") || Is(part, "background")) {
                a.args[0] = Is(part, "color") ? kTextColor : kBackground;
                return Color(a, 2, c, line, section);
            }
            if (Is(part, "overstrike")) {
                a.args[0] = kOverstrike;
                const uint8_t* w = NextWord(c);
                // With "off" the character stays 0, which stands for none; that is why the numbers
                // start at 1.
                if (!Is(w, "off") && !ParseNumber(w, 1, 255, &a.args[2]))
                    return Fail(line, "overstrike takes a character 1 to 255 or off");
                return Emit(a, c, line, section);
            }
            a.args[0] = kFontBit;
            // "font bold off" gives kFontBit, kOff and the bit 1. The part words handled above
            // must be tested before this lookup, since an unknown word fails here.
            if (!Lookup(part, kFontBits, &a.args[2])) return Fail(line, "unknown font part");
            return Switch(a, c, line, section, true);
        case Op::TextAttr:
            a.args[0] = kTextBit;
            if (!Lookup(part, kTextBits, &a.args[2])) return Fail(line, "unknown text attribute");
            return Switch(a, c, line, section, true);
        case Op::Language:
            a.args[0] = kValue;
            if (!ParseNumber(part, 0, 30, &a.args[2])) return Fail(line, "languages are 0 to 30");
            return Emit(a, c, line, section);
        case Op::Align:
            a.args[0] = kValue;
            if (!Lookup(part, kAlignments, &a.args[2])) return Fail(line, "unknown alignment");
            return Emit(a, c, line, section);
        case Op::Indent:
            a.args[0] = kIndentPart;
            // The length is read only when the part is known, and it may be negative.
            if (!Lookup(part, kIndentParts, &a.args[2]) || !ParsePoints(NextWord(c), -32767, 32767, &a.args[3]))
                return Fail(line, "indent takes left, first, rest or right and a length");
            return Emit(a, c, line, section);
        case Op::Spacing:
            if (Lookup(part, kSpacings, &a.args[2])) {
                a.args[0] = kValue;
            } else if (Is(part, "leading") || Is(part, "custom")) {
                a.args[0] = kSpacingSize;
                // These are the two kinds left out of kSpacings; each takes its length in args[3].
                a.args[2] = Is(part, "leading") ? 5 : 1;
                if (!ParsePoints(NextWord(c), -32767, 32767, &a.args[3])) return Fail(line, "bad spacing length");
            } else if (Is(part, "multiple")) {
                a.args[0] = kMultiple;
                // ParsePoints doubles as a reader of fixed-point numbers: "multiple 2" gives 2 *
                // 65536 = 131072. Its range includes 0, so zero is refused separately.
                if (!ParsePoints(NextWord(c), 0, 100, &a.args[3]) || a.args[3] == 0)
                    return Fail(line, "a multiple is above 0 and at most 100");
            } else {
                return Fail(line, "unknown line spacing");
            }
            return Emit(a, c, line, section);
        case Op::ParaSpacing:
            if (Is(part, "above") || Is(part, "below")) {
                a.args[0] = Is(part, "above") ? kAbove : kBelow;
                const uint8_t* w = NextWord(c);
                if (Is(w, "revert")) {
                    a.args[1] = kRevert;
                } else if (!Lookup(w, kSpacings, &a.args[2])) {
                    a.args[2] = 1;  // CUSTOM: the length itself
                    if (!ParsePoints(w, 0, 32767, &a.args[3])) return Fail(line, "bad paragraph spacing");
                }
                return Emit(a, c, line, section);
            }
            if (Is(part, "atbreaks")) {
                a.args[0] = kAtBreaks;
                const uint8_t* w = NextWord(c);
                if (!Is(w, "on") && !Is(w, "off")) return Fail(line, "atbreaks is on or off");
                a.args[2] = Is(w, "on") ? 0 : 1;  // ALWAYS, NOTATBREAKS
                return Emit(a, c, line, section);
            }
            return Fail(line, "unknown paragraph spacing part");
        case Op::Border: {
            int32_t sides = 0;
            if (!Lookup(part, kSides, &sides)) return Fail(line, "unknown border side");
            const uint8_t* w = NextWord(c);
            if (Is(w, "color")) {
                a.args[0] = kSideColor;
                a.args[2] = sides;
                if (!ParseRGB(NextWord(c), c, &a.args[3])) return Fail(line, "colours are three numbers 0 to 255");
                return Emit(a, c, line, section);
            }
            int32_t style = 0;
            if (!Lookup(w, kLineStyles, &style) && !(w && ParseNumber(w, 0, kLastLineStyle, &style)))
                return Fail(line, "unknown line style");
            a.args[0] = kSide;
            // "border top double1" packs 4 | (2 << 8) = 516. The width stays -1 when none is
            // given, a value a parsed width cannot have because its range starts at 0.
            a.args[2] = sides | (style << 8);
            a.args[3] = -1;
            if (const uint8_t* width = NextWord(c)) {
                if (!ParsePoints(width, 0, 32767, &a.args[3])) return Fail(line, "bad line width");
            }
            return Emit(a, c, line, section);
        }
        case Op::Shadow: {
            if (Is(part, "none")) {
                a.args[0] = kNone;
                return Emit(a, c, line, section);
            }
            if (Is(part, "color")) {
                a.args[0] = kShadowColor;
                if (!ParseRGB(NextWord(c), c, &a.args[3])) return Fail(line, "colours are three numbers 0 to 255");
                return Emit(a, c, line, section);
            }
            if (Is(part, "offset")) {
                a.args[0] = kOffset;
                // The || operator reads the two words in order, so x comes first and y second.
                if (!ParsePoints(NextWord(c), -32767, 32767, &a.args[2]) ||
                    !ParsePoints(NextWord(c), -32767, 32767, &a.args[3]))
                    return Fail(line, "offset takes two lengths");
                return Emit(a, c, line, section);
            }
            int32_t place = 0, depth = 0;
            if (!Lookup(part, kShadowPlaces, &place)) return Fail(line, "unknown shadow part");
            const uint8_t* w = NextWord(c);
            // "shadow topleft deep" packs 3 | (3 << 8) = 771. A word that is no depth name is read
            // as a length, with depth 4 and the length in args[3].
            if (!Lookup(w, kShadowDepths, &depth)) {
                depth = kCustomDepth;
                if (!ParsePoints(w, 0, 32767, &a.args[3])) return Fail(line, "bad shadow depth");
            }
            a.args[0] = kPlace;
            a.args[2] = place | (depth << 8);
            return Emit(a, c, line, section);
        }
        case Op::Lines: {
            int32_t which = 0;
            if (Is(part, "length")) {
                // Two separate statements fix the order in which the words are read: first the
                // line meant, then its length.
                const uint8_t* end = NextWord(c);
                const uint8_t* w = NextWord(c);
                int32_t length = 0;
                if (!Lookup(end, kLineEnds, &which)) return Fail(line, "length is of above, below or right");
                if (!Lookup(w, kLineLengths, &length)) {
                    length = kOtherLength;
                    // The right line, 3, takes only the words "text" and "margin", so a measured
                    // length is refused here and "none" just below. "lines length above margin"
                    // packs 1 | (2 << 8) = 513.
                    if (which == 3 || !ParsePoints(w, 0, 32767, &a.args[3]))
                        return Fail(line, "bad line length");
                }
                if (which == 3 && length == 0) return Fail(line, "the right line is text or margin");
                a.args[0] = kLength;
                a.args[2] = which | (length << 8);
                return Emit(a, c, line, section);
            }
            if (Is(part, "space")) {
                a.args[0] = kDistance;
                if (!Lookup(NextWord(c), kDistances, &which) || !ParsePoints(NextWord(c), 0, 32767, &a.args[3]))
                    return Fail(line, "space takes above, below, left or right and a length");
                a.args[2] = which;
                return Emit(a, c, line, section);
            }
            return Fail(line, "unknown lines part");
        }
        case Op::Tabs: {
            if (Is(part, "none")) {
                a.args[0] = kNone;
                return Emit(a, c, line, section);
            }
            if (Is(part, "delete")) {
                a.args[0] = kTabDelete;
                uint16_t made = 0;
                while (const uint8_t* w = NextWord(c)) {
                    if (!ParsePoints(w, 0, 32767, &a.args[2])) return Fail(line, "bad tab position");
                    // Emit copies the action, so the same local can be changed and used again for
                    // the next position. It must not check for extra words, because those are the
                    // positions still to come.
                    if (!Emit(a, c, line, section, false)) return false;
                    ++made;
                }
                return made ? true : Fail(line, "delete needs a position");
            }
            // A new ruler (an empty one, then its stops), or stops added.
            uint8_t* stop = Is(part, "add") ? NextWord(c) : part;
            // "tabs 36 72:right" makes three actions: the empty ruler, then two stops. "tabs add
            // 36" makes only one and leaves the existing stops in place.
            if (!Is(part, "add")) {
                a.args[0] = kNone;
                if (!Emit(a, c, line, section, false)) return false;
            }
            uint16_t stops = 0;
            a.args[0] = kTabAdd;
            for (; stop; stop = NextWord(c)) {
                // The limit is per line; the empty ruler is not counted, nor are stops added by
                // other lines.
                if (++stops > 22) return Fail(line, "at most 22 tab stops");
                if (!ParseTabStop(stop, &a.args[2], &a.args[3])) return Fail(line, "bad tab stop");
                if (!Emit(a, c, line, section, false)) return false;
            }
            // Zero stops is possible only after "add" with nothing behind it, since otherwise the
            // part itself is the first stop.
            return stops ? true : Fail(line, "tabs needs a stop");
        }
        case Op::ParaBreak:
            // A break may name no next style, so an empty name is accepted here, unlike for a font
            // face.
            if (Is(part, "next")) {
                a.args[0] = kNextStyle;
                return NameOrRevert(a, c, line, section, false);
            }
            a.args[0] = kBreakBit;
            if (!Lookup(part, kBreakBits, &a.args[2])) return Fail(line, "unknown break");
            return Switch(a, c, line, section, false);
        default:
            break;
        }
        return Fail(line, "bad attribute action");
    }

    // Adds the action; with last, nothing may follow on the line.
    bool Emit(const Action& action, Cursor& c, uint32_t line, Section& section, bool last = true) {
        // Checked before Add, so a line with extra words adds nothing at this step.
        if (last && NextWord(c)) return Fail(line, "too many arguments");
        Action* a = Add(section, line);
        if (!a) return false;
        *a = action;
        return true;
    }

    // on, off, or (when allowed) revert.
    bool Switch(Action& a, Cursor& c, uint32_t line, Section& section, bool revert) {
        // A missing word fails like a wrong one, so a switch has no default state in the script.
        const uint8_t* w = NextWord(c);
        if (Is(w, "on"))
            a.args[1] = kOn;
        else if (Is(w, "off"))
            a.args[1] = kOff;
        else if (revert && Is(w, "revert"))
            a.args[1] = kRevert;
        else
            return Fail(line, revert ? "on, off or revert" : "on or off");
        return Emit(a, c, line, section);
    }

    // The rest of the line as a name; the single word "revert" (when
    // allowed) reverts instead. Without required the name may be empty.
    bool NameOrRevert(Action& a, Cursor& c, uint32_t line, Section& section, bool required) {
        SkipBlanks(c);
        if (required && Is(c.p, "revert")) {
            a.args[1] = kRevert;
            return Emit(a, c, line, section);
        }
        if (!Unescape(c.p, c.end, &a.length)) return Fail(line, "bad escape");
        if (a.length) a.text = c.p;
        if (required && !a.length) return Fail(line, "text needed");
        // The name used up the rest of the line. Without this step Emit would take its words for
        // extra arguments.
        c.p = c.end;
        return Emit(a, c, line, section);
    }

    // revert, or a length in points into args[2].
    bool PointsOrRevert(Action& a, Cursor& c, uint32_t line, Section& section, int32_t lo, int32_t hi,
                        bool positive, const char* error) {
        const uint8_t* w = NextWord(c);
        if (Is(w, "revert")) {
            // The positive flag refuses a zero that the range itself lets through, as for font
            // sizes.
            a.args[1] = kRevert;
        } else if (!ParsePoints(w, lo, hi, &a.args[2]) || (positive && a.args[2] <= 0)) {
            return Fail(line, error);
        }
        return Emit(a, c, line, section);
    }

    // revert, transparent or R G B into args[slot].
    bool Color(Action& a, int slot, Cursor& c, uint32_t line, Section& section) {
        const uint8_t* w = NextWord(c);
        // Both words are stored as the mode in args[1] and leave the colour value 0, so a reader
        // must look at the mode before the colour.
        if (Is(w, "revert") || Is(w, "transparent")) {
            a.args[1] = Is(w, "revert") ? kRevert : kTransparent;
        } else if (!ParseRGB(w, c, &a.args[slot])) {
            return Fail(line, "colours are three numbers 0 to 255");
        }
        return Emit(a, c, line, section);
    }

    // Claims the next slot for the caller to fill. The section has to be the newest one, or the
    // runs of actions would no longer be contiguous. The limit of kMaxActions counts all sections
    // together; past it the error is set and null is returned.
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
    // The array's size includes its closing NUL, which the data does not have: 12 - 1 = 11 bytes.
    const uint32_t n = sizeof kScriptMark - 1;
    if (!data || size < n || std::memcmp(data, kScriptMark, n) != 0) return false;
    // The mark must fill its line, so "#testfilters" is refused, as is a blank after the mark. The
    // size test comes first because data[n] does not exist when the data ends with the mark.
    return size == n || data[n] == '\n' || data[n] == '\r';
}

bool ParseScript(uint8_t* buffer, uint32_t size, Script* script) {
    script->sectionCount = 0;
    script->actionCount = 0;
    script->error[0] = '\0';
    Parser parser(script);
    if (size > kMaxScript) return parser.Fail(0, "script too long");
    if (!HasScriptMark(buffer, size)) return parser.Fail(1, "no #testfilter mark");
    // Closes a last line that has no newline. This is the extra byte the buffer must have, written
    // only after the size check above.
    buffer[size] = '\0';

    uint32_t pos = 0;
    for (uint32_t line = 1; pos < size; ++line) {
        uint32_t stop = pos;
        while (stop < size && buffer[stop] != '\n') ++stop;
        // Measured before trimming, so trailing blanks and a carriage return count towards the
        // limit.
        if (stop - pos > kMaxLine) return parser.Fail(line, "line too long");
        buffer[stop] = '\0';  // the '\n', or the NUL after the script
        Cursor c{buffer + pos, buffer + stop};
        pos = stop + 1;
        for (uint8_t* q = c.p; q < c.end; ++q) {
            // Words and texts are handled as NUL-terminated strings, so a NUL in the middle would
            // hide the rest of the line. Comment lines are checked too.
            if (*q == '\0') return parser.Fail(line, "NUL byte in the script");
        }
        while (c.end > c.p && (c.end[-1] == '\r' || IsBlank(c.end[-1]))) *--c.end = '\0';
        SkipBlanks(c);
        // Skipped lines still count, so error messages give the line number of the script as
        // written.
        if (line == 1 || c.p == c.end || *c.p == '#') continue;
        if (*c.p == '[') {
            if (!parser.Header(c, line)) return false;
        } else if (!parser.Statement(c, line)) {
            return false;
        }
    }
    return true;
}

// Sections are stored in script order, so n counts only those of this hook: with sections A, B, A,
// the second A is at index 2. Zero wraps around on the first match and finds nothing.
const Section* FindSection(const Script& script, Hook hook, uint32_t n) {
    for (uint16_t i = 0; i < script.sectionCount; ++i) {
        if (script.sections[i].hook != hook) continue;
        if (--n == 0) return &script.sections[i];
    }
    return nullptr;
}

}  // namespace tf
