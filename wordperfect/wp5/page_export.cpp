// Page layouts, headers and footers on export.
#include "wordperfect/wp5/page_export.h"

#include "blackbox/black_box.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "wordperfect/header_footer_export.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kFormatGroup = 0xD0,
    kTopBottomSubfunction = 5,
    kTabSetSubfunction = 4,
    kPaperSizeSubfunction = 11,
    kPageGroup = 0xD3,
    kForcePageSubfunction = 7,
};

// Data offsets of the paper-size code.
enum : uint16_t {
    // The length and width words are each stored twice, at 95 and 97 and again at 142 and 144;
    // kPaperData is the first offset past the last of them (144 + 2).
    kPaperLandscape = 94,
    kPaperLength = 95,
    kPaperWidth = 97,
    kPaperLengthCopy = 142,
    kPaperWidthCopy = 144,
    kPaperData = 146,
};

// Bytes of the header/footer code before its text, after the length word:
// seven zeros, the occurrence, then ten zeros (six when discontinued).
constexpr uint16_t kHeaderLeadZeros = 7;
constexpr uint16_t kHeaderTailZeros = 10;
constexpr uint16_t kHeaderTailZerosOff = 6;

// A code of the 0xD0 group with words at data 4 and 6.
int16_t WriteTwoWordCode(uint8_t subfunction, uint16_t first, uint16_t second) {
    // A code that cannot be prepared, or whose data is too short for both words, is dropped with
    // result 1, so the caller does not take it for a failed write.
    CWPVarCode code(kFormatGroup, subfunction);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < 12) return 1;
    PutWord(code.cpData + 4, first);
    PutWord(code.cpData + 6, second);
    return WriteCheckedCode(&code);
}

}  // namespace

// ---- the page codes ------------------------------------------------------------------------------

int16_t WriteForcePageCode(uint16_t startKind) {
    CWPVarCode code(kPageGroup, kForcePageSubfunction);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < 7) return 1;
    code.cpData[2] = startKind == CFPageLayout::LAYSTART_NEXTODDPAGE ? 1 : 0;
    return WriteCheckedCode(&code);
}

int16_t WritePageSizeCode(CWPPage* page) {
    if (page == nullptr || !page->cbSizeChanged) return 1;
    // The flag goes down before the code is built, so a dropped code or a failed write is not
    // tried again until the flag is set anew.
    page->cbSizeChanged = 0;
    CWPVarCode code(kFormatGroup, kPaperSizeSubfunction);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < kPaperData + 4) return 1;
    const bool landscape = page->cOrientation == CFPageLayout::LANDSCAPE;
    // The paper's own length and width: a landscape page lies on its side.
    const uint16_t length = TwipsToWP(landscape ? page->cWidth : page->cLength);
    // A landscape page 15840 twips wide and 12240 long, for example, takes its length word from
    // 15840 and its width word from 12240.
    const uint16_t width = TwipsToWP(landscape ? page->cLength : page->cWidth);
    code.cpData[kPaperLandscape] = landscape ? 1 : 0;
    PutWord(code.cpData + kPaperLength, length);
    PutWord(code.cpData + kPaperWidth, width);
    PutWord(code.cpData + kPaperLengthCopy, length);
    PutWord(code.cpData + kPaperWidthCopy, width);
    return WriteCheckedCode(&code);
}

int16_t WritePageLayoutCodes(CFText* stream, CWPPage* page) {
    if (page == nullptr) return 1;
    int16_t ok = 1;
    // With text columns on, their definition holds the margins.
    if (ColumnsOn() == nullptr) ok &= WritePageMargins(page);
    // The results are 1 or 0, so the bitwise AND keeps an earlier 0 while the later codes are
    // still sent: one failure does not hold back the rest.
    ok &= WriteTwoWordCode(kTopBottomSubfunction, TwipsToWP(page->cTopMargin), TwipsToWP(page->cBottomMargin));
    CWPVarCode tabs(kFormatGroup, kTabSetSubfunction);
    if (tabs.PrepareWrite()) ok &= WriteTabSet(&page->cTabSet, stream, &tabs);
    return ok;
}

// ---- headers and footers -----------------------------------------------------------------------

const CWPHeaderFooterOccurrences& FilterHeaderFooterOccurrences() {
    // The values are given by position: every page, odd pages, even pages, off. Being static, the
    // object outlives the call, so the returned reference stays valid.
    static const CWPHeaderFooterOccurrences kOccurrences = {kCodeOccurEvery, kCodeOccurOdd, kCodeOccurEven,
                                                            kCodeOccurOff};
    return kOccurrences;
}

uint16_t BeginHeaderFooterCode(CWPWriter* writer, uint8_t subfunction, uint8_t occurrence) {
    CWPStream* out = WPStateStream();
    if (writer == nullptr || out == nullptr) return 0;
    // The start is taken before the first byte goes out, because EndHeaderFooterCode hands it to
    // CloseCodeLength. The writer holds one such start, so a code has to be closed before the next
    // is begun on the same writer.
    writer->cHeaderFooterStart = out->Tell();
    if (writer->cHeaderFooterStart == CWPStream::kNoPosition) writer->Check(0);
    const uint16_t tail = occurrence != kCodeOccurOff ? kHeaderTailZeros : kHeaderTailZerosOff;
    // Four opening bytes (group, subfunction and a zero length word to be patched), seven zeros,
    // the occurrence at index 11, then the tail: 22 bytes in all, or 18 when the occurrence is
    // off.
    uint8_t head[4 + kHeaderLeadZeros + 1 + kHeaderTailZeros] = {};
    head[0] = kHeaderFooterGroup;
    head[1] = subfunction;
    head[4 + kHeaderLeadZeros] = occurrence;
    writer->Check(WriteBodyBytes(head, static_cast<uint16_t>(4 + kHeaderLeadZeros + 1 + tail)));
    return 0;
}

void EndHeaderFooterCode(CWPWriter* writer, uint8_t subfunction, uint8_t, uint16_t) {
    if (writer == nullptr || WPStateStream() == nullptr) return;
    // If the length cannot be closed, the closing subfunction and group byte are left out as well.
    if (!CloseCodeLength(writer->cHeaderFooterStart)) {
        writer->Check(0);
        return;
    }
    const uint8_t tail[2] = {subfunction, kHeaderFooterGroup};
    writer->Check(WriteBodyBytes(tail, sizeof tail));
}
