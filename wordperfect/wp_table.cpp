// CWPTable, the cell walk of an export and the export loop's table tokens.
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
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

uint16_t* NewWords(uint16_t count) { return count != 0 ? QpNewArray<uint16_t>(count) : nullptr; }

CWPColumns* StateColumns() {
    CWPState* state = WPState();
    return state != nullptr ? state->cColumns.Get() : nullptr;
}

}  // namespace

// ---- CWPTable -----------------------------------------------------------------------------------

CWPTable::CWPTable(int16_t parallel)
    : cbNewRow(0),
      cpHostTable(nullptr),
      cColumnCount(0),
      cRowCount(0),
      cCurrentRow(0),
      cCurrentColumn(0),
      cpJoins(nullptr),
      cpRowBorders(nullptr),
      cpColumnAttributes(nullptr),
      cCellAttributes(0),
      cpColumnWidths(nullptr),
      cbParallel(parallel ? 1 : 0),
      cbPageBreak(0),
      cHeaderRows(0),
      cpText(nullptr),
      cbCellMaskOwn(0),
      cbRowsFull(0),
      cpOuter(nullptr),
      cbStarted(0),
      cbFinished(0),
      cbWriteFailed(0),
      cbFlat(0) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    if (state->cMode == CWPState::kModeImport) {
        cCurrentRow = -1;
        return;
    }
    if (state->cpBlackBox == nullptr) return;
    cpHostTable = state->cpBlackBox->StartTableFetch();
    if (cpHostTable == nullptr) return;
    cRowCount = cpHostTable->GetNumRows();
    const uint16_t columns = cpHostTable->GetNumCols();
    cColumnCount = columns > kMaxColumns ? static_cast<uint16_t>(kMaxColumns) : columns;
}

CWPTable::~CWPTable() {
    while (cpJoins != nullptr) {
        CWPJoin* next = cpJoins->cpNext;
        delete cpJoins;
        cpJoins = next;
    }
    delete[] cpRowBorders;
    delete[] cpColumnAttributes;
    delete[] cpColumnWidths;
    delete cpOuter;
}

int16_t CWPTable::AllocateColumns(uint16_t count) {
    if (count > kMaxColumns) count = kMaxColumns;
    uint16_t* borders = NewWords(count);
    uint16_t* attributes = NewWords(count);
    uint16_t* widths = NewWords(count);
    if (count == 0 || borders == nullptr || attributes == nullptr || widths == nullptr) {
        delete[] borders;
        delete[] attributes;
        delete[] widths;
        return 0;
    }
    delete[] cpRowBorders;
    delete[] cpColumnAttributes;
    delete[] cpColumnWidths;
    cpRowBorders = borders;
    cpColumnAttributes = attributes;
    cpColumnWidths = widths;
    cColumnCount = count;
    return 1;
}

int16_t CWPTable::AddJoin(uint16_t border, uint16_t lastCol, uint16_t lastRow, uint16_t firstCol,
                          uint16_t firstRow) {
    CWPJoin* join = QpNew<CWPJoin>();
    if (join == nullptr) return 0;
    join->cFirstRow = firstRow;
    join->cLastRow = lastRow;
    join->cFirstCol = firstCol;
    join->cLastCol = lastCol;
    join->cBorder = border;
    join->cpNext = cpJoins;
    cpJoins = join;
    return 1;
}

const CWPJoin* CWPTable::FindJoin(uint16_t row, uint16_t col) const {
    for (const CWPJoin* join = cpJoins; join != nullptr; join = join->cpNext)
        if (row >= join->cFirstRow && row <= join->cLastRow && col >= join->cFirstCol && col <= join->cLastCol)
            return join;
    return nullptr;
}

int16_t CWPTable::CellHasAttribute(uint8_t attribute) const {
    if (attribute > 15) return 0;
    const uint16_t bit = static_cast<uint16_t>(1u << attribute);
    if (cCellAttributes & bit) return 1;
    if (cpColumnAttributes != nullptr && cCurrentColumn < cColumnCount && (cpColumnAttributes[cCurrentColumn] & bit))
        return 1;
    return 0;
}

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
        if (codes && !ExportTableCell(this)) cbWriteFailed = 1;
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
// columns take the paragraph end after them as the walk would, without its
// hard return: the column-off code ends the paragraph, and a hard return
// would read back as an empty paragraph more. A flat table with more of its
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
    if (writer->cbParaStyleAttributes) WriteParaStyleAttributes(stream, 0, writer);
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

uint16_t ApplyAttributeMask(CFText* text, uint16_t mask, int16_t on) {
    if (mask == 0 || text == nullptr) return mask;
    CWPState* state = WPState();
    CWPFontState* fonts = state && state->cFontList ? &state->cFontList->cCurrentFont : nullptr;
    text->Send();
    // The font node is fetched for each attribute: a revision mark sends the
    // text, which frees the node the attribute before it set.
    auto font = [text] { return static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr)); };
    if (font() == nullptr) return mask;
    uint16_t rest = mask;
    for (uint8_t attribute = 0; attribute <= 4; ++attribute) {
        const uint16_t bit = static_cast<uint16_t>(1u << attribute);
        if (mask & bit) {
            ApplyAttributeToFont(text, font(), attribute, on, fonts);
            rest = static_cast<uint16_t>(rest & ~bit);
            break;
        }
    }
    for (uint8_t attribute = 5; attribute <= 15; ++attribute) {
        const uint16_t bit = static_cast<uint16_t>(1u << attribute);
        if (mask & bit) {
            ApplyAttributeToFont(text, font(), attribute, on, fonts);
            rest = static_cast<uint16_t>(rest & ~bit);
        }
    }
    return rest;
}

namespace {

// A table's host table ends from the top of the black box's table stack:
// parallel columns opened over it end first, and a host table the stack no
// longer holds on top is not ended in its place.
void EndHostTable(CFText* target, CWPTable* table) {
    CWPState* state = WPState();
    CFTable* host = table != nullptr ? table->cpHostTable : nullptr;
    if (host == nullptr || BLACKBOX == nullptr) return;
    CWPColumns* columns = state != nullptr ? state->cColumns.Get() : nullptr;
    if (columns != nullptr && columns->cpTable != nullptr && columns->cpTable != host &&
        BLACKBOX->GetCurrentTable() == columns->cpTable)
        EndParallelColumns(columns, columns->cpTableText);
    if (BLACKBOX->GetCurrentTable() == host) target->EndTable();
}

}  // namespace

void FinishTable(CWPVarCode* code, CFText* text, CWPTable* table) {
    CWPState* state = WPState();
    CFText* target = text ? text : (code ? code->cpText : nullptr);
    // The heading rows: the header-row count, as far as rows were imported.
    if (table != nullptr && table->cpHostTable != nullptr && table->cCurrentRow >= 0) {
        const int32_t rows = table->cCurrentRow + 1;
        const int32_t heading = table->cHeaderRows < rows ? table->cHeaderRows : rows;
        for (int32_t row = 0; row < heading; ++row)
            table->cpHostTable->SetRowAttr(static_cast<uint16_t>(row), CFTable::ROW_HEADING, 1);
    }
    if (target) EndHostTable(target, table);
    if (state == nullptr) return;
    state->cbTableActive = 0;
    if (state->cTable.Get() == table) state->cTable.Reset();
}
