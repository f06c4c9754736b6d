// The language of the text on export: the two letters of the language code.
#include "blackbox/language.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_writer.h"

// The result points into the filter's table or at a literal, so the caller must not free it.
const char* LanguageCode(lang_type language) {
    const CWPChangeCodes& codes = FilterChangeCodes();
    for (uint8_t i = 0; i < codes.cLanguageCount; ++i) {
        if (codes.cpLanguages[i].cLanguage == language) return codes.cpLanguages[i].cpLetters;
    }
    // LanguageFromCode lists no XX either, so such text comes back as the system language on
    // import.
    return "XX";
}

int16_t WriteLanguageCode(lang_type language, CWPVarCode* code) {
    const uint8_t at = FilterChangeCodes().cLanguageAt;
    // Room for the two letters and four more bytes: with the offset at 3, data shorter than 9
    // bytes is refused.
    if (code == nullptr || code->cpData == nullptr || code->cDataLength < at + 6u) return 1;
    const char* letters = LanguageCode(language);
    code->cpData[at] = static_cast<uint8_t>(letters[0]);
    code->cpData[at + 1] = static_cast<uint8_t>(letters[1]);
    return WriteChangeCode(code, 2);
}

// Neither tests nor clears the change flag, so the caller must pass a node only when its language
// changed.
void ExportLanguage(CFLanguage* language, CWPWriter* writer) {
    if (language == nullptr || writer == nullptr) return;
    CWPVarCode code(FilterChangeCodes().cLanguageGroup, FilterChangeCodes().cLanguageSubfunction);
    if (code.PrepareWrite()) writer->Check(WriteLanguageCode(language->cLanguage, &code));
}
