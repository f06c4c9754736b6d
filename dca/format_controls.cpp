// Format change, column-list, DMCT and end-of-column controls, and the
// controls that return to the master format's font or paragraph.
#include "dca/format_controls.h"

#include <new>

#include "blackbox/change.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/control_params.h"
#include "dca/controls.h"
#include "dca/font_map.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/parser.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/styles.h"

namespace {

using dcaparams::Param;
using dcaparams::ReadTriplets;

// Turns format, column and master-return controls into changes of the shared conversion state, the
// container stack and the host page layout. A reader takes its parameters, ends a pending line
// where its change needs that, then alters the format in force or the current container.
// ReadBeginFormatChange starts a layout that ReadEndFormatChange completes and sends. ReadDMCT
// leaves its record in the state, where EndColumns and ReadEndOfColumn look at it later. Results
// made here are 0 for done, 1 for a failed allocation, 4 for bad data and 16 for a missing or
// unsuitable object.
bool InBody() { return gpDCAState->CurrentKind() == containerkind::kBody; }

// Marks the existing font change as going back to the style instead of adding a new one, so there
// must already be a font change in the text; without it the result is 16.
int16_t RevertFont() {
    CFText* text = gpDCAState->GetText();
    CFChangeNode* font = text ? text->GetObject(changekind::kFont, nullptr) : nullptr;
    if (font == nullptr) return 16;
    font->SetRevertToStyle(1);
    return 0;
}

// Both tests are needed: a paragraph that has started but is still in white space mode does not
// count as a line to be ended.
bool LineHoldsText() {
    CDCAState* s = gpDCAState;
    return s->ParagraphStarted() && !s->InWhiteSpaceMode();
}

// Call this once the layout is completely filled. Only the main body sends it; any other text just
// switches to its anonymous layout. The text must not be null.
int16_t SendFilledLayout(CFText* text) {
    if (text->IsMainBody()) text->SendLayout(nullptr);
    text->SetUseAnonymousLayout();
    return 0;
}

}  // namespace

int16_t ReadBeginFormatChange(uint16_t* remaining, uint16_t controlLen) {
    CDCAState* s = gpDCAState;
    // The carrier return is skipped only when the line is still in white space mode and has no
    // white space, so an empty line adds no extra paragraph before the change.
    if (s->HasWhiteSpace() || !s->InWhiteSpaceMode()) {
        const int16_t ended = CarrierReturnControl(remaining, controlLen);
        if (ended != 0) return ended;
    }
    if (s->ParagraphStarted()) s->ResetForParagraph();
    // Taken before cpCurFmt moves to the format unit, because StartLayout below wants the name of
    // the format that was in force until now.
    const uint8_t* previous = cpCurFmt ? cpCurFmt->cpName : nullptr;
    if (InBody()) {
        // The format unit is created once and then reused by later changes in the body. If it
        // cannot be made, the code that NewMasterFormat stored is passed on.
        if (gpFormatUnit == nullptr) {
            int16_t made = 0;
            gpFormatUnit = NewMasterFormat(CDCAMasterFormat::kFormatUnit, &made);
            if (gpFormatUnit == nullptr) return made;
        }
        cpCurFmt = gpFormatUnit;
        s->SetParaSource(MASTER);
        s->ActivateSource(MASTER);
    }
    s->cIndent.Clear();
    ApplyIndent(s->cIndent);
    if (InBody()) {
        CFText* text = s->GetText();
        CFPageLayout* layout = text ? dynamic_cast<CFPageLayout*>(text->StartLayout(previous, 1, 0)) : nullptr;
        if (layout == nullptr) return 16;
        gpExportLayout = layout;
    }
    return 0;
}

// Finishes the layout in a fixed order: start, margins and tab stops go in first, then it is sent,
// and only then are the paragraph style and font set. Outside the body there is no layout to
// finish and the result is 0.
int16_t ReadEndFormatChange() {
    if (!InBody()) return 0;
    CDCAState* s = gpDCAState;
    CFPageLayout* layout = LayoutBeingFilled();
    if (layout == nullptr) return 16;
    if (layout->cStart != CFPageLayout::LAYSTART_THISPAGE) layout->SetStart(CFPageLayout::LAYSTART_THISPAGE);
    const Para* para = s->GetCurParaFmt();
    if (para == nullptr) return 16;
    int16_t result = para->ApplyMargins();
    if (result != 0) return result;
    // The state's own stops apply when the paragraph format is the source or no master format is
    // current; otherwise the master format's stops go to the layout.
    const CDCATabSet& tabs = (s->cParaSource == PARA || cpCurFmt == nullptr) ? s->cTabSet : cpCurFmt->cTabs;
    result = tabs.ToHost(&layout->cRightFacingPage.cTabSet, 0);
    if (result != 0) return result;
    SendFilledLayout(s->GetText());
    ApplyParagraphStyle();
    return RevertFont();
}

