// Left and right margin codes on export.
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t { kFormatGroup = 0xD0, kMarginSubfunction = 1 };

}  // namespace

// Returns 1 with nothing written when the code cannot be prepared or has fewer than 12 data bytes.
int16_t WriteMarginCode(CWPPage* page, uint16_t left, uint16_t right) {
    (void)page;
    CWPVarCode code(kFormatGroup, kMarginSubfunction);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < 12) return 1;
    // Both words go out low byte first: a left margin word of 1200 (0x04B0) puts 0xB0 at offset 4
    // and 0x04 at offset 5.
    code.cpData[4] = static_cast<uint8_t>(left & 0xFF);
    code.cpData[5] = static_cast<uint8_t>(left >> 8);
    code.cpData[6] = static_cast<uint8_t>(right & 0xFF);
    code.cpData[7] = static_cast<uint8_t>(right >> 8);
    return WriteCheckedCode(&code);
}

int16_t WritePageMargins(CWPPage* page) {
    if (page == nullptr) return 1;
    return WriteMarginCode(page, TwipsToWP(page->cLeftMargin), TwipsToWP(page->cRightMargin));
}
