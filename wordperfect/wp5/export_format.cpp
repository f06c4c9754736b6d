// The formatting the export loop writes before each token: the character
// and paragraph changes of the stream's change chain, dispatched to the
// writers of each kind.
#include "wordperfect/wp5/export_format.h"

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/language.h"
#include "blackbox/tab_set.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "wordperfect/wp5/styles_export.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t { kFormatGroup = 0xD0, kTabSetSubfunction = 4, kJustificationSubfunction = 6 };
enum : uint8_t { kJustifyLeft = 0, kJustifyFull = 1, kJustifyCenter = 2, kJustifyRight = 3 };

}  // namespace

// The character style goes out first, ahead of the font, hyphenation and language codes. Style and
// language are tested for a change here, while ExportFontChange tests its own node and switches it
// off itself.
void ExportCharChanges(CFText* stream, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    CFChangeChain& chain = stream->cChangeChain;
    CFTag* characterStyle = static_cast<CFTag*>(chain.GetNode(changekind::kCharacterStyle));
    if (characterStyle != nullptr && characterStyle->ChangeOn()) {
        ExportCharStyleTag(characterStyle, stream, writer);
        characterStyle->SetChangeOff();
    }
    ExportFontChange(static_cast<CFFont*>(chain.GetNode(changekind::kFont)), writer);
    CFTextAttributes* attributes = static_cast<CFTextAttributes*>(chain.GetNode(changekind::kTextAttributes));
    // A run such as "--" gets no 0x9F code: only the writer's flag is set. cbExportedTextAttribute
    // stays 0, so a following run that keeps no hyphenation still gets its code. Null attributes
    // take the else branch, where ExportTextAttributes returns at once.
    if (IsHardHyphenRun(stream, attributes))
        writer->cbHardHyphens = 1;
    else
        ExportTextAttributes(attributes, writer);
    CFLanguage* language = static_cast<CFLanguage*>(chain.GetNode(changekind::kLanguage));
    if (language != nullptr && language->ChangeOn()) ExportLanguage(language, writer);
}

void ExportParaChanges(CFText* stream, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    CFChangeChain& chain = stream->cChangeChain;
    ExportParaStyleTag(static_cast<CFTag*>(chain.GetNode(changekind::kParagraphStyle)), writer);
    // The tab set must go out before the indents. ExportIndents may add stops and write a fuller
    // tab-set code, which this one would override if it came later.
    if (CFTabSet* tabSet = static_cast<CFTabSet*>(chain.GetNode(changekind::kTabSet))) {
        CWPVarCode code(kFormatGroup, kTabSetSubfunction);
        if (code.PrepareWrite()) writer->Check(WriteTabSet(tabSet, stream, &code));
    }
    // Called even when the chain has no indent node, since ExportIndents first restores page
    // margins that an earlier paragraph moved.
    ExportIndents(static_cast<CFIndent*>(chain.GetNode(changekind::kIndent)), stream, writer);
    if (CFAlignment* alignment = static_cast<CFAlignment*>(chain.GetNode(changekind::kAlignment))) {
        CWPVarCode code(kFormatGroup, kJustificationSubfunction);
        if (code.PrepareWrite()) writer->Check(WriteJustification(alignment, &code));
    }
    ExportSpacingChanges(stream, writer);
}

bool IsHardHyphenRun(CFText* stream, const CFTextAttributes* attributes) {
    CWPState* state = WPState();
    if (stream == nullptr || attributes == nullptr || state == nullptr || state->cpBlackBox == nullptr) return false;
    // Once the no-hyphenation code is in force, hyphens count as ordinary text under it, so the
    // answer is false.
    if (stream->cFribType != TEXT || !(attributes->cAttrOn & CFTextAttributes::HYPHEN) ||
        state->cbExportedTextAttribute)
        return false;
    const CFText* run = state->cpBlackBox->GetText(1, 0, 0);
    // An empty run is refused here; the loop below would otherwise accept it without seeing a
    // single hyphen.
    if (run == nullptr || run->cpTextBuf == nullptr || run->cpTextBuf[0] == 0) return false;
    for (const unsigned char* c = run->cpTextBuf; *c != 0; ++c)
        if (*c != '-') return false;
    return true;
}

int16_t WriteJustification(CFAlignment* alignment, CWPVarCode* code) {
    // Six bytes are the two set below plus the four extra that HasData in export_fonts.cpp also
    // demands.
    if (alignment == nullptr || code == nullptr || code->cpData == nullptr || code->cDataLength < 6) return 1;
    // Left is the fallback, so an alignment without a case below is still written, as 0.
    uint8_t value = kJustifyLeft;
    switch (alignment->cAlignment) {
    case CFAlignment::RIGHT: value = kJustifyRight; break;
    case CFAlignment::CENTER: value = kJustifyCenter; break;
    case CFAlignment::JUSTIFY: value = kJustifyFull; break;
    default: break;
    }
    code->cpData[0] = 0;
    code->cpData[1] = value;
    return WriteCheckedCode(code);
}
