// CFBlackBox: the main body's content while the host loads the document on
// demand. Between demand-load calls the filter appends to the root content
// the host names; each call selects it and releases it before returning.
#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

enum : uint16_t {
    kPropAppending = 306,  // 0 while the filter appends, 1 when it stops
    kVerbDemandLoad = 71,
};

}  // namespace

void CFBlackBox::SetRootContent(const uint8_t* name) {
    QpFreeString(cpMainContent);
    cpMainContent = (name && *name) ? QpStrDup(name) : nullptr;
    if (CFText* stream = GetCurrentTextStream()) stream->SetContentName(cpMainContent, 1);
}

void CFBlackBox::SelectDemandLoadText() {
    // Selected already (by the main body's stream): one selection is enough.
    if (cbTextSelected || !cpCmdbuff) return;
    cpCmdbuff->SelectOnlyFoundry();
    SELECTNAMED(kObjTextContent, cpMainContent);
    SendRevisionNone(0);
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbDemandLoad)) {
        if (block->PutWordArgument(kPropAppending) && block->PutWordArgument(kPropAppending)) SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    SETSIMPLEPROPERTY(kPropAppending, 0);
    CheckFlowBreaks(1);
    cbTextSelected = 1;
}

void CFBlackBox::DeselectDemandLoadText() {
    // Not selected: the content alone is selected for the property, and
    // only that level is released, so that the levels of the caller stay
    // as they were.
    const bool selectedHere = !cbTextSelected;
    if (selectedHere) SELECTNAMED(kObjTextContent, cpMainContent);
    CheckFlowBreaks(0);
    SETSIMPLEPROPERTY(kPropAppending, 1);
    DESELECT();
    if (!selectedHere) DESELECT();
    cbTextSelected = 0;
}
