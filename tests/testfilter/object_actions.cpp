// Styles, layout styles, the page layout, frames, comment notes and document
// information on import (bookmarks go with the stream actions, actions.cpp).
#include "tests/testfilter/object_actions.h"

#include "blackbox/black_box.h"
#include "blackbox/comment_note.h"
#include "blackbox/doc_settings.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "tests/testfilter/object_script.h"

namespace tf {

namespace {

// The colour is packed with red in the lowest byte: 0x332211 gives red 0x11, green 0x22 and blue
// 0x33. The casts drop the higher bits.
uint8_t Red(int32_t rgb) { return static_cast<uint8_t>(rgb); }
uint8_t Green(int32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
uint8_t Blue(int32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }

// args[0] picks the step. A start opens a paragraph or character style, the description goes to
// the style then current, and an end or a drop closes it.
void StyleDefinition(CFBlackBox* bb, const Action& a) {
    switch (a.args[0]) {
    case kStyleParagraph:
    case kStyleCharacter:
        bb->StartStyle(a.args[0] == kStyleParagraph ? CFBlackBox::PARAGRAPH : CFBlackBox::CHARACTER, a.text,
                       nullptr);
        break;
    case kStyleDescription:
        // A description can only reach a style that is current at this moment; without one the
        // action does nothing. A null text is replaced by an empty string, so SetStyleDescription
        // does not receive null.
        if (auto* style = dynamic_cast<CFCharacterStyle*>(bb->cpCurrentStyle))
            style->SetStyleDescription(a.text ? a.text : reinterpret_cast<const uint8_t*>(""));
        break;
    case kStyleEnd:
        // End and drop make the same call with the two flags exchanged: (1, 0) here, (0, 1) for
        // the drop.
        bb->EndStyle(1, 0);
        break;
    case kStyleDrop:
        bb->EndStyle(0, 1);
        break;
    default:
        break;
    }
}

void LayoutStyleDefinition(CFBlackBox* bb, const Action& a) {
    switch (a.args[0]) {
    case kLayoutPage:
    case kLayoutFrame:
        bb->StartLayoutStyle(a.args[0] == kLayoutPage ? CFBlackBox::PAGE : CFBlackBox::FRAME, a.text, nullptr);
        break;
    case kLayoutEnd:
    case kLayoutDrop:
        // One flag tells the two closings apart: 1 for kLayoutEnd, 0 for kLayoutDrop.
        bb->EndLayoutStyle(a.args[0] == kLayoutEnd ? 1 : 0);
        break;
    default:
        break;
    }
}

// The page layout style being defined, else the page layout in force
// (made when there is none).
CFPageLayout* PageTarget(CFBlackBox* bb) {
    CFLayoutTag* open = bb->cpCurrentLayout;
    // Both tests must hold before the static_cast. An open frame layout, or a layout that is only
    // a tag, falls through to the page layout in force.
    if (open && open->GetLayoutType() == CFLayoutTag::PAGE && !open->IsTag())
        return static_cast<CFPageLayout*>(open);
    return bb->GetCurrentLayout(1);
}

// The frame layout style being defined, else the current stream's own
// frame (a frame, header or footer stream), or null.
CFFrame* FrameTarget(CFBlackBox* bb) {
    CFLayoutTag* open = bb->cpCurrentLayout;
    // An open frame layout decides the result alone: if its cast fails the answer is null, not the
    // stream's frame. An open page layout does not count, and the stream is asked.
    if (open && open->GetLayoutType() == CFLayoutTag::FRAME) return dynamic_cast<CFFrame*>(open);
    CFText* stream = bb->GetCurrentTextStream();
    return stream ? dynamic_cast<CFFrame*>(stream->GetLayout()) : nullptr;
}

// Each page of a page layout: the right one, then the left one.
template <class F>
void EachPage(CFPageLayout* layout, F f) {
    // f runs once for a layout without a left page and twice otherwise, so it should set values
    // rather than add to them.
    f(layout->GetRightPage());
    if (CFPage* left = layout->GetLeftPage()) f(left);
}

void PageAction(CFBlackBox* bb, const Action& a) {
    // Margins are told by the op and must be handled before args[0] is read as a step: here
    // args[0] is itself a margin, and one equal to kPageActivate would otherwise activate a
    // layout.
    if (a.op == Op::PageMargins) {
        if (CFPageLayout* layout = PageTarget(bb))
            EachPage(layout, [&](CFPage* p) { p->GetMargins()->Set(a.args[0], a.args[1], a.args[2], a.args[3]); });
        return;
    }
    if (a.args[0] == kPageActivate) {
        // Buffered text goes first: the layout change is placed where the
        // text stands.
        if (CFText* stream = bb->GetCurrentTextStream()) {
            if (stream->cPosition > 0) stream->Send();
        }
        // A name selects a layout through GetLayout; without one the layout in force is activated.
        // PageTarget is not asked, so a layout style still being defined is not what gets
        // activated here.
        bb->ActivateLayout(a.text ? bb->GetLayout(a.text) : bb->GetCurrentLayout(0));
        return;
    }
    CFPageLayout* layout = PageTarget(bb);
    if (!layout) return;
    switch (a.args[0]) {
    case kPagePaper:
        // The cast to the enum selects the overload for a paper code; kPageSize uses the overload
        // that takes two measures.
        layout->SetPaperSize(static_cast<CFPageLayout::paper>(a.args[1]));
        break;
    case kPageSize:
        layout->SetPaperSize(a.args[1], a.args[2]);
        break;
    case kPageOrientation:
        layout->SetOrientation(static_cast<CFPageLayout::pageorient>(a.args[1]), 1);
        break;
    case kPageColumns:
        // Columns, like margins and borders, belong to the single page, so they are set on the
        // right and the left one alike to keep the two in step.
        EachPage(layout, [&](CFPage* p) { p->GetColumns()->SetColumns(static_cast<uint8_t>(a.args[1]), a.args[2]); });
        break;
    case kPageStart:
        layout->SetStart(static_cast<CFPageLayout::startwhere>(a.args[1]));
        break;
    case kPageBorder:
        EachPage(layout, [&](CFPage* p) { p->SetBorderPosition(static_cast<uint16_t>(a.args[1])); });
        break;
    case kPageSend:
        layout->Send();
        break;
    default:
        break;
    }
}

void FrameAction(CFBlackBox* bb, const Action& a) {
    if (a.args[0] == kFrameStyle) {
        // A stream's frame based on a kept frame layout style.
        CFText* stream = bb->GetCurrentTextStream();
        // While a layout style is being defined, frame settings belong to that style (see
        // FrameTarget), so the stream's tag is left alone. A stream whose layout is not a frame is
        // skipped too.
        if (stream && !bb->cpCurrentLayout && dynamic_cast<CFFrame*>(stream->GetLayout())) stream->SetLayoutTag(a.text);
        return;
    }
    CFFrame* frame = FrameTarget(bb);
    if (!frame) return;
    if (a.op == Op::FrameMargins) {
        frame->SetInternalMargins(a.args[0], a.args[1], a.args[2], a.args[3]);
        return;
    }
    switch (a.args[0]) {
    case kFrameSize:
        frame->SetWidth(a.args[1]);
        frame->SetLength(a.args[2]);
        break;
    case kFramePosition:
        frame->SetXY(a.args[1], a.args[2]);
        break;
    case kFrameBorder:
        frame->SetBorderPosition(static_cast<uint16_t>(a.args[1]));
        break;
    case kFrameWrap:
        frame->SetTextWrap(static_cast<CFFrame::textwrap>(a.args[1]));
        break;
    case kFrameColumns:
        frame->GetColumns()->SetColumns(static_cast<uint8_t>(a.args[1]), a.args[2]);
        break;
    case kFramePage:
        frame->SetPageNumber(static_cast<uint16_t>(a.args[1]));
        break;
    case kFrameType:
        frame->SetFrameType(static_cast<CFFrame::frametype>(a.args[1]));
        break;
    case kFrameGrow:
        frame->SetGrowable(static_cast<int16_t>(a.args[1]));
        break;
    default:
        break;
    }
}

// The note is found through the current stream's cpLocalLayout, so these actions work only while a
// comment note's stream is the current one. In other streams they are ignored.
void NoteAction(CFBlackBox* bb, const Action& a) {
    CFText* stream = bb->GetCurrentTextStream();
    auto* note = stream ? dynamic_cast<CFCOMMENTNOTE*>(stream->cpLocalLayout) : nullptr;
    if (!note) return;
    switch (a.args[0]) {
    case kNoteInitials:
        note->SETINITIALS(a.text);
        break;
    case kNoteUser:
        note->SetUserName(a.text);
        break;
    case kNoteDate:
        note->SetDate(a.args[1]);
        break;
    case kNoteColor:
        // args[1] is one packed colour, taken apart by the three helpers: 0x0080FF becomes red
        // 255, green 128, blue 0.
        note->GetColor()->SetRGB(Red(a.args[1]), Green(a.args[1]), Blue(a.args[1]), 1);
        break;
    default:
        break;
    }
}

// Fills the document information held by the settings but does not send it; Op::Settings in
// ObjectAction makes the Send call.
void DocInfoAction(CFBlackBox* bb, const Action& a) {
    CFDocumentSettings* settings = bb->GetDocumentSettings();
    if (!settings) return;
    CFDocInfo* info = settings->GetDocInfo();
    static const uint8_t kEmpty[] = "";
    // The description and the keywords accept a missing text as an empty one, so an action without
    // text sets them to the empty string.
    const uint8_t* text = a.text ? a.text : kEmpty;
    switch (a.args[0]) {
    case kInfoDescription:
        info->SetDescription(text);
        break;
    case kInfoKeywords:
        info->SetKeywords(text);
        break;
    case kInfoField:
        // Only the value falls back to the empty string; the field's name is passed on as it came.
        info->SetField(a.text, a.text2 ? a.text2 : kEmpty);
        break;
    case kInfoCreated:
        // The cast keeps the 32 bits as an unsigned number, so -1 becomes 4294967295.
        info->SetCreateTime(static_cast<uint32_t>(a.args[1]));
        break;
    case kInfoRevised:
        info->SetRevisionTime(static_cast<uint32_t>(a.args[1]));
        break;
    default:
        break;
    }
}

// args[0] names the setting, args[1] the kind of note and args[2] the value. As with the document
// information, the change stays in the settings object until Send is called on it.
void NotesAction(CFBlackBox* bb, const Action& a) {
    CFDocumentSettings* settings = bb->GetDocumentSettings();
    if (!settings) return;
    CFFootnoteOptions* options = settings->GetFootnoteOptions();
    // 1 selects the footnotes and 2 the notes at the document's end. Any other number, 0 included,
    // selects the notes at a division's end.
    CFFootnoteNumbering* numbering = a.args[1] == 1   ? options->GetFootnoteNumbering()
                                     : a.args[1] == 2 ? options->GetEndDocNumbering()
                                                      : options->GetEndDivisionNumbering();
    switch (a.args[0]) {
    case kNotesStart:
        numbering->SetStartNumber(static_cast<uint16_t>(a.args[2]));
        break;
    case kNotesReset:
        numbering->SetResetNumbering(static_cast<CFFootnoteNumbering::reset_option>(a.args[2]));
        break;
    case kNotesSuperscript:
        numbering->SetRefSuperscript(static_cast<int16_t>(a.args[2]));
        break;
    case kNotesBracket:
        numbering->SetRefBracket(static_cast<CFFootnoteNumbering::ref_bracket>(a.args[2]));
        break;
    default:
        break;
    }
}

}  // namespace

// Gives the member of a style that holds one kind of change, or null when the style has no such
// member. The pointer leads into the style itself, so it must not be deleted and is good only as
// long as the style lives.
CFChangeNode* StyleMember(CFStyleTag* style, uint32_t kind) {
    auto* character = dynamic_cast<CFCharacterStyle*>(style);
    if (!character) return nullptr;
    switch (kind) {
    case changekind::kFont: return &character->cFont;
    case changekind::kTextAttributes: return &character->cTextAttributes;
    case changekind::kLanguage: return &character->cLanguage;
    default: break;
    }
    // The three kinds above need only a CFCharacterStyle; the rest need a CFStyle. Asking for
    // kAlignment on a style that is not a CFStyle therefore gives null.
    auto* paragraph = dynamic_cast<CFStyle*>(style);
    if (!paragraph) return nullptr;
    switch (kind) {
    case changekind::kAlignment: return &paragraph->cAlign;
    case changekind::kIndent: return &paragraph->cIndent;
    case changekind::kLineSpacing: return &paragraph->cLineSpacing;
    case changekind::kParaSpacing: return &paragraph->cParaSpacing;
    case changekind::kBreak: return &paragraph->cBreak;
    case changekind::kParaLines: return &paragraph->cParaLines;
    case changekind::kSpecialEffects: return &paragraph->cSpecialEffects;
    case changekind::kTabSet: return &paragraph->cTabSet;
    default: return nullptr;
    }
}

// args[1] chooses among three outcomes: kRevert sets the revert flag, kOff sets an empty name, and
// any other value sets the name in a.text. A node that is not a style tag is ignored.
void StyleTagAction(CFChangeNode* node, const Action& a) {
    auto* tag = dynamic_cast<CFStyleTag*>(node);
    if (!tag) return;
    if (a.args[1] == kRevert)
        tag->SetRevertToStyle(1);
    else
        tag->Set(a.args[1] == kOff ? reinterpret_cast<const uint8_t*>("") : a.text);
}

// The result tells whether the op is one of this group, not whether anything changed: a frame
// action without a frame still gives true.
bool ObjectAction(CFBlackBox* bb, const Action& a) {
    switch (a.op) {
    case Op::Style:
        StyleDefinition(bb, a);
        return true;
    case Op::LayoutStyle:
        LayoutStyleDefinition(bb, a);
        return true;
    case Op::Page:
    // The margin ops share a handler with their plain op, and the handler tells them apart by a.op
    // because args[0] means something different in each.
    case Op::PageMargins:
        PageAction(bb, a);
        return true;
    case Op::Frame:
    case Op::FrameMargins:
        FrameAction(bb, a);
        return true;
    case Op::Note:
        NoteAction(bb, a);
        return true;
    case Op::DocInfo:
        DocInfoAction(bb, a);
        return true;
    case Op::Notes:
        NotesAction(bb, a);
        return true;
    case Op::Settings:
        // DocInfoAction and NotesAction only store values, so a script has to run this action
        // after them for those values to be sent from here.
        if (CFDocumentSettings* settings = bb->GetDocumentSettings()) settings->Send();
        return true;
    default:
        return false;
    }
}

}  // namespace tf
