// The 5.x table definition, row and cell codes read into a host table.
#include "wordperfect/wp5/table_import.h"

#include "blackbox/cell.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/boxes.h"
#include "wordperfect/wp5/table_codes.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"

namespace {

// The data of a code when it covers size bytes (before the closing bytes).
const uint8_t* CodeData(CWPVarCode* code, uint32_t size) {
    // ReadData comes first because both the covers test and cpData depend on the data being there.
    // Null stands for a code that can't be read as well as one that is too short, so callers
    // simply give up on it.
    if (code == nullptr || !code->ReadData() || !VarCodeCovers(code, size)) return nullptr;
    return code->cpData;
}

// Bytes of data before the closing bytes.
uint32_t DataSize(const CWPVarCode* code) {
    // Data no longer than the closing bytes counts as 0, since the unsigned subtraction would
    // otherwise wrap to a huge size.
    return code->cDataLength > kVarClosingBytes ? static_cast<uint32_t>(code->cDataLength) - kVarClosingBytes : 0u;
}

// Low byte first: the bytes 0x34 0x12 give 0x1234. There is no bounds check here, so a caller must
// have tested that the code covers offset + 2 bytes.
uint16_t WordAt(const uint8_t* d, uint32_t offset) {
    return static_cast<uint16_t>(d[offset] | (d[offset + 1] << 8));
}

// Takes twips, so a WordPerfect length has to go through WPToTwips before it gets here.
uint32_t HostLength(uint16_t twips) { return TwipsToHost(twips); }

// The layout of the cell at (row, col) made the table's current cell, or
// null.
CFBasicLayout* CellLayout(CFTable* host, uint16_t row, uint16_t col) {
    CFText* cell = host->GetCell(row, col, 0, 0, 0);
    return cell != nullptr ? static_cast<CFBasicLayout*>(dynamic_cast<CFCell*>(cell->GetLayout())) : nullptr;
}

}  // namespace

// Every test that can refuse the definition comes before StartTable, except the null check on its
// own result. A return of 0 therefore leaves the table-active flag unset, and the caller only has
// to drop the CWPTable.
int16_t ImportTableDefinition(CWPVarCode* code, CWPTable* table) {
    CWPState* state = WPState();
    if (state == nullptr || table == nullptr || code == nullptr || code->cpText == nullptr) return 0;
    const uint8_t* d = CodeData(code, 4);
    if (d == nullptr) return 0;
    // Offsets are 32-bit: a former column count of 65,535 puts the current
    // definition far past any code, where the covers test refuses it.
    const uint32_t former = WordAt(d, 2);
    // With a former definition of 3 columns, at is 5 * 3 + 24 = 39: the flags are at 39, the
    // column count at 41 and the widths begin at 63.
    const uint32_t at = 5u * former + kTableFormerDefinition;
    if (!VarCodeCovers(code, at + kTableDefinitionFixed)) return 0;
    const uint16_t announced = WordAt(d, at + 2);
    if (announced == 0) return 0;
    const uint16_t n = announced > CWPTable::kMaxColumns ? static_cast<uint16_t>(CWPTable::kMaxColumns) : announced;
    const uint32_t widths = at + kTableDefinitionFixed;
    // The file stores a width for every announced column, so the masks are found with the
    // announced count and not the capped one. With 40 columns announced they begin 80 bytes after
    // the widths, though only 32 of each are read.
    const uint32_t masks = widths + 2u * announced;
    if (!VarCodeCovers(code, masks + 2u * n)) return 0;
    if (!table->AllocateColumns(n)) return 0;

    table->cHeaderRows = WordAt(d, at + 16);
    // A page layout still waiting belongs to the text before the table, not
    // to its first cell. Rows come one by one with the row codes.
    FlushPendingPage(code->cpText);
    CFTable* host = code->cpText->StartTable(1, n, 0);
    if (host == nullptr) return 0;
    table->cpHostTable = host;
    // TableCodeApplies compares this stream with that of each later code to tell the table's own
    // codes from those met elsewhere.
    table->cpText = code->cpText;
    state->cbTableActive = 1;

    host->SetAttr(CFTable::CENTER, (d[at] & 7) == 2 ? 1 : 0);
    host->SetAttr(CFTable::SPAN_PAGES, 1);

    // The code stores left, right, top, bottom, while CreateTableCellStyle takes top, bottom,
    // left, right.
    const uint16_t left = WPToTwips(WordAt(d, at + 8));
    const uint16_t right = WPToTwips(WordAt(d, at + 10));
    const uint16_t top = WPToTwips(WordAt(d, at + 12));
    const uint16_t bottom = WPToTwips(WordAt(d, at + 14));
    CreateTableCellStyle(host, static_cast<int32_t>(HostLength(top)), static_cast<int32_t>(HostLength(bottom)),
                         static_cast<int32_t>(HostLength(left)), static_cast<int32_t>(HostLength(right)));
    // A column is made at least as wide as its two side margins. With margins of 100 twips each, a
    // width of 150 goes to the host as 200, while cpColumnWidths keeps the 150 of the file. The
    // sum is held in 32 bits because two 16-bit margins can exceed 0xFFFF, and it is capped there
    // before HostLength takes it.
    const uint32_t margins = static_cast<uint32_t>(left) + right;
    for (uint16_t i = 0; i < n; ++i) {
        const uint16_t width = WPToTwips(WordAt(d, widths + 2u * i));
        table->cpColumnWidths[i] = width;
        table->cpColumnAttributes[i] = WordAt(d, masks + 2u * i);
        const uint32_t wide = width > margins ? width : margins;
        host->SetColWidth(i, static_cast<int32_t>(HostLength(wide > 0xFFFFu ? static_cast<uint16_t>(0xFFFF)
                                                                             : static_cast<uint16_t>(wide))),
                          0);
    }
    return 1;
}

