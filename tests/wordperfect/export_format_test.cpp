// Character and paragraph formatting of documents of the host's model as
// 5.x codes, against hand-written document-area bytes; and the pieces of
// the formatting writers that need no document.
#include <gtest/gtest.h>

#include "blackbox/alignment.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/language.h"
#include "blackbox/line_spacing.h"
#include "blackbox/page_layout.h"
#include "blackbox/para_spacing.h"
#include "blackbox/tab_set.h"
#include "blackbox/text_attributes.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_code.h"

namespace {

using wp5export::AddText;
using wp5export::Append;
using wp5export::Bytes;
using wp5export::Hex;
using wp5export::Text;
using wp5export::Word;
using wp5export::Zeros;
using wp5test::Cat;
using wp5test::Chars;
using wp5test::Var;

using wp5export::kInch;
using wp5export::kPoint;

// T and kind are passed separately, and nothing here checks that they belong together, so a call
// has to name the matching pair, such as CFTabSet with kTabSet.
template <class T>
T* Node(CFText* t, uint32_t kind) {
    return wp5export::ChangeNode<T>(t, kind);
}

CFFont* Font(CFText* t) { return Node<CFFont>(t, changekind::kFont); }

// An attribute code is three bytes, the code byte closing it as well as opening it: Attr(true, 12)
// gives C3 0C C3, and Attr(false, 12) gives C4 0C C4. The number picks the attribute: below, 12 is
// bold, 8 italic, 5 superscript, 15 small caps, 13 strike-through, 14 underline and 11 double
// underline.
Bytes Attr(bool on, uint8_t number) {
    const uint8_t code = on ? 0xC3 : 0xC4;
    return {code, number, code};
}

// The tab-set code with these position words and type bytes.
// A tab set: the stops' positions and their type bytes (two stops a byte);
// the slots after the last stop hold the end marks the import reads,
// position 0xFFFF and type 15.
Bytes TabSet(std::initializer_list<uint16_t> positions, std::initializer_list<uint8_t> types) {
    // The data is 204 bytes: 100 zero bytes, 40 position words, 20 type bytes and two closing
    // words. At most 40 positions fit this layout, and the caller gives one type byte for each
    // started pair of stops.
    Bytes data;
    Zeros(data, 100);
    for (uint16_t p : positions) Word(data, p);
    for (size_t i = positions.size(); i < 40; ++i) Word(data, 0xFFFF);
    Bytes typeBytes(types);
    // The first stop of a pair is in the high half of its type byte. With an odd number of stops
    // the low half of the last byte belongs to an empty slot and becomes 15: three stops with
    // {0x06, 0x10} are written as 06 1F. The check for an empty list is needed because back() on
    // an empty vector is undefined.
    if (positions.size() % 2 != 0 && !typeBytes.empty()) typeBytes.back() |= 0x0F;
    data.insert(data.end(), typeBytes.begin(), typeBytes.end());
    // Pairs with no stop at all have the end mark in both halves, hence 0xFF.
    for (size_t i = typeBytes.size(); i < 20; ++i) data.push_back(0xFF);
    Word(data, 0);
    Word(data, 0xFFFF);
    return Var(0xD0, 4, data);
}

// An indent code: flags (1 for both sides), the amount it moves, then the
// position reached three times.
Bytes Indent(uint16_t position, uint16_t amount, bool both = false) {
    // Indent(2400, 1200) gives the eleven bytes C2 00 B0 04 60 09 60 09 60 09 C2, words low byte
    // first. The position counts from the page's edge, but the amount is only the distance from
    // where the code starts: 2400 - 1200 for a first indent from the 1-inch margin.
    Bytes b = {0xC2, static_cast<uint8_t>(both ? 1 : 0)};
    Word(b, amount);
    Word(b, position);
    Word(b, position);
    Word(b, position);
    b.push_back(0xC2);
    return b;
}

// The release code that takes back one indent step. The position is the one being left, not the
// one reached: going back from 2400 by way of 1800 to the margin at 1200 takes Release(2400) and
// then Release(1800).
Bytes Release(uint16_t position) {
    Bytes b = {0xC1, 0x80, 0, 0};
    Word(b, position);
    Zeros(b, 2);
    b.push_back(0xC1);
    return b;
}

// Both values are distances from the page's edges, in units of 1200 to the inch, and follow four
// zero bytes. A right indent of 1 inch inside a 1-inch margin is therefore a right margin of 2400.
Bytes Margins(uint16_t left, uint16_t right) {
    Bytes data;
    Zeros(data, 4);
    Word(data, left);
    Word(data, right);
    return Var(0xD0, 1, data);
}

// One document and the bytes it has to become: build fills the main text during the import, and
// expected is the whole document area, so a stray code anywhere fails the case.
struct Case {
    const char* name;
    std::function<void(CFText*)> build;
    Bytes expected;
};

// Each case gets its own Document, so no formatting carries over from the case before. The checks
// don't stop the loop, so one failing case still lets the others run; the name in the message
// tells them apart.
void ExpectBodies(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        wp5export::Document doc;
        doc.Import(c.build);
        // Starts at 0, so an export that never reports success fails the second check even when
        // the bytes match.
        int16_t result = 0;
        EXPECT_EQ(Hex(doc.ExportBody(&result)), Hex(c.expected)) << c.name;
        EXPECT_EQ(result, 1) << c.name;
    }
}

