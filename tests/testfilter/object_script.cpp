/*
 * Turns a script line about a named object into an Action, without running it. ParseObjectAction
 * finds the first word in kKeywords, resets the Action and passes a Line and usually the next word
 * to the function for that op. These functions put an ObjectPart number into args[0] and let the
 * helpers of Line take the remaining words from the shared cursor into the other args or the text.
 * Margins differ: their four lengths need all of args, so the op changes instead. Words are cut
 * and unescaped inside the line's own buffer, so that buffer must outlive the Action's text
 * pointers.
 */
#include "tests/testfilter/object_script.h"

#include <cstring>

#include "tests/testfilter/action_line.h"

namespace tf {

namespace {

// In these tables the number beside a word is what ends up in the Action. The words are listed a
// second time in the error texts passed to Choice or Fail, so a new word has to be added in both
// places.
const Word kPapers[] = {{"letter", 1}, {"legal", 2}, {"a3", 3}, {"a4", 4}, {"a5", 5}, {"b5", 6}};
const Word kOrientations[] = {{"portrait", 0}, {"landscape", 1}};
const Word kStarts[] = {{"next", 1}, {"this", 2}, {"odd", 3}, {"even", 4}};
// The numbers are the percentage of the margin that lies outside the border. With a 12 point
// margin, closein leaves 3 points outside and closeout leaves 9.
const Word kBorderPositions[] = {{"inside", 0}, {"closein", 25}, {"mid", 50}, {"closeout", 75}, {"outside", 100}};
const Word kWraps[] = {{"around", 0}, {"nowrap", 1}, {"flowthru", 2}, {"left", 3}, {"right", 4}};
// Each value is a separate bit, and the run skips from 16 to 128. A word missing here, such as
// "head", is refused as an unknown frame type.
const Word kFrameTypes[] = {{"character", 1}, {"anchored", 2}, {"repeatall", 4},  {"repeateven", 8},
                            {"repeatodd", 16}, {"fixed", 128},  {"samepage", 256}, {"intextvert", 512}};
const Word kMarks[] = {{"here", 0}, {"start", 1}, {"end", 2}};
const Word kLayoutTypes[] = {{"page", 1}, {"frame", 2}};
// The limit is also spelled out in the error text of Columns, so both change together.
constexpr int32_t kMaxColumns = 24;

struct Line : ActionLine {
    // One word with escapes as the text, then the rest of the line as text2.
    ParseResult WordAndRest() {
        // The word is cut off first and unescaped second, so an escaped blank stays inside the
        // name: Big\x20dot is taken as one word of ten bytes and shrinks to the seven bytes of
        // "Big dot". The length is stored because it is measured after decoding.
        uint8_t* word = NextWord(c);
        if (!word) return Fail("a name is needed");
        uint8_t* end = word + std::strlen(reinterpret_cast<char*>(word));
        if (!Unescape(word, end, &a->length) || a->length == 0) return Fail("bad name");
        a->text = word;
        SkipBlanks(c);
        if (!Unescape(c.p, c.end, &a->length2)) return Fail("bad escape");
        a->text2 = c.p;  // the contents may be empty
        // Moving the cursor to the end marks the whole line as used, since the second text takes
        // everything that is left, blanks included.
        c.p = c.end;
        return ParseResult::Done;
    }
    template <size_t N>
    ParseResult Choice(int32_t* slot, const Word (&table)[N], const char* why) {
        if (!Lookup(NextWord(c), table, slot)) return Fail(why);
        return Done();
    }
    // on or off into *slot.
    ParseResult Switch(int32_t* slot) {
        const uint8_t* w = NextWord(c);
        if (!Is(w, "on") && !Is(w, "off")) return Fail("on or off");
        *slot = Is(w, "on") ? 1 : 0;
        return Done();
    }
    // COUNT GUTTER into args[1] and args[2].
    ParseResult Columns() {
        if (!Number(&a->args[1], 1, kMaxColumns) || !Points(&a->args[2], 0))
            return Fail("columns take a count 1 to 24 and a gutter");
        return Done();
    }
    // Four lengths into args[0..3].
    ParseResult Margins() {
        // The lengths overwrite args[0] as well, where other actions keep their part. A caller
        // must therefore set an op of its own for margins before it returns, or the top margin
        // would be read as a part number.
        for (int32_t& m : a->args) {
            if (!Points(&m, 0)) return Fail("margins take four lengths: top, bottom, left, right");
        }
        a->argCount = 4;
        return Done();
    }
};

ParseResult StyleAction(Line& l, const uint8_t* part) {
    int32_t& which = l.a->args[0];
    if (Is(part, "paragraph") || Is(part, "character")) {
        which = Is(part, "paragraph") ? kStyleParagraph : kStyleCharacter;
        return l.Rest(true);
    }
    if (Is(part, "description")) {
        which = kStyleDescription;
        return l.Rest(false);
    }
    if (Is(part, "end") || Is(part, "drop")) {
        which = Is(part, "end") ? kStyleEnd : kStyleDrop;
        return l.Done();
    }
    return l.Fail("style takes paragraph, character, description, end or drop");
}

// parastyle / charstyle NAME|none|revert
ParseResult StyleTagAction(Line& l, int32_t part) {
    l.a->args[0] = part;
    SkipBlanks(l.c);
    // The names are compared at the cursor instead of through NextWord, which would end the first
    // word in place and damage a style name of several words. When neither matches, Rest still
    // finds the line whole.
    if (Is(l.c.p, "none") || Is(l.c.p, "revert")) {
        l.a->args[1] = Is(l.c.p, "none") ? kOff : kRevert;
        l.c.p = l.c.end;
        return ParseResult::Done;
    }
    l.a->args[1] = kOn;
    return l.Rest(true);
}

ParseResult LayoutStyleAction(Line& l, const uint8_t* part) {
    int32_t& which = l.a->args[0];
    if (Is(part, "page") || Is(part, "frame")) {
        which = Is(part, "page") ? kLayoutPage : kLayoutFrame;
        return l.Rest(true);
    }
    if (Is(part, "end") || Is(part, "drop")) {
        which = Is(part, "end") ? kLayoutEnd : kLayoutDrop;
        return l.Done();
    }
    return l.Fail("layoutstyle takes page, frame, end or drop");
}

ParseResult PageAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    // Margins are handled before args[0] is bound to which, because here the op tells what the
    // action is and args[0] holds the top margin.
    if (Is(part, "margins")) {
        a.op = Op::PageMargins;
        return l.Margins();
    }
    int32_t& which = a.args[0];
    if (Is(part, "paper")) {
        which = kPagePaper;
        return l.Choice(&a.args[1], kPapers, "paper is letter, legal, a3, a4, a5 or b5");
    }
    if (Is(part, "size")) {
        which = kPageSize;
        // Both lengths must be at least 1, so a page without extent is refused, whereas a frame
        // size may be 0.
        if (!l.Points(&a.args[1], 1) || !l.Points(&a.args[2], 1)) return l.Fail("size takes a length and a width");
        return l.Done();
    }
    if (Is(part, "orientation")) {
        which = kPageOrientation;
        return l.Choice(&a.args[1], kOrientations, "orientation is portrait or landscape");
    }
    if (Is(part, "columns")) {
        which = kPageColumns;
        return l.Columns();
    }
    if (Is(part, "start")) {
        which = kPageStart;
        return l.Choice(&a.args[1], kStarts, "start is next, this, odd or even");
    }
    if (Is(part, "border")) {
        which = kPageBorder;
        return l.Choice(&a.args[1], kBorderPositions, "border is inside, closein, mid, closeout or outside");
    }
    if (Is(part, "send")) {
        which = kPageSend;
        return l.Done();
    }
    if (Is(part, "activate")) {
        which = kPageActivate;
        return l.Rest(false);
    }
    return l.Fail("unknown page part");
}

ParseResult FrameAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    if (Is(part, "margins")) {
        a.op = Op::FrameMargins;
        return l.Margins();
    }
    int32_t& which = a.args[0];
    if (Is(part, "size") || Is(part, "position")) {
        which = Is(part, "size") ? kFrameSize : kFramePosition;
        // One lower bound serves both lengths. A size starts at 0, while a position may be
        // negative, down to -32767.
        const int32_t lo = which == kFrameSize ? 0 : -32767;
        if (!l.Points(&a.args[1], lo) || !l.Points(&a.args[2], lo)) return l.Fail("two lengths are needed");
        return l.Done();
    }
    if (Is(part, "border")) {
        which = kFrameBorder;
        return l.Choice(&a.args[1], kBorderPositions, "border is inside, closein, mid, closeout or outside");
    }
    if (Is(part, "wrap")) {
        which = kFrameWrap;
        return l.Choice(&a.args[1], kWraps, "wrap is around, nowrap, flowthru, left or right");
    }
    if (Is(part, "columns")) {
        which = kFrameColumns;
        return l.Columns();
    }
    if (Is(part, "page")) {
        which = kFramePage;
        if (!l.Number(&a.args[1], 0, 65535)) return l.Fail("page takes a number");
        return l.Done();
    }
    if (Is(part, "type")) {
        which = kFrameType;
        return l.Choice(&a.args[1], kFrameTypes, "unknown frame type");
    }
    if (Is(part, "style")) {
        which = kFrameStyle;
        return l.Rest(true);
    }
    if (Is(part, "grow")) {
        which = kFrameGrow;
        return l.Switch(&a.args[1]);
    }
    return l.Fail("unknown frame part");
}

