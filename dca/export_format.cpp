// Attribute changes of the host text on export: at the start of each
// paragraph and before text within it.
#include "blackbox/alignment.h"
#include "blackbox/change.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/export.h"
#include "dca/state.h"
#include "dca/styles.h"

namespace {

enum : uint16_t { kLeft = 0x0020, kJustify = 0x0100, kRight = 0x0400, kCentre = 0x0800 };

// The paragraph style changed: a changed style node, or every property is
// due after the export start or a new format unit.
bool StyleChanged(CFText* stream) {
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kParagraphStyle) : nullptr;
    if (node == nullptr || !(node->ChangeOn() || gpDCAState->cbFormatChangePending)) return false;
    node->SetChangeOff();
    return true;
}

}  // namespace

void ApplyAlignmentState(CFText* stream, const CFStyle* style) {
    CDCAState* s = gpDCAState;
    CFChangeNode* node = stream ? stream->cChangeChain.GetNode(changekind::kAlignment) : nullptr;
    const CFAlignment* alignment = node ? static_cast<const CFAlignment*>(node) : (style ? &style->cAlign : nullptr);
    const uint16_t value = alignment ? alignment->cAlignment : CFAlignment::NOALIGNMENT;
    switch (value) {
    case CFAlignment::LEFT:
        s->cAlignmentCode = kLeft;
        break;
    case CFAlignment::JUSTIFY:
        s->cAlignmentCode = kJustify;
        break;
    case CFAlignment::RIGHT: s->cAlignmentCode = kRight; break;
    case CFAlignment::CENTER: s->cAlignmentCode = kCentre; break;
    default: s->cAlignmentCode = 0; break;
    }
    if (node != nullptr) node->SetChangeOff();
}

int16_t ExportAttributes(CFText* stream, uint8_t token) {
    (void)token;
    CDCAState* s = gpDCAState;
    s->SetParagraphFlags(1);
    CFStyle* style = GetParagraphHostStyle();
    if (style == nullptr) return 0;
    if (CDCAContainer* container = s->CurrentContainer()) container->UpdateIndents();
    StyleChanged(stream);
    ApplyAlignmentState(stream, style);
    s->cbFormatChangePending = 0;
    delete style;
    return 0;
}

int16_t ExportPendingFontChange(CFText* stream) {
    gbSkipParaEnd = 0;
    if (!gpDCAState->ParagraphStarted()) {
        CFStyle* style = GetParagraphHostStyle();
        ApplyAlignmentState(stream, style);
        delete style;
    }
    return 0;
}
