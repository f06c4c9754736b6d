// The 5.x codes of the formatting the export loop writes before each
// token: the code bytes of the core's change writers, the language letters,
// the underline mode and the no-hyphenation codes.
#include "wordperfect/wp5/export_format.h"

#include "blackbox/text_attributes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t { kHyphenationOn = 0x9E, kHyphenationOff = 0x9F };

constexpr CWPLanguageLetters kLanguages[] = {
    {BB_CATALAN, "CA"},    {BB_BRITISHIZE, "CE"},       {BB_ITALIAN, "IT"},    {BB_CZECH, "CZ"},
    {BB_AUSTRALIAN, "OZ"}, {BB_NORWEGIAN, "NO"},        {BB_DANISH, "DK"},     {BB_FINNISH, "SU"},
    {BB_POLISH, "PL"},     {BB_DUTCH, "NL"},            {BB_FRENCH, "FR"},     {BB_PORTUGUESE, "PO"},
    {BB_AMERICAN, "US"},   {BB_FRENCH_CANADIAN, "CF"},  {BB_BRAZILIAN, "BR"},  {BB_BRITISH, "UK"},
    {BB_GERMAN, "DE"},     {BB_RUSSIAN, "RU"},          {BB_SWISSGERMAN, "SD"}, {BB_GREEK, "GR"},
    {BB_SPANISH, "ES"},    {BB_HUNGARIAN, "MA"},        {BB_SWEDISH, "SV"},    {BB_ICELANDIC, "IS"},
};

// Attributes 0xC3/0xC4; colour 0xD1/0; underline mode 0xD3/1; language
// 0xD3/0x11 from data 2; tab set 0xD0/4; justification 0xD0/6 at data 1.
const CWPChangeCodes kCodes = {0xC3, 0xC4, 0xD1, 0, 0xD3, 1, 0xD3, 0x11, 2, kLanguages,
                               static_cast<uint8_t>(sizeof kLanguages / sizeof kLanguages[0]),
                               0xD0, 4, 0xD0, 6, 1};

}  // namespace

const CWPChangeCodes& FilterChangeCodes() { return kCodes; }

// The data is the code's values alone.
int16_t WriteChangeCode(CWPVarCode* code, uint16_t) { return WriteCheckedCode(code); }

int16_t WriteUnderlineMode(CWPVarCode* code, int16_t wordUnderline) {
    if (code == nullptr || code->cpData == nullptr || code->cDataLength < 6) return 1;
    code->cpData[0] = wordUnderline ? 1 : 0;
    code->cpData[1] = wordUnderline ? 0 : 1;
    return WriteCheckedCode(code);
}


void ExportTextAttributes(CFTextAttributes* attributes, CWPWriter* writer) {
    CWPState* state = WPState();
    if (attributes == nullptr || writer == nullptr || state == nullptr) return;
    // What is written follows what is in force, changed or not: a run that
    // keeps no hyphenation after a hard hyphen's run still needs its code.
    const bool noHyphenation = (attributes->cAttrOn & CFTextAttributes::HYPHEN) != 0;
    if (noHyphenation && !state->cbExportedTextAttribute) {
        writer->Check(WriteSingleByteCode(kHyphenationOff));
        state->cbExportedTextAttribute = 1;
    } else if (!noHyphenation && state->cbExportedTextAttribute) {
        // Off, or back to the style's (which has no code): hyphenation
        // comes back on, or the rest of the document would keep it off.
        writer->Check(WriteSingleByteCode(kHyphenationOn));
        state->cbExportedTextAttribute = 0;
    }
}
