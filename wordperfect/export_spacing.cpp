// Line and paragraph spacing on export: the nodes go through the state's
// line-spacing record, so that each code is written only when its value
// changes; the line-spacing node is stored alike in both filters.
#include "blackbox/change.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_spacing.h"
#include "blackbox/text.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

uint16_t ClampWord(double value) {
    // Tested as a negation because a comparison with NaN is false; value <= 0 would let NaN
    // through to the cast, where the result is undefined.
    if (!(value > 0)) return 0;  // also NaN
    return value >= 65535.0 ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(value);
}

uint16_t ClampWord(int64_t value) {
    if (value < 0) return 0;
    return value > 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(value);
}

uint16_t TwipsWord(int32_t host) { return ClampWord(static_cast<int64_t>(HostToTwips(host))); }

// A fraction is cut off, not rounded: 1.5 gives 384, 1.15 gives 294 (from 294.4), and 256 or more
// stops at 65535.
uint16_t SpacingFactor(double number) { return ClampWord(number * CWPLineSpacing::kSingleFactor); }

// Raises the flag but does not lower it, so a change recorded earlier survives a later equal value
// until WriteSpacingCodes clears the flags.
void StoreChanged(uint16_t* member, int16_t* changed, uint16_t value) {
    if (*member == value) return;
    *member = value;
    *changed = 1;
}

// The space of one paragraph-spacing member, or false when its kind leaves
// the record as it is.
bool SpacingMemberSpace(const CFLineSpacing& member, uint16_t lineHeight, uint16_t* space) {
    // Widened so that the products cannot wrap: a height of 40000 doubled is 80000, which
    // ClampWord holds at 65535.
    const double height = lineHeight;
    switch (member.cSpacing) {
    case CFLineSpacing::NO_SPACING: *space = 0; return true;
    case CFLineSpacing::CUSTOM: *space = ClampWord(TwipsWord(member.cSize) * member.cNumber); return true;
    case CFLineSpacing::SINGLE: *space = lineHeight; return true;
    case CFLineSpacing::ONE_AND_HALF: *space = ClampWord(height * 1.5); return true;
    case CFLineSpacing::DOUBLE: *space = ClampWord(height * 2); return true;
    // The leading is added before multiplying: height 240, size 40 twips and number 1.5 give 420.
    case CFLineSpacing::LEADING: *space = ClampWord((TwipsWord(member.cSize) + height) * member.cNumber); return true;
    case CFLineSpacing::MULTIPLE: *space = ClampWord(height * member.cNumber); return true;
    default: return false;
    }
}

void StoreLineSpacing(CFLineSpacing* spacing, CWPLineSpacing* record) {
    if (spacing == nullptr || record == nullptr || !spacing->ChangeOn()) return;
    // These defaults are also what a node reverting to the style stores. Each kind overrides just
    // its own values and all three are stored below, so going from CUSTOM to DOUBLE sets the
    // height back to 0 as well as the factor to 512.
    uint16_t height = 0;
    uint16_t factor = CWPLineSpacing::kSingleFactor;
    uint16_t leading = 0;
    if (!spacing->IsRevertToStyle()) {
        switch (spacing->cSpacing) {
        case CFLineSpacing::SINGLE: break;
        case CFLineSpacing::ONE_AND_HALF: factor = 384; break;
        case CFLineSpacing::DOUBLE: factor = 512; break;
        case CFLineSpacing::MULTIPLE: factor = SpacingFactor(spacing->cNumber); break;
        case CFLineSpacing::LEADING:
            factor = SpacingFactor(spacing->cNumber);
            leading = TwipsWord(spacing->cSize);
            break;
        case CFLineSpacing::CUSTOM:
            height = TwipsWord(spacing->cSize);
            factor = SpacingFactor(spacing->cNumber);
            break;
        default: return;  // no spacing: the record stays as it is
        }
    }
    StoreChanged(&record->cLineHeight, &record->cbLineHeightChanged, height);
    StoreChanged(&record->cFactor, &record->cbFactorChanged, factor);
    SetLeadingAdjustment(record, leading);
}

void ExportSpacingChanges(CFText* stream, CWPWriter* writer) {
    CWPState* state = WPState();
    CWPLineSpacing* record = state != nullptr ? state->cLineSpacing.Get() : nullptr;
    if (stream == nullptr || writer == nullptr || record == nullptr) return;
    CFChangeChain& chain = stream->cChangeChain;
    // Both nodes go into the record before the codes are written, line spacing first, so that
    // StoreParaSpacing finds the new line height and factor there. StoreLineSpacing ignores a null
    // node.
    StoreLineSpacing(static_cast<CFLineSpacing*>(chain.GetNode(changekind::kLineSpacing)), record);
    StoreParaSpacing(static_cast<CFParaSpacing*>(chain.GetNode(changekind::kParaSpacing)), record);
    writer->Check(WriteSpacingCodes(record));
}
