/*
 * Rebuilds the 256-entry host table for one converter and code page, clearing it whole when
 * DCAToHost reports the page as missing.
 */
#include "dca/host_bytes.h"

#include <algorithm>
#include <iterator>

#include "dca/cgcsgid.h"

void CDCAHostBytes::Fill(CFCharSet* codeSet, int16_t cpgid) {
    cpCodeSet = codeSet;
    cCPGID = cpgid;
    cbMissing = false;
    for (int b = 0; b < 256; ++b) cHost[b] = DCAToHost(codeSet, cpgid, static_cast<uint8_t>(b), &cbMissing);
    // A page without a table converts nothing.
    if (cbMissing) std::fill(std::begin(cHost), std::end(cHost), uint16_t{0});
}
