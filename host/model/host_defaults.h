// What a GET of an unset property answers: the host's own facts that a
// filter reads and no import sets, and the values in force when nothing
// sets them. One table, by the kind of the selected object and the view it
// is read in; the base foundry comes from the options.
//
// Views: InForce is a text position's font and its colours read as they are
// in force (object 28 at a position); LocalView is the font's local view
// (543), which answers "as the style" for what the position does not set;
// Any is every other read. A lookup in InForce or LocalView falls back to
// Any.
//
//   view      kind     property                      value
//   Any       1        84 base foundry               word 522 (a document with divisions)
//   Any       6 14 16  12 length, 11 width           long 792 pt, 612 pt (letter)
//   Any       6 14 16  14 15 16 17 margins           long 72 pt
//   Any       6 14 16  86 columns                    word 1
//   Any       6 14 16  134 balance, 146 vertical alignment, 40 landscape,
//                      127 facing pages              word 0; 231 default style ""
//   Any       6 14 16  484 page border offset        long 72 pt (the border on the margin)
//   Any       603      231 where the layout starts   word 1 (next page)
//   Any       43       11 width, 68 gutter           long 0
//   Any       383      100 on, 42 style              word 0; 11 width long 0
//   Any       81       42 background pattern         word 1 (solid)
//   Any       18       11 text width                 long 6.5 in = 468 pt
//   Any       45       9 default paragraph style     "Normal"
//   Any       45       151 default outline sequence  "Outline"
//   Any       28       29 typeface                   "Times New Roman"
//   Any       28       30 size                       long 12 pt
//   Any       28       174 tightness                 word 0 (100 %)
//   Any       28       31 32 33 44 168 170 171 172 179 180 (states)  word 0
//   Any       28       167 case                      word 1 (normal)
//   Any       28       178 overstrike                long 2 (none)
//   Any       53 99 156-158  80 colour               word 99 (as the style)
//   Any       53 99 156-158  77 78 79                word 0
//   InForce   53       80 colour                     word 0 (RGB: black)
//   InForce   99       80 colour                     word 100 (transparent)
//   LocalView 28       the states above              word 2 (as the style)
//   LocalView 28       167                           word 7 (as the style)
//   LocalView 28       30 size                       long 0
//   LocalView 28       29 typeface                   ""
//   Any       463      129 131 444 113               word 0
//   Any       462      237 language                  word 0 (system)
//   Any       196      141                           word 0
//   Any       146      146 alignment                 word 0 (as the style); 103 long 0
//   Any       118      114 115 117 16                long 0; 258 116 460 word 0
//   Any       174      141 416 419                   word 0, 2, 2 (multiple; exact)
//   Any       174      151 417 420                   long 1.0 line (65536)
//   Any       174      164 418 421                   long 0; 177 word 0
//   Any       414      241-247 249                   word 0; 240 ""
//   Any       37       15 17 14 16 175 176           long 0; 416 419 472 word 3 (margin)
//   Any       76       100 sides                     word 0
//   Any       384-387  42 style                      word 0 (no line); 11 long 0
//   Any       82       89 90                         long 0
//   Any       432      113 103 576 97                word 0
//   Any       355      29 ""; 16 502 word 0
//   Any       91       29 printer name ""; 98 default printer word 0 (no printer)
//   Any       2        196 revision marking, 291 locked   word 0 (off)
//   Any       538      234 reset 0; 229 line count 1; 174 143 long 0; 141 word 0 (none)
//   Any       130      132 widow/orphan control           word 0
//   Any       132      241 zone before 5; 242 zone after 3; 35 43 424 131 word 0;
//                      37 most consecutive hyphenated lines 2
//   Any       228      141 footnote placement        word 2 (at the page foot)
//   Any       536      141 number format 0 (none); 11 decimals word 2
//   Any       19 20 21 292 text before, 387 text after ""
//   Any       540      54 291 308 (field flags)      word 0
//
// A table's objects (store.h, "tables") answer the grid defaults below
// (GridDefaults) before those of their kind (6 or 106):
//   table content (106)  297 default cell layout ""; 277 default row height
//                        long 0 (rows grow with their text); 30 resizable 1;
//                        193 auto row grow 0; 276 default column width: the
//                        text width shared by the columns (kDefaultTextWidth
//                        / columns, the whole width with none)
//   table layout (6)     273 centred, 372 honour protection, 382 span pages,
//                        194 word 0; 14 15 16 17 margins long 0 (also a
//                        table layout style, v21 w9 s w23)
//   row (6, 24, r)       12 height: the table's 277 in force; 193: the
//                        table's 193 in force; 73 spans pages: the layout's
//                        382 in force; 97 heading, 295, 296, 304 page break
//                        word 0; 467 resizable 1
//   column (6, 43, c)    11 width: the table's 276 in force; 295, 296 word 0;
//                        467 resizable 1
//   cell (6, 25, r, c)   14 15 16 17 margins long 0; 129 protected, 322
//                        leader dots word 0; 325 value "", 9 style "" (also
//                        a cell layout style, v21 w9 s w25)
//
// The document settings (91, 2, 538, 130, 132) answer what a new document of
// the framework holds, so that a document whose import set none of them
// exports them unchanged.
//
// Answers derived from other values (the resolver computes them with the
// facts below): the font's metrics, as parts of the size in force (28: 36
// ascent 4/5, 45 descent 1/5, 58 lower-case ascent 1/2, 11 average width
// 1/2); its font info (40: 27 TrueType 1; 217 oblique, 216 shadow, 96
// outline 0; 32 italic and 172 small caps as in force; 221 weight 4 bold, 2
// normal; 141 pitch and family from the typeface); a ruler's tab count (152:
// 151); and at a text position 93 (the paragraph holds a ruler) and 98 (0
// when it holds formatting of its own). DEFAULTS.md lists every default.
#pragma once

