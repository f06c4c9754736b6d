// The variable-length codes 0xD0-0xFF of the 5.x document area: the handlers
// that ProcessVarCode (declared with the other per-filter handlers in
// wordperfect/code_handlers.h) dispatches to by group and subfunction.
//
// Data offsets count from the first byte after the length word; the data of
// a code is its L bytes, the last four being the closing length word,
// subfunction and code. Every handler interprets a code only when the data
// before those four bytes covers what it reads; otherwise the code is
// skipped by its length word.
#pragma once

#include <cstdint>

#include "blackbox/language.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_font_codes.h"

class CFText;
class CWPVarCode;

enum : uint16_t { kVarClosingBytes = 4 };

// The code's data once read, when the bytes before its closing bytes cover
// at least size bytes; else null (the code is then only skipped by its
// length word).
const uint8_t* VarCodeData(CWPVarCode* code, uint16_t size);
// 1 when the code's data was read and the bytes before its closing bytes
// cover size bytes.
int16_t VarCodeCovers(const CWPVarCode* code, uint32_t size);

// Little-endian word at offset of data (the caller checked the coverage).
inline uint16_t VarCodeWord(const uint8_t* data, uint16_t offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// 0xD0 1: left and right margins (words at 4 and 6) into the page settings.
void ImportLeftRightMargins(CWPVarCode* code);
// 0xD0 5: top and bottom margins (words at 4 and 6).
void ImportTopBottomMargins(CWPVarCode* code);
// 0xD0 4: the tab set (positions at 100, type nibbles at 180, the base word
// at 202 when the data is longer than 200 bytes).
void ImportTabSet(CWPVarCode* code);
// 0xD0 6 and the centring codes: value 1 justify, 2 centre, 3 right, other
// values revert to the style; value 0 takes data byte 1. text null: the
// code's text.
void ImportJustification(CWPVarCode* code, uint8_t value, CFText* text);
// 0xD0 11: orientation (byte 94) and the page length and width (words at 95
// and 97).
void ImportPaperSize(CWPVarCode* code);
// 0xD3 1: whether spaces are underlined (data byte 1 bit 0).
void ImportUnderlineMode(CWPVarCode* code);
// 0xD5: a header or footer; its text is read from the input.
void ImportHeaderFooterCode(CWPVarCode* code);
// 0xD7 0: a table-of-contents mark (level at byte 4) as the paragraph style
// tag "TOC1" raised by the level.
void ImportTocMark(CWPVarCode* code);
// 0xD8 1: text embedded in the code, read into the code's text.
void ImportEmbeddedText(CWPVarCode* code);
// 0xD8 3: read, no effect.
void IgnoreCode(CWPVarCode* code);
// 0xD9 2: a comment, imported as a comment-note stream with initials "xxx".
void ImportComment(CWPVarCode* code);
// Reads the code's data; nothing changes (the 6.x filter's measure codes).
void IgnoreMeasureCode(CWPVarCode* code);

// Style codes (0xDB 0-3): the style name at offset 12 (subfunction 0), 18
// (1) or 3 (2), at most 21 characters, into name (22 bytes). 0 when the
// data does not reach the name.
int16_t StyleCodeName(CWPVarCode* code, unsigned char* name);
enum : uint16_t { kStyleNameChars = 21 };