TEST(ExportFormatTest, FontChangesBecomeAttributeAndColourCodes) {
    ExpectBodies({
        {"bold on and off",
         [](CFText* t) {
             AddText(t, "a");
             Font(t)->Set(CFFontAttributes::BOLD, 1, 1);
             AddText(t, "b");
             Font(t)->Set(CFFontAttributes::BOLD, 0, 1);
             AddText(t, "c");
         },
         Cat({Chars("a"), Attr(true, 12), Chars("b"), Attr(false, 12), Chars("c")})},
        {"italic, superscript, small caps, strike-through",
         [](CFText* t) {
             // One font node carries all four changes; the expected codes stand in the order in
             // which they are set here.
             CFFont* f = Font(t);
             f->Set(CFFontAttributes::ITALIC, 1, 1);
             f->Set(CFFontAttributes::SUPERSCRIPT, 1, 1);
             f->Set(CFFontAttributes::SMALLCAPS, 1, 1);
             f->Set(CFFontAttributes::STRIKETHRU, 1, 1);
             AddText(t, "x");
         },
         Cat({Attr(true, 8), Attr(true, 5), Attr(true, 15), Attr(true, 13), Chars("x")})},
        {"word underline",
         [](CFText* t) {
             AddText(t, "a");
             // Word underline and plain underline both use attribute 14. What tells them apart is
             // the D3 code in front of it, with data {1, 0} for words only and {0, 1} for plain
             // underline, so the attribute code alone would lose the difference.
             Font(t)->Set(CFFontAttributes::WORDUNDERLINE, 1, 1);
             AddText(t, "b");
         },
         Cat({Chars("a"), Var(0xD3, 1, {1, 0}), Attr(true, 14), Chars("b")})},
        {"underline",
         [](CFText* t) {
             AddText(t, "a");
             Font(t)->Set(CFFontAttributes::UNDERLINE, 1, 1);
             AddText(t, "b");
         },
         Cat({Chars("a"), Var(0xD3, 1, {0, 1}), Attr(true, 14), Chars("b")})},
        {"double underline",
         [](CFText* t) {
             Font(t)->Set(CFFontAttributes::DBLUNDERLINE, 1, 1);
             AddText(t, "b");
         },
         Cat({Var(0xD3, 1, {0, 1}), Attr(true, 11), Chars("b")})},
        // Only the underline that changes is written, the one going off
        // first: the import reads an off code of an underline that is not
        // on as the whole group going off.
        {"underline, then double underline, then none",
         [](CFText* t) {
             Font(t)->Set(CFFontAttributes::UNDERLINE, 1, 1);
             AddText(t, "a");
             Font(t)->Set(CFFontAttributes::UNDERLINE, 0, 1);
             Font(t)->Set(CFFontAttributes::DBLUNDERLINE, 1, 1);
             AddText(t, "b");
             // The D3 code comes before every change of the underline, even this one, where the
             // only thing that follows it is the double underline going off.
             Font(t)->Set(CFFontAttributes::DBLUNDERLINE, 0, 1);
             AddText(t, "c");
         },
         Cat({Var(0xD3, 1, {0, 1}), Attr(true, 14), Chars("a"), Var(0xD3, 1, {0, 1}), Attr(false, 14),
              Attr(true, 11), Chars("b"), Var(0xD3, 1, {0, 1}), Attr(false, 11), Chars("c")})},
        {"typeface and size write nothing",
         [](CFText* t) {
             AddText(t, "a");
             Font(t)->SetTypeface(reinterpret_cast<const unsigned char*>("Courier"), 1);
             Font(t)->SetPoints(20 * kPoint, 1);
             AddText(t, "b");
         },
         Chars("ab")},
        {"red, then the colour of the style",
         [](CFText* t) {
             AddText(t, "a");
             // The new colour is in the last three data bytes, red first. The first three stay
             // zero in both codes, even in the second, where the colour before it was red.
             // Reverting to the style is written as the colour 0, 0, 0.
             Font(t)->cColor.SetRGB(255, 0, 0, 1);
             AddText(t, "b");
             Font(t)->cColor.SetRevertToStyle(1);
             AddText(t, "c");
         },
         Cat({Chars("a"), Var(0xD1, 0, {0, 0, 0, 0xFF, 0, 0}), Chars("b"), Var(0xD1, 0, {0, 0, 0, 0, 0, 0}),
              Chars("c")})},
    });
}

