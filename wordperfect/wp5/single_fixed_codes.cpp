// The import of the single-byte codes and of the fixed-length codes C0-CF
// of the WordPerfect 5.x document area.
#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "wordperfect/box_names.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/paragraph.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"

namespace {

// Takes null because callers pass WPState() on unchecked.
void SetParagraphStart(CWPState* state) {
    if (state != nullptr) state->cbParagraphStart = 1;
}

// Hyphenation (text attribute HYPHEN) on or off from here.
void SetHyphenation(CFText* text, int16_t on) {
    if (text == nullptr) return;
    text->Send();
    if (CFTextAttributes* attributes = TextAttributes(text)) attributes->Set(CFTextAttributes::HYPHEN, on);
}

// Centring of the page from a centre-page code met before any content.
void ImportCentrePage(CWPState* state) {
    // The code counts only while cbPageBreakMet is set; met later, it leaves the page as it is.
    if (state == nullptr || !state->cbPageBreakMet) return;
    CWPPage* page = state->cPage.Get();
    if (page == nullptr) return;
    page->cCenterPage = 1;
    page->cbChanged = 1;
}

// The attribute number is the first data byte. When it cannot be read, the code is dropped and no
// attribute changes.
void ImportAttributeCode(CWPFixedCode* code, int16_t on) {
    uint8_t attribute = 0;
    if (CodeDataView(code).Byte(0, &attribute)) ImportAttributeOfCode(code, attribute, on);
}

}  // namespace

// Codes handed to ImportSoftBreak, ImportHardPage or StartParallelColumns with a return pass that
// function's result back; all other paths give 0. The state and the text may both be null, so each
// case checks them or leaves that to its helper.
int32_t ProcessSingleCode(CWPSingleCode* code) {
    if (code == nullptr) return 0;
    code->ReadData();
    CWPState* state = WPState();
    CFText* text = code->cpText;
    switch (code->cCode) {
    case 0x0A:
        EndParagraph(code, nullptr);
        SetParagraphStart(state);
        break;
    case 0x0B:
    case 0x91:
    case 0x92:
    case 0x95:
        return ImportSoftBreak(code, nullptr);
    // Both a break and a paragraph end: the soft break is imported first, and its result is
    // dropped because the paragraph still has to be ended.
    case 0x8C:
        ImportSoftBreak(code, nullptr);
        EndParagraph(code, nullptr);
        SetParagraphStart(state);
        break;
    case 0x0C:
        return ImportHardPage(code, nullptr);
    // These three codes all become one ordinary space.
    case 0x0D:
    case 0x85:
    case 0x90:
        if (text != nullptr) {
            const uint8_t byte = ' ';
            text->Add(&byte, 1);
        }
        break;
    // Only a flag is set here; the text itself is not touched.
    case 0x83:
        if (state != nullptr) state->cbPendingAlignmentRevert = 1;
        break;
    case 0x86:
        ImportCentrePage(state);
        break;
    case 0x87:
        // In a code string the columns read on from the byte after the code.
        return StartParallelColumns(text, 0, code->cbCallersData ? code->cpData : nullptr,
                                    static_cast<int32_t>(code->cAvailable), state ? state->cColumns.Get() : nullptr);
    // After the columns end, the text that follows is marked as starting a paragraph, as after a
    // hard return.
    case 0x88:
    case 0xAF:
    case 0xB0:
        EndParallelColumns(state ? state->cColumns.Get() : nullptr, text);
        SetParagraphStart(state);
        break;
    case 0x99:
        SetParagraphStart(state);
        break;
    case 0x9E:
        SetHyphenation(text, 0);
        break;
    case 0x9F:
        SetHyphenation(text, 1);
        break;
    case 0xA0:
        if (text != nullptr) {
            const uint8_t noBreakSpace = NO_BREAK_SPACE;
            text->Add(&noBreakSpace, 1);
        }
        break;
    case 0xA9:
    case 0xAA:
    case 0xAB:
        ImportHardHyphen(text);
        break;
    // All three codes give the same soft hyphen, so which of them the file held is not kept.
    case 0xAC:
    case 0xAD:
    case 0xAE:
        if (text != nullptr) {
            const uint8_t softHyphen = SOFT_HYPHEN;
            text->Add(&softHyphen, 1);
        }
        break;
    // A code not listed has been read by now and adds nothing to the text.
    default:
        break;
    }
    return 0;
}

// Reads the data first and makes the view afterwards, so the offsets below count from the first
// data byte. Every path returns 0, and a case whose reads fail leaves the text alone.
int32_t ProcessFixedCode(CWPFixedCode* code) {
    if (code == nullptr || !code->ReadData()) return 0;
    const CWPDataView d = CodeDataView(code);
    uint8_t first = 0, second = 0;
    uint16_t position = 0, right = 0;
    switch (code->cCode) {
    case 0xC0:
        // Number, set.
        if (d.Byte(0, &first) && d.Byte(1, &second)) {
            // Box names are optional: without a state the character is still imported, with null
            // in their place.
            CWPState* state = WPState();
            ImportExtendedChar(code->cpText, first, second, state ? state->cBoxNames.Get() : nullptr);
        }
        break;
    // The word at 3 takes up bytes 3 and 4, so a tab code needs at least five data bytes.
    case 0xC1:
        // Flags; the position word at 3.
        if (d.Byte(0, &first) && d.Word(3, &position)) ImportTabCode(code, first, position);
        break;
    // The word at 5 ends at byte 6, so seven data bytes are needed. ImportIndent takes the
    // position before the right indent, the reverse of their order in the data.
    case 0xC2:
        // Flags; the right indent at 1; the position at 5.
        if (d.Byte(0, &first) && d.Word(1, &right) && d.Word(5, &position))
            ImportIndent(code, first, position, right);
        break;
    case 0xC3:
        ImportAttributeCode(code, 1);
        break;
    case 0xC4:
        ImportAttributeCode(code, 0);
        break;
    default:
        // C5-CF: the data is read and nothing more.
        break;
    }
    return 0;
}
