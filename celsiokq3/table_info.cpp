// CCelsioTableInformation: the pre-scan, cell placement, tables and their
// pieces, merge separators and row heights; and the cell-side halves of
// CCell (SendCellToHost, SendAsText, SendPageBreak).
#include "celsiokq3/table_info.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/change.h"
#include "blackbox/table.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/range_choice.h"
#include "celsiokq3/record.h"
#include "filtlib/alloc.h"
#include "filtlib/double_list.h"

namespace QP_WORKSHEET_NS {

namespace {

// Gives a host column from 0 to 254: 254 stays 254 and 255 becomes 254 too, so the contents of two
// source columns can meet in one host cell.
uint16_t TableColumn(uint16_t col) {
    // Column 255 (and anything the cut leaves beyond) shares the last column.
    return col >= CCelsioTableInformation::kMaxTableCols ? CCelsioTableInformation::kMaxTableCols - 1 : col;
}

// The test is a range check, so it relies on the cell types being consecutive, 0x14 to 0x1A. A new
// type numbered inside that span would be counted as a cell.
bool IsCellRecord(uint16_t type) {
    return type >= CCelsioRecord::kOtherCell14 && type <= CCelsioRecord::kFormulaString;
}

}  // namespace

// ---- CCell: table building -------------------------------------------------------------

CFText* CCell::SendCellToHost(CCelsioTableInformation* table, CCell* rangeFirst, CFBlackBox* bbox,
                              int16_t merge) {
    (void)rangeFirst;  // the builder's range (RelativeRow/RelativeColumn)
    // The table information decides where the cell goes: the shared merge stream, a free-standing
    // text while the cell is held, or a cell of the open host table. Null means that the cell has
    // no place to write to.
    if (!table) return nullptr;
    if (merge) {
        // One merge stream for every cell of the import, started once.
        if (!table->cpMergeText) {
            if (!bbox) return nullptr;
            table->cpMergeText = bbox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
            if (!table->cpMergeText) return nullptr;
            // Opens the first paragraph of the stream. Later paragraphs are opened by
            // IsTimeToReturn, which adds an end and a new begin together at a row change.
            const uint8_t paraBegin = PARA_BEGIN;
            table->cpMergeText->Add(&paraBegin, 1);
        }
        // The stream is shared and not owned by the cell, so the pointer must be cleared, not
        // deleted, when the stream ends.
        cHostCell = table->cpMergeText;
        return cHostCell;
    }
    // The row is split into a piece number and a row within that piece. With a range that starts
    // at row 0, row 8200 gives piece 1 and row 8; the remainder is below 8192 and so fits 16 bits.
    const uint32_t rel = table->RelativeRow(this);
    const uint16_t col = TableColumn(table->RelativeColumn(this));
    const uint16_t row = static_cast<uint16_t>(rel % CCelsioTableInformation::kPieceRows);
    if (cbBufferCell) {
        // A free-standing cell text, owned by this cell until a table
        // takes it in or it goes out as text.
        if (!cHostCell) cHostCell = QpNew<CFText>(static_cast<uint8_t>(CFText::kCell));
        // The position is set on every call, also for a text that exists already. StartTable sets
        // it again when the text moves into a table.
        if (CFCell* layout = CellLayout(cHostCell)) layout->SetRowCol(row, col);
        return cHostCell;
    }
    if (!table->cpHostTable) return nullptr;
    const uint32_t piece = rel / CCelsioTableInformation::kPieceRows;
    // A cell behind the open piece cannot be placed any more.
    if (piece < table->cTableCount) return nullptr;
    while (table->cpHostTable && table->cTableCount < piece) table->ContinueCelsioTable();
    // ContinueCelsioTable leaves no table open once the worksheet has no rows for the next piece,
    // so the pointer has to be tested again after the loop.
    if (!table->cpHostTable) return nullptr;
    cHostCell = table->cpHostTable->GetCell(row, col, 0, 0, 0);
    return cHostCell;
}

void CCell::SendPageBreak() {
    if (CFCell* layout = CellLayout(cHostCell)) layout->AddPageBreak();
}

// Sends the host text in one of two ways. With the flag the text is sent and stays attached, as
// the merge stream needs, because later cells go on writing to it. Without the flag it becomes a
// paragraph in a main-body stream of its own and is then deleted.
void CCell::SendAsText(CFBlackBox* bbox, int16_t withoutNewStream) {
    if (!cHostCell) return;
    if (withoutNewStream) {
        cHostCell->Send();
        return;
    }
    CFText* stream = bbox ? bbox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0) : nullptr;
    if (stream) {
        const uint8_t paraEnd = PARA_END;
        cHostCell->Add(&paraEnd, 1);
        cHostCell->Send();
        bbox->EndTextStream();
    }
    // The text is deleted even when no stream could be started, so after this path the cell has no
    // host text in either case.
    delete cHostCell;
    cHostCell = nullptr;
}

