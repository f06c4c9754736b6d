/*
 * Holds constant tables of object kinds, their properties and the named roles, and answers
 * look-ups in them by number. A kind number goes through FindKind to its row, and the row with a
 * property number through FindProperty to the entry; IsModelled and PropertyName put the two
 * together, trying the text position's own properties first and replacing a view by the kind it
 * views. The named roles have a table of their own, indexed by role or scanned by the create or
 * select words. The indexes are built at the first look-up and never change, and the pointers
 * returned lead into static tables, so callers may keep them and must not free them.
 */
#include "host/model/catalogue.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace qphost {
namespace {

// One-letter names for the value types, to keep the property rows below readable.
constexpr Value::Type W = Value::Type::Word;
constexpr Value::Type L = Value::Type::Long;
constexpr Value::Type S = Value::Type::String;

// Shared by the text colour, the background colour and colours 3 to 5, so a change here reaches
// all five kinds. Each use expands to a list of its own: compare entries of two kinds by number,
// not by pointer.
#define COLOUR_PROPS \
    {{80, "colour", W}, {77, "red", W}, {78, "green", W}, {79, "blue", W}}
// Used by the four border sides, 384 to 387. The gutter line (383) spells out the same two
// properties itself, next to its "on" property 100, and does not follow a change made here.
#define LINE_PROPS {{42, "style", W}, {11, "width", L}}
// What every layout holds (a page layout, its pages, a frame, a header or
// footer sub-layout, a layout style), and the frame and page parts.
#define LAYOUT_PROPS                                                                          \
    {{7, "page", W},              {9, "base-style", S},        {11, "width", L},              \
     {12, "length", L},           {14, "left-margin", L},      {15, "top-margin", L},         \
     {16, "right-margin", L},     {17, "bottom-margin", L},    {29, "name", S},               \
     {40, "landscape", W},        {63, "outer-left", L},       {64, "outer-top", L},          \
     {65, "outer-right", L},      {66, "outer-bottom", L},     {72, "placed", W},             \
     {74, "wrap", W},             {86, "column-count", W},     {106, "content", S},           \
     {107, "header", W},          {108, "footer", W},          {109, "content-kind", S},      \
     {110, "repeat", W},          {124, "complete", W},        {127, "facing-pages", W},      \
     {134, "balance-columns", W}, {136, "picture-x", L},       {137, "picture-y", L},         \
     {141, "frame-type", W},      {142, "anchor-point", W},    {143, "x", L},                 \
     {144, "y", L},               {146, "vertical-alignment", W}, {162, "description", S},    \
     {173, "frame-length", L},    {182, "grow-up", W},         {193, "grow-down", W},         \
     {231, "paragraph-style", S}, {268, "picture-scaling", W}, {269, "picture-percent", L},   \
     {270, "picture-width", L},   {271, "picture-height", L},  {272, "picture-rotation", W},  \
     {274, "picture-keep-ratio", W}, {281, "tether-point", W}, {282, "tether", W},            \
     {295, "inserted", W},        {296, "deleted", W},         {397, "baseline", L},          \
     {484, "border-offset", L},                                                               \
     /* tables: the super layout, rows, columns and cells */                                  \
     {73, "row-spans-pages", W},  {97, "heading-row", W},      {129, "protected", W},         \
     {194, "table-pending", W},   {273, "centred", W},         {301, "joined-rows", W},       \
     {302, "joined-columns", W},  {304, "page-break", W},      {322, "leader-dots", W},       \
     {325, "value", S},           {372, "honour-protection", W}, {382, "span-pages", W},      \
     {467, "resizable", W}}
// Shared by the footnote, endnote and division endnote numbering. A property number means
// something only together with its kind: 231 is the start number here, a Word, but the paragraph
// style in a layout, a String; 241 and 242 are Strings here but Words in "breaks".
#define NUMBERING_PROPS \
    {{234, "reset", W}, {231, "start", W}, {179, "superscript", W}, {241, "before", S}, {242, "after", S}}
// Shared by the footnote separator and the continued separator. Number 11 is a length here, the
// width in a layout and the decimals, a Word, in "number-format".
#define SEPARATOR_PROPS                                                                      \
    {{229, "line", W}, {73, "margin-wide", W}, {11, "length", L}, {118, "indent", L},          \
     {175, "space-above", L}, {176, "space-below", L}}

// The rows need no order by number, since look-ups go through indexes, but each kind number has to
// stay unique. Names are not unique: 84 and 332 are both "foundry". The flag after the scope is
// true in exactly the rows whose scope is not None. Row 543, "local-font", has no properties of
// its own; the 28 in it makes it a view of "font". The pairs ending row 76 do not follow the kind
// numbers: 1 goes with the left line (384), 2 with the right (386), 4 with the top (385) and 8
// with the bottom (387).
const KindInfo kKinds[] = {
    {1, "application", Scope::None, false, 0, {{84, "base-foundry", W}}, {}, {}, {}, 0, {}},
    {2, "document", Scope::None, false, 0, {{196, "revisions-on", W}, {291, "revisions-locked", W}},
     {}, {}, {}, 0, {}},
    {6, "layout", Scope::None, false, 0, LAYOUT_PROPS, {}, {}, {}, 0, {}},
    {9, "style", Scope::None, false, 0, {{162, "description", S}, {93, "style-ruler", W}}, {}, {},
     {}, 0, {}},
    {14, "left-page", Scope::None, false, 0, LAYOUT_PROPS, {}, {}, {}, 0, {}},
    {16, "right-page", Scope::None, false, 0, LAYOUT_PROPS, {}, {}, {}, 0, {}},
    {17, "comment-note", Scope::None, false, 0,
     {{198, "date", L}, {51, "initials", S}, {29, "author", S}}, {}, {}, {}, 0, {}},
    {18, "text", Scope::None, false, 0, {{11, "text-width", L}, {408, "reading", W}}, {}, {}, {},
     0, {}},
    {28, "font", Scope::Character, true, 0,
     {{29, "typeface", S},      {30, "size", L},           {174, "tightness", W},
      {31, "bold", W},          {32, "italic", W},         {33, "underline", W},
      {168, "double-underline", W}, {170, "word-underline", W},
      {171, "word-double-underline", W}, {44, "strike-through", W},
      {172, "small-caps", W},   {179, "superscript", W},   {180, "subscript", W},
      {167, "case", W},         {178, "overstrike", L},    {356, "bullet-typeface", S},
      {36, "ascent", L},        {45, "descent", L},        {58, "lowercase-ascent", L},
      {11, "width", L}},
     {}, {}, {33, 168, 170, 171}, 0, {}},
    {40, "font-info", Scope::Character, true, 0,
     {{27, "truetype", W}, {32, "italic", W}, {217, "oblique", W}, {216, "shadow", W},
      {96, "outline", W}, {172, "small-caps", W}, {221, "weight", W},
      {141, "pitch-and-family", W}},
     {}, {}, {}, 0, {}},
    {37, "paragraph-lines", Scope::Paragraph, true, 0,
     {{15, "space-above", L}, {17, "space-below", L}, {14, "space-left", L},
      {16, "space-right", L}, {416, "length-above", W}, {419, "length-below", W},
      {472, "length-right", W}, {175, "custom-above", L}, {176, "custom-below", L}},
     {{415, {}}}, {}, {}, 0, {}},
    {45, "defaults", Scope::None, false, 0,
     {{9, "paragraph-style", S}, {151, "outline-sequence", S}}, {}, {}, {}, 0, {}},
    {53, "text-colour", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {76, "border", Scope::None, false, 0, {{100, "sides", W}}, {}, {}, {}, 100,
     {{1, 384}, {2, 386}, {4, 385}, {8, 387}}},
    {43, "column", Scope::None, false, 0, {{11, "width", L}, {68, "gutter", L}}, {}, {}, {}, 0, {}},
    {81, "background", Scope::None, false, 0, {{42, "pattern", W}}, {}, {}, {}, 0, {}},
    {83, "corners", Scope::None, false, 0, {{42, "style", W}, {135, "rounding", W}}, {}, {}, {}, 0,
     {}},
    {84, "foundry", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {91, "printer", Scope::None, false, 0, {{98, "default", W}, {29, "name", S}}, {}, {}, {}, 0, {}},
    {82, "shadow", Scope::None, false, 0, {{89, "x", L}, {90, "y", L}}, {}, {}, {}, 0, {}},
    {99, "background-colour", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {106, "content", Scope::None, false, 0,
     {{109, "content-kind", S}, {87, "rows", W}, {86, "columns", W}, {479, "content-type", W},
      {30, "resizable", W}, {193, "auto-row-grow", W}, {276, "default-column-width", L},
      {277, "default-row-height", L}, {297, "default-cell-layout", S}},
     {}, {}, {}, 0, {}},
    {107, "header", Scope::None, false, 0, LAYOUT_PROPS, {}, {}, {}, 0, {}},
    {108, "footer", Scope::None, false, 0, LAYOUT_PROPS, {}, {}, {}, 0, {}},
    {118, "indent", Scope::Paragraph, true, 0,
     {{114, "left", L}, {115, "first", L}, {117, "rest", L}, {16, "right", L},
      {258, "indent-both", W}, {116, "indent-tab", W}, {460, "body-only", W}},
     {{415, {}}}, {}, {}, 0, {}},
    {125, "column-gutter", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {130, "widows", Scope::None, false, 0, {{132, "widow-control", W}}, {}, {}, {}, 0, {}},
    {131, "typography", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {132, "hyphenation", Scope::None, false, 0,
     {{132, "widow-control", W}, {241, "zone-before", W}, {242, "zone-after", W},
      {35, "hyphenate", W}, {43, "across-pages", W}, {424, "automatic", W},
      {131, "ignore-soft-hyphens", W}, {37, "most-lines", W}},
     {}, {}, {}, 0, {}},
    {146, "alignment", Scope::Paragraph, true, 0, {{146, "alignment", W}, {103, "position", L}},
     {}, {}, {}, 0, {}},
    {150, "picture", Scope::None, false, 0,
     {{375, "format", S}, {379, "linked", W}, {380, "file", S}}, {}, {}, {}, 0, {}},
    {152, "ruler", Scope::Paragraph, true, 0, {{151, "tab-count", W}}, {}, {}, {}, 0, {}},
    {156, "colour-3", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {157, "colour-4", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {158, "colour-5", Scope::None, false, 0, COLOUR_PROPS, {}, {}, {}, 0, {}},
    {174, "spacing", Scope::Paragraph, true, 0,
     {{141, "line-type", W}, {151, "line-amount", L}, {164, "line-size", L},
      {416, "above-type", W}, {417, "above-amount", L}, {418, "above-size", L},
      {419, "below-type", W}, {420, "below-amount", L}, {421, "below-size", L},
      {177, "add-at-breaks", W}},
     {}, {}, {}, 0, {}},
    {196, "revision", Scope::Character, true, 0, {{141, "revision-type", W}}, {}, {}, {}, 0, {}},
    {228, "footnote", Scope::None, false, 0,
     {{141, "placement", W}, {151, "number", W}, {522, "division", S}, {23, "text", S}}, {}, {},
     {}, 0, {}},
    {299, "ole-object", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {317, "range-mark", Scope::None, false, 0,
     {{24, "first-row", W}, {43, "first-column", W}, {87, "rows", W}, {86, "columns", W}}, {}, {},
     {}, 0, {}},
    {318, "formula", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {536, "number-format", Scope::None, false, 0, {{141, "format", W}, {11, "decimals", W}}, {},
     {}, {}, 0, {}},
    {19, "any-number", Scope::None, false, 0, {{292, "before", S}, {387, "after", S}}, {}, {}, {},
     0, {}},
    {20, "zero", Scope::None, false, 0, {{292, "before", S}, {387, "after", S}}, {}, {}, {}, 0, {}},
    {21, "negative-numbers", Scope::None, false, 0, {{292, "before", S}, {387, "after", S}}, {}, {},
     {}, 0, {}},
    {540, "field", Scope::None, false, 0,
     {{94, "formula", S}, {54, "locked", W}, {291, "update", W}, {308, "date", W}}, {}, {}, {}, 0,
     {}},
    {313, "bookmarks", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {210, "document-info", Scope::None, false, 0,
     {{162, "description", S}, {197, "keywords", S}, {198, "created", L}, {211, "revised", L}},
     {}, {}, {}, 0, {}},
    {355, "bullet", Scope::Paragraph, true, 0,
     {{29, "name", S}, {16, "right-aligned", W}, {502, "skipped", W}}, {{415, {29, 16, 502}}},
     {{415, {29, 16, 502}}}, {}, 0, {}},
    {332, "foundry", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {383, "gutter-line", Scope::None, false, 0, {{100, "on", W}, {42, "style", W}, {11, "width", L}},
     {}, {}, {}, 0, {}},
    {384, "left-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {385, "top-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {386, "right-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {387, "bottom-line", Scope::None, false, 0, LINE_PROPS, {}, {}, {}, 0, {}},
    {414, "breaks", Scope::Paragraph, true, 0,
     {{241, "before", W}, {242, "after", W}, {243, "within", W}, {244, "column-before", W},
      {245, "column-after", W}, {246, "keep-next", W}, {247, "keep-previous", W},
      {249, "use-next-style", W}, {240, "next-style", S}},
     {{415, {}}}, {}, {}, 0, {}},
    {432, "outline", Scope::Paragraph, true, 0,
     {{113, "level", W}, {103, "position", W}, {576, "smart-level", W}, {97, "heading", W}},
     {}, {{114, {113, 103, 576, 97}}}, {}, 0, {}},
    {445, "footnote-numbering", Scope::None, false, 0, NUMBERING_PROPS, {}, {}, {}, 0, {}},
    {446, "endnote-numbering", Scope::None, false, 0, NUMBERING_PROPS, {}, {}, {}, 0, {}},
    {447, "division-endnote-numbering", Scope::None, false, 0, NUMBERING_PROPS, {}, {}, {}, 0, {}},
    {449, "footnote-separator", Scope::None, false, 0, SEPARATOR_PROPS, {}, {}, {}, 0, {}},
    {450, "continued-separator", Scope::None, false, 0, SEPARATOR_PROPS, {}, {}, {}, 0, {}},
    {451, "note-options", Scope::None, false, 0,
     {{452, "continued-on", W}, {230, "continued-from", W}, {453, "repeat-reference", W},
      {241, "continued-on-message", S}, {242, "continued-from-message", S}},
     {}, {}, {}, 0, {}},
    {462, "language", Scope::Character, true, 0, {{237, "language", W}}, {}, {}, {}, 0, {}},
    {463, "text-attributes", Scope::Character, true, 0,
     {{129, "protected", W}, {131, "no-hyphenation", W}, {444, "hidden", W},
      {113, "hidden-levels", W}},
     {{114, {}}}, {}, {}, 0, {}},
    {491, "bullet-definition", Scope::None, false, 0,
     {{250, "restart-level", W}, {522, "restart-division", W}, {126, "restart-section", W}},
     {}, {}, {}, 0, {}},
    {522, "divisions", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
    {538, "line-numbers", Scope::None, false, 0,
     {{234, "reset", W}, {229, "every", W}, {174, "spacing", L}, {143, "distance", L},
      {141, "numbering", W}},
     {}, {}, {}, 0, {}},
    {543, "local-font", Scope::Character, true, 28, {}, {}, {}, {}, 0, {}},
    {603, "page-start", Scope::None, false, 0, {{231, "start", W}, {110, "repeat", W}, {7, "page", W}},
     {}, {}, {}, 0, {}},
    {604, "user-field", Scope::None, false, 0, {{106, "contents", S}}, {}, {}, {}, 0, {}},
    {643, "user-fields", Scope::None, false, 0, {}, {}, {}, {}, 0, {}},
};

#undef COLOUR_PROPS
#undef LINE_PROPS
#undef LAYOUT_PROPS
#undef NUMBERING_PROPS
#undef SEPARATOR_PROPS

// The text position itself (a selected content).
const PropertyInfo kPositionProperties[] = {
    {9, "paragraph-style", S},  {39, "character-style", S}, {93, "local-ruler", W},
    {98, "no-local-format", W}, {414, "flow-break", W},     {408, "reading", W},
};


// The named kinds, by role (NamedRole's order).
const NamedKindInfo kNamedKinds[] = {
    // role, word, create, word, select, prefix, own text, unknown fails, 29, 109, embedded
    {NamedRole::PageLayout, "page-layout", kKindLayout, kCreatePage, kKindLayout, "Layout", 0, true,
     true, "", EmbeddedKind::PageLayout},
    {NamedRole::Frame, "frame", kKindLayout, kCreateFrame, kKindLayout, "Frame", 0, true, true, "",
     EmbeddedKind::Frame},
    {NamedRole::LayoutStyle, "layout-style", 0, 0, kKindLayout, "", 0, true, true, "",
     EmbeddedKind::Unknown},  // by its create's kind word (EmbeddedKindOf)
    {NamedRole::Header, "header", 0, 0, kKindLayout, "Header", 0, true, true, "Header",
     EmbeddedKind::Frame},
    {NamedRole::Footer, "footer", 0, 0, kKindLayout, "Footer", 0, true, true, "Footer",
     EmbeddedKind::Frame},
    {NamedRole::CommentNote, "comment-note", kKindLayout, kCreateNote, kKindNote, "Note", kKindText,
     true, false, nullptr, EmbeddedKind::CommentNote},
    {NamedRole::Graphic, "graphic", kKindPicture, 0, kKindPicture, "Graphic", 0, true, false,
     "Graphic", EmbeddedKind::Unknown},
    {NamedRole::Ole, "ole-object", kKindOle, 0, kKindOle, "Ole", 0, true, false, "OleObject",
     EmbeddedKind::Unknown},
    {NamedRole::Bullet, "bullet-definition", kKindBullet, 0, kKindBullet, "Bullet", kKindText, true,
     true, nullptr, EmbeddedKind::Unknown},
    {NamedRole::Table, "table", kKindTable, 0, kKindLayout, "Table", 0, true, true, "",
     EmbeddedKind::Table},
    {NamedRole::ParallelColumns, "parallel-columns", kKindParallelColumns, 0, kKindLayout, "Columns",
     0, true, true, "", EmbeddedKind::ParallelColumns},
    {NamedRole::Footnote, "footnote", kKindFootnote, 0, kKindFootnote, "Footnote", kKindContent,
     false, false, nullptr, EmbeddedKind::Footnote},
    {NamedRole::Cell, "cell", 0, 0, kKindLayout, "Cell", 0, true, true, "", EmbeddedKind::Unknown},
    {NamedRole::Field, "power-field", kKindPowerField, 0, kKindField, "Field", 0, true, false,
     nullptr, EmbeddedKind::Unknown},
};

}  // namespace

// Null means that the kind is not catalogued, and callers have to expect it. The result is the row
// inside kKinds, not a copy; FindProperty depends on this, as it takes the row's place from the
// pointer.
const KindInfo* FindKind(uint16_t kind) {
    // The catalogue by object number, built once.
    static const std::vector<const KindInfo*> byKind =
        IndexByNumber(kKinds, [](const KindInfo& k) { return size_t{k.kind}; });
    // The index ends somewhere below 65536, so a larger kind number must be stopped before the
    // subscript.
    return kind < byKind.size() ? byKind[kind] : nullptr;
}

// Null when info is null or the kind lacks the property. A view is not followed: asked with the
// row of 543 this finds nothing, so callers that want the viewed kind's properties replace the row
// first, as IsModelled and PropertyName do. A KindInfo from outside kKinds is accepted too and
// takes the slower way through its own list.
const PropertyInfo* FindProperty(const KindInfo* info, uint16_t property) {
    if (info == nullptr) return nullptr;
    constexpr size_t kKindCount = sizeof kKinds / sizeof kKinds[0];
    // Tests whether info lies in the half-open range of kKinds. The comparison goes through
    // std::less because info may belong to another object, and the built-in < gives no specified
    // result for pointers into different arrays.
    const bool catalogued = std::less_equal<const KindInfo*>()(kKinds, info) &&
                            std::less<const KindInfo*>()(info, kKinds + kKindCount);
    if (!catalogued) {
        // The first entry with the number wins, the same rule the index below keeps.
        for (const PropertyInfo& p : info->properties) {
            if (p.number == property) return &p;
        }
        return nullptr;
    }
    // Every kind's properties by (the kind's place, number), the first of a
    // number; built once.
    static const std::unordered_map<uint32_t, const PropertyInfo*> byNumber = [] {
        std::unordered_map<uint32_t, const PropertyInfo*> index;
        for (size_t k = 0; k < kKindCount; ++k) {
            for (const PropertyInfo& p : kKinds[k].properties) {
                // The key has the row's place in the upper 16 bits and the property number in the
                // lower 16: "revisions-on" (196) of "document", the row at place 1, gets 65536 +
                // 196 = 65732. emplace leaves an existing key alone, so a number listed twice in a
                // kind keeps its first entry, as in the scan above.
                index.emplace(static_cast<uint32_t>(k << 16) | p.number, &p);
            }
        }
        return index;
    }();
    // The subtraction is defined only for a pointer into kKinds, which the range test has
    // established. The key has to be put together exactly as when the index was built, from the
    // row's place and not from the kind number.
    auto it = byNumber.find(static_cast<uint32_t>(static_cast<size_t>(info - kKinds) << 16) | property);
    return it == byNumber.end() ? nullptr : it->second;
}

// With position set, the properties of the text position count in addition to those of the kind,
// so property 9 is modelled even when info is null. Without it, 9 is not modelled for "font",
// whose list does not hold it.
bool IsModelled(const KindInfo* info, uint16_t property, bool position) {
    if (position) {
        for (const PropertyInfo& p : kPositionProperties) {
            if (p.number == property) return true;
        }
    }
    // A view has the properties of the kind it views: for 543 the row of 28 is searched, so 31,
    // "bold", is found. Only one step is taken, so a view has to name a kind that is not itself a
    // view. Should the viewed kind be uncatalogued, info becomes null, which FindProperty answers
    // with null.
    if (info != nullptr && info->viewOf != 0) info = FindKind(info->viewOf);
    return FindProperty(info, property) != nullptr;
}

// An uncatalogued kind does not fail here by itself; it becomes a null row, and a position
// property is still modelled when position is set.
bool IsModelled(uint16_t kind, uint16_t property, bool position) {
    return IsModelled(FindKind(kind), property, position);
}

// Does not consult kPositionProperties: a property added to that table gets Scope::None until it
// has a case here. None therefore does not tell a position property without a scope from an
// unknown number.
Scope PositionPropertyScope(uint16_t property) {
    switch (property) {
    case kPropStyle:
    case kPropFlowBreak: return Scope::Paragraph;
    case kPropCharacterStyle: return Scope::Character;
    default: return Scope::None;
    }
}

// The result points into the storage behind the list, so that storage must outlive it; a list
// written out in the call itself is gone after the statement. A group without members, such as
// {415, {}}, is still found, so null (no such group) and an empty group are different answers.
const GroupInfo* FindGroup(std::initializer_list<GroupInfo> groups, uint16_t id) {
    for (const GroupInfo& g : groups) {
        if (g.id == id) return &g;
    }
    return nullptr;
}

// An empty list contains nothing and gives false. With the list of the "font" row, {33, 168, 170,
// 171}, 170 gives true and 31 gives false.
bool InList(std::initializer_list<uint16_t> list, uint16_t v) {
    for (uint16_t x : list) {
        if (x == v) return true;
    }
    return false;
}

// Gives "" and not null for an uncatalogued kind, so the result can go straight into a text. A
// view keeps its own name: 543 is "local-font", not "font".
const char* KindName(uint16_t kind) {
    const KindInfo* info = FindKind(kind);
    return info == nullptr ? "" : info->name;
}

// Searches in the same order as IsModelled, and the two must stay in step: the name is "" exactly
// when IsModelled says false. The position comes first, which matters where numbers collide: 98 on
// kind 91 is "no-local-format" with position set and "default" without.
const char* PropertyName(uint16_t kind, uint16_t property, bool position) {
    if (position) {
        for (const PropertyInfo& p : kPositionProperties) {
            if (p.number == property) return p.name;
        }
    }
    const KindInfo* info = FindKind(kind);
    if (info != nullptr && info->viewOf != 0) info = FindKind(info->viewOf);
    const PropertyInfo* p = FindProperty(info, property);
    return p == nullptr ? "" : p->name;
}

// Ties the number of rows to the last role, so a role added before Field without its row does not
// compile. Only the count is checked: two rows in the wrong order pass, and NamedKind would then
// return the wrong one. A role added after Field needs this line changed as well.
static_assert(sizeof kNamedKinds / sizeof kNamedKinds[0] == static_cast<size_t>(NamedRole::Field) + 1,
              "a named kind for every role");

// The role is the subscript, with no range check, so it has to be one of the enumerators.
const NamedKindInfo& NamedKind(NamedRole role) { return kNamedKinds[static_cast<size_t>(role)]; }

// Both words have to match, because page layouts, frames and comment notes are all created with
// kKindLayout and differ only in the create word. Rows with create word 0, such as the table's,
// match only when the caller passes 0.
const NamedKindInfo* NamedKindCreated(uint16_t createKind, uint16_t createWord) {
    // Kind 0 marks the rows without a create of their own (layout style, header, footer, cell).
    // Without this test a call with 0 and 0 would return the layout style.
    if (createKind == 0) return nullptr;
    for (const NamedKindInfo& k : kNamedKinds) {
        if (k.createKind == createKind && k.createWord == createWord) return &k;
    }
    return nullptr;
}

// Returns the first row with this select kind. Several roles are selected as kKindLayout, and for
// that kind the answer is the page layout, the first row, whatever was really selected; a caller
// that needs the exact role has to know it from elsewhere.
const NamedKindInfo* NamedKindSelected(uint16_t kind) {
    for (const NamedKindInfo& k : kNamedKinds) {
        if (k.selectKind == kind) return &k;
    }
    return nullptr;
}

// Goes by the kind an object is selected as, not the one it is created with: tables, parallel
// columns and cells count as layouts, while a comment note, created with kKindLayout but selected
// as kKindNote, does not.
bool IsLayoutRole(NamedRole role) { return NamedKind(role).selectKind == kKindLayout; }

}  // namespace qphost
