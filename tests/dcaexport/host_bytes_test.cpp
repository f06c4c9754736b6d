// The table of host characters of the page in force against the conversion
// it is taken from: every byte of every code page in the application
// directory, a page with no table, Unicode, pages taken in turn and a
// second converter with another host set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

#include "dca/cgcsgid.h"
#include "dca/host_bytes.h"
#include "tests/dcaexport/export_host.h"

namespace {

// The sets of the qpdN.cst files of the application directory.
std::vector<int16_t> TablePages() {
    std::vector<int16_t> pages;
    DIR* dir = opendir(QP_APP_DIR);
    if (dir == nullptr) return pages;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() < 8 || name.compare(0, 3, "qpd") != 0 || name.compare(name.size() - 4, 4, ".cst") != 0) continue;
        char* end = nullptr;
        const long set = std::strtol(name.c_str() + 3, &end, 10);
        if (end == name.c_str() + name.size() - 4) pages.push_back(static_cast<int16_t>(set));
    }
    closedir(dir);
    return pages;
}

// Every byte of each page through the table and through DCAToHost.
void ExpectSameAsConversion(CDCAHostBytes* table, CFCharSet* codeSet, const std::vector<int16_t>& pages) {
    for (int16_t page : pages) {
        int mismatches = 0;
        for (int b = 0; b < 256; ++b) {
            bool plainMissing = false, tableMissing = false;
            const uint16_t plain = DCAToHost(codeSet, page, static_cast<uint8_t>(b), &plainMissing);
            const uint16_t got = table->Get(codeSet, page, static_cast<uint8_t>(b), &tableMissing);
            if ((got != plain || tableMissing != plainMissing) && ++mismatches <= 3)
                ADD_FAILURE() << "page " << page << " byte " << b << ": " << got << " (missing " << tableMissing
                              << "), converted " << plain << " (missing " << plainMissing << ")";
        }
        EXPECT_EQ(mismatches, 0) << "page " << page;
    }
}

TEST(DcaHostBytes, EveryByteOfEveryPageAsConverted) {
    dcaexport::ExportHost h;
    std::vector<int16_t> pages = TablePages();
    ASSERT_GE(pages.size(), 40u) << QP_APP_DIR;
    pages.push_back(CDCACGCSGID::kUnicode);
    pages.push_back(9999);  // no table
    CDCAHostBytes table;
    ExpectSameAsConversion(&table, h.codeSet.get(), pages);
    // Pages in turn: each change of page takes the new page's characters.
    ExpectSameAsConversion(&table, h.codeSet.get(), {37, 500, 9999, 37, 256, CDCACGCSGID::kUnicode, 259, 37});
    // Another converter (its host set ASCII) with the page unchanged.
    CFCharSet ascii(h.host.streamHandle, ASCII);
    ASSERT_EQ(ascii.GetPlatSet(), ASCII);
    ExpectSameAsConversion(&table, &ascii, {37, 9999, 37});
    ExpectSameAsConversion(&table, h.codeSet.get(), {37});
}

}  // namespace
