/*
 * Reads and checks the file prefix on import, finds packets through the chain of index blocks, and
 * puts an exported file together. On import ReadPrefix runs first: it opens the input, swaps in
 * the decrypted copy where needed and stores the document-area offset. On export WritePrefix must
 * come before AssembleDocument, which appends index blocks, packets and body behind the prefix and
 * then overwrites the placeholder offset at byte 4. The blocks AssembleDocument writes follow the
 * rules FindPacket checks, so a change to the block layout has to be made in both.
 */
#include "wordperfect/wp5/prefix.h"

#include <cstring>

#include "blackbox/filter_info.h"
#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp5/password.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

constexpr uint8_t kFileType = 10;
constexpr uint8_t kMajorVersion = 0;
constexpr uint8_t kProductType = 1;
constexpr uint32_t kPlaceholderOffset = 76;
constexpr uint32_t kCopyChunk = 4096;

// Built byte by byte, low byte first, so the result does not depend on the machine's byte order or
// on alignment.
uint32_t Dword(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The volatile pointer keeps the compiler from dropping the stores to a buffer that is not read
// again.
void Wipe(void* p, size_t n) {
    volatile uint8_t* b = static_cast<volatile uint8_t*>(p);
    while (n-- > 0) *b++ = 0;
}

// The size of the stream's file; false when the host cannot tell.
bool FileSize(CWPStream* stream, uint32_t* size) {
    if (!stream->SeekToEnd()) return false;
    *size = stream->Tell();
    // Going back to the start is part of the job: ReadPrefix reads the prefix right after this
    // call without a seek of its own.
    return stream->Seek(0) != 0;
}

}  // namespace

int16_t ReadPrefix(CWPStream* input) {
    if (input == nullptr || input->Open() != 0) return kPrefixInputError;
    uint32_t size = 0;
    if (!FileSize(input, &size)) return kPrefixInputError;

    uint8_t prefix[kPrefixSize];
    // A file shorter than 16 bytes counts as another format, not as an input error.
    if (input->Read(prefix, kPrefixSize) != kPrefixSize) return kPrefixNotWP5;
    if (prefix[0] != 0xFF || prefix[1] != 'W' || prefix[2] != 'P' || prefix[3] != 'C') return kPrefixNotWP5;
    // prefix[8], the product type, may hold anything.
    if (prefix[9] != kFileType || prefix[10] != kMajorVersion || prefix[11] > 1) return kPrefixNotWP5;
    const uint32_t documentArea = Dword(prefix + 4);
    // An offset equal to the file size is accepted: the document area is then empty.
    if (documentArea < kPrefixSize || documentArea > size) return kPrefixNotWP5;

    // The key word has its high byte first, unlike the other numbers in the prefix: 0x12, 0x34
    // gives 0x1234. Zero means the file is not encrypted.
    const uint16_t keyWord = static_cast<uint16_t>((prefix[12] << 8) | prefix[13]);
    if (keyWord != 0) {
        unsigned char password[kPasswordSize];
        if (!AskPassword(keyWord, password)) return kPrefixPasswordRefused;
        const int16_t decrypted = DecryptDocument(input, password, prefix);
        // The wipe comes before the result is looked at, so the password is cleared after a failed
        // decryption too. AskPassword has wiped it itself when it refuses.
        Wipe(password, sizeof password);
        if (decrypted != 0) return kPrefixInputError;
    }
    input->SetDocumentAreaOffset(documentArea);
    input->SetMinorVersion(prefix[11]);
    return kPrefixAccepted;
}

// Returns the packet's length with the stream placed at its first byte. 0 means not found, and a
// packet of length 0 looks the same to the caller.
uint32_t FindPacket(CWPStream* stream, uint16_t type) {
    if (stream == nullptr) return 0;
    uint32_t size = 0;
    if (!FileSize(stream, &size)) return 0;

    uint32_t block = kPrefixSize;
    // Each round moves at least one block forward, so the chain ends.
    while (block <= size && size - block >= kIndexEntrySize && stream->Seek(block)) {
        uint16_t marker = 0, indexes = 0, blockSize = 0;
        uint32_t next = 0;
        if (!stream->ReadWord(&marker) || !stream->ReadWord(&indexes) || !stream->ReadWord(&blockSize) ||
            !stream->ReadDword(&next) || marker != kIndexBlockMarker)
            return 0;

        // The count includes the header, so 5 means 4 entries; a count of 0 is caught first
        // because 0 - 1 would wrap to 65535.
        uint16_t entries = indexes == 0 ? 0 : static_cast<uint16_t>(indexes - 1);
        if (entries > kIndexBlockEntries) entries = kIndexBlockEntries;
        for (uint16_t i = 0; i < entries; ++i) {
            uint16_t entryType = 0;
            uint32_t length = 0, offset = 0;
            if (!stream->ReadWord(&entryType) || !stream->ReadDword(&length) || !stream->ReadDword(&offset)) return 0;
            if (entryType != type) continue;
            // An entry that points outside the file gives nothing.
            if (offset < kPrefixSize || offset > size || length > size - offset) continue;
            return stream->Seek(offset) ? length : 0;
        }

        // Only a full block can have a successor. From a block at 16, the next may start at 66 at
        // the earliest.
        if (next == 0 || indexes != kIndexBlockIndexes) return 0;
        // Forward past this block's own table, and inside the file.
        if (next < block || next - block < kIndexBlockSize) return 0;
        block = next;
    }
    return 0;
}

