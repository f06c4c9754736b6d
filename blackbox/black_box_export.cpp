// CFBlackBox: the export traversal. Export streams walk host text contents;
// enumerations list styles, frames, footnotes and divisions by name.
#include <cstring>

#include "blackbox/basic_layout.h"
#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/table.h"
#include "blackbox/tag.h"
#include "filtlib/alloc.h"

namespace {

// The prefix tells how a number is used, as one value can serve in several roles: 6 is a property
// of the division information and also the enumeration of layouts. The two presence numbers are
// read as properties and then selected as objects.
enum : uint16_t {
    kObjDivisions = 2,
    kObjDivisionInfo = 533,
    kPropDivisionLayout = 6,
    kObjLeftPage = 14,
    kObjRightPage = 16,
    kPropFacingPages = 127,
    kPropHeaderPresent = 107,
    kPropFooterPresent = 108,
    kPropFrameLayout = 29,
    kPropContent = 106,
    kPropSelectCursor = 408,
    kPropOwnParagraph = 98,
    kEnumParagraphStyles = 9,
    kEnumCharacterStyles = 547,
    kEnumLayouts = 6,
    kEnumLayoutFrames = 307,
    kEnumFootnotes = 228,
    kEnumDivisions = 522,
};

// Nesting of divisions read from the host is cut off below this depth.
constexpr uint16_t kMaxDivisionDepth = 16;

const uint8_t kFrameFilter[] = "Frame";

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Two nulls match, but null and an empty string do not.
bool SameName(const uint8_t* a, const uint8_t* b) {
    if (!a || !b) return a == b;
    return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}

void DeselectLevels(uint16_t levels) {
    for (; levels > 0; --levels) DESELECT();
}

// Stops at 65535 instead of wrapping: 65535 plus 1 would otherwise become 0, which callers read as
// nothing found.
uint16_t AddCount(uint16_t total, uint16_t n) {
    const uint32_t sum = static_cast<uint32_t>(total) + n;
    return sum > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(sum);
}

// The stream's own frame layout, made when the stream has none yet.
CFFrame* LocalFrame(CFBlackBox* bb, CFText* stream) {
    // A layout of another kind fails the cast just as a missing one does, and a new frame is then
    // set in its place. Until SetLayout accepts the frame it belongs to this function, hence the
    // delete on failure.
    if (CFFrame* frame = dynamic_cast<CFFrame*>(stream->cpLocalLayout)) return frame;
    CFLayoutTag* layout = bb->AllocateLayout(CFBlackBox::FRAME);
    CFFrame* frame = dynamic_cast<CFFrame*>(layout);
    if (!frame || !stream->SetLayout(frame)) {
        delete layout;
        return nullptr;
    }
    return frame;
}

// A new copy of string response index of a sent block, or null.
const uint8_t* StringResponse(const CCmdLog* block, uint16_t index) {
    // The pointer goes into the block and holds only as long as the block does. Callers must not
    // free it, and must copy what they need beyond that.
    const uint8_t* s = nullptr;
    if (!block || !block->GetStringResponseReference(index, &s)) return nullptr;
    return s;
}

}  // namespace

// ---- streams --------------------------------------------------------------------

CFText* CFBlackBox::StartTextStreamExport(uint8_t type, uint8_t* name, int16_t goOn, uint8_t level) {
    // The enclosing stream is marked before the new one is pushed, because afterwards it is no
    // longer the current stream. With goOn set its mark is left as it was.
    CFText* current = GetCurrentTextStream();
    if (!goOn && current) current->cbFetchNextFrib = 0;
    if (!OpenTextStreamExport(type, name, nullptr, level, 0)) return nullptr;
    return GetCurrentTextStream();
}

