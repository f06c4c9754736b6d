// Character codes both filters share: text colour, the font change once its
// typeface and size are known, the underline mode, in running text or in a
// style being defined.
#include "blackbox/font.h"
#include "blackbox/style.h"
#include "blackbox/text.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/font_map.h"
#include "wordperfect/wp_font_codes.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_style.h"
#include "wordperfect/wp_state.h"

namespace {

// These match the numbers in wpattr and index the arrays of CWPFontState, so the two lists must
// agree.
enum : uint8_t {
    kAttrItalic = 8,
    kAttrBold = 12,
    kAttrFontBold = 18,    // the bold a font implies
    kAttrFontItalic = 19,  // the italic a font implies
};

// Reader state 2 or 7: the codes belong to a style being defined.
bool DefiningStyle(const CWPState* state) {
    return state->cReaderState == kReaderStyleDefinition || state->cReaderState == kReaderInitialCodes;
}

// Null while the state has no font list, so callers test the result before recording anything.
CWPFontState* CurrentFontState(CWPState* state) {
    return state->cFontList ? &state->cFontList->cCurrentFont : nullptr;
}

CFFont* HostStyleFont(CWPStyle* style) { return style && style->cpHostStyle ? &style->cpHostStyle->cFont : nullptr; }

}  // namespace

uint16_t FontChangeSize(uint16_t sizeWord) {
    // A word of 600 gives 1200 and then 240 twips, which is 12 points. The largest word, 65535,
    // gives 26214, so the cast loses nothing.
    uint32_t s = 2u * sizeWord;
    if (s % 10u >= 5u) s = s - (s % 10u) + 10u;
    return static_cast<uint16_t>(s / 5u);
}

void ImportTextColor(CWPVarCode* code) {
    CWPState* state = WPState();
    const CWPDataView d = CodeDataView(code);
    uint8_t red = 0, green = 0, blue = 0;
    // All three bytes are read before anything is changed, so a code with too little data leaves
    // the old colour whole.
    if (!d.Byte(3, &red) || !d.Byte(4, &green) || !d.Byte(5, &blue) || state == nullptr) return;
    if (DefiningStyle(state)) {
        CWPStyle* style = state->cpCurrentStyle;
        if (style == nullptr || style->cpFontState == nullptr) return;
        // With a null text nothing is flushed. If the style has no host style the colour is still
        // recorded in its font state.
        SetFontColor(nullptr, red, green, blue, HostStyleFont(style), style->cpFontState);
        style->cbSetsColor = 1;
        return;
    }
    CWPFontState* fonts = CurrentFontState(state);
    if (fonts == nullptr || code->cpText == nullptr) return;
    SetFontColor(code->cpText, red, green, blue, nullptr, fonts);
}

void ApplyFontChange(CWPVarCode* code, const unsigned char* typeface, uint16_t size, uint8_t bold, uint8_t italic,
                     bool namesFont) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    CWPStyle* style = state->cpCurrentStyle;
    const bool defining = DefiningStyle(state);
    // Begin codes count as style context only while cbFontChange is set. The flag is therefore
    // read here, before the end of this function may clear it.
    const bool styleContext =
        style != nullptr && (defining || (state->cReaderState == kReaderStyleBeginCodes && style->cbFontChange));
    CWPFontState* fonts = CurrentFontState(state);
    CFText* text = code->cpText;

    if (styleContext) {
        if (bold) {
            ImportStyleAttribute(style, kAttrBold, 1);
            style->cbInitialBold = 1;
        }
        if (italic) {
            ImportStyleAttribute(style, kAttrItalic, 1);
            style->cbInitialItalic = 1;
        }
        if (style->cpFontState) {
            SetFontFaceAndSize(nullptr, typeface, size, HostStyleFont(style), style->cpFontState);
            style->cbSetsTypeface = 1;
            style->cbSetsSize = 1;
        }
    } else if (text != nullptr && fonts != nullptr) {
        // The weight and slant of the new font replace those of the old one;
        // an explicit bold or italic stays (the host follows 12 and 8 too).
        const uint8_t hints[2][2] = {{kAttrFontBold, bold}, {kAttrFontItalic, italic}};
        // An "off" is sent only when the old font had the hint on. Going from a bold to a regular
        // font turns 18 off, but the host stays bold while 12 is on.
        for (const auto& hint : hints) {
            if (hint[1])
                ImportAttribute(text, hint[0], 1, fonts);
            else if (fonts->cAttributeValue[hint[0]] != 0)
                ImportAttribute(text, hint[0], 0, fonts);
        }
        SetFontFaceAndSize(text, typeface, size, nullptr, fonts);
    }

    if (style == nullptr) return;
    // cbFontChange carries over between calls: a change without a font name in the definition sets
    // it, and the first named change in the begin codes clears it and sends the host style. The
    // Send comes last so that it includes the attributes, typeface and size set above.
    if (!namesFont && defining) {
        style->cbFontChange = 1;
    } else if (namesFont && state->cReaderState == kReaderStyleBeginCodes && style->cbFontChange) {
        style->cbFontChange = 0;
        if (style->cpHostStyle) style->cpHostStyle->Send();
    }
}


void ImportUnderlineModeAt(CWPVarCode* code, uint32_t offset) {
    CWPState* state = WPState();
    uint8_t flags = 0;
    if (!CodeDataView(code).Byte(offset, &flags) || state == nullptr || code->cpText == nullptr) return;
    CFText* text = code->cpText;
    CFFont* font = static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
    if (font == nullptr) return;
    const bool spacesUnderlined = (flags & 1) != 0;
    // Stored even when no underline is on now, because UnderlineKind in wp_fonts.cpp picks the
    // host attribute of later underline codes from it.
    state->cUnderlineMode = spacesUnderlined ? 0 : 1;
    const CFFontAttributes::attributes from = spacesUnderlined ? CFFontAttributes::WORDUNDERLINE : CFFontAttributes::UNDERLINE;
    const CFFontAttributes::attributes to = spacesUnderlined ? CFFontAttributes::UNDERLINE : CFFontAttributes::WORDUNDERLINE;
    // Only an underline of the other kind needs switching; text without one is left alone.
    if (font->cAttrOn & from) {
        // Pending text goes out with the old underline first. The font node is then fetched again,
        // since the flush may have replaced it.
        text->Send();
        font = static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
        if (font == nullptr) return;
        font->Set(from, 0, 0);
        font->Set(to, 1, 0);
    }
}
