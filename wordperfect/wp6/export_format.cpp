// The 6.x codes of the formatting the export loop writes before each
// token: the code bytes of the core's change writers, the language
// letters, the underline mode, the text attributes, tab sets, indents,
// spacing and margins. Each variable-length code's data begins with the
// flags byte 0 and the size of its non-deletable data; the values follow
// from data offset 3.
#include "blackbox/change.h"
#include "blackbox/indent.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_spacing.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp6/export_format.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kPageGroup = 0xD1,
    kColumnGroup = 0xD2,
    kLeftMarginSubgroup = 0,
    kRightMarginSubgroup = 1,
    kParagraphGroup = 0xD3,
    kLineHeightSubgroup = 0,
    kLineSpacingSubgroup = 1,
    kTextAttributeSubgroup = 6,
    kLeadingSubgroup = 7,
    kParagraphSpacingSubgroup = 10,
    kFirstIndentSubgroup = 11,
    kLeftIndentSubgroup = 12,
    kRightIndentSubgroup = 13,
};

// Where the values of a code's data begin.
constexpr uint16_t kValuesAt = 3;
// The text attribute the no-hyphenation code carries.
constexpr uint16_t kNoHyphenation = 2;

// kCodes keeps a pointer to this table and its length as one byte, so the table must outlive it
// and stay within 255 rows.
constexpr CWPLanguageLetters kLanguages[] = {
    {BB_CATALAN, "CA"},    {BB_AUSTRALIAN, "OZ"},       {BB_ITALIAN, "IT"},    {BB_CZECH, "CZ"},
    {BB_FINNISH, "SU"},    {BB_NORWEGIAN, "NO"},        {BB_DANISH, "DK"},     {BB_FRENCH, "FR"},
    {BB_POLISH, "PL"},     {BB_DUTCH, "NL"},            {BB_FRENCH_CANADIAN, "LF"}, {BB_PORTUGUESE, "PO"},
    {BB_AMERICAN, "EN"},   {BB_GERMAN, "DE"},           {BB_BRAZILIAN, "BR"},  {BB_BRITISH, "UK"},
    {BB_SWISSGERMAN, "SD"}, {BB_RUSSIAN, "RU"},         {BB_BRITISHIZE, "CE"}, {BB_GREEK, "GR"},
    {BB_SPANISH, "ES"},    {BB_HUNGARIAN, "MA"},        {BB_SWEDISH, "SV"},    {BB_ICELANDIC, "IS"},
};

// Attributes 0xF2/0xF3; colour 0xD4/24; underline mode 0xD4/2; language
// 0xD4/28; tab set 0xD3/4; justification 0xD3/5; values from data 3.
const CWPChangeCodes kCodes = {0xF2, 0xF3, 0xD4, 24, 0xD4, 2, 0xD4, 28, kValuesAt, kLanguages,
                               static_cast<uint8_t>(sizeof kLanguages / sizeof kLanguages[0]),
                               0xD3, 4, 0xD3, 5, kValuesAt};

// The code's buffer holds its values up to data offset end.
bool Holds(const CWPVarCode* code, uint32_t end) {
    // The end is one past the last byte to be written: a word at offset 3 needs 5 bytes.
    return code != nullptr && code->cpData != nullptr && code->cAvailable >= end;
}

// A code of group and subgroup with one word value (non-deletable size 2).
int16_t WriteWordCode(uint8_t group, uint8_t subgroup, uint16_t value) {
    // A code that cannot be prepared or is too small is skipped and returns 1; a 0 can only come
    // from the write itself.
    CWPVarCode code(group, subgroup);
    if (!code.PrepareWrite() || !Holds(&code, kValuesAt + 2)) return 1;
    PutWord(code.cpData + kValuesAt, value);
    return WriteChangeCode(&code, 2);
}

