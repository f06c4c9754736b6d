// The host characters of the 256 bytes of the DCA code page in force, taken
// from DCAToHost once when the page (or the converter) changes, so that a
// text byte costs one load instead of a code-set search.
#pragma once

#include <cstdint>

class CFCharSet;

class CDCAHostBytes {
public:
    // DCAToHost(codeSet, cpgid, byte, missing), from the table of the page.
    uint16_t Get(CFCharSet* codeSet, int16_t cpgid, uint8_t byte, bool* missing) {
        return Table(codeSet, cpgid, missing)[byte];
    }
    // The 256 host characters of the page (all 0, *missing set, for a page
    // without a table); valid until the next call with another page.
    const uint16_t* Table(CFCharSet* codeSet, int16_t cpgid, bool* missing) {
        if (codeSet != cpCodeSet || cpgid != cCPGID) Fill(codeSet, cpgid);
        if (cbMissing) *missing = true;
        return cHost;
    }

private:
    void Fill(CFCharSet* codeSet, int16_t cpgid);

    const CFCharSet* cpCodeSet = nullptr;
    int16_t cCPGID = 0;
    bool cbMissing = false;
    uint16_t cHost[256] = {};
};
