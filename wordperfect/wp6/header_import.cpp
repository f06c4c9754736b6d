// The 6.x header and footer code (group 0xD6; subgroups 0-3 header A,
// header B, footer A, footer B): its text packet read into the slot's host
// stream; packet ID 0 switches the slot off.
#include "wordperfect/wp6/marks.h"

#include "wordperfect/data_view.h"
#include "wordperfect/sub_document.h"
#include "wordperfect/wp6/sub_text.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

constexpr int16_t kSubDocumentHeader = 4;
constexpr uint32_t kOccurrenceAt = 6;

// The slot's pages by the code's occurrence byte: 1 odd, 2 even, any
// other every page.
uint8_t PagesOf(uint8_t occurrence) {
    return occurrence == 1 ? kOccurOddPages : occurrence == 2 ? kOccurEvenPages : kOccurEveryPage;
}

}  // namespace

void ImportHeaderFooter(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPPage* page = state != nullptr ? state->cPage.Get() : nullptr;
    if (code == nullptr || page == nullptr || state->cpStream == nullptr) return;
    CWPHeaderFooterSlot* slot = page->Slot(code->cSubfunction);
    const CWPDataView d = CodeDataView(code);
    uint8_t flags = 0, count = 0;
    uint16_t id = 0;
    if (slot == nullptr || !d.Byte(0, &flags) || !d.Byte(1, &count) || flags == 0 || count == 0 || !d.Word(2, &id))
        return;
    if (id == 0) {
        slot->cOccurrence = kOccurNone;
        slot->SetContentName(nullptr);
        slot->cbHasText = 0;
        page->cbChanged = 1;
        return;
    }
    uint8_t occurrence = 0;
    d.Byte(kOccurrenceAt, &occurrence);
    CWPSubText text{};
    if (!FindSubText(state, id, &text)) return;

    CWPStream* in = state->cpStream;
    const uint32_t position = in->Tell();
    if (in->Seek(text.cInputStart)) {
        // A page break waiting in the enclosing text stays there.
        CSubDocumentRun run(state, kSubDocumentHeader);
        ImportHeaderFooterText(page, text.cLength, PagesOf(occurrence), code->cSubfunction);
    }
    in->Seek(position);
}
