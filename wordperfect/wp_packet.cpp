/*
 * Keeps a document's packets in an index under numbers that start at 1, and their bytes one after
 * another in a separate packet stream. A packet with ready data is appended at once. One without
 * data becomes a text: a temporary stream takes the place of the state's current stream, so what
 * is written there next is collected until EndPacketText copies it over. Open texts nest as a
 * linked list and have to be ended innermost first; DropPacketTexts abandons those still open.
 */
#include "wordperfect/wp_packet.h"

#include <cstring>

#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/record_store.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

// The index key is the number with its low byte first, whatever the machine's byte order: 258
// (0x0102) gives 02 01.
void PacketKey(uint16_t number, uint8_t key[2]) {
    key[0] = static_cast<uint8_t>(number & 0xFF);
    key[1] = static_cast<uint8_t>(number >> 8);
}

}  // namespace

CWPPacket::CWPPacket(uint32_t size, uint16_t type, uint8_t flags, uint16_t useCount,
                     uint16_t hiddenCount, uint32_t offset)
    : cFlags(flags),
      cType(type),
      cUseCount(useCount),
      cHiddenCount(hiddenCount),
      cSize(size),
      cOffset(offset),
      cbDataInMemory(0),
      cpData(nullptr) {}

// Only a buffer marked as in memory is deleted; otherwise the pointer is merely cleared. Clearing
// both fields makes a second call harmless.
void CWPPacket::FreeData() {
    if (cbDataInMemory) delete[] cpData;
    cpData = nullptr;
    cbDataInMemory = 0;
}

CWPPacket* LookupPacket(CWPState* state, uint16_t number) {
    if (state == nullptr || state->cpPackets == nullptr || number == 0) return nullptr;
    uint8_t key[2];
    PacketKey(number, key);
    CWPPacket* packet = nullptr;
    // Lookup fills a packet pointer through its address, so an index with another payload size is
    // refused before the call.
    if (state->cpPackets->cPayloadSize != kPacketPayloadSize) return nullptr;
    if (!state->cpPackets->Lookup(key, 2, &packet)) return nullptr;
    return packet;
}

int16_t InsertPacket(CWPState* state, uint16_t number, CWPPacket* packet) {
    if (state == nullptr || state->cpPackets == nullptr || number == 0) return 0;
    if (state->cpPackets->cPayloadSize != kPacketPayloadSize) return 0;
    uint8_t key[2];
    PacketKey(number, key);
    return state->cpPackets->Insert(key, 2, &packet) ? 1 : 0;
}

// A packet text being written: the stream it took the body's place from.
struct CWPPacketText {
    // Put back as the state's stream when this text ends; for a nested text it is the outer text's
    // temporary stream.
    CWPStream* cpBody;
    uint16_t cNumber;
    CWPPacketText* cpOuter;
};

namespace {

constexpr uint32_t kCopyChunk = 4096;

// The end of the packet stream, where the next packet's bytes begin.
uint32_t PacketStreamEnd(CWPState* state) {
    // The seek matters beyond the measurement: it leaves the stream at its end, so the write that
    // follows lands at the offset returned.
    CWPStream* packets = state->cpPacketStream;
    if (packets == nullptr || !packets->SeekToEnd()) return CWPStream::kNoPosition;
    return packets->GetPosition();
}

}  // namespace

