// Export of the host's styles to 6.x: every style becomes a style packet
// (type 48; a paragraph style of type 3, a character style of type 2) whose
// index number the style codes (0xDD) of the text name; a paragraph end
// inside a paragraph style closes it with its end codes.
#pragma once

#include <cstdint>

#include "wordperfect/style_export.h"

class CWPBuffer;

enum : uint8_t {
    // Type bytes of a style packet.
    kStylePacketCharacter = 2,
    kStylePacketParagraph = 3,
    // Characters of a style name a packet holds.
    kStylePacketNameChars = 12,
};

// Adds n to the use count of packet number (held at 65,535); the new use
// count, or 0 when the number is not registered.
uint16_t AddPacketUseCount(uint16_t number, uint16_t n);
// The first count characters of text, each as two bytes (the character,
// 0), then two zero bytes. 1 when appended.
int16_t WriteWideString(CWPBuffer* out, const unsigned char* text, uint32_t count);
// The style packet of the node's codes with that type byte, name (cut to
// 12 characters) and description; the packet's number becomes the node's.
// 1 when registered.
int16_t WriteStylePacket(uint8_t type, const unsigned char* name, const unsigned char* description,
                         CWPStyleNode* node);
// The style code of that subgroup naming packet number (for the
// subgroups that carry one), appended to out. 1 when appended.
int16_t AppendStyleCode(uint8_t subgroup, uint16_t number, CWPBuffer* out);
