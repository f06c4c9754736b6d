// CFText: construction, destruction and the import operations.
#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/font.h"
#include "blackbox/globals.h"
#include "blackbox/power_field.h"
#include "blackbox/table.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "filtlib/alloc.h"

namespace {

// Host numbers used by the stream.
enum : uint16_t {
    kPropFlowBreak = 414,
    kBreakFlow = 34,
    kBreakPage = 7,
    kBreakLine = 37,
    kBreakColumn = 43,
    kBreakSoftHyphen = 38,
    kObjRevisionMark = 196,
    kPropRevision = 141,
    kObjTextAttributes = 463,
    kPropHideLevels = 113,
    kObjFont = 28,
    kPropTypeface = 356,
    kObjContent = 106,
    kMarkDde = 315,
    kMarkField = 604,
    kMarkStart = 231,
    kMarkEnd = 409,
};

// Control codes are the bytes 1-13; text bytes are 14-255.
constexpr uint8_t kLastControl = FLOW_COL_BREAK;

// Without a black box, flow breaks count as switched off.
bool FlowBreaks() { return BLACKBOX && BLACKBOX->IsFlowBreaks(); }

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// One command of type 2: the verb and up to two words.
void SendWords(uint16_t verbNumber, int16_t count, uint16_t a, uint16_t b) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verbNumber);
    if (!block) return;
    if (count > 0) block->PutWordArgument(a);
    if (count > 1) block->PutWordArgument(b);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

// A second word of 0 means a one-word break: (7, 0) sends just 7, while (34, 7) sends both words.
void SendBreak(uint16_t a, uint16_t b) { SendWords(verb::kBreak, b ? 2 : 1, a, b); }

}  // namespace

CFText::CFText(uint8_t streamType)
    : cSelectedLevels(0),
      cpTextBuf(nullptr),
      cPosition(0),
      cpDivisionName(nullptr),
      cpContentName(nullptr),
      cbOwnsContentName(0),
      cStreamType(streamType),
      cOutlineLevel(0),
      cHideLevels(0),
      cpLayoutTag(nullptr),
      cpLocalLayout(nullptr),
      cpCmdBlock(nullptr),
      cbEndOfPara(1),
      cbBeginPara(1),
      cFribCount(0),
      cFribType(INVALID_TYPE),
      cpTextItem(nullptr),
      cbMarkStart(1),
      cRevisionType(REV_TYPE_NONE),
      cRevisionTypeOld(REV_TYPE_NONE),
      cbFetchNextFrib(1),
      cbSelected(0) {
    // One byte beyond the data for the terminator Send writes after a run.
    if (!BLACKBOX || BLACKBOX->IsImport()) {
        cpTextBuf = QpNewArray<uint8_t>(kBufferSize + 1);
        // Set even when the allocation gave null, as delete[] on a null pointer does nothing.
        cbOwnsTextBuf = 1;
    }
    // The argument 0 keeps the main body out, so just frames and cells get a local layout here.
    // Footnotes and comment notes use the same field for their stream info, and other streams
    // leave it null.
    if (StreamHasLayout(0))
        CreateLocalLayout();
    else if (streamType == kFootnote || streamType == kCommentNote)
        cpLocalLayout = AllocateStreamInfo(streamType);
}

CFText::~CFText() {
    if (cbOwnsContentName) QpFreeString(cpContentName);
    // On export cpTextBuf borrows the text of the current frib's block.
    if (cbOwnsTextBuf) delete[] cpTextBuf;
    QpFreeString(cpDivisionName);
    delete cpTextItem;
    if (cpCmdBlock) FREECOMMAND(cpCmdBlock);
    // The page layout in force may be this stream's own.
    if (BLACKBOX) {
        // Has to come before the deletes below, or the black box could go on using a layout that
        // is already freed.
        BLACKBOX->ForgetLayout(cpLayoutTag);
        BLACKBOX->ForgetLayout(cpLocalLayout);
    }
    delete cpLayoutTag;
    delete cpLocalLayout;
    // cChangeChain deletes its nodes.
}

// ---- buffer and flushing ----------------------------------------------------