// The fixed part is tested before anything is written, so a refused code leaves the border words
// of the row before, as well as *flags and *height, untouched.
int16_t ReadRowBorders(CWPTable* table, CWPVarCode* code, uint8_t* flags, uint16_t* height) {
    if (table == nullptr || table->cpRowBorders == nullptr) return 0;
    const uint8_t* d = CodeData(code, 4);
    if (d == nullptr) return 0;
    // The skipped bytes shift all that follows. A byte of 0x82 gives k = 2, which puts the row
    // flags at 6, the height at 7, the count m at 9 and the border words at 10.
    const uint32_t k = d[3] & 0x7Fu;
    if (!VarCodeCovers(code, k + kTableRowFixed)) return 0;
    *flags = d[k + 4];
    *height = WordAt(d, k + 5);
    // Columns the code gives no word for must end up with no border, not with the one left from
    // the previous row.
    for (uint16_t i = 0; i < table->cColumnCount; ++i) table->cpRowBorders[i] = 0;
    uint32_t m = d[k + 7] & 0x7Fu;
    const uint32_t start = k + kTableRowFixed;
    const uint32_t available = DataSize(code) - start;
    // A count that announces more than the code holds is cut down, so the closing bytes are never
    // taken for border words.
    if (m > available) m = available;
    uint32_t pos = 0;
    uint16_t stored = 0;
    // For five columns and the words 0x8003, 0x0009, 0x0012, columns 0 to 2 get 0x0009, column 3
    // gets 0x0012 and column 4 stays 0. An odd last byte is ignored. Since pos advances only by
    // bytes known to be there, m - pos can't wrap.
    while (m - pos >= 2 && stored < table->cColumnCount) {
        const uint16_t word = WordAt(d, start + pos);
        if ((word & 0x8000u) == 0) {
            table->cpRowBorders[stored++] = word;
            pos += 2;
            continue;
        }
        // A repeat count and the word it repeats.
        if (m - pos < 4) break;
        const uint16_t value = WordAt(d, start + pos + 2);
        // The count can be as high as 0x7FFF, so the column count has to stop the loop too. A
        // count of 0 stores nothing, but its four bytes are still passed over.
        for (uint16_t r = word & 0x7FFFu; r > 0 && stored < table->cColumnCount; --r)
            table->cpRowBorders[stored++] = value;
        pos += 4;
    }
    return 1;
}

void ApplyRowHeight(CWPTable* table, uint8_t flags, uint16_t height) {
    if (table == nullptr || table->cpHostTable == nullptr || table->cCurrentRow < 0) return;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    // The height word is ignored for a growing row. The export writes flags 3 for such a row and 1
    // for a fixed one, which differ in just this bit.
    if (flags & 0x02)
        table->cpHostTable->SetRowAttr(row, CFTable::AUTO_ROW_GROW, 1);
    else
        table->cpHostTable->SetRowHeight(row, static_cast<int32_t>(HostLength(WPToTwips(height))), 0);
}

