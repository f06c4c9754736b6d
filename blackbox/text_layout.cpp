// CFText on import: the stream's layouts (its own local layout, the main
// body's page-layout tag), note records, bookmarks and note references.
#include "blackbox/basic_layout.h"
#include "blackbox/black_box.h"
#include "blackbox/comment_note.h"
#include "blackbox/footnote.h"
#include "blackbox/globals.h"
#include "blackbox/page_layout.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "filtlib/str_list.h"

namespace {

enum : uint16_t {
    kMarkBookmark = 309,
    kMarkStart = 231,
    kMarkEnd = 409,
};

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Only a CFPageLayout is a PAGE layout that is not a mere tag.
CFPageLayout* AsPageLayout(CFLayoutTag* layout) {
    return layout && layout->GetLayoutType() == CFLayoutTag::PAGE && !layout->IsTag()
               ? static_cast<CFPageLayout*>(layout)
               : nullptr;
}

// Deletes a layout of the stream; the page layout in force stops pointing
// at it first.
void DeleteLayout(CFLayoutTag* layout) {
    if (!layout) return;
    if (BLACKBOX) BLACKBOX->ForgetLayout(layout);
    delete layout;
}

}  // namespace

// Only a PAGE layout is replaced by a new one. An existing layout of another type is kept as it
// stands, so repeated calls do not lose a frame's settings.
void CFText::CreateLocalLayout() {
    if (cpLocalLayout) {
        if (cpLocalLayout->GetLayoutType() != CFLayoutTag::PAGE) return;
        DeleteLayout(cpLocalLayout);
        cpLocalLayout = nullptr;
    }
    // By now an old page layout is already gone, so without BLACKBOX the stream is left with no
    // local layout.
    if (!BLACKBOX) return;
    // Frames and cells as the stream type says; a page layout otherwise.
    CFBlackBox::layout_type kind = CFBlackBox::GetLayoutType(cStreamType);
    if (kind == CFBlackBox::NO_TYPE) kind = CFBlackBox::PAGE;
    cpLocalLayout = BLACKBOX->AllocateLayout(kind);
}

// The caller owns the record and must delete it, as SendReference does. Null means the type is not
// a note or that allocation failed.
CFLayoutTag* CFText::AllocateStreamInfo(uint8_t type) {
    if (type == kCommentNote) return QpNew<CFCOMMENTNOTE>();
    if (type == kFootnote) return QpNew<CFFOOTNOTE>();
    return nullptr;
}

// For a page stream the name goes to cpLayoutTag, made on first use. For a frame stream it goes to
// the local layout, which must already exist or the name is dropped. Other streams ignore it.
void CFText::SetLayoutTag(const uint8_t* name) {
    if (!StreamHasLayout(1)) return;
    switch (CFBlackBox::GetLayoutType(cStreamType)) {
        case CFBlackBox::PAGE:
            if (!cpLayoutTag) cpLayoutTag = QpNew<CFLayoutTag>(CFLayoutTag::PAGE);
            if (!cpLayoutTag) return;
            cpLayoutTag->Set(name);
            cpLayoutTag->SetLayoutType(CFLayoutTag::PAGE);
            break;
        case CFBlackBox::FRAME:
            if (!cpLocalLayout) return;
            if (BLACKBOX) BLACKBOX->SetLayoutBasedOn(cpLocalLayout, name);
            cpLocalLayout->Set(name);
            cpLocalLayout->SetLayoutType(CFLayoutTag::FRAME);
            // Comes last, so that a change marked by the calls above does not stay on.
            cpLocalLayout->SetChangeOff();
            break;
        default:
            break;
    }
}

// Sets the revert flag that makes SendPageLayout activate the local layout in place of the tag.
void CFText::SetUseAnonymousLayout() {
    if (cStreamType != kMainBody) return;
    if (!cpLayoutTag) cpLayoutTag = QpNew<CFLayoutTag>(CFLayoutTag::PAGE);
    if (!cpLayoutTag) return;
    cpLayoutTag->SetRevertToStyle(1);
    // The cast relies on both layout_type enums giving the same kind the same value.
    cpLayoutTag->SetLayoutType(static_cast<CFLayoutTag::layout_type>(CFBlackBox::GetLayoutType(cStreamType)));
}

// A page change reuses the current page layout, if there is one, and only marks the change on it.
// Otherwise CreateLocalLayout supplies the layout. The result stays the stream's own, so the
// caller must not delete it.
CFLayoutTag* CFText::StartLayout(const uint8_t* basedOn, int16_t pageChange, int16_t option) {
    if (!StreamHasLayout(1)) return nullptr;
    CFPageLayout* page = AsPageLayout(cpLocalLayout);
    if (pageChange && page) {
        page->MarkPageLayoutChange(option);
        return page;
    }
    CreateLocalLayout();
    if (!cpLocalLayout || !BLACKBOX) return cpLocalLayout;
    // A given base name wins. Without one, a main-body page change that found no page layout to
    // reuse takes the tag's name as its base.
    if (!IsEmpty(basedOn))
        BLACKBOX->SetLayoutBasedOn(cpLocalLayout, basedOn);
    else if (pageChange && cStreamType == kMainBody && cpLayoutTag)
        BLACKBOX->SetLayoutBasedOn(cpLocalLayout, cpLayoutTag->GetTagName());
    return cpLocalLayout;
}

