// The line-spacing record as the host's line and paragraph spacing.
#include "wordperfect/wp_spacing.h"

#include "blackbox/change.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_spacing.h"
#include "blackbox/text.h"

namespace {

// Twips as host units, the product clamped to what a host length carries.
int32_t TwipsToHostLength(uint32_t twips) {
    // A twip is a twentieth of a point, so the result is points with 16 fraction bits: 240 twips
    // give 240 * 65536 / 20 = 786432, which is 12 * 65536. The product is formed in 64 bits
    // because 65536 twips would already overflow 32.
    const uint64_t host = static_cast<uint64_t>(twips) * 65536u / 20u;
    return host > 0x7FFFFFFFu ? static_cast<int32_t>(0x7FFFFFFF) : static_cast<int32_t>(host);
}

uint16_t ClampWord(uint64_t value) { return value > 0xFFFFu ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(value); }

}  // namespace

void CWPLineSpacing::Clear() {
    cLineHeight = 0;
    cComputedSpacing = 0;
    cLeading = 0;
    cParagraphSpacing = 0;
    cWord = 0;
    cFactor = kSingleFactor;
    cbLineHeightChanged = 0;
    cbLeadingChanged = 0;
    cbFactorChanged = 0;
    cbParagraphSpacingChanged = 0;
}

void SetLeadingAdjustment(CWPLineSpacing* record, uint16_t leading) {
    // An equal leading returns before anything is touched, so repeating the same value keeps the
    // paragraph spacing and sets no flag.
    if (record == nullptr || record->cLeading == leading) return;
    record->cLeading = leading;
    record->cbLeadingChanged = 1;
    record->cParagraphSpacing = 0;
}

void SetMultipleLineSpacing(CFLineSpacing* spacing, const CWPLineSpacing* record) {
    if (spacing == nullptr || record == nullptr) return;
    spacing->SetSpacing(CFLineSpacing::MULTIPLE, 0);
    // The cast comes before the division so the fraction survives: a factor of 384 gives 1.5, not
    // 1.
    spacing->SetMultipleNumber(static_cast<double>(record->cFactor) / CWPLineSpacing::kSingleFactor);
}

void ImportLineSpacing(CWPLineSpacing* record, int16_t withParagraphSpacing, CFText* text) {
    if (record == nullptr || text == nullptr) return;
    text->Send();
    CFLineSpacing* spacing = static_cast<CFLineSpacing*>(text->GetObject(changekind::kLineSpacing, nullptr));
    if (spacing != nullptr) {
        if (record->cLineHeight != 0) {
            // A line height takes precedence over a leading on its own, and the factor scales both
            // together: height 240, leading 24 and factor 384 give 264 * 384 / 256 = 396 twips.
            const uint64_t sum = static_cast<uint64_t>(record->cLineHeight) + record->cLeading;
            record->cComputedSpacing = ClampWord(sum * record->cFactor / CWPLineSpacing::kSingleFactor);
            spacing->SetSpacing(CFLineSpacing::CUSTOM, 0);
            spacing->SetSize(TwipsToHostLength(record->cComputedSpacing));
        } else if (record->cLeading != 0) {
            // The leading scaled by the factor, in whole twips.
            const uint64_t scaled =
                static_cast<uint64_t>(record->cLeading) * record->cFactor / CWPLineSpacing::kSingleFactor;
            // Without a line height only the extra space is known, so the size is passed as
            // LEADING and cComputedSpacing keeps its former value.
            spacing->SetSpacing(CFLineSpacing::LEADING, 0);
            spacing->SetSize(TwipsToHostLength(ClampWord(scaled)));
        } else {
            SetMultipleLineSpacing(spacing, record);
        }
    }
    // This part does not depend on the line spacing object having been found.
    if (withParagraphSpacing) {
        CFParaSpacing* para = static_cast<CFParaSpacing*>(text->GetObject(changekind::kParaSpacing, nullptr));
        if (para != nullptr) {
            para->cSpacingBelow.SetSpacing(CFLineSpacing::CUSTOM, 0);
            para->cSpacingBelow.SetSize(TwipsToHostLength(record->cParagraphSpacing));
            para->SetException(CFParaSpacing::ALWAYS);
        }
    }
    text->Send();
}