// Works in three stages: select the base foundry and get a stream, find the stream's content name
// in the way its type asks for, then select that content and fetch the first frib. A result of 1
// leaves the stream current with its selections open, to be closed by EndTextStreamExport. A
// result of 0 means the base foundry levels taken here were released again.
int16_t CFBlackBox::OpenTextStreamExport(uint8_t type, uint8_t* name, CFText* stream, uint8_t level,
                                         int16_t reuse) {
    if (!cpCmdbuff) return 0;
    CFText* previous = GetCurrentTextStream();
    const uint16_t foundryLevels = cpCmdbuff->SelectBaseFoundry();

    // A cell stream is the one the current table prepared (StartCellFetch);
    // without one nothing is opened.
    const bool cell = type == CFText::kCell;
    // Only OpenNextDivision asks for reuse: the main body then carries on in the same stream
    // object with another division's content.
    const bool reused = !cell && reuse && previous;
    if (cell) {
        CFTable* table = GetCurrentTable();
        // The cell stream leaves the table and goes on the stream stack, so from here on it is
        // deleted like any other stream.
        stream = table ? table->ReleaseCurrentCell() : nullptr;
        if (!stream) {
            DeselectLevels(foundryLevels);
            return 0;
        }
        cTxtStrmStck.AddBefore(stream, nullptr);
    } else if (reused) {
        stream = previous;
        // The block still held is from the last frib of the division just finished.
        stream->DeleteCmdBlock();
    } else {
        stream = AllocateCurrentTextStream(type);
        if (!stream) {
            DeselectLevels(foundryLevels);
            return 0;
        }
    }
    if (type == CFText::kBullet) stream->cOutlineLevel = level;

    const bool headFoot = CFText::IsHeaderOrFooter(type);
    if (cell) {
        // Named by its table.
    } else if (type == CFText::kMainBody && IsEmpty(name)) {
        // An unnamed main body is the root content: that of the current division's layout, or
        // without divisions the first root the host lists.
        if (cpCurrentDivision) {
            SetDivisionRootContent();
        } else {
            SetRootContent(nullptr);
            QpFreeString(cpMainContent);
            cpMainContent = EnumerateRoot(kObjContent);
            // EnumerateRoot answers with an empty string when there is no root. It is turned into
            // null so that cpMainContent is either null or a real name.
            if (IsEmpty(cpMainContent)) {
                QpFreeString(cpMainContent);
                cpMainContent = nullptr;
            }
        }
        stream->SetContentName(cpMainContent, 1);
    } else if (!IsEmpty(name) && !headFoot) {
        // The caller keeps its string (a node's content name, say).
        stream->SetContentName(name, 1);
    } else if (headFoot && !IsEmpty(name)) {
        // Named by a page layout: the header or footer is looked up in that layout on the host.
        // For a left header with facing pages the selections are the layout, its left page and
        // then the header, and they are released in the reverse order.
        const uint16_t presence = CFText::IsHeader(type) ? kPropHeaderPresent : kPropFooterPresent;
        uint8_t* frameLayout = nullptr;
        uint8_t* content = nullptr;
        SELECTNAMED(kObjLayout, name);
        const bool facing = GETSIMPLEPROPERTY(kPropFacingPages) != 0;
        if (facing)
            SELECT(type == CFText::kHeaderLeft || type == CFText::kFooterLeft ? kObjLeftPage : kObjRightPage);
        // The header or footer is selected only where the layout says it is present. Otherwise
        // content stays null, the stream gets no name and the open is refused further down.
        if (GETSIMPLEPROPERTY(presence) == 1) {
            SELECT(presence);
            frameLayout = GETSTRINGPROPERTY(kPropFrameLayout);
            content = GETSTRINGPROPERTY(kPropContent);
            DESELECT();
        }
        if (facing) DESELECT();
        DESELECT();
        if (!IsEmpty(content)) {
            stream->SetContentName(content, 1);
            if (CFFrame* frame = LocalFrame(this, stream)) {
                frame->SetFrameType(CFText::IsHeader(type) ? CFFrame::HEAD : CFFrame::FOOT);
                if (!IsEmpty(frameLayout)) frame->Fetch(frameLayout);
            }
        }
        QpFreeString(frameLayout);
        QpFreeString(content);
    } else if (headFoot) {
        // Without a name the page layout in force supplies the header or footer, and both its
        // content and its frame layout must be known.
        const uint8_t* content = cpCurrentPageLayout ? cpCurrentPageLayout->GetHeadFootContent(type) : nullptr;
        const uint8_t* frameLayout = cpCurrentPageLayout ? cpCurrentPageLayout->GetHeadFootLayout(type) : nullptr;
        if (!IsEmpty(content) && !IsEmpty(frameLayout)) {
            // The page layout's strings are only borrowed.
            stream->SetContentName(const_cast<uint8_t*>(content), 1);
            uint8_t* layoutName = QpStrDup(frameLayout);
            if (CFFrame* frame = LocalFrame(this, stream)) {
                frame->SetFrameType(CFText::IsHeader(type) ? CFFrame::HEAD : CFFrame::FOOT);
                if (layoutName) frame->Fetch(layoutName);
            }
            QpFreeString(layoutName);
        }
    } else if (type == CFText::kFootnote || type == CFText::kCommentNote) {
        // A note met while walking is named by the enclosing stream's frib. If that gives no name,
        // the next one listed by StartFootnoteRetrieve is taken.
        const uint8_t* noteName = previous && previous != stream ? previous->GetObjectName(type) : nullptr;
        if (IsEmpty(noteName)) {
            noteName = nullptr;
            if (CFStrNode* node = GetCurrentEnumNode()) {
                // The node was taken off the list and is deleted below, so its name is copied
                // first. Its division is made current before the note is fetched.
                SetCurrentEnumName(node->cpString1);
                noteName = cpCurrentEnumName;
                if (!IsEmpty(node->cpString2)) SetCurrentDivision(node->cpString2);
                delete node;
            }
        }
        // The note object (its information record) comes with the stream.
        if (!IsEmpty(noteName) && stream->cpLocalLayout) {
            stream->cpLocalLayout->FetchObject(noteName);
            stream->SetContentName(stream->cpLocalLayout->GetContentName(), 1);
        }
    } else if (type == CFText::kFrame) {
        if (cpCurrentLayout && cpCurrentLayout->GetLayoutType() == CFLayoutTag::FRAME) {
            // Prepared by GetNextFrame.
            CFLayoutTag* layout = cpCurrentLayout;
            // The layout passes to the stream. Clearing the member keeps a later GetNextFrame from
            // deleting it as an old candidate; if the stream refuses it, it is deleted here.
            cpCurrentLayout = nullptr;
            // No name is passed, as GetNextFrame has already set the layout, content and division
            // names on it.
            layout->Fetch(static_cast<const unsigned char*>(nullptr));
            if (stream->SetLayout(layout))
                SetCurrentDivision(static_cast<const uint8_t*>(layout->GetDivisionName()));
            else
                delete layout;
        } else {
            // A frame met in the walk is named by string response 3 of the enclosing stream's
            // current frib.
            const uint8_t* frameName = previous && previous != stream ? StringResponse(previous->cpCmdBlock, 3) : nullptr;
            CFFrame* frame = LocalFrame(this, stream);
            if (frame && !IsEmpty(frameName)) frame->Fetch(frameName);
        }
        if (stream->cpLocalLayout) stream->SetContentName(stream->cpLocalLayout->GetContentName(), 1);
    }

    // The one place where a failed lookup of any type ends: whatever the reason, a stream without
    // a content name cannot be walked.
    if (IsEmpty(stream->cpContentName)) {
        // A stream that goes on in another division is not this open's to
        // destroy: its walk is still running.
        if (!reused) DeleteCurrentTextStream();
        DeselectLevels(foundryLevels);
        return 0;
    }
    // Remembered so that EndTextStreamExport can return to this division when the stream becomes
    // current again.
    if (cpCurrentDivision) stream->SetDivisionName(cpCurrentDivision->cpString1);

    // Counts the levels to release at the end. If the base foundry took two, a text stream ends
    // with three, while a graphic one keeps two because its content is not selected.
    stream->cSelectedLevels = foundryLevels;
    // A frame or cell that holds a picture has no text to walk.
    const bool graphic = stream->IsGraphic() != 0;
    if (!graphic) {
        SELECTNAMED(kObjTextContent, stream->cpContentName);
        ++stream->cSelectedLevels;
        SETSIMPLEPROPERTY(kPropSelectCursor, 1);
        stream->cbSelected = 1;
        stream->FetchFrib(reuse ? 0 : 1);
    }
    return 1;
}