// ---- CCelsioTableInformation --------------------------------------------------------------

CCelsioTableInformation::CCelsioTableInformation()
    : cTableCount(0),
      cpBBox(nullptr),
      cTricodeGroupNumber(0),
      cbMerge(0),
      cCurrentCell(QpNew<CCell>(static_cast<int16_t>(0))),
      cBufferedCell(nullptr),
      cpLastUsedCell(nullptr),
      cRowInformation(nullptr),
      cpNamedRangeList(nullptr),
      cActiveWorksheet(0),
      cpRange(QpNew<CRangeDefinition>()),
      cpHostTable(nullptr),
      cpCharSet(nullptr),
      cbHaveDimensions(0),
      cTableWorksheet(0),
      cTableRows(0),
      cpLastMergeCell(nullptr),
      cpMergeText(nullptr) {
    std::memset(Dimensions, 0, sizeof(Dimensions));
}

CCelsioTableInformation::~CCelsioTableInformation() {
    // A held cell owns its free-standing text; other host texts belong to
    // the black box or its tables.
    if (cBufferedCell) {
        delete cBufferedCell->GetHostCell();
        cBufferedCell->SetHostCell(nullptr);
        // The held cell is often the current cell as well; the test keeps it from being deleted
        // twice.
        if (cBufferedCell != cCurrentCell) delete cBufferedCell;
    }
    delete cCurrentCell;
    delete cpLastUsedCell;
    delete cpLastMergeCell;
    delete cRowInformation;
    delete cpRange;
    delete cpNamedRangeList;
}

// Counts from the range's first row on the range's first worksheet, and from row 0 on other
// worksheets. With a first row of 10, row 25 gives 15 and row 4 gives 0 instead of wrapping; on
// another worksheet row 25 stays 25.
uint32_t CCelsioTableInformation::RelativeRow(const CCell* cell) const {
    uint32_t row = cell->GetRow();
    if (cpRange && cell->GetWorksheet() == cpRange->FirstCell.GetWorksheet()) {
        const uint32_t first = cpRange->FirstCell.GetRow();
        row = row >= first ? row - first : 0;
    }
    return row;
}

// Works like RelativeRow, and a column left of the range gives 0. The result can still be 255,
// which is why callers pass it through TableColumn.
uint16_t CCelsioTableInformation::RelativeColumn(const CCell* cell) const {
    uint16_t col = cell->GetColumn();
    if (cpRange && cell->GetWorksheet() == cpRange->FirstCell.GetWorksheet()) {
        const uint16_t first = cpRange->FirstCell.GetColumn();
        col = col >= first ? static_cast<uint16_t>(col - first) : 0;
    }
    return col;
}

// ---- pre-scan ----------------------------------------------------------------------------------

