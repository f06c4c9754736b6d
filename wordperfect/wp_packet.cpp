/*
 * Registers numbered packet descriptors in the conversion state and sends their bytes to its
 * second stream. AddPacket builds a descriptor, files it through InsertPacket under the next
 * number, then writes the data or swaps the streams for the caller. LookupPacket and GetPacketData
 * lead back from a number to the descriptor and its in-memory bytes.
 */
#include "wordperfect/wp_packet.h"

#include <cstring>

#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/record_store.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

// Shifts make the key independent of the machine's byte order: 258 gives the bytes 2, 1.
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

void CWPPacket::FreeData() {
    // The flag decides, not the pointer: with the flag at 0 the pointer is dropped without being
    // freed.
    if (cbDataInMemory) delete[] cpData;
    cpData = nullptr;
    cbDataInMemory = 0;
}

CWPPacket* LookupPacket(CWPState* state, uint16_t number) {
    if (state == nullptr || state->cpPackets == nullptr || number == 0) return nullptr;
    uint8_t key[2];
    PacketKey(number, key);
    CWPPacket* packet = nullptr;
    // The result lands in a pointer variable, so a registry with another payload size is refused
    // first.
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

void SwapBodyAndPacketStreams(CWPState* state) {
    if (state == nullptr) return;
    CWPStream* body = state->cpStream;
    state->cpStream = state->cpPacketStream;
    state->cpPacketStream = body;
}

uint16_t AddPacket(CWPState* state, uint16_t type, uint32_t size, const void* data,
                   uint16_t useCount, uint16_t hiddenCount) {
    if (state == nullptr || state->cpPackets == nullptr) return 0;
    if (state->cpPackets->cPayloadSize != kPacketPayloadSize) return 0;
    // At 65535 the next number would wrap to 0, which means failure.
    if (state->cPacketCount == UINT16_MAX) return 0;
    CWPPacket* packet = QpNew<CWPPacket>(size, type, ExportPacketFlags(type), useCount, hiddenCount, 0u);
    if (packet == nullptr) return 0;

    const uint16_t number = static_cast<uint16_t>(state->cPacketCount + 1);
    if (!InsertPacket(state, number, packet)) {
        // The counter has not moved yet, so the next call tries the same number.
        delete packet;
        return 0;
    }
    state->cPacketCount = number;

    if (data != nullptr && size != 0) {
        // A packet whose data did not reach the packet stream keeps an
        // empty entry, so the index still matches the bytes that are there.
        if (state->cpPacketStream == nullptr || !state->cpPacketStream->Write(data, size)) {
            packet->cSize = 0;
            return 0;
        }
    } else {
        // Also reached for data of size 0. Failures return earlier, so the caller must not swap
        // back after a 0.
        SwapBodyAndPacketStreams(state);
    }
    return number;
}

uint8_t* GetPacketData(CWPState* state, uint16_t number) {
    CWPPacket* packet = LookupPacket(state, number);
    // AddPacket leaves the flag at 0, so its packets give null here unless other code loads their
    // data.
    if (packet == nullptr || !packet->cbDataInMemory) return nullptr;
    return packet->cpData;
}
