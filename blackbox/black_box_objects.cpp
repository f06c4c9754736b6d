// CFBlackBox: the named objects of a document on import (styles, layouts,
// the page layout in force, header and footer frames, note references,
// marks, the bullet definition and the document settings).
//
// The page layout in force (cpCurrentPageLayout) is one of four kinds:
//   - the black box's own, made by Init or GetCurrentLayout(1)
//     (cbOwnsCurrentPageLayout set): freed when another layout replaces it
//     and with the black box;
//   - a kept layout of cpLayoutList, owned by the list;
//   - the local layout of a text stream, owned by the stream;
//   - a layout the filter handed to ActivateLayout, owned by the filter.
// Whoever deletes a layout of the last three kinds calls ForgetLayout
// first (the streams do), so the pointer never dangles. When the black box
// drops its own unfinished current layout and that layout is in force, it
// keeps it as its own instead of deleting it.
#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cell.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/doc_settings.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/special_effects.h"
#include "blackbox/style.h"
#include "blackbox/table.h"
#include "blackbox/table_numbers.h"
#include "blackbox/tag.h"
#include "filtlib/alloc.h"

namespace {

enum : uint16_t {
    kObjLeftPage = 14,
    kObjRightPage = 16,
    kObjBookmarks = 313,
    kPropContentName = 106,
    kPropFacingPages = 127,
    kMarkBookmark = 309,
    kVerbAddItem = 7,
    kVerbLookup = 93,
};

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

bool SameName(const uint8_t* a, const uint8_t* b) {
    return a && b && std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

// Only a CFPageLayout is a PAGE layout that is not a mere tag.
bool IsPageLayout(CFLayoutTag* layout) {
    return layout && layout->GetLayoutType() == CFLayoutTag::PAGE && !layout->IsTag();
}

// The name host object 6 knows a layout by: the one the host gave it, else
// its tag (a layout style, or a layout fetched by name).
const uint8_t* HostLayoutName(const CFLayoutTag* layout) {
    if (!layout) return nullptr;
    return layout->GetLayoutName() ? layout->GetLayoutName() : layout->GetTagName();
}

// Verb 55 with the name, at the stream's position as it is: no flush. The
// page-layout change goes out at the start of a flush, before the text
// still in the buffer (and a flush from here would start another one).
void EmbedWithoutFlush(const uint8_t* name) {
    if (IsEmpty(name)) return;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kEmbed);
    if (!block) return;
    block->PutStringArgument(name, 0);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

}  // namespace

uint16_t CFBlackBox::GetObjectType(layout_type type) {
    switch (type) {
        case FRAME: return 8;
        case CELL: return 25;
        case TABLE: return 23;
        default: return 7;
    }
}

// ---- styles -------------------------------------------------------------------

CFStyleTag* CFBlackBox::AllocateStyle(text_style kind) {
    switch (kind) {
        case PARAGRAPH: return QpNew<CFStyle>();
        case CHARACTER: return QpNew<CFCharacterStyle>();
        default: return nullptr;
    }
}

void CFBlackBox::SetStylesEqual(CFStyleTag* style, CFStyleTag* from, text_style kind) {
    if (!style || !from || style == from) return;
    // The paragraph assignment only between two paragraph styles.
    const bool character = from->GetStyleType() == CFStyleTag::CHARACTER || kind == CHARACTER ||
                           style->GetStyleType() == CFStyleTag::CHARACTER;
    if (character)
        static_cast<CFCharacterStyle&>(*style) = static_cast<const CFCharacterStyle&>(*from);
    else
        static_cast<CFStyle&>(*style) = static_cast<const CFStyle&>(*from);
}

CFStyleTag* CFBlackBox::StartStyle(text_style kind, const uint8_t* name, const uint8_t* basedOn) {
    delete cpCurrentStyle;
    cpCurrentStyle = AllocateStyle(kind);
    if (!cpCurrentStyle) return nullptr;
    CFStyleTag* base = GetTextStyle(basedOn);
    if (base) SetStylesEqual(cpCurrentStyle, base, kind);
    cpCurrentStyle->Set(name);
    return cpCurrentStyle;
}

void CFBlackBox::EndStyle(int16_t keep, int16_t noSend) {
    CFStyleTag* style = cpCurrentStyle;
    if (!style) return;
    cpCurrentStyle = nullptr;
    if (!noSend) style->Send();
    if (keep) {
        if (!cpTextStyles) cpTextStyles = QpNew<CFDoubleList>();
        if (cpTextStyles) {
            cpTextStyles->AddLast(style);
            return;
        }
    }
    delete style;
}

CFStyleTag* CFBlackBox::GetTextStyle(const uint8_t* name) {
    if (!cpTextStyles || !name) return nullptr;
    for (CFDoubleNode* node = cpTextStyles->First(); node; node = node->NextLink()) {
        CFStyleTag* style = static_cast<CFStyleTag*>(node);
        if (SameName(style->Get(), name)) return style;
    }
    return nullptr;
}

CFStyleTag* CFBlackBox::GetStyle(const uint8_t* name, text_style kind, int16_t copy, int16_t keep) {
    CFStyleTag* style = AllocateStyle(kind);
    if (!style) return nullptr;
    style->Fetch(name);
    if (!static_cast<CFCharacterStyle*>(style)->StyleExists()) {
        delete style;
        return nullptr;
    }
    if (copy) return style;
    if (keep) {
        if (!cpTextStyles) cpTextStyles = QpNew<CFDoubleList>();
        if (cpTextStyles) {
            cpTextStyles->AddLast(style);
            return style;
        }
    }
    // Not kept (or no list): it becomes the current style, so it has an owner.
    delete cpCurrentStyle;
    cpCurrentStyle = style;
    return style;
}

// ---- layouts ------------------------------------------------------------------

CFLayoutTag* CFBlackBox::AllocateLayout(layout_type type) {
    CFLayoutTag* layout = nullptr;
    switch (type) {
        case PAGE: layout = QpNew<CFPageLayout>(); break;
        case FRAME: layout = QpNew<CFFrame>(); break;
        case CELL: layout = QpNew<CFCell>(uint16_t{0}, uint16_t{0}); break;
        case TABLE: layout = QpNew<CFTable>(); break;
        default: return nullptr;
    }
    if (layout) layout->SetLayoutType(static_cast<CFLayoutTag::layout_type>(type));
    return layout;
}

void CFBlackBox::SetLayoutBasedOn(CFLayoutTag* layout, const uint8_t* name) {
    if (!layout || IsEmpty(name)) return;
    CFLayoutTag* base = GetLayout(name);
    if (!base || base == layout || base->GetLayoutType() != layout->GetLayoutType()) return;
    // The values only: the layout stays what it was (style or not, type).
    const int16_t style = layout->IsStyle();
    const CFLayoutTag::layout_type type = layout->GetLayoutType();
    switch (type) {
        case CFLayoutTag::PAGE:
            if (IsPageLayout(base) && IsPageLayout(layout))
                *static_cast<CFPageLayout*>(layout) = *static_cast<CFPageLayout*>(base);
            break;
        case CFLayoutTag::FRAME:
            *static_cast<CFFrame*>(layout) = *static_cast<CFFrame*>(base);
            break;
        case CFLayoutTag::CELL: {
            // The common layout values and the cell's own (position and
            // bookmark stay the cell's).
            CFCell* cell = dynamic_cast<CFCell*>(layout);
            const CFCell* from = dynamic_cast<const CFCell*>(base);
            if (!cell || !from) break;
            static_cast<CFBasicLayout&>(*cell) = *from;
            *cell = *from;
            break;
        }
        default:  // tables are not based on one another
            break;
    }
    layout->SetStyle(style);
    layout->SetLayoutType(type);
}

CFLayoutTag* CFBlackBox::StartLayoutStyle(layout_type type, const uint8_t* name, const uint8_t* basedOn) {
    CFLayoutTag* old = cpCurrentLayout;
    cpCurrentLayout = nullptr;
    if (old == static_cast<CFLayoutTag*>(cpCurrentPageLayout))
        cbOwnsCurrentPageLayout = 1;
    else
        delete old;

    CFLayoutTag* layout = AllocateLayout(type);
    if (!layout) return nullptr;
    SetLayoutBasedOn(layout, basedOn);
    layout->Set(name);
    layout->SetLayoutType(static_cast<CFLayoutTag::layout_type>(type));
    layout->SetStyle(1);
    cpCurrentLayout = layout;
    return layout;
}

void CFBlackBox::EndLayoutStyle(int16_t keep) {
    CFLayoutTag* layout = cpCurrentLayout;
    if (!layout) return;
    cpCurrentLayout = nullptr;
    layout->Send();
    if (keep) {
        if (!cpLayoutList) cpLayoutList = QpNew<CFDoubleList>();
        if (cpLayoutList) {
            cpLayoutList->AddLast(layout);
            return;
        }
    }
    if (layout == static_cast<CFLayoutTag*>(cpCurrentPageLayout))
        cbOwnsCurrentPageLayout = 1;
    else
        delete layout;
}

CFLayoutTag* CFBlackBox::FetchLayoutStyle(layout_type type, const uint8_t* name) {
    // A layout style has a name in the host; without one there is nothing
    // to fetch.
    if (IsEmpty(name)) return nullptr;
    if (!cpLayoutList) cpLayoutList = QpNew<CFDoubleList>();
    if (!cpLayoutList) return nullptr;
    CFLayoutTag* layout = AllocateLayout(type);
    if (!layout) return nullptr;
    layout->Set(name);
    layout->SetStyle(1);
    // A cell layout style reads itself by its tag (its fetch for a style
    // selects it); the others are fetched by name.
    if (type == CELL)
        layout->Fetch(int16_t{0});
    else
        layout->Fetch(name);
    layout->SetStyle(1);
    cpLayoutList->AddLast(layout);
    return layout;
}

CFLayoutTag* CFBlackBox::GetLayout(const uint8_t* name) {
    if (!cpLayoutList || IsEmpty(name)) return nullptr;
    for (CFDoubleNode* node = cpLayoutList->First(); node; node = node->NextLink()) {
        CFLayoutTag* layout = static_cast<CFLayoutTag*>(node);
        if (SameName(layout->GetTagName(), name)) return layout;
    }
    return nullptr;
}

void CFBlackBox::SetCurrentPageLayout(CFPageLayout* layout, int16_t owned) {
    if (layout != cpCurrentPageLayout && cbOwnsCurrentPageLayout) delete cpCurrentPageLayout;
    cpCurrentPageLayout = layout;
    cbOwnsCurrentPageLayout = layout && owned ? 1 : 0;
}

void CFBlackBox::ForgetLayout(const CFLayoutTag* layout) {
    if (!layout || layout != static_cast<const CFLayoutTag*>(cpCurrentPageLayout)) return;
    // Its owner deletes it.
    cpCurrentPageLayout = nullptr;
    cbOwnsCurrentPageLayout = 0;
}

CFPageLayout* CFBlackBox::GetCurrentLayout(int16_t create) {
    if (!cpCurrentPageLayout && create) {
        CFPageLayout* layout = QpNew<CFPageLayout>();
        if (layout) SetCurrentPageLayout(layout, 1);
    }
    return cpCurrentPageLayout;
}

void CFBlackBox::ActivateLayout(CFLayoutTag* layout) {
    if (!layout || !cpCmdbuff) return;
    const bool tag = layout->IsTag() != 0;
    CFLayoutTag* page = layout;
    if (tag) page = GetLayout(layout->GetTagName());
    if (!IsPageLayout(page)) return;
    CFPageLayout* pageLayout = static_cast<CFPageLayout*>(page);

    SetCurrentPageLayout(pageLayout, pageLayout == cpCurrentPageLayout ? cbOwnsCurrentPageLayout : 0);

    if (!cbTextHasBeenSent) {
        // Before any text the layout is the document's root; one the host
        // has no name for cannot be marked (a later one may still be).
        const uint8_t* root = tag ? layout->GetTagName() : HostLayoutName(layout);
        if (!IsEmpty(root)) {
            cpCmdbuff->SelectOnlyFoundry();
            MarkAsRoot(kObjLayout, root);
            DESELECT();
            cbTextHasBeenSent = 1;
        }
    } else {
        if (tag) {
            // A layout of its own, based on the named style.
            cpCmdbuff->SelectOnlyFoundry();
            layout->CreateLayout(1);
            DESELECT();
            DESELECT();
        }
        // A kept layout style is known to the host by its tag name.
        const uint8_t* name = tag ? layout->GetLayoutName() : HostLayoutName(layout);
        if (GetCurrentTextStream() && !IsEmpty(name)) {
            EmbedWithoutFlush(name);
            cpCmdbuff->SelectOnlyFoundry();
            SetLayoutContent(name);
            DESELECT();
        }
    }
    pageLayout->SetChangeOff();
}

void CFBlackBox::SetLayoutContent(const uint8_t* layoutName) {
    CFText* stream = GetCurrentTextStream();
    if (!stream) return;
    SELECTNAMED(kObjLayout, layoutName);
    SETSTRINGPROPERTY(kPropContentName, stream->cpContentName);
    if (GETSIMPLEPROPERTY(kPropFacingPages) == 1) {
        SELECT(kObjRightPage);
        SETSTRINGPROPERTY(kPropContentName, stream->cpContentName);
        DESELECT();
        SELECT(kObjLeftPage);
        SETSTRINGPROPERTY(kPropContentName, stream->cpContentName);
        DESELECT();
    }
    DESELECT();
}

uint8_t* CFBlackBox::CreateHeadFootFrame(CFPageLayout* pageLayout, uint8_t streamType) {
    CFText* stream = GetCurrentTextStream();
    if (!pageLayout || !stream || !cpCmdbuff) return nullptr;
    const bool left = streamType == CFText::kHeaderLeft || streamType == CFText::kFooterLeft;
    const bool facing = left || streamType == CFText::kHeaderRight || streamType == CFText::kFooterRight;
    if (!facing && streamType != CFText::kHeaderAll && streamType != CFText::kFooterAll) return nullptr;
    CFLayoutTag* own = stream->cpLocalLayout;
    if (!own || own->GetLayoutType() != CFLayoutTag::FRAME) return nullptr;
    CFFrame* frame = static_cast<CFFrame*>(own);

    // Facing headers and footers need the left page; a left-hand one on a
    // layout without it makes it too. The host layout gets both pages, each
    // with its header and footer, which the frames below then name.
    if (facing && (pageLayout->cAllPages || (left && !pageLayout->cpLeftFacingPage))) {
        if (pageLayout->InitLeftFacingPage() && pageLayout->cpLeftFacingPage) {
            cpCmdbuff->SelectOnlyFoundry();
            SELECTNAMED(kObjLayout, HostLayoutName(pageLayout));
            SETSIMPLEPROPERTY(kPropFacingPages, 1);
            SELECT(kObjRightPage);
            pageLayout->cRightFacingPage.SendPage();
            DESELECT();
            SELECT(kObjLeftPage);
            pageLayout->cpLeftFacingPage->SendPage();
            DESELECT();
            DESELECT();
            DESELECT();
        } else if (left) {
            return nullptr;
        }
    }

    frame->SetPageLayout(HostLayoutName(pageLayout));
    CFFrame* model = pageLayout->GetHeadFootFrame(streamType);
    if (!model) return nullptr;
    *frame = *model;
    frame->SetLayoutName(model->GetLayoutName());
    frame->SetContentName(model->GetContentName());
    // The copy is what the layout already holds: only what the filter
    // changes from here is sent when the stream ends.
    frame->SetChangeOff();
    // A header or footer the page layout has no text for yet gets a new
    // text content; the filter names it in the layout it sends later.
    if (!frame->GetContentName()) {
        uint8_t* content = CreateText();
        frame->SetContentName(content);
        QpFreeString(content);
    }
    return frame->GetContentName();
}

void CFBlackBox::AddFrame(const uint8_t* name) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbAddItem);
    if (!block) return;
    block->PutStringArgument(name, 0);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