void CFText::Add(const uint8_t* bytes, uint32_t n) {
    if (!cpTextBuf || !bytes) return;
    while (n > 0) {
        // Only a byte that is kept sends a full buffer.
        if (*bytes == 0) {
            ++bytes;
            --n;
            continue;
        }
        if (cPosition >= kBufferSize) Send();
        if (cPosition >= kBufferSize) return;  // Send always empties it
        uint32_t room = kBufferSize - cPosition;
        if (room > n) room = n;
        const void* nul = std::memchr(bytes, 0, room);
        const uint32_t run = nul ? static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - bytes) : room;
        std::memcpy(cpTextBuf + cPosition, bytes, run);
        cPosition = static_cast<uint16_t>(cPosition + run);
        bytes += run;
        n -= run;
    }
}

void CFText::Send() {
    uint16_t pos = 0;
    int16_t force = 0;
    // A PARA_BEGIN at the front is used up here as a forced send of the attributes. Left in place,
    // it would make ActOnControl send the chain a second time.
    if (cpTextBuf && cPosition > 0 && cpTextBuf[0] == PARA_BEGIN) {
        pos = 1;
        force = 1;
    }
    if (IsMainBody()) {
        // A page layout that was sent makes the attributes go out again in full.
        if (SendPageLayout()) force = 1;
    } else if (cStreamType == kBullet) {
        SendHideLevels();
    }
    // The attributes go out before the buffered text, so that text gets the chain as it stands
    // now. Whoever changes an attribute must therefore call Send first if the text already
    // collected is to keep the old one.
    cChangeChain.SendChange(force, cStreamType);
    if (!cpTextBuf) return;

    const bool mainBody = IsMainBody() != 0;
    bool controlsEnded = false;
    while (pos < cPosition) {
        const uint16_t start = pos;
        while (pos < cPosition && cpTextBuf[pos] > kLastControl) ++pos;
        if (pos > start) {
            // BLACKBOX needs no test here, as IsMainBody gives 0 without one.
            if (mainBody) BLACKBOX->SetTextSent(1);
            // The host reads up to a NUL, so one is put after the run for the length of the call
            // and the byte is then restored. In A, B, control, C the control byte is replaced
            // while AB is loaded and is acted on afterwards. When the run fills the buffer, pos is
            // 2,046, the extra byte allocated for this.
            const uint8_t saved = cpTextBuf[pos];
            cpTextBuf[pos] = 0;
            if (BLACKBOX) BLACKBOX->LoadText(cpTextBuf + start);
            cpTextBuf[pos] = saved;
        }
        while (pos < cPosition && cpTextBuf[pos] >= 1 && cpTextBuf[pos] <= kLastControl) {
            const uint8_t code = cpTextBuf[pos++];
            // After PARA_STREAM_END the remaining control codes of this buffer are dropped, while
            // text runs are still loaded. The next Send starts afresh.
            if (controlsEnded) continue;
            if (code == PARA_STREAM_END)
                controlsEnded = true;
            else
                ActOnControl(code);
        }
        // Add never stores a NUL; one put here by other means is passed over.
        if (pos < cPosition && cpTextBuf[pos] == 0) ++pos;
    }
    cPosition = 0;
}

void CFText::ActOnControl(uint8_t code) {
    switch (code) {
        case PARA_END:
            NewParagraph();
            break;
        case PARA_BEGIN:
            // Reached when PARA_BEGIN is not the first byte. The text before it has gone out by
            // then, so the full attributes land between the two runs.
            cChangeChain.SendChange(1, cStreamType);
            break;
        case TAB:
            SendWords(verb::kTab, 0, 0, 0);
            break;
        // The flow variants are dropped altogether when the black box has flow breaks off.
        case FLOW_PAGE_BREAK:
            if (FlowBreaks()) SendBreak(kBreakFlow, kBreakPage);
            break;
        case PAGE_BREAK:
            SendBreak(kBreakPage, 0);
            break;
        case NO_BREAK_SPACE:
            SendWords(verb::kHardSpace, 0, 0, 0);
            break;
        case FLOW_LINE_BREAK:
            if (FlowBreaks()) SendBreak(kBreakFlow, kBreakLine);
            break;
        case LINE_BREAK:
            SendBreak(kBreakLine, 0);
            break;
        case COL_BREAK:
            SendBreak(kBreakColumn, 0);
            break;
        case SOFT_HYPHEN:
            SendBreak(kBreakSoftHyphen, 0);
            break;
        case FLOW_COL_BREAK:
            if (FlowBreaks()) SendBreak(kBreakFlow, kBreakColumn);
            break;
        default:  // 9 has no meaning; 11 is handled by Send
            break;
    }
}

