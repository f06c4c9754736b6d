/*
 * Turns the framework's attribute and layout objects into " key=value" fields on an ExportLine
 * that the caller has opened and will emit. The functions append in the order of their calls, so
 * moving a statement moves a field in the listing and changes any stored listing it is compared
 * with. Numeric codes become words through the tables at the top, either one value at a time
 * (Choice) or bit by bit (Bits). StyleFields is built from the smaller attribute functions, while
 * page layouts and frames share the helpers for margins and columns. All measures go through
 * FormatPoints, which takes 1/65536 point.
 */
#include "tests/testfilter/export_fields.h"

#include <cstdio>

#include "blackbox/frame.h"
#include "blackbox/note_options.h"
#include "blackbox/page_layout.h"
#include "blackbox/style.h"
#include "tests/testfilter/export_line.h"
#include "tests/testfilter/script_lex.h"

namespace tf {

namespace {

// The script's own words where it has them (SCRIPT.md).
const Word kFontBits[] = {
    {"bold", 1},           {"italic", 2},       {"underline", 4},     {"wordunderline", 8},
    {"allcaps", 16},       {"smallcaps", 32},   {"dblunderline", 64}, {"strikethru", 128},
    {"superscript", 256},  {"subscript", 512},  {"lowercase", 1024},  {"initialcaps", 2048},
    {"overstrike", 4096},  {"worddblunderline", 8192},
};
// A bit table. Names come out in table order, so 1 + 4 gives text=protected,hidden, and a bit with
// no entry here leaves no trace.
const Word kTextBits[] = {{"protected", 1}, {"nohyphen", 2}, {"hidden", 4}};
// A choice table. The whole value must equal an entry, and one that has no name is written as its
// number.
const Word kAlignments[] = {{"none", 0},  {"left", 1},        {"right", 2},       {"center", 3},
                            {"justify", 4}, {"numericleft", 5}, {"numericright", 6}};
const Word kSpacings[] = {{"none", 0},    {"custom", 1},  {"single", 2}, {"onehalf", 3},
                          {"double", 4},  {"leading", 5}, {"multiple", 6}};
const Word kBreakBits[] = {{"within", 1},  {"before", 2},    {"after", 4},     {"colbefore", 8},
                           {"colafter", 16}, {"keepnext", 32}, {"keepprev", 64}, {"usenext", 128}};
// Searched by NameOf with the size 4 written out at the call in TabFields, as the leaders below
// are, so a new entry needs that number raised as well.
const Word kTabAlignments[] = {{"left", 0}, {"center", 1}, {"right", 2}, {"numeric", 3}};
const Word kTabLeaders[] = {{"none", 0}, {"hyphen", 1}, {"dot", 2}, {"line", 3}};
const Word kPapers[] = {{"letter", 1}, {"legal", 2}, {"a3", 3}, {"a4", 4}, {"a5", 5}, {"b5", 6}, {"custom", 7}};
const Word kOrientations[] = {{"portrait", 0}, {"landscape", 1}};
const Word kStarts[] = {{"next", 1}, {"this", 2}, {"odd", 3}, {"even", 4}};
// Just these five positions have a word. One in between, say 40, falls back to border=40.
const Word kBorderPositions[] = {{"inside", 0}, {"closein", 25}, {"mid", 50}, {"closeout", 75}, {"outside", 100}};
const Word kWraps[] = {{"around", 0}, {"nowrap", 1}, {"flowthru", 2}, {"left", 3}, {"right", 4}};
// The values are powers of two, but FrameFields looks the type up as a choice. A frame with 1 and
// 256 both set would match no entry and print type=257.
const Word kFrameTypes[] = {{"none", 0},      {"character", 1}, {"anchored", 2},   {"repeatall", 4},
                            {"repeateven", 8}, {"repeatodd", 16}, {"head", 32},      {"foot", 64},
                            {"fixed", 128},    {"samepage", 256}, {"intextvert", 512}};

const Word kResets[] = {{"document", 0}, {"division", 1}, {"page", 2}};
const Word kBrackets[] = {{"none", 0}, {"square", 1}, {"paren", 2}, {"dash", 3}, {"curly", 4}};

// For text put together by hand, where Choice can't be used. A value without a name gives "?"
// instead of a number, so the result is never null and can go straight into a %s.
const char* NameOf(int32_t value, const Word* table, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (table[i].value == value) return table[i].name;
    }
    return "?";
}

// Reverting is tested first: a colour that falls back to the style leaves no field at all, even if
// it is also marked transparent.
void Colour(ExportLine& line, const char* key, const CFColor& color) {
    if (color.cbRevertToStyle) return;
    if (color.cbTransparent) {
        line.Name(key, "transparent");
        return;
    }
    // Three components of at most 255 need 11 characters and the terminator.
    char rgb[16];
    std::snprintf(rgb, sizeof rgb, "%u,%u,%u", color.cRed, color.cGreen, color.cBlue);
    line.Name(key, rgb);
}

// key=kind, and the size of a custom or leading spacing, or the multiple.
void SpacingKind(ExportLine& line, const char* key, const CFLineSpacing& s) {
    line.Choice(key, s.cSpacing, kSpacings);
    // The longest key passed in is "spacing", so "spacing.multiple" with its terminator takes 17
    // of the 24 bytes. The line copies the key at once, which is why a local buffer will do.
    char sub[24];
    if (s.cSpacing == CFLineSpacing::CUSTOM || s.cSpacing == CFLineSpacing::LEADING) {
        std::snprintf(sub, sizeof sub, "%s.size", key);
        line.Points(sub, s.cSize);
    } else if (s.cSpacing == CFLineSpacing::MULTIPLE) {
        std::snprintf(sub, sizeof sub, "%s.multiple", key);
        // The multiple is a plain factor, scaled here to the 1/65536 units that Points expects.
        // 1.5 becomes 98304 and prints as 1.5; the 0.5 rounds to the nearest unit before the cast
        // cuts off the fraction.
        line.Points(sub, static_cast<int32_t>(s.cNumber * 65536 + 0.5));
    }
}

// Lists the gutter of the first column alone, so columns with differing gutters can't be told
// apart in the listing. Without a first column there is no gutter field.
void Columns(ExportLine& line, CFLayoutColumns& columns) {
    line.Number("columns", columns.GetNumCols());
    if (const CFColumn* first = columns.FirstColumn()) line.Points("gutter", first->GetGutter());
}

// The order is top, bottom, left, right, the same as for a cell's margins.
void Margins(ExportLine& line, const CFLayoutMargins& m) {
    const int32_t values[4] = {m.GetTop(), m.GetBottom(), m.GetLeft(), m.GetRight()};
    line.PointsList("margins", values, 4);
}

}  // namespace

