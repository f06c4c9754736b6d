/*
 * Answers what an unset property reads as, from constant tables searched in order. Find handles
 * ordinary objects: it tries the rows of the requested view first, then those of Any. GridDefault
 * searches a separate table for the parts of a table, and FontMetricPart gives a fraction of the
 * font size instead of a value. Null means no fixed default is held here. The answers are pointers
 * to stored values, so nothing is built or freed per lookup.
 */
#include "host/model/host_defaults.h"

#include <initializer_list>

namespace qphost {
namespace {

// One value shared by every pairing of the listed kinds and properties. It must stay an aggregate
// filled from braces: that ties the lists' backing arrays to the life of kRows, whereas lists
// passed through a constructor would be left dangling.
struct Row {
    DefaultView view;
    std::initializer_list<uint16_t> kinds;
    std::initializer_list<uint16_t> properties;
    Value value;
};

Value Wd(uint16_t v) { return Value::Word(v); }
Value Lg(uint32_t v) { return Value::Long(v); }
Value St(const char* s) { return Value::String(s); }

constexpr DefaultView kAny = DefaultView::Any;
constexpr DefaultView kInForce = DefaultView::InForce;
constexpr DefaultView kLocal = DefaultView::LocalView;

// Shared by the LocalView row (word 2) and the Any row (word 0), so both views cover the same
// properties.
#define FONT_STATES {31, 32, 33, 44, 168, 170, 171, 172, 179, 180}
#define COLOURS {53, 99, 156, 157, 158}

// Lengths are in 1/65536 of a point: the text width of 468 pt is stored as 30670848. No view, kind
// and property combination occurs twice; a second row for one would never be reached, as the first
// match wins.
const Row kRows[] = {
    {kAny, {18}, {11}, Lg(kDefaultTextWidth)},
    // Layouts and pages (a page layout the import never sized).
    {kAny, {6, 14, 16}, {12}, Lg(kDefaultPageLength)},
    {kAny, {6, 14, 16}, {11}, Lg(kDefaultPageWidth)},
    {kAny, {6, 14, 16}, {14, 15, 16, 17}, Lg(kDefaultPageMargin)},
    {kAny, {6, 14, 16}, {86}, Wd(1)},
    {kAny, {6, 14, 16}, {134, 146, 40, 127}, Wd(0)},
    {kAny, {6, 14, 16}, {231}, St("")},
    {kAny, {6, 14, 16}, {484}, Lg(kDefaultPageMargin)},
    {kAny, {603}, {231}, Wd(1)},
    {kAny, {43}, {11, 68}, Lg(0)},
    {kAny, {383}, {100, 42}, Wd(0)},
    {kAny, {383}, {11}, Lg(0)},
    {kAny, {81}, {42}, Wd(1)},
    {kAny, {45}, {9}, St(kDefaultParagraphStyle)},
    {kAny, {45}, {151}, St(kDefaultOutlineSequence)},
    // Font.
    {kLocal, {28}, FONT_STATES, Wd(2)},
    {kLocal, {28}, {167}, Wd(7)},
    {kLocal, {28}, {30}, Lg(0)},
    {kLocal, {28}, {29}, St("")},
    {kAny, {28}, {29}, St(kDefaultTypeface)},
    {kAny, {28}, {30}, Lg(kDefaultFontSize)},
    {kAny, {28}, {174}, Wd(0)},
    {kAny, {28}, FONT_STATES, Wd(0)},
    {kAny, {28}, {167}, Wd(1)},
    {kAny, {28}, {178}, Lg(2)},
    // Colours.
    {kInForce, {53}, {80}, Wd(0)},
    {kInForce, {99}, {80}, Wd(100)},
    {kAny, COLOURS, {80}, Wd(99)},
    {kAny, COLOURS, {77, 78, 79}, Wd(0)},
    // Character objects.
    {kAny, {463}, {129, 131, 444, 113}, Wd(0)},
    {kAny, {462}, {237}, Wd(0)},
    {kAny, {196}, {141}, Wd(0)},
    // Paragraph objects.
    {kAny, {146}, {146}, Wd(0)},
    {kAny, {146}, {103}, Lg(0)},
    {kAny, {118}, {114, 115, 117, 16}, Lg(0)},
    {kAny, {118}, {258, 116, 460}, Wd(0)},
    {kAny, {174}, {141}, Wd(0)},
    {kAny, {174}, {416, 419}, Wd(2)},
    {kAny, {174}, {151, 417, 420}, Lg(65536)},
    {kAny, {174}, {164, 418, 421}, Lg(0)},
    {kAny, {174}, {177}, Wd(0)},
    {kAny, {414}, {241, 242, 243, 244, 245, 246, 247, 249}, Wd(0)},
    {kAny, {414}, {240}, St("")},
    {kAny, {37}, {15, 17, 14, 16, 175, 176}, Lg(0)},
    {kAny, {37}, {416, 419, 472}, Wd(3)},
    {kAny, {76}, {100}, Wd(0)},
    {kAny, {384, 385, 386, 387}, {42}, Wd(0)},
    {kAny, {384, 385, 386, 387}, {11}, Lg(0)},
    {kAny, {82}, {89, 90}, Lg(0)},
    {kAny, {432}, {113, 103, 576, 97}, Wd(0)},
    {kAny, {355}, {29}, St("")},
    {kAny, {355}, {16, 502}, Wd(0)},
    // Document settings.
    {kAny, {91}, {29}, St("")},
    {kAny, {91}, {98}, Wd(0)},
    {kAny, {2}, {196, 291}, Wd(0)},
    {kAny, {538}, {234, 141}, Wd(0)},
    {kAny, {538}, {229}, Wd(1)},
    {kAny, {538}, {174, 143}, Lg(0)},
    {kAny, {130}, {132}, Wd(0)},
    {kAny, {132}, {241}, Wd(5)},
    {kAny, {132}, {242}, Wd(3)},
    {kAny, {132}, {35, 43, 424, 131}, Wd(0)},
    {kAny, {132}, {37}, Wd(2)},
    // Notes, number formats, fields.
    {kAny, {228}, {141}, Wd(2)},
    {kAny, {536}, {141}, Wd(0)},
    {kAny, {536}, {11}, Wd(2)},
    {kAny, {19, 20, 21}, {292, 387}, St("")},
    {kAny, {540}, {54, 291, 308}, Wd(0)},
};

// Like Row, but chosen by the part of the table, since a kind alone does not tell a row from a
// cell.
struct GridRow {
    GridPart part;
    std::initializer_list<uint16_t> properties;
    Value value;
};

const GridRow kGridRows[] = {
    {GridPart::Table, {297}, St("")},
    {GridPart::Table, {277}, Lg(0)},
    {GridPart::Table, {30}, Wd(1)},
    {GridPart::Table, {193}, Wd(0)},
    {GridPart::TableLayout, {273, 372, 382, 194}, Wd(0)},
    {GridPart::TableLayout, {14, 15, 16, 17}, Lg(0)},
    {GridPart::Row, {97, 295, 296, 304}, Wd(0)},
    {GridPart::Row, {467}, Wd(1)},
    {GridPart::Column, {295, 296}, Wd(0)},
    {GridPart::Column, {467}, Wd(1)},
    {GridPart::Cell, {14, 15, 16, 17}, Lg(0)},
    {GridPart::Cell, {129, 322}, Wd(0)},
    {GridPart::Cell, {325, 9}, St("")},
};

#undef FONT_STATES
#undef COLOURS

bool Contains(std::initializer_list<uint16_t> list, uint16_t v) {
    for (uint16_t x : list) {
        if (x == v) return true;
    }
    return false;
}

// Matches the view exactly; falling back to Any is left to Find. The pointer refers into kRows and
// stays valid for the rest of the program.
const Value* Lookup(DefaultView view, uint16_t kind, uint16_t property) {
    for (const Row& row : kRows) {
        if (row.view == view && Contains(row.kinds, kind) && Contains(row.properties, property)) {
            return &row.value;
        }
    }
    return nullptr;
}

}  // namespace

// Ask this before Find for a table's objects: a cell's margin 14 is 0 here, while kind 6 in kRows
// would give 72 pt. A row's height (12) gives null, because it depends on the table's own values.
const Value* GridDefault(GridPart part, uint16_t property) {
    for (const GridRow& row : kGridRows) {
        if (row.part == part && Contains(row.properties, property)) return &row.value;
    }
    return nullptr;
}

// The kind is not checked, so the caller must already know it has a font: 11 is a plain width on
// other kinds. At 12 pt, property 36 gives 4/5, an ascent of 9.6 pt. Find has no row for these
// four on kind 28 and returns null for them.
const SizePart* FontMetricPart(uint16_t property) {
    switch (property) {
    case 36: return &kFontAscent;
    case 45: return &kFontDescent;
    case 58: return &kFontLowercaseAscent;
    case 11: return &kFontAverageWidth;
    default: return nullptr;
    }
}

HostDefaults::HostDefaults(uint16_t baseFoundry) : baseFoundry_(Value::Word(baseFoundry)) {}

const Value* HostDefaults::Find(uint16_t kind, uint16_t property, DefaultView view) const {
    // The one answer that is not in a table. It points into this object, so it lasts only as long
    // as the object does, and a later SetBaseFoundry changes the value seen through it.
    if (kind == 1 && property == 84) return &baseFoundry_;
    if (view != DefaultView::Any) {
        // For kind 28 in LocalView, property 31 stops here with word 2, while 174 has no LocalView
        // row and goes on to the Any row, word 0.
        if (const Value* v = Lookup(view, kind, property)) return v;
    }
    return Lookup(DefaultView::Any, kind, property);
}

}  // namespace qphost
