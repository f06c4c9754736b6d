// The 5.x codes of the export walk's plain tokens (the single-byte codes,
// the tab codes, the paragraph end) and what the export writes before the
// walk.
#include "blackbox/black_box.h"
#include "blackbox/tab.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp5/styles_export.h"
#include "wordperfect/wp5/summary.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t { kTabCode = 0xC1 };

// Flags byte of a tab code.
enum : uint8_t {
    // The four alignments are whole values of the byte, not single bits. None of them contains
    // 0x10, so the leader bit can be added to each without changing the alignment.
    kTabLeft = 0x02,
    kTabCenter = 0xC2,
    kTabRight = 0x4A,
    kTabNumeric = 0x42,
    kTabLeader = 0x10,
};

// The values are matched to the fields of CWPWriterCodes by position, so a field added or moved
// there needs the same change here.
const CWPWriterCodes kCodes = {0x0A, 0x0C, 0x0C, 0xA0, 0xAC, 0xA9, 0xC0, ' ', 1, 0x86, 0xFFFF};

// Tab code flags of a special tab.
uint8_t SpecialTabFlags(const CFTab* tab) {
    uint8_t flags = kTabLeft;
    switch (tab->cAlignment) {
    case CFTab::CENTER: flags = kTabCenter; break;
    case CFTab::RIGHT: flags = kTabRight; break;
    case CFTab::NUMERIC: flags = kTabNumeric; break;
    default: break;
    }
    // A right tab with a dot leader gives 0x4A | 0x10 = 0x5A. A leader of another kind leaves the
    // bit clear.
    if (tab->cLeader == CFTab::HYPH || tab->cLeader == CFTab::DOT || tab->cLeader == CFTab::LINE)
        flags = static_cast<uint8_t>(flags | kTabLeader);
    return flags;
}

}  // namespace

const CWPWriterCodes& FilterWriterCodes() { return kCodes; }

void ExportTab(CFText*, CWPWriter* writer) {
    if (writer == nullptr) return;
    const uint8_t flags = kTabLeft;
    writer->Check(WriteFixedCode(kTabCode, &flags, 1));
}

void ExportSpecialTab(CFText* stream, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    const CFTab* tab = dynamic_cast<CFTab*>(stream->Get(SPECIAL_TAB));
    if (tab == nullptr) return;
    // The tab's position is counted from the column's left edge, so that edge is added before the
    // conversion.
    const int32_t twips = HostToTwips(tab->cPosition) + ColumnLeftEdge();
    const uint16_t position = WPWord(TwipsToWPSigned(twips));
    // The position goes last, low byte first: 0x0708 is written as 08 07. The two bytes before it
    // stay 0.
    const uint8_t values[5] = {SpecialTabFlags(tab), 0, 0, static_cast<uint8_t>(position & 0xFF),
                               static_cast<uint8_t>(position >> 8)};
    writer->Check(WriteFixedCode(kTabCode, values, 5));
}

void ExportParaEnd(CFText* stream, int16_t withHardReturn, CWPWriter* writer) {
    if (writer == nullptr) return;
    if (writer->cbParaStyleAttributes) WriteParaStyleAttributes(stream, 0, writer);
    // Cleared even without a hard return, so the same attributes are not written again at the next
    // paragraph end.
    writer->cbParaStyleAttributes = 0;
    if (withHardReturn) writer->Check(WriteSingleByteCode(kCodes.cHardReturn));
}

// The 5.x export writes no bookmarks.
void ExportBookmark(CFText*, CWPWriter*) {}

void ExportDocumentStart(CFText* main, CWPWriter* writer) {
    CWPState* state = WPState();
    ExportSummary(state);
    ExportPageLayout(state->cpBlackBox->GetCurrentLayout(0), main, 1, writer);
    ExportStyles(writer);
}
