// The numeric format of a table cell (or of a number style): the number
// format, the decimals, and three parts giving the text around the number
// and its colour for any number, negative numbers and zero. Sent under the
// host's format object (536) of the selected cell or style.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "blackbox/color.h"

// One part of a numeric format (object 19, 21 or 20 under 536).
class CFTableNumbersSubset : public CFChange {
public:
    enum : uint16_t { kPropTextBefore = 292, kPropTextAfter = 387 };

    // Both texts null, colour in its initial state; not changed.
    CFTableNumbersSubset() : cpTextBefore(nullptr), cpTextAfter(nullptr) {}
    ~CFTableNumbersSubset() override;

    // Own flag and the colour's.
    void SetChangeOff() override;
    int16_t ChangeOn() override;

    // Owned copies; null or empty clears. The part becomes changed when the
    // text differs from the one held.
    void SetTextBefore(const uint8_t* text);
    void SetTextAfter(const uint8_t* text);
    uint8_t* GetTextBefore() const { return cpTextBefore; }
    uint8_t* GetTextAfter() const { return cpTextAfter; }
    CFColor* GetColor() { return &cColor; }

    using CFChange::Fetch;
    using CFChange::Send;
    // With the part selected: 292 and 387 when set, the colour (53) when it
    // changed.
    void Send(uint8_t context) override;
    // With the part selected: both texts (replacing those held) and the
    // colour.
    void Fetch();

    uint8_t* cpTextBefore;
    uint8_t* cpTextAfter;
    CFColor cColor;

    CFTableNumbersSubset(const CFTableNumbersSubset&) = delete;
    CFTableNumbersSubset& operator=(const CFTableNumbersSubset&) = delete;
};

class CFTableNumbers : public CFChangeNode {
public:
    // The host's format code (property 141) is the enumerator's value.
    enum celltype : uint16_t {
        CELL_FMT_NONE = 0,
        CELL_FMT_ARGENTINEANPESO = 1,
        CELL_FMT_AUSTRALIANDOLLAR = 2,
        CELL_FMT_AUSTRIANSCHILLING = 3,
        CELL_FMT_BELGIANFRANC = 4,
        CELL_FMT_BRAZILIANCRUZEIRO = 5,
        CELL_FMT_BRITISHPOUND = 6,
        CELL_FMT_CANADIANDOLLAR = 7,
        CELL_FMT_CHINESEYUAN = 8,
        CELL_FMT_CZECHKORUNA = 9,
        CELL_FMT_DANISHKRONE = 10,
        CELL_FMT_ECU = 11,
        CELL_FMT_FINNISHMARKKA = 12,
        CELL_FMT_FRENCHFRANC = 13,
        CELL_FMT_GERMANMARK = 14,
        CELL_FMT_GREEKDRACHMA = 15,
        CELL_FMT_HONGKONGDOLLAR = 16,
        CELL_FMT_HUNGARIANFORINT = 17,
        CELL_FMT_INDIANRUPEE = 18,
        CELL_FMT_INDONESIANRUPIAH = 19,
        CELL_FMT_IRISHPUNT = 20,
        CELL_FMT_ITALIANLIRA = 21,
        CELL_FMT_JAPANESEYEN = 22,
        CELL_FMT_LUXEMBOURGFRANC = 23,
        CELL_FMT_MALAYSIANRINGGIT = 24,
        CELL_FMT_MEXICANPESO = 25,
        CELL_FMT_NETHERLANDSGUILDER = 26,
        CELL_FMT_NEWZEALANDDOLLAR = 27,
        CELL_FMT_NORWEGIANKRONE = 28,
        CELL_FMT_POLISHZLOTY = 29,
        CELL_FMT_PORTUGUESEESCUDO = 30,
        CELL_FMT_ROMANIANLEI = 31,
        CELL_FMT_RUSSIANRUBLE = 32,
        CELL_FMT_SINGAPOREDOLLAR = 33,
        CELL_FMT_SLOVAKIANKORUNA = 34,
        CELL_FMT_SLOVENIANTHOLAR = 35,
        CELL_FMT_SOUTHAFRICANRAND = 36,
        CELL_FMT_SOUTHKOREANWON = 37,
        CELL_FMT_SPANISHPESETA = 38,
        CELL_FMT_SWEDISHKRONA = 39,
        CELL_FMT_SWISSFRANC = 40,
        CELL_FMT_TAIWANDOLLAR = 41,
        CELL_FMT_THAIBAHT = 42,
        CELL_FMT_USDOLLAR = 43,
        CELL_FMT_OTHERCURRENCY = 44,
        CELL_FMT_DEFAULT = 45,
        // (no 46)
        CELL_FMT_GENERAL = 47,
        CELL_FMT_FIXED = 48,
        CELL_FMT_COMMA = 49,
        CELL_FMT_PERCENT = 50,
        CELL_FMT_SCIENTIFIC = 51,
        CELL_FMT_LABEL = 52,
    };

    enum : uint16_t {
        kObjectFormat = 536,
        kObjectAnyNumber = 19,
        kObjectZero = 20,
        kObjectNegative = 21,
        kPropFormat = 141,
        kPropDecimals = 11,
    };
    static constexpr uint16_t kDefaultDecimals = 2;

    // CELL_FMT_NONE, 2 decimals, no style name, empty parts; not changed.
    CFTableNumbers();
    ~CFTableNumbers() override;

    // 2 decimals, CELL_FMT_NONE (no change flag).
    void ClearTableNumbers();

    // Format and decimals only: neither the parts, the style name nor the
    // flags.
    CFTableNumbers& operator=(const CFTableNumbers& other);
    // Format and decimals only.
    bool operator==(const CFTableNumbers& other) const;
    bool operator!=(const CFTableNumbers& other) const { return !(*this == other); }

    // Changed when the value differs.
    void SetCellFormat(celltype format);
    void SetDecimalPlaces(uint16_t places);
    celltype GetCellFormat() const { return cCellFormat; }
    uint16_t GetDecimalPlaces() const { return cDecimalPlaces; }

    // Owned copy of the number style's name; null or empty clears. No flag.
    void SetStyleTag(const uint8_t* name);
    uint8_t* GetStyleTag() const { return cpStyleTag; }

    CFTableNumbersSubset* GetAnyNumber() { return &cAnyNumber; }
    CFTableNumbersSubset* GetNegativeNumbers() { return &cNegativeNumbers; }
    CFTableNumbersSubset* GetZero() { return &cZero; }

    // Own flag or any part's.
    int16_t ChangeOn() override;
    void SetChangeOff() override;

    // The host code of a format: the enumerator's value, 0 for a value that
    // is none of them.
    static uint16_t FormatCode(celltype format);
    // The format of a host code; CELL_FMT_NONE for a code that names none.
    static celltype FormatFromCode(uint16_t code);

    using CFChangeNode::Fetch;
    using CFChangeNode::Send;
    // With the cell or style selected: 536 → {141, 11}, then each changed
    // part under 19, 21, 20.
    void Send() override;
    // With the cell or style selected: format, decimals and the three parts.
    void Fetch() override;

    celltype cCellFormat;
    uint16_t cDecimalPlaces;
    uint8_t* cpStyleTag;
    CFTableNumbersSubset cAnyNumber;
    CFTableNumbersSubset cNegativeNumbers;
    CFTableNumbersSubset cZero;

    CFTableNumbers(const CFTableNumbers&) = delete;
};
