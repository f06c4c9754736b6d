// The formatting the export loop writes before each token: the character
// and paragraph changes of the stream's change chain, dispatched to the
// writers of each kind; the tab set in force; the justification code.
#include "wordperfect/export_changes.h"

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/language.h"
#include "blackbox/page_layout.h"
#include "blackbox/style.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "wordperfect/style_export.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

// Works from the stream's change chain in a fixed order: character style, font, text attributes,
// language. A missing style or language node is passed over here, while font and attribute nodes
// go to their writers even when null.
void ExportCharChanges(CFText* stream, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    CFChangeChain& chain = stream->cChangeChain;
    CFTag* characterStyle = static_cast<CFTag*>(chain.GetNode(changekind::kCharacterStyle));
    if (characterStyle != nullptr && characterStyle->ChangeOn()) {
        ExportCharStyleTag(characterStyle, stream, writer);
        // Marks the style change as written; with the flag still on, the next call would write the
        // same style tag again.
        characterStyle->SetChangeOff();
    }
    ExportFontChange(static_cast<CFFont*>(chain.GetNode(changekind::kFont)), writer);
    CFTextAttributes* attributes = static_cast<CFTextAttributes*>(chain.GetNode(changekind::kTextAttributes));
    // For a run made up of hyphens alone, the writer's flag is set in place of the attribute
    // codes. Nothing here clears that flag.
    if (IsHardHyphenRun(stream, attributes))
        writer->cbHardHyphens = 1;
    else
        ExportTextAttributes(attributes, writer);
    CFLanguage* language = static_cast<CFLanguage*>(chain.GetNode(changekind::kLanguage));
    if (language != nullptr && language->ChangeOn()) ExportLanguage(language, writer);
}

// The group and subfunction numbers come from the filter's change codes, so this one routine
// serves whichever filter is active. Tab set and justification are written whenever their node is
// in the chain, with no ChangeOn test at this level.
void ExportParaChanges(CFText* stream, CWPWriter* writer) {
    if (stream == nullptr || writer == nullptr) return;
    const CWPChangeCodes& codes = FilterChangeCodes();
    CFChangeChain& chain = stream->cChangeChain;
    ExportParaStyleTag(static_cast<CFTag*>(chain.GetNode(changekind::kParagraphStyle)), writer);
    if (CFTabSet* tabSet = static_cast<CFTabSet*>(chain.GetNode(changekind::kTabSet))) {
        CWPVarCode code(codes.cTabSetGroup, codes.cTabSetSubfunction);
        // When PrepareWrite fails the code is left out, and the writer's Check is not told of it.
        if (code.PrepareWrite()) writer->Check(WriteTabSet(tabSet, stream, &code));
    }
    ExportIndents(static_cast<CFIndent*>(chain.GetNode(changekind::kIndent)), stream, writer);
    if (CFAlignment* alignment = static_cast<CFAlignment*>(chain.GetNode(changekind::kAlignment))) {
        CWPVarCode code(codes.cJustificationGroup, codes.cJustificationSubfunction);
        if (code.PrepareWrite()) writer->Check(WriteJustification(alignment, &code));
    }
    ExportSpacingChanges(stream, writer);
}

bool IsHardHyphenRun(CFText* stream, const CFTextAttributes* attributes) {
    CWPState* state = WPState();
    if (stream == nullptr || attributes == nullptr || state == nullptr || state->cpBlackBox == nullptr) return false;
    if (stream->cFribType != TEXT || !(attributes->cAttrOn & CFTextAttributes::HYPHEN) ||
        state->cbExportedTextAttribute)
        return false;
    // The characters are taken from the black box's current text, not from the stream passed in.
    // Empty text must be turned away here, since the loop below would find no other character in
    // it and the result would be true.
    const CFText* run = state->cpBlackBox->GetText(1, 0, 0);
    if (run == nullptr || run->cpTextBuf == nullptr || run->cpTextBuf[0] == 0) return false;
    // One character other than a hyphen settles it: "--" gives true, "-a" gives false at its
    // second character.
    for (const unsigned char* c = run->cpTextBuf; *c != 0; ++c)
        if (*c != '-') return false;
    return true;
}

int16_t WriteJustification(CFAlignment* alignment, CWPVarCode* code) {
    const uint8_t at = FilterChangeCodes().cJustificationAt;
    // The value byte needs four more bytes after it in the data. With the value at index 1, a
    // length of 6 passes, while 5 returns 1 with nothing written.
    if (alignment == nullptr || code == nullptr || code->cpData == nullptr || code->cDataLength < at + 5u) return 1;
    code->cpData[at] = JustificationValue(*alignment);
    return WriteChangeCode(code, 1);
}

// Looks in three places and stops at the first set found: the stream's own chain, its paragraph
// style, then the current page layout. The target is cleared first, so it stays cleared when none
// of them supplies a set.
void FindTabSet(CFText* stream, CFTabSet* into) {
    if (into == nullptr) return;
    into->ClearValues();
    if (stream == nullptr) return;
    CFChangeChain& chain = stream->cChangeChain;
    CFTabSet* own = static_cast<CFTabSet*>(chain.GetNode(changekind::kTabSet));
    // A node can be in the chain and still hold no tab set; the search then goes on to the style.
    if (own != nullptr && own->cNumber != CFTabSet::kNotSet) {
        *into = *own;
        return;
    }
    CWPState* state = WPState();
    CFBlackBox* blackBox = state != nullptr ? state->cpBlackBox : nullptr;
    if (blackBox == nullptr) return;
    CFStyleTag* tag = static_cast<CFStyleTag*>(chain.GetNode(changekind::kParagraphStyle));
    if (tag != nullptr && tag->cpTag != nullptr && tag->cpTag[0] != 0) {
        // A copy of the style, deleted here: nothing points into it afterwards.
        CFStyleTag* fetched = blackBox->GetStyle(tag->cpTag, CFBlackBox::PARAGRAPH, 1, 0);
        // The cast gives null both for a style that was not found and for a tag that is no
        // CFStyle, and either way the page layout is tried next.
        CFStyle* style = dynamic_cast<CFStyle*>(fetched);
        const bool found = style != nullptr && style->cTabSet.cNumber != CFTabSet::kNotSet;
        // The tab set has to be copied out before the delete, as it is a member of the fetched
        // style.
        if (found) *into = style->cTabSet;
        delete fetched;
        if (found) return;
    }
    // The right page's tab set stands for the whole layout.
    if (CFPageLayout* layout = blackBox->GetCurrentLayout(0)) *into = *layout->GetRightPage()->GetTabSet();
}

// Puts the alignment in the low two bits and adds the caller's leader bits. A right tab with a dot
// leader and leader bits of 4 gives 2 | 4 = 6. A null tab gives 0, the same as a left tab without
// leader.
uint8_t TabTypeByte(const CFTab* tab, uint8_t leader) {
    if (tab == nullptr) return 0;
    // Stays 3 for an alignment other than left, center or right.
    uint8_t type = 3;
    switch (tab->cAlignment) {
    case CFTab::LEFT: type = 0; break;
    case CFTab::CENTER: type = 1; break;
    case CFTab::RIGHT: type = 2; break;
    default: break;
    }
    // Dot and line leaders get the same bits, so the byte does not tell them apart.
    if (tab->cLeader == CFTab::DOT || tab->cLeader == CFTab::LINE) type = static_cast<uint8_t>(type | leader);
    return type;
}