void CCelsioTableInformation::GetDiminsions(CCelsioRecord* reader, CFilterInformation* info) {
    // Collects the highest row and column of a worksheet while its cells pass by and turns them
    // into counts when the worksheet changes. This relies on the cells of one worksheet standing
    // together in the stream.
    if (!reader) return;
    std::memset(Dimensions, 0, sizeof(Dimensions));
    uint8_t ws = 0;
    // Every read consumes input or stops the reader (which then reports the
    // end-of-file type), so the walk ends.
    for (;;) {
        const int16_t more = reader->GetNextRecord();
        const uint16_t type = reader->GetRecordType();
        if (type == CCelsioRecord::kEndOfFile) break;
        if (type == CCelsioRecord::kActiveWorksheet) {
            SetActiveWorksheet(reader->GetByteFromInformation(4));
        } else if (type == CCelsioRecord::kNamedRange) {
            // Named ranges are collected during this walk, so the code-set object and the tricode
            // group must be set before the pre-scan.
            AddNamedRange(reader, info);
        } else if (IsCellRecord(type)) {
            const uint16_t row = reader->GetWordFromInformation(0);
            const uint8_t w = reader->GetByteFromInformation(2);
            const uint8_t col = reader->GetByteFromInformation(3);
            if (w != ws) {
                // Closes the worksheet just left: if its highest row index was 9, its count
                // becomes 10. The new worksheet then starts from zero.
                Dimensions[ws].row += 1;
                Dimensions[ws].col = static_cast<uint16_t>(Dimensions[ws].col + 1);
                Dimensions[w].row = 0;
                Dimensions[w].col = 0;
                ws = w;
            }
            if (row > Dimensions[ws].row) Dimensions[ws].row = row;
            if (col > Dimensions[ws].col) Dimensions[ws].col = col;
        }
        if (!more) break;
    }
    // No later cell closes the last worksheet, so its indexes are turned into counts here.
    Dimensions[ws].row += 1;
    Dimensions[ws].col = static_cast<uint16_t>(Dimensions[ws].col + 1);
    cbHaveDimensions = 1;
    // The import reads the same records again, so the reader has to go back to where the pre-scan
    // found it.
    reader->RewindRecordFile();
    reader->GetNextRecord();  // the BOF again
}

// ---- cell location and merge separators ------------------------------------------------

void CCelsioTableInformation::SetCellLocation(CCelsioRecord* record) {
    // Moves the current cell to the address in the record and decides whether it must be held. The
    // first cell is held while no table is open; a second one either joins a table or pushes the
    // held one out as text.
    if (!record) return;
    if (!cCurrentCell) {
        cCurrentCell = QpNew<CCell>(static_cast<int16_t>(0));
        if (!cCurrentCell) return;
    } else {
        if (!cpLastUsedCell) cpLastUsedCell = QpNew<CCell>(static_cast<int16_t>(0));
        // The old address has to be saved before SetCell overwrites it.
        if (cpLastUsedCell) *cpLastUsedCell = *cCurrentCell;
    }
    if (cbMerge) {
        // Sends what the shared stream has gathered so far; the stream stays open for the next
        // cell.
        cCurrentCell->SendAsText(cpBBox, 1);
        cCurrentCell->SetCell(record, 0);
        return;
    }
    // True when a table is open or another cell is held already, and also when the current cell is
    // itself the held one and lies in the range. The range test looks at the old address, so it
    // must come before SetCell.
    const bool notHeld = (cBufferedCell || cpHostTable) &&
                         (cCurrentCell != cBufferedCell || IsInRange(cCurrentCell));
    if (notHeld) {
        // The held cell must keep its address and text until a table opens, so the new record gets
        // a cell of its own. The old one stays reachable through cBufferedCell.
        if (!cpHostTable && cCurrentCell == cBufferedCell) {
            CCell* cell = QpNew<CCell>(static_cast<int16_t>(0));
            if (!cell) return;
            cCurrentCell = cell;
        }
        cCurrentCell->SetCell(record, 0);
    } else {
        // An out-of-range held cell is replaced; nothing of it was sent.
        delete cCurrentCell->GetHostCell();
        cCurrentCell->SetHostCell(nullptr);
        cCurrentCell->SetCell(record, 1);
        cBufferedCell = cCurrentCell;
    }
    // A worksheet's table ends with its last cell, whoever else ends it:
    // a cell of the next worksheet never goes into it.
    if (cpHostTable && cCurrentCell->GetWorksheet() != cTableWorksheet) EndCelsioTable(1);
    // A cell held from an earlier worksheet cannot share a table with this one and goes out as
    // text. After EndCelsioTable(1) this does nothing, since the current cell is then the held
    // one.
    if (cBufferedCell && cBufferedCell != cCurrentCell &&
        cBufferedCell->GetWorksheet() != cCurrentCell->GetWorksheet()) {
        SendBufferedAsText();
        if (!cpHostTable) {
            // The new worksheet holds its first cell in turn.
            cCurrentCell->SetCellBuffered(1);
            cBufferedCell = cCurrentCell;
        }
    }
}

