/*
 * Routes the filter's global hook functions through one shared table of function pointers. A test
 * fills a slot through Current(), and the hook looks that slot up at the moment it is called, so a
 * change takes effect on the next call. An empty slot gives the fallback written beside that hook.
 */
#include "tests/blackbox/test_hooks.h"

#include "blackbox/hooks.h"

namespace testhooks {
Hooks& Current() {
    static Hooks hooks;
    return hooks;
}
// Assigning a fresh table empties all slots together.
void Reset() { Current() = Hooks(); }
}  // namespace testhooks

namespace {
int16_t Call(testhooks::Hook hook, CFBlackBox* bb, int16_t fallback) {
    return hook ? hook(bb) : fallback;
}
}  // namespace

int16_t IsMyFile(CFBlackBox* bb) { return Call(testhooks::Current().isMyFile, bb, 0); }
int16_t CloseMyFile(CFBlackBox* bb) { return Call(testhooks::Current().closeMyFile, bb, 0); }
int16_t SendNextTextStream(CFBlackBox* bb) { return Call(testhooks::Current().sendNextTextStream, bb, 3); }
int16_t BlackBoxStartImport(CFBlackBox* bb) { return Call(testhooks::Current().blackBoxStartImport, bb, 3); }
int16_t BlackBoxGetMissingObject(CFBlackBox* bb) {
    return Call(testhooks::Current().blackBoxGetMissingObject, bb, 3);
}
int16_t CheckExportFile(CFBlackBox* bb) { return Call(testhooks::Current().checkExportFile, bb, 0); }
int16_t ParseQuillpadTextStream(CFBlackBox* bb) {
    return Call(testhooks::Current().parseQuillpadTextStream, bb, 3);
}
int16_t CloseExportFile(CFBlackBox* bb) { return Call(testhooks::Current().closeExportFile, bb, 0); }
