// Line height, line spacing, leading and the space below paragraphs on
// export, through the state's line-spacing record so that each code is
// written only when its value changes.
#include <initializer_list>
#include <utility>

#include "blackbox/change.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_spacing.h"
#include "blackbox/text.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kFormatGroup = 0xD0,
    kLineHeightSubfunction = 0,
    kLineSpacingSubfunction = 2,
    kMiscGroup = 0xD9,
    kLeadingSubfunction = 5,
};

// The limits are tested before the cast because converting a double outside the range of uint16_t
// is undefined. Fractions are cut off, so 360.7 gives 360.
uint16_t ClampWord(double value) {
    if (!(value > 0)) return 0;  // also NaN
    return value >= 65535.0 ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(value);
}

// Sums of words come here as int64_t so that they saturate instead of wrapping: 65000 + 1000 gives
// 65535. The cast at the call is needed, since a plain int would be ambiguous between the two
// overloads.
uint16_t ClampWord(int64_t value) {
    if (value < 0) return 0;
    return value > 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(value);
}

// A host length in whole twips, as a word.
uint16_t Twips(int32_t host) { return ClampWord(static_cast<int64_t>(HostToTwips(host))); }

// A count of zero or below gives factor 0, and one too large for a word stops at 0xFFFF.
uint16_t Factor(double number) { return ClampWord(number * CWPLineSpacing::kSingleFactor); }

// Raises the flag only on a real difference and never clears it; WriteSpacingCodes does that.
// Storing the same value twice therefore leads to no second code.
void Store(uint16_t* member, int16_t* changed, uint16_t value) {
    if (*member == value) return;
    *member = value;
    *changed = 1;
}

void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// A prepared variable code with data words at the given offsets.
int16_t WriteWords(CWPVarCode* code, uint16_t dataBytes, std::initializer_list<std::pair<uint16_t, uint16_t>> words) {
    // The check covers only the dataBytes the caller declares plus four more, so each offset in
    // words must stay at least two below dataBytes. A null or short code returns 1 and writes
    // nothing, which callers do not count as a failure.
    if (code == nullptr || code->cpData == nullptr || code->cDataLength < dataBytes + 4u) return 1;
    for (const auto& w : words) PutWord(code->cpData + w.first, w.second);
    return WriteCheckedCode(code);
}

// The space of one paragraph-spacing member, or false when its kind leaves
// the record as it is.
bool MemberSpace(const CFLineSpacing& member, uint16_t lineHeight, uint16_t* space) {
    const double height = lineHeight;
    switch (member.cSpacing) {
    case CFLineSpacing::NO_SPACING: *space = 0; return true;
    case CFLineSpacing::CUSTOM: *space = ClampWord(Twips(member.cSize) * member.cNumber); return true;
    case CFLineSpacing::SINGLE: *space = lineHeight; return true;
    case CFLineSpacing::ONE_AND_HALF: *space = ClampWord(height * 1.5); return true;
    case CFLineSpacing::DOUBLE: *space = ClampWord(height * 2); return true;
    // Leading is added to the line height before multiplying: a size of 40 twips, a height of 240
    // and a number of 2 give (40 + 240) * 2 = 560. CUSTOM leaves the height out.
    case CFLineSpacing::LEADING: *space = ClampWord((Twips(member.cSize) + height) * member.cNumber); return true;
    case CFLineSpacing::MULTIPLE: *space = ClampWord(height * member.cNumber); return true;
    default: return false;
    }
}

}  // namespace

int16_t WriteLineSpacing(uint16_t factor, CWPVarCode* code) { return WriteWords(code, 4, {{0, 0}, {2, factor}}); }

// The height comes in twips and is converted here, whereas WriteLeadingAdjustment expects words
// its caller has already converted.
int16_t WriteLineHeight(uint16_t height, CWPVarCode* code) {
    return WriteWords(code, 4, {{0, 0}, {2, TwipsToWP(height)}});
}

int16_t WriteLeadingAdjustment(uint16_t first, uint16_t second, CWPVarCode* code) {
    return WriteWords(code, 8, {{0, 0}, {2, 0}, {4, first}, {6, second}});
}

