// CFBlackBox: construction, initialisation and its own host commands.
#include "blackbox/black_box.h"

#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/doc_settings.h"
#include "blackbox/globals.h"
#include "blackbox/page_layout.h"
#include "blackbox/special_effects.h"
#include "blackbox/tag.h"
#include "filtlib/alloc.h"

namespace {

enum : uint16_t {
    kPropTextWidth = 11,
    kPropDefaultStyle = 9,
    kPropDefaultOutline = 151,
    kEnumRoots = 359,
    kClearAllText = 34,
};

// A new copy of string response 0 of a sent block; null when there is none
// or it is empty.
uint8_t* TakeNameResponse(CCmdLog* block) {
    const uint8_t* name = nullptr;
    if (!block->GetStringResponseReference(0, &name) || !name || !*name) return nullptr;
    // The reference points into the block, which the callers free straight after, so the name has
    // to be copied here.
    return QpStrDup(name);
}

}  // namespace

// Makes the filter information first, because the command buffer is built on its logging holder.
// Either can be missing afterwards without a sign from here, so IsUsable has to be asked before
// the box is used. The document's own values are read later, by Init.
CFBlackBox::CFBlackBox(const uint16_t* windowHandle, HGLOBAL paramBlock, HINSTANCE instance,
                       int16_t isImport)
    : cpCmdbuff(nullptr),
      cpFilterState(nullptr),
      cBlackBoxDemandLoad(0),
      cbEndOfFile(0),
      cpCurrentDivision(nullptr),
      cpDivisionStyles(nullptr),
      cMapStyleNames(0),
      cpFilterInfo(nullptr),
      cbIsImport(isImport),
      cpMainContent(nullptr),
      cbTextHasBeenSent(0),
      cbTextSelected(0),
      cpDefaultParagraphStyle(nullptr),
      cpDefaultOutlineSequence(nullptr),
      cpLayoutList(nullptr),
      cpCurrentLayout(nullptr),
      cpCurrentPageLayout(nullptr),
      cbOwnsCurrentPageLayout(0),
      cpTextStyles(nullptr),
      cpCurrentStyle(nullptr),
      cpNumericFormatList(nullptr),
      cpFootnoteIDs(nullptr),
      cpNoteIDs(nullptr),
      cpMarkList(nullptr),
      cpLodestar(nullptr),
      cTextWidth(0),
      cbTableFilter(0),
      cbMultipleCellExport(0),
      cpEnumList(nullptr),
      cpCurrentEnumName(nullptr),
      cpDocumentSettings(nullptr),
      cbFlowBreaks(0),
      cPage(1),
      cpFixedFrames(nullptr),
      cpRepeatingFrames(nullptr),
      cFrameTypes(0) {
    cpFilterInfo = QpNew<CFilterInformation>(windowHandle, paramBlock, instance);
    if (cpFilterInfo && cpFilterInfo->GetLogging())
        cpCmdbuff = QpNew<CCmdbuff>(cpFilterInfo->GetLogging());
    // Set even when no buffer was made, so that the global does not go on naming another black
    // box's buffer.
    BBCMDBUFF = cpCmdbuff;
}

// The order counts: streams, tables and lists go while the command buffer is alive and in force,
// then the buffer, then the information it was built on. cpCurrentDivision is not deleted, as it
// points into cDivisionList.
CFBlackBox::~CFBlackBox() {
    // Streams give their blocks back to this box's buffer.
    CCmdbuff* const previous = BBCMDBUFF;
    BBCMDBUFF = cpCmdbuff;
    // The page layout in force first, so that nothing deleted below leaves
    // it pointing at freed memory.
    SetCurrentPageLayout(nullptr, 0);
    delete cpLodestar;
    delete cpCurrentStyle;
    cTxtStrmStck.Destroy();
    cTableStack.Destroy();
    delete cpDivisionStyles;
    delete cpLayoutList;
    delete cpCurrentLayout;
    delete cpDocumentSettings;
    delete cpTextStyles;
    delete cpNumericFormatList;
    delete cpFootnoteIDs;
    delete cpNoteIDs;
    delete cpMarkList;
    delete cpEnumList;
    delete cpFixedFrames;
    delete cpRepeatingFrames;
    cDivisionList.Destroy();
    QpFreeString(cpMainContent);
    QpFreeString(cpDefaultParagraphStyle);
    QpFreeString(cpDefaultOutlineSequence);
    QpFreeString(cpCurrentEnumName);
    delete cpCmdbuff;
    delete cpFilterInfo;
    // If this box's own buffer was in force on entry, the saved pointer is dangling by now and the
    // global becomes null. Another box's buffer is put back.
    BBCMDBUFF = previous == cpCmdbuff ? nullptr : previous;
}

bool CFBlackBox::IsUsable() const {
    // The constructor can succeed with the information and still lack a logging holder or a
    // buffer, so each one is tested.
    return cpFilterInfo && cpFilterInfo->GetLogging() && cpCmdbuff;
}