ParseResult NoteAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    if (Is(part, "initials") || Is(part, "user")) {
        a.args[0] = Is(part, "initials") ? kNoteInitials : kNoteUser;
        return l.Rest(false);
    }
    if (Is(part, "date")) {
        a.args[0] = kNoteDate;
        // A date is stored as a plain number and not checked against a calendar: 20240101 passes,
        // and so does a negative value, but the word "today" fails.
        if (!l.Number(&a.args[1], INT32_MIN + 1, INT32_MAX)) return l.Fail("date takes a number");
        return l.Done();
    }
    if (Is(part, "color")) {
        a.args[0] = kNoteColor;
        // The first number is passed in as a word and the other two are read from the cursor. They
        // are packed with red lowest, so 255 0 0 becomes 0x000000FF and 0 0 255 becomes
        // 0x00FF0000.
        if (!ParseRGB(NextWord(l.c), l.c, &a.args[1])) return l.Fail("colours are three numbers 0 to 255");
        return l.Done();
    }
    return l.Fail("note takes initials, user, date or color");
}

ParseResult DocInfoAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    if (Is(part, "description") || Is(part, "keywords")) {
        a.args[0] = Is(part, "description") ? kInfoDescription : kInfoKeywords;
        return l.Rest(false);
    }
    if (Is(part, "field")) {
        a.args[0] = kInfoField;
        return l.WordAndRest();
    }
    if (Is(part, "created") || Is(part, "revised")) {
        a.args[0] = Is(part, "created") ? kInfoCreated : kInfoRevised;
        if (!l.Number(&a.args[1], 0, INT32_MAX)) return l.Fail("a time is a number from 0");
        return l.Done();
    }
    return l.Fail("docinfo takes description, keywords, field, created or revised");
}