void ImportTableRow(CWPTable* table, int16_t pageBreak, CWPVarCode* code) {
    if (table == nullptr || table->cpHostTable == nullptr || table->cbRowsFull) return;
    CFTable* host = table->cpHostTable;
    // This must run before cCurrentRow moves on, while it still names the row that the break
    // belongs to. A break ahead of the first row has no cell to carry it and is dropped.
    if (pageBreak && table->cCurrentRow >= 0) {
        CFText* first = host->GetCell(static_cast<uint16_t>(table->cCurrentRow), 0, 0, 0, 0);
        if (CFCell* cell = first != nullptr ? dynamic_cast<CFCell*>(first->GetLayout()) : nullptr) cell->AddPageBreak();
    }
    if (table->cCurrentRow + 1 >= static_cast<int32_t>(CFTable::kMaxRows)) {
        // Once set, this makes later row and cell codes return early, so cells of a row that was
        // not added can't overwrite the last one.
        table->cbRowsFull = 1;
        return;
    }
    uint8_t flags = 0;
    uint16_t height = 0;
    if (!ReadRowBorders(table, code, &flags, &height)) return;
    // The row number advances only after the row data was read, so a refused code adds no row. The
    // borders and the height below both need the new number.
    ++table->cCurrentRow;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    for (uint16_t i = 0; i < table->cColumnCount; ++i) ApplyCellBorder(table->cpRowBorders[i], CellLayout(host, row, i));
    ApplyRowHeight(table, flags, height);
}

void ImportTableCell(CWPTable* table, CWPVarCode* code) {
    CWPState* state = WPState();
    if (state == nullptr || table == nullptr || table->cpHostTable == nullptr || table->cpRowBorders == nullptr)
        return;
    // A cell before the first row, or past the rows the host can hold.
    if (table->cCurrentRow < 0 || table->cbRowsFull) return;
    const uint8_t* d = CodeData(code, kTableCellData);
    if (d == nullptr) return;
    const uint16_t col = d[1];
    if (col >= table->cColumnCount) return;
    CFTable* host = table->cpHostTable;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    table->cCurrentColumn = col;
    // The flag is kept apart from the mask because a cell's own mask may be 0, which still
    // overrides the mask of its column.
    table->cbCellMaskOwn = d[0] != 0 ? 1 : 0;
    table->cCellAttributes = table->cbCellMaskOwn ? WordAt(d, 8) : 0;

    const uint8_t a = d[2];
    uint16_t span = a & 0x7Fu;
    const uint16_t left = static_cast<uint16_t>(table->cColumnCount - col);
    // The span is held inside the table: at column 2 of 4, a span of 5 becomes 2. A span of 0
    // counts as 1, so that col + span - 1 below can't fall before the cell.
    if (span > left) span = left;
    if (span == 0) span = 1;
    uint16_t rows = d[3] != 0 ? d[3] : 1;
    if (static_cast<uint32_t>(row) + rows > CFTable::kMaxRows) rows = static_cast<uint16_t>(CFTable::kMaxRows - row);

    // With bit 7 set the cell already lies under a join made by an earlier row, so it must not
    // start another. A span of one column and one row needs no join.
    if ((a & 0x80u) == 0 && (span > 1 || rows > 1)) {
        const uint16_t border = static_cast<uint16_t>((table->cpRowBorders[col + span - 1] & 0x0ED8u) |
                                                      (table->cpRowBorders[col] & 0x073Fu));
        ApplyCellBorder(border, CellLayout(host, row, col));
        const uint16_t lastRow = static_cast<uint16_t>(row + rows - 1);
        host->JoinCells(row, lastRow, col, static_cast<uint16_t>(col + span - 1));
        table->AddJoin(border, col, lastRow, col, row);
    }
    // The bottom edge of a join lies in its last row, whose border words were not yet known when
    // the join was made. On reaching that row, the bottom style (bits 8-10) comes from the current
    // row and the top, left and right styles from the stored border, and both go to the join's
    // first cell.
    for (const CWPJoin* join = table->cpJoins; join != nullptr; join = join->cpNext) {
        if (join->cLastRow != row || join->cLastCol != col) continue;
        const uint16_t bottom = static_cast<uint16_t>(table->cpRowBorders[join->cLastCol] & 0x0700u);
        ApplyCellBorder(static_cast<uint16_t>(bottom | (join->cBorder & 0x383Fu)),
                        CellLayout(host, join->cFirstRow, join->cFirstCol));
    }

    CFText* text = host->GetCell(row, col, 0, 0, 1);
    if (text == nullptr) return;
    const uint16_t mask = table->cbCellMaskOwn ? table->cCellAttributes : table->cpColumnAttributes[col];
    const uint8_t paraBegin = PARA_BEGIN;
    text->Add(&paraBegin, 1);
    // The cell has a text stream of its own, so the font in force is set there before any of its
    // text arrives.
    if (state->cFontList) ApplyFontState(text, &state->cFontList->cCurrentFont);
    ApplyAttributeMask(text, mask, 1);
    // CellCodeLength only measures up to the next table code and puts the input back, then that
    // many bytes are read into the cell. The table code itself stays in the input. The mask is
    // switched on before this and off after it, so it spans just the cell's text.
    if (state->cpStream != nullptr) ReadDocumentArea(text, CellCodeLength(nullptr, 0, state->cpStream), nullptr);
    ApplyAttributeMask(text, mask, 0);
    text->Send();
}