CFText* CFBlackBox::FetchNextObject() {
    CFText* stream = GetCurrentTextStream();
    if (!stream) return nullptr;
    // Must be worked out before the fetch replaces the frib type: a paragraph end now means that
    // the next frib begins a paragraph.
    stream->cbBeginPara = stream->cFribType == PARA_END ? 1 : 0;
    stream->FetchFrib(1);
    return stream;
}

// Closes the current stream's selections and, with remove, destroys it and goes back to the
// enclosing stream and its division. Returns the stream that is current afterwards, or null when
// the stack is empty. Without remove the stream stays on the stack, which OpenNextDivision needs.
CFText* CFBlackBox::EndTextStreamExport(int16_t remove) {
    CFText* stream = GetCurrentTextStream();
    if (!stream) return nullptr;
    // The content (unless a graphic frame) and the base foundry.
    DeselectLevels(stream->cSelectedLevels);
    // Cleared because the stream may live on: ending it a second time must not release levels that
    // belong to others.
    stream->cSelectedLevels = 0;
    stream->cbSelected = 0;
    if (remove) DeleteCurrentTextStream();
    CFText* current = GetCurrentTextStream();
    if (current) SetCurrentDivision(static_cast<const uint8_t*>(current->cpDivisionName));
    return current;
}

