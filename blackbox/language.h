// The language of the text (host object 462), in the library's own
// numbering; also the document's default language. A character attribute.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

enum lang_type : uint16_t {
    BB_SYSTEM = 0,
    BB_CATALAN = 1,
    BB_CZECH = 2,
    BB_DANISH = 3,
    BB_DUTCH = 4,
    BB_VOORKEUR = 5,
    BB_AMERICAN = 6,
    BB_BRITISH = 7,
    BB_MEDICAL = 8,
    BB_BRMEDICAL = 9,
    BB_BRITISHIZE = 10,
    BB_BRITISHMEDIZE = 11,
    BB_AUSTRALIAN = 12,
    BB_FINNISH = 13,
    BB_FRENCH = 14,
    BB_FRENCH_CANADIAN = 15,
    BB_GERMAN = 16,
    BB_SWISSGERMAN = 17,
    BB_GREEK = 18,
    BB_HUNGARIAN = 19,
    BB_ITALIAN = 20,
    BB_NORWEGIAN = 21,
    BB_NYNORSK = 22,
    BB_POLISH = 23,
    BB_PORTUGUESE = 24,
    BB_BRAZILIAN = 25,
    BB_RUSSIAN = 26,
    BB_RUSSIANIO = 27,
    BB_SPANISH = 28,
    BB_SWEDISH = 29,
    BB_ICELANDIC = 30,
};

class CFLanguage : public CFChangeNode {
public:
    // BB_SYSTEM, not changed, reverting.
    CFLanguage() : cLanguage(BB_SYSTEM) {}
    ~CFLanguage() override {}

    uint32_t WhatIsIt() override { return changekind::kLanguage; }
    int16_t IsParaAttribute() override { return 0; }
    void ClearValues() override { cLanguage = BB_SYSTEM; }

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // The text's language (every send carries the whole value).
    void Send(uint8_t context) override;
    void Fetch(int16_t option) override;
    // The document's default language.
    void Send() override;
    void Fetch() override;

    // The host's number for cLanguage (0 for a value outside the table),
    // and the language of a host number (BB_SYSTEM when unknown).
    uint16_t GetEngineValue() const;
    static lang_type GetMyValue(uint16_t host);

    // Copies the language and the flags.
    CFLanguage& operator=(const CFLanguage& other);
    bool operator==(const CFLanguage& other) const { return cLanguage == other.cLanguage; }
    bool operator!=(const CFLanguage& other) const { return !(*this == other); }

    lang_type cLanguage;

private:
    void Take(lang_type language, bool evenIfEqual);
};
