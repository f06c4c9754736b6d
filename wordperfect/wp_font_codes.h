// Character codes both filters share: text colour, the font change once its
// typeface and size are known, the underline mode.
#pragma once

#include <cstdint>

class CWPVarCode;

// The point size in twips of a font-change size word, rounded to even
// tenths: 243 gives 98, 242 gives 96.
uint16_t FontChangeSize(uint16_t sizeWord);
// Text colour: data bytes 3-5 (red, green, blue) to the style being
// defined or the code's text.
void ImportTextColor(CWPVarCode* code);
// A font change: in a style being defined (or a style's begin codes that
// return to the base font) to the style, bold and italic as its attributes;
// else to the code's text, bold and italic as the font's implied weight and
// slant. A change naming no font (namesFont false) in a style's definition
// marks the style as returning to the base font; one naming a font in its
// begin codes ends that.
void ApplyFontChange(CWPVarCode* code, const unsigned char* typeface, uint16_t size, uint8_t bold, uint8_t italic,
                     bool namesFont);
// Whether spaces are underlined (bit 0 of the data byte at offset): the
// current word or continuous underline switched and the mode remembered.
void ImportUnderlineModeAt(CWPVarCode* code, uint32_t offset);