// Needs the current cell's host text to be set: without it no separator is added, though the cell
// is still remembered as the last one. The first cell in the range gets no separator.
int16_t CCelsioTableInformation::IsTimeToReturn() {
    if (!cbMerge || !cCurrentCell) return 0;
    // Only cells that go into the text place separators.
    if (!IsInRange(cCurrentCell)) return 0;
    int16_t result = 0;
    CFText* text = cCurrentCell->GetHostCell();
    if (text && cpLastMergeCell) {
        // A change of row or worksheet adds a single paragraph break, however many rows were
        // skipped, and no tabs for the columns before the cell.
        if (cCurrentCell->GetWorksheet() != cpLastMergeCell->GetWorksheet() ||
            cCurrentCell->GetRow() != cpLastMergeCell->GetRow()) {
            const uint8_t newParagraph[] = {PARA_END, PARA_BEGIN};
            text->Add(newParagraph, 2);
            result = 1;
        } else {
            // Adds one tab for each column moved: from column 2 to column 5 gives three tabs, and
            // the same column gives none.
            for (uint16_t c = cpLastMergeCell->GetColumn(); c < cCurrentCell->GetColumn(); ++c) {
                const uint8_t tab = TAB;
                text->Add(&tab, 1);
            }
        }
    }
    if (!cpLastMergeCell) cpLastMergeCell = QpNew<CCell>(static_cast<int16_t>(0));
    if (cpLastMergeCell) *cpLastMergeCell = *cCurrentCell;
    return result;
}

// ---- tables ------------------------------------------------------------------------------------

void CCelsioTableInformation::TableSize(uint8_t ws, uint32_t* rows, uint16_t* cols) const {
    // Without the pre-scan (a preview) the whole worksheet, cut to the range.
    uint32_t r = cbHaveDimensions ? Dimensions[ws].row : 65536u;
    uint32_t c = cbHaveDimensions ? Dimensions[ws].col : 256u;
    // The range cuts only its first and last worksheets; those between keep their full extents.
    // With 100 rows and a range from row 10 to row 49 of one worksheet, the first step leaves 90
    // rows and the second 40.
    if (cpRange) {
        const CCell& first = cpRange->FirstCell;
        const CCell& last = cpRange->LastCell;
        if (ws == first.GetWorksheet()) {
            const uint32_t r1 = first.GetRow();
            const uint32_t c1 = first.GetColumn();
            r = r1 < r ? r - r1 : 0;
            c = c1 < c ? c - c1 : 0;
        }
        if (ws == last.GetWorksheet() && r && c) {
            const bool same = first.GetWorksheet() == last.GetWorksheet();
            // When the range ends on a later worksheet than it starts, rows and columns there
            // count from 0, in step with RelativeRow and RelativeColumn.
            const uint32_t r0 = same ? first.GetRow() : 0;
            const uint32_t c0 = same ? first.GetColumn() : 0;
            const uint32_t lastRows = last.GetRow() >= r0 ? last.GetRow() - r0 + 1 : 0;
            const uint32_t lastCols = last.GetColumn() >= c0 ? last.GetColumn() - c0 + 1 : 0;
            if (lastRows < r) r = lastRows;
            if (lastCols < c) c = lastCols;
        }
    }
    // The piece of cTableCount, counted from the range's first row.
    const uint32_t skip = static_cast<uint32_t>(kPieceRows) * cTableCount;
    // For 20,000 rows, pieces 0 and 1 get 8,192 rows each, piece 2 gets 3,616 and piece 3 gets
    // none, which makes OpenTable return null.
    r = r > skip ? r - skip : 0;
    if (r > kPieceRows) r = kPieceRows;
    if (c > kMaxTableCols) c = kMaxTableCols;
    *rows = r;
    *cols = static_cast<uint16_t>(c);
}

