/*
 * Turns a sub-document packet's number into a text that is either a pointer into loaded data or a
 * place on the input, and reads parts of it. FindSubText checks the bounds once and fills a
 * CWPSubText; the other two functions rely on those bounds and branch on cpBytes.
 * SubTextNumberLength gives the offset at which a note's number part ends, which can serve as a
 * start or length for ReadSubText. A CWPSubText in memory points into the packet's data, so it
 * must not be used after that data is freed.
 */
#include "wordperfect/wp6/sub_text.h"

#include "wordperfect/code_frame.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/boundary_scan.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

constexpr uint32_t kTextHead = 10;
constexpr uint8_t kStyleGroup = 0xDD;
constexpr uint8_t kNumberPartEnd = 0x0B;

// The kind is tested as well because the second byte is a subfunction only in a variable-length
// code.
bool IsNumberPartEnd(uint8_t code, uint8_t sub, int16_t kind) {
    return kind == CWPCode::kVariable && code == kStyleGroup && sub == kNumberPartEnd;
}

// The packet's text offset and length from its first ten bytes.
bool TextBounds(const uint8_t* head, uint32_t packetSize, uint32_t* offset, uint32_t* length) {
    const CWPDataView view(head, kTextHead);
    if (!view.Dword(2, offset) || !view.Dword(6, length)) return false;
    // The length is compared with what the offset leaves: in a packet of 100 bytes, offset 10
    // allows a length of 90 but not 91. Subtracting avoids a sum that a huge length could wrap.
    return *offset >= kTextHead && *offset <= packetSize && *length <= packetSize - *offset;
}

int32_t AsLength(uint32_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n); }

}  // namespace

bool FindSubText(CWPState* state, uint16_t number, CWPSubText* out) {
    CWPPacket* packet = LookupPacket(state, number);
    // A packet shorter than the ten-byte head is refused here, so TextBounds can read ten bytes
    // from the data without a check of its own.
    if (packet == nullptr || state->cpStream == nullptr || packet->cSize < kTextHead) return false;
    CWPStream* in = state->cpStream;
    const uint32_t position = in->Tell();
    if (!packet->cbDataInMemory && !LoadPacket(packet, 0)) {
        in->Seek(position);
        return false;
    }
    uint32_t offset = 0, length = 0;
    if (packet->cbDataInMemory && packet->cpData != nullptr) {
        if (!TextBounds(packet->cpData, packet->cSize, &offset, &length)) return false;
        *out = CWPSubText{packet->cpData + offset, packet->cOffset + offset, length};
        return true;
    }
    // Not held: the packet lies inside the input (LoadPacket saw to it).
    uint8_t head[kTextHead];
    const bool read = in->Seek(packet->cOffset) && in->Read(head, kTextHead) == kTextHead;
    // The input is put back before the result is looked at, so a failed read does not leave it
    // moved.
    in->Seek(position);
    if (!read || !TextBounds(head, packet->cSize, &offset, &length)) return false;
    *out = CWPSubText{nullptr, packet->cOffset + offset, length};
    return true;
}

void ReadSubText(const CWPSubText& sub, CFText* text, uint32_t at, uint32_t length) {
    // This test comes first because the subtraction below would wrap for an offset past the end.
    // With a text of 100 bytes, 50 asked for at 90 are cut to 10.
    if (at >= sub.cLength) return;
    if (length > sub.cLength - at) length = sub.cLength - at;
    if (length == 0) return;
    if (sub.cpBytes != nullptr) {
        ReadSubDocument(text, AsLength(length), sub.cpBytes + at);
        return;
    }
    CWPState* state = WPState();
    CWPStream* in = state != nullptr ? state->cpStream : nullptr;
    if (in == nullptr) return;
    const uint32_t position = in->Tell();
    if (in->Seek(sub.cInputStart + at)) ReadSubDocument(text, AsLength(length), nullptr);
    // Put back even when the Seek failed, since the sub-document reader goes on from wherever it
    // stands.
    in->Seek(position);
}

uint32_t SubTextNumberLength(const CWPSubText& sub) {
    if (sub.cLength == 0) return 0;
    if (sub.cpBytes != nullptr) {
        const uint32_t n = static_cast<uint32_t>(ScanToBoundary(sub.cpBytes, AsLength(sub.cLength), &IsNumberPartEnd, false));
        // The scan's stopping place is checked again, as it may also be the end of the text. A
        // code byte in the last position has no subfunction byte, so 0 stands in and does not
        // match.
        if (n >= sub.cLength || !IsNumberPartEnd(sub.cpBytes[n], n + 1 < sub.cLength ? sub.cpBytes[n + 1] : 0,
                                                 CodeKind(sub.cpBytes[n])))
            return 0;
        const CWPFrame frame = FrameCode(sub.cpBytes + n, sub.cLength - n);
        // The code itself is included: found at 12 with a total of 14 bytes it gives 26. A code
        // cut off by the end of the text counts as none.
        return frame.cbClosed ? n + frame.cTotal : 0;
    }
    CWPState* state = WPState();
    CWPStream* in = state != nullptr ? state->cpStream : nullptr;
    if (in == nullptr) return 0;
    const uint32_t position = in->Tell();
    uint32_t result = 0;
    if (in->Seek(sub.cInputStart)) {
        // A null source makes the scan read the input from where the Seek above put it.
        const uint32_t n = static_cast<uint32_t>(ScanToBoundary(nullptr, AsLength(sub.cLength), &IsNumberPartEnd, false));
        uint8_t head[2] = {0, 0};
        if (n < sub.cLength && in->Seek(sub.cInputStart + n)) {
            const CWPFrame frame = FrameInputCode(in);
            // Reading the head here counts on FrameInputCode leaving the input at the code's first
            // byte. The frame knows only the input, not the text, so its total is compared with
            // the rest of the text as well.
            if (in->Read(head, 2) == 2 && IsNumberPartEnd(head[0], head[1], frame.cKind) && frame.cbClosed &&
                frame.cTotal <= sub.cLength - n)
                result = n + frame.cTotal;
        }
    }
    in->Seek(position);
    return result;
}
