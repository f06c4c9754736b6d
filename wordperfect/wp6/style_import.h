// The import of a 6.x document's styles and style codes.
#pragma once

#include <cstdint>

class CFText;
class CWPState;
class CWPStyle;
class CWPVarCode;

// The codes of style packet number into style (reader state as the caller
// set it); 0, or the packet's type byte when it is not 1-3. Nothing without
// a number, a host style, a text or a registry, or for an unknown packet.
// The packet's data are freed afterwards.
int16_t ImportStylePacketCodes(CWPState* state, CWPStyle* style, CFText* text, uint16_t number);
// The host style "InitialStyle" from the initial font and, with number 0,
// the codes of the packet a leading 0xDD 10 of the document area names.
// Adds it to the imported styles; the input is left where it was.
void ImportInitialStyle(CFText* text, uint16_t number, CWPState* state);
// The type-48 packets in index order as host styles (paragraph styles on
// no style, the others on "InitialStyle"); system and hidden styles are
// passed. Reader state 1 and no current style afterwards.
void ImportStyles(CFText* text, CWPState* state);
// 0xDD: a style's begin or end codes follow, or the style goes on or off.
void ImportStyleCode(CWPVarCode* code);