// The face is left out when null or empty, and the colour when it reverts; size and attrs are
// written even when they are zero, attrs then as "none".
void FontFields(ExportLine& line, const CFFont& font) {
    if (font.cpTypeface && *font.cpTypeface) line.Text("face", font.cpTypeface);
    line.Points("size", font.cPoints);
    line.Bits("attrs", font.cAttrOn, kFontBits);
    Colour(line, "color", font.cColor);
}

void TextAttrFields(ExportLine& line, const CFTextAttributes& attributes) {
    line.Bits("text", attributes.cAttrOn, kTextBits);
}

void LanguageFields(ExportLine& line, const CFLanguage& language) {
    line.Number("language", language.cLanguage);
}

void AlignFields(ExportLine& line, const CFAlignment& align) { line.Choice("align", align.cAlignment, kAlignments); }

// Four values in the order all, first, rest, right. A first-line indent of -3.5 points alone gives
// indent=0,-3.5,0,0.
void IndentFields(ExportLine& line, const CFIndent& indent) {
    const int32_t values[4] = {indent.cAll, indent.cFirst, indent.cRest, indent.cRight};
    line.PointsList("indent", values, 4);
}

void SpacingFields(ExportLine& line, const CFLineSpacing& spacing) { SpacingKind(line, "spacing", spacing); }

// Both sides use the form of the line spacing with their own key: 3 points above and nothing below
// gives above=custom above.size=3 below=none.
void ParaSpacingFields(ExportLine& line, const CFParaSpacing& spacing) {
    SpacingKind(line, "above", spacing.cSpacingAbove);
    SpacingKind(line, "below", spacing.cSpacingBelow);
}

void BreakFields(ExportLine& line, const CFBreak& breaks) { line.Bits("breaks", breaks.cBreakOn, kBreakBits); }

void TabFields(ExportLine& line, const CFTabSet& tabs) {
    // An unset tab set differs from a set without stops: the first gives tabs=unset, the second
    // tabs=none at the end of this function.
    if (tabs.cNumber == CFTabSet::kNotSet) {
        line.Name("tabs", "unset");
        return;
    }
    // POS[:ALIGN[:LEADER]] as a script writes a stop.
    char list[22 * 40] = "";
    // Bytes of the list used so far. A stop needs at most 31 (a comma, 15 for the position,
    // ":numeric" and ":hyphen"), so 22 stops fit into 40 bytes each.
    size_t n = 0;
    uint16_t count = 0;
    // Stops after 22 tabs even if the ruler holds more. The cast is unchecked, so the nodes of the
    // ruler must be CFTab objects.
    for (const CFDoubleNode* node = tabs.cRuler.First(); node && count < 22; node = node->NextLink(), ++count) {
        const CFTab* tab = static_cast<const CFTab*>(node);
        char position[16];
        FormatPoints(tab->cPosition, position);
        int w = std::snprintf(list + n, sizeof list - n, "%s%s", count ? "," : "", position);
        // The leader is the third part, so a stop with a leader must name its alignment even when
        // that is the default: 72:left:dot. A plain left stop is its position alone.
        if (tab->cAlignment != CFTab::LEFT || tab->cLeader != CFTab::NONE)
            w += std::snprintf(list + n + w, sizeof list - n - w, ":%s",
                               NameOf(tab->cAlignment, kTabAlignments, 4));
        if (tab->cLeader != CFTab::NONE)
            w += std::snprintf(list + n + w, sizeof list - n - w, ":%s", NameOf(tab->cLeader, kTabLeaders, 4));
        n += static_cast<size_t>(w);
        // snprintf returns the length it wanted, not what it wrote, so n may pass the end. Leaving
        // here keeps sizeof list - n from wrapping round at the next stop.
        if (n >= sizeof list) break;
    }
    line.Name("tabs", count ? list : "none");
}