void CFText::NewParagraph() {
    SendWords(verb::kNewParagraph, 0, 0, 0);
    if (FlowBreaks()) SETSIMPLEPROPERTY(kPropFlowBreak, 1);
}

// ---- attribute changes ------------------------------------------------------

CFChangeNode* CFText::GetObject(uint32_t kind, CFChangeNode* from) {
    // A node already in the chain is returned as it is and from is ignored; from counts when a
    // node has to be created.
    CFChangeNode* node = cChangeChain.GetNode(kind);
    if (node) return node;
    node = CFChangeChain::CreateNode(kind, from);
    return cChangeChain.AddNode(node);
}

CFChangeNode* CFText::ObjectExists(uint32_t kind) { return cChangeChain.GetNode(kind); }

void CFText::AddObjectToChain(CFChangeNode* node) { cChangeChain.AddNode(node); }

void CFText::CopyChain(CFChangeChain* other) {
    if (!other) return;
    // Kinds this chain already holds keep their own values, because GetObject creates a node just
    // for the kinds that are absent.
    for (CFChangeNode* node = other->FirstNode(); node; node = node->Next())
        GetObject(node->WhatIsIt(), node);
    cChangeChain.cbForceSend = 1;
}

// ---- structure and items ------------------------------------------------------

void CFText::SendTabToPro() {
    // Without the flush the tab would reach the host ahead of text that was added before it. The
    // methods below flush for the same reason.
    Send();
    SendWords(verb::kTab, 0, 0, 0);
}

void CFText::SendHardSpaceToPro() {
    Send();
    SendWords(verb::kHardSpace, 0, 0, 0);
}

void CFText::SendBreakToPro(uint16_t a, uint16_t b) {
    Send();
    SendBreak(a, b);
}

void CFText::EmbedString(const uint8_t* name) {
    Send();
    // A null name still flushes the text, but embeds nothing.
    if (!name) return;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kEmbed);
    if (!block) return;
    block->PutStringArgument(name, 0);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

void CFText::GoToEnd(uint16_t object) {
    Send();
    SendWords(verb::kGoToEnd, 1, object, 0);
}

// Takes over the item: it is deleted at the end, except for a field or DDE mark sent with
// MARK_START. A null item just flushes.
void CFText::Send(CFChange* item, mark_type mark) {
    Send();
    if (!item) return;
    const token_type token = item->WhatIsIt();
    switch (token) {
        case PAGE_NUMBER:
        case OUTLINE_NUMBER:
        case UNICODE_CHAR:
        case SPECIAL_TAB:
        case DOC_VARIABLE:
            item->Send();
            break;
        case BULLET:
            if (CFBULLET* bullet = dynamic_cast<CFBULLET*>(item)) {
                // One byte of text in the bullet face; 0 and wider codes are no character.
                const uint16_t ch = bullet->GetBulletChar();
                if (ch != 0 && ch <= 0xFF) SendBullet(static_cast<uint8_t>(ch));
            }
            break;
        case POWER_FIELD:
            if (CFPOWERFIELD* field = dynamic_cast<CFPOWERFIELD*>(item)) SendPowerField(field, mark);
            break;
        case DDE_MARK:
            if (CFDDEMARK* dde = dynamic_cast<CFDDEMARK*>(item)) SendDdeMark(dde, mark);
            break;
        // An item of another kind sends nothing, but is still deleted below.
        default:
            break;
    }
    // A started field or DDE mark stays with the caller, who ends it later.
    if ((token == POWER_FIELD || token == DDE_MARK) && mark == MARK_START) return;
    delete item;
}

void CFText::SendPowerField(CFPOWERFIELD* field, mark_type mark) {
    // A field the host did not make (a type outside 1-45 sends nothing)
    // has no name: nothing is embedded and no mark is ended for it.
    const uint8_t* name = nullptr;
    // MARK_START embeds the field, MARK_END closes it, and MARK_STARTANDEND does both. To close a
    // field started earlier, the same item has to come back, since the name is asked from it.
    if (mark == MARK_END) {
        name = field->GetMarkName();
    } else {
        name = field->Send();
        if (!IsEmpty(name)) EmbedString(name);
    }
    if (mark != MARK_START && !IsEmpty(name)) SendMark(kMarkField, name, kMarkEnd, 0);
}

