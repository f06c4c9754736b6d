// The 6.x header/footer code on export (group 0xD6, 14 bytes: flags 0x80,
// one packet ID, the word 1, the occurrence byte): the text goes into a
// sub-document packet (type 8) of its own, written as a packet text.
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp6/mark_codes_export.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_writer.h"

namespace {

constexpr uint8_t kHeaderFooterGroup = 0xD6;
constexpr uint16_t kCodeSize = 14;
constexpr uint16_t kSubDocumentPacket = 8;
constexpr uint32_t kTextOffset = 10;  // the packet's word 1, offset and length

}  // namespace

// Odd (right-hand) pages 1, even 2, as the import reads them; every page 3.
const CWPHeaderFooterOccurrences& FilterHeaderFooterOccurrences() {
    static const CWPHeaderFooterOccurrences kOccurrences = {3, 1, 2, 0};
    return kOccurrences;
}

uint16_t OpenSubDocumentPacket(CWPWriter* writer, uint32_t* start) {
    CWPState* state = WPState();
    if (writer == nullptr || state == nullptr || state->cpStream == nullptr) return 0;
    // A text packet: from here on the body writes go into it.
    const uint16_t packet = AddPacket(state, kSubDocumentPacket, 0, nullptr, 1, 0);
    if (packet == 0) {
        writer->Check(0);
        return 0;
    }
    *start = state->cpStream->Tell();
    uint8_t packetHead[kTextOffset] = {};
    PutWord(packetHead, 1);
    PutDword(packetHead + 2, kTextOffset);
    writer->Check(WriteBodyBytes(packetHead, sizeof packetHead));
    return packet;
}

void CloseSubDocumentPacket(CWPWriter* writer, uint16_t packet, uint32_t start) {
    CWPState* state = WPState();
    if (writer == nullptr || state == nullptr || state->cpStream == nullptr || packet == 0) return;
    CWPStream* text = state->cpStream;
    const uint32_t end = text->Tell();
    const uint32_t size = end >= start ? end - start : 0;
    uint8_t length[4];
    PutDword(length, size >= kTextOffset ? size - kTextOffset : 0);
    writer->Check(size >= kTextOffset && text->Seek(start + 6) && text->Write(length, sizeof length) &&
                  text->SeekToEnd());
    writer->Check(EndPacketText(state, packet));
}

uint16_t BeginHeaderFooterCode(CWPWriter* writer, uint8_t subfunction, uint8_t occurrence) {
    if (writer == nullptr || WPStateStream() == nullptr) return 0;
    uint8_t head[6] = {kHeaderFooterGroup, subfunction, 0, 0, 0x80, 1};
    PutWord(head + 2, kCodeSize);
    writer->Check(WriteBodyBytes(head, sizeof head));
    if (occurrence == FilterHeaderFooterOccurrences().cOff) return 0;
    return OpenSubDocumentPacket(writer, &writer->cHeaderFooterStart);
}

void EndHeaderFooterCode(CWPWriter* writer, uint8_t, uint8_t occurrence, uint16_t packet) {
    if (writer == nullptr || WPStateStream() == nullptr) return;
    CloseSubDocumentPacket(writer, packet, writer->cHeaderFooterStart);
    uint8_t tail[8];
    PutWord(tail, packet);
    PutWord(tail + 2, 1);
    tail[4] = occurrence;
    PutWord(tail + 5, kCodeSize);
    tail[7] = kHeaderFooterGroup;
    writer->Check(WriteBodyBytes(tail, sizeof tail));
}
