/*
 * Turns the formatting in force at a paragraph into a named host style, reusing one already made
 * when nothing but the name would differ. ApplyParagraphStyle builds a candidate from gpDCAState
 * and cpCurFmt, looks for its equal in the list of gpStyleTable, sends a new one to the host and
 * puts the name on the current text. cpCurrentStyle carries a match from the search back to the
 * caller. GetParagraphHostStyle goes the other way, from the name on the text to the host's style.
 */
#include "dca/styles.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/controls.h"
#include "dca/font_map.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/units.h"
#include "filtlib/res_string_mgr.h"

namespace {

// A null text gives an empty string, so a null result means only that memory ran out. The caller
// frees the copy with delete[].
uint8_t* CopyText(const uint8_t* text) {
    const size_t n = text ? strlen(reinterpret_cast<const char*>(text)) : 0;
    uint8_t* copy = new (std::nothrow) uint8_t[n + 2]();
    if (copy != nullptr && n) memcpy(copy, text, n);
    return copy;
}

CDCAStyle* MakeStyle(CDCAStyleList* list) {
    CDCAState* state = gpDCAState;
    const Para* para = state->GetCurParaFmt();
    if (para == nullptr || list->cpName == nullptr) return nullptr;
    CDCAStyle* style = new (std::nothrow) CDCAStyle();
    if (style == nullptr) return nullptr;
    char name[140];
    // The first style takes the bare list name and later ones add the count: DWSty, DWSty1,
    // DWSty2.
    if (list->cCount == 0) snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(list->cpName));
    else snprintf(name, sizeof name, "%s%u", reinterpret_cast<const char*>(list->cpName), list->cCount);
    style->cpName = CopyText(reinterpret_cast<const uint8_t*>(name));
    if (style->cpName == nullptr) {
        delete style;
        return nullptr;
    }
    // While the paragraph source is MASTER, the tabs come from the current master format if there
    // is one; otherwise they come from the state's own set.
    const CDCATabSet& tabs = (state->cParaSource == MASTER && cpCurFmt) ? cpCurFmt->cTabs : state->cTabSet;
    style->cTypestyle = para->cFont.cTypestyle;
    style->cColor = para->cFont.cColor;
    tabs.CopyToStyle(&style->cTabSet);
    style->cLines = para->cLines;
    style->cIndent = state->cIndent;
    style->cHyphenation = para->cAutoHyphen;
    style->cJustify.Set(para->cJustify.cMode, 100, 1);
    style->cStyleWord = state->cStyleWord;
    style->cLeftMargin = para->cLeftMargin;
    const uint16_t width = cpCurFmt ? cpCurFmt->cPageImage.cWidth : 12240;
    // cRightMargin counts from the left edge, so it is subtracted from the page width: 12240 with
    // a margin of 10800 gives an indent of 1440.
    style->cRightIndent = static_cast<uint16_t>(width - para->cRightMargin);
    return style;
}

// Returns a style only when it is new and still has to go to the host. Null means either a match,
// with cpCurrentStyle moved to it, or that no candidate could be made, with cpCurrentStyle
// unchanged.
CDCAStyle* FindOrAddStyle(CDCAStyleList* list) {
    CDCAStyle* made = MakeStyle(list);
    if (made == nullptr) return nullptr;
    for (CFDoubleNode* node = list->First(); node != nullptr; node = node->NextLink()) {
        CDCAStyle* style = static_cast<CDCAStyle*>(node);
        if (style->Equals(*made)) {
            gpDCAState->cpCurrentStyle = style;
            delete made;
            return nullptr;
        }
    }
    list->AddLast(made);
    ++list->cCount;
    gpDCAState->cpCurrentStyle = made;
    return made;
}

}  // namespace

CDCAStyle::~CDCAStyle() { delete[] cpName; }

// cpName is left out: a candidate gets the next free name before the search, so comparing names
// would keep it from matching.
bool CDCAStyle::Equals(const CDCAStyle& o) const {
    return cTypestyle == o.cTypestyle && cColor == o.cColor && cTabSet.EqualsStyle(o.cTabSet) && cLines == o.cLines &&
           cIndent == o.cIndent && cHyphenation == o.cHyphenation && cJustify == o.cJustify &&
           cStyleWord == o.cStyleWord && cLeftMargin == o.cLeftMargin && cRightIndent == o.cRightIndent &&
           cLevel == o.cLevel;
}

