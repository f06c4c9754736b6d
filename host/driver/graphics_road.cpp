/*
 * Runs one import through a graphics filter and reports the outcome with its leak checks.
 * RunPictureImport prepares win16, records the live handle counts, hands over the input, fetches
 * the preferences and calls the entry point. It then copies the metafile bytes out before deleting
 * the metafile, and frees what the call used before counting again. That order matters: anything
 * still held at the second count is reported as a leak. A check failure does not stop the run, but
 * it makes the result unsuccessful and leaves the caller's byte vector empty.
 */
#include "host/driver/graphics_road.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include "host/driver/graphics_placeable.h"
#include "host/driver/handover.h"
#include "pvgdi/pvgdi9.h"
#include "win16/win16.h"

namespace qphost {
namespace {

constexpr uint32_t kMaxPictureInMemory = 16u << 20;  // the layer's block cap

// Pads to at least four digits, so 0x1A prints as 0x001A; a full 32-bit value still fits the
// buffer.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", v);
    return text;
}

// The whole file in a movable global block, 0 with a message on failure.
HGLOBAL LoadIntoGlobal(const std::string& path, uint32_t* size, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *error = "cannot read " + path;
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Stops before the cap is passed and leaves `got` above 0, which is how the test after the
        // loop recognises a file that is too large. Exactly 16 MiB is still accepted.
        if (bytes.size() + got > kMaxPictureInMemory) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(f) != 0 || got > 0;
    std::fclose(f);
    if (failed || bytes.empty()) {
        *error = failed ? "cannot read " + path + " into memory (at most 16 MiB)" : path + " is empty";
        return 0;
    }
    // The file is collected first because the block is allocated once, at its final size.
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<uint32_t>(bytes.size()));
    void* p = h != 0 ? GlobalLock(h) : nullptr;
    if (p == nullptr) {
        if (h != 0) GlobalFree(h);
        *error = "no memory for " + path;
        return 0;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    *size = static_cast<uint32_t>(bytes.size());
    return h;
}

// Gives 0 for a file that cannot be opened or measured, and caps larger sizes at 0x7FFFFFFF, the
// largest value the return type holds.
int32_t FileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    int32_t size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const auto end = std::ftell(f);
        size = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(end < 0 ? 0 : end);
    }
    std::fclose(f);
    return size;
}

// PrepareWin16 clears the message-box record before the filter runs, so what is found here belongs
// to this attempt.
void CollectMessages(PictureResult* r) {
    for (uint16_t i = 0; i < W16_MessageBoxCount(); ++i) {
        const W16MessageBoxRecord* m = W16_MessageBoxAt(i);
        if (m == nullptr) continue;
        r->messages.push_back(MessageBoxShown{m->text != nullptr ? m->text : "",
                                              m->caption != nullptr ? m->caption : "", m->style,
                                              m->answer});
    }
}

// After a success: checks the metafile the filter returned and copies its
// bytes. False when there is nothing to write.
bool TakePicture(const PictureInfo& info, std::vector<uint8_t>* bytes, PictureResult* r) {
    uint32_t size = 0;
    const auto* bits = static_cast<const uint8_t*>(W16_GetMetaFileBits(info.metafile, &size));
    if (bits == nullptr) {
        r->error = "the metafile handle " + Hex(info.metafile) + " is not a live metafile";
        return false;
    }
    r->metafileSize = size;
    const std::string bad = CheckMetafileBits(bits, size);
    // A malformed metafile is recorded as a check failure yet still copied; the caller drops the
    // bytes when it sees the failure.
    if (!bad.empty()) r->checkFailures.push_back(bad);
    if (info.unitsPerInch == 0) r->checkFailures.push_back("units per inch 0");
    // The copy has to be made here, since the caller deletes the metafile right afterwards.
    bytes->assign(bits, bits + size);
    return true;
}

// An input stream of the rendering library over a file, opened and closed
// with the library's own calls, for an embedded import.
class PictureStream {
public:
    PictureStream() = default;
    PictureStream(const PictureStream&) = delete;
    PictureStream& operator=(const PictureStream&) = delete;
    ~PictureStream() { Close(); }

