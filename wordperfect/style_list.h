// The imported-style list the reader keeps, and the operations with which
// the style codes of the text switch a style on and off: which font
// properties a style supplies and which the text overrides.
#pragma once

#include <cstdint>

#include "wordperfect/wp_style.h"

class CFText;
class CWPState;

enum : uint16_t {
    // The active-style list never holds more entries: open styles are never
    // switched off, and the outermost entry gives way to a new one.
    kMaxActiveStyles = 64,
    kInitialStyleNameId = 450,  // "InitialStyle"
    kInitialStyleNameSize = 32,
};

// The name of the initial style (string 450) into buffer (32 bytes);
// "InitialStyle" when the string table lacks it.
void InitialStyleName(CWPState* state, unsigned char* buffer);

// The host style "InitialStyle" from the default font, as the current
// style; null (reader state 1, nothing left open) when it cannot be made.
// The state has a black box.
CWPStyle* StartInitialStyle(CWPState* state);
// Ends a started initial style (none: nothing) and adds it to the imported
// styles with the given number, naming tagText's paragraph style tag after
// it when tagText is given. Sets the initial-style-done flag; reader state
// 1, no current style.
void FinishInitialStyle(CWPStyle* style, uint16_t number, CFText* tagText, CWPState* state);

// Puts the style at the head of the imported styles (deleted without a list).
void AddImportedStyle(CWPState* state, CWPStyle* style);

// The first imported style (newest first) that StyleMatches; null when
// none or without a state.
CWPStyle* FindImportedStyle(const unsigned char* name, uint16_t number, CWPState* state);
// With a non-empty name: the style has a name and it is equal; otherwise
// the style's number equals number. 1 or 0.
int16_t StyleMatches(const unsigned char* name, uint16_t number, const CWPStyle* style);

// ---- switching a style on and off in the text ------------------------------
// The current font is the text's font node (kind 0x4); outer styles are the
// styles of the active-style list's entries (innermost last).

// Restores the attributes of the active styles from the innermost outwards.
void ReapplyOuterStyles(CFText* text, int16_t on, CWPStyle* style);
// The eight attribute dispositions of the style as it goes on (on 1) or off.
void ComputeAttributeDispositions(CFText* text, int16_t on, CWPStyle* style);
// Undoes (reapply 0) or re-applies the attribute dispositions.
void RestoreAttributes(CFText* text, int16_t reapply, CWPStyle* style);
// Saves what the text sets itself and the typeface, size, colour, bold and
// italic dispositions; called before the style joins the active list.
void ComputeFontDispositions(CFText* text, CWPStyle* style);
// Undoes the font dispositions as the style goes off; outer is the style of
// the innermost remaining entry, or null.
void RestoreFontDispositions(CFText* text, CWPStyle* outer, CWPStyle* style);

// ---- the style codes of the text -----------------------------------------

// A style-on code: the begin codes of the style named (or, without a name,
// numbered) follow (state 5), or state 1 when it is not known.
void BeginStyleOnCodes(const unsigned char* name, uint16_t number);
// A style-off code: the named (else numbered, else pending) active style's end codes follow
// (state 6), or state 1.
void BeginStyleOffCodes(CFText* text, const unsigned char* name, uint16_t number);
// The closing code in state 5: switches the named style (or, without a name,
// the pending current style) on.
void ApplyStyleOn(CFText* text, const unsigned char* name = nullptr);
// The closing code in state 6: switches it off.
void ApplyStyleOff(CFText* text, const unsigned char* name = nullptr);
