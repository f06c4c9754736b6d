// ProcessVarCode: the variable-length codes of the 5.x document area by
// group and subfunction.
#include "wordperfect/wp5/var_codes.h"

#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/boxes.h"
#include "wordperfect/wp5/columns.h"
#include "wordperfect/wp5/notes.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp5/styles.h"
#include "wordperfect/wp5/table_codes.h"
#include "wordperfect/wp5/table_import.h"
#include "wordperfect/data_view.h"
#include "wordperfect/language_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_font_codes.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

// The stored height and its changed flag are touched when the converted value differs from the
// record, so a repeated code with the same height does not mark a change. ImportLineSpacing runs
// in either case. Data too short for the word at offset 2, or no record, leaves everything as it
// was.
void ImportLineHeight(CWPVarCode* code, CWPState* state) {
    const CWPDataView d = CodeDataView(code);
    CWPLineSpacing* record = state->cLineSpacing.Get();
    uint16_t word = 0;
    if (!d.Word(2, &word) || record == nullptr) return;
    const uint16_t height = WPToTwips(word);
    if (height != record->cLineHeight) {
        record->cLineHeight = height;
        record->cbLineHeightChanged = 1;
    }
    ImportLineSpacing(record, 0, code->cpText);
}

// Works like ImportLineHeight, but the factor is kept as read, with no conversion to twips.
void ImportSpacingFactor(CWPVarCode* code, CWPState* state) {
    const CWPDataView d = CodeDataView(code);
    CWPLineSpacing* record = state->cLineSpacing.Get();
    uint16_t factor = 0;
    if (!d.Word(2, &factor) || record == nullptr) return;
    if (factor != record->cFactor) {
        record->cFactor = factor;
        record->cbFactorChanged = 1;
    }
    ImportLineSpacing(record, 0, code->cpText);
}

void ImportLeadingAndParagraphSpacing(CWPVarCode* code, CWPState* state) {
    const CWPDataView d = CodeDataView(code);
    CWPLineSpacing* record = state->cLineSpacing.Get();
    uint16_t leading = 0, below = 0;
    // Both words are read before the record is touched, so a code cut off between them changes
    // neither the leading nor the paragraph spacing.
    if (!d.Word(4, &leading) || !d.Word(6, &below) || record == nullptr) return;
    SetLeadingAdjustment(record, WPToTwips(leading));
    const uint16_t spacing = WPToTwips(below);
    if (spacing != record->cParagraphSpacing) {
        record->cParagraphSpacing = spacing;
        record->cbParagraphSpacingChanged = 1;
    }
    ImportLineSpacing(record, 1, code->cpText);
}

// 0xD3 2 and 3: the number of the next footnote or endnote.
void ImportNoteNumber(CWPVarCode* code, CWPNoteOptions* options) {
    uint16_t number = 0;
    // The raw word is stored without a range check; a null options record makes the code do
    // nothing.
    if (!CodeDataView(code).Word(2, &number) || options == nullptr) return;
    options->cNoteNumber = number;
    // The bit is ORed in so that change bits set by earlier option codes survive.
    options->cChangeBits = static_cast<uint8_t>(options->cChangeBits | CWPNoteOptions::kNumberSet);
}

void ImportPageStart(CWPVarCode* code, CWPState* state) {
    uint8_t flags = 0;
    if (!CodeDataView(code).Byte(2, &flags) || state->cPage.Get() == nullptr) return;
    // Bit 0 alone is passed on: flags 0x03 give 1 and flags 0x02 give 0.
    SendPageLayoutChange(code->cpText, static_cast<int16_t>(flags & 1), state->cPage.Get());
}