int16_t CDCAStyle::SendToHost() const {
    if (gpBlackBox == nullptr) return 0;
    CFStyle* host = dynamic_cast<CFStyle*>(gpBlackBox->StartStyle(CFBlackBox::PARAGRAPH, cpName, nullptr));
    if (host == nullptr) return 0;
    const CDCATypestyle* active = gpDCAState->GetActiveTypestyle();
    // The active typestyle takes precedence over the recorded one. A font entry without a size
    // falls back to the typestyle's height.
    const CDCATypestyle& typestyle = active ? *active : cTypestyle;
    const CDCAFontEntry* entry = GetFontEntry(typestyle.cFGID);
    const uint16_t size = (entry && entry->cSize) ? entry->cSize : typestyle.cHeight;
    host->cFont.SetPoints(TwipsToHost(size), 1);
    if (entry != nullptr) host->cFont.SetTypeface(reinterpret_cast<const unsigned char*>(entry->cTypeface), 1);
    host->cFont.cColor.SetRGBL(ColorToRGB(cColor), 1);
    cLines.ToHost(&host->cLineSpacing);
    cJustify.ToHost(&host->cAlign);
    cTabSet.ToHostStyle(&host->cTabSet);
    host->cUseStyleTabRuler = 1;
    host->cbChanged = 1;
    host->cTextAttributes.Set(CFTextAttributes::HYPHEN, 1);
    gpBlackBox->EndStyle(0, 0);
    return 0;
}

CDCAStyleList::~CDCAStyleList() {
    delete[] cpName;
    Destroy();
}

void CDCAStyleList::SetName(const uint8_t* name) {
    if (name == nullptr) {
        AssertFailed("LNULL!=pStyleName", "dca_sty", 818);
        return;
    }
    delete[] cpName;
    cpName = CopyText(name);
}

CDCAStyleTable::CDCAStyleTable() {
    uint8_t name[120] = {};
    CResStringMgr().GetMessage(414, name, sizeof name);
    if (name[0] == 0) strcpy(reinterpret_cast<char*>(name), "DWSty");
    cList.SetName(name);
}

int16_t SetParagraphStyleName(const CDCAStyle* style) {
    CFText* text = gpDCAState ? gpDCAState->GetText() : nullptr;
    CFChangeNode* node = text ? text->GetObject(changekind::kParagraphStyle, nullptr) : nullptr;
    if (node == nullptr || style == nullptr) return 16;
    static_cast<CFTag*>(node)->Set(style->cpName);
    return 0;
}

int16_t ApplyParagraphStyle() {
    CDCAState* state = gpDCAState;
    if (state == nullptr || gpStyleTable == nullptr) return 0;
    if (state->CurrentKind() == containerkind::kNote) return 0;
    const CDCAStyle* style = FindOrAddStyle(gpStyleTable->GetStyleList(0));
    // A new style goes to the host before the text refers to it by name.
    if (style != nullptr) style->SendToHost();
    else style = state->cpCurrentStyle;
    if (style != nullptr) SetParagraphStyleName(style);
    return 0;
}

int16_t ApplyParagraphStyleAndFont() {
    ApplyParagraphStyle();
    CFText* text = gpDCAState ? gpDCAState->GetText() : nullptr;
    CFChangeNode* font = text ? text->GetObject(changekind::kFont, nullptr) : nullptr;
    if (font == nullptr) return 16;
    font->SetRevertToStyle(1);
    return 0;
}

CFStyle* GetParagraphHostStyle() {
    if (gpBlackBox == nullptr) return nullptr;
    CFText* text = gpDCAState ? gpDCAState->GetText() : nullptr;
    CFChangeNode* node = text ? text->cChangeChain.GetNode(changekind::kParagraphStyle) : nullptr;
    CFStyleTag* found = nullptr;
    if (node != nullptr) {
        uint8_t name[40] = {};
        static_cast<CFTag*>(node)->Get(name, sizeof name);
        found = gpBlackBox->GetStyle(name, CFBlackBox::PARAGRAPH, 1, 0);
    }
    // Reached when the text has no style name or the host does not find it.
    if (found == nullptr) found = gpBlackBox->GetStyle(gpBlackBox->GetDefaultStyleName(), CFBlackBox::PARAGRAPH, 1, 0);
    CFStyle* style = dynamic_cast<CFStyle*>(found);
    // The object from GetStyle is owned here, so one of the wrong type is deleted; a returned
    // style passes to the caller.
    if (style == nullptr) delete found;
    return style;
}