TEST(ExportFormatTest, NoHyphenationIsWrittenOnlyWhenItChanges) {
    ExpectBodies({
        {"on, still on, off",
         [](CFText* t) {
             AddText(t, "a");
             // HYPHEN set to 1 means that the text must not be hyphenated, the reverse of what the
             // name suggests: it gives 0x9F, and the return to normal hyphenation gives 0x9E.
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->Set(CFTextAttributes::HYPHEN, 1);
             AddText(t, "b");
             // This change starts a new run but leaves the hyphenation as it is, so no code may
             // appear between "b" and "c".
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->Set(CFTextAttributes::PROTECTED, 1);
             AddText(t, "c");
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->Set(CFTextAttributes::HYPHEN, 0);
             AddText(t, "d");
         },
         Cat({Chars("a"), {0x9F}, Chars("bc"), {0x9E}, Chars("d")})},
        {"on for one run, then the style's",
         [](CFText* t) {
             AddText(t, "a");
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->Set(CFTextAttributes::HYPHEN, 1);
             AddText(t, "x");
             // There is no explicit HYPHEN 0 here: reverting to the style has to end the state
             // just as well, and 0x9E is expected before "b".
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->SetRevertToStyle(1);
             AddText(t, "b");
         },
         Cat({Chars("a"), {0x9F}, Chars("x"), {0x9E}, Chars("b")})},
        // A run of only '-' without hyphenation is hard hyphens (0xA9), as
        // the import reads them; the runs after it keep their own state.
        {"hard hyphens, then the style's",
         [](CFText* t) {
             AddText(t, "a");
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->Set(CFTextAttributes::HYPHEN, 1);
             AddText(t, "--");
             // Neither 0x9F nor 0x9E appears in this case: the hard hyphens carry the state
             // themselves, and by the time ordinary text follows it is off again.
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->SetRevertToStyle(1);
             AddText(t, "b");
         },
         Cat({Chars("a"), {0xA9, 0xA9}, Chars("b")})},
        {"a hard hyphen, then no hyphenation kept",
         [](CFText* t) {
             AddText(t, "a");
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->Set(CFTextAttributes::HYPHEN, 1);
             AddText(t, "-");
             // No hyphenation is still on after the hyphen, so 0x9F is put off until "b", the
             // first run that isn't only hyphens: a, A9, 9F, b.
             Node<CFTextAttributes>(t, changekind::kTextAttributes)->Set(CFTextAttributes::PROTECTED, 1);
             AddText(t, "b");
         },
         Cat({Chars("a"), {0xA9, 0x9F}, Chars("b")})},
    });
}

