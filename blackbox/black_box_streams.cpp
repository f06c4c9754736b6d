// CFBlackBox: starting and ending text streams on import.
#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/doc_settings.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "filtlib/alloc.h"

namespace {

enum : uint16_t {
    kPropFlowBreak = 414,
    kPropFlowBreaksOff = 234,
    kPropRevision = 141,
};

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// The stream's own frame layout, or null.
CFFrame* FrameOf(const CFText* stream) {
    CFLayoutTag* layout = stream->cpLocalLayout;
    return layout && layout->GetLayoutType() == CFLayoutTag::FRAME ? static_cast<CFFrame*>(layout) : nullptr;
}

// Only a CFPageLayout is a PAGE layout that is not a mere tag.
CFPageLayout* AsPageLayout(CFLayoutTag* layout) {
    return layout && layout->GetLayoutType() == CFLayoutTag::PAGE && !layout->IsTag()
               ? static_cast<CFPageLayout*>(layout)
               : nullptr;
}

// The name host object 6 knows a layout by: the one the host gave it, else
// its tag.
const uint8_t* HostLayoutName(const CFLayoutTag* layout) {
    if (!layout) return nullptr;
    return layout->GetLayoutName() ? layout->GetLayoutName() : layout->GetTagName();
}

// What an ending stream sends of its own layout or note record, with the
// foundry level still selected.
void SendStreamLayout(CFBlackBox* bb, CFText* stream) {
    const uint8_t type = stream->cStreamType;
    if (type == CFText::kFrame) {
        CFFrame* frame = FrameOf(stream);
        if (!frame) return;
        stream->SendLayout(stream->cpContentName);
        // A frame the host gave no layout name cannot be referred to.
        const uint8_t* name = frame->GetLayoutName();
        if (IsEmpty(name)) return;
        if (frame->IsFixed()) {
            bb->MarkAsRoot(CFBlackBox::kObjLayout, name);
        } else if (frame->IsRepeat()) {
            // Repeating frames belong to their page layout (or the current one).
            const uint8_t* pageLayout = frame->GetPageLayout();
            if (IsEmpty(pageLayout)) pageLayout = HostLayoutName(bb->cpCurrentPageLayout);
            if (!IsEmpty(pageLayout)) {
                SELECTNAMED(CFBlackBox::kObjLayout, pageLayout);
                bb->AddFrame(name);
                DESELECT();
            }
        }
    } else if (CFText::IsHeaderOrFooter(type)) {
        // Into the frame's own host layout; one its page layout has not
        // made yet has no place here (it would land in the foundry).
        CFFrame* frame = FrameOf(stream);
        if (frame && frame->GetPageLayout() && frame->GetLayoutName()) stream->SendLayout(nullptr);
    } else if (type == CFText::kFootnote || type == CFText::kCommentNote) {
        stream->SendStreamSpecificInfo();
    }
}

}  // namespace

CFText* CFBlackBox::StartTextStream(uint8_t type, int16_t copyChain, uint16_t option,
                                    const uint8_t* layoutName, uint16_t noteOption) {
    if (!cpCmdbuff) return nullptr;
    CFText* parent = GetCurrentTextStream();
    const bool tableBody = type == CFText::kMainBody && option != 0;

    if (!cpMainContent && !tableBody) {
        cpMainContent = CreateText();
        if (cpMainContent) MarkAsRoot(kObjContent, cpMainContent);
    }
    if (parent) parent->Send();

    CFText* stream = AllocateCurrentTextStream(type);
    if (!stream) return nullptr;
    if (parent && copyChain) stream->CopyChain(&parent->cChangeChain);

    if (tableBody) {
        cbTableFilter = 1;
        return stream;
    }

    // The host content the stream writes to; a stream that needs one and
    // cannot have it is undone and null returned.
    bool usable = true;
    if (type == CFText::kMainBody) {
        stream->SetContentName(cpMainContent, 1);
        usable = stream->cpContentName != nullptr;
    } else if (CFText::IsHeaderOrFooter(type)) {
        if (option != 0) {
            stream->SetContentName(CreateText(), 0);
        } else {
            // The text of the header or footer frame of the named (or the
            // current) page layout; none without such a layout.
            CFPageLayout* pageLayout =
                IsEmpty(layoutName) ? cpCurrentPageLayout : AsPageLayout(GetLayout(layoutName));
            if (pageLayout) stream->SetContentName(CreateHeadFootFrame(pageLayout, type), 1);
        }
        usable = stream->cpContentName != nullptr;
    } else if (type == CFText::kFootnote || type == CFText::kCommentNote) {
        ++cBlackBoxDemandLoad;
        uint8_t* reference = HandleStream(stream, option == 0 ? 1 : 0, noteOption);
        usable = stream->cpContentName != nullptr;
        if (!usable)
            --cBlackBoxDemandLoad;
        else if (reference && parent)
            parent->EmbedString(reference);
    } else if (type == CFText::kFrame) {
        ++cBlackBoxDemandLoad;
        CFFrame* frame = FrameOf(stream);
        if (frame) stream->SetContentName(CreateText(), 0);
        usable = stream->cpContentName != nullptr;
        if (!usable)
            --cBlackBoxDemandLoad;
        else if (option != 0)
            frame->SetFrameType(static_cast<CFFrame::frametype>(option));
    }
    if (!usable) {
        DeleteCurrentTextStream();
        return nullptr;
    }

    if (type == CFText::kMainBody && cbTextSelected) return stream;

    cpCmdbuff->SelectOnlyFoundry();
    ++stream->cSelectedLevels;
    SELECT(kObjTextContent, stream->cpContentName);
    ++stream->cSelectedLevels;
    SendRevisionNone(type == CFText::kMainBody);
    CheckFlowBreaks(1);
    if (type == CFText::kMainBody) cbTextSelected = 1;
    return stream;
}