const Word kNumberings[] = {{"footnote", 1}, {"enddoc", 2}, {"enddivision", 3}};
const Word kResets[] = {{"document", 0}, {"division", 1}, {"page", 2}};
const Word kBrackets[] = {{"none", 0}, {"square", 1}, {"paren", 2}, {"dash", 3}, {"curly", 4}};

// notes NUMBERING start N | reset WHEN | superscript on|off | bracket KIND
ParseResult NotesAction(Line& l, const uint8_t* numbering) {
    Action& a = *l.a;
    // The word after the keyword is the numbering here and the part comes third, so the value
    // moves on to args[2]. "notes footnote start 5" gives kNotesStart, 1 and 5.
    if (!Lookup(numbering, kNumberings, &a.args[1])) return l.Fail("notes take footnote, enddoc or enddivision");
    const uint8_t* part = NextWord(l.c);
    if (Is(part, "start")) {
        a.args[0] = kNotesStart;
        if (!l.Number(&a.args[2], 0, 65535)) return l.Fail("start takes a number");
        return l.Done();
    }
    if (Is(part, "reset")) {
        a.args[0] = kNotesReset;
        return l.Choice(&a.args[2], kResets, "reset is document, division or page");
    }
    if (Is(part, "superscript")) {
        a.args[0] = kNotesSuperscript;
        return l.Switch(&a.args[2]);
    }
    if (Is(part, "bracket")) {
        a.args[0] = kNotesBracket;
        return l.Choice(&a.args[2], kBrackets, "bracket is none, square, paren, dash or curly");
    }
    return l.Fail("notes take start, reset, superscript or bracket");
}

ParseResult OutlineAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    if (Is(part, "revert")) {
        a.args[0] = kEffectsRevert;
        return l.Done();
    }
    if (Is(part, "level") || Is(part, "position")) {
        a.args[0] = Is(part, "level") ? kOutlineLevel : kOutlinePosition;
        // The range depends on args[0], which therefore has to be set first. "outline position 0"
        // passes, but "outline level 0" does not.
        if (!l.Number(&a.args[1], a.args[0] == kOutlineLevel ? 1 : 0, a.args[0] == kOutlineLevel ? 9 : 255))
            return l.Fail("level is 1 to 9, position 0 to 255");
        return l.Done();
    }
    if (Is(part, "heading") || Is(part, "smart")) {
        a.args[0] = Is(part, "heading") ? kOutlineHeading : kOutlineSmart;
        return l.Switch(&a.args[1]);
    }
    return l.Fail("outline takes level, position, heading, smart or revert");
}