// ---- notes --------------------------------------------------------------------

uint8_t* CFBlackBox::HandleStream(CFText* stream, int16_t create, uint16_t number) {
    if (!stream) return nullptr;
    const uint8_t type = stream->cStreamType;
    if (type != CFText::kFootnote && type != CFText::kCommentNote) return nullptr;
    CFLayoutTag* note = stream->cpLocalLayout;
    if (!note) return nullptr;

    if (create) {
        uint8_t* content = note->Create();
        // A note the host gave no text has nothing to refer to.
        if (IsEmpty(content)) {
            QpFreeString(content);
            return nullptr;
        }
        stream->SetContentName(content, 0);
        if (!stream->cpContentName) return nullptr;
        if (number == 0) return note->GetLayoutName();
        SaveReference(type, note->GetLayoutName(), stream->cpContentName);
        return nullptr;
    }

    CFStrNode* reference = GetReference(type, number);
    if (reference) {
        stream->SetContentName(reference->cpString2, 1);
        note->SetLayoutName(reference->cpString1);
        if (number == 0) delete reference;
    }
    return nullptr;
}

void CFBlackBox::SaveReference(uint8_t streamType, const uint8_t* layoutName, const uint8_t* contentName) {
    CFStrList** list = nullptr;
    if (streamType == CFText::kFootnote)
        list = &cpFootnoteIDs;
    else if (streamType == CFText::kCommentNote)
        list = &cpNoteIDs;
    else
        return;
    if (!*list) *list = QpNew<CFStrList>();
    if (*list) (*list)->AddNode(layoutName, contentName);
}

