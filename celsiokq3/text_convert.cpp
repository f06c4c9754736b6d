#include "celsiokq3/text_convert.h"

#include "filtlib/char_set.h"

namespace QP_WORKSHEET_NS {

namespace {

// 1 when the n bytes from at all lie before limit and none is the NUL.
bool WholeSequence(const unsigned char* text, uint16_t at, uint16_t n, uint16_t limit) {
    for (uint16_t k = 0; k < n; ++k) {
        if (at + k >= limit || text[at + k] == 0) return false;
    }
    return true;
}

unsigned char HostByte(uint16_t converted) {
    // No equivalent (0), or a code that is no single byte of the host set.
    if (converted == 0 || converted > 0xFF) return '*';
    return static_cast<unsigned char>(converted);
}

}  // namespace

void Translate(CFCharSet& charSet, uint8_t group, unsigned char* text, uint16_t size) {
    if (text == nullptr || size == 0) return;
    uint16_t limit = static_cast<uint16_t>(size - 1);
    if (limit > kTranslateMax) limit = kTranslateMax;
    uint16_t in = 0;
    uint16_t out = 0;
    while (in < limit && text[in] != 0) {
        const uint8_t c = text[in];
        if (c >= 0x20 && c <= 0x7F) {
            text[out++] = HostByte(charSet.ToPlat(CP437, c));
            in += 1;
        } else if (c >= 0x80) {
            if (group == 1) text[out++] = HostByte(charSet.ToPlat(CP850, c));
            in += 1;
        } else if (c == 0x01) {
            if (!WholeSequence(text, in, 2, limit)) break;
            const uint8_t x = text[in + 1];
            text[out++] = HostByte(charSet.ToPlat(x >= 0x80 ? CP850 : MERROW_LATIN, x));
            in += 2;
        } else if (c >= 0x10 && c <= 0x17) {
            if (!WholeSequence(text, in, 3, limit)) break;
            in += 3;
        } else {  // 0x02-0x0F, 0x18-0x1F
            if (!WholeSequence(text, in, 2, limit)) break;
            in += 2;
        }
    }
    text[out] = 0;
}

}  // namespace QP_WORKSHEET_NS
