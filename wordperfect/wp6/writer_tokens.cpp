// The 6.x codes of the export walk's plain tokens (the single-byte codes,
// the tab codes 0xE0) and what the export writes before the walk.
#include "wordperfect/wp6/writer_tokens.h"

#include "blackbox/black_box.h"
#include "blackbox/tab.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/style_export.h"
#include "wordperfect/wp6/summary.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t { kTabGroup = 0xE0, kTabLeader = 0x02 };

// A tab code has no data of its own: flags, the size word 0 and the closing bytes.
constexpr uint16_t kTabCodeTotal = 10;

// Hard return 0xCC, hard page 0xC7, column break 0xC9, hard space 0x81,
// soft hyphen 0x82, hard hyphen 0x84, a character of a set 0xF0, a space
// 0x80; comments are not written; a centred page has no single-byte code;
// the index's count word (at 18) counts the packets and itself.
const CWPWriterCodes kCodes = {0xCC, 0xC7, 0xC9, 0x81, 0x82, 0x84, 0xF0, 0x80, 0, 0, 0xFFFE};

// The subgroup of an aligned tab: its alignment, plus 2 with a leader.
uint8_t SpecialTabSubgroup(const CFTab* tab) {
    uint8_t subgroup = 0x01;
    switch (tab->cAlignment) {
    case CFTab::LEFT: subgroup = kPlainTabSubgroup; break;
    case CFTab::CENTER: subgroup = 0x51; break;
    case CFTab::RIGHT: subgroup = 0x91; break;
    case CFTab::NUMERIC: subgroup = 0xD1; break;
    default: break;
    }
    if (tab->cLeader == CFTab::HYPH || tab->cLeader == CFTab::DOT || tab->cLeader == CFTab::LINE)
        subgroup = static_cast<uint8_t>(subgroup + kTabLeader);
    return subgroup;
}

}  // namespace

const CWPWriterCodes& FilterWriterCodes() { return kCodes; }

int16_t WriteTabCode(uint8_t subgroup) {
    CWPVarCode code(kTabGroup, subgroup);
    if (!code.PrepareWrite() || !code.AllocData(kTabCodeTotal)) return 1;  // no buffer: the code is dropped
    return WriteCheckedCode(&code);
}

void ExportTab(CFText*, CWPWriter* writer) {
    if (writer != nullptr) writer->Check(WriteTabCode(kPlainTabSubgroup));
}

void ExportSpecialTab(CFText* stream, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    const CFTab* tab = dynamic_cast<CFTab*>(stream->Get(SPECIAL_TAB));
    if (tab != nullptr) writer->Check(WriteTabCode(SpecialTabSubgroup(tab)));
}

void ExportDocumentStart(CFText* main, CWPWriter* writer) {
    CWPState* state = WPState();
    ExportSummary(state);
    ExportPageLayout(state->cpBlackBox->GetCurrentLayout(0), main, 1, writer);
    ExportStyles(writer);
}