// The letters are the format's own and often not what the language's name suggests, such as SU for
// Finnish and MA for Hungarian. XX is expected for Nynorsk, the system language and BB_RUSSIANIO.
TEST(ExportFormatTest, LanguagesAsTwoLetters) {
    struct LanguageCase {
        lang_type language;
        const char* letters;
    } cases[] = {{BB_FINNISH, "SU"}, {BB_NYNORSK, "XX"}, {BB_AMERICAN, "US"}, {BB_BRITISH, "UK"},
                 {BB_HUNGARIAN, "MA"}, {BB_AUSTRALIAN, "OZ"}, {BB_SYSTEM, "XX"}, {BB_RUSSIANIO, "XX"},
                 {BB_SWISSGERMAN, "SD"}, {BB_ICELANDIC, "IS"}};
    for (const LanguageCase& c : cases) EXPECT_STREQ(LanguageCode(c.language), c.letters) << int(c.language);

    ExpectBodies({
        {"Finnish",
         [](CFText* t) {
             AddText(t, "a");
             CFLanguage* l = Node<CFLanguage>(t, changekind::kLanguage);
             // The field is assigned directly, so the node is marked as changed, and as not
             // reverting to the style, by separate calls.
             l->cLanguage = BB_FINNISH;
             l->SetChangeOn();
             l->SetRevertToStyle(0);
             AddText(t, "b");
         },
         Cat({Chars("a"), Var(0xD3, 0x11, {0, 0, 'S', 'U'}), Chars("b")})},
    });
}