void CFText::SendDdeMark(CFDDEMARK* dde, mark_type mark) {
    if (mark != MARK_END) {
        // The start mark goes out without a name and the host answers with one. That name is
        // stored in the item, as the end mark has to carry it, perhaps in a much later call.
        uint8_t* hostName = SendMark(kMarkDde, nullptr, kMarkStart, 1);
        dde->Send();
        dde->SETMARKNAME(hostName);
        QpFreeString(hostName);
    }
    if (mark != MARK_START && !IsEmpty(dde->GetMarkName())) SendMark(kMarkDde, dde->GetMarkName(), kMarkEnd, 0);
}

void CFText::SendBullet(uint8_t ch) {
    static const uint8_t kBulletFace[] = "Wingdings";
    static const uint8_t kNoFace[] = "";
    SELECT(kObjFont, uint16_t{1});
    SETSTRINGPROPERTY(kPropTypeface, kBulletFace);
    DESELECT();
    const uint8_t run[2] = {ch, 0};
    // Goes straight to the host. In the buffer the byte would wait until the face was set back,
    // and a code from 1 to 13 would be taken for a control.
    if (BLACKBOX) BLACKBOX->LoadText(run);
    // Back to the face the text has: its own pending one, else the style's.
    const uint8_t* face = kNoFace;
    if (CFFont* font = dynamic_cast<CFFont*>(cChangeChain.GetNode(changekind::kFont))) {
        // A typeface that is flagged as reverting is not the text's own, so it is passed over.
        if (!(font->cRevertFlag & CFFontDesc::TYPEFACE) && font->cpTypeface) face = font->cpTypeface;
    }
    SELECT(kObjFont, uint16_t{1});
    SETSTRINGPROPERTY(kPropTypeface, face);
    DESELECT();
}

// ---- tables ----------------------------------------------------------------------

CFTable* CFText::StartTable(uint16_t rows, uint16_t columns, int16_t parallel) {
    // Text collected before the table must be in the host before the table is made.
    Send();
    if (!BLACKBOX) return nullptr;
    // The table belongs to the black box, so the caller fills it but must not delete it; EndTable
    // does that.
    CFTable* table = BLACKBOX->AllocateCurrentTable();
    if (!table) return nullptr;
    if (parallel)
        table->CreateParallelColumns(rows, columns);
    else
        table->CreateTable(rows, columns);
    return table;
}

void CFText::EndTable() {
    CFTable* table = BLACKBOX ? BLACKBOX->GetCurrentTable() : nullptr;
    // A table is ended from the stream it was started in, never from its
    // own cell, which its Send deletes.
    if (!table || table->GetCurrentCell() == this) return;
    // The table is sent before its root content or layout name is asked for below.
    table->Send();
    CCmdbuff* buffer = BLACKBOX->GetCmdbuff();
    // Parallel columns are embedded like any other table even in table-filter mode.
    if (BLACKBOX->IsTableFilter() && !table->IsParallelColumns()) {
        // The table is the document: its content becomes a root.
        const uint8_t* root = table->GetRootContentName();
        if (buffer && !IsEmpty(root)) {
            buffer->SelectBaseFoundry();
            // Done with the base foundry selected, and the selection is undone right after so that
            // later commands find the former state.
            BLACKBOX->MarkAsRoot(kObjContent, root);
            buffer->DeselectBaseFoundry();
        }
    } else if (!IsEmpty(table->GetSuperLayoutName())) {
        // EmbedString flushes this stream first, so text added before the table also comes before
        // it in the host.
        EmbedString(table->GetSuperLayoutName());
    }
    // Comes last, because root and the layout name are read from this table.
    BLACKBOX->DeleteCurrentTable();
}

// Returns a copy of the host's name that the caller frees with QpFreeString, or null when no name
// was wanted or none came back.
uint8_t* CFText::SendMark(uint16_t kind, const uint8_t* name, uint16_t op, int16_t wantName) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kMark);
    if (!block) return nullptr;
    static const uint8_t kEmpty[] = {0};
    block->PutWordArgument(kind);
    // A null name is sent as an empty string, so that op stays the third argument.
    block->PutStringArgument(name ? name : kEmpty, 0);
    block->PutWordArgument(op);
    SENDCOMMAND(block);
    uint8_t* hostName = nullptr;
    const uint8_t* response = nullptr;
    // The response points into the block, so it is copied before FREECOMMAND releases it.
    if (wantName && block->GetStringResponseReference(0, &response) && response)
        hostName = QpStrDup(response);
    FREECOMMAND(block);
    return hostName;
}

