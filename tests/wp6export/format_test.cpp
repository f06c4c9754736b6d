// The 6.x codes of the formatting changes, over documents of the host's
// model, against hand-written bytes: each variable code is the group, the
// subgroup, its total size, flags 0, the size of its non-deletable data,
// the values, the total size again and the group.
#include <gtest/gtest.h>

#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/language.h"
#include "blackbox/line_spacing.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "tests/common/mem_host.h"
#include "tests/wordperfect/wp5_export_session.h"

namespace {

using qptest::Cat;
using wp5export::AddText;
using wp5export::Bytes;
using wp5export::ExpectBodies;

using wp5export::kInch;
using wp5export::kPoint;

CFFont* Font(CFText* t) { return wp5export::ChangeNode<CFFont>(t, changekind::kFont); }

// A variable code: total 10 + the values.
Bytes Var(uint8_t group, uint8_t subgroup, uint16_t nonDeletable, const Bytes& values) {
    // The 10 fixed bytes are seven before the values (group, subgroup, two of size, flags, two of
    // data size) and three after (size again, group). Var(0xD4, 2, 1, {0}) is therefore D4 02 0B
    // 00 00 01 00 00 0B 00 D4. nonDeletable is written as passed, not derived from values, so the
    // two must be kept in step by hand.
    const uint16_t total = static_cast<uint16_t>(10 + values.size());
    Bytes b = {group, subgroup, static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), 0,
               static_cast<uint8_t>(nonDeletable), static_cast<uint8_t>(nonDeletable >> 8)};
    b.insert(b.end(), values.begin(), values.end());
    qptest::Bytes(b, {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), group});
    return b;
}
// Low byte first: 2400 is 0x0960 and becomes 60 09.
Bytes Word(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
// Attribute codes have a fixed length of three bytes and carry no size: bold on is F2 0C F2, bold
// off F3 0C F3.
Bytes Attr(bool on, uint8_t number) {
    const uint8_t code = on ? 0xF2 : 0xF3;
    return {code, number, code};
}

void Language(CFText* t, lang_type language) {
    CFLanguage* l = wp5export::ChangeNode<CFLanguage>(t, changekind::kLanguage);
    // The language is assigned straight to the field, so the change is switched on, and kept from
    // reverting to the style, by the two calls after it.
    l->cLanguage = language;
    l->SetChangeOn();
    l->SetRevertToStyle(0);
}

// Each case gives a name, a function that fills the text, and the exact body expected. The order
// of the calls matters: a change is expected just ahead of the text added after it.
TEST(Wp6ExportFormat, CharacterChanges) {
    ExpectBodies({
        {"bold on and off",
         [](CFText* t) {
             AddText(t, "a");
             Font(t)->Set(CFFontAttributes::BOLD, 1, 1);
             AddText(t, "b");
             Font(t)->Set(CFFontAttributes::BOLD, 0, 1);
             AddText(t, "c");
         },
         Cat({{'a'}, Attr(true, 12), {'b'}, Attr(false, 12), {'c'}})},
        {"word underline: mode 0, then underline",
         [](CFText* t) {
             // Both kinds of underline use attribute 14; only the mode code ahead of it tells them
             // apart, 0 here and 1 in the next case. The expected body ends with the text, with no
             // off code for an attribute still on.
             Font(t)->Set(CFFontAttributes::WORDUNDERLINE, 1, 1);
             AddText(t, "b");
         },
         Cat({Var(0xD4, 2, 1, {0}), Attr(true, 14), {'b'}})},
        {"plain underline: mode 1",
         [](CFText* t) {
             Font(t)->Set(CFFontAttributes::UNDERLINE, 1, 1);
             AddText(t, "b");
         },
         Cat({Var(0xD4, 2, 1, {1}), Attr(true, 14), {'b'}})},
        {"red, then the colour of the style",
         [](CFText* t) {
             AddText(t, "a");
             Font(t)->cColor.SetRGB(255, 0, 0, 1);
             AddText(t, "b");
             // Going back to the style's colour still writes a full colour code, here with black
             // as its value.
             Font(t)->cColor.SetRevertToStyle(1);
             AddText(t, "c");
         },
         Cat({{'a'}, Var(0xD4, 24, 3, {0xFF, 0, 0}), {'b'}, Var(0xD4, 24, 3, {0, 0, 0}), {'c'}})},
        {"Finnish, then American English",
         [](CFText* t) {
             Language(t, BB_FINNISH);
             AddText(t, "a");
             Language(t, BB_AMERICAN);
             AddText(t, "b");
             // Nynorsk is expected as the letters XX, where the two languages before it have
             // letter pairs of their own.
             Language(t, BB_NYNORSK);
             AddText(t, "c");
         },
         Cat({Var(0xD4, 28, 2, {'S', 'U'}), {'a'}, Var(0xD4, 28, 2, {'E', 'N'}), {'b'}, Var(0xD4, 28, 2, {'X', 'X'}),
              {'c'}})},
    });
}

TEST(Wp6ExportFormat, ParagraphChanges) {
    ExpectBodies({
        // Positions from the page's edge: stops at 1 and 2 inches after the
        // 1-inch margin are at 2400 and 3600 units.
        {"a tab set of two stops",
         [](CFText* t) {
             // After three zeros and the stop count 2, each stop is a type byte and a position:
             // 0x00 for left without a leader, 0x12 for right with dots. The total is 10 + 4 + 2 *
             // 3 = 20.
             CFTabSet* s = wp5export::ChangeNode<CFTabSet>(t, changekind::kTabSet);
             s->Add(kInch, CFTab::LEFT, CFTab::NONE, 1);
             s->Add(2 * kInch, CFTab::RIGHT, CFTab::DOT, 1);
             AddText(t, "a");
         },
         Cat({{0xD3, 4, 20, 0, 0, 6, 0, 0, 0, 0, 2, 0x00}, Word(2400), {0x12}, Word(3600), {20, 0, 0xD3}, {'a'}})},
        {"centred",
         [](CFText* t) {
             wp5export::ChangeNode<CFAlignment>(t, changekind::kAlignment)->Set(CFAlignment::CENTER);
             AddText(t, "a");
         },
         Cat({Var(0xD3, 5, 1, {2}), {'a'}})},
        {"a left indent of an inch: left, right and first-line codes",
         [](CFText* t) {
             CFIndent* i = wp5export::ChangeNode<CFIndent>(t, changekind::kIndent);
             // Only the left indent is changed, yet all three codes are expected, in the order
             // left, right, first line, with 0 for the other two. An inch is 1200 units.
             i->SetVal(&i->cAll, kInch, CFIndent::CHANGE_LEFT);
             AddText(t, "a");
         },
         Cat({Var(0xD3, 12, 2, Word(1200)), Var(0xD3, 13, 2, Word(0)), Var(0xD3, 11, 2, Word(0)), {'a'}})},
        {"double spacing is 2.0 in 16.16",
         [](CFText* t) {
             // As a little-endian 32-bit value, 2.0 is 0x00020000, hence the bytes 0, 0, 2, 0.
             wp5export::ChangeNode<CFLineSpacing>(t, changekind::kLineSpacing)->SetSpacing(CFLineSpacing::DOUBLE, 1);
             AddText(t, "a");
         },
         Cat({Var(0xD3, 1, 4, {0, 0, 2, 0}), {'a'}})},
        {"an 18-point line height is 300 units",
         [](CFText* t) {
             CFLineSpacing* s = wp5export::ChangeNode<CFLineSpacing>(t, changekind::kLineSpacing);
             // A custom size is expected as subgroup 0 with a two-byte height, not as the
             // four-byte ratio of subgroup 1. At 72 points and 1200 units to the inch, 18 points
             // give 18 * 1200 / 72 = 300.
             s->SetSpacing(CFLineSpacing::CUSTOM, 1);
             s->SetSize(18 * kPoint);
             AddText(t, "a");
         },
         Cat({Var(0xD3, 0, 2, Word(300)), {'a'}})},
    });
}

}  // namespace