CFTable* CCelsioTableInformation::OpenTable(uint8_t ws) {
    uint32_t rows = 0;
    uint16_t cols = 0;
    TableSize(ws, &rows, &cols);
    // Cleared first, so that a failed opening leaves null. The loops that step through the pieces
    // stop on that.
    cpHostTable = nullptr;
    if (rows && cols && cpBBox) cpHostTable = cpBBox->StartTableText(static_cast<uint16_t>(rows), cols);
    if (cpHostTable) {
        // SendRowHeights uses the worksheet and the row count to pick the heights that belong to
        // this piece.
        cTableWorksheet = ws;
        cTableRows = static_cast<uint16_t>(rows);
    }
    return cpHostTable;
}

void CCelsioTableInformation::EndPiece() {
    if (!cpHostTable) return;
    // Widths and heights need the table still open and cTableCount still at this piece, so both
    // come before EndTableText and before a caller changes the count.
    SetTableColWidth();
    SendRowHeights();
    if (cpBBox) cpBBox->EndTableText();
    cpHostTable = nullptr;
    // The table's cell texts went with it.
    if (cCurrentCell && cCurrentCell != cBufferedCell) cCurrentCell->SetHostCell(nullptr);
}

CFTable* CCelsioTableInformation::StartTable(CCell* cell) {
    if (cbMerge) return nullptr;
    // Calling again while a table is open returns that table and changes nothing.
    if (cpHostTable) return cpHostTable;
    CCell* sizeCell = cCurrentCell;
    if (cCurrentCell && cCurrentCell->IsCellBuffered()) {
        if (!cell) return nullptr;
        // The held cell stays the buffered one, so that its text goes into
        // the table below.
        cCurrentCell->SetCellBuffered(0);
        sizeCell = cell;
    }
    if (!sizeCell) return nullptr;
    const uint8_t ws = sizeCell->GetWorksheet();
    if (!OpenTable(ws)) return nullptr;
    if (cBufferedCell) {
        CCell* held = cBufferedCell;
        // A held cell from another worksheet has no row in this table and goes out as a paragraph
        // of its own.
        if (held->GetWorksheet() != ws) {
            SendBufferedAsText();
        } else {
            cBufferedCell = nullptr;
            held->SetCellBuffered(0);
            // The text is taken off the cell before any piece is ended, because EndPiece clears
            // the host text of the current cell and the pointer would be lost.
            CFText* text = held->GetHostCell();
            held->SetHostCell(nullptr);
            if (text) {
                // The held text goes into the piece of its row.
                const uint32_t rel = RelativeRow(held);
                const uint32_t piece = rel / kPieceRows;
                while (cpHostTable && cTableCount < piece) ContinueCelsioTable();
                if (cpHostTable) {
                    if (CFCell* layout = CellLayout(text))
                        layout->SetRowCol(static_cast<uint16_t>(rel % kPieceRows),
                                          TableColumn(RelativeColumn(held)));
                    cpHostTable->SetCurrentCell(text, 0, 0);
                    // If the held cell is still the current one, it goes on writing into the same
                    // text, now placed in the table.
                    if (held == cCurrentCell) held->SetHostCell(text);
                } else {
                    // No piece covers the cell's row, so no table takes the text over and it has
                    // to be deleted here.
                    delete text;
                }
            }
            // Once it is neither held nor current, nothing else refers to this cell.
            if (held != cCurrentCell) delete held;
        }
    }
    return cpHostTable;
}