// Reads what later calls rely on: the text width on import, the divisions and current division on
// export, the page layout in force and the two default names. Every selection opened here is
// closed again before the return.
void CFBlackBox::Init() {
    if (!IsUsable()) return;
    RestoreCommandBuff();
    if (cbIsImport) {
        SELECT(kObjTextContent);
        cTextWidth = GETUNITPROPERTY(kPropTextWidth, nullptr);
        DESELECT();
    }
    const uint16_t base = cpCmdbuff->GetBaseFoundry(1);
    // Comes before the base foundry is selected, since it hands the division's name to the command
    // buffer. With no divisions the null node is ignored, and the page layout below is taken from
    // the document's root instead.
    if (!cbIsImport && base == CCmdbuff::kBaseDivisions) SetCurrentDivision(EnumerateDivisions());
    cpCmdbuff->SelectBaseFoundry();
    uint8_t* pageLayoutName = cbIsImport || !cpCurrentDivision ? EnumerateRoot(kObjLayout) : GetDivisionLayout();
    if (pageLayoutName && *pageLayoutName) {
        // Without memory for it there is no page layout in force.
        CFPageLayout* layout = QpNew<CFPageLayout>();
        if (layout) {
            layout->Fetch(pageLayoutName);
            // Passed as owned: the black box frees this layout when another replaces it or in its
            // destructor.
            SetCurrentPageLayout(layout, 1);
        }
    }
    QpFreeString(pageLayoutName);
    cpCmdbuff->DeselectBaseFoundry();

    SELECT(kObjApplication);
    SELECT(kObjEngineDefaults);
    // Released first so that a second Init does not leak the earlier names.
    QpFreeString(cpDefaultParagraphStyle);
    cpDefaultParagraphStyle = GETSTRINGPROPERTY(kPropDefaultStyle);
    QpFreeString(cpDefaultOutlineSequence);
    cpDefaultOutlineSequence = GETSTRINGPROPERTY(kPropDefaultOutline);
    DESELECT();
    DESELECT();
}

// The buffer in force is one global for all black boxes, so a box has to put its own back if
// another may have run since.
void CFBlackBox::RestoreCommandBuff() { BBCMDBUFF = cpCmdbuff; }

CMDBLKCALLBACKS* CFBlackBox::GetCmdBlkCallBacks() const {
    if (!cpFilterInfo || !cpFilterInfo->GetLogging()) return nullptr;
    return cpFilterInfo->GetLogging()->GetCmdBlkCallBacks();
}

// ---- the stream stack ----------------------------------------------------------

CFText* CFBlackBox::AllocateCurrentTextStream(uint8_t type) {
    CFText* stream = QpNew<CFText>(type);
    if (!stream) return nullptr;
    // The head of the list is the top of the stack: GetCurrentTextStream and
    // DeleteCurrentTextStream both take First.
    cTxtStrmStck.AddBefore(stream, nullptr);
    return stream;
}

// Makes the enclosing stream current again. Host selections are not released here; on export
// EndTextStreamExport does that first.
void CFBlackBox::DeleteCurrentTextStream() {
    CFDoubleNode* stream = cTxtStrmStck.First();
    if (!stream) return;
    cTxtStrmStck.Remove(stream);
    delete stream;
}

// ---- host commands ----------------------------------------------------------------

uint8_t* CFBlackBox::CreateText() {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate);
    if (!block) return nullptr;
    block->PutWordArgument(kObjTextContent);
    SENDCOMMAND(block);
    uint8_t* name = TakeNameResponse(block);
    FREECOMMAND(block);
    return name;
}

void CFBlackBox::MarkAsRoot(uint16_t kind, const uint8_t* name) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kMarkAsRoot);
    if (!block) return;
    block->PutWordArgument(kind);
    block->PutStringArgument(name, 0);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

// A failed command and an empty answer both end as an empty string, so callers test the first
// character. They test for null too, since even that one byte can be refused.
uint8_t* CFBlackBox::EnumerateRoot(uint16_t kind) {
    uint8_t* name = nullptr;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kEnumerate);
    if (block) {
        block->PutWordArgument(kEnumRoots);
        block->PutWordArgument(kind);
        SENDCOMMAND(block);
        name = TakeNameResponse(block);
        FREECOMMAND(block);
    }
    if (!name) name = QpNewArray<uint8_t>(1);
    return name;
}

void CFBlackBox::LoadText(const uint8_t* text) {
    if (!text || !*text) return;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kLoadText);
    if (!block) return;
    block->PutStringArgument(text, 0);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

void CFBlackBox::ClearText() {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kClear);
    if (!block) return;
    block->PutWordArgument(kClearAllText);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

// Headers and footers count as frames. Notes, bullets and other stream types give NO_TYPE, and
// TABLE does not come from here.
CFBlackBox::layout_type CFBlackBox::GetLayoutType(uint8_t streamType) {
    if (streamType == CFText::kMainBody) return PAGE;
    if (streamType == CFText::kFrame || CFText::IsHeaderOrFooter(streamType)) return FRAME;
    if (streamType == CFText::kCell) return CELL;
    return NO_TYPE;
}