int16_t ReadColumnList(uint16_t* controlLen, uint16_t remaining) {
    (void)remaining;
    CDCAState* s = gpDCAState;
    CDCAColumnList* list = new (std::nothrow) CDCAColumnList();
    if (list == nullptr) return 1;
    // The new list replaces the old one before the parameters are checked, so a control rejected
    // with 4 still discards the previous list. The state owns the list.
    delete s->cpColumnList;
    s->cpColumnList = list;
    if (*controlLen < 4) return 4;
    const int16_t count = Param(controlLen);
    const int16_t flag = Param(controlLen);
    const int16_t k0 = Param(controlLen);
    const int16_t k1 = Param(controlLen);
    if (count == -1 || flag == -1 || k0 == -1 || k1 == -1) return 4;
    // The record holds 50 columns; a longer list is bad data.
    if (count > CDCAColumnList::kMaxColumns || *controlLen < 5 * count) return 4;
    list->cCount = static_cast<uint16_t>(count);
    list->cFlag = flag == 1;
    list->cKept[0] = static_cast<uint8_t>(k0);
    list->cKept[1] = static_cast<uint8_t>(k1);
    const CDCATypestyle* t = s->GetActiveTypestyle();
    // Column bounds arrive as counts of characters, so they are scaled by the active typestyle's
    // width, or by 144 when there is none.
    const uint16_t w = t ? t->cWidth : 144;
    for (int16_t i = 0; i < count; ++i) {
        uint8_t b[5];
        // These five bytes come straight from the stream and not through Param, so the remaining
        // control length has to be lowered by hand for each column.
        if (gpInStream->Read(b, 5) != 5) return 4;
        *controlLen = static_cast<uint16_t>(*controlLen - 5);
        list->cColumns[i].cType = b[0];
        // The bytes are a big-endian count: 00 0A at width 144 gives 10 * 144 = 1440.
        list->cColumns[i].cStart = static_cast<uint16_t>((b[1] << 8 | b[2]) * w);
        list->cColumns[i].cEnd = static_cast<uint16_t>((b[3] << 8 | b[4]) * w);
    }
    const CDCATabSet& tabs = (s->cParaSource == MASTER && cpCurFmt) ? cpCurFmt->cTabs : s->cTabSet;
    CDCAContainer* container = nullptr;
    // The tab set decides the container. With cAllLeft set, the columns stay running text, and
    // ReadEndOfColumn puts a break between them; otherwise they become a table with one cell per
    // column.
    if (tabs.cAllLeft) {
        container = new (std::nothrow) CDCABodyContainer(nullptr, s->GetText(), containerkind::kColumnList);
        if (container == nullptr) return 1;
        return s->SetCurrentContainer(container, 0);
    }
    CDCATableContainer* table =
        new (std::nothrow) CDCATableContainer(s->GetText(), static_cast<uint16_t>(count), 1);
    if (table == nullptr) return 1;
    const int16_t pushed = s->SetCurrentContainer(table, 0);
    if (pushed != 0) return pushed;
    return table->BeginTable(static_cast<uint16_t>(count), 1);
}