void CCelsioTableInformation::SetTableColWidth() {
    if (!cpHostTable) return;
    const uint16_t cols = cpHostTable->GetNumCols();
    // Guards the division below. With four columns the 7,920 twips between page and margins give
    // 1,980 twips, or 99 points, per column.
    if (cols == 0) return;
    cpHostTable->SetDefaultColWidth(
        static_cast<int32_t>((ToUnits(kPageTwips) - ToUnits(kMarginTwips)) / cols));
}

void CCelsioTableInformation::EndCelsioTable(int16_t holdNext) {
    EndPiece();
    // Reset only after EndPiece, whose row heights depend on the piece number. The next worksheet
    // starts at piece 0.
    cTableCount = 0;
    if (holdNext && cCurrentCell) {
        // A different cell that is still held goes out first; overwriting the pointer would lose
        // its text.
        if (cBufferedCell && cBufferedCell != cCurrentCell) SendBufferedAsText();
        if (cCurrentCell) {
            cCurrentCell->SetCellBuffered(1);
            cBufferedCell = cCurrentCell;
        }
    }
}

void CCelsioTableInformation::ContinueCelsioTable() {
    // Callers must test cpHostTable afterwards, since it is null when the rows are used up. The
    // 8-bit count is enough, as 65,536 rows make eight pieces.
    if (!cpHostTable) return;
    const uint8_t ws = cTableWorksheet;
    EndPiece();
    ++cTableCount;
    OpenTable(ws);
}

void CCelsioTableInformation::FinishCelsioTable() {
    if (cbMerge && cpMergeText) {
        // The merge stream this builder started ends here.
        cpMergeText->Send();
        // The stream is ended only if it is still the black box's current one, so that a stream
        // started later by someone else is not closed here.
        if (cpBBox && cpBBox->GetCurrentTextStream() == cpMergeText) cpBBox->EndTextStream();
        cpMergeText = nullptr;
        if (cCurrentCell) cCurrentCell->SetHostCell(nullptr);
    }
    // The kept row heights are read while the table is being ended, so cRowInformation may be
    // deleted only after this call.
    if (cpHostTable) EndCelsioTable(1);
    delete cRowInformation;
    cRowInformation = nullptr;
    // This deletes the held cell, and if that was the current cell, cCurrentCell is null
    // afterwards. SetCellLocation makes a new one when needed.
    if (cBufferedCell) SendBufferedAsText();
}

// Lifts the hold without sending anything: the cell stays current and keeps its host text.
void CCelsioTableInformation::TurnBufferCellOff() {
    if (cCurrentCell && cCurrentCell->IsCellBuffered()) {
        cCurrentCell->SetCellBuffered(0);
        if (cBufferedCell == cCurrentCell) cBufferedCell = nullptr;
    }
}

void CCelsioTableInformation::SendBufferedAsText() {
    CCell* held = cBufferedCell;
    // Callers must not use the held cell after this call. If it was also the current cell,
    // cCurrentCell becomes null and has to be tested again.
    cBufferedCell = nullptr;
    if (!held) return;
    held->SendAsText(cpBBox, 0);
    delete held->GetHostCell();
    held->SetHostCell(nullptr);
    if (held == cCurrentCell) cCurrentCell = nullptr;
    delete held;
}

CFText* CCelsioTableInformation::SendCellToHost(CCell* cell) {
    CCell* target = cell ? cell : cCurrentCell;
    if (!target) return nullptr;
    // Marking the current cell as held makes the call below give it a free-standing text instead
    // of null. Another cell that was held goes out first, which keeps the text in order.
    if (!cbMerge && !cpHostTable && !target->IsCellBuffered() && target == cCurrentCell) {
        // No table to write into: the cell goes out as text like a held one.
        if (cBufferedCell && cBufferedCell != target) SendBufferedAsText();
        target->SetCellBuffered(1);
        cBufferedCell = target;
    }
    return target->SendCellToHost(this, cpRange ? &cpRange->FirstCell : nullptr, cpBBox, cbMerge);
}

