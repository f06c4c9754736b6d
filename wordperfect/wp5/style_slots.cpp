// The 5.x style slots of the fixed- and variable-length codes: a code met
// in a style's definition or the initial codes (reader states 2 and 7), or
// among a style's begin and end codes in the text (states 5 and 6). The
// attribute codes 0xC3/0xC4 and the colour and font change (0xD1 0 and 1)
// act on the style; the end codes are counted down.
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_font_codes.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_style.h"

namespace {

bool StyleChangesFont(const CWPStyle* style) { return style != nullptr && style->cbFontChange != 0; }

}  // namespace

int32_t SingleCodeInStyleDefinition(CWPSingleCode* code, int32_t, uint32_t) {
    // Only read: a single-byte code adds nothing to a style's definition.
    code->ReadData();
    return 0;
}

int32_t FixedCodeInStyleDefinition(CWPFixedCode* code, int32_t, uint32_t) {
    if (!code->ReadData()) return 0;
    CWPState* state = WPState();
    // Attribute on: the attribute joins the font of the style being defined.
    if (code->cCode == 0xC3 && code->HasData(1) && state != nullptr && state->cpCurrentStyle != nullptr)
        ImportStyleAttribute(state->cpCurrentStyle, code->cpData[0], 1);
    return 0;
}

int32_t FixedCodeInStyleCodes(CWPFixedCode* code, int32_t remaining, uint32_t position) {
    CWPState* state = WPState();
    CWPStyle* style = EndCodeStyle(state);
    const int32_t count = style ? style->cRemainingEndCodes : 0;
    int32_t result = 0;
    // A style's own attribute codes are only read: the style carries them.
    if ((code->cCode == 0xC3 || code->cCode == 0xC4) && count == 0)
        code->ReadData();
    else
        result = code->Import(remaining, position, 1);
    if (count > 0) StoreEndCodeCount(state, style, count - code->cDataLength);
    return result;
}

int32_t VarCodeInStyleDefinition(CWPVarCode* code, int32_t remaining, uint32_t position) {
    if (!ReadVarHeader(code)) return 0;
    CWPState* state = WPState();
    if (code->cCode == 0xD1 && code->cSubfunction <= 1) {
        // Colour and font change act on the style being defined.
        if (code->ReadData()) {
            if (code->cSubfunction == 0)
                ImportTextColor(code);
            else
                ImportFontChange(code);
        }
        return 0;
    }
    if (state != nullptr && state->cReaderState == kReaderInitialCodes)
        return ProcessVarCode(code, remaining, position, 0);
    code->ReadData();
    return 0;
}

int32_t VarCodeInStyleCodes(CWPVarCode* code, int32_t remaining, uint32_t position) {
    if (!ReadVarHeader(code)) return 0;
    CWPState* state = WPState();
    CWPStyle* style = EndCodeStyle(state);
    const int32_t count = style ? style->cRemainingEndCodes : 0;
    int32_t result = 0;
    if (code->cCode == 0xD1 && code->cSubfunction <= 1) {
        if (code->ReadData()) {
            if (count > 0) {
                if (code->cSubfunction == 1)
                    ImportFontChange(code);
                else
                    ImportTextColor(code);
            } else if (code->cSubfunction == 1 && state != nullptr && state->cReaderState == kReaderStyleBeginCodes &&
                       StyleChangesFont(state->cpCurrentStyle)) {
                // A style whose definition returns to the base font: its
                // begin codes' font change is applied.
                ImportFontChange(code);
            }
        }
    } else {
        result = ProcessVarCode(code, remaining, position, 0);
    }
    if (count > 0) StoreEndCodeCount(state, style, count - code->cDataLength);
    return result;
}
