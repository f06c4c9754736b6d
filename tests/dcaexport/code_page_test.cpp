// The EBCDIC code pages as the filter converts them through the framework's
// code-set tables: every byte of 037, 500 and 256 gives the character that
// glibc's iconv gives it.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>

#include "dca/cgcsgid.h"
#include "tests/dcaexport/export_host.h"

namespace {

// The Unicode value the converter cd gives a byte, 0 when it has none.
uint16_t IconvChar(iconv_t cd, uint8_t byte) {
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    // Called with no buffers, iconv returns cd to its initial state, so a byte that failed can't
    // affect the next one; one cd serves all 256 bytes of a page.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One character in UTF-32LE fills the four bytes of out exactly, so room left over means the
    // byte gave no whole character.
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 0) return 0;
    const uint32_t value = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
    // The result is compared as 16 bits; a larger value counts as none rather than being cut down
    // to a wrong character.
    return value > 0xFFFF ? 0 : static_cast<uint16_t>(value);
}

TEST(DcaCodePages, EveryByteConvertsAsIconvDoes) {
    struct Case {
        int16_t page;
        const char* iconvName;
    } cases[] = {{37, "IBM037"}, {500, "IBM500"}, {256, "IBM256"}};
    dcaexport::ExportHost h;
    for (const Case& c : cases) {
        iconv_t cd = iconv_open("UTF-32LE", c.iconvName);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << c.iconvName;
        int mismatches = 0;
        for (int b = 0; b < 256; ++b) {
            const uint16_t want = IconvChar(cd, static_cast<uint8_t>(b));
            const uint16_t got = DCAToUnicode(h.codeSet.get(), c.page, static_cast<uint8_t>(b));
            // The count goes on through all 256 bytes, but only the first five mismatches of a
            // page are printed.
            if (got != want && ++mismatches <= 5)
                ADD_FAILURE() << c.iconvName << " byte " << b << ": U+" << std::hex << got << ", iconv U+" << want;
        }
        EXPECT_EQ(mismatches, 0) << c.iconvName;
        iconv_close(cd);
    }
}

TEST(DcaCodePages, ToTheHostSetAndMissingTables) {
    dcaexport::ExportHost h;
    struct Case {
        int16_t page;
        uint8_t byte;
        uint16_t host;  // Windows ANSI
        bool missing;
    } cases[] = {
        {37, 0xC1, 'A', false},  {37, 0xBA, '[', false},  {500, 0x4A, '[', false}, {500, 0x4F, '!', false},
        {256, 0x4A, '[', false}, {37, 0x9F, 0xA4, false}, {9999, 0xC1, 0, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a flag set for one page can't pass for the next; only
        // page 9999 expects it, together with a result of 0.
        bool missing = false;
        EXPECT_EQ(DCAToHost(h.codeSet.get(), c.page, c.byte, &missing), c.host) << c.page << " " << int(c.byte);
        EXPECT_EQ(missing, c.missing) << c.page;
    }
}

}  // namespace
