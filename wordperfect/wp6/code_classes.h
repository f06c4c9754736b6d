// The 6.x filter's character mapping of the low text bytes.
#pragma once

#include <cstdint>

// A byte 0x01-0x20 of the document area as a character of the host code
// set: its set-1 character, a space where that has no equivalent. Other
// bytes are given back.
uint8_t MapLowCharacter(uint8_t b);
