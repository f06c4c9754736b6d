// Start-up and exit of a filter library: the library registers itself with
// libwin16 for its instance handle and runs LIBMAIN with it; at unload WEP
// runs and the instance is given back.
#include "filtlib/instance.h"
#include "win16/win16.h"

extern "C" int16_t LIBMAIN(uint16_t instance, uint16_t dataSegment, uint16_t heapSize,
                           char* commandLine);
extern "C" int16_t WEP(int16_t exitCode);

namespace {

// Before the filter's own constructors, which register its resources.
__attribute__((constructor(101))) void StartLibrary() {
    const HINSTANCE instance = W16_RegisterModule(reinterpret_cast<const void*>(&StartLibrary));
    char commandLine[1] = {0};
    LIBMAIN(instance, 0, 0, commandLine);
}

__attribute__((destructor(101))) void StopLibrary() {
    WEP(0);
    if (HINST) W16_UnregisterModule(HINST);
}

}  // namespace