uint8_t* CFText::GetLayoutStyle() const {
    switch (CFBlackBox::GetLayoutType(cStreamType)) {
        case CFBlackBox::PAGE: return cpLayoutTag ? cpLayoutTag->GetTagName() : nullptr;
        case CFBlackBox::FRAME: return cpLocalLayout ? cpLocalLayout->GetTagName() : nullptr;
        default: return nullptr;
    }
}

void CFText::SendLayout(const uint8_t* contentName) {
    if (!StreamHasLayout(1) || !cpLocalLayout) return;
    if (!IsEmpty(contentName)) cpLocalLayout->SetContentName(contentName);
    cpLocalLayout->Send();
}

// On success the stream owns the layout and deletes the one it held; passing null just clears it.
CFLayoutTag* CFText::SetLayout(CFLayoutTag* layout) {
    // Without a layout of its own the stream takes nothing: the caller keeps it.
    if (!StreamHasLayout(0)) return nullptr;
    // Setting the layout already held must not delete it.
    if (layout != cpLocalLayout) {
        DeleteLayout(cpLocalLayout);
        cpLocalLayout = layout;
    }
    return cpLocalLayout;
}

int16_t CFText::SendPageLayout() {
    if (!cpLayoutTag || cpLayoutTag->GetLayoutType() != CFLayoutTag::PAGE || !BLACKBOX) return 0;
    const bool reverting = cpLayoutTag->IsRevertToStyle() != 0;
    const bool localChanged = cpLocalLayout && cpLocalLayout->ChangeOn();
    // A changed tag is enough by itself. An unchanged tag still counts when it reverts to a local
    // layout that has changed; a local change without the revert flag sends nothing.
    if (!cpLayoutTag->ChangeOn() && !(reverting && localChanged)) return 0;
    // Cleared first: the activation itself sends commands at this position.
    cpLayoutTag->SetChangeOff();
    BLACKBOX->ActivateLayout(reverting ? cpLocalLayout : cpLayoutTag);
    return 1;
}

void CFText::SendStreamSpecificInfo() {
    if ((cStreamType == kFootnote || cStreamType == kCommentNote) && cpLocalLayout) cpLocalLayout->Send();
}

int16_t CFText::IsGraphic() const {
    if ((cStreamType != kFrame && cStreamType != kCell) || !cpLocalLayout) return 0;
    const CFLayoutTag::layout_type type = cpLocalLayout->GetLayoutType();
    // The static_cast below is valid only for frame and cell layouts, so the layout's own type is
    // checked as well as the stream's.
    if (type != CFLayoutTag::FRAME && type != CFLayoutTag::CELL) return 0;
    return static_cast<const CFBasicLayout*>(cpLocalLayout)->IsGraphic();
}

// ---- bookmarks and note references ------------------------------------------------

void CFText::SendBookmark(const uint8_t* name, mark_type mark) {
    Send();
    if (!BLACKBOX) return;
    if (mark == MARK_END) {
        // The host name must be fetched and used before DeleteMark drops the entry, which happens
        // even when no name was found.
        const uint8_t* hostName = BLACKBOX->GetMarkName(name);
        if (hostName) SendMark(kMarkBookmark, hostName, kMarkEnd, 0);
        BLACKBOX->DeleteMark(name);
        return;
    }
    uint8_t* hostName = SendMark(kMarkBookmark, nullptr, kMarkStart, 1);
    // A mark the host gave no name cannot be named or ended.
    if (!IsEmpty(hostName)) {
        BLACKBOX->AddBookmark(name, hostName);
        // MARK_START saves the host name for the later MARK_END to look up. Any other kind is
        // closed at once, with start and end at the same position.
        if (mark == MARK_START)
            BLACKBOX->SaveMark(name, hostName);
        else
            SendMark(kMarkBookmark, hostName, kMarkEnd, 0);
    }
    QpFreeString(hostName);
}

// With create set, a temporary record makes the note, and its layout name is embedded and saved
// under the type. Otherwise a reference saved earlier is looked up by type and id and embedded
// again.
void CFText::SendReference(uint8_t type, int16_t create, uint16_t id) {
    Send();
    if (!BLACKBOX) return;
    if (create) {
        CFLayoutTag* record = AllocateStreamInfo(type);
        if (!record) return;
        uint8_t* content = record->Create();
        const uint8_t* layoutName = record->GetLayoutName();
        if (!IsEmpty(layoutName)) {
            EmbedString(layoutName);
            BLACKBOX->SaveReference(type, layoutName, content);
        }
        // Content and record are released only now, because layoutName comes from the record and
        // is used above.
        QpFreeString(content);
        delete record;
        return;
    }
    CFStrNode* reference = BLACKBOX->GetReference(type, id);
    if (!reference) return;
    // The note is placed by its layout name, as HandleStream places it.
    EmbedString(reference->cpString1);
    // A node fetched with id 0 is deleted here, after its string has been used; one fetched by a
    // nonzero id is left alone.
    if (id == 0) delete reference;
}