CFStrNode* CFBlackBox::GetReference(uint8_t streamType, uint16_t number) {
    CFStrList* list = streamType == CFText::kFootnote     ? cpFootnoteIDs
                      : streamType == CFText::kCommentNote ? cpNoteIDs
                                                           : nullptr;
    if (!list) return nullptr;
    const int16_t remove = number == 0 ? 1 : 0;
    return list->FindNode(number == 0 ? uint16_t{1} : number, remove);
}

// ---- marks and bookmarks --------------------------------------------------------

void CFBlackBox::SaveMark(const uint8_t* name, const uint8_t* markName) {
    if (!cpMarkList) cpMarkList = QpNew<CFStrList>();
    if (cpMarkList) cpMarkList->AddNode(name, markName);
}

CFStrNode* CFBlackBox::FindMark(const uint8_t* name) {
    return cpMarkList ? cpMarkList->FindNode(uint16_t{1}, name) : nullptr;
}

void CFBlackBox::DeleteMark(const uint8_t* name) {
    if (cpMarkList) cpMarkList->DeleteNode(1, name);
}

uint8_t* CFBlackBox::GetMarkName(const uint8_t* name) {
    CFStrNode* node = FindMark(name);
    return node ? node->cpString2 : nullptr;
}

void CFBlackBox::AddBookmark(const uint8_t* name, const uint8_t* markName) {
    SELECT(kObjBookmarks);
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbAddItem);
    if (block) {
        block->PutStringArgument(name, 0);
        block->PutStringArgument(markName, 0);
        SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    DESELECT();
}