uint16_t AddPacket(CWPState* state, uint16_t type, uint32_t size, const void* data,
                   uint16_t useCount, uint16_t hiddenCount) {
    if (state == nullptr || state->cpPackets == nullptr) return 0;
    if (state->cpPackets->cPayloadSize != kPacketPayloadSize) return 0;
    // The count is also the last number given out: with a maximum of 10, a count of 9 still yields
    // packet 10, and the next call is refused.
    if (state->cPacketCount >= FilterWriterCodes().cMaxPackets) return 0;
    CWPPacket* packet = QpNew<CWPPacket>(size, type, ExportPacketFlags(type), useCount, hiddenCount, 0u);
    if (packet == nullptr) return 0;

    const uint16_t number = static_cast<uint16_t>(state->cPacketCount + 1);
    // Indexed before any data is written, because BeginPacketText looks the number up. Until this
    // succeeds the packet belongs to this function; a later failure returns 0 but leaves the
    // number used.
    if (!InsertPacket(state, number, packet)) {
        delete packet;
        return 0;
    }
    state->cPacketCount = number;

    if (data != nullptr && size != 0) {
        // A packet whose data did not reach the packet stream keeps an
        // empty entry, so the index still matches the bytes that are there.
        const uint32_t offset = PacketStreamEnd(state);
        if (offset == CWPStream::kNoPosition || !state->cpPacketStream->Write(data, size)) {
            packet->cSize = 0;
            return 0;
        }
        packet->cOffset = offset;
    } else if (!BeginPacketText(state, number)) {
        packet->cSize = 0;
        return 0;
    }
    return number;
}

int16_t BeginPacketText(CWPState* state, uint16_t number) {
    if (state == nullptr || LookupPacket(state, number) == nullptr) return 0;
    CWPPacketText* text = QpNew<CWPPacketText>();
    if (text == nullptr) return 0;
    CWPStream* stream = NewTemporaryStream(state);
    // The stream is opened before the state is touched, so a failure leaves the current stream and
    // the list of texts as they were.
    if (stream == nullptr || stream->Open() != 0) {
        delete stream;
        delete text;
        return 0;
    }
    text->cpBody = state->cpStream;
    text->cNumber = number;
    text->cpOuter = state->cpPacketTexts;
    state->cpPacketTexts = text;
    state->cpStream = stream;
    return 1;
}

int16_t EndPacketText(CWPState* state, uint16_t number) {
    // Only the innermost text can end: with 6 begun inside 5, ending 5 is refused until 6 has
    // ended.
    if (state == nullptr || state->cpPacketTexts == nullptr || state->cpPacketTexts->cNumber != number) return 0;
    CWPPacketText* text = state->cpPacketTexts;
    CWPStream* stream = state->cpStream;
    state->cpPacketTexts = text->cpOuter;
    // The previous stream comes back before the copy is tried, so writing continues there even
    // when the copy fails.
    state->cpStream = text->cpBody;
    delete text;

    CWPPacket* packet = LookupPacket(state, number);
    uint8_t* buffer = QpNewArray<uint8_t>(kCopyChunk);
    // Taken before the copy, which moves the end of the packet stream.
    const uint32_t offset = PacketStreamEnd(state);
    bool ok = packet != nullptr && buffer != nullptr && offset != CWPStream::kNoPosition && stream->SeekToEnd();
    // The position at the end is the text's length; the stream is then rewound to copy from its
    // start.
    const uint32_t size = ok ? stream->GetPosition() : CWPStream::kNoPosition;
    ok = ok && size != CWPStream::kNoPosition && stream->Seek(0) &&
         CopyStreamBytes(stream, state->cpPacketStream, size, buffer, kCopyChunk);
    if (packet != nullptr) {
        // A text not copied whole keeps an empty entry.
        packet->cSize = ok ? size : 0;
        packet->cOffset = ok ? offset : 0;
    }
    delete[] buffer;
    delete stream;
    return ok ? 1 : 0;
}

void DropPacketTexts(CWPState* state) {
    if (state == nullptr) return;
    // Unwinds from the innermost text outwards, deleting each temporary stream uncopied, until the
    // stream from before the first text is current again.
    while (CWPPacketText* text = state->cpPacketTexts) {
        delete state->cpStream;
        state->cpStream = text->cpBody;
        state->cpPacketTexts = text->cpOuter;
        delete text;
    }
}

// The buffer stays the packet's own and is gone after FreeData. Null means an unknown number or
// data not held in memory.
uint8_t* GetPacketData(CWPState* state, uint16_t number) {
    CWPPacket* packet = LookupPacket(state, number);
    if (packet == nullptr || !packet->cbDataInMemory) return nullptr;
    return packet->cpData;
}
