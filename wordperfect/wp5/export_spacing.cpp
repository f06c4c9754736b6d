// The 5.x codes of line height, line spacing, leading and the space below
// paragraphs, from the state's line-spacing record.
#include <initializer_list>
#include <utility>

#include "blackbox/change.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_spacing.h"
#include "blackbox/text.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

// Turns changes held in a line-spacing record into variable codes. StoreParaSpacing puts the space
// below a paragraph into the record; WriteSpacingCodes later goes through the changed flags,
// prepares a code for each group that is set and has a small writer fill in its words. A writer's
// 0 counts as written, and WriteSpacingCodes itself returns 0 if at least one code went out,
// otherwise 1, also when nothing had changed.
enum : uint8_t {
    kFormatGroup = 0xD0,
    kLineHeightSubfunction = 0,
    kLineSpacingSubfunction = 2,
    kMiscGroup = 0xD9,
    kLeadingSubfunction = 5,
};

// A prepared variable code with data words at the given offsets.
int16_t WriteWords(CWPVarCode* code, uint16_t dataBytes, std::initializer_list<std::pair<uint16_t, uint16_t>> words) {
    // Four bytes beyond the data words must fit too: 8 data bytes need a length of at least 12.
    // The caller keeps each offset at or below dataBytes - 2.
    if (code == nullptr || code->cpData == nullptr || code->cDataLength < dataBytes + 4u) return 1;
    for (const auto& w : words) PutWord(code->cpData + w.first, w.second);
    return WriteCheckedCode(code);
}

}  // namespace

int16_t WriteLineSpacing(uint16_t factor, CWPVarCode* code) { return WriteWords(code, 4, {{0, 0}, {2, factor}}); }

int16_t WriteLineHeight(uint16_t height, CWPVarCode* code) {
    return WriteWords(code, 4, {{0, 0}, {2, TwipsToWP(height)}});
}

int16_t WriteLeadingAdjustment(uint16_t first, uint16_t second, CWPVarCode* code) {
    return WriteWords(code, 8, {{0, 0}, {2, 0}, {4, first}, {6, second}});
}

void StoreParaSpacing(CFParaSpacing* spacing, CWPLineSpacing* record) {
    if (spacing == nullptr || record == nullptr || !spacing->ChangeOn()) return;
    // The space above has no code in this format: only the space below is kept.
    uint16_t below = 0;
    // A revert to style stores 0. Otherwise the record's line height feeds the conversion, so it
    // must be current by now; a failed conversion leaves the record as it was.
    if (!spacing->IsRevertToStyle() && !SpacingMemberSpace(spacing->cSpacingBelow, record->cLineHeight, &below)) return;
    StoreChanged(&record->cParagraphSpacing, &record->cbParagraphSpacingChanged, below);
}

int16_t WriteSpacingCodes(CWPLineSpacing* record) {
    if (record == nullptr) return 1;
    int16_t ok = 1;
    if (record->cbParagraphSpacingChanged || record->cbLeadingChanged) {
        // The second word is leading plus the space below: 20 and 100 twips go out as 20 and 120,
        // converted. The 64-bit sum cannot wrap before clamping.
        const uint16_t sum = ClampWord(static_cast<int64_t>(record->cLeading) + record->cParagraphSpacing);
        CWPVarCode code(kMiscGroup, kLeadingSubfunction);
        if (code.PrepareWrite() && !WriteLeadingAdjustment(TwipsToWP(record->cLeading), TwipsToWP(sum), &code)) ok = 0;
        record->cParagraphSpacing = sum;
        record->cbParagraphSpacingChanged = 0;
        record->cbLeadingChanged = 0;
    }
    if (record->cbLineHeightChanged) {
        // Cleared before the attempt, so a code that fails is not retried on the next call.
        record->cbLineHeightChanged = 0;
        CWPVarCode code(kFormatGroup, kLineHeightSubfunction);
        if (code.PrepareWrite() && !WriteLineHeight(record->cLineHeight, &code)) ok = 0;
    }
    if (record->cbFactorChanged) {
        record->cbFactorChanged = 0;
        CWPVarCode code(kFormatGroup, kLineSpacingSubfunction);
        // The factor goes out as stored, without the unit conversion the height gets.
        if (code.PrepareWrite() && !WriteLineSpacing(record->cFactor, &code)) ok = 0;
    }
    return ok;
}
