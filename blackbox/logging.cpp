/*
 * Locks two global memory blocks for as long as the object lives and exposes each as a typed
 * table, or as null when its handle is zero or its block too small.
 */
#include "blackbox/logging.h"

CFLogging::CFLogging(HGLOBAL streamCallBacks, HGLOBAL cmdCallBacks)
    : cHStreamCallBacks(streamCallBacks),
      cpStreamCallBacks(nullptr),
      cHCmdCallBacks(cmdCallBacks),
      cpCmdBlkCallBacks(nullptr),
      cpBase(nullptr) {
    // A table smaller than its layout is not used.
    if (streamCallBacks && GlobalSize(streamCallBacks) >= sizeof(STREAMCALLBACKS))
        cpStreamCallBacks = static_cast<STREAMCALLBACKS*>(GlobalLock(streamCallBacks));
    if (cmdCallBacks && GlobalSize(cmdCallBacks) >= sizeof(CMDBLKCALLBACKS))
        cpCmdBlkCallBacks = static_cast<CMDBLKCALLBACKS*>(GlobalLock(cmdCallBacks));
}

CFLogging::~CFLogging() {
    // A non-null pointer is the record that the lock was taken, so a rejected handle is not
    // unlocked.
    if (cpStreamCallBacks) GlobalUnlock(cHStreamCallBacks);
    if (cpCmdBlkCallBacks) GlobalUnlock(cHCmdCallBacks);
}
