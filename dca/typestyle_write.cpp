// The typestyle as written on export: the control in the text and the
// triplet of the note and annotation formats.
#include "dca/messages.h"
#include "dca/stream_buf.h"
#include "dca/typestyle.h"

// From FGID 4352 on, the control is 11 bytes with length byte 09; below that it is 9 bytes with
// length byte 07. The length counts itself but not the leading 2B D1. FGID 11 with width 144 and
// attribute 1 gives 2B D1 07 05 00 0B 00 90 01.
int16_t CDCATypestyle::Write(CStreamBuf* stream) const {
    const bool typographic = cFGID >= kFirstTypographic;
    uint8_t control[11] = {0x2B,
                           0xD1,
                           static_cast<uint8_t>(typographic ? 0x09 : 0x07),
                           0x05,
                           static_cast<uint8_t>(cFGID >> 8),
                           static_cast<uint8_t>(cFGID),
                           static_cast<uint8_t>(cWidth >> 8),
                           static_cast<uint8_t>(cWidth),
                           static_cast<uint8_t>(cAttribute),
                           static_cast<uint8_t>(cHeight >> 8),
                           static_cast<uint8_t>(cHeight)};
    // The height sits last in the array so that the shorter form can simply stop before it.
    const uint16_t count = typographic ? 11 : 9;
    if (stream == nullptr) return 6;
    return stream->Write(control, count) == count ? 0 : 6;
}

// The height is written for every FGID here, and the length byte counts all nine bytes, itself
// included.
int16_t CDCATypestyle::WriteTriplet(CStreamBuf* stream, uint8_t type) const {
    DCA_CHECK(stream != nullptr, "dca_ts");
    if (stream == nullptr) return 6;
    const uint8_t triplet[9] = {0x09,
                                type,
                                static_cast<uint8_t>(cFGID >> 8),
                                static_cast<uint8_t>(cFGID),
                                static_cast<uint8_t>(cWidth >> 8),
                                static_cast<uint8_t>(cWidth),
                                static_cast<uint8_t>(cAttribute),
                                static_cast<uint8_t>(cHeight >> 8),
                                static_cast<uint8_t>(cHeight)};
    return stream->Write(triplet, 9) == 9 ? 0 : 6;
}
