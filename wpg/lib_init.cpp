// Start-up of a graphics filter library: it registers itself with
// libwin16 for its instance handle and runs LibMain with it; at unload
// the instance is given back. Linked into each filter library as an
// object of its own (nothing refers to it).
#include "wpg/graphics_entry.h"
#include "wpg/library.h"

namespace {

__attribute__((constructor(101))) void StartGraphicsLibrary() {
    const HINSTANCE instance = W16_RegisterModule(reinterpret_cast<const void*>(&StartGraphicsLibrary));
    wpg::LibMain(instance, 0, 0, "");
}

__attribute__((destructor(101))) void StopGraphicsLibrary() {
    WEP(0);
    if (HINSTANCE instance = wpg::ShellInstance()) W16_UnregisterModule(instance);
}

}  // namespace