ParseResult BulletAction(Line& l, const uint8_t* part) {
    Action& a = *l.a;
    // Revert yields the same part as "outline revert", because both undo the one node that holds
    // outline and bullet together; only the op differs.
    if (Is(part, "revert") || Is(part, "none")) {
        a.args[0] = Is(part, "revert") ? kEffectsRevert : kBulletNone;
        return l.Done();
    }
    if (Is(part, "use")) {
        a.args[0] = kBulletUse;
        return l.Rest(true);
    }
    if (Is(part, "rightalign") || Is(part, "skipped")) {
        a.args[0] = Is(part, "rightalign") ? kBulletRightAlign : kBulletSkipped;
        return l.Switch(&a.args[1]);
    }
    if (Is(part, "define")) {
        a.args[0] = kBulletDefine;
        // "keep" is looked at without cutting the line: NextWord ends the
        // word it takes in place.
        SkipBlanks(l.c);
        // The length test comes first so that the fifth byte is read only if it exists. In "keep
        // Dot -" the flag is set and the name is Dot. In "keeper x" the fifth byte is no blank, so
        // keeper is the name, and a lone "keep" at the end of the line is a name too.
        if (l.c.end - l.c.p > 4 && std::memcmp(l.c.p, "keep", 4) == 0 && IsBlank(l.c.p[4])) {
            a.args[1] = 1;
            l.c.p += 4;
        }
        return l.WordAndRest();
    }
    return l.Fail("bullet takes use, none, define, rightalign, skipped or revert");
}

struct Keyword {
    const char* name;
    Op op;
};
// Two keywords share Op::StyleTag, so the op alone can't tell a paragraph tag from a character
// tag.
const Keyword kKeywords[] = {
    {"style", Op::Style},     {"parastyle", Op::StyleTag}, {"charstyle", Op::StyleTag}, {"layoutstyle", Op::LayoutStyle},
    {"page", Op::Page},       {"frame", Op::Frame},        {"note", Op::Note},          {"docinfo", Op::DocInfo},
    {"settings", Op::Settings}, {"bookmark", Op::Bookmark}, {"outline", Op::Outline},   {"bullet", Op::Bullet},
    {"fetchlayout", Op::FetchLayout}, {"notes", Op::Notes},
};

}  // namespace

ParseResult ParseObjectAction(const uint8_t* keyword, Cursor& c, Action* out, const char** error) {
    const Keyword* found = nullptr;
    for (const Keyword& k : kKeywords) {
        if (Is(keyword, k.name)) found = &k;
    }
    // Nothing has been written and the cursor has not moved at this point, so the caller can still
    // try the line as another kind of action.
    if (!found) return ParseResult::NotMine;
    *out = Action{found->op, 2, {0, 0, 0, 0}, nullptr, 0, nullptr, 0, nullptr, 0};
    Line l{{c, out, error}};
    // This goes ahead of the NextWord below, since a style name follows the keyword directly and
    // must not be cut as a part. The keyword is compared once more to choose the tag.
    if (found->op == Op::StyleTag) return StyleTagAction(l, Is(keyword, "parastyle") ? kParaStyleTag : kCharStyleTag);

    // The word is taken through c after l was built on it; l carries on behind the part because
    // both use the same cursor.
    const uint8_t* part = NextWord(c);
    if (!part) return l.Fail("a part is needed");
    switch (found->op) {
    case Op::Style: return StyleAction(l, part);
    case Op::LayoutStyle: return LayoutStyleAction(l, part);
    case Op::Page: return PageAction(l, part);
    case Op::Frame: return FrameAction(l, part);
    case Op::Note: return NoteAction(l, part);
    case Op::DocInfo: return DocInfoAction(l, part);
    case Op::Notes: return NotesAction(l, part);
    case Op::Outline: return OutlineAction(l, part);
    case Op::Bullet: return BulletAction(l, part);
    case Op::Settings:
        if (!Is(part, "send")) return l.Fail("settings takes send");
        out->args[0] = kSettingsSend;
        return l.Done();
    case Op::Bookmark:
        out->args[0] = kBookmark;
        if (!Lookup(part, kMarks, &out->args[1])) return l.Fail("bookmark takes here, start or end");
        return l.Rest(true);
    case Op::FetchLayout:
        out->args[0] = kFetchLayout;
        if (!Lookup(part, kLayoutTypes, &out->args[1])) return l.Fail("fetchlayout takes page or frame");
        return l.Rest(true);
    default:
        return l.Fail("bad object action");
    }
}

}  // namespace tf
