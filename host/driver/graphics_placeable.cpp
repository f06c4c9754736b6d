/*
 * Builds the placeable header, checks metafile bytes against their own header, and writes both
 * parts to disk as one file. Words are assembled byte by byte, so the result does not depend on
 * the byte order of the machine. The writer does not call the check: it stores the bits as given,
 * and a caller must have checked them before.
 */
#include "host/driver/graphics_placeable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/driver/staged_output.h"

namespace qphost {
namespace {

void PutWord(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t WordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t DwordAt(const uint8_t* p) {
    return static_cast<uint32_t>(WordAt(p)) | (static_cast<uint32_t>(WordAt(p + 2)) << 16);
}

}  // namespace

std::vector<uint8_t> PlaceableHeader(const PlaceableBox& box) {
    std::vector<uint8_t> out;
    out.reserve(kPlaceableHeaderSize);
    // Low word first, so the file starts with the bytes D7 CD C6 9A.
    PutWord(&out, static_cast<uint16_t>(kPlaceableKey & 0xFFFF));
    PutWord(&out, static_cast<uint16_t>(kPlaceableKey >> 16));
    PutWord(&out, 0);  // metafile handle: always 0 in a file
    // The cast keeps the bit pattern of a negative coordinate: -1 is stored as 0xFFFF.
    PutWord(&out, static_cast<uint16_t>(box.left));
    PutWord(&out, static_cast<uint16_t>(box.top));
    PutWord(&out, static_cast<uint16_t>(box.right));
    PutWord(&out, static_cast<uint16_t>(box.bottom));
    PutWord(&out, box.unitsPerInch);
    PutWord(&out, 0);  // reserved, 32 bits
    PutWord(&out, 0);
    uint16_t sum = 0;
    // The sum is taken while `out` holds just the ten words before it. With a zero box and 0 units
    // per inch it is 0xCDD7 ^ 0x9AC6 = 0x5711.
    for (size_t i = 0; i < out.size(); i += 2) sum ^= WordAt(&out[i]);
    PutWord(&out, sum);
    return out;
}

std::string CheckMetafileBits(const uint8_t* bytes, uint32_t size) {
    // Must come first, as the fields read below reach up to byte 9.
    if (bytes == nullptr || size < 18) {
        return "metafile of " + std::to_string(size) + " bytes is shorter than its header";
    }
    const uint16_t type = WordAt(bytes);
    const uint16_t headerWords = WordAt(bytes + 2);
    const uint16_t version = WordAt(bytes + 4);
    const uint32_t sizeWords = DwordAt(bytes + 6);
    if (type != 1 && type != 2) return "metafile type " + std::to_string(type) + " is not 1 or 2";
    if (headerWords != 9) return "metafile header size " + std::to_string(headerWords) + " is not 9";
    if (version != 0x0100 && version != 0x0300) {
        return "metafile version " + std::to_string(version) + " is not 0x100 or 0x300";
    }
    // The field counts 16-bit words: 100 bytes need the value 50, and an odd byte count can never
    // match.
    if (size % 2 != 0 || sizeWords != size / 2) {
        return "metafile size field " + std::to_string(sizeWords) + " words does not match its " +
               std::to_string(size) + " bytes";
    }
    return std::string();
}

bool WritePlaceableFile(const std::string& path, const PlaceableBox& box, const uint8_t* bits,
                        uint32_t size, std::string* error) {
    StagedOutput staged(path);
    if (!staged.error().empty()) {
        *error = staged.error();
        return false;
    }
    const std::vector<uint8_t> header = PlaceableHeader(box);
    std::FILE* f = std::fopen(staged.path().c_str(), "wb");
    if (f == nullptr) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    // An empty metafile may come with a null pointer, so fwrite is skipped for it.
    if (ok && size > 0) ok = std::fwrite(bits, 1, size, f) == size;
    // fclose comes first in the expression so that it runs even after a failed write. Its result
    // counts because buffered bytes may reach the disk only here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        *error = "cannot write " + path + ": the write failed";
        return false;
    }
    return staged.Commit(error);
}

}  // namespace qphost
