/*
 * Switches a change between its own values and those of the style, and lists the kinds the chain
 * may create.
 */
#include "blackbox/change.h"

void CFBaseChange::SetRevertToStyle(int16_t on) {
    if (!on) {
        cbRevertToStyle = 0;
        return;
    }
    // A repeated call neither marks the change again nor clears the values a second time.
    if (cbRevertToStyle) return;
    cbChanged = 1;
    cbRevertToStyle = 1;
    ClearValues();
}

namespace changekind {
bool IsKnownKind(uint32_t kind) {
    switch (kind) {
        case kIndent:
        case kAlignment:
        case kFont:
        case kTextAttributes:
        case kLineSpacing:
        case kTabSet:
        case kParaLines:
        case kParagraphStyle:
        case kCharacterStyle:
        case kParaSpacing:
        case kBreak:
        case kSpecialEffects:
        case kLanguage:
            return true;
        default:
            return false;
    }
}
}  // namespace changekind
