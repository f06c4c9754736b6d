// The file form of a picture: a placeable metafile, i.e. the 22-byte
// placeable header (key, handle 0, bounding box, units per inch, reserved,
// checksum) followed by the bytes of the Windows metafile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qphost {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kPlaceableHeaderSize = 22;

struct PlaceableBox {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    uint16_t unitsPerInch = 0;
};

// The header, little-endian; the checksum is the XOR of its first ten
// 16-bit words.
std::vector<uint8_t> PlaceableHeader(const PlaceableBox& box);

// Empty when `bytes` look like a Windows metafile: at least the 18-byte
// header, type 1 (memory) or 2 (disk), header size 9 words, version 0x0100
// or 0x0300, and a size field (in words) that matches `size`. Otherwise
// what is wrong.
std::string CheckMetafileBits(const uint8_t* bytes, uint32_t size);

// Writes header and bits to `path` through a staging file beside it that
// replaces `path` only when everything was written; false with a message
// (and no file left) otherwise.
bool WritePlaceableFile(const std::string& path, const PlaceableBox& box, const uint8_t* bits,
                        uint32_t size, std::string* error);

}  // namespace qphost
