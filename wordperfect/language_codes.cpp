// The language code: two letters to the library's language numbers.
#include "wordperfect/language_codes.h"

#include "blackbox/language.h"
#include "blackbox/text.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"

namespace {

struct LanguageCode {
    // Two letters and the NUL of the literal; the look-up compares just the letters.
    char letters[3];
    lang_type language;
};

// Pairs not listed (AF, GA, HR, JP, SL, SO, TK, TR, YK among them) are the
// system language.
const LanguageCode kLanguages[] = {
    {"CA", BB_CATALAN},    {"CZ", BB_CZECH},      {"DK", BB_DANISH},    {"NL", BB_DUTCH},
    {"OZ", BB_AUSTRALIAN}, {"CE", BB_BRITISHIZE}, {"UK", BB_BRITISH},   {"US", BB_AMERICAN},
    {"EN", BB_AMERICAN},   {"CF", BB_FRENCH_CANADIAN}, {"LF", BB_FRENCH_CANADIAN},
    {"FR", BB_FRENCH},     {"DE", BB_GERMAN},     {"SD", BB_SWISSGERMAN}, {"GR", BB_GREEK},
    {"HU", BB_HUNGARIAN},  {"MA", BB_HUNGARIAN},  {"IS", BB_ICELANDIC}, {"IT", BB_ITALIAN},
    {"SU", BB_FINNISH},    {"NO", BB_NORWEGIAN},  {"PL", BB_POLISH},    {"BR", BB_BRAZILIAN},
    {"PO", BB_PORTUGUESE}, {"RU", BB_RUSSIAN},    {"ES", BB_SPANISH},   {"SV", BB_SWEDISH},
};

}  // namespace

// Exact, case-sensitive match: US and EN both give BB_AMERICAN, while us finds nothing and gives
// BB_SYSTEM. The letters are compared as unsigned bytes, since a plain char may be signed.
lang_type LanguageFromCode(uint8_t first, uint8_t second) {
    for (const LanguageCode& entry : kLanguages)
        if (static_cast<uint8_t>(entry.letters[0]) == first && static_cast<uint8_t>(entry.letters[1]) == second)
            return entry.language;
    return BB_SYSTEM;
}

void ImportLanguageAt(CWPVarCode* code, uint32_t offset) {
    const uint8_t* letters = CodeDataView(code).Bytes(offset, 2);
    if (letters == nullptr || code->cpText == nullptr) return;
    CFText* text = code->cpText;
    // Sent before the node is fetched and changed; keep this order, so that the new language does
    // not reach what the stream already holds.
    text->Send();
    CFLanguage* node = static_cast<CFLanguage*>(text->GetObject(changekind::kLanguage, nullptr));
    if (node == nullptr) return;
    const lang_type language = LanguageFromCode(letters[0], letters[1]);
    // A repeated language leaves the node alone: EN after US raises no change. A different one
    // also drops the revert flag, so the language set here holds instead of the style's.
    if (language != node->cLanguage) {
        node->cLanguage = language;
        node->SetChangeOn();
        node->SetRevertToStyle(0);
    }
    text->Send();
}
