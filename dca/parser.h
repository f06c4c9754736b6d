// The text-unit parser: graphic characters to the host stream, controls
// identified and handed to their handlers.
#pragma once

#include <cstdint>

class CStreamBuf;

struct CDCAControl {
    enum : uint16_t { IGNORED = 106, INVALID = 108 };
    uint16_t ControlID = IGNORED;
    uint8_t ControlLen = 0;
    bool cbMultiByte = false;
};

uint16_t IdentifyControl(CStreamBuf* stream, CDCAControl* control);
int16_t ParseTextUnit(uint16_t* remaining);
// Reads on to the end of the multi-byte control with that id: 0, 4 or 16.
int16_t SkipToControl(uint16_t* remaining, uint16_t id);
int16_t CarrierReturnControl(uint16_t* remaining, uint16_t parameters);
// The code of the field that counts after a page end (out), 0 or 4.
int16_t LookAheadAfterPageEnd(int16_t lookIntoText, uint16_t remaining, uint16_t* code);
// The typestyle control: 0, 4 or 16.
int16_t ReadTypestyleControl(uint16_t* controlLen);
// The host characters of the 256 bytes of the active code page (0 where
// none); null or all 0, with *failed set, when no table at all can be had.
const uint16_t* ActiveHostBytes(bool* failed);
