// The setup block of one import (FilterSetup) and the constants each
// graphics filter build brings (FilterConstants).
//
// A setup block is a movable, zero-filled global block made by CREATESETUP
// and freed by DESTROYSETUP. Only the filter reads it; its first 32 bits
// hold the signature, which, with its size, tells a setup block from a
// preferences handle. Fields are in the designed order; the two pointers
// are native, and every text field is a bounded, zero-terminated buffer.
#pragma once

#include <cstdint>

#include "pvgdi/pvgdi9.h"
#include "win16/win16.h"
#include "wpg/graphics_entry.h"

namespace wpg {

constexpr uint16_t kMaxPath = 260;
constexpr uint16_t kDriverSize = 21;           // 20 characters and the NUL
constexpr uint16_t kMaxColours = 256;
constexpr uint16_t kColourNameSize = 17;       // 16 characters
constexpr uint16_t kMaxFonts = 32;
constexpr uint16_t kFaceSize = 65;             // 64 characters
constexpr uint16_t kSecondNameSize = 173;
constexpr uint16_t kDescriptorSize = 144;
constexpr uint16_t kNameSize = 144;            // mode name, profile path, ColorTableSource
constexpr uint16_t kColorTableSourceChars = 9; // kept of the ColorTableSource value

struct FilterSetup {
    uint32_t signature;                          // GRAPHICS_SETUP_SIGNATURE
    uint16_t reserved;
    char inputName[kMaxPath];                    // empty: the picture held in global memory
    char driver[kDriverSize];
    uint16_t colourCount;                        // profile colours read
    uint16_t coloursUsed;                        // colourCount unless ColorTableSource is "FILE"
    uint8_t colourTable[kMaxColours][3];         // R, G, B
    char colourNames[kMaxColours][kColourNameSize];
    uint16_t fontCount;                          // profile font pairs, at most 32
    char wpFaces[kMaxFonts][kFaceSize];          // face names as pictures give them
    char windowsFaces[kMaxFonts][kFaceSize];     // face names declared instead
    char outputName[kMaxPath];                   // empty: a memory metafile
    char secondName[kSecondNameSize];
    char descriptorStrings[3][kDescriptorSize];
    uint16_t progressPercent;                    // 0 to 100
    uint32_t inputLength;                        // bytes of the input stream
    uint16_t progressStart;
    uint16_t progressEnd;
    PVPICTURE picture;                           // output picture of this import, 0 when none
    const FileSpec* embeddedFile;                // IMPORTEMBEDDEDGR's FileSpec, else null
    char modeName[kNameSize];
    char profilePath[kNameSize];                 // empty when no profile was found
    char colorTableSource[kNameSize];
    HostCallbackBlock* callbackBlock;            // of the current import
    HGLOBAL preferences;                         // of the current import
};

// What differs between the graphics filter builds. Each filter library
// defines ThisFilter() and RunReader() (filter_hooks.h).
struct FilterConstants {
    const char* section;      // the filter's own profile section, e.g. "px_wp2"
    uint16_t progressStart;   // progress range handed to the host
    uint16_t progressEnd;
    uint16_t titleId;         // string id of the dialog and status title
    const W16StringEntry* strings;  // the filter's own strings (its title), registered at start-up
    uint16_t stringCount;
};

// The locked setup block of handle h, or null when h is not a setup block
// (unknown handle, smaller than a FilterSetup, or a wrong signature). A
// non-null result must be released with GlobalUnlock(h).
FilterSetup* LockSetup(HGLOBAL h);
// True when h is a setup block (h is left as it was).
bool IsSetupBlock(HGLOBAL h);

// Bounded copy into a fixed buffer: at most size-1 bytes and a NUL; a null
// source gives "". Returns the length copied.
uint16_t CopyBounded(char* dst, uint16_t size, const char* src);

}  // namespace wpg
