// The exported entry points of a document filter, as the host resolves them
// by name. The black box crosses the boundary as a 32-bit id.
#pragma once

#include <cstdint>

extern "C" {
typedef int16_t (*OpenImportFilterFn)(uint32_t ignored, uint16_t* window, uint16_t paramBlock);
typedef int16_t (*GetFilterTokenFn)(void);
typedef int16_t (*CloseImportFilterFn)(void);
typedef int16_t (*ImportDataFn)(uint32_t blackBox);
typedef int16_t (*GetMissingObjectFn)(const char* rootContent, uint32_t blackBox, uint16_t flags,
                                      const char* division, uint32_t ignored);
typedef int16_t (*CloseImportFn)(uint32_t blackBox);
typedef int16_t (*OpenExportFilterFn)(uint32_t ignored1, uint32_t ignored2, uint16_t* window,
                                      uint16_t paramBlock);
typedef int16_t (*ProcessFilterTokenFn)(uint32_t ignored);
typedef int16_t (*CloseExportFilterFn)(void);
typedef int16_t (*LibMainFn)(uint16_t instance, uint16_t dataSegment, uint16_t heapSize,
                             char* commandLine);
typedef int16_t (*WepFn)(int16_t exitCode);
}

// Bit 0 of GETMISSINGOBJECT's flags: stop demand loading after this object.
constexpr uint16_t kMissingObjectLast = 0x0001;
