// The four header and footer codes of a page layout on export, shared by
// both WordPerfect filters: each filter writes its own code around the
// text (BeginHeaderFooterCode, EndHeaderFooterCode) with its own
// occurrence values (FilterHeaderFooterOccurrences).
#include "wordperfect/header_footer_export.h"

#include "blackbox/black_box.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

// The state's sub-document mark while a header or footer is written (the
// import's mark for their text).
constexpr int16_t kSubDocumentHeader = 4;

}  // namespace

void ExportHeadersFooters(CFPageLayout* layout, int16_t flag, CWPWriter* writer) {
    CWPState* state = WPState();
    CFBlackBox* blackBox = state != nullptr ? state->cpBlackBox : nullptr;
    if (layout == nullptr || writer == nullptr || blackBox == nullptr) return;
    const CWPHeaderFooterOccurrences& occur = FilterHeaderFooterOccurrences();
    struct Slot {
        uint8_t streamType;  // 0: none
        uint8_t subfunction;
        uint8_t occurrence;
    };
    const Slot allPages[] = {
        {CFText::kHeaderAll, kSlotHeaderA, occur.cEvery},
        {0, kSlotHeaderB, occur.cOff},
        {CFText::kFooterAll, kSlotFooterA, occur.cEvery},
        {0, kSlotFooterB, occur.cOff},
    };
    // A from the left (even) pages, B from the right (odd) ones.
    const Slot facingPages[] = {
        {CFText::kHeaderLeft, kSlotHeaderA, occur.cEven},
        {CFText::kHeaderRight, kSlotHeaderB, occur.cOdd},
        {CFText::kFooterLeft, kSlotFooterA, occur.cEven},
        {CFText::kFooterRight, kSlotFooterB, occur.cOdd},
    };
    const Slot* slots = layout->IsAllPages() ? allPages : facingPages;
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
    const uint8_t off = FilterHeaderFooterOccurrences().cOff;
    if (text == nullptr) {
        const uint16_t none = BeginHeaderFooterCode(writer, subfunction, off);
        EndHeaderFooterCode(writer, subfunction, off, none);
        return;
    }
    const uint16_t packet = BeginHeaderFooterCode(writer, subfunction, occurrence);
    // Written as the import reads it: a sub-document, its positions from
    // the page's edge.
    const int16_t subDocument = state != nullptr ? state->cbSubDocument : 0;
    if (state != nullptr) state->cbSubDocument = kSubDocumentHeader;
    writer->Check(ExportTextStream(text, writer, 1));
    if (state != nullptr) state->cbSubDocument = subDocument;
    if (state != nullptr && state->cpBlackBox != nullptr) state->cpBlackBox->EndTextStreamExport(1);
    EndHeaderFooterCode(writer, subfunction, occurrence, packet);
}

