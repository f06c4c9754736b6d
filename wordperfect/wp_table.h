// CWPTable: one WordPerfect table (or set of parallel columns) followed
// through an import or an export. On import it holds what the definition,
// row and cell codes said (column widths and attribute words, the border
// words of the row, the joins) while the codes fill a host CFTable; on
// export it walks the cells of a host CFTable and has the filter's writers
// put down the table codes around each cell's text.
//
// Border word (one per cell): bits 0-2 top, 3-5 left, 8-10 bottom, 11-13
// right line style (0 = none).
#pragma once

#include <cstdint>

class CWPVarCode;

#include "blackbox/change.h"

class CFBasicLayout;
class CFBlackBox;
class CFTable;
class CFText;
class CWPWriter;

// A rectangle of joined cells, corners inclusive, and the border word of
// the joined cell.
struct CWPJoin {
    uint16_t cFirstRow;
    uint16_t cLastRow;
    uint16_t cFirstCol;
    uint16_t cLastCol;
    uint16_t cBorder;
    CWPJoin* cpNext;
};

class CWPTable {
public:
    // The most columns a table code holds.
    enum : uint16_t { kMaxColumns = 32 };
    // Border word sides.
    enum : uint16_t {
        kBorderTop = 0x0007,
        kBorderLeft = 0x0038,
        kBorderBottom = 0x0700,
        kBorderRight = 0x3800,
    };

    // Flags, counters and pointers cleared; import (state mode 1): current
    // row -1. Export: the host table of the current START_TABLE frib
    // (CFBlackBox::StartTableFetch), its row count and its column count
    // (at most kMaxColumns).
    explicit CWPTable(int16_t parallel);
    // Frees the join records, the column arrays and the outer tables (the
    // host table belongs to the black box's table stack).
    ~CWPTable();
    CWPTable(const CWPTable&) = delete;
    CWPTable& operator=(const CWPTable&) = delete;

    // Import: the row border words, column attribute words and column
    // widths for count columns (at most kMaxColumns), zeroed; the column
    // count. 0 when memory is short (nothing held then).
    int16_t AllocateColumns(uint16_t count);

    // A new join record at the head of the list; 0 when memory is short.
    int16_t AddJoin(uint16_t border, uint16_t lastCol, uint16_t lastRow, uint16_t firstCol, uint16_t firstRow);
    // The newest join record whose rows and columns contain the cell, or
    // null.
    const CWPJoin* FindJoin(uint16_t row, uint16_t col) const;

    // Import: 1 when bit attribute (0-15) of the current cell's attribute
    // mask or of the current column's attribute word is set.
    int16_t CellHasAttribute(uint8_t attribute) const;

    // Export: the codes up to the next cell that has a text stream. 1 when
    // that cell's stream is ready (CFBlackBox::StartTextStreamExport with
    // the cell type opens it); 0 when the table is finished: its end codes
    // are written and the host table fetch is ended. A table without rows
    // or columns is finished at once and writes nothing.
    int16_t WriteNextCell();

    // ---- members, in the order of the design ----
    // Parallel columns on export: the walk moved to a new row.
    int16_t cbNewRow;
    // Import: from CFText::StartTable; export: from StartTableFetch. Owned
    // by the black box's table stack.
    CFTable* cpHostTable;
    uint16_t cColumnCount;
    uint16_t cRowCount;
    // Import: -1 until the first row code.
    int16_t cCurrentRow;
    uint16_t cCurrentColumn;
    // Newest first; owned.
    CWPJoin* cpJoins;
    // One word per column, owned (import).
    uint16_t* cpRowBorders;
    uint16_t* cpColumnAttributes;
    // Import: the current cell's attribute mask.
    uint16_t cCellAttributes;
    // Import: twips, one per column, owned.
    uint16_t* cpColumnWidths;
    int16_t cbParallel;
    // Export: a cell of the row just written has a page break.
    int16_t cbPageBreak;
    uint16_t cHeaderRows;

