// Tricode text of the worksheet (labels, style, font and range names) to the
// host's character set, through the conversion's code-set object.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFCharSet;

namespace QP_WORKSHEET_NS {

// Longest text that is converted (bytes, without the NUL).
constexpr uint16_t kTranslateMax = 512;

// Converts the NUL-terminated Tricode text in place, reading at most
// size - 1 bytes (and no more than kTranslateMax) and always leaving a NUL
// within size bytes:
// - 0x20-0x7F from code page 437;
// - 0x01 x (a group-1 character): x from code page 850 when x >= 0x80,
//   else from MERROW_LATIN;
// - 0x80-0xFF from code page 850 in group 1, else skipped;
// - 0x10-0x17 start a three-byte sequence, 0x02-0x0F and 0x18-0x1F a
//   two-byte one: skipped whole, writing nothing;
// - a character the host set lacks is written as '*';
// - a sequence cut by the NUL or the size bound ends the text.
// The output is never longer than the input, so in place is safe.
void Translate(CFCharSet& charSet, uint8_t group, unsigned char* text, uint16_t size);

}  // namespace QP_WORKSHEET_NS