TEST(ExportFormatTest, ParagraphFormattingBeforeTheParagraph) {
    ExpectBodies({
        {"a tab set of three stops after a 1-inch margin",
         [](CFText* t) {
             // Stops are set from the margin but written from the page's edge: 1, 2 and 3 inches
             // become 1200 + 1200, 1200 + 2400 and 1200 + 3600. The types are 0 and 6 in the first
             // byte, then 1 and an end mark in the second.
             CFTabSet* s = Node<CFTabSet>(t, changekind::kTabSet);
             s->Add(kInch, CFTab::LEFT, CFTab::NONE, 1);
             s->Add(2 * kInch, CFTab::RIGHT, CFTab::DOT, 1);
             s->Add(3 * kInch, CFTab::CENTER, CFTab::NONE, 1);
             AddText(t, "a");
         },
         Cat({TabSet({2400, 3600, 4800}, {0x06, 0x10}), Chars("a")})},
        {"one and a half, then double spacing",
         [](CFText* t) {
             // The factor is in 256ths, low byte first: one and a half is 384, or 80 01, and
             // double is 512, or 00 02.
             Node<CFLineSpacing>(t, changekind::kLineSpacing)->SetSpacing(CFLineSpacing::ONE_AND_HALF, 1);
             AddText(t, "a");
             // A paragraph end is added as one raw byte of text and comes out as 0x0A. The second
             // spacing code has to come after it, at the head of the paragraph it applies to.
             const uint8_t paraEnd = PARA_END;
             t->Add(&paraEnd, 1);
             Node<CFLineSpacing>(t, changekind::kLineSpacing)->SetSpacing(CFLineSpacing::DOUBLE, 1);
             AddText(t, "b");
         },
         Cat({Var(0xD0, 2, {0, 0, 0x80, 0x01}), Chars("a"), {0x0A}, Var(0xD0, 2, {0, 0, 0x00, 0x02}), Chars("b")})},
        {"custom line height",
         [](CFText* t) {
             CFLineSpacing* s = Node<CFLineSpacing>(t, changekind::kLineSpacing);
             s->SetSpacing(CFLineSpacing::CUSTOM, 1);
             s->SetSize(18 * kPoint);
             AddText(t, "a");
         },
         // 18 pt is 360 twips, 300 units; the factor stays single.
         Cat({Var(0xD0, 0, {0, 0, 0x2C, 0x01}), Chars("a")})},
        {"12 points below the paragraph",
         [](CFText* t) {
             CFParaSpacing* p = Node<CFParaSpacing>(t, changekind::kParaSpacing);
             p->cSpacingBelow.SetSpacing(CFLineSpacing::CUSTOM, 1);
             // 12 points are 240 twips, and at 1.2 twips a unit that makes 200, in the last word
             // of the eight data bytes.
             p->cSpacingBelow.SetSize(12 * kPoint);
             AddText(t, "a");
         },
         Cat({Var(0xD9, 5, {0, 0, 0, 0, 0, 0, 200, 0}), Chars("a")})},
        {"centred paragraphs",
         [](CFText* t) {
             Node<CFAlignment>(t, changekind::kAlignment)->Set(CFAlignment::CENTER);
             AddText(t, "a");
         },
         Cat({Var(0xD0, 6, {0, 2}), Chars("a")})},
        {"right and justified",
         [](CFText* t) {
             // The second data byte is the alignment: 1 justified, 2 centred, 3 right.
             Node<CFAlignment>(t, changekind::kAlignment)->Set(CFAlignment::RIGHT);
             AddText(t, "a");
             const uint8_t paraEnd = PARA_END;
             t->Add(&paraEnd, 1);
             Node<CFAlignment>(t, changekind::kAlignment)->Set(CFAlignment::JUSTIFY);
             AddText(t, "b");
         },
         Cat({Var(0xD0, 6, {0, 3}), Chars("a"), {0x0A}, Var(0xD0, 6, {0, 1}), Chars("b")})},
    });
}

