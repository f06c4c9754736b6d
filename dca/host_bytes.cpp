#include "dca/host_bytes.h"

#include "dca/cgcsgid.h"

uint16_t CDCAHostBytes::Get(CFCharSet* codeSet, int16_t cpgid, uint8_t byte, bool* missing) {
    if (codeSet != cpCodeSet || cpgid != cCPGID) Fill(codeSet, cpgid);
    if (cbMissing) {
        *missing = true;
        return 0;
    }
    return cHost[byte];
}

void CDCAHostBytes::Fill(CFCharSet* codeSet, int16_t cpgid) {
    cpCodeSet = codeSet;
    cCPGID = cpgid;
    cbMissing = false;
    for (int b = 0; b < 256; ++b) cHost[b] = DCAToHost(codeSet, cpgid, static_cast<uint8_t>(b), &cbMissing);
}