CFText* CFBlackBox::GetText(int16_t text, int16_t textOverrides, int16_t paraOverrides) {
    if (cbIsImport) return nullptr;
    CFText* stream = GetCurrentTextStream();
    if (!stream) return nullptr;
    // A buffer the stream owns is left alone. Otherwise the pointer is set on each call, to null
    // when the frib is not text, so that it does not keep pointing into an earlier block.
    if (!stream->cbOwnsTextBuf) {
        const uint8_t* run = nullptr;
        if (text && stream->cFribType == TEXT) run = StringResponse(stream->cpCmdBlock, 2);
        // Borrowed from the frib's block, which lives until the next step.
        stream->cpTextBuf = const_cast<uint8_t*>(run);
    }
    if (textOverrides) GetTextOverrides();
    // Paragraph overrides are read only at a paragraph's edge. The end mark is cleared once they
    // are read, while the begin mark stays until FetchNextObject sets it anew.
    if (paraOverrides && (stream->cbEndOfPara || stream->cbBeginPara)) {
        GetParaOverrides();
        stream->cbEndOfPara = 0;
    }
    return stream;
}

// Brings the paragraph part of the change chain up to date. Nodes already in the chain are fetched
// again, kinds without a node are checked when the host property is 0, and a paragraph style node
// is added if there is still none. The reader's position then goes back to the first node.
CFText* CFBlackBox::GetParaOverrides() {
    CFText* stream = GetCurrentTextStream();
    if (!stream) return nullptr;
    CFChangeChain& chain = stream->cChangeChain;
    chain.CleanChain(0, 1);
    const uint16_t inherited = GETSIMPLEPROPERTY(kPropOwnParagraph);
    for (CFChangeNode* node = chain.FirstNode(); node; node = node->Next()) {
        if (!node->IsParaAttribute()) continue;
        node->SetChangeOff();
        node->Fetch(int16_t{0});
    }
    if (inherited == 0) {
        static const uint32_t kOverrides[] = {
            changekind::kAlignment, changekind::kIndent,      changekind::kLineSpacing, changekind::kTabSet,
            changekind::kParaLines, changekind::kParaSpacing, changekind::kBreak,       changekind::kSpecialEffects,
        };
        // Kinds that have a node were fetched in the loop above, so they are passed over here.
        for (uint32_t kind : kOverrides)
            if (!chain.GetNode(kind)) chain.CheckOverride(kind);
    }
    if (!chain.GetNode(changekind::kParagraphStyle)) {
        if (CFStyleTag* tag = QpNew<CFStyleTag>(CFStyleTag::PARAGRAPH)) {
            chain.AddNode(tag);
            tag->Fetch(int16_t{0});
        }
    }
    chain.cCurrentNode = chain.FirstNode();
    return stream;
}