// Indents are written as indent codes to tab stops, with positions from the
// page's edge (the 1-inch margin is 1200 units).
TEST(ExportFormatTest, IndentsBecomeIndentAndReleaseCodes) {
    ExpectBodies({
        {"a left indent adds a stop where none lies",
         [](CFText* t) {
             // An indent code can only go to a tab stop. None lies at 1 inch, so a tab set with a
             // stop at 2400 is written first, and the indent then moves 1200 units to it.
             CFIndent* i = Node<CFIndent>(t, changekind::kIndent);
             // SetVal gets the address of a field of the same node and the flag for that field;
             // the two have to match. The flag for cAll is CHANGE_LEFT.
             i->SetVal(&i->cAll, kInch, CFIndent::CHANGE_LEFT);
             AddText(t, "a");
         },
         Cat({TabSet({2400}, {0x00}), Indent(2400, 1200), Chars("a")})},
        {"rest and first line at the same place: one indent",
         [](CFText* t) {
             CFIndent* i = Node<CFIndent>(t, changekind::kIndent);
             // Equal values for the first line and the rest are the same as one indent of the
             // whole paragraph, so the bytes equal those of the case above and no release is
             // needed.
             i->SetVal(&i->cRest, kInch, CFIndent::CHANGE_REST);
             i->SetVal(&i->cFirst, kInch, CFIndent::CHANGE_FIRST);
             AddText(t, "a");
         },
         Cat({TabSet({2400}, {0x00}), Indent(2400, 1200), Chars("a")})},
        {"a hanging indent: indents over the stops, releases back",
         [](CFText* t) {
             // Both stops on the way to 1 inch exist already, so the first tab set is just the
             // paragraph's own. Each indent code goes only to the next stop, so 1200 units take
             // two steps of 600. The first line stays at the margin: a stop at 1200 is added, and
             // two releases lead back, the farthest first.
             CFTabSet* s = Node<CFTabSet>(t, changekind::kTabSet);
             s->Add(kInch / 2, CFTab::LEFT, CFTab::NONE, 1);
             s->Add(kInch, CFTab::LEFT, CFTab::NONE, 1);
             CFIndent* i = Node<CFIndent>(t, changekind::kIndent);
             i->SetVal(&i->cRest, kInch, CFIndent::CHANGE_REST);
             AddText(t, "a");
         },
         Cat({TabSet({1800, 2400}, {0x00}), Indent(1800, 600), Indent(2400, 600), TabSet({1200, 1800, 2400}, {0x00, 0x00}),
              Release(2400), Release(1800), Chars("a")})},
        {"a right indent beyond the left ones moves the margins, the next paragraph moves them back",
         [](CFText* t) {
             CFIndent* i = Node<CFIndent>(t, changekind::kIndent);
             // With no left indent there is no indent code that could carry the right one, so the
             // right margin goes from 1200 to 2400. Unlike an indent code, a margin code stays in
             // force after the paragraph, which is why "b" needs a second one to undo it.
             i->SetVal(&i->cRight, kInch, CFIndent::CHANGE_RIGHT);
             AddText(t, "a");
             const uint8_t paraEnd = PARA_END;
             t->Add(&paraEnd, 1);
             Node<CFIndent>(t, changekind::kIndent)->SetRevertToStyle(1);
             AddText(t, "b");
         },
         Cat({Margins(1200, 2400), Chars("a"), {0x0A}, Margins(1200, 1200), Chars("b")})},
        {"the same indent on the next paragraph is written again",
         [](CFText* t) {
             CFIndent* i = Node<CFIndent>(t, changekind::kIndent);
             i->SetVal(&i->cAll, kInch, CFIndent::CHANGE_LEFT);
             AddText(t, "a");
             const uint8_t paraEnd = PARA_END;
             t->Add(&paraEnd, 1);
             i = Node<CFIndent>(t, changekind::kIndent);
             i->SetVal(&i->cAll, kInch, CFIndent::CHANGE_LEFT);
             // The value is the one the paragraph before already had, so the node is marked as
             // changed explicitly. An indent code ends with its paragraph, so the stop and the
             // indent are both expected again before "b", and nothing at all before "c".
             i->SetChangeOn();
             AddText(t, "b");
             t->Add(&paraEnd, 1);
             Node<CFIndent>(t, changekind::kIndent)->SetRevertToStyle(1);
             AddText(t, "c");
         },
         Cat({TabSet({2400}, {0x00}), Indent(2400, 1200), Chars("a"), {0x0A}, TabSet({2400}, {0x00}),
              Indent(2400, 1200), Chars("b"), {0x0A}, Chars("c")})},
        {"both sides by the right indent",
         [](CFText* t) {
             CFIndent* i = Node<CFIndent>(t, changekind::kIndent);
             i->SetVal(&i->cRest, kInch, CFIndent::CHANGE_REST);
             i->SetVal(&i->cFirst, kInch, CFIndent::CHANGE_FIRST);
             // The right indent equals the left one, so the flag for both sides can carry it in
             // the same code, and no margin code is written.
             i->SetVal(&i->cRight, kInch, CFIndent::CHANGE_RIGHT);
             AddText(t, "a");
         },
         Cat({TabSet({2400}, {0x00}), Indent(2400, 1200, true), Chars("a")})},
        {"both sides over a stop: each code moves the right edge by its own step",
         [](CFText* t) {
             // The stop at half an inch splits the move into two steps of 600, which add up to the
             // 1200 wanted on the right as well. No stop lies at 2400, so the tab set is written
             // again with one just before the second step.
             Node<CFTabSet>(t, changekind::kTabSet)->Add(kInch / 2, CFTab::LEFT, CFTab::NONE, 1);
             CFIndent* i = Node<CFIndent>(t, changekind::kIndent);
             i->SetVal(&i->cRest, kInch, CFIndent::CHANGE_REST);
             i->SetVal(&i->cFirst, kInch, CFIndent::CHANGE_FIRST);
             i->SetVal(&i->cRight, kInch, CFIndent::CHANGE_RIGHT);
             AddText(t, "a");
         },
         Cat({TabSet({1800}, {0x00}), Indent(1800, 600, true), TabSet({1800, 2400}, {0x00}),
              Indent(2400, 600, true), Chars("a")})},
    });
}

