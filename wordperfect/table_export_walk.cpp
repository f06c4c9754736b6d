// The cell walk of an export and the export loop's table tokens.
#include "wordperfect/wp_table.h"

#include "blackbox/basic_layout.h"
#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/globals.h"
#include "blackbox/line.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/style_export.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

CWPColumns* StateColumns() {
    CWPState* state = WPState();
    return state != nullptr ? state->cColumns.Get() : nullptr;
}

}  // namespace

int16_t CWPTable::WriteNextCell() {
    if (cbFinished) return 0;
    CFBlackBox* blackBox = WPState() != nullptr ? WPState()->cpBlackBox : nullptr;
    const bool empty = cpHostTable == nullptr || cRowCount == 0 || cColumnCount == 0;
    if (!empty && !cbStarted) {
        cbStarted = 1;
        if (cbParallel && !cbFlat) {
            // Parallel columns that a column definition cannot hold (or
            // without text columns to write them) go out as a table.
            CWPColumns* columns = StateColumns();
            const int16_t defined = columns != nullptr ? columns->SetFromTable(cpHostTable)
                                                       : static_cast<int16_t>(CWPColumns::kFromTableTooWide);
            if (defined == CWPColumns::kFromTableWriteFailed) cbWriteFailed = 1;
            if (defined == CWPColumns::kFromTableTooWide) cbParallel = 0;
        }
        if (!cbFlat && !cbParallel && !ExportTableStart(this)) cbWriteFailed = 1;
    }
    const bool codes = !cbFlat && !cbParallel;
    CFText* cell = nullptr;
    while (!empty && cCurrentRow < static_cast<int32_t>(cRowCount)) {
        const uint16_t row = static_cast<uint16_t>(cCurrentRow);
        const uint16_t col = cCurrentColumn;
        if (codes && col == 0 && !ExportTableRow(this)) cbWriteFailed = 1;
        // A cell that a join from an earlier column covers has no code and
        // no text of its own.
        const CWPJoin* join = codes ? FindJoin(row, col) : nullptr;
        const bool covered = join != nullptr && join->cFirstCol < col;
        cell = covered ? nullptr : cpHostTable->StartCellFetch(row, col);
        if (!codes && (row != 0 || col != 0)) {
            // One column-on run holds every row of parallel columns: the
            // column break after the last column starts the next row.
            const int16_t ok = cbFlat ? (cbNewRow ? ExportFlatRowBreak() : ExportFlatCellBreak())
                                      : WriteColumnBreak(StateColumns());
            if (!ok) cbWriteFailed = 1;
            cbNewRow = 0;
        }
        if (codes && !ExportTableCell(cell, this)) cbWriteFailed = 1;
        ++cCurrentColumn;
        if (cCurrentColumn >= cColumnCount) {
            ++cCurrentRow;
            if (cCurrentRow < static_cast<int32_t>(cRowCount)) {
                cCurrentColumn = 0;
                cbNewRow = 1;
            }
        }
        if (cell != nullptr) return 1;
    }
    if (cbStarted && !cbFlat) {
        if (cbParallel) {
            if (!WriteColumnsOff(StateColumns())) cbWriteFailed = 1;
        } else if (!ExportTableEnd()) {
            cbWriteFailed = 1;
        }
    }
    cbFinished = 1;
    if (cpHostTable != nullptr && blackBox != nullptr && blackBox->GetCurrentTable() == cpHostTable)
        blackBox->EndTableFetch();
    return 0;
}

// ---- border words -------------------------------------------------------------------------------

namespace {

// The 3-bit line code of a cell side, as the import reads it: 0 none, 2
// double, 3 dashed, 4 dotted; a solid line the code of its width (1 single,
// 5 thick, 6 extra thick, 7 the last width), single when none has it.
uint16_t BorderStyleCode(const CFLine& line) {
    switch (line.cLine) {
        case CFLine::NO_LINE: return 0;
        case CFLine::LINE_DOUBLE1: return 2;
        case CFLine::LINE_LDASH: return 3;
        case CFLine::LINE_SDASH: return 4;
        default: break;
    }
    const CWPState* state = WPState();
    const CWPInitialStyle* options = state != nullptr ? state->cpBoxOptions : nullptr;
    if (options == nullptr) return 1;
    for (uint8_t code : {1, 5, 6, 7}) {
        if (static_cast<int32_t>(TwipsToHost(options->LineWidth(code))) == line.cWidth) return code;
    }
    return 1;
}

}  // namespace

uint16_t CellBorderWord(const CFBasicLayout* cell) {
    if (cell == nullptr) return 0;
    const CFBorderLine& b = cell->cBorder;
    return static_cast<uint16_t>(BorderStyleCode(b.cTop) | (BorderStyleCode(b.cLeft) << 3) |
                                 (BorderStyleCode(b.cBottom) << 8) | (BorderStyleCode(b.cRight) << 11));
}

// ---- the export loop's table tokens ---------------------------------------------------------------

