/*
 * Turns a script line that begins with a table, cell, item or footnote keyword into an Action: an
 * op, four integers and up to three texts. ParseTableAction looks up the keyword, clears the
 * record and passes a Line, which joins cursor, record and error slot, to the parser for that
 * group. The parsers take words from left to right, so the order of their reads is the syntax of
 * the line. args[0] says which part or item was given, except in a join, where it is a coordinate.
 * A parser stops at the first bad word, and the record may then be partly filled.
 */
#include "tests/testfilter/table_script.h"

#include <cstring>

#include "tests/testfilter/action_line.h"

namespace tf {

// Only 17 of the formats 0 to 52 have a name here; the others can be given by number.
const Word kCellFormats[17] = {
    {"none", 0},          {"britishpound", 6}, {"canadiandollar", 7}, {"ecu", 11},      {"frenchfranc", 13},
    {"germanmark", 14},   {"japaneseyen", 22}, {"swissfranc", 40},    {"usdollar", 43}, {"othercurrency", 44},
    {"default", 45},      {"general", 47},     {"fixed", 48},         {"comma", 49},    {"percent", 50},
    {"scientific", 51},   {"label", 52},
};

namespace {

// The framework's largest table (CFTable::kMaxRows, kMaxCols).
constexpr int32_t kLastRow = 32766;
// The last row and column are indexes from 0. The start action takes counts instead, so it adds
// one to both.
constexpr int32_t kLastCol = 254;
constexpr int32_t kLastFormat = 52;
constexpr int32_t kMaxDecimals = 15;

// Tables and rows need lists of their own: 16 is spanpages for a table but span for a row, and
// heading or center is accepted in just one of them.
const Word kTableAttrs[] = {{"autogrow", 1}, {"center", 4}, {"honorprotect", 8}, {"spanpages", 16},
                            {"noresize", 32}};
const Word kRowAttrs[] = {{"autogrow", 1}, {"heading", 2}, {"span", 16}};
// The import side compares these values directly to choose the number part and the side, so they
// can't be renumbered here alone.
const Word kNumberParts[] = {{"any", 0}, {"negative", 1}, {"zero", 2}};
const Word kSides[] = {{"before", 0}, {"after", 1}};
const Word kLeaders[] = {{"none", 0}, {"dot", 1}, {"dash", 2}, {"under", 3}};
// The date and time fields, whose text is the format letter.
const Word kDateFields[] = {{"date", 23}, {"time", 45}, {"createdate", 3}, {"createtime", 43},
                            {"editdate", 7}, {"edittime", 44}};

// Goes by the number and not the word, so "field 23 d" is treated just like "field date d".
bool IsDateField(int32_t type) {
    for (const Word& w : kDateFields) {
        if (w.value == type) return true;
    }
    return false;
}

// Adds readers but no data members, so ParseTableAction can fill the base with nested braces.
struct Line : ActionLine {
    // on or off into *slot.
    bool Switch(int32_t* slot) {
        const uint8_t* w = NextWord(c);
        // A missing word fails here as well, because Is is false for null.
        if (!Is(w, "on") && !Is(w, "off")) return false;
        *slot = Is(w, "on") ? 1 : 0;
        return true;
    }
    // An optional last word: *slot = 1 when it is `word`, 0 when there is none.
    ParseResult Flag(int32_t* slot, const char* word) {
        const uint8_t* w = NextWord(c);
        // The slot keeps the 0 it got when the record was cleared. As NextWord returned null, the
        // line is already used up.
        if (!w) return ParseResult::Done;
        if (!Is(w, word)) return Fail("unknown last word");
        *slot = 1;
        return Done();
    }
};

ParseResult TableAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    // A reference, so setting which fills args[0], the value TableAction on the import side
    // switches on.
    int32_t& which = a.args[0];
    if (Is(part, "start")) {
        which = kTableStart;
        if (!l.Number(&a.args[1], 1, kLastRow + 1) || !l.Number(&a.args[2], 1, kLastCol + 1))
            return l.Fail("start takes rows 1 to 32767 and columns 1 to 255");
        return l.Flag(&a.args[3], "parallel");
    }
    if (Is(part, "end")) {
        which = kTableEnd;
        return l.Done();
    }
    if (Is(part, "cell")) {
        which = kTableCell;
        if (!l.Number(&a.args[1], 0, kLastRow) || !l.Number(&a.args[2], 0, kLastCol))
            return l.Fail("cell takes a row 0 to 32766 and a column 0 to 254");
        return l.Flag(&a.args[3], "keep");
    }
    if (Is(part, "rowheight") || Is(part, "colwidth")) {
        const bool row = Is(part, "rowheight");
        which = row ? kTableRowHeight : kTableColWidth;
        // Rows and columns share the slots: index in args[1], length in args[2], lock in args[3].
        // Only the upper bound of the index differs.
        if (!l.Number(&a.args[1], 0, row ? kLastRow : kLastCol) || !l.Points(&a.args[2]))
            return l.Fail(row ? "rowheight takes a row and a length" : "colwidth takes a column and a length");
        return l.Flag(&a.args[3], "lock");
    }
    if (Is(part, "defaultheight") || Is(part, "defaultwidth")) {
        which = Is(part, "defaultheight") ? kTableDefaultHeight : kTableDefaultWidth;
        // There is no index here, so the length goes to args[1] and not to args[2] as with the
        // sizes of single rows and columns.
        if (!l.Points(&a.args[1])) return l.Fail("a default size takes a length");
        return l.Done();
    }
    if (Is(part, "rowmargins") || Is(part, "colmargins")) {
        const bool row = Is(part, "rowmargins");
        which = row ? kTableRowMargins : kTableColMargins;
        if (!l.Number(&a.args[1], 0, row ? kLastRow : kLastCol) || !l.Points(&a.args[2]) || !l.Points(&a.args[3]))
            return l.Fail(row ? "rowmargins take a row, top and bottom" : "colmargins take a column, left and right");
        return l.Done();
    }
    if (Is(part, "gutter")) {
        which = kTableGutter;
        if (!l.Number(&a.args[1], 0, kLastCol) || !l.Points(&a.args[2]))
            return l.Fail("gutter takes a column and a length");
        return l.Done();
    }
    if (Is(part, "visitcells")) {
        which = kTableVisitCells;
        if (!l.Switch(&a.args[1])) return l.Fail("on or off");
        return l.Done();
    }
    if (Is(part, "join")) {
        // The two corners, first row and column, then last.
        a.op = Op::TableJoin;
        // The corners need all four slots, which leaves none for a part code; the changed op is
        // what tells a join from the other table actions.
        a.argCount = 4;
        if (!l.Number(&a.args[0], 0, kLastRow) || !l.Number(&a.args[1], 0, kLastCol) ||
            !l.Number(&a.args[2], 0, kLastRow) || !l.Number(&a.args[3], 0, kLastCol))
            return l.Fail("join takes two corners: row column row column");
        return l.Done();
    }
    if (Is(part, "attr")) {
        which = kTableAttr;
        // The order of the two calls matters: each takes the next word, and || runs the second
        // only if the first succeeded.
        if (!Lookup(NextWord(l.c), kTableAttrs, &a.args[1]) || !l.Switch(&a.args[2]))
            return l.Fail("attr takes autogrow, center, honorprotect, spanpages or noresize and on or off");
        return l.Done();
    }
    if (Is(part, "rowattr")) {
        which = kTableRowAttr;
        if (!l.Number(&a.args[1], 0, kLastRow) || !Lookup(NextWord(l.c), kRowAttrs, &a.args[2]) ||
            !l.Switch(&a.args[3]))
            return l.Fail("rowattr takes a row, autogrow, heading or span, and on or off");
        return l.Done();
    }
    return l.Fail("unknown table part");
}

ParseResult CellAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    int32_t& which = a.args[0];
    if (Is(part, "format")) {
        which = kCellFormat;
        const uint8_t* w = NextWord(l.c);
        // A name is tried first, then a number: "cell format percent 2" and "cell format 50 2"
        // both give 50 and 2. The null check is needed because ParseNumber reads its first byte at
        // once.
        if (!Lookup(w, kCellFormats, &a.args[1]) && !(w && ParseNumber(w, 0, kLastFormat, &a.args[1])))
            return l.Fail("unknown number format");
        // -1 stands for no decimals given, since 0 is a valid number of them.
        a.args[2] = -1;
        if (const uint8_t* decimals = NextWord(l.c)) {
            if (!ParseNumber(decimals, 0, kMaxDecimals, &a.args[2])) return l.Fail("decimals are 0 to 15");
        }
        return l.Done();
    }
    if (Is(part, "numbertext")) {
        which = kCellNumberText;
        if (!Lookup(NextWord(l.c), kNumberParts, &a.args[1]) || !Lookup(NextWord(l.c), kSides, &a.args[2]))
            return l.Fail("numbertext takes any, negative or zero, and before or after");
        return l.Rest(false);
    }
    if (Is(part, "formula")) {
        which = kCellFormula;
        // The formula's text is required: "cell formula" alone is refused.
        return l.Rest(true);
    }
    if (Is(part, "pagebreak")) {
        which = kCellPageBreak;
        return l.Done();
    }
    if (Is(part, "protect")) {
        which = kCellProtect;
        if (!l.Switch(&a.args[1])) return l.Fail("on or off");
        return l.Done();
    }
    if (Is(part, "leader")) {
        which = kCellLeader;
        if (!Lookup(NextWord(l.c), kLeaders, &a.args[1])) return l.Fail("leader is none, dot, dash or under");
        return l.Done();
    }
    return l.Fail("unknown cell part");
}

