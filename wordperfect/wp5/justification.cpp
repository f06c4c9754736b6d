// Paragraph justification.
#include "blackbox/alignment.h"
#include "blackbox/text.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"

// The arguments win over the code: a given text replaces the code's own, and a value other than 0
// replaces the mode byte at data offset 1.
void ImportJustification(CWPVarCode* code, uint8_t value, CFText* text) {
    CFText* target = text ? text : (code ? code->cpText : nullptr);
    if (target == nullptr) return;
    uint8_t mode = value;
    if (mode == 0) {
        if (!CodeDataView(code).Byte(1, &mode)) return;
    }
    target->Send();
    CFAlignment* alignment = static_cast<CFAlignment*>(target->GetObject(changekind::kAlignment, nullptr));
    if (alignment == nullptr) return;
    // A mode byte of 0 read from the code also ends in the default case, so only 1, 2 and 3 set an
    // alignment.
    switch (mode) {
    case 1: alignment->Set(CFAlignment::JUSTIFY); break;
    case 2: alignment->Set(CFAlignment::CENTER); break;
    case 3: alignment->Set(CFAlignment::RIGHT); break;
    default:
        // Left (and any other mode) is what the style gives.
        alignment->SetRevertToStyle(1);
        break;
    }
}
