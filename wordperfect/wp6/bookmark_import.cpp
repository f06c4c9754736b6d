/*
 * Turns a bookmark code into a bookmark in the code's text. The code itself carries one packet ID
 * and some flags; the name comes from that packet, which is loaded when it is not yet in memory. A
 * code or packet that fails a test along the way sends no bookmark.
 */
#include "blackbox/text.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp6/marks.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

enum : uint8_t { kCodeHasIds = 0x80, kCodeStart = 0x07, kPacketNoName = 0x80, kPacketPair = 0x10 };
constexpr uint32_t kPacketFlagsAt = 2;
constexpr uint32_t kNameAt = 4;
constexpr uint16_t kNameSize = 128;  // 127 characters and a 0

}  // namespace

void ImportBookmark(CWPVarCode* code) {
    CWPState* state = WPState();
    if (code == nullptr || state == nullptr || code->cpText == nullptr || state->cpStream == nullptr) return;
    const CWPDataView d = CodeDataView(code);
    uint8_t flags = 0, count = 0;
    uint16_t id = 0;
    if (!d.Byte(0, &flags) || !(flags & kCodeHasIds) || !d.Byte(1, &count) || count != 1 || !d.Word(2, &id) ||
        id == 0)
        return;
    CWPPacket* packet = LookupPacket(state, id);
    if (packet == nullptr) return;
    CWPStream* in = state->cpStream;
    const uint32_t position = in->Tell();
    const bool loaded = packet->cbDataInMemory || LoadPacket(packet, 0);
    // Put back before the result is tested, so that reading goes on at the right place after a
    // failed load too.
    in->Seek(position);
    if (!loaded || !packet->cbDataInMemory) return;

    const CWPDataView bytes(packet->cpData, packet->cSize);
    uint8_t packetFlags = 0;
    if (!bytes.Byte(kPacketFlagsAt, &packetFlags) || (packetFlags & kPacketNoName)) return;
    uint8_t name[kNameSize];
    uint16_t n = 0;
    uint16_t c = 0;
    // The name ends at its first zero character, or one whose low byte is 0.
    while (n + 1 < kNameSize && bytes.Word(kNameAt + 2u * n, &c) && (c & 0xFF) != 0) {
        name[n] = static_cast<uint8_t>(c & 0xFF);
        ++n;
    }
    name[n] = 0;
    if (n == 0) return;
    CFText::mark_type mark = CFText::MARK_STARTANDEND;
    // All three low bits must be set for a start: flags 0x87 give a start and 0x83 an end. Without
    // the pair bit one code marks both.
    if (packetFlags & kPacketPair) mark = (flags & kCodeStart) == kCodeStart ? CFText::MARK_START : CFText::MARK_END;
    code->cpText->SendBookmark(name, mark);
}