void CFBlackBox::AddObjectBookmark(const uint8_t* name) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kMark);
    if (!block) return;
    uint8_t* markName = nullptr;
    if (block->PutWordArgument(kMarkBookmark) == 1) {
        SENDCOMMAND(block);
        const uint8_t* response = nullptr;
        if (block->GetStringResponseReference(0, &response) && !IsEmpty(response)) markName = QpStrDup(response);
    }
    FREECOMMAND(block);
    if (markName) AddBookmark(name, markName);
    QpFreeString(markName);
}

uint8_t* CFBlackBox::LookupMarkName(const uint8_t* name) {
    uint8_t* markName = nullptr;
    SELECT(kObjBookmarks);
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbLookup);
    if (block) {
        block->PutWordArgument(kMarkBookmark);
        block->PutStringArgument(name, 0);
        SENDCOMMAND(block);
        const uint8_t* answer = nullptr;
        if (block->GetStringResponseReference(0, &answer) && !IsEmpty(answer)) markName = QpStrDup(answer);
        FREECOMMAND(block);
    }
    DESELECT();
    return markName;
}

// ---- numeric formats --------------------------------------------------------------

CFTableNumbers* CFBlackBox::AddNumericFormatNode(const uint8_t* styleName) {
    if (!cpNumericFormatList) cpNumericFormatList = QpNew<CFDoubleList>();
    if (!cpNumericFormatList) return nullptr;
    CFTableNumbers* format = QpNew<CFTableNumbers>();
    if (!format) return nullptr;
    format->SetStyleTag(styleName);
    // At the front: a later format of the same name is found first.
    cpNumericFormatList->AddBefore(format, nullptr);
    return format;
}