// The counterpart of GetParaOverrides for character attributes: paragraph nodes are skipped, and
// the font is treated apart from the rest because CheckFont decides whether it is read at all.
CFText* CFBlackBox::GetTextOverrides() {
    CFText* stream = GetCurrentTextStream();
    if (!stream) return nullptr;
    CFChangeChain& chain = stream->cChangeChain;
    chain.CleanChain(1, 0);
    const int16_t ownFont = stream->CheckFont();
    for (CFChangeNode* node = chain.FirstNode(); node; node = node->Next()) {
        if (node->WhatIsIt() == changekind::kFont) {
            if (ownFont) {
                node->SetChangeOff();
                node->Fetch(int16_t{0});
            } else {
                // The text has no font of its own here, so the node is turned into a return to the
                // style's font instead of being fetched.
                node->SetRevertToStyle(1);
            }
        } else if (!node->IsParaAttribute()) {
            node->SetChangeOff();
            node->Fetch(int16_t{0});
        }
    }
    // Kept out of the list below, since the font is looked for only when CheckFont reported one.
    if (ownFont && !chain.GetNode(changekind::kFont)) chain.CheckOverride(changekind::kFont);
    static const uint32_t kOverrides[] = {changekind::kTextAttributes, changekind::kCharacterStyle,
                                          changekind::kLanguage};
    for (uint32_t kind : kOverrides)
        if (!chain.GetNode(kind)) chain.CheckOverride(kind);
    chain.cCurrentNode = chain.FirstNode();
    return stream;
}

void CFBlackBox::CleanUpTextStreams() {
    while (GetCurrentTextStream()) EndTextStreamExport(1);
}

// ---- tables --------------------------------------------------------------------------

CFTable* CFBlackBox::StartTableFetch() {
    // The name comes from the stream's current frib, string response 3, so this has to be called
    // before the walk moves on.
    CFText* stream = GetCurrentTextStream();
    const uint8_t* name = stream ? StringResponse(stream->cpCmdBlock, 3) : nullptr;
    CFTable* table = AllocateCurrentTable();
    // Nothing was pushed or selected in this case, so the caller must not call EndTableFetch: it
    // would release two levels and delete an enclosing table.
    if (!table) return nullptr;
    // Without a name the fetch sends nothing and opens two skipped levels
    // in place of its selections.
    table->SetSuperLayoutName(name);
    table->Fetch();
    return table;
}

void CFBlackBox::EndTableFetch() {
    if (!GetCurrentTable()) return;
    // The table layout and its content, left selected by the fetch.
    DeselectLevels(2);
    DeleteCurrentTable();
}

// ---- named objects ------------------------------------------------------------------

uint16_t CFBlackBox::StartStyleSheetRetrieve(text_style kind) {
    // Styles, frames and footnotes share one list of names, so starting any retrieval drops what
    // is left of the one before.
    if (cpEnumList) cpEnumList->Destroy();
    if (!cpCmdbuff) return 0;
    cpCmdbuff->SelectOnlyFoundry();
    const uint16_t count =
        EnumerateAndSaveNames(nullptr, kind == CHARACTER ? kEnumCharacterStyles : kEnumParagraphStyles, nullptr);
    cpCmdbuff->DeselectOnlyFoundry();
    return count;
}

// Takes one name off the list per call and fetches it into a single style object that is used
// again while the kind stays the same. The result belongs to the black box and is overwritten by
// the next call, and it is deleted when the names run out.
CFStyleTag* CFBlackBox::GetNextStyle(text_style kind) {
    CFStrNode* node = GetCurrentEnumNode();
    if (!node) {
        delete cpCurrentStyle;
        cpCurrentStyle = nullptr;
        return nullptr;
    }
    const CFStyleTag::text_style wanted = kind == CHARACTER ? CFStyleTag::CHARACTER : CFStyleTag::PARAGRAPH;
    if (cpCurrentStyle && cpCurrentStyle->GetStyleType() != wanted) {
        delete cpCurrentStyle;
        cpCurrentStyle = nullptr;
    }
    if (!cpCurrentStyle) cpCurrentStyle = AllocateStyle(kind);
    if (cpCurrentStyle && cpCmdbuff) {
        cpCmdbuff->SelectOnlyFoundry();
        cpCurrentStyle->Fetch(static_cast<const unsigned char*>(node->cpString1));
        cpCmdbuff->DeselectOnlyFoundry();
    }
    delete node;
    return cpCurrentStyle;
}