// The outline fields are written even when zero; the bullet fields appear only when there is
// something to say.
void EffectsFields(ExportLine& line, const CFSpecialEffects& effects) {
    line.Number("outline", effects.cOutlineLevel);
    line.Number("outline.position", effects.cOutlinePosition);
    line.Number("outline.heading", effects.cbHeading ? 1 : 0);
    line.Number("outline.smart", effects.cbSmartLevel ? 1 : 0);
    if (effects.cpLodestar && *effects.cpLodestar) line.Text("bullet", effects.cpLodestar);
    if (effects.cRightAlign) line.Number("bullet.rightalign", 1);
    if (effects.cbSkipped) line.Number("bullet.skipped", 1);
}

// Serves character and paragraph styles alike. The fields follow whatever "exists" says, so a
// style marked as not existing is listed in full too.
void StyleFields(ExportLine& line, CFCharacterStyle& style) {
    line.Number("exists", style.cbStyleExists);
    if (style.cpDescription && *style.cpDescription) line.Text("description", style.cpDescription);
    FontFields(line, style.cFont);
    TextAttrFields(line, style.cTextAttributes);
    LanguageFields(line, style.cLanguage);
    // Null for a style that is not a CFStyle; its line then ends with the language.
    CFStyle* paragraph = dynamic_cast<CFStyle*>(&style);
    if (!paragraph) return;
    AlignFields(line, paragraph->cAlign);
    IndentFields(line, paragraph->cIndent);
    SpacingFields(line, paragraph->cLineSpacing);
    ParaSpacingFields(line, paragraph->cParaSpacing);
    BreakFields(line, paragraph->cBreak);
    TabFields(line, paragraph->cTabSet);
    EffectsFields(line, paragraph->cSpecialEffects);
}

void PageLayoutFields(ExportLine& line, CFPageLayout& layout) {
    // The tag name goes first and without a key, so a reader finds it by its place in the line.
    line.Quoted(layout.GetTagName());
    if (layout.GetLayoutName()) line.Text("layout", layout.GetLayoutName());
    line.Choice("paper", layout.cPaperSize, kPapers);
    line.Choice("orientation", layout.cOrientation, kOrientations);
    line.Choice("start", layout.cStart, kStarts);
    line.Points("length", layout.GetLength());
    line.Points("width", layout.GetWidth());
    // Tells whether a left page exists. Its margins and columns are not listed, so a difference
    // between the two pages doesn't show.
    line.Number("facing", layout.GetLeftPage() ? 1 : 0);
    // The layout must have a right page, since the remaining fields are read from it.
    CFPage* page = layout.GetRightPage();
    Margins(line, *page->GetMargins());
    Columns(line, *page->GetColumns());
    line.Choice("border", page->GetBorderPosition(), kBorderPositions);
    // Header and footer count as present when they have a content name; the name itself is not
    // written.
    line.Number("header", page->GetHeader()->GetContentName() ? 1 : 0);
    line.Number("footer", page->GetFooter()->GetContentName() ? 1 : 0);
}

void FrameFields(ExportLine& line, CFFrame& frame) {
    line.Choice("type", frame.GetFrameType(), kFrameTypes);
    line.Points("width", frame.GetWidth());
    line.Points("length", frame.GetLength());
    line.Points("x", frame.GetX());
    line.Points("y", frame.GetY());
    Margins(line, *frame.GetInternalMargins());
    line.Choice("border", frame.GetBorderPosition(), kBorderPositions);
    line.Choice("wrap", frame.GetTextWrap(), kWraps);
    Columns(line, *frame.GetColumns());
    line.Number("page", frame.GetPageNumber());
    // Growth in either direction gives 1, so the listing doesn't say which.
    line.Number("grow", frame.IsGrowableUp() || frame.IsGrowableDown() ? 1 : 0);
}

void NumberingFields(ExportLine& line, const CFFootnoteNumbering& numbering) {
    line.Number("start", numbering.GetStartNumber());
    line.Choice("reset", numbering.GetResetNumbering(), kResets);
    line.Number("superscript", numbering.cbRefSuperscript ? 1 : 0);
    line.Choice("bracket", numbering.GetRefBracket(), kBrackets);
}

}  // namespace tf