CFTableNumbers* CFBlackBox::FindNumericFormat(const uint8_t* styleName) {
    if (!cpNumericFormatList || !styleName) return nullptr;
    for (CFDoubleNode* node = cpNumericFormatList->First(); node; node = node->NextLink()) {
        CFTableNumbers* format = static_cast<CFTableNumbers*>(node);
        if (SameName(format->GetStyleTag(), styleName)) return format;
    }
    return nullptr;
}

// ---- bullet definitions and document settings -----------------------------------

CFSpecialEffects* CFBlackBox::StartLodestar(const uint8_t* name) {
    EndLodestar();
    if (!cbIsImport && IsEmpty(name)) return nullptr;
    cpLodestar = QpNew<CFSpecialEffects>();
    if (!cpLodestar) return nullptr;
    cpLodestar->SetLodestarName(name);
    if (!cbIsImport) cpLodestar->FetchLodestar();
    return cpLodestar;
}

void CFBlackBox::EndLodestar() {
    delete cpLodestar;
    cpLodestar = nullptr;
}

CFDocumentSettings* CFBlackBox::GetDocumentSettings() {
    if (!cpDocumentSettings) {
        cpDocumentSettings = QpNew<CFDocumentSettings>();
        if (cpDocumentSettings && !cbIsImport) cpDocumentSettings->Fetch();
    }
    return cpDocumentSettings;
}
