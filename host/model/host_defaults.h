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
//
// Derived answers (font metrics, font info, tab counts, 93, 98) are the
// resolver's, not this table's.
#pragma once

#include <cstdint>

#include "host/qphost.h"

namespace qphost {

constexpr uint16_t kDefaultBaseFoundry = 522;
constexpr uint32_t kDefaultTextWidth = 468u * 65536u;
constexpr const char* kDefaultParagraphStyle = "Normal";
constexpr const char* kDefaultOutlineSequence = "Outline";
constexpr const char* kDefaultTypeface = "Times New Roman";
constexpr uint32_t kDefaultFontSize = 12u * 65536u;

enum class DefaultView : uint8_t { Any, InForce, LocalView };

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
