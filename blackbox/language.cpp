/*
 * Translates between the library's language numbers and the host's, and sends or reads the result
 * in two places. The overloads with an argument use the language object under the current
 * selection and can revert to the style. Those without one select their way down from the document
 * object and send the value whatever the revert flag says. Values read in either place pass
 * through Take.
 */
#include "blackbox/language.h"

#include <iterator>

#include "blackbox/commands.h"

namespace {

enum : uint16_t {
    kObjDocument = 522,
    kObjHyphenation = 131,
    kObjLanguage = 462,
    kPropLanguage = 237,
};

enum : uint16_t { kWhyLocal = 1 };

// Host numbers, indexed by lang_type.
const uint16_t kHostLanguage[] = {
    0,      2,      3,      4,      0x405,  0xC05,  0x406,  0x806,  0x1C06, 0x2006, 0x2406,
    0x2806, 0xC06,  7,      0x408,  0xC08,  0x409,  0x809,  10,     11,     0x40C,  0x40D,
    0x80D,  14,     0x80F,  0x40F,  0x410,  0x810,  0x411,  18,     27,
};
// This checks the count, not the order: a language inserted in the enum needs its host number at
// the same index.
static_assert(std::size(kHostLanguage) == BB_ICELANDIC + 1, "one host number per language");

}  // namespace

CFLanguage& CFLanguage::operator=(const CFLanguage& other) {
    if (this == &other) return *this;
    CFBaseChange::operator=(other);
    cLanguage = other.cLanguage;
    return *this;
}

uint16_t CFLanguage::GetEngineValue() const {
    return cLanguage < std::size(kHostLanguage) ? kHostLanguage[cLanguage] : 0;
}

// No host number occurs twice, so the first match is the right one: 0x409 stands at index 16 and
// gives BB_GERMAN. An unknown number is sent back later as 0.
lang_type CFLanguage::GetMyValue(uint16_t host) {
    for (uint16_t i = 0; i < std::size(kHostLanguage); ++i)
        if (kHostLanguage[i] == host) return static_cast<lang_type>(i);
    return BB_SYSTEM;
}

// A value read from the host: stored when it differs (or, for a value set
// locally, when the node was reverting), and the node no longer reverts.
void CFLanguage::Take(lang_type language, bool evenIfEqual) {
    if (language == cLanguage && !(evenIfEqual && IsRevertToStyle())) return;
    cLanguage = language;
    SetChangeOn();
    SetRevertToStyle(0);
}

void CFLanguage::Send(uint8_t context) {
    SELECT(kObjLanguage);
    if (IsRevertToStyle() && context != sendcontext::kStyleMember)
        SENDREVERT(0);
    else
        SETSIMPLEPROPERTY(kPropLanguage, GetEngineValue());
    DESELECT();
}

void CFLanguage::Fetch(int16_t option) {
    SELECT(kObjLanguage);
    // Passing true matters for a new node: it holds BB_SYSTEM and reverts, and a local 0 must
    // still end the reverting.
    if (option || GETWHYPROPERTY(kPropLanguage) == kWhyLocal)
        Take(GetMyValue(GETSIMPLEPROPERTY(kPropLanguage)), true);
    else
        SetRevertToStyle(1);
    DESELECT();
}

void CFLanguage::Send() {
    SELECT(kObjDocument);
    SELECT(kObjHyphenation);
    SELECT(kObjLanguage);
    SETSIMPLEPROPERTY(kPropLanguage, GetEngineValue());
    DESELECT();
    DESELECT();
    DESELECT();
}

void CFLanguage::Fetch() {
    SELECT(kObjDocument);
    SELECT(kObjHyphenation);
    SELECT(kObjLanguage);
    Take(GetMyValue(GETSIMPLEPROPERTY(kPropLanguage)), false);
    DESELECT();
    DESELECT();
    DESELECT();
}