uint16_t CFBlackBox::StartFrameRetrieve(const uint8_t* layoutName) {
    if (cpEnumList) cpEnumList->Destroy();
    if (!cpCmdbuff) return 0;
    // A null name asks for the frames of the whole document, division by division; a given name
    // asks for the frames of that one layout.
    if (!layoutName) return EnumerateInDivisions(kEnumLayouts, kFrameFilter);
    cpCmdbuff->SelectOnlyFoundry();
    // The host keeps a level for a refused select too.
    uint16_t count = 0;
    if (SELECTNAMED(kObjLayout, layoutName)) count = EnumerateAndSaveNames(nullptr, kEnumLayoutFrames, nullptr);
    DESELECT();
    cpCmdbuff->DeselectOnlyFoundry();
    return count;
}

uint16_t CFBlackBox::GetLayoutFrames() {
    const uint8_t* name = cpCurrentPageLayout ? cpCurrentPageLayout->GetTagName() : nullptr;
    // A missing name must stop here, because StartFrameRetrieve would take null as a request for
    // all frames.
    if (IsEmpty(name)) return 0;
    return StartFrameRetrieve(name);
}

// Takes names off the list until one has content and a frame type within typeMask, and leaves that
// frame in cpCurrentLayout for OpenTextStreamExport to pick up. With asStream zero the result is
// null even when a frame was found, so such a caller has to look at cpCurrentLayout.
CFText* CFBlackBox::GetNextFrame(uint16_t typeMask, int16_t fetchNext, int16_t asStream) {
    CFStrNode* remembered = cpCurrentDivision;
    bool found = false;
    while (!found && cpCmdbuff) {
        CFStrNode* node = GetCurrentEnumNode();
        if (!node) break;
        // The name was listed in this division, and the division has to be current before the base
        // foundry is selected.
        if (!IsEmpty(node->cpString2) && !(cpCurrentDivision && SameName(cpCurrentDivision->cpString1, node->cpString2)))
            SetCurrentDivision(static_cast<const uint8_t*>(node->cpString2));
        const uint16_t levels = cpCmdbuff->SelectBaseFoundry();
        SELECTNAMED(kObjLayout, node->cpString1);
        uint8_t* content = GETSTRINGPROPERTY(kPropContent);
        if (!IsEmpty(content)) {
            delete cpCurrentLayout;
            cpCurrentLayout = AllocateLayout(FRAME);
            CFFrame* frame = dynamic_cast<CFFrame*>(cpCurrentLayout);
            // The type is asked for while the layout is still selected. A frame that does not
            // match stays in cpCurrentLayout until the next candidate or the end of the search
            // deletes it.
            if (frame && (frame->FetchFrameType() & typeMask)) {
                frame->SetContentName(content);
                frame->SetLayoutName(node->cpString1);
                frame->SetDivisionName(node->cpString2);
                found = true;
            }
        }
        QpFreeString(content);
        DESELECT();
        DeselectLevels(levels);
        delete node;
    }
    // The search may have moved through several divisions. The frame carries its own division
    // name, which the open makes current again.
    if (remembered) SetCurrentDivision(remembered);
    if (!found) {
        delete cpCurrentLayout;
        cpCurrentLayout = nullptr;
        return nullptr;
    }
    if (!asStream) return nullptr;
    CFText* stream = GetCurrentTextStream();
    if (stream) {
        stream->cbFetchNextFrib = fetchNext;
        // The current stream now looks as if its walk had just met this frame.
        stream->cFribType = START_TEXT_FRAME;
    }
    return stream;
}

uint16_t CFBlackBox::StartFootnoteRetrieve() {
    if (cpEnumList) cpEnumList->Destroy();
    const uint16_t count = EnumerateInDivisions(kEnumFootnotes, nullptr);
    if (count) {
        // This stream has no content and no selections. It stands in for a walk that has met a
        // footnote, and GetNextFootnote removes it when the list is empty.
        if (CFText* stream = AllocateCurrentTextStream(CFText::kMainBody)) stream->cFribType = START_FOOTNOTE;
    }
    return count;
}