int16_t IsTableToken(token_type token) {
    return token == START_TABLE || token == START_PARALLEL_COLUMNS || token == END_CELL ? 1 : 0;
}

namespace {

// Character attributes still on at the end of a cell end with it: the
// format would carry them on into the next cell and past the table.
void EndCellAttributes(CFText* cell, CWPWriter* writer) {
    CFFont* font = static_cast<CFFont*>(cell->cChangeChain.GetNode(changekind::kFont));
    if (font == nullptr || font->cAttrOn == 0) return;
    font->cAttrOnOld = font->cAttrOn;
    font->cAttrOffOld = font->cAttrOff;
    for (uint32_t bit = 1; bit <= 0x8000u; bit <<= 1)
        if (font->cAttrOn & bit) font->Set(static_cast<CFFontAttributes::attributes>(bit), 0, 0);
    ExportCharChanges(cell, writer);
}

bool EndsParagraph(token_type token) {
    return token == PARA_END || token == PARA_STREAM_END || token == END_CELL || token == END_OF_STREAM ||
           token == END_FOOTNOTE || token == END_HEADFOOT || token == END_TEXT_FRAME;
}

// The stream the table lies in, past its token. Parallel columns written as
// columns take the paragraph end after them as the walk would (a paragraph
// style's closing codes included), without its hard return: the column-off
// code ends the paragraph, and a hard return would read back as an empty
// paragraph more. A flat table with more of its
// paragraph after it ends its last row.
CFText* AfterTable(CFBlackBox* blackBox, const CWPTable* table, CWPWriter* writer) {
    CFText* stream = blackBox->FetchNextObject();
    if (stream == nullptr || !table->cbStarted) return stream;
    if (table->cbFlat) {
        if (!EndsParagraph(stream->cFribType)) writer->Check(ExportFlatRowBreak());
        return stream;
    }
    if (!table->cbParallel || stream->cFribType != PARA_END) return stream;
    if (writer->cbParagraphPending) {
        if (CFText* paragraph = blackBox->GetParaOverrides()) ExportParaChanges(paragraph, writer);
        writer->cbParagraphPending = 0;
    }
    if (CFText* characters = blackBox->GetTextOverrides()) ExportCharChanges(characters, writer);
    ExportParaEnd(stream, 0, writer);
    writer->SetParagraphPending();
    return blackBox->FetchNextObject();
}

// The walk up to the next cell stream that opens, or the end of the table:
// then the table is popped and the stream it lies in moves on.
CFText* NextCellStream(CFBlackBox* blackBox, CWPState* state, CWPTable* table, CWPWriter* writer) {
    for (;;) {
        const int16_t more = table->WriteNextCell();
        if (table->cbWriteFailed) writer->Check(0);
        if (!more) break;
        CFText* cell = blackBox->StartTextStreamExport(CFText::kCell, nullptr, 1, 0);
        if (cell == nullptr) continue;
        // A cell that holds a picture has no text to walk.
        if (cell->IsGraphic()) {
            blackBox->EndTextStreamExport(1);
            continue;
        }
        return cell;
    }
    CWPTable* outer = table->cpOuter;
    table->cpOuter = nullptr;
    CFText* stream = AfterTable(blackBox, table, writer);
    if (state->cTable.Get() == table)
        state->cTable.Reset(outer);
    else
        delete outer;
    return stream;
}

}  // namespace

CFText* ExportTableToken(CFBlackBox* blackBox, CFText* stream, token_type token, CWPWriter* writer) {
    CWPState* state = WPState();
    if (blackBox == nullptr || state == nullptr || writer == nullptr) return nullptr;
    if (token == START_TABLE || token == START_PARALLEL_COLUMNS) {
        CWPTable* table = QpNew<CWPTable>(static_cast<int16_t>(token == START_PARALLEL_COLUMNS ? 1 : 0));
        // Without a table object the table is passed over.
        if (table == nullptr) return blackBox->FetchNextObject();
        const CWPTable* outer = state->cTable.Get();
        if (outer != nullptr && stream != nullptr && stream->cStreamType == CFText::kCell &&
            (outer->cbFlat || !outer->cbParallel || table->cbParallel)) {
            table->cbFlat = 1;
            // Every column's text, however many the table codes could hold.
            if (table->cpHostTable != nullptr) table->cColumnCount = table->cpHostTable->GetNumCols();
        }
        table->cpOuter = state->cTable.Release();
        state->cTable.Reset(table);
        return NextCellStream(blackBox, state, table, writer);
    }
    if (token != END_CELL) return stream;
    CWPTable* table = state->cTable.Get();
    // A cell whose table is gone: the cell stream ends and its stream goes on.
    if (table == nullptr || stream == nullptr || stream->cStreamType != CFText::kCell) {
        if (stream != nullptr && stream->cStreamType == CFText::kCell) blackBox->EndTextStreamExport(1);
        return blackBox->FetchNextObject();
    }
    EndCellAttributes(stream, writer);
    blackBox->EndTextStreamExport(1);
    return NextCellStream(blackBox, state, table, writer);
}