// A signed WordPerfect length from host units, as a word of the file.
uint16_t HostWord(int32_t host) { return WPWord(TwipsToWPSigned(HostToTwips(host))); }

}  // namespace

const CWPChangeCodes& FilterChangeCodes() { return kCodes; }

// The last step for a variable-length code: it fills offsets 0 to 2 and writes the code out, so
// the values must be in place from offset 3 before the call. The size is the caller's figure and
// is not checked against them.
int16_t WriteChangeCode(CWPVarCode* code, uint16_t nonDeletable) {
    if (!Holds(code, kValuesAt)) return 1;
    code->cpData[0] = 0;
    PutWord(code->cpData + 1, nonDeletable);
    return WriteCheckedCode(code);
}

int16_t WriteUnderlineMode(CWPVarCode* code, int16_t wordUnderline) {
    if (!Holds(code, kValuesAt + 1)) return 1;
    // The byte is the reverse of the argument: 0 for word underline, 1 without it.
    code->cpData[kValuesAt] = wordUnderline ? 0 : 1;
    return WriteChangeCode(code, 1);
}

void ExportTextAttributes(CFTextAttributes* attributes, CWPWriter* writer) {
    CWPState* state = WPState();
    if (attributes == nullptr || writer == nullptr || state == nullptr || !attributes->ChangeOn()) return;
    CWPVarCode code(kParagraphGroup, kTextAttributeSubgroup);
    if (!code.PrepareWrite() || !Holds(&code, kValuesAt + 1)) return;
    // cbExportedTextAttribute remembers between calls that no-hyphenation is on: the on bit counts
    // only while it is clear, the off bit only while it is set.
    if ((attributes->cAttrOn & kNoHyphenation) && !state->cbExportedTextAttribute) {
        code.cpData[kValuesAt] = 1;
        state->cbExportedTextAttribute = 1;
    } else if ((attributes->cAttrOff & kNoHyphenation) && state->cbExportedTextAttribute) {
        state->cbExportedTextAttribute = 0;
    }
    writer->Check(WriteChangeCode(&code, 1));
}

// The leader is a bit on top of the type: a right tab with dots gives 2 + 0x10 = 0x12.
uint8_t TabTypeCode(const CFTab* tab) { return TabTypeByte(tab, 0x10); }

// Goes over the stops twice, once to count them for the allocation and once to fill them in.
// Returns 1 with nothing written when there is no change, no stop or no buffer.
int16_t WriteTabSet(CFTabSet* tabSet, CFText* stream, CWPVarCode* code) {
    if (tabSet == nullptr || !tabSet->ChangeOn() || code == nullptr) return 1;
    // Declared out here because stops may point at it until the last stop is written.
    CFTabSet inForce;
    const CFTabSet* stops = tabSet;
    // A set marked kNotSet stands for the one in force in the stream, so that one's stops are
    // looked up and written instead.
    if (tabSet->cNumber == CFTabSet::kNotSet) {
        FindTabSet(stream, &inForce);
        stops = &inForce;
    }
    uint16_t count = 0;
    // The cap of 64 keeps the count within its one byte at data[6]; stops past it are dropped.
    for (const CFTab* tab = stops->FirstTab(); tab != nullptr && count < kMaxTabStops; tab = tab->NextTab()) ++count;
    if (count == 0) return 1;
    const uint16_t nonDeletable = static_cast<uint16_t>(3 * count);
    // Five stops take 15 bytes from offset 7, so at least 22 must be held; 14 + 15 = 29 are asked
    // for.
    if (!code->AllocData(static_cast<uint16_t>(14 + nonDeletable)) || !Holds(code, 7u + nonDeletable)) return 1;
    uint8_t* data = code->cpData;
    data[kValuesAt] = 0;
    PutWord(data + 4, 0);
    data[6] = static_cast<uint8_t>(count);
    // Positions from the page's edge, summed in twips (32 bits) and then
    // made units, so that the import's units come back to the same twips.
    const int32_t leftMargin = PageLeftMargin();
    uint16_t at = 7;
    uint16_t written = 0;
    // A stop is a type byte and a position word. The count is tested again because a list cut at
    // the cap would otherwise run past the space reserved for it.
    for (const CFTab* tab = stops->FirstTab(); tab != nullptr && written < count; tab = tab->NextTab(), ++written) {
        data[at] = TabTypeCode(tab);
        PutWord(data + at + 1, WPWord(TwipsToWPSigned(HostToTwips(tab->cPosition) + leftMargin)));
        at = static_cast<uint16_t>(at + 3);
    }
    return WriteChangeCode(code, nonDeletable);
}

