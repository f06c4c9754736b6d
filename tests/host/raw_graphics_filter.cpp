// A raw graphics filter for the host's picture road tests, written directly
// against the graphics entry interface (no shell, no rendering library). The
// first line of its input says what IMPORTGR and IMPORTEMBEDDEDGR do:
//
//   ok L T R B UPI  a 24-byte metafile (header and end record) with that box
//   entry           ok with box (0, 0, N, N) and 1440 units per inch, N = 100
//                   from IMPORTGR and 200 from IMPORTEMBEDDEDGR
//   fail CODE       a message box "raw picture failed", then CODE, handle 0
//   fail-keep CODE  CODE, but the metafile is left live in the PictureInfo
//   none            0 without a metafile handle
//   stale           0 with the handle of a metafile already deleted
//   bad-bits        0 with a metafile whose header has type 7
//   leak            ok, and a global block left allocated
//   leak-meta       ok, and a second metafile left live
//   free-prefs      ok, after freeing the host's preferences handle
//   refuse          65513: not a picture of this format
//
// The picture is read from the FileSpec's name, or from its memory handle
// when the name is empty. GETFILTERINFO hands out an 8-byte block "RAWPREFS";
// the import entry points return 5315 without it. IMPORTEMBEDDEDGR returns
// 14 without a stream handle at offset 6, or when its data size is not the
// size of the file from the start offset.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/win16.h"
#include "wpg/graphics_entry.h"

#define RAW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const char kPrefsMark[8] = {'R', 'A', 'W', 'P', 'R', 'E', 'F', 'S'};

bool IsOurPrefs(HGLOBAL h) {
    if (h == 0 || GlobalSize(h) < sizeof kPrefsMark) return false;
    const void* p = GlobalLock(h);
    const bool ours = p != nullptr && std::memcmp(p, kPrefsMark, sizeof kPrefsMark) == 0;
    if (p != nullptr) GlobalUnlock(h);
    return ours;
}

// The first line of the picture, and the picture's size; false when it
// cannot be read.
bool ReadScript(const FileSpec* file, std::string* line, int32_t* size) {
    std::string bytes;
    if (file->name[0] != '\0') {
        char name[sizeof file->name + 1] = {};
        std::memcpy(name, file->name, sizeof file->name);
        std::FILE* f = std::fopen(name, "rb");
        if (f == nullptr) return false;
        char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
        std::fclose(f);
    } else {
        const uint32_t n = GlobalSize(file->memory);
        const char* p = static_cast<const char*>(GlobalLock(file->memory));
        if (p == nullptr) return false;
        bytes.assign(p, n);
        GlobalUnlock(file->memory);
    }
    *size = static_cast<int32_t>(bytes.size());
    *line = bytes.substr(0, bytes.find('\n'));
    return true;
}

void PutWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

HMETAFILE MakeMetaFile(uint16_t type) {
    uint8_t m[24] = {};
    PutWord(m + 0, type);
    PutWord(m + 2, 9);       // header words
    PutWord(m + 4, 0x0300);  // version
    PutWord(m + 6, 12);      // size in words
    PutWord(m + 12, 3);      // largest record in words
    PutWord(m + 18, 3);      // end record: 3 words, function 0
    return W16_CreateMetaFile(m, sizeof m);
}

int16_t Import(const FileSpec* file, PictureInfo* result, HGLOBAL prefs, bool embedded,
               int32_t dataSize) {
    if (!IsOurPrefs(prefs)) return GRAPHICS_ERR_NO_SETUP;
    std::string line;
    int32_t size = 0;
    if (!ReadScript(file, &line, &size)) return 7;
    const int64_t rest = int64_t{size} - file->startOffset;
    if (embedded && (file->memory == 0 || dataSize != (rest > 0 ? rest : 0))) return 14;
    char action[32] = {};
    int a[5] = {0, 0, 0, 0, 0};
    std::sscanf(line.c_str(), "%31s %d %d %d %d %d", action, &a[0], &a[1], &a[2], &a[3], &a[4]);
    const std::string what = action;
    std::memset(result, 0, sizeof *result);
    auto fill = [&](HMETAFILE h, int left, int top, int right, int bottom, int upi) {
        result->metafile = h;
        result->boxLeft = static_cast<int16_t>(left);
        result->boxTop = static_cast<int16_t>(top);
        result->boxRight = static_cast<int16_t>(right);
        result->boxBottom = static_cast<int16_t>(bottom);
        result->unitsPerInch = static_cast<uint16_t>(upi);
    };
    if (what == "fail") {
        MessageBox(0, "raw picture failed", "raw graphics", MB_OK);
        return static_cast<int16_t>(a[0]);
    }
    if (what == "fail-keep") {
        fill(MakeMetaFile(1), 0, 0, 10, 10, 1440);
        return static_cast<int16_t>(a[0]);
    }
    if (what == "refuse") return static_cast<int16_t>(0xFFE9);
    if (what == "none") return 0;
    if (what == "stale") {
        const HMETAFILE h = MakeMetaFile(1);
        DeleteMetaFile(h);
        fill(h, 0, 0, 10, 10, 1440);
        return 0;
    }
    if (what == "entry") {
        const int n = embedded ? 200 : 100;
        fill(MakeMetaFile(1), 0, 0, n, n, 1440);
        return 0;
    }
    if (what == "bad-bits") {
        fill(MakeMetaFile(7), 0, 0, 10, 10, 1440);
        return 0;
    }
    if (what == "leak") GlobalAlloc(GMEM_MOVEABLE, 16);
    if (what == "leak-meta") MakeMetaFile(1);
    if (what == "free-prefs") GlobalFree(prefs);
    if (what == "ok") {
        fill(MakeMetaFile(1), a[0], a[1], a[2], a[3], a[4]);
    } else {
        fill(MakeMetaFile(1), 0, 0, 10, 10, 1440);
    }
    return 0;
}

}  // namespace

RAW_EXPORT int16_t GETFILTERINFO(int16_t, void*, HGLOBAL* preferencesOut, void*) {
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kPrefsMark);
    void* p = h != 0 ? GlobalLock(h) : nullptr;
    if (p == nullptr) {
        if (h != 0) GlobalFree(h);
        *preferencesOut = 0;
        return 0;
    }
    std::memcpy(p, kPrefsMark, sizeof kPrefsMark);
    GlobalUnlock(h);
    *preferencesOut = h;
    return GRAPHICS_FILTER_CLASS;
}

RAW_EXPORT int16_t IMPORTGR(uint16_t, const FileSpec* file, PictureInfo* result,
                            HGLOBAL preferences) {
    return Import(file, result, preferences, false, 0);
}

RAW_EXPORT int16_t IMPORTEMBEDDEDGR(uint16_t, const FileSpec* file, PictureInfo* result,
                                    HGLOBAL preferences, int32_t dataSize, const char*) {
    return Import(file, result, preferences, true, dataSize);
}