// pagenumber [style N] [base N] [value N] [high N] [low N] [option4 on|off]
// [before WORD] [after WORD], each at most once; the rest are the item's own.
ParseResult PageNumberAction(Line& l) {
    Action& a = *l.a;
    a.args[0] = kItemPageNumber;
    // The values used for parts the line leaves out. A bare "pagenumber" gives 65536, 1 and 1 in
    // args[1] to args[3], as option4 is on by default.
    int32_t style = 0, high = 0, low = 0, option4 = 1, base = 1, value = 1;
    uint16_t seen = 0;
    while (const uint8_t* key = NextWord(l.c)) {
        static const char* const kKeys[] = {"style", "base", "value", "high", "low", "option4", "before", "after"};
        // k is the position in kKeys, the bit in seen and the case label below, so a new key needs
        // its place in the list, its case and a higher limit than 8.
        uint16_t k = 0;
        while (k < 8 && !Is(key, kKeys[k])) ++k;
        if (k == 8) return l.Fail("pagenumber takes style, base, value, high, low, option4, before and after");
        if (seen & (1u << k)) return l.Fail("a pagenumber part is given twice");
        seen = static_cast<uint16_t>(seen | (1u << k));
        bool ok = true;
        switch (k) {
        case 0: ok = l.Number(&style, 0, 4); break;
        case 1: ok = l.Number(&base, 0, 65535); break;
        case 2: ok = l.Number(&value, 0, 65535); break;
        case 3: ok = l.Number(&high, 0, 2); break;
        case 4: ok = l.Number(&low, 0, 2); break;
        case 5: ok = l.Switch(&option4); break;
        case 6: ok = l.Name(&a.text, &a.length); break;
        // Reached with k = 7, the after key; k = 8 has already failed above.
        default: ok = l.Name(&a.text2, &a.length2); break;
        }
        if (!ok) return l.Fail("bad pagenumber value");
    }
    // Packs four values into one slot: style from bit 0, high from bit 8, low from bit 12 and
    // option4 at bit 16. The ranges checked above keep them from overlapping. Style 2, high 1 and
    // low 2 with option4 on give 2 + 256 + 8192 + 65536 = 73986.
    a.args[1] = style | (high << 8) | (low << 12) | (option4 << 16);
    a.args[2] = base;
    a.args[3] = value;
    // The loop ends only when no word is left, so nothing can trail here.
    return ParseResult::Done;
}