// Subfunctions 0 to 2 open a run of style codes by name, and subfunction 3 closes it. The reader
// state tells which kind of run is being closed. The data is read before the sub-document test, so
// the code's bytes are taken from the input even where styles are ignored.
void ImportStyleCode(CWPVarCode* code, CWPState* state) {
    if (!code->ReadData() || state->cbSubDocument) return;
    if (code->cSubfunction == 3) {
        if (state->cReaderState == kReaderStyleBeginCodes)
            ApplyStyleOn(code->cpText);
        else if (state->cReaderState == kReaderStyleEndCodes)
            ApplyStyleOff(code->cpText);
        // The state goes back to main text whichever run was open, and also when none was.
        state->cReaderState = kReaderMainText;
        return;
    }
    // One byte more than the longest name, for the closing zero that StyleCodeName writes.
    unsigned char name[kStyleNameChars + 1];
    if (!StyleCodeName(code, name)) return;
    // Subfunction 1 starts the codes for the style's end; 0 and 2 both start those for its
    // beginning.
    if (code->cSubfunction == 1)
        BeginStyleOffCodes(code->cpText, name, 0);
    else
        BeginStyleOnCodes(name, 0);
}

// 0xDC 2 and 0xDD 2: the table ends and the text goes on in the reader's
// font.
void EndTableCode(CWPVarCode* code, CWPState* state) {
    FinishTable(code, nullptr, state->cTable.Get());
    if (state->cFontList) ApplyFontState(code->cpText, &state->cFontList->cCurrentFont);
}

// ProcessVarCode lets through 0xDC 0 to 2 and 0xDD 1 to 3. Subfunction 2 of either group ends the
// table, and the rest go to ImportTableRowOrCell. The data is read first, so a table code met with
// no active table is still passed over.
void ImportTableCode(CWPVarCode* code, CWPState* state) {
    if (!code->ReadData() || !state->cbTableActive) return;
    // Only codes of the stream the table lies in act on it.
    if (!TableCodeApplies(code)) return;
    const uint8_t sub = code->cSubfunction;
    if ((code->cCode == 0xDC && sub == 2) || (code->cCode == 0xDD && sub == 2)) {
        EndTableCode(code, state);
        return;
    }
    ImportTableRowOrCell(code);
}

}  // namespace

// Adds the four closing bytes to the request: a handler that needs 8 bytes is covered when
// HasData(12) holds. It reads nothing itself, so ReadData must have run before.
int16_t VarCodeCovers(const CWPVarCode* code, uint32_t size) {
    return code != nullptr && code->HasData(size + kVarClosingBytes) ? 1 : 0;
}

const uint8_t* VarCodeData(CWPVarCode* code, uint16_t size) {
    // The order of the tests matters: coverage can be judged after ReadData has brought the data
    // in. The pointer returned is the code's own buffer, not a copy.
    if (code == nullptr || !code->ReadData() || !VarCodeCovers(code, size)) return nullptr;
    return code->cpData;
}

int16_t StyleCodeName(CWPVarCode* code, unsigned char* name) {
    if (name == nullptr) return 0;
    // The name is emptied before the later tests, so a caller that gets 0 still has a valid empty
    // string.
    name[0] = 0;
    uint16_t offset;
    // A null code is given 0xFF here and so leaves through the default case.
    switch (code ? code->cSubfunction : 0xFF) {
    case 0: offset = 12; break;
    case 1: offset = 18; break;
    case 2: offset = 3; break;
    default: return 0;
    }
    const CWPDataView d = CodeDataView(code).From(offset);
    // Data that ends before the offset is a failure, but data that reaches it and has a zero there
    // returns 1 with an empty name.
    if (d.Size() == 0) return 0;
    uint16_t n = 0;
    uint8_t c = 0;
    // Stops at a zero, at the end of the data or after 21 characters. At most n is 21, so the zero
    // written at name[n] is the last byte of a 22-byte buffer.
    while (n < kStyleNameChars && d.Byte(n, &c) && c != 0) {
        name[n] = c;
        ++n;
    }
    name[n] = 0;
    return 1;
}

// Has the same effect as the closing ReadData of ProcessVarCode; the separate method lets the
// dispatcher list the code as known.
void IgnoreCode(CWPVarCode* code) {
    if (code) code->ReadData();
}

void IgnoreMeasureCode(CWPVarCode* code) {
    if (code) code->ReadData();
}

