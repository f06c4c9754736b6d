// The output of a 6.x export: the prefix with its index header first, and
// at the end the index entries, the packets and the document area joined
// behind it.
#include "filtlib/alloc.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

constexpr uint32_t kCopyChunk = 4096;
// Where the assembly patches the document-area offset and the index's
// entry count (the header counted).
constexpr uint32_t kDocumentAreaField = 4;
constexpr uint32_t kEntryCountField = 18;

// Signature, document-area offset 30 until assembly, product type 1, file
// type 10, version 2.0, no key, index offset 0 (read as 16); the index
// header: flags 2, a count of 1, ten zeros.
const uint8_t kTemplate[kExportPrefixSize] = {0xFF, 'W', 'P', 'C', 0x1E, 0, 0, 0, 1, 10, 2, 0, 0, 0, 0, 0,
                                              2,    0,   1,   0,   0,    0, 0, 0, 0, 0,  0, 0, 0, 0};

// The length of a stream, with its read position put at its start.
uint32_t LengthFromStart(CWPStream* stream) {
    if (!stream->SeekToEnd()) return CWPStream::kNoPosition;
    const uint32_t length = stream->GetPosition();
    return length != CWPStream::kNoPosition && stream->Seek(0) ? length : CWPStream::kNoPosition;
}

// The index entries of packets 1 .. count, their data at first + their
// offset in the packet stream; each must lie inside the stream's length.
bool WriteEntries(CWPState* state, CWPStream* output, uint32_t first, uint32_t packetBytes) {
    for (uint16_t number = 1; number != 0 && number <= state->cPacketCount; ++number) {
        const CWPPacket* packet = LookupPacket(state, number);
        if (packet == nullptr || packet->cOffset > packetBytes || packet->cSize > packetBytes - packet->cOffset ||
            packet->cOffset > UINT32_MAX - first)
            return false;
        uint8_t entry[kIndexEntrySize];
        entry[0] = packet->cFlags;
        entry[1] = static_cast<uint8_t>(packet->cType);
        PutWord(entry + 2, packet->cUseCount);
        PutWord(entry + 4, packet->cHiddenCount);
        PutDword(entry + 6, packet->cSize);
        PutDword(entry + 10, first + packet->cOffset);
        if (!output->Write(entry, kIndexEntrySize)) return false;
    }
    return true;
}

}  // namespace

int16_t WritePrefix(CWPState* state) {
    if (state == nullptr || state->cpOutputStream == nullptr) return 0;
    return state->cpOutputStream->Write(kTemplate, kExportPrefixSize);
}

int16_t AssembleDocument(CWPState* state) {
    // A packet text still open has not reached the packet stream.
    if (state == nullptr || state->cpPacketTexts != nullptr) return 0;
    CWPStream* output = state->cpOutputStream;
    CWPStream* body = state->cpStream;
    CWPStream* packets = state->cpPacketStream;
    if (output == nullptr || body == nullptr || packets == nullptr) return 0;
    // The count word holds the packets and the header.
    if (state->cPacketCount > UINT16_MAX - 1) return 0;
    uint8_t* buffer = QpNewArray<uint8_t>(kCopyChunk);
    if (buffer == nullptr) return 0;

    const uint32_t packetBytes = LengthFromStart(packets);
    const uint32_t bodyBytes = LengthFromStart(body);
    bool ok = packetBytes != CWPStream::kNoPosition && bodyBytes != CWPStream::kNoPosition && output->SeekToEnd();
    const uint32_t start = ok ? output->GetPosition() : CWPStream::kNoPosition;
    const uint64_t first = static_cast<uint64_t>(start) + uint64_t{kIndexEntrySize} * state->cPacketCount;
    ok = ok && start != CWPStream::kNoPosition && first + packetBytes + bodyBytes <= UINT32_MAX;
    ok = ok && WriteEntries(state, output, static_cast<uint32_t>(first), packetBytes) &&
         CopyStreamBytes(packets, output, packetBytes, buffer, kCopyChunk);
    const uint32_t documentArea = static_cast<uint32_t>(first + packetBytes);
    ok = ok && CopyStreamBytes(body, output, bodyBytes, buffer, kCopyChunk);
    delete[] buffer;
    if (!ok) return 0;

    uint8_t offset[4];
    PutDword(offset, documentArea);
    uint8_t count[2];
    PutWord(count, static_cast<uint16_t>(state->cPacketCount + 1));
    return output->Seek(kDocumentAreaField) && output->Write(offset, 4) && output->Seek(kEntryCountField) &&
                   output->Write(count, 2) && output->SeekToEnd()
               ? 1
               : 0;
}