#include <cstdint>

#include "host/qphost.h"

namespace qphost {

constexpr uint16_t kDefaultBaseFoundry = 522;
// The page layout of a new document (the root of kind 6): letter, portrait,
// one-inch margins.
constexpr const char* kDefaultPageLayout = "Page1";
constexpr uint32_t kDefaultPageLength = 792u * 65536u;
constexpr uint32_t kDefaultPageWidth = 612u * 65536u;
constexpr uint32_t kDefaultPageMargin = 72u * 65536u;
constexpr uint32_t kDefaultTextWidth = 468u * 65536u;
constexpr const char* kDefaultParagraphStyle = "Normal";
constexpr const char* kDefaultOutlineSequence = "Outline";
constexpr const char* kDefaultTypeface = "Times New Roman";
constexpr uint32_t kDefaultFontSize = 12u * 65536u;

// A part of the font size.
struct SizePart {
    uint32_t numerator;
    uint32_t denominator;
};
constexpr SizePart kFontAscent{4, 5};           // 28: 36
constexpr SizePart kFontDescent{1, 5};          // 28: 45
constexpr SizePart kFontLowercaseAscent{1, 2};  // 28: 58
constexpr SizePart kFontAverageWidth{1, 2};     // 28: 11
// The part of the size a font metric is, or null for another property.
const SizePart* FontMetricPart(uint16_t property);

// Font info (40) that does not depend on the font.
constexpr uint16_t kFontInfoTrueType = 1;      // 27
constexpr uint16_t kFontInfoNoEffect = 0;      // 217 oblique, 216 shadow, 96 outline
constexpr uint16_t kFontInfoWeightBold = 4;    // 221 when bold is in force
constexpr uint16_t kFontInfoWeightNormal = 2;  // 221 otherwise

enum class DefaultView : uint8_t { Any, InForce, LocalView };

// The parts of a table that answer defaults of their own.
enum class GridPart : uint8_t { Table, TableLayout, Row, Column, Cell };
// The fixed default of `property` on a part of a table, or null (the ones
// that depend on other values are computed by the store).
const Value* GridDefault(GridPart part, uint16_t property);

class HostDefaults {
public:
    explicit HostDefaults(uint16_t baseFoundry = kDefaultBaseFoundry);
    void SetBaseFoundry(uint16_t baseFoundry) { baseFoundry_ = Value::Word(baseFoundry); }
    // The default of `property` on an object of kind `kind`, or null.
    const Value* Find(uint16_t kind, uint16_t property,
                      DefaultView view = DefaultView::Any) const;

private:
    Value baseFoundry_;
};

}  // namespace qphost
