// The language of the text on export: the two letters of the language code.
#include "blackbox/language.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t { kMiscGroup = 0xD3, kLanguageSubfunction = 0x11 };

struct LanguageLetters {
    lang_type language;
    const char* letters;
};
// Each entry needs at least two letters, because WriteLanguageCode copies two characters without
// checking the length. Languages appear once each, so the order has no effect on the lookup.
constexpr LanguageLetters kLanguages[] = {
    {BB_CATALAN, "CA"},    {BB_BRITISHIZE, "CE"},       {BB_ITALIAN, "IT"},    {BB_CZECH, "CZ"},
    {BB_AUSTRALIAN, "OZ"}, {BB_NORWEGIAN, "NO"},        {BB_DANISH, "DK"},     {BB_FINNISH, "SU"},
    {BB_POLISH, "PL"},     {BB_DUTCH, "NL"},            {BB_FRENCH, "FR"},     {BB_PORTUGUESE, "PO"},
    {BB_AMERICAN, "US"},   {BB_FRENCH_CANADIAN, "CF"},  {BB_BRAZILIAN, "BR"},  {BB_BRITISH, "UK"},
    {BB_GERMAN, "DE"},     {BB_RUSSIAN, "RU"},          {BB_SWISSGERMAN, "SD"}, {BB_GREEK, "GR"},
    {BB_SPANISH, "ES"},    {BB_HUNGARIAN, "MA"},        {BB_SWEDISH, "SV"},    {BB_ICELANDIC, "IS"},
};

}  // namespace

// The result is never null and points to a string literal, so the caller must not free it.
const char* LanguageCode(lang_type language) {
    for (const LanguageLetters& l : kLanguages) {
        if (l.language == language) return l.letters;
    }
    return "XX";
}

int16_t WriteLanguageCode(lang_type language, CWPVarCode* code) {
    if (code == nullptr || code->cpData == nullptr || code->cDataLength < 8) return 1;
    const char* letters = LanguageCode(language);
    // Bytes 0 and 1 stay as PrepareWrite left them. For BB_GERMAN, byte 2 becomes 'D' and byte 3
    // 'E'.
    code->cpData[2] = static_cast<uint8_t>(letters[0]);
    code->cpData[3] = static_cast<uint8_t>(letters[1]);
    return WriteCheckedCode(code);
}

// The change flag is not looked at here: ExportCharChanges tests it before calling, and any other
// caller gets a code on every call that PrepareWrite accepts.
void ExportLanguage(CFLanguage* language, CWPWriter* writer) {
    if (language == nullptr || writer == nullptr) return;
    CWPVarCode code(kMiscGroup, kLanguageSubfunction);
    if (code.PrepareWrite()) writer->Check(WriteLanguageCode(language->cLanguage, &code));
}