    bool Open(const std::string& libDir, const std::string& path, std::string* error) {
        const std::string library = libDir + "/libpvgdi9.so";
        library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ != nullptr) {
            open_ = reinterpret_cast<OpenFn>(dlsym(library_, "PV_OpenInput"));
            close_ = reinterpret_cast<CloseFn>(dlsym(library_, "PV_CloseInput"));
        }
        // Covers a library that did not load as well as one that lacks either call. A library that
        // did load stays in library_ until Close releases it.
        if (open_ == nullptr || close_ == nullptr) {
            *error = "cannot use the rendering library " + library;
            return false;
        }
        handle_ = open_(path.c_str(), nullptr, 0);
        if (handle_ == 0) *error = "the rendering library cannot open " + path;
        return handle_ != 0;
    }
    // The stream is closed before the library, because close_ points into it. Both members are
    // reset, so the destructor can call this again after an explicit Close.
    void Close() {
        if (handle_ != 0) close_(handle_);
        handle_ = 0;
        if (library_ != nullptr) dlclose(library_);
        library_ = nullptr;
    }
    PVSTREAM handle() const { return handle_; }

private:
    using OpenFn = PVSTREAM (*)(const char*, const PVMemoryDescriptor*, int16_t);
    using CloseFn = int16_t (*)(PVSTREAM);
    void* library_ = nullptr;
    OpenFn open_ = nullptr;
    CloseFn close_ = nullptr;
    PVSTREAM handle_ = 0;
};

// The data size of an embedded picture: the one given, else the rest of
// the file from its offset.
int32_t EmbeddedSize(const std::string& path, const EmbeddedPicture& place) {
    int64_t size = place.size;
    if (size < 0) size = int64_t{FileSize(path)} - place.offset;
    if (size < 0) size = 0;
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}

// Takes the smaller count from the larger because both are unsigned: 5 before and 7 after reads "2
// more". The callers ask only when the counts differ.
std::string Difference(uint32_t before, uint32_t after) {
    return after > before ? std::to_string(after - before) + " more"
                          : std::to_string(before - after) + " fewer";
}

}  // namespace

// Success and an unknown code both give an empty text, so the text alone cannot tell them apart.
std::string PictureCodeMeaning(uint16_t code) {
    switch (code) {
    case 0: return std::string();
    case 7: return "the input cannot be opened";
    case 9: return "the rendering library refused the font list";
    case 12: case 13: case 15: case 19: case 23: case 25: case 26: case 65:
        return "the rendering library failed";
    case 14: return "read or seek error in the input";
    case 22: case 3842: return "bitmap depth or run-length unit not supported";
    case 27: return "out of memory";
    case 61: return "cancelled";
    case 5315: return "no preferences or no setup";
    case 5355: return "the preferences are busy";
    case kNotThisFormat: return "not a picture of this format";
    default: return std::string();
    }
}