// Only tells whether a name is left; the name is taken off the list by opening a footnote stream.
// Without that open between two calls the list does not get shorter.
CFText* CFBlackBox::GetNextFootnote() {
    if (cpEnumList && cpEnumList->First()) return GetCurrentTextStream();
    // Only the stream StartFootnoteRetrieve pushed (no content, nothing
    // selected) is destroyed, never a stream the walk is still in.
    CFText* stream = GetCurrentTextStream();
    if (stream && stream->cStreamType == CFText::kMainBody && !stream->cpContentName &&
        stream->cSelectedLevels == 0 && stream->cFribType == START_FOOTNOTE)
        DeleteCurrentTextStream();
    return nullptr;
}

CFStrNode* CFBlackBox::GetCurrentEnumNode() {
    if (!cpEnumList) return nullptr;
    CFDoubleNode* node = cpEnumList->First();
    if (!node) return nullptr;
    // Off the list, the node belongs to the caller, who must delete it.
    cpEnumList->Remove(node);
    return static_cast<CFStrNode*>(node);
}

void CFBlackBox::SetCurrentEnumName(const uint8_t* name) {
    // Copied before the old one goes: name may be that one.
    uint8_t* copy = IsEmpty(name) ? nullptr : QpStrDup(name);
    QpFreeString(cpCurrentEnumName);
    cpCurrentEnumName = copy;
}

const uint8_t* CFBlackBox::GetMappedName(const uint8_t* styleName, uint16_t kind) const {
    // Style names are never made unique per division here.
    (void)styleName;
    (void)kind;
    return nullptr;
}

// Adds to the list without emptying it, so that EnumerateInDivisions can gather several divisions;
// the callers empty it beforehand. The division's name is kept with each entry as cpString2. The
// count is of names really added, not of responses.
uint16_t CFBlackBox::EnumerateAndSaveNames(const uint8_t* division, uint16_t kind, const uint8_t* filter) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kEnumerate);
    if (!block) return 0;
    if (kind) block->PutWordArgument(kind);
    if (filter) block->PutStringArgument(filter, 0);
    SENDCOMMAND(block);
    if (!cpEnumList) cpEnumList = QpNew<CFStrList>();
    uint16_t count = 0;
    if (cpEnumList) {
        CFStrList* list = static_cast<CFStrList*>(cpEnumList);
        const uint16_t responses = block->GetResponseCount();
        for (uint16_t i = 0; i < responses; ++i) {
            const uint8_t* name = StringResponse(block, i);
            // A name the host did not give can't select anything.
            if (IsEmpty(name)) continue;
            if (list->AddNode(name, IsEmpty(division) ? nullptr : division)) count = AddCount(count, 1);
        }
    }
    FREECOMMAND(block);
    return count;
}

// Without divisions one enumeration in the base foundry is enough. Otherwise each division is
// visited in turn and the counts are added up: three divisions with 2, 0 and 5 names give 7.
uint16_t CFBlackBox::EnumerateInDivisions(uint16_t kind, const uint8_t* filter) {
    if (!cpCmdbuff) return 0;
    CFStrNode* remembered = cpCurrentDivision;
    CFStrNode* division = cDivisionList.FirstStr();
    uint16_t total = 0;
    if (!division) {
        const uint16_t levels = cpCmdbuff->SelectBaseFoundry();
        total = EnumerateAndSaveNames(nullptr, kind, filter);
        DeselectLevels(levels);
        return total;
    }
    for (; division; division = division->Next()) {
        SetCurrentDivision(division);
        const uint16_t levels = cpCmdbuff->SelectBaseFoundry();
        total = AddCount(total, EnumerateAndSaveNames(division->cpString1, kind, filter));
        DeselectLevels(levels);
    }
    if (remembered) SetCurrentDivision(remembered);
    return total;
}

// ---- divisions -----------------------------------------------------------------------

