// Keeps the host's two callback tables locked for the life of a conversion.
#pragma once

#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"

class CCmdLogBase {};

struct CFLogging {
public:
    // Locks both tables; the destructor unlocks what was locked.
    CFLogging(HGLOBAL streamCallBacks, HGLOBAL cmdCallBacks);
    ~CFLogging();
    STREAMCALLBACKS* GetStreamCallBacks() const { return cpStreamCallBacks; }
    CMDBLKCALLBACKS* GetCmdBlkCallBacks() const { return cpCmdBlkCallBacks; }

    CFLogging(const CFLogging&) = delete;
    CFLogging& operator=(const CFLogging&) = delete;

    HGLOBAL cHStreamCallBacks;
    STREAMCALLBACKS* cpStreamCallBacks;  // null when the handle is 0 or stale
    HGLOBAL cHCmdCallBacks;
    CMDBLKCALLBACKS* cpCmdBlkCallBacks;
    CCmdLogBase* cpBase;  // always null
};
