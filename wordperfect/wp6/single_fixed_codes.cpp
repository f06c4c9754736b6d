// The import of the 6.x single-byte codes and fixed-length codes
// 0xF0-0xFE: spaces and hyphens, paragraph and page ends, the extended
// characters, the undo groups and the attributes.
#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "wordperfect/box_names.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/data_view.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/codes.h"
#include "wordperfect/wp6/columns.h"
#include "wordperfect/wp6/table_import.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_style.h"

namespace {

void SetParagraphCodeMet(CWPState* state) {
    if (state != nullptr) state->cbParagraphStart = 1;
}

// Where a single-byte code's text goes: a paragraph style's bullet text
// while its definition is read outside a table, else the code's text.
// Null: nothing is imported (a paragraph style's begin codes).
CFText* SingleCodeTarget(CWPState* state, CWPSingleCode* code, bool* bullet) {
    *bullet = false;
    CWPStyle* style = state ? state->cpCurrentStyle : nullptr;
    const bool paragraphStyle = style != nullptr && style->cStyleType == kStyleTypeParagraph;
    // This test does not look at the table flag, so begin codes of a paragraph style give no
    // target inside a table either.
    if (paragraphStyle && state->cReaderState == kReaderStyleBeginCodes) return nullptr;
    if (paragraphStyle && state->cReaderState == kReaderStyleDefinition && !state->cbTableActive) {
        *bullet = true;
        // Null comes back here too, so callers must look at bullet before they take null to mean
        // that nothing is imported.
        return nullptr;
    }
    return code->cpText;
}

// The style is used unchecked when bullet is set, because SingleCodeTarget sets it only with a
// state and a current style at hand.
void AddToTarget(CWPState* state, CFText* text, bool bullet, uint8_t c) {
    if (bullet)
        AddBulletText(c, state->cpCurrentStyle);
    else if (text != nullptr)
        text->Add(&c, 1);
}

// The paragraph end's text: the bullet text when that is the target (a
// line break there), else null (the code's text).
CFText* BulletTarget(CWPState* state, bool bullet) {
    return bullet && state->cpCurrentStyle ? state->cpCurrentStyle->cpBulletText : nullptr;
}

}  // namespace

// First byte 0 opens an undo group and 1 closes one that is open. Other values, or a byte that
// cannot be read, leave the flag alone.
void ImportUndoCode(CWPFixedCode* code) {
    uint8_t first = 0;
    CWPState* state = WPState();
    if (state == nullptr || !CodeDataView(code).Byte(0, &first)) return;
    if (first == 0)
        state->cbUndo = 1;
    else if (first == 1 && state->cbUndo)
        state->cbUndo = 0;
}

// Returns the count a column break or a cell or page handler reports as consumed, and 0 for the
// codes handled without one.
int32_t ProcessSingleCode(CWPSingleCode* code) {
    if (code == nullptr) return 0;
    code->ReadData();
    CWPState* state = WPState();
    bool bullet = false;
    CFText* text = SingleCodeTarget(state, code, &bullet);
    // Missing text alone does not stop the import: outside the begin codes the switch still runs,
    // so state flags are set even when there is nowhere to put a character.
    if (text == nullptr && !bullet && state != nullptr && state->cReaderState == kReaderStyleBeginCodes) return 0;
    switch (code->cCode) {
    case 0x80:
    case 0xBC:
    case 0xCF:
        AddToTarget(state, text, bullet, ' ');
        break;
    case 0xB5: case 0xB6: case 0xBA: case 0xBB: case 0xCD: case 0xCE: {
        int32_t consumed = 0;
        // When the column break takes the code, its consumed count goes back and no space is
        // added. Otherwise the code counts as a plain space.
        if (ColumnBreakAt(code, 1, &consumed)) return consumed;
        AddToTarget(state, text, bullet, ' ');
        break;
    }
    case 0x81:
        AddToTarget(state, text, bullet, NO_BREAK_SPACE);
        break;
    case 0x82:
    case 0x83:
        AddToTarget(state, text, bullet, SOFT_HYPHEN);
        break;
    case 0x84:
    case 0x85:
        if (bullet)
            AddBulletText('-', state->cpCurrentStyle);
        else
            ImportHardHyphen(text);
        break;
    case 0x87:
        SetParagraphCodeMet(state);
        break;
    case 0x88:
        // Only a flag is set here; no character reaches the text.
        if (state != nullptr) state->cbPendingAlignmentRevert = 1;
        break;
    case 0xB4:
    case 0xC7:
        return ImportHardPage(code, nullptr);
    case 0xC8:
    case 0xC9: {
        int32_t consumed = 0;
        // These codes leave no space behind when there is no column break, unlike the 0xB5 group
        // above.
        return ColumnBreakAt(code, 0, &consumed) ? consumed : 0;
    }
    case 0xB7: case 0xB8: case 0xCA: case 0xCB: {
        int32_t consumed = 0;
        // The result is ignored on purpose of order: the paragraph ends whether or not a column
        // break was made, and consumed stays 0 if the call does not set it.
        ColumnBreakAt(code, 0, &consumed);
        EndParagraph(code, BulletTarget(state, bullet));
        SetParagraphCodeMet(state);
        return consumed;
    }
    case 0xB9: case 0xCC:
        EndParagraph(code, BulletTarget(state, bullet));
        SetParagraphCodeMet(state);
        break;
    case 0xBD:
        // The end code 0xBD also marks a paragraph start, which 0xBE and 0xBF below do not.
        SetParagraphCodeMet(state);
        ImportTableEndCode(code);
        break;
    case 0xBE: case 0xBF:
        ImportTableEndCode(code);
        break;
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xC5: case 0xC6:
        // The flag is set before the cell handler runs, so the handler already sees it.
        SetParagraphCodeMet(state);
        return ImportSimpleCellCode(code);
    default:
        // 0x8C (a soft break of the line) and the rest: nothing.
        break;
    }
    return 0;
}

int32_t ProcessFixedCode(CWPFixedCode* code) {
    // Data that cannot be read drops the code, and the result is 0 on each path.
    if (code == nullptr || !code->ReadData()) return 0;
    const CWPDataView d = CodeDataView(code);
    CWPState* state = WPState();
    uint8_t first = 0, second = 0;
    switch (code->cCode) {
    case 0xF0:
        // Number, set.
        if (d.Byte(0, &first) && d.Byte(1, &second))
            ImportExtendedChar(code->cpText, first, second, state ? state->cBoxNames.Get() : nullptr);
        break;
    case kUndoCode:
        ImportUndoCode(code);
        break;
    case 0xF2:
    case 0xF3:
        // One handler serves both codes: 0xF2 passes 1 to switch the attribute on, 0xF3 passes 0
        // to switch it off.
        ImportAttributeCode(code, code->cCode == 0xF2 ? 1 : 0);
        break;
    default:
        break;
    }
    return 0;
}

void ImportAttributeCode(CWPFixedCode* code, int16_t on) {
    uint8_t attribute = 0;
    // Attribute numbers with the high bit set are passed over: 0x0C goes on to the import, 0x8C
    // does not.
    if (CodeDataView(code).Byte(0, &attribute) && (attribute & 0x80) == 0) ImportAttributeOfCode(code, attribute, on);
}