namespace {

// A table whose codes reach the end of the input ends there: nothing can
// come to end it, and its host table must still be sent.
void FinishTableAtEndOfInput(CWPVarCode* code) {
    CWPState* state = WPState();
    if (state == nullptr || !state->cbTableActive || state->cpStream == nullptr || code->cbCallersData) return;
    CWPStream* in = state->cpStream;
    const uint32_t at = in->Tell();
    uint8_t next = 0;
    // One byte is read only to see whether any is left. The Seek puts it back, or the next code
    // would lose its first byte.
    const bool end = !in->ReadByte(&next);
    in->Seek(at);
    if (!end) return;
    FinishTable(code, nullptr, state->cTable.Get());
    // The text after the table goes on in the code's own stream, which needs the current font set
    // again.
    if (state->cFontList) ApplyFontState(code->cpText, &state->cFontList->cCurrentFont);
}

}  // namespace

int16_t TableCodeApplies(const CWPVarCode* code) {
    CWPState* state = WPState();
    const CWPTable* table = state != nullptr ? state->cTable.Get() : nullptr;
    if (code == nullptr || table == nullptr || !state->cbTableActive) return 0;
    // Codes met while a cell is being read carry that cell's stream, not the one the table lies
    // in, so the comparison turns them away.
    return !code->cbCallersData && code->cpText != nullptr && code->cpText == table->cpText ? 1 : 0;
}

void ImportTableDefinitionCode(CWPVarCode* code) {
    CWPState* state = WPState();
    if (state == nullptr || code == nullptr || !code->ReadData()) return;
    if (state->cbTableActive) {
        // A definition inside the table's own cells (or in a box or note
        // of a cell) would end the table while its cell is being read.
        if (!TableCodeApplies(code)) return;
        // The running table has to be finished before cTable is given the new one below, which
        // takes its place.
        FinishTable(code, nullptr, state->cTable.Get());
    }
    // A table is never started from a code string.
    if (code->cbCallersData || code->cpText == nullptr) return;
    CWPTable* table = QpNew<CWPTable>(static_cast<int16_t>(0));
    if (table == nullptr) return;
    state->cTable.Reset(table);
    if (!ImportTableDefinition(code, table)) {
        // ImportTableDefinition has not set the table-active flag when it returns 0, so no later
        // row or cell code acts on the dropped table.
        state->cTable.Reset();
        return;
    }
    FinishTableAtEndOfInput(code);
}

void ImportTableRowOrCell(CWPVarCode* code) {
    CWPState* state = WPState();
    if (!TableCodeApplies(code)) return;
    CWPTable* table = state->cTable.Get();
    if (code->cCode == 0xDC && code->cSubfunction == 0)
        ImportTableCell(table, code);
    else if (code->cSubfunction == 1 || (code->cCode == 0xDD && code->cSubfunction == 3))
        ImportTableRow(table, code->cCode == 0xDD && code->cSubfunction == 3 ? 1 : 0, code);
    // This runs even when the row or cell was ignored, and after a cell's text has been read,
    // since either may have been the last thing in the input.
    FinishTableAtEndOfInput(code);
}
