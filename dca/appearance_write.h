// Export writers of the character appearance controls, through the line
// buffer: 0, or 6 when it took fewer bytes.
#pragma once

#include <cstdint>

int16_t WriteBeginEmphasis();
int16_t WriteEndEmphasis();
int16_t WriteEndOverstrike();
int16_t WriteEndUnderscore();
int16_t WriteBeginUnderscore(uint16_t type, uint16_t option);
// The overstrike character is already in the document's code page.
int16_t WriteBeginOverstrike(uint16_t cgcs, int16_t cpgid, uint8_t ch);
// STC; a DW document carries the DW colour index.
int16_t WriteTextColor(uint16_t color);
uint16_t ColorToDWIndex(uint16_t color);
// The nearest DCA colour value of a host colour.
uint16_t NearestColor(uint16_t red, uint16_t green, uint16_t blue);