// field TYPE [TEXT]: a date or time field takes its format letter, any
// other its formula.
ParseResult FieldAction(Line& l) {
    Action& a = *l.a;
    a.args[0] = kItemField;
    const uint8_t* type = NextWord(l.c);
    // The named types are a shorthand for numbers in the same range, so "time" and 45 give the
    // same result.
    if (!Lookup(type, kDateFields, &a.args[1]) && !(type && ParseNumber(type, 1, 45, &a.args[1])))
        return l.Fail("field takes a type 1 to 45, date, time, createdate, createtime, editdate or edittime");
    if (l.Rest(false) == ParseResult::Failed) return ParseResult::Failed;
    if (IsDateField(a.args[1])) {
        if (a.length > 1) return l.Fail("a date or time field takes one format letter");
        // The letter is moved from the text to args[2] and the text is cleared: "field date d"
        // leaves 23 in args[1] and 100 in args[2]. Without a letter args[2] is 0.
        a.args[2] = a.length ? a.text[0] : 0;
        a.text = nullptr;
        a.length = 0;
    }
    return ParseResult::Done;
}

// Tells the items apart by keyword, because they share one op. What matches none of the tests is
// read as outlinenumber, so a new item keyword needs a branch ahead of that part.
ParseResult ItemAction(Line& l, const uint8_t* keyword) {
    Action& a = *l.a;
    if (Is(keyword, "pagenumber")) return PageNumberAction(l);
    if (Is(keyword, "field")) return FieldAction(l);
    if (Is(keyword, "docvar")) {
        a.args[0] = kItemDocVariable;
        if (!l.Number(&a.args[1], 1, 14)) return l.Fail("docvar takes a type 1 to 14");
        return l.Rest(false);
    }
    if (Is(keyword, "ddemark")) {
        a.args[0] = kItemDde;
        if (!l.Name(&a.text, &a.length) || !l.Name(&a.text2, &a.length2) || !l.Name(&a.text3, &a.length3))
            return l.Fail("ddemark takes an application, a topic and an item");
        return l.Done();
    }
    if (Is(keyword, "unicode")) {
        a.args[0] = kItemUnicode;
        // Starts at 1, so a NUL character can't be inserted.
        if (!l.Number(&a.args[1], 1, 0xFFFF)) return l.Fail("unicode takes a code unit 1 to 0xFFFF");
        return l.Done();
    }
    // outlinenumber KIND [LEVEL]
    a.args[0] = kItemOutline;
    // A missing level is kept as -1, because 0 is a level of its own.
    a.args[2] = -1;
    if (!l.Number(&a.args[1], 1, 7)) return l.Fail("outlinenumber takes a kind 1 to 7");
    if (const uint8_t* level = NextWord(l.c)) {
        if (!ParseNumber(level, 0, 9, &a.args[2])) return l.Fail("levels are 0 to 9");
    }
    return l.Done();
}