CFText* CFBlackBox::EndTextStream() {
    CFText* stream = GetCurrentTextStream();
    if (!stream) return nullptr;

    // The main body stays selected for demand loading when the filter has
    // a state object.
    const bool keepSelected = stream->cStreamType == CFText::kMainBody && cpFilterState != nullptr;
    // A stream that selected nothing in table-filter mode has no content to
    // flush into.
    const bool sendNothing = cbTableFilter && stream->cSelectedLevels == 0;
    const bool selectedMain = stream->cStreamType == CFText::kMainBody && stream->cSelectedLevels > 0;

    // The last flush with the stream still current: a page-layout change
    // it sends is placed in this stream.
    if (!sendNothing) stream->Send();
    cTxtStrmStck.Remove(stream);
    if (!sendNothing) {
        if (!keepSelected && stream->cSelectedLevels >= 2) {
            CheckFlowBreaks(0);
            DESELECT();
            --stream->cSelectedLevels;
        }
        SendStreamLayout(this, stream);
    }
    if (!keepSelected) {
        while (stream->cSelectedLevels > 0) {
            DESELECT();
            --stream->cSelectedLevels;
        }
        // The main content is no longer selected once the stream that
        // selected it is closed.
        if (selectedMain) cbTextSelected = 0;
    }

    CFText* parent = GetCurrentTextStream();
    const uint8_t type = stream->cStreamType;
    if (type == CFText::kFrame || type == CFText::kFootnote || type == CFText::kCommentNote) {
        if (cBlackBoxDemandLoad > 0) --cBlackBoxDemandLoad;
    }
    CFFrame* frame = type == CFText::kFrame ? FrameOf(stream) : nullptr;
    if (frame && parent) {
        // Frames that sit in the text are placed at the parent's position.
        switch (frame->GetFrameType()) {
            case CFFrame::CHARACTER:
            case CFFrame::ANCHORED:
            case CFFrame::SAME_PAGE:
            case CFFrame::IN_TEXT_VERT:
                parent->EmbedString(frame->GetLayoutName());
                break;
            default:
                break;
        }
    }
    delete stream;
    return parent;
}

void CFBlackBox::CheckFlowBreaks(int16_t on) {
    if (!cbFlowBreaks) return;
    if (on) {
        SETSIMPLEPROPERTY(kPropFlowBreak, 1);
        SETSIMPLEPROPERTY(kPropFlowBreaksOff, 0);
    } else {
        SETSIMPLEPROPERTY(kPropFlowBreaksOff, 1);
    }
}

void CFBlackBox::SendRevisionNone(int16_t force) {
    // Unforced, only while the document is set to mark revisions.
    if (!force && (!cpDocumentSettings || cpDocumentSettings->cRevision.cMode == 0)) return;
    SELECT(kObjRevision);
    SETSIMPLEPROPERTY(kPropRevision, 0);
    DESELECT();
}
