// The imported styles of a 5.x document: the style packets (types 256-511)
// and the initial codes become host character styles; the records kept for
// each one; and the operations with which the style codes of the text work
// out which font properties a style supplies and which the text overrides.
#pragma once

#include <cstdint>

#include "wordperfect/style_list.h"
#include "wordperfect/wp_style.h"

class CFCharacterStyle;
class CFText;
class CWPFontState;
class CWPState;

enum : uint16_t {
    kFirstStylePacket = 256,
    kLastStylePacket = 511,
    kStylePacketHeaderSize = 88,
    kStyleNameBytes = 20,
    kStyleDescriptionBytes = 54,
    // At most this many style packets become styles.
    kMaxImportedStyles = 255,
};

// ---- import of the definitions --------------------------------------------

// The host style "InitialStyle" from the default font and the initial
// codes; adds it to the imported styles with the given number. Sets the
// initial-style-done flag; the input is left where it was.
void ImportInitialStyle(CFText* text, uint16_t number, CWPState* state);
// The style packets 256-511 that the file has, in order of type, as host
// character styles based on "InitialStyle". Reader state 1 and no
// current style afterwards.
void ImportStyles(CFText* text, CWPState* state);