// A DMCT table is only popped and its record stays in the state. For host columns the record is
// deleted as well, and a new one-column layout is started and sent so that the following text runs
// across the page again.
int16_t EndColumns() {
    CDCAState* s = gpDCAState;
    if (s->CurrentKind() == containerkind::kDMCTTable) return s->PopContainer();
    if (s->cpDMCT == nullptr || s->CurrentKind() != containerkind::kColumns) return 16;
    delete s->cpDMCT;
    s->cpDMCT = nullptr;
    s->PopContainer();
    // Asked for after the pop, so the new layout starts in the text that is current once the
    // columns container has gone.
    CFText* text = s->GetText();
    CFPageLayout* layout = text ? dynamic_cast<CFPageLayout*>(text->StartLayout(nullptr, 1, 1)) : nullptr;
    if (layout == nullptr) return 16;
    layout->SetStart(CFPageLayout::LAYSTART_THISPAGE);
    gpExportLayout = layout;
    layout->cRightFacingPage.GetColumns()->SetColumns(1, 792985);
    if (cpCurFmt != nullptr) cpCurFmt->FillPageLayout(layout);
    return SendFilledLayout(text);
}

// The record outlives the control: groups absent from this one keep the values of an earlier DMCT.
// A fresh record has count 1, so a control that gives no count takes the path that ends columns.
int16_t ReadDMCT(uint16_t* controlLen, uint16_t remaining) {
    (void)remaining;
    CDCAState* s = gpDCAState;
    if (*controlLen == 0) return 16;
    if (s->cpDMCT == nullptr) {
        s->cpDMCT = new (std::nothrow) CDCADMCT();
        if (s->cpDMCT == nullptr) return 1;
    }
    CDCADMCT* d = s->cpDMCT;
    bool widths = false;
    const int16_t read = ReadTriplets(controlLen, [d, &widths](int16_t type, uint16_t* left) -> int16_t {
        switch (type) {
        case 2:
            if (*left >= 1) {
                const int16_t count = Param(left);
                // At most 12 columns are held.
                if (count < 1 || count > CDCADMCT::kMaxColumns) return 4;
                d->cCount = static_cast<uint8_t>(count);
            }
            return 0;
        case 3:
            // The gap as the writer puts it: two bytes, big-endian.
            if (*left >= 2) {
                const int16_t hi = Param(left);
                const int16_t lo = Param(left);
                // Bytes 02 D0 give 720. A group with a single byte is taken as the whole value.
                d->cGap = static_cast<uint16_t>(hi << 8 | lo);
            } else if (*left == 1) {
                d->cGap = static_cast<uint16_t>(Param(left));
            }
            return 0;
        case 4:
            if (*left >= 1) {
                const int16_t kind = Param(left);
                d->cType = (kind >= 1 && kind <= 3) ? static_cast<uint16_t>(kind) : 2;
            }
            return 0;
        case 5:
            // Three leading bytes and six for each column: two columns need 15. The count in the
            // record is used, so a count group has to come before this one to affect it.
            if (*left < 6 * d->cCount + 3) return 4;
            Param(left);
            d->cValue = static_cast<uint16_t>((Param(left) & 0xFF) << 8);
            d->cValue = static_cast<uint16_t>(d->cValue | (Param(left) & 0xFF));
            for (uint8_t i = 0; i < d->cCount; ++i) {
                Param(left);
                Param(left);
                const int16_t hi = Param(left);
                const int16_t lo = Param(left);
                // Column values start at index 1, since index 0 is set to 1 below; twelve columns
                // fill places 1 to 12.
                d->cColumnValues[i < 12 ? i + 1 : 12] = static_cast<uint16_t>((hi & 0xFF) << 8 | (lo & 0xFF));
                Param(left);
                Param(left);
            }
            d->cColumnValues[0] = 1;
            widths = true;
            return 0;
        default: return 0;
        }
    });
    if (read != 0) return read;
    // Done after all groups are read, so column values lead to a table even if a type group
    // follows them.
    if (widths) d->cType = 3;
    // Text already on the line is ended and sent first, so that it stays in front of the new
    // columns or table.
    if (LineHoldsText()) {
        if (CFText* text = s->GetText()) {
            const uint8_t paraEnd = PARA_END;
            text->Add(&paraEnd, 1);
            text->Send();
        }
    }
    // EndColumns gives 16 when no columns are open; that is ignored, so a count of 1 is accepted
    // anywhere.
    if (d->cCount == 1) {
        EndColumns();
        return 0;
    }
    CFText* text = s->GetText();
    // Types 1 and 2 become columns of the host's page layout, and type 1 also balances them. Type
    // 3 falls through to the table below.
    if (d->cType == 1 || d->cType == 2) {
        CFPageLayout* layout = text ? dynamic_cast<CFPageLayout*>(text->StartLayout(nullptr, 1, 1)) : nullptr;
        if (layout == nullptr) return 16;
        gpExportLayout = layout;
        layout->SetStart(CFPageLayout::LAYSTART_THISPAGE);
        CDCAColumnContainer* columns = new (std::nothrow) CDCAColumnContainer(text);
        if (columns == nullptr) return 1;
        CFLayoutColumns& host = *layout->cRightFacingPage.GetColumns();
        const int16_t balance = d->cType == 1 ? 1 : 0;
        if (host.cbColBalance != balance) {
            host.cbColBalance = balance;
            host.SetChangeOn();
        }
        // Twips to the host's 16.16 points: 720 becomes 36 * 65536. The unsigned type matters, as
        // the product for a large gap would overflow a signed 32-bit integer.
        host.SetColumns(d->cCount, static_cast<int32_t>(static_cast<uint32_t>(d->cGap) * 65536u / 20u));
        if (cpCurFmt != nullptr) cpCurFmt->FillPageLayout(layout);
        SendFilledLayout(text);
        return s->SetCurrentContainer(columns, 0);
    }
    CDCATableContainer* table = new (std::nothrow) CDCATableContainer(text, d->cCount, 1, containerkind::kDMCTTable);
    if (table == nullptr) return 1;
    const int16_t pushed = s->SetCurrentContainer(table, 0);
    if (pushed != 0) return pushed;
    return table->BeginTable(d->cCount, 1);
}

