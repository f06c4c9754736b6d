/*
 * Checks whether the input is a WordPerfect 6 file, then lists its packets and loads their data.
 * ReadPrefix must accept the file first, because it stores the index offset that ReadIndexArea
 * seeks to. ReadIndexArea registers the packets under their index numbers, then passes them to
 * LoadPacket, which decides by type and size what stays in memory. FindPacket later positions the
 * stream at a packet's data in the file. They share one stream, and measuring its size moves the
 * position, so each reader seeks again afterwards.
 */
#include "wordperfect/wp6/prefix.h"

#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_dialogs.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

constexpr uint8_t kFileType = 10;
constexpr uint8_t kMajorVersion = 2;

// Low byte first: the bytes 0x34 0x12 give 0x1234.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Dword(const uint8_t* p) {
    return static_cast<uint32_t>(Word(p)) | (static_cast<uint32_t>(Word(p + 2)) << 16);
}

// The size of the stream's input; false when the host cannot tell. The
// position is left at 0.
bool InputSize(CWPStream* stream, uint32_t* size) {
    if (!stream->SeekToEnd()) return false;
    *size = stream->Tell();
    return *size != CWPStream::kNoPosition && stream->Seek(0) != 0;
}

// The packet lies inside the input.
bool InsideInput(const CWPPacket& packet, uint32_t size) {
    // Comparing the offset first keeps the subtraction from wrapping below zero. In a 1000-byte
    // file, offset 900 passes with size 100 and fails with 101.
    return packet.cOffset <= size && packet.cSize <= size - packet.cOffset;
}

// Types whose data is kept in memory up to 2048 bytes; of those, the ones
// loaded as if keep were asked.
bool IsListedType(uint16_t type) {
    switch (type) {
    case 2: case 4: case 7: case 8: case 9: case 11: case 12: case 13: case 14: case 15: case 17: case 18:
    case 23: case 24: case 25: case 26: case 27: case 28: case 32: case 33: case 34: case 37: case 41:
    case 43: case 44: case 45: case 48: case 49: case 50: case 51: case 64: case 65: case 66: case 67:
    case 68: case 69: case 85: case 86: case 87: case 89: case 90: case 96: case 97: case 98: case 99:
    case 100: case 102: case 103:
        return true;
    default:
        return false;
    }
}
bool IsKeepType(uint16_t type) {
    return type == 8 || type == 9 || type == 18 || type == 48 || (type >= 64 && type <= 68);
}

// The initial font's size (word 2, 1/3600 inch) into the reader's font
// state: twips, rounded to a multiple of 10 first (x2, then / 5). The
// typeface reference (word 1) names a font descriptor packet.
void ApplyInitialFont(const uint8_t* data, uint32_t size) {
    CWPState* state = WPState();
    if (state == nullptr || !state->cFontList || size < 6) return;
    CWPFontState& font = state->cFontList->cCurrentFont;
    uint32_t twice = static_cast<uint32_t>(Word(data + 4)) * 2u;
    // 603 units double to 1206 and round to 1210, giving 242 twips; 600 units give 240 twips,
    // which is 12 pt, stored as 12 x 65536.
    twice = twice % 10 >= 5 ? twice - twice % 10 + 10 : twice - twice % 10;
    const uint32_t twips = twice / 5;
    // 1/65536 pt: twips / 20.
    font.cBaseSize = static_cast<int32_t>((static_cast<uint64_t>(twips) << 16) / 20u);
    font.cbSizeSet = 1;
}

}  // namespace

int16_t ReadPrefix(CWPStream* input) {
    if (input == nullptr || input->Open() != 0) return kPrefixInputError;
    uint32_t size = 0;
    if (!InputSize(input, &size)) return kPrefixInputError;
    uint8_t prefix[kPrefixSize];
    if (input->Read(prefix, kPrefixSize) != kPrefixSize) return kPrefixNotWP6;
    if (prefix[0] != 0xFF || prefix[1] != 'W' || prefix[2] != 'P' || prefix[3] != 'C') return kPrefixNotWP6;
    // prefix[8], the product type, and prefix[11], the minor version, may
    // hold anything.
    if (prefix[9] != kFileType || prefix[10] != kMajorVersion) return kPrefixNotWP6;
    const uint32_t documentArea = Dword(prefix + 4);
    // A document area starting exactly at the end of the file is accepted; it is simply empty.
    if (documentArea < kPrefixSize || documentArea > size) return kPrefixNotWP6;
    // Tested after the signature, version and offset, so the message appears only for a file
    // already recognised as this format.
    if (Word(prefix + 12) != 0) {
        ShowResourceMessage(kEncryptedMessage);
        return kPrefixEncrypted;
    }
    uint16_t indexArea = Word(prefix + 14);
    // An offset that would fall inside the prefix, 0 included, is raised to 16, directly behind
    // it.
    if (indexArea < kPrefixSize) indexArea = kPrefixSize;
    input->SetDocumentAreaOffset(documentArea);
    input->SetIndexAreaOffset(indexArea);
    input->SetMinorVersion(prefix[11]);
    return kPrefixAccepted;
}