PictureResult RunPictureImport(const HostOptions& options, const GraphicsLibrary& lib,
                               const std::string& filterName, const std::string& in,
                               std::vector<uint8_t>* metafile, bool embedded,
                               const EmbeddedPicture& place) {
    PictureResult r;
    r.road = Road::Picture;
    r.filter = filterName;
    const char* entry = embedded ? "IMPORTEMBEDDEDGR" : "IMPORTGR";
    // Tests just the entry this import needs; a filter may lack the other one.
    if (embedded ? lib.importEmbeddedGr == nullptr : lib.importGr == nullptr) {
        r.error = filterName + " lacks " + entry;
        return r;
    }
    if (!PrepareWin16(options, &r.error)) return r;
    // Counted before the input block and the preferences exist, so both must be freed before the
    // second count.
    const uint32_t handlesBefore = W16_LiveHandleCount();
    const uint32_t metafilesBefore = W16_LiveMetaFileCount();

    FileSpec spec;
    std::memset(&spec, 0, sizeof spec);
    HGLOBAL memory = 0;
    uint32_t memorySize = 0;
    // Strictly less, to leave room for the terminating null: in the 124-byte field a path of 123
    // bytes fits and one of 124 does not. The embedded import cannot fall back to a memory block,
    // because it needs spec.memory for its stream handle.
    if (in.size() < sizeof spec.name) {
        std::memcpy(spec.name, in.c_str(), in.size() + 1);
    } else if (embedded) {
        r.error = "the path " + in + " is longer than " + std::to_string(sizeof spec.name - 1) +
                  " bytes";
        return r;
    } else {
        memory = LoadIntoGlobal(in, &memorySize, &r.error);
        if (memory == 0) return r;
        spec.memory = memory;
    }

    HGLOBAL prefs = 0;
    if (lib.getFilterInfo != nullptr) {
        const int16_t kind = lib.getFilterInfo(0, nullptr, &prefs, nullptr);
        // Two answers are consistent: the graphics class with a preferences handle, or 0 without
        // one. Anything else is recorded, and the import still runs with whatever handle came
        // back.
        if (kind == GRAPHICS_FILTER_CLASS ? prefs == 0 : (kind != 0 || prefs != 0)) {
            r.checkFailures.push_back("GETFILTERINFO returned " + std::to_string(kind) +
                                      " with preferences handle " + Hex(prefs));
        }
    }

    PictureStream stream;
    if (embedded) {
        if (!stream.Open(options.libDir, in, &r.error)) {
            // The preferences are the one global handle to free here, as the embedded case never
            // loads the file into memory.
            if (prefs != 0) GlobalFree(prefs);
            return r;
        }
        // The same field that carries the global block in the plain case carries the stream handle
        // here.
        spec.memory = stream.handle();
        spec.startOffset = place.offset;
    }

    PictureInfo info;
    std::memset(&info, 0, sizeof info);
    r.code = embedded ? lib.importEmbeddedGr(kPictureDeviceContext, &spec, &info, prefs,
                                             EmbeddedSize(in, place), nullptr)
                      : lib.importGr(kPictureDeviceContext, &spec, &info, prefs);
    // Closed before the leak counts are taken; without an embedded picture nothing was opened and
    // this does nothing.
    stream.Close();
    r.picture = PictureValues{info.metafile, info.boxLeft,  info.boxTop,
                              info.boxRight, info.boxBottom, info.unitsPerInch};
    const uint16_t code = PictureCode(r);
    r.meaning = PictureCodeMeaning(code);
    std::vector<uint8_t> bytes;
    bool taken = false;
    // A zero code is not enough: without a live metafile the result carries an error and this
    // entry as its stage.
    if (code == 0) {
        if (info.metafile == 0) {
            r.stage = entry;
            r.error = std::string(entry) + " succeeded but returned no metafile";
        } else {
            taken = TakePicture(info, &bytes, &r);
            if (!taken) r.stage = entry;
        }
    } else {
        r.stage = entry;
        // Only this code lets the caller go on to the next filter; other failures are final.
        r.refused = code == kNotThisFormat;
        // A failed import should hand back no metafile. If it does, the handle is probed while it
        // still exists, so the message can say whether it was live.
        if (info.metafile != 0) {
            const bool live = W16_GetMetaFileBits(info.metafile, nullptr) != nullptr;
            r.checkFailures.push_back(std::string(entry) + " failed with " + std::to_string(code) +
                                      " but returned metafile handle " + Hex(info.metafile) +
                                      (live ? " (still live)" : " (not a live metafile)"));
        }
    }
    // Done after a failed import too, so that a stray metafile is reported once above and not
    // again as a leak if the deletion succeeds.
    if (info.metafile != 0) DeleteMetaFile(info.metafile);
    if (prefs != 0 && GlobalFree(prefs) != 0) {
        r.checkFailures.push_back("the preferences handle " + Hex(prefs) + " cannot be freed");
    }
    if (memory != 0) GlobalFree(memory);

    const uint32_t handlesAfter = W16_LiveHandleCount();
    if (handlesAfter != handlesBefore) {
        r.checkFailures.push_back(Difference(handlesBefore, handlesAfter) +
                                  " global/local handle(s) after " + entry);
    }
    const uint32_t metafilesAfter = W16_LiveMetaFileCount();
    if (metafilesAfter != metafilesBefore) {
        r.checkFailures.push_back(Difference(metafilesBefore, metafilesAfter) +
                                  " metafile handle(s) after " + entry);
    }
    CollectMessages(&r);
    // `taken` is set only for code 0 with readable bits, so this also requires that the filter
    // reported success.
    r.success = taken && r.error.empty() && r.checkFailures.empty();
    if (!r.success) bytes.clear();
    *metafile = std::move(bytes);
    return r;
}

}  // namespace qphost
