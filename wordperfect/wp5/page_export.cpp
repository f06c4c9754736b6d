// Page layouts, headers and footers on export.
#include "wordperfect/wp5/page_export.h"

#include "blackbox/black_box.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "wordperfect/wp5/export_format.h"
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
    kPaperLandscape = 94,
    kPaperLength = 95,
    kPaperWidth = 97,
    kPaperLengthCopy = 142,
    kPaperWidthCopy = 144,
    kPaperData = 146,
};

// The state's sub-document mark while a header or footer is written (the
// import's mark for their text).
constexpr int16_t kSubDocumentHeader = 4;

// Bytes of the header/footer code before its text, after the length word:
// seven zeros, the occurrence, then ten zeros (six when discontinued).
constexpr uint16_t kHeaderLeadZeros = 7;
constexpr uint16_t kHeaderTailZeros = 10;
constexpr uint16_t kHeaderTailZerosOff = 6;

void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// A code of the 0xD0 group with words at data 4 and 6.
int16_t WriteTwoWordCode(uint8_t subfunction, uint16_t first, uint16_t second) {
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
    page->cbSizeChanged = 0;
    CWPVarCode code(kFormatGroup, kPaperSizeSubfunction);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cDataLength < kPaperData + 4) return 1;
    const bool landscape = page->cOrientation == CFPageLayout::LANDSCAPE;
    // The paper's own length and width: a landscape page lies on its side.
    const uint16_t length = TwipsToWP(landscape ? page->cWidth : page->cLength);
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
    ok &= WriteTwoWordCode(kTopBottomSubfunction, TwipsToWP(page->cTopMargin), TwipsToWP(page->cBottomMargin));
    CWPVarCode tabs(kFormatGroup, kTabSetSubfunction);
    if (tabs.PrepareWrite()) ok &= WriteTabSet(&page->cTabSet, stream, &tabs);
    return ok;
}

// ---- headers and footers -----------------------------------------------------------------------

void ExportHeadersFooters(CFPageLayout* layout, int16_t flag, CWPWriter* writer) {
    CWPState* state = WPState();
    CFBlackBox* blackBox = state != nullptr ? state->cpBlackBox : nullptr;
    if (layout == nullptr || writer == nullptr || blackBox == nullptr) return;
    struct Slot {
        uint8_t streamType;  // 0: none
        uint8_t subfunction;
        uint8_t occurrence;
    };
    static const Slot kAllPages[] = {
        {CFText::kHeaderAll, kSlotHeaderA, kCodeOccurEvery},
        {0, kSlotHeaderB, kCodeOccurOff},
        {CFText::kFooterAll, kSlotFooterA, kCodeOccurEvery},
        {0, kSlotFooterB, kCodeOccurOff},
    };
    static const Slot kFacingPages[] = {
        {CFText::kHeaderLeft, kSlotHeaderA, kCodeOccurEven},
        {CFText::kHeaderRight, kSlotHeaderB, kCodeOccurOdd},
        {CFText::kFooterLeft, kSlotFooterA, kCodeOccurEven},
        {CFText::kFooterRight, kSlotFooterB, kCodeOccurOdd},
    };
    const Slot* slots = layout->IsAllPages() ? kAllPages : kFacingPages;
    const int16_t goOn = flag ? 0 : 1;
    for (uint16_t i = 0; i < kHeaderFooterSlots; ++i) {
        const Slot& slot = slots[i];
        CFText* text = slot.streamType != 0 ? blackBox->StartTextStreamExport(slot.streamType, nullptr, goOn, 0)
                                            : nullptr;
        ExportHeaderFooter(text, slot.subfunction, slot.occurrence, writer);
    }
}

void ExportHeaderFooter(CFText* text, uint8_t subfunction, uint8_t occurrence, CWPWriter* writer) {
    if (writer == nullptr) return;
    CWPState* state = WPState();
    // The host's page has both frames whether or not the document gave them
    // text: a stream whose first token already ends it holds nothing and is
    // written as no header at all (a header of blank lines is kept).
    if (text != nullptr && text->IsEndStream()) {
        if (state != nullptr && state->cpBlackBox != nullptr) state->cpBlackBox->EndTextStreamExport(1);
        text = nullptr;
    }
    if (text == nullptr) {
        BeginHeaderFooterCode(writer, subfunction, kCodeOccurOff);
        EndHeaderFooterCode(writer, subfunction);
        return;
    }
    BeginHeaderFooterCode(writer, subfunction, occurrence);
    // Written as the import reads it: a sub-document, its positions from
    // the page's edge.
    const int16_t subDocument = state != nullptr ? state->cbSubDocument : 0;
    if (state != nullptr) state->cbSubDocument = kSubDocumentHeader;
    writer->Check(ExportTextStream(text, writer, 1));
    if (state != nullptr) state->cbSubDocument = subDocument;
    if (state != nullptr && state->cpBlackBox != nullptr) state->cpBlackBox->EndTextStreamExport(1);
    EndHeaderFooterCode(writer, subfunction);
}

void BeginHeaderFooterCode(CWPWriter* writer, uint8_t subfunction, uint8_t occurrence) {
    CWPStream* out = WPStateStream();
    if (writer == nullptr || out == nullptr) return;
    writer->cHeaderFooterStart = out->Tell();
    if (writer->cHeaderFooterStart == CWPStream::kNoPosition) writer->Check(0);
    const uint16_t tail = occurrence != kCodeOccurOff ? kHeaderTailZeros : kHeaderTailZerosOff;
    uint8_t head[4 + kHeaderLeadZeros + 1 + kHeaderTailZeros] = {};
    head[0] = kHeaderFooterGroup;
    head[1] = subfunction;
    head[4 + kHeaderLeadZeros] = occurrence;
    writer->Check(WriteBodyBytes(head, static_cast<uint16_t>(4 + kHeaderLeadZeros + 1 + tail)));
}

void EndHeaderFooterCode(CWPWriter* writer, uint8_t subfunction) {
    if (writer == nullptr || WPStateStream() == nullptr) return;
    if (!CloseCodeLength(writer->cHeaderFooterStart)) {
        writer->Check(0);
        return;
    }
    const uint8_t tail[2] = {subfunction, kHeaderFooterGroup};
    writer->Check(WriteBodyBytes(tail, sizeof tail));
}
