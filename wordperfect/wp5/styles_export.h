// Export of the host's styles to WordPerfect 5.x (the style list, the
// codes of a style and the tag writers are the core's,
// wordperfect/style_export.h): every paragraph style becomes a string of
// codes written inline at each paragraph that uses it (and its
// attribute-off codes at the paragraph end); every character style
// becomes a style packet (types 257, 258 ... in the order the host lists
// them) plus style-on and style-off codes in the text.
#pragma once

#include <cstdint>

#include "wordperfect/style_export.h"

class CWPBuffer;
class CWPStyleNode;

enum : uint16_t {
    // Type of the first style packet; character style n (from 1) is
    // written as packet kStylePacketBase + n.
    kStylePacketBase = 256,
    kStylePacketFixedSize = 88,
    kStylePacketNameChars = 20,
    kStylePacketDescriptionChars = 54,
    kStylePacketTypeByte = 0x81,
    kStylePacketMarker = 0x1234,
};

// The style packet (88 bytes, then the begin and the end codes of the node)
// registered as the given type; the name cut to 20 characters, the
// description to 54. Stores number - 256 in the node. 1 when registered.
int16_t WriteStylePacket(uint16_t number, const unsigned char* name, const unsigned char* description,
                         CWPStyleNode* node);

// The style-on code (with the node's number), the style-off code and the
// code that ends the expanded style codes, as the text carries them. The
// name is cut to 20 characters. Into out (emptied first); 1 when built.
int16_t BuildStyleOnCode(const unsigned char* name, uint16_t number, CWPBuffer* out);
int16_t BuildStyleOffCode(const unsigned char* name, CWPBuffer* out);
int16_t BuildEndOfStyleCodes(CWPBuffer* out);
