// The borders, lines and fills of WordPerfect 6.0 documents: line-style
// (type 66), fill-style (type 67) and border-style (type 68) packets and
// the border and fill data blocks that codes and box styles carry, read
// into a host layout (frame, page, table or cell) or a paragraph's lines,
// and written back for the table export.
//
// Border data block: a size word W (the bytes after the flag word, so the
// block is W + 4 bytes long), a flag word F2, then the fields of F2's bits,
// in this order, each only while it fits in the W bytes: 15 the side-mask
// pair (its first byte the sides a code names: bit 0 left, 1 right, 2 top,
// 3 bottom), 14 two bytes (bit 0 of the first: a colour for all sides
// follows), 13 the corner radius, 12 the inside spacing (left, right, top,
// bottom), 11 the outside spacing, 10 a shadow (type, depth, colour), 9
// the colour for all sides. Fill data block: a size word, a flag word; with
// its bit 15 the foreground and the background colour (4 bytes each: red,
// green, blue, shade).
#pragma once

#include <cstdint>

#include "wordperfect/data_view.h"
#include "wordperfect/wp6/style_packets.h"

class CFBasicLayout;
class CFParaLines;
class CWPState;
class CWPVarCode;

// Sides of SetBorderSide.
enum : uint16_t { kSideAll = 0, kSideTop = 1, kSideLeft = 2, kSideBottom = 3, kSideRight = 4 };
// A colour argument with bit 31 set gives no colour.
constexpr uint32_t kNoColour = 0x80000000u;
// The line style a line-style packet named "default" gives.
constexpr uint16_t kDefaultLineStyle = 0xFFFF;
// The line a side starts from before its line-style packet is read.
constexpr uint16_t kStartLineWidth = 20;  // twips

// One side (or all four) of the layout's border, else of the paragraph
// lines' border: the style (with its default width), the width in twips
// when non-zero, the colour (red in the low byte) unless bit 31 is set.
void SetBorderSide(CFBasicLayout* layout, uint16_t side, uint16_t style, uint16_t width, uint32_t colour,
                   CFParaLines* para);

// A line-style packet: its host style (CFLine::style, or kDefaultLineStyle),
// its width in twips and, when colour is given, its colour: a mat style's
// own, else that of its widest component line. Nothing changes for ID 0 or
// a packet that cannot be found, loaded or read.
void ImportLineStyle(uint16_t id, uint16_t* style, uint16_t* width, uint32_t* colour);
// The host style of a predefined line style (name null, number <= 0) or a
// named one; *style is left for a number below -9. The mat styles also set
// the colour (when colour is given) and *colourGiven.
void LineStyleName(int16_t number, const char* name, uint32_t* colour, uint16_t* style, bool* colourGiven);

// A fill-style packet into the layout's background: pattern, pattern colour
// and colour; *pattern gets the pattern. Nothing for ID 0, no layout or a
// packet that cannot be found, loaded or read. The colour block starts at
// the body offset B: foreground at B + 3, background at B + 7.
void ImportFillStyle(CFBasicLayout* layout, uint16_t id, uint16_t* pattern);
// The host pattern (CFBasicLayout::layout_pattern) of a predefined fill
// (name null) or a named one.
uint16_t FillPatternName(int16_t number, const char* name);

// A border-style packet into the layout (spacing, corner radius and outside
// spacing only for a layout, the latter two for a frame) or the paragraph
// lines: side lines, shadow.
void ImportBorderStyle(CFBasicLayout* layout, CFParaLines* para, uint16_t id);

// The side lines a border data block's side mask names (F2 bit 15, the
// byte after F2), in the order left, right, top, bottom, each read from the
// next ID of ids (start: no line, 20 twips, black; kept from side to side).
// When no ID is left, sideWithoutId gives the side no line, else the walk
// ends.
void ImportSideLines(const CWPDataView& block, CWPIdList* ids, CFBasicLayout* layout, CFParaLines* para,
                     bool sideWithoutId);
// A border data block; block starts at its size word.
void ApplyBorderData(const CWPDataView& block, CFBasicLayout* layout, CFParaLines* para);
// A fill data block (from its size word) into the layout: pattern colour the
// foreground, colour the foreground for a solid pattern (1), else the
// background.
void ApplyFillColours(const CWPDataView& block, CFBasicLayout* layout, uint16_t pattern);

// The page border (0xD1 16) and paragraph border (0xD3 15) codes.
void ImportPageBorder(CWPVarCode* code);
void ImportParagraphBorder(CWPVarCode* code);
// The paragraph border code into para alone (nothing without one).
void SetParagraphBorder(CWPVarCode* code, CFParaLines* para);

// The transparent-background flag of the box import (the last line width of
// the box options): the fills clear it.
void SetTransparentBackground(uint16_t on);
uint16_t TransparentBackground();

// ---- export ----------------------------------------------------------------------------------

// A line-style packet for the layout's line of the side (4 right, 1 top, 3
// bottom, any other left), else for the given style, width (twips) and
// colour; its packet ID, 0 for NO_LINE or on failure.
uint16_t WriteLineStylePacket(CFBasicLayout* layout, uint16_t side, uint16_t style, uint16_t width,
                              uint32_t colour, CWPState* state);
// A border-style packet of the layout's left line on all four sides; its
// packet ID, 0 without a layout or on failure.
uint16_t WriteBorderStylePacket(CFBasicLayout* layout, CWPState* state);
// A fill-style packet of the layout's background; its packet ID, 0 when the
// pattern has no WordPerfect form or on failure. *foreground and
// *background get the colours written (red in the low byte, shade 100 in
// the high byte).
uint16_t WriteFillStylePacket(CWPState* state, CFBasicLayout* layout, uint32_t* foreground,
                              uint32_t* background);
// The fields of a border data block after its flag word: the side-mask pair
// (when sideMask is non-zero; bit 15 of *flags) and the layout's shadow
// (bit 10). out must hold 9 bytes. The result is the block's length, W + 4
// (the caller writes W = result - 4 and *flags), or 0 when nothing was
// written.
uint16_t WriteBorderBlock(CFBasicLayout* layout, uint8_t* out, uint16_t* flags, uint8_t sideMask, CWPState* state);
// The fields of a fill data block after its flag word: the two colours
// (shade ORed with 100); *flags 0x8000. out must hold 8 bytes. The result
// is the block's length, 12.
uint16_t WriteFillColoursBlock(uint8_t* out, uint16_t* flags, uint32_t foreground, uint32_t background);