void CFText::SendRevisionMark(rev_type rev) {
    Send();
    SELECT(kObjRevisionMark);
    // A value above 2 leaves the property as it is; the flush has happened all the same.
    if (rev <= REV_TYPE_DELETION) SETSIMPLEPROPERTY(kPropRevision, rev);
    DESELECT();
}

// ---- names and layouts ----------------------------------------------------------

void CFText::SetContentName(uint8_t* name, int16_t copy) {
    // On import a name handed over without a copy becomes the stream's own;
    // on export it stays the caller's.
    const bool takeOver = !copy && (!BLACKBOX || BLACKBOX->IsImport());
    // Handled apart because the general path below frees the old name before it reads the new one,
    // and here they are the same string.
    if (name && name == cpContentName) {
        // The stream's own name given again: freed once at most, and copied
        // only when the stream does not own it yet.
        if (IsEmpty(name)) {
            if (cbOwnsContentName || takeOver) QpFreeString(name);
            cpContentName = nullptr;
            cbOwnsContentName = 0;
        } else if (copy && !cbOwnsContentName) {
            cpContentName = QpStrDup(name);
            // Ownership follows the copy: if QpStrDup gave null, the stream owns nothing.
            cbOwnsContentName = cpContentName != nullptr;
        } else if (takeOver) {
            cbOwnsContentName = 1;
        }
        return;
    }
    if (copy && cbOwnsContentName && cpContentName && !IsEmpty(name)) {
        // A copy that fits in the name owned now goes there: a new cell
        // name is mostly as long as the last one.
        const size_t length = std::strlen(reinterpret_cast<const char*>(name));
        // The room is judged by the string held now, not by what was once allocated: B12 can
        // replace B11, but B123 needs a new copy. The move also allows name to lie inside the old
        // string; such a name is no longer than the string, so it does not reach the free below.
        if (length <= std::strlen(reinterpret_cast<const char*>(cpContentName))) {
            std::memmove(cpContentName, name, length + 1);
            return;
        }
    }
    if (cbOwnsContentName) QpFreeString(cpContentName);
    cpContentName = nullptr;
    cbOwnsContentName = 0;
    if (IsEmpty(name)) {
        // An empty name that was handed over is freed at once, as the stream does not keep it.
        if (takeOver) QpFreeString(name);
        return;
    }
    if (copy) {
        cpContentName = QpStrDup(name);
        cbOwnsContentName = cpContentName != nullptr;
    } else {
        cpContentName = name;
        // On export this is 0, and neither the next SetContentName nor the destructor frees the
        // caller's string.
        cbOwnsContentName = takeOver;
    }
}

void CFText::SetDivisionName(const uint8_t* name) {
    // The old name is freed before the new one is copied, so name must not point into
    // cpDivisionName.
    QpFreeString(cpDivisionName);
    cpDivisionName = IsEmpty(name) ? nullptr : QpStrDup(name);
}

int16_t CFText::StreamHasLayout(int16_t includeMainBody) const {
    // The main body counts when the caller asks for it; other streams count when their layout type
    // is frame or cell.
    if (cStreamType == kMainBody) return includeMainBody ? 1 : 0;
    const CFBlackBox::layout_type type = CFBlackBox::GetLayoutType(cStreamType);
    return type == CFBlackBox::FRAME || type == CFBlackBox::CELL ? 1 : 0;
}

int16_t CFText::IsMainBody() const {
    // The stream type alone is not enough: the content name must also equal the black box's root
    // content. Until that name is set the result is 0, and Send sends no page layout.
    if (cStreamType != kMainBody || !cpContentName || !BLACKBOX) return 0;
    const uint8_t* main = BLACKBOX->GetRootContent();
    if (!main) return 0;
    return std::strcmp(reinterpret_cast<const char*>(cpContentName), reinterpret_cast<const char*>(main)) == 0;
}

// The test matters because the constructor also puts the stream info of footnotes and comment
// notes in cpLocalLayout, and that is not handed out as a layout.
CFLayoutTag* CFText::GetLayout() const { return StreamHasLayout(1) ? cpLocalLayout : nullptr; }

void CFText::SendHideLevels() {
    SELECT(kObjTextAttributes);
    // Writes the mask that CheckHideLevels reads back on export. Send calls this for bullet text
    // ahead of the attributes, and a mask of 0 is written too.
    SETSIMPLEPROPERTY(kPropHideLevels, cHideLevels);
    DESELECT();
}