int16_t LoadPacket(CWPPacket* packet, int16_t keep) {
    CWPState* state = WPState();
    if (packet == nullptr || state == nullptr || state->cpStream == nullptr) return 0;
    CWPStream* input = state->cpStream;
    // Saved before InputSize, which leaves the stream at 0.
    const uint32_t position = input->Tell();
    uint32_t size = 0;
    const bool inside = InputSize(input, &size) && InsideInput(*packet, size);
    if (!inside) {
        input->Seek(position);
        return 0;
    }
    const bool small = packet->cSize <= kKeptPacketSize;
    if (!keep && small && IsKeepType(packet->cType)) keep = 1;
    const bool held = keep || (small && IsListedType(packet->cType));
    // A packet not held in memory is not read at all: nothing uses bytes
    // that are dropped, but the initial font, which is always small.
    if (!held) return input->Seek(position) ? 1 : 0;
    uint8_t* data = QpNewArray<uint8_t>(packet->cSize > 0 ? packet->cSize : 1);
    if (data == nullptr) return 0;
    if (!input->Seek(packet->cOffset) ||
        (packet->cSize > 0 && input->Read(data, packet->cSize) != packet->cSize)) {
        delete[] data;
        return 0;
    }
    if (packet->cType == kPacketInitialFont) ApplyInitialFont(data, packet->cSize);
    // The old data goes only after the new has been read in full, so a failed reload leaves the
    // packet as it was.
    packet->FreeData();
    packet->cpData = data;
    packet->cbDataInMemory = 1;
    return 1;
}

void ReadIndexArea(CWPState* state) {
    if (state == nullptr || state->cpStream == nullptr) return;
    // Must exist before the packets are loaded: ApplyInitialFont writes the size into this list
    // and does nothing without it.
    state->cFontList.Reset(QpNew<CWPFontList>());
    CWPStream* input = state->cpStream;
    uint32_t size = 0;
    if (!InputSize(input, &size) || !input->Seek(input->GetIndexAreaOffset())) return;
    uint8_t header[kIndexHeaderSize];
    if (input->Read(header, kIndexHeaderSize) != kIndexHeaderSize) return;
    // The count holds the header itself; 0 means no packets.
    const uint16_t count = Word(header + 2);
    // A count of 5 means four packets, numbered 1 to 4.
    const uint16_t packets = count == 0 ? 0 : static_cast<uint16_t>(count - 1);
    uint16_t registered = 0;
    for (uint16_t i = 1; i <= packets && i != 0; ++i) {
        uint8_t entry[kIndexEntrySize];
        if (input->Read(entry, kIndexEntrySize) != kIndexEntrySize) break;
        CWPPacket* packet = QpNew<CWPPacket>(Dword(entry + 6), entry[1],
                                             entry[0], Word(entry + 2), Word(entry + 4), Dword(entry + 10));
        if (packet == nullptr) break;
        if (!InsertPacket(state, i, packet)) {
            // A packet the registry refuses still belongs to this loop. Its number stays unused,
            // so later lookups must allow for null.
            delete packet;
            continue;
        }
        registered = i;
    }
    state->cPacketCount = registered;
    // Loading waits for a second pass because LoadPacket moves the stream, which would lose the
    // place in the index.
    for (uint16_t i = 1; i <= registered && i != 0; ++i) {
        CWPPacket* packet = LookupPacket(state, i);
        if (packet == nullptr || !LoadPacket(packet, 0)) continue;
        if (packet->cType == kPacketSummary) state->cSummaryPacket = i;
    }
}

uint32_t FindPacket(CWPStream* stream, uint16_t type) {
    CWPState* state = WPState();
    if (stream == nullptr || state == nullptr) return 0;
    uint32_t size = 0;
    if (!InputSize(stream, &size)) return 0;
    for (uint16_t i = 1; i <= state->cPacketCount && i != 0; ++i) {
        const CWPPacket* packet = LookupPacket(state, i);
        if (packet == nullptr || packet->cType != type || packet->cSize == 0 || !InsideInput(*packet, size))
            continue;
        // Returns the size of the first match in index order, with the stream at its data; 0 means
        // none was found, and empty packets are passed over.
        return stream->Seek(packet->cOffset) ? packet->cSize : 0;
    }
    return 0;
}
