// The picture road of a graphics filter:
//
//   GETFILTERINFO   -> the preferences handle (class 2), as at registration
//   IMPORTGR        (device context, FileSpec, PictureInfo*, preferences)
//     or IMPORTEMBEDDEDGR (..., data size, no metafile name)
//   on 0: the metafile's bits are checked and copied, then DeleteMetaFile;
//         GlobalFree of the preferences handle; the leak checks.
//
// The FileSpec names the file; a path that does not fit its 124-byte name
// field is handed over as the whole picture in a global block instead
// (IMPORTGR only). For IMPORTEMBEDDEDGR the host opens the file as an input
// stream with the rendering library's own call (libpvgdi9.so of the lib
// directory): the FileSpec carries its handle at offset 6 and the picture's
// first record at offset 132, the data size is the picture's, and the
// stream is closed after the import (it is not counted as left behind).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/driver/graphics_library.h"
#include "host/qphost.h"

namespace qphost {

// The device context the host passes: it has no device, so 0.
constexpr uint16_t kPictureDeviceContext = 0;

// The filter result meaning "not a picture of this format": ask the next.
constexpr uint16_t kNotThisFormat = 0xFFE9;

// On success `metafile` holds the metafile's bytes (without a placeable
// header); otherwise it is empty.
PictureResult RunPictureImport(const HostOptions& options, const GraphicsLibrary& lib,
                               const std::string& filterName, const std::string& in,
                               std::vector<uint8_t>* metafile, bool embedded,
                               const EmbeddedPicture& place = EmbeddedPicture());

// A short text for a graphics filter's result code, "" when unknown.
std::string PictureCodeMeaning(uint16_t code);

}  // namespace qphost