// ---- row heights ---------------------------------------------------------------------------------

int16_t CCelsioTableInformation::SetRowInformation(CCelsioRecord* record) {
    // Returns 1 in every case: when no temporary stream can be made, the row heights are simply
    // not kept.
    if (!record) return 1;
    if (!cRowInformation) {
        CMyFileIO* file = record->GetNewFile();
        if (!file) return 1;
        cRowInformation = QpNew<CCelsioRecord>(file);
        if (!cRowInformation) {
            // The reader would have owned the temporary file; as there is no reader, it must be
            // deleted here.
            delete file;
            return 1;
        }
    }
    cRowInformation->WriteRecordToFile(record);
    return 1;
}

void CCelsioTableInformation::SendRowHeights() {
    if (!cRowInformation || !cpHostTable) return;
    // Each piece searches all kept records from the start, because one record can hold rows of
    // several pieces.
    cRowInformation->RewindRecordFile();
    const uint32_t pieceStart = static_cast<uint32_t>(kPieceRows) * cTableCount;
    const bool onFirst = cpRange && cTableWorksheet == cpRange->FirstCell.GetWorksheet();
    const uint32_t firstRow = onFirst ? cpRange->FirstCell.GetRow() : 0;
    while (cRowInformation->GetNextRecord()) {
        if (cRowInformation->GetRecordType() != CCelsioRecord::kExtension ||
            cRowInformation->GetWordFromInformation(0) != CCelsioRecord::kExtRowHeights ||
            cRowInformation->GetByteFromInformation(2) != cTableWorksheet)
            continue;
        const uint16_t length = cRowInformation->GetRecordLength();
        // Entries start at offset 4 and stand 8 bytes apart, with the row at 0 and the height at
        // 2. A length of 20 gives the entries at 4 and 12; a last entry cut to its first 4 bytes
        // still counts.
        for (uint32_t off = 4; off + 4 <= length; off += 8) {
            const uint32_t row = cRowInformation->GetWordFromInformation(static_cast<uint16_t>(off));
            const uint16_t h = cRowInformation->GetWordFromInformation(static_cast<uint16_t>(off + 2));
            // Rows above the range are dropped before the subtraction, which would wrap in
            // unsigned arithmetic.
            if (row < firstRow) continue;
            const uint32_t rel = row - firstRow;
            // Keeps only the rows of the open piece. In piece 1 the relative row 8200 becomes row
            // 8, while row 100 is left to piece 0.
            if (rel < pieceStart || rel - pieceStart >= cTableRows) continue;
            // The division comes first and drops the remainder: 250 gives 12 and then 384, and a
            // value below 20 gives 0.
            const uint16_t height = static_cast<uint16_t>((h / 20) * 32);
            cpHostTable->SetRowHeight(static_cast<uint16_t>(rel - pieceStart),
                                      static_cast<int32_t>(ToUnits(height)), 0);
        }
    }
}

// ---- named ranges and the import range -----------------------------------------------------

int16_t CCelsioTableInformation::AddNamedRange(CCelsioRecord* record, CFilterInformation* info) {
    (void)info;
    // Without a code-set object the names are not collected, and the result is 0.
    if (!record || !cpCharSet) return 0;
    return AddNamedRangeTo(&cpNamedRangeList, *record, *cpCharSet, cTricodeGroupNumber);
}

int16_t CCelsioTableInformation::IsInRange(CCell* cell) {
    const CCell* target = cell ? cell : cCurrentCell;
    // With no cell or no range the answer is 0, so in merge mode IsTimeToReturn then places no
    // separators.
    if (!target || !cpRange) return 0;
    return RangeHoldsCell(*cpRange, *target);
}

}  // namespace QP_WORKSHEET_NS