int16_t ReadEndOfColumn() {
    CDCAState* s = gpDCAState;
    const uint16_t kind = s->CurrentKind();
    switch (kind) {
    case containerkind::kColumns: return 0;
    case containerkind::kTable:
    case containerkind::kDMCTTable:
        // Pending text is sent before NextCell, or it would end up in the following cell.
        if (CFText* text = s->GetText()) text->Send();
        if (s->CurrentContainer()->NextCell() != 0) return 16;
        s->StartParagraph();
        return 0;
    case containerkind::kColumnList: {
        CFText* text = s->GetText();
        // A column list inside type 1 or 2 columns ends the paragraph here; without such a DMCT it
        // gets a real column break.
        if (s->cpDMCT != nullptr && (s->cpDMCT->cType == 1 || s->cpDMCT->cType == 2)) {
            s->ResetForParagraph();
            if (text) {
                const uint8_t paraEnd = PARA_END;
                text->Add(&paraEnd, 1);
            }
        } else if (text) {
            const uint8_t colBreak = COL_BREAK;
            text->Add(&colBreak, 1);
        }
        if (text) text->Send();
        return 0;
    }
    default: ReportWarning("End columns code, but not in table or columns."); return 0;
    }
}

int16_t ReadMasterFont() {
    CDCAState* s = gpDCAState;
    CFText* text = s->GetText();
    if (text == nullptr || text->GetObject(changekind::kFont, nullptr) == nullptr || cpCurFmt == nullptr) return 16;
    // The master's font becomes the local font. Within a started paragraph it is applied as a font
    // change; before one starts, the paragraph style is applied and the font change reverts to it.
    s->SetFont(LOCAL, cpCurFmt->cPara.cFont);
    if (s->ParagraphStarted()) {
        const CDCAFontRecord* font = s->GetActiveFont();
        return font ? ApplyTypestyleFont(font->cTypestyle) : 16;
    }
    // In a note the paragraph style is left as it is and only the font reverts.
    if (s->CurrentKind() != containerkind::kNote) ApplyParagraphStyle();
    return RevertFont();
}

int16_t ReadMasterPara(uint16_t* remaining) {
    CDCAState* s = gpDCAState;
    const int16_t set = s->SetParaSource(MASTER);
    if (set != 0) return set;
    s->ActivateSource(MASTER);
    if (LineHoldsText()) {
        const int16_t ended = CarrierReturnControl(remaining, 90);
        if (ended != 0) return ended;
    }
    // The master's parameters are copied in after the pending line has ended, and later changes to
    // the current paragraph format leave the master format as it was.
    if (cpCurFmt != nullptr) s->cCurParaFmt = cpCurFmt->cPara;
    const Para* para = s->GetCurParaFmt();
    if (para != nullptr && LayoutBeingFilled() != nullptr) para->ApplyMargins();
    ApplyParagraphStyle();
    return RevertFont();
}
