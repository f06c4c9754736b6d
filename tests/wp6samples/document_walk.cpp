/*
 * Reads little-endian words from a file's bytes and walks two lists with them: the document area,
 * one framer step at a time, and the index, in 14-byte records. Both walks return an empty list
 * for a file under 16 bytes, which keeps the prefix reads in range.
 */
#include "tests/wp6samples/document_walk.h"

#include <cstddef>

#include "wordperfect/wp_code.h"

namespace wp6samples {

namespace {

uint16_t Word(const FileBytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Dword(const FileBytes& b, size_t at) {
    return static_cast<uint32_t>(Word(b, at)) | static_cast<uint32_t>(Word(b, at + 2)) << 16;
}

}  // namespace

std::vector<WalkedCode> WalkDocumentArea(const FileBytes& file) {
    std::vector<WalkedCode> codes;
    if (file.size() < 16) return codes;
    const uint32_t size = static_cast<uint32_t>(file.size());
    for (uint32_t at = Dword(file, 4); at >= 16 && at < size;) {
        const CWPFrame frame = FrameCode(file.data() + at, size - at);
        const uint8_t subgroup = frame.cKind == CWPCode::kVariable && at + 1 < size ? file[at + 1] : 0;
        codes.push_back({at, frame, subgroup});
        at += frame.Step();
    }
    return codes;
}

std::vector<IndexEntry> PacketIndex(const FileBytes& file) {
    std::vector<IndexEntry> entries;
    if (file.size() < 16) return entries;
    size_t at = Word(file, 14) < 16 ? 16 : Word(file, 14);
    if (at + 14 > file.size()) return entries;
    const uint16_t count = Word(file, at + 2);
    at += 14;
    // Starts at 1 because the count includes the header: 3 gives entries 1 and 2, while 0 or 1
    // gives none.
    for (uint16_t n = 1; n < count && at + 14 <= file.size(); ++n, at += 14)
        entries.push_back({n, file[at], file[at + 1], Dword(file, at + 6), Dword(file, at + 10)});
    return entries;
}

}  // namespace wp6samples