// Dispatches first on the group, then on the subfunction. A case that finds a handler returns at
// once; one that breaks out reaches the ReadData at the end. The result is 0 on every path, so it
// does not tell a caller whether the code was handled.
int32_t ProcessVarCode(CWPVarCode* code, int32_t remaining, uint32_t position, int16_t readHeader) {
    (void)remaining;
    (void)position;
    CWPState* state = WPState();
    if (code == nullptr || state == nullptr) return 0;
    // Outside import mode, or with readHeader 0, the group and subfunction already in the code are
    // used as they stand.
    if (readHeader && state->cMode == CWPState::kModeImport && !ReadVarHeader(code)) return 0;

    const uint8_t group = code->cCode;
    const uint8_t sub = code->cSubfunction;
    // Tested before the switch, so such a code has its data read but reaches no group handler.
    if (code->cbCallersData && ReadsSubDocument(code)) {
        code->ReadData();
        return 0;
    }

    switch (group) {
    case 0xD0:
        switch (sub) {
        case 0: ImportLineHeight(code, state); return 0;
        case 1: ImportLeftRightMargins(code); return 0;
        case 2: ImportSpacingFactor(code, state); return 0;
        case 4: ImportTabSet(code); return 0;
        case 5: ImportTopBottomMargins(code); return 0;
        case 6: ImportJustification(code, 0, nullptr); return 0;
        case 11: ImportPaperSize(code); return 0;
        default: break;
        }
        break;
    case 0xD1:
        if (sub == 0) {
            ImportTextColor(code);
            return 0;
        }
        if (sub == 1) {
            ImportFontChange(code);
            return 0;
        }
        break;
    case 0xD2:
        switch (sub) {
        case 3:
        case 4:
            // The two subfunctions share one handler; the options record passed in decides whether
            // footnotes or endnotes are changed.
            if (code->ReadData())
                ImportNoteOptions(code, sub == 3 ? state->cFootnoteOptions.Get() : state->cEndnoteOptions.Get());
            return 0;
        case 11:
            // A table still in progress ends before the next one.
            ImportTableDefinitionCode(code);
            return 0;
        case 17:
            SetBorderWidths(code);
            return 0;
        default:
            if (sub >= kBoxOptionFirst && sub <= kBoxOptionLast) {
                SetBoxOptions(code);
                return 0;
            }
            if (sub == 1) {
                ImportColumnDef(code);
                return 0;
            }
            break;
        }
        break;
    case 0xD3:
        switch (sub) {
        case 1: ImportUnderlineMode(code); return 0;
        case 2: ImportNoteNumber(code, state->cFootnoteOptions.Get()); return 0;
        case 3: ImportNoteNumber(code, state->cEndnoteOptions.Get()); return 0;
        case 7: ImportPageStart(code, state); return 0;
        case 17: ImportLanguageAt(code, 2); return 0;
        default: break;
        }
        break;
    case 0xD4:
        if (sub == kEmbeddedTextSubfunction) {
            ImportEmbeddedText(code, nullptr);
            return 0;
        }
        break;
    case 0xD5:
        ImportHeaderFooterCode(code);
        return 0;
    case 0xD6:
        ImportNote(code);
        return 0;
    case 0xD7:
        if (sub == 0) {
            ImportTocMark(code);
            return 0;
        }
        break;
    case 0xD8:
        if (sub == 1) {
            ImportEmbeddedText(code);
            return 0;
        }
        if (sub == 3) {
            IgnoreCode(code);
            return 0;
        }
        break;
    case 0xD9:
        if (sub == 2) {
            ImportComment(code);
            return 0;
        }
        if (sub == 5) {
            ImportLeadingAndParagraphSpacing(code, state);
            return 0;
        }
        break;
    case 0xDA:
        ImportBoxCode(code);
        return 0;
    case 0xDB:
        // The names come with subfunctions 0 to 2; 3 is let in as well because it ends the run of
        // style codes.
        if (sub <= 3) {
            ImportStyleCode(code, state);
            return 0;
        }
        break;
    case 0xDC:
        if (sub <= 2) {
            ImportTableCode(code, state);
            return 0;
        }
        break;
    case 0xDD:
        // Subfunction 0 is left out here, unlike in 0xDC, and goes to the plain read below.
        if (sub >= 1 && sub <= 3) {
            ImportTableCode(code, state);
            return 0;
        }
        break;
    default:
        // 0xDE-0xFF carry nothing imported.
        break;
    }
    // Reading the data moves the input past a code that has no handler, so that the text after it
    // is not mistaken for the code's bytes.
    code->ReadData();
    return 0;
}