// The low two bits are the alignment: left 0, centre 1, right 2, numeric 3. A dot or line leader
// adds 4, so a right stop with dots is 2 + 4 = 6. The hyphen leader adds nothing: a centre stop
// with it stays 1.
TEST(ExportFormatTest, TabTypeNibbles) {
    struct TypeCase {
        CFTab::alignStyle align;
        CFTab::leaderStyle leader;
        uint8_t type;
    } cases[] = {{CFTab::LEFT, CFTab::NONE, 0},   {CFTab::CENTER, CFTab::HYPH, 1}, {CFTab::RIGHT, CFTab::DOT, 6},
                 {CFTab::NUMERIC, CFTab::LINE, 7}, {CFTab::LEFT, CFTab::DOT, 4},   {CFTab::NUMERIC, CFTab::NONE, 3}};
    for (const TypeCase& c : cases) {
        CFTab tab(0, c.align, c.leader);
        EXPECT_EQ(TabTypeCode(&tab), c.type) << int(c.align) << " " << int(c.leader);
    }
    // No tab at all counts as a plain left stop.
    EXPECT_EQ(TabTypeCode(nullptr), 0);
}

// More stops than the code has room for: the first 40 are written, nothing
// beyond the code's data.
TEST(ExportFormatTest, TabSetOfMoreThanFortyStops) {
    wp5export::Document doc;
    doc.Export([](CFBlackBox&, wp5export::ExportState& state) {
        CFTabSet tabs;
        // Stop i lies at i tenths of an inch. Multiplying before dividing puts stop 40 at exactly
        // 4 inches, which the position check below relies on.
        for (int32_t i = 1; i <= 45; ++i) tabs.Add(i * kInch / 10, CFTab::RIGHT, CFTab::NONE, 0);
        tabs.SetChangeOn();
        CWPVarCode code(0xD0, 4);
        // The code has to be prepared before WriteTabSet fills it. A failed ASSERT leaves only
        // this lambda, not the test function around it.
        ASSERT_EQ(code.PrepareWrite(), 1);
        EXPECT_EQ(WriteTabSet(&tabs, nullptr, &code), 1);
        const Bytes body = state.Body();
        // 4 bytes of head, 204 of data and 4 of tail. This has to be an ASSERT, because the checks
        // below index into the body.
        ASSERT_EQ(body.size(), 212u);
        // Stop 40 at 4 inches: 4800 + 1200.
        EXPECT_EQ(body[4 + 100 + 78] | (body[4 + 100 + 79] << 8), 6000);
        // The type bytes follow the 100 zero bytes and the 80 bytes of positions. All twenty are
        // 0x22, two right stops each, so no slot is left for an end mark.
        for (size_t i = 0; i < 20; ++i) EXPECT_EQ(body[4 + 180 + i], 0x22) << i;
        // The two closing words of the data, then the tail. The first D0 00 is the length word,
        // 208 for the 4 bytes of head and 204 of data; only the last D0 is the code byte.
        EXPECT_EQ(Hex(Bytes(body.begin() + 204, body.end())), "00 00 FF FF D0 00 04 D0");
    });
}

