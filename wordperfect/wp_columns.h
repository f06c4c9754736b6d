// Text columns of a WordPerfect conversion (CWPColumns): the column
// definition in force, between the column codes of the text and the host's
// newspaper columns (a page or frame layout's CFLayoutColumns) or parallel
// columns (a host table made as parallel columns).
//
// Lengths in the object are twips; the codes hold WordPerfect units.
#pragma once

#include <cstdint>

class CFFrame;
class CFLayoutColumns;
class CFPage;
class CFTable;
class CFText;
class CWPPage;

// One column: edges from the page's left edge, the width (parallel columns:
// with both margins), the halves of the gutters around it and the gutter
// from its right edge to the next column's left edge. Twips.
struct CWPColumnEntry {
    uint16_t cLeftEdge;
    uint16_t cRightEdge;
    uint16_t cWidth;
    uint16_t cLeftMargin;
    uint16_t cRightMargin;
    uint16_t cGutter;
};

class CWPColumns {
public:
    // The most columns a definition holds (the count is the low nibble of
    // the 5.x type byte).
    enum : uint8_t { kMaxColumns = 15, kDefaultColumns = 2 };
    // 5.x type byte: bits 0-3 the count, 64 parallel, 128 parallel with
    // block protect.
    enum : uint8_t { kTypeCountMask = 0x0F, kTypeParallel = 0x40, kTypeBlockProtect = 0x80 };

    // Two parallel columns over the page settings (not owned; may be null),
    // the entries of SetPageDefaults.
    explicit CWPColumns(CWPPage* page);
    ~CWPColumns();
    CWPColumns(const CWPColumns&) = delete;
    CWPColumns& operator=(const CWPColumns&) = delete;

    // Unless a definition was read: the default two columns, from the
    // page's left margin to width / 2 - 360 and from there + 720 to width -
    // right margin, then ComputeWidths. Entries past the second keep what
    // they held.
    void SetPageDefaults();
    // Margins, gutters and widths from the edges. The column count.
    uint8_t ComputeWidths();
    // The 5.x definition: type byte, then edges as pairs of words (WP
    // units), available bytes of them. A count of 0 is ignored (0 returned,
    // the definition in force stays); the count is clamped to the pairs the
    // data holds. 1 when taken.
    int16_t Define(uint8_t type, const uint8_t* edges, uint32_t available);
    // The 6.x definition (type 0 newspaper, 1 balanced, 2 parallel, 3
    // parallel with block protect): count columns from items of 3 bytes, a
    // flag and a word each (the width of column 0, the gutter after it, the
    // width of column 1, ...; flag non-zero a length in WP units, 0 a
    // fraction of 0xFFFF), available bytes of them, laid over the frame of
    // text (a frame stream with a layout) or the page. A count of 0, or
    // fewer items than columns, is ignored (0 returned). 1 when taken.
    int16_t Define(CFText* text, uint8_t type, uint8_t count, const uint8_t* items, uint32_t available);

    // Newspaper columns into the frame's columns and margins, or without a
    // frame the host page's: columns on, pending cleared.
    void ApplyToLayout(CFFrame* frame, CFPage* page);

    // The current column's left and right edge when columns are on, else
    // the page settings' left margin and right-margin word (0 without page
    // settings). Twips.
    uint16_t ColumnLeft() const;
    uint16_t ColumnRight() const;

    // Export: the page's newspaper columns (count capped at kMaxColumns;
    // below 2 nothing more), or for parallel columns only count and flags.
    void SetFromLayout(const CFLayoutColumns* layout, int16_t parallel);
    // Export: the parallel columns of a host table, widths and cell margins
    // of row 0, then WriteColumnDef. Fetches the cells of row 0
    // (StartCellFetch), so it runs before the first cell is fetched for
    // writing. kFromTableTooWide (nothing written, nothing changed) when the
    // table has more columns than a definition holds, or none: the caller
    // writes it as a table instead.
    enum : int16_t { kFromTableWritten = 1, kFromTableTooWide = 0, kFromTableWriteFailed = -1 };
    int16_t SetFromTable(CFTable* table);

    // The entry of the current column, clamped to the count; null without
    // entries.
    const CWPColumnEntry* Current() const;
    // Replaces the entries by count zeroed ones. 0 when memory is short
    // (the old entries stay).
    int16_t ReplaceEntries(uint8_t count);

    uint8_t cCount;
    int16_t cbParallel;
    int16_t cbBalanced;
    int16_t cbSoftBreak;       // 6.x import: a soft column break in this column set
    int16_t cbBlockProtect;
    CWPColumnEntry* cpEntries;  // cEntryCount entries, owned
    int16_t cbColumnsOn;
    uint16_t cCurrentColumn;
    uint16_t cCurrentRow;
    CFTable* cpTable;  // the parallel-columns table being filled or written; not owned
    int16_t cbDefined;
    int16_t cbPending;         // newspaper columns wait for the next layout
    int16_t cbDefinitionSeen;  // 6.x: the end is a page break, not a column break
    CWPPage* cpPage;           // not owned
    CFText* cpTableText;       // the stream the parallel-columns table was started in; not owned
    uint8_t cEntryCount;       // entries allocated (at least cCount once defined)
};

// ---- import, shared by the filters ------------------------------------------------

// The column-on code (force 0) or a restart (force 1). Nothing while columns
// are on without force. Newspaper columns wait for the next layout; parallel
// columns start a host table and read the first cell. codeString (null: the
// input) holds length bytes after the code. Returns the code-string bytes
// consumed (the first cell's).
int32_t StartParallelColumns(CFText* text, int16_t force, const uint8_t* codeString, int32_t length,
                             CWPColumns* columns);
// The column-off code (and the end of the input): parallel columns end
// their table and a paragraph; newspaper columns end with a column break
// unless in the last column (6.x: a pending page break instead).
void EndParallelColumns(CWPColumns* columns, CFText* text);
// The cell at the current row and column of the parallel-columns table:
// its codes up to the next column boundary read into it. Returns the bytes
// read (from the code string when given).
int32_t ImportColumnCell(const uint8_t* codeString, int32_t length, CWPColumns* columns);

// A value kept within a word (negative gives 0).
uint16_t ClampColumnWord(int32_t v);
// A host length as twips, kept within a word (negative and unset lengths
// give 0).
uint16_t ColumnTwips(int32_t host);

// The state's text columns when columns are on, else null.
CWPColumns* ColumnsOn();

// ---- per filter: each WordPerfect filter defines these for itself (the 5.x
// ones in wordperfect/wp5/columns_import.cpp and columns_export.cpp) ---------------

// A column break (hard page, soft page) while columns are on. Returns the
// code-string bytes consumed (the next cell's for parallel columns).
int32_t ImportColumnBreak(CFText* text, const uint8_t* codeString, int32_t length, CWPColumns* columns);
// Bytes before the next column boundary, in the code string (length bytes)
// or from the input (position restored). Stops at the end of the string,
// the end of the input and at a code cut short.
int32_t ScanToColumnEnd(const uint8_t* codeString, int32_t length);

// Export, into the body stream (single-byte codes in export mode only).
// Columns off, then the definition and columns on again (below 2 columns:
// only off). 1 when every code was written whole.
int16_t WriteColumnDef(CWPColumns* columns);
// Nothing while columns are off; the column-off code; columns off.
int16_t WriteColumnsOff(CWPColumns* columns);
// WriteColumnsOff, the column-on code; columns on.
int16_t WriteColumnsRestart(CWPColumns* columns);
// While columns are on, the column break.
int16_t WriteColumnBreak(CWPColumns* columns);