// The margins come in WordPerfect units already. The right code is still written when the left one
// fails, and the result is 0 if either did.
int16_t WriteMarginCode(CWPPage*, uint16_t left, uint16_t right) {
    int16_t ok = WriteWordCode(kColumnGroup, kLeftMarginSubgroup, left);
    if (!WriteWordCode(kColumnGroup, kRightMarginSubgroup, right)) ok = 0;
    return ok;
}

// The page keeps its margins in twips, hence the conversion before WriteMarginCode.
int16_t WritePageMargins(CWPPage* page) {
    if (page == nullptr) return 1;
    return WriteMarginCode(page, TwipsToWP(page->cLeftMargin), TwipsToWP(page->cRightMargin));
}

// The left indent is the sum of two words, capped at 0xFFFF: 0xFFF0 and 0x20 would otherwise wrap
// to 0x10, a tiny indent in place of a wide one. A failed code does not hold back the ones after
// it.
int16_t WriteParagraphIndents(const CFIndent* indent) {
    if (indent == nullptr) return 1;
    int16_t ok = WriteWordCode(kParagraphGroup, kLeftIndentSubgroup,
                               HostWord(indent->cAll) > 0xFFFF - HostWord(indent->cRest)
                                   ? static_cast<uint16_t>(0xFFFF)
                                   : static_cast<uint16_t>(HostWord(indent->cAll) + HostWord(indent->cRest)));
    if (!WriteWordCode(kParagraphGroup, kRightIndentSubgroup, HostWord(indent->cRight))) ok = 0;
    if (!WriteWordCode(kParagraphGroup, kFirstIndentSubgroup, HostWord(indent->cFirst))) ok = 0;
    return ok;
}

void ExportIndents(CFIndent* indent, CFText*, CWPWriter* writer) {
    CWPState* state = WPState();
    if (writer == nullptr || state == nullptr) return;
    // Moved margins are written ahead of the indents, and even if the indent has not changed. The
    // word is cleared so that the codes go out once per move.
    if (state->cExportLayoutWords[kMarginsMovedWord]) {
        writer->Check(WritePageMargins(state->cPage.Get()));
        state->cExportLayoutWords[kMarginsMovedWord] = 0;
    }
    if (indent == nullptr || !indent->ChangeOn()) return;
    writer->Check(WriteParagraphIndents(indent));
    // Without this the same indents would be written again at the next call.
    indent->SetChangeOff();
}

// ---- spacing -----------------------------------------------------------------------------

int16_t WriteLineSpacing(uint16_t factor, CWPVarCode* code) {
    if (!Holds(code, kValuesAt + 4)) return 1;
    // One and a half lines is factor 384: 384 * 256 = 0x18000, written as the low word 0x8000 and
    // then the high word 1. The product needs 32 bits.
    const uint32_t value = static_cast<uint32_t>(factor) * CWPLineSpacing::kSingleFactor;
    PutWord(code->cpData + kValuesAt, static_cast<uint16_t>(value & 0xFFFF));
    PutWord(code->cpData + kValuesAt + 2, static_cast<uint16_t>(value >> 16));
    return WriteChangeCode(code, 4);
}