    // ---- members of this build ----
    // Import: the stream the table was started in; only codes read into it
    // act on the table. Not owned.
    CFText* cpText;
    // Import: the current cell's own mask is in force (else the column's).
    int16_t cbCellMaskOwn;
    // Import: rows past the host's largest table are not added; their
    // codes and cells are ignored.
    int16_t cbRowsFull;
    // Export: the table in whose cell this one lies (the export loop keeps
    // the enclosing tables as a stack through it). Owned.
    CWPTable* cpOuter;
    // Export: the start codes were written / the walk finished.
    int16_t cbStarted;
    int16_t cbFinished;
    // Export: a code of the walk did not reach the body stream whole.
    int16_t cbWriteFailed;
    // Export: a table (or parallel columns) in a cell that the format
    // cannot nest there: no table or column codes, its rows written as
    // paragraphs of the enclosing cell and its cells separated by tabs.
    int16_t cbFlat;

    // ---- members of the 6.x form (arrays of kColumns6 entries, owned) ----
    enum : uint16_t { kColumns6 = 64 };
    // Justification value of each column.
    uint8_t* cpColumnAlignments;
    // Twips.
    uint16_t* cpColumnLeftMargins;
    uint16_t* cpColumnRightMargins;
    // Twips; 120 and 58 at every new row.
    uint16_t cCellTopMargin;
    uint16_t cCellBottomMargin;
    // The line of cell sides that no cell code sets: colour (bit 31: none
    // of its own), CFLine::style, width in twips.
    uint32_t cDefaultLineColour;
    uint16_t cDefaultLineStyle;
    uint16_t cDefaultLineWidth;
    // The definition gave a border style.
    int16_t cbTableBorder;
    // A cell of the current row received the default bottom line.
    int16_t cbBottomDefaults;
    // The previous cell set its own right line.
    int16_t cbRightSideSet;
    // 1 where the cell above in the column set its own bottom line.
    uint16_t* cpColumnTopSuppressed;
    // Export: the index of the table's type-102 packet.
    uint16_t cTablePacket;
};

// ---- the export loop's table tokens, shared by the filters ---------------------------

// 1 for START_TABLE, START_PARALLEL_COLUMNS and END_CELL.
int16_t IsTableToken(token_type token);
// The table tokens of the walk of ExportTextStream. START_TABLE and
// START_PARALLEL_COLUMNS push a new CWPTable on the state's current-table
// slot (the table before it becomes its outer table) and write up to its
// first cell; a table in a cell of a table or of a flat table, and
// parallel columns in a cell of parallel columns, are flat
// (CWPTable::cbFlat). END_CELL ends the cell stream and writes up to the
// next cell.
// A finished table is popped and deleted. A cell stream that cannot be
// opened is passed over. Returns the stream the walk goes on with: a cell
// stream at its first token, or the stream the table lies in moved past
// the token; null when there is none. Parallel columns written as columns
// take the paragraph end that follows them: the column-off code ends that
// paragraph. A flat table followed by more of its paragraph ends its last
// row there.
CFText* ExportTableToken(CFBlackBox* blackBox, CFText* stream, token_type token, CWPWriter* writer);

// The border word of a cell layout: style 1 for each side whose line is
// not NO_LINE. 0 without a layout.
uint16_t CellBorderWord(const CFBasicLayout* cell);

// ---- per filter: each WordPerfect filter defines these for itself (the 5.x
// ones in wordperfect/wp5/table_export.cpp) -----------------------------------------

// The most columns the filter's table codes hold (an export's column count
// is capped to it).
uint16_t TableColumnLimit();

// The table definition of the host table. 1 when written whole.
int16_t ExportTableStart(CWPTable* table);
// The row code of the current row; records the row's joins on the table
// and sets its page-break flag for the next row.
int16_t ExportTableRow(CWPTable* table);
// The cell code of the current cell (nothing for a cell that a join from
// an earlier column covers); cell is its stream, null when the host has
// none.
int16_t ExportTableCell(CFText* cell, CWPTable* table);
// The table-off code.
int16_t ExportTableEnd();
// A flat table: the tab between two cells of a row, and the hard return
// that ends a row.
int16_t ExportFlatCellBreak();
int16_t ExportFlatRowBreak();

// Ends the current table: heading rows, the host table ended on the text
// (the code's when text is null), the table-active flag cleared, the table
// freed and the state's current table cleared.
void FinishTable(CWPVarCode* code, CFText* text, CWPTable* table);

// The attribute mask of a cell or column (bit n = attribute n) applied to
// the text's font: of the size bits 0-4 only the lowest, then bits 5-15.
// Returns the mask without the size bits that were not applied.
uint16_t ApplyAttributeMask(CFText* text, uint16_t mask, int16_t on);