TEST(ExportFormatTest, TabSetNotSetTakesTheOneInForce) {
    wp5export::Document doc;
    doc.Import([](CFText* t) { AddText(t, "a"); });
    doc.Export([](CFBlackBox& bb, wp5export::ExportState& state) {
        // The current page layout's right page holds a stop at half an inch.
        CFPageLayout* layout = QpNew<CFPageLayout>();
        ASSERT_NE(layout, nullptr);
        layout->GetRightPage()->GetTabSet()->Add(kInch / 2, CFTab::CENTER, CFTab::NONE, 1);
        bb.SetCurrentPageLayout(layout, 1);
        // The text stream is opened by hand, because WriteTabSet is given this text to find the
        // tab set in force. It is closed again below, before the body is compared.
        CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        ASSERT_NE(main, nullptr);
        CFTabSet notSet;
        // The set is marked as changed but holds no stops. The expected bytes therefore come from
        // the page layout alone: 1200 + 600 = 1800, with type 1 for centre.
        notSet.SetChangeOn();
        CWPVarCode code(0xD0, 4);
        ASSERT_EQ(code.PrepareWrite(), 1);
        EXPECT_EQ(WriteTabSet(&notSet, main, &code), 1);
        bb.EndTextStreamExport(1);
        EXPECT_EQ(Hex(state.Body()), Hex(TabSet({1800}, {0x10})));
    });
}

// The record holds heights in twips, not in the units of the written code: 14 points are 280 and 2
// points of leading are 40. The factor is in 256ths, so 2.5 lines are 640.
TEST(ExportFormatTest, LineSpacingIntoTheRecord) {
    struct SpacingCase {
        CFLineSpacing::spacing kind;
        int32_t size;
        double number;
        uint16_t height;
        uint16_t factor;
        uint16_t leading;
    } cases[] = {
        {CFLineSpacing::SINGLE, 0, 1.0, 0, 256, 0},
        {CFLineSpacing::ONE_AND_HALF, 0, 1.0, 0, 384, 0},
        {CFLineSpacing::DOUBLE, 0, 1.0, 0, 512, 0},
        {CFLineSpacing::MULTIPLE, 0, 2.5, 0, 640, 0},
        {CFLineSpacing::LEADING, 2 * kPoint, 1.0, 0, 256, 40},
        {CFLineSpacing::CUSTOM, 14 * kPoint, 1.0, 280, 256, 0},
        // A factor beyond a word is held at the word's top.
        {CFLineSpacing::MULTIPLE, 0, 1e9, 0, 0xFFFF, 0},
    };
    for (const SpacingCase& c : cases) {
        CWPLineSpacing record;
        CFLineSpacing spacing;
        spacing.SetSpacing(c.kind, 1);
        // Size and number are assigned for every kind, also where the kind doesn't use them; those
        // cases pass the neutral values 0 and 1.0.
        spacing.cSize = c.size;
        spacing.cNumber = c.number;
        StoreLineSpacing(&spacing, &record);
        EXPECT_EQ(record.cLineHeight, c.height) << int(c.kind);
        EXPECT_EQ(record.cFactor, c.factor) << int(c.kind);
        EXPECT_EQ(record.cLeading, c.leading) << int(c.kind);
        // The flag is expected only where the factor differs from single spacing, so a custom
        // height or a leading leaves it at 0.
        EXPECT_EQ(record.cbFactorChanged, c.factor != 256 ? 1 : 0) << int(c.kind);
    }
    // No spacing leaves the record as it was.
    CWPLineSpacing record;
    // A value other than 256, so that a write of single spacing would show up.
    record.cFactor = 512;
    CFLineSpacing none;
    none.SetSpacing(CFLineSpacing::NO_SPACING, 1);
    // Being marked as changed isn't enough to make the function write: with NO_SPACING both the
    // factor and its flag have to stay untouched.
    none.SetChangeOn();
    StoreLineSpacing(&none, &record);
    EXPECT_EQ(record.cFactor, 512);
    EXPECT_EQ(record.cbFactorChanged, 0);
}

}  // namespace