CFStrNode* CFBlackBox::EnumerateDivisions() {
    cDivisionList.Destroy();
    // The current division points into the list just emptied, so it has to be cleared along with
    // it.
    cpCurrentDivision = nullptr;
    SELECT(kObjDivisions);
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kEnumerate)) {
        if (block->PutWordArgument(kEnumDivisions) && SENDCOMMAND(block) == 1) GetChildDivisions(block, 0, 0);
        FREECOMMAND(block);
    }
    DESELECT();
    return cDivisionList.FirstStr();
}

// Each level is a count followed, for each division, by a name, a skipped response and the level
// of its children. With the responses 2, A, x, 1, B, x, 0, C, x, 0 the outer call adds A, the
// nested one at index 3 adds B and returns 7, and the outer one goes on with C and returns 10. The
// result is the index after the part read, or the response count to make every outer loop stop.
uint16_t CFBlackBox::GetChildDivisions(CCmdLog* block, uint16_t index, uint16_t depth) {
    const uint16_t responses = block->GetResponseCount();
    uint32_t count = 0;
    // Past the depth cap, or where the answer does not have the nested
    // form, the rest of it is not read.
    if (index >= responses || depth >= kMaxDivisionDepth || !block->GetLongResponse(index, &count))
        return responses;
    ++index;
    // The count comes from the host, so the number of responses bounds the loop as well. The step
    // past the name is worked out in a wider type and held to that number, as 65534 plus 2 would
    // wrap to 0 in 16 bits.
    for (uint32_t i = 0; i < count && index < responses; ++i) {
        const uint8_t* name = StringResponse(block, index);
        if (!name) return responses;
        cDivisionList.AddNode(name, nullptr);
        // The name, one response not read, then the division's own children.
        index = GetChildDivisions(block, static_cast<uint16_t>(index + 2u > responses ? responses : index + 2u),
                                  static_cast<uint16_t>(depth + 1));
    }
    return index;
}

// The node is borrowed from cDivisionList. The command buffer is told the name too, so call this
// before selecting the base foundry. Null leaves the current division as it is.
void CFBlackBox::SetCurrentDivision(CFStrNode* node) {
    if (!node) return;
    cpCurrentDivision = node;
    if (cpCmdbuff) cpCmdbuff->SetDivisionName(node->cpString1);
}

// A name that is empty or not in the list changes nothing.
void CFBlackBox::SetCurrentDivision(const uint8_t* name) {
    if (IsEmpty(name)) return;
    for (CFStrNode* node = cDivisionList.FirstStr(); node; node = node->Next()) {
        if (SameName(node->cpString1, name)) {
            SetCurrentDivision(node);
            return;
        }
    }
}

// Reads from the division that is current, with the base foundry already selected by the caller.
uint8_t* CFBlackBox::GetDivisionLayout() {
    SELECT(kObjDivisionInfo);
    uint8_t* name = GETSTRINGPROPERTY(kPropDivisionLayout);
    DESELECT();
    return name;
}

void CFBlackBox::SetDivisionRootContent() {
    uint8_t* layoutName = GetDivisionLayout();
    SELECTNAMED(kObjLayout, layoutName);
    // Also takes the old content name off the current stream, so that a division without content
    // does not go on with the one before.
    SetRootContent(nullptr);
    QpFreeString(cpMainContent);
    cpMainContent = GETSTRINGPROPERTY(kPropContent);
    if (IsEmpty(cpMainContent)) {
        QpFreeString(cpMainContent);
        cpMainContent = nullptr;
    }
    DESELECT();
    QpFreeString(layoutName);
}

// Moves the main body on to the next division that can be opened, in the same stream object. On
// the last division it returns 0 and leaves the stream's selections open. If the divisions after
// it all fail, the selections are released but the stream stays on the stack.
int16_t CFBlackBox::OpenNextDivision() {
    CFStrNode* next = cpCurrentDivision ? cpCurrentDivision->Next() : nullptr;
    if (!next) return 0;
    // The next node was looked up beforehand, since this call sets the current division back to
    // the stream's own.
    EndTextStreamExport(0);
    // A division whose main body can't be opened is passed over.
    for (; next; next = next->Next()) {
        // Has to come first: an unnamed main body takes its content from the current division's
        // layout.
        SetCurrentDivision(next);
        if (OpenTextStreamExport(CFText::kMainBody, nullptr, nullptr, 0, 1)) return 1;
    }
    return 0;
}