int16_t WriteLineHeight(uint16_t height, CWPVarCode* code) {
    if (!Holds(code, kValuesAt + 2)) return 1;
    PutWord(code->cpData + kValuesAt, TwipsToWP(height));
    return WriteChangeCode(code, 2);
}

// Puts a changed spacing into the record only; the code for the space below goes out when
// WriteSpacingCodes finds its flag set.
void StoreParaSpacing(CFParaSpacing* spacing, CWPLineSpacing* record) {
    if (spacing == nullptr || record == nullptr || !spacing->ChangeOn()) return;
    // The space above is kept for the record only: no code carries it.
    int16_t aboveChanged = 0;
    // Reverting to the style stores 0 for both spaces and ends here, so the members' own values
    // are not used.
    if (spacing->IsRevertToStyle()) {
        StoreChanged(&record->cWord, &aboveChanged, 0);
        StoreChanged(&record->cParagraphSpacing, &record->cbParagraphSpacingChanged, 0);
        return;
    }
    // If SpacingMemberSpace gives no space, the record keeps the one it had.
    uint16_t above = 0;
    if (SpacingMemberSpace(spacing->cSpacingAbove, record->cLineHeight, &above))
        StoreChanged(&record->cWord, &aboveChanged, above);
    const CFLineSpacing& below = spacing->cSpacingBelow;
    uint16_t factor = 0;
    // Factors are in 256ths of a line, so 1.5 lines is 1.5 * 256 = 384. A kind not listed leaves
    // the paragraph spacing as it was, though the space above may have been stored by then.
    switch (below.cSpacing) {
    case CFLineSpacing::NO_SPACING: factor = 0; break;
    case CFLineSpacing::SINGLE: factor = 256; break;
    case CFLineSpacing::ONE_AND_HALF: factor = 384; break;
    case CFLineSpacing::DOUBLE: factor = 512; break;
    case CFLineSpacing::CUSTOM:
    case CFLineSpacing::LEADING:
    case CFLineSpacing::MULTIPLE: factor = SpacingFactor(below.cNumber); break;
    default: return;
    }
    StoreChanged(&record->cParagraphSpacing, &record->cbParagraphSpacingChanged, factor);
}

// Writes a code for each flagged value, in a fixed order: paragraph spacing, leading, line height,
// line factor. A failed write turns the result to 0 but does not stop the later ones.
int16_t WriteSpacingCodes(CWPLineSpacing* record) {
    if (record == nullptr) return 1;
    int16_t ok = 1;
    if (record->cbParagraphSpacingChanged) {
        CWPVarCode code(kParagraphGroup, kParagraphSpacingSubgroup);
        if (code.PrepareWrite() && !WriteLineSpacing(record->cParagraphSpacing, &code)) ok = 0;
    }
    if (record->cbLeadingChanged) {
        CWPVarCode code(kParagraphGroup, kLeadingSubgroup);
        if (code.PrepareWrite() && Holds(&code, kValuesAt + 2)) {
            PutWord(code.cpData + kValuesAt, TwipsToWP(record->cLeading));
            if (!WriteChangeCode(&code, 1)) ok = 0;
        }
    }
    // The flags are cleared whether or not the writes worked, so a failed code is not tried again
    // at the next call.
    record->cbParagraphSpacingChanged = 0;
    record->cbLeadingChanged = 0;
    if (record->cbLineHeightChanged) {
        record->cbLineHeightChanged = 0;
        CWPVarCode code(kParagraphGroup, kLineHeightSubgroup);
        if (code.PrepareWrite() && !WriteLineHeight(record->cLineHeight, &code)) ok = 0;
    }
    if (record->cbFactorChanged) {
        record->cbFactorChanged = 0;
        CWPVarCode code(kParagraphGroup, kLineSpacingSubgroup);
        if (code.PrepareWrite() && !WriteLineSpacing(record->cFactor, &code)) ok = 0;
    }
    return ok;
}
