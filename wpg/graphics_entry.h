// The graphics-import entry interface of wpg2imp and wpg1imp: the entry
// points the host resolves by name and the host records they exchange.
// Shared by the graphics filters and host/.
//
// FileSpec and PictureInfo are byte-exact (the host reads and writes them
// at fixed offsets). ImportDescriptor, the argument of IMPORTFILE, holds
// pointers; it keeps its fields in the designed order with native
// pointers, and no code depends on its sizeof.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win16/win16.h"

// The 34-byte host callback block of the rendering library (pvgdi/pvgdi9.h).
struct HostCallbackBlock;

#pragma GCC visibility push(default)

extern "C" {

// The host's description of the picture file (read only).
typedef struct FileSpec {
    uint8_t reserved0[6];   // +0: not used
    uint16_t memory;        // +6: global handle holding the whole picture, used when name is empty
    char name[124];         // +8: full path of the picture file, zero-terminated
    uint32_t startOffset;   // +132: start of the picture in the host's open stream
} FileSpec;
static_assert(offsetof(FileSpec, memory) == 6, "FileSpec layout");
static_assert(offsetof(FileSpec, name) == 8, "FileSpec layout");
static_assert(offsetof(FileSpec, startOffset) == 132, "FileSpec layout");
static_assert(sizeof(FileSpec) == 136, "FileSpec layout");

// The import result, written through the caller's pointer.
typedef struct PictureInfo {
    uint16_t metafile;      // +0: HMETAFILE, 0 when none
    int16_t boxLeft;        // +2
    int16_t boxTop;         // +4
    int16_t boxRight;       // +6
    int16_t boxBottom;      // +8
    uint16_t unitsPerInch;  // +10
} PictureInfo;
static_assert(offsetof(PictureInfo, boxLeft) == 2, "PictureInfo layout");
static_assert(offsetof(PictureInfo, unitsPerInch) == 10, "PictureInfo layout");
static_assert(sizeof(PictureInfo) == 12, "PictureInfo layout");

// The argument of IMPORTFILE. Designed as a 28-byte record with far
// pointers; here the pointers are native and the struct is in-process only.
typedef struct ImportDescriptor {
    uint16_t reserved0;               // 0, not read
    HGLOBAL setup;                    // setup block (CREATESETUP)
    HGLOBAL preferences;              // preferences handle
    const char* strings[3];           // descriptor strings (null reads as "")
    HostCallbackBlock* callbackBlock; // the import's host callback block
    uint16_t reserved22[3];           // 0, not read
} ImportDescriptor;

enum : uint32_t {
    GRAPHICS_FILTER_VERSION = 0x0109000Du,  // PXSGETFILTERVERSION; high word = the rendering library's
    GRAPHICS_SETUP_SIGNATURE = 0xFFEEDDCCu,
};
enum : int16_t {
    GRAPHICS_FILTER_CLASS = 2,       // GETFILTERINFO's result with a preferences handle
    GRAPHICS_ERR_NO_SETUP = 5315,    // no preferences handle or no setup block
    GRAPHICS_ERR_BUSY = 5355,        // the preferences report busy
    GRAPHICS_ERR_BAD_SETUP = -7,     // DESTROYSETUP: not a setup block
};

// ---- entry points (exported by name) ------------------------------------------
int16_t GETFILTERINFO(int16_t unused1, void* unused2, HGLOBAL* preferencesOut, void* unused4);
int16_t IMPORTGR(uint16_t deviceContext, const FileSpec* file, PictureInfo* result, HGLOBAL preferences);
void GETFILTERPREF(int16_t unused1, HWND parent, HGLOBAL preferences, int16_t unused4);
int16_t IMPORTEMBEDDEDGR(uint16_t deviceContext, const FileSpec* file, PictureInfo* result,
                         HGLOBAL preferences, int32_t dataSize, const char* metafileName);
int16_t IMPORTFILE(int32_t reserved, const char* secondName, const char* outputName,
                   const char* inputName, const ImportDescriptor* descriptor);
HGLOBAL CREATESETUP(HINSTANCE instance, const char* profileName, const char* modeName, void* reserved);
int16_t EDITSETUP(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
int16_t DESTROYSETUP(HGLOBAL setup);
uint32_t PXSGETFILTERVERSION(void);
int16_t ESCAPESETUP(HGLOBAL handle, int16_t code, int16_t size, const void* in, void* out, int16_t extra);
int16_t WEP(int16_t exitCode);

// Types of the entry points, for the host's dlsym.
typedef int16_t (*GETFILTERINFO_FN)(int16_t, void*, HGLOBAL*, void*);
typedef int16_t (*IMPORTGR_FN)(uint16_t, const FileSpec*, PictureInfo*, HGLOBAL);
typedef void (*GETFILTERPREF_FN)(int16_t, HWND, HGLOBAL, int16_t);
typedef int16_t (*IMPORTEMBEDDEDGR_FN)(uint16_t, const FileSpec*, PictureInfo*, HGLOBAL, int32_t, const char*);
typedef int16_t (*IMPORTFILE_FN)(int32_t, const char*, const char*, const char*, const ImportDescriptor*);
typedef HGLOBAL (*CREATESETUP_FN)(HINSTANCE, const char*, const char*, void*);
typedef int16_t (*EDITSETUP_FN)(uint16_t, uint16_t, uint16_t, uint16_t);
typedef int16_t (*DESTROYSETUP_FN)(HGLOBAL);
typedef uint32_t (*PXSGETFILTERVERSION_FN)(void);
typedef int16_t (*ESCAPESETUP_FN)(HGLOBAL, int16_t, int16_t, const void*, void*, int16_t);
typedef int16_t (*WEP_FN)(int16_t);

}  // extern "C"

#pragma GCC visibility pop