struct Keyword {
    const char* name;
    Op op;
};
const Keyword kKeywords[] = {
    {"table", Op::Table},     {"cell", Op::Cell},          {"pagenumber", Op::Item}, {"field", Op::Item},
    {"docvar", Op::Item},     {"ddemark", Op::Item},       {"unicode", Op::Item},    {"outlinenumber", Op::Item},
    {"footnote", Op::Footnote},
};

}  // namespace

ParseResult ParseTableAction(const uint8_t* keyword, Cursor& c, Action* out, const char** error) {
    const Keyword* found = nullptr;
    for (const Keyword& k : kKeywords) {
        if (Is(keyword, k.name)) found = &k;
    }
    // Returns before *out or the cursor is touched, so the line is still whole for the caller.
    if (!found) return ParseResult::NotMine;
    *out = Action{found->op, 4, {0, 0, 0, 0}, nullptr, 0, nullptr, 0, nullptr, 0};
    Line l{{c, out, error}};
    // Items must branch off before the next word is taken: in "docvar 3" it is already the value,
    // not a part.
    if (found->op == Op::Item) return ItemAction(l, keyword);
    const uint8_t* part = NextWord(c);
    if (!part) return l.Fail("a part is needed");
    switch (found->op) {
    case Op::Table: return TableAction(l, part);
    case Op::Cell: return CellAction(l, part);
    default:
        // Of the ops in kKeywords, only Footnote gets here, and placement is the one part it has.
        out->args[0] = kFootnotePlacement;
        if (!Is(part, "placement") || !l.Number(&out->args[1], 0, 2)) return l.Fail("footnote takes placement 0 to 2");
        return l.Done();
    }
}

}  // namespace tf
