// The 6.x style slots of the code objects: a code met in a style's
// definition or the initial codes (reader states 2 and 7), or among a
// style's begin and end codes in the text (states 5 and 6). The undo code
// acts everywhere; the attribute codes act on the style, and so do a
// paragraph style's tab set, justification, indents and border; the end
// codes are counted down.
#include "wordperfect/code_handlers.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/codes.h"
#include "wordperfect/wp6/paragraph_style_values.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_font_codes.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_style.h"

namespace {

constexpr uint8_t kAttributeOn = 0xF2;
constexpr uint8_t kAttributeOff = 0xF3;

bool StyleChangesFont(const CWPStyle* style) { return style != nullptr && style->cbFontChange != 0; }

// Text colour (0xD4 24) and font changes (0xD4 26, 27).
bool IsFontCode(const CWPVarCode* code) {
    return code->cCode == 0xD4 && (code->cSubfunction == 24 || code->cSubfunction == 26 || code->cSubfunction == 27);
}

}  // namespace

int32_t SingleCodeInStyleDefinition(CWPSingleCode* code, int32_t, uint32_t) {
    code->ReadData();
    return 0;
}

int32_t FixedCodeInStyleDefinition(CWPFixedCode* code, int32_t, uint32_t) {
    if (!code->ReadData()) return 0;
    CWPState* state = WPState();
    uint8_t attribute = 0;
    if (code->cCode == kUndoCode) {
        ImportUndoCode(code);
    } else if (code->cCode == kAttributeOn && state != nullptr && state->cpCurrentStyle != nullptr &&
               CodeDataView(code).Byte(0, &attribute)) {
        ImportStyleAttribute(state->cpCurrentStyle, attribute, 1);
    }
    return 0;
}

int32_t FixedCodeInStyleCodes(CWPFixedCode* code, int32_t remaining, uint32_t position) {
    CWPState* state = WPState();
    CWPStyle* style = EndCodeStyle(state);
    const int32_t count = style ? style->cRemainingEndCodes : 0;
    int32_t result = 0;
    if (code->cCode == kUndoCode) {
        if (code->ReadData()) ImportUndoCode(code);
    } else if ((code->cCode == kAttributeOn || code->cCode == kAttributeOff) && count == 0) {
        // A style's own attribute codes are only read: the style carries them.
        code->ReadData();
    } else {
        result = code->Import(remaining, position, 1);
    }
    if (count > 0) StoreEndCodeCount(state, style, count - code->cDataLength);
    return result;
}

int32_t VarCodeInStyleDefinition(CWPVarCode* code, int32_t remaining, uint32_t position) {
    if (!ReadVarHeader(code)) return 0;
    if (code->cCode == 0xD0 || code->cCode == 0xD4) return ProcessVarCode(code, remaining, position, 0);
    CWPState* state = WPState();
    if (code->ReadData() && state != nullptr && state->cReaderState == kReaderStyleDefinition)
        ImportParagraphStyleValue(code, state->cpCurrentStyle);
    return 0;
}

int32_t VarCodeInStyleCodes(CWPVarCode* code, int32_t remaining, uint32_t position) {
    if (!ReadVarHeader(code)) return 0;
    CWPState* state = WPState();
    CWPStyle* style = EndCodeStyle(state);
    const int32_t count = style ? style->cRemainingEndCodes : 0;
    const CWPStyle* current = state ? state->cpCurrentStyle : nullptr;
    int32_t result = 0;
    if (IsFontCode(code)) {
        if (code->ReadData()) {
            if (count > 0) {
                if (code->cSubfunction == 24)
                    ImportTextColor(code);
                else
                    ImportFontChange(code);
            } else if (code->cSubfunction == 26 && StyleChangesFont(current)) {
                ImportFontChange(code);
            }
        }
    } else if ((code->cCode == 0xD4 && (code->cSubfunction == 42 || code->cSubfunction == 44)) ||
               (code->cCode == 0xD0 && state != nullptr && state->cReaderState == kReaderStyleBeginCodes &&
                current != nullptr && current->cStyleType == kStyleTypeParagraph) ||
               (IsParagraphStyleValue(code) && current != nullptr && current->cStyleType == kStyleTypeParagraph)) {
        // The paragraph style carries its tab set, justification, indents
        // and border: its begin and end codes in the text only repeat them.
        code->ReadData();
    } else {
        result = ProcessVarCode(code, remaining, position, 0);
    }
    if (count > 0) StoreEndCodeCount(state, style, count - code->cDataLength);
    return result;
}