void StoreLineSpacing(CFLineSpacing* spacing, CWPLineSpacing* record) {
    if (spacing == nullptr || record == nullptr || !spacing->ChangeOn()) return;
    uint16_t height = 0;
    uint16_t factor = CWPLineSpacing::kSingleFactor;
    uint16_t leading = 0;
    // A revert to the style skips the switch, so the defaults set above are stored: height 0, the
    // single factor and no leading. That replaces whatever an earlier custom spacing left in the
    // record.
    if (!spacing->IsRevertToStyle()) {
        switch (spacing->cSpacing) {
        case CFLineSpacing::SINGLE: break;
        case CFLineSpacing::ONE_AND_HALF: factor = 384; break;
        case CFLineSpacing::DOUBLE: factor = 512; break;
        case CFLineSpacing::MULTIPLE: factor = Factor(spacing->cNumber); break;
        case CFLineSpacing::LEADING:
            factor = Factor(spacing->cNumber);
            leading = Twips(spacing->cSize);
            break;
        case CFLineSpacing::CUSTOM:
            height = Twips(spacing->cSize);
            factor = Factor(spacing->cNumber);
            break;
        default: return;  // no spacing: the record stays as it is
        }
    }
    Store(&record->cLineHeight, &record->cbLineHeightChanged, height);
    Store(&record->cFactor, &record->cbFactorChanged, factor);
    SetLeadingAdjustment(record, leading);
}

void StoreParaSpacing(CFParaSpacing* spacing, CWPLineSpacing* record) {
    if (spacing == nullptr || record == nullptr || !spacing->ChangeOn()) return;
    // The space above has no code in this format: only the space below is kept.
    uint16_t below = 0;
    // The space below can depend on the line height already in the record, so the line spacing
    // must have been stored first.
    if (!spacing->IsRevertToStyle() && !MemberSpace(spacing->cSpacingBelow, record->cLineHeight, &below)) return;
    Store(&record->cParagraphSpacing, &record->cbParagraphSpacingChanged, below);
}

int16_t WriteSpacingCodes(CWPLineSpacing* record) {
    if (record == nullptr) return 1;
    int16_t ok = 1;
    if (record->cbParagraphSpacingChanged || record->cbLeadingChanged) {
        // The second word of the code is leading plus paragraph spacing: a leading of 40 with 200
        // below sends the converted values of 40 and 240.
        const uint16_t sum = ClampWord(static_cast<int64_t>(record->cLeading) + record->cParagraphSpacing);
        CWPVarCode code(kMiscGroup, kLeadingSubfunction);
        if (code.PrepareWrite() && !WriteLeadingAdjustment(TwipsToWP(record->cLeading), TwipsToWP(sum), &code)) ok = 0;
        record->cParagraphSpacing = sum;
        record->cbParagraphSpacingChanged = 0;
        record->cbLeadingChanged = 0;
    }
    if (record->cbLineHeightChanged) {
        // The flag is cleared before the attempt, so a change is tried once and a failed write is
        // not repeated by the next call. A failure only sets ok to 0; the codes after it are still
        // tried.
        record->cbLineHeightChanged = 0;
        CWPVarCode code(kFormatGroup, kLineHeightSubfunction);
        if (code.PrepareWrite() && !WriteLineHeight(record->cLineHeight, &code)) ok = 0;
    }
    if (record->cbFactorChanged) {
        record->cbFactorChanged = 0;
        CWPVarCode code(kFormatGroup, kLineSpacingSubfunction);
        if (code.PrepareWrite() && !WriteLineSpacing(record->cFactor, &code)) ok = 0;
    }
    return ok;
}

void ExportSpacingChanges(CFText* stream, CWPWriter* writer) {
    CWPState* state = WPState();
    CWPLineSpacing* record = state != nullptr ? state->cLineSpacing.Get() : nullptr;
    if (stream == nullptr || writer == nullptr || record == nullptr) return;
    CFChangeChain& chain = stream->cChangeChain;
    // A missing node comes back as null, which both store functions accept by leaving the record
    // alone. The line spacing goes first because the paragraph spacing reads the height it stores.
    StoreLineSpacing(static_cast<CFLineSpacing*>(chain.GetNode(changekind::kLineSpacing)), record);
    StoreParaSpacing(static_cast<CFParaSpacing*>(chain.GetNode(changekind::kParaSpacing)), record);
    writer->Check(WriteSpacingCodes(record));
}