int16_t WritePrefix(CWPState* state) {
    if (state == nullptr || state->cpOutputStream == nullptr) return 0;
    const bool wp50 = state->cpFilterInfo != nullptr && state->cpFilterInfo->GetFilterNumber() == kWP50FilterNumber;
    // The bytes not named stay zero, among them the key word at 12 and 13, so ReadPrefix takes the
    // file as not encrypted.
    uint8_t prefix[kPrefixSize] = {0xFF, 'W', 'P', 'C'};
    PutDword(prefix + 4, kPlaceholderOffset);
    prefix[8] = kProductType;
    prefix[9] = kFileType;
    prefix[10] = kMajorVersion;
    prefix[11] = wp50 ? 0 : 1;
    return state->cpOutputStream->Write(prefix, kPrefixSize);
}

int16_t AssembleDocument(CWPState* state) {
    if (state == nullptr) return 0;
    CWPStream* output = state->cpOutputStream;
    CWPStream* body = state->cpStream;
    CWPStream* packets = state->cpPacketStream;
    if (output == nullptr || body == nullptr || packets == nullptr) return 0;
    uint8_t* buffer = QpNewArray<uint8_t>(kCopyChunk);
    if (buffer == nullptr) return 0;

    bool ok = output->SeekToEnd() != 0 && body->Seek(0) != 0 && packets->Seek(0) != 0;
    const uint32_t start = ok ? output->Tell() : CWPStream::kNoPosition;
    ok = ok && start != CWPStream::kNoPosition && start <= UINT32_MAX - kIndexBlockSize;
    uint32_t nextData = start + kIndexBlockSize;

    uint8_t block[kIndexBlockSize] = {};
    PutWord(block, kIndexBlockMarker);
    PutWord(block + 2, kIndexBlockIndexes);
    PutWord(block + 4, kIndexBlockSize);
    uint16_t entries = 0;
    uint32_t blockData = 0;

    // The test for 0 ends the loop when the 16-bit number wraps after 65535; with a packet count
    // of 65535 the other test would stay true.
    for (uint16_t number = 1; ok && number != 0 && number <= state->cPacketCount; ++number) {
        CWPPacket* packet = LookupPacket(state, number);
        if (packet == nullptr) continue;
        if (packet->cSize > UINT32_MAX - nextData) {
            ok = false;
            break;
        }
        // The block's first 10 bytes are its header, so entry 0 starts at byte 10.
        uint8_t* entry = block + kIndexEntrySize * (entries + 1);
        PutWord(entry, packet->cType);
        PutDword(entry + 2, packet->cSize);
        PutDword(entry + 6, nextData);
        // Offsets are running sums of the sizes, so the packet stream must hold the packets' data
        // back to back in number order.
        packet->cOffset = nextData;
        blockData += packet->cSize;
        nextData += packet->cSize;
        if (++entries < kIndexBlockEntries) continue;

        // A full block points to the next one, which follows its packets.
        if (nextData > UINT32_MAX - kIndexBlockSize) {
            ok = false;
            break;
        }
        // With the first block at 16 and four packets of 100 bytes, the data starts at 66, 166,
        // 266 and 366, the next block at 466 and its data at 516.
        PutDword(block + 6, nextData);
        ok = output->Write(block, kIndexBlockSize) && CopyStreamBytes(packets, output, blockData, buffer, kCopyChunk);
        nextData += kIndexBlockSize;
        // Marker, index count and block size in the first 6 bytes stay for the next block; the
        // link and the entries are cleared. A link left at 0 marks the last block.
        std::memset(block + 6, 0, kIndexBlockSize - 6);
        entries = 0;
        blockData = 0;
    }
    // The last block (with no entries when the count is a multiple of 4).
    ok = ok && output->Write(block, kIndexBlockSize) && CopyStreamBytes(packets, output, blockData, buffer, kCopyChunk);

    uint32_t documentArea = CWPStream::kNoPosition;
    if (ok && output->SeekToEnd()) documentArea = output->Tell();
    ok = ok && documentArea != CWPStream::kNoPosition;
    while (ok) {
        const uint32_t got = body->Read(buffer, kCopyChunk);
        if (got == 0) break;
        // A count above the chunk size is taken as a failed read, so the buffer is not written
        // past its end.
        ok = got <= kCopyChunk && output->Write(buffer, got);
    }
    if (ok) {
        uint8_t offset[4];
        PutDword(offset, documentArea);
        // The offset is patched last, once the body is written whole; after an earlier failure the
        // placeholder remains.
        ok = output->Seek(4) && output->Write(offset, 4) && output->SeekToEnd();
    }
    delete[] buffer;
    return ok ? 1 : 0;
}

uint8_t ExportPacketFlags(uint16_t type) {
    // The document summary (type 1) is flagged 8; every other packet 0.
    return type == 1 ? 8 : 0;
}
