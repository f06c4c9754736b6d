// The 5.x table codes on export: definition, row, cell and table-off codes
// of a host table walked by CWPTable::WriteNextCell, written to the body
// stream in the layouts the import reads (table_import.h); and the tab and
// hard return between the cells and rows of a table flattened into the
// cell of another.
#include "blackbox/cell.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kDefinitionGroup = 0xD2,
    kDefinitionSubfunction = 11,
    kEndOfLineGroup = 0xDC,
    kCellSubfunction = 0,
    kRowSubfunction = 1,
    kTableOffSubfunction = 2,
    kDefinitionByte = 10,
    kCellLastByte = 0x20,
    kCountFlag = 0x80,
    kRowAutomatic = 3,
    kRowFixed = 1,
    kTabCode = 0xC1,
    kTabLeft = 0x02,
    kHardReturn = 0x0A,
};

// Cell margins and column width when the host gives none (WordPerfect
// units).
enum : uint16_t {
    kDefaultSideMargin = 64,
    kDefaultTopMargin = 78,
    kDefaultColumnWidth = 1200,
    kCellLength = 15,
    kTableOffLength = 17,
    kTabDataLength = 7,
};

// One code assembled before it goes to the body stream whole.
class CodeBytes {
public:
    CodeBytes() : cCount(0) {}
    void Byte(uint8_t b) {
        if (cCount < sizeof cBytes) cBytes[cCount++] = b;
    }
    void Word(uint16_t w) {
        Byte(static_cast<uint8_t>(w & 0xFF));
        Byte(static_cast<uint8_t>(w >> 8));
    }
    void Zeros(uint16_t n) {
        for (uint16_t i = 0; i < n; ++i) Byte(0);
    }
    // Code, subfunction, length word: the head of a variable-length code.
    void Head(uint8_t code, uint8_t subfunction, uint16_t length) {
        Byte(code);
        Byte(subfunction);
        Word(length);
    }
    void Tail(uint8_t code, uint8_t subfunction, uint16_t length) {
        Word(length);
        Byte(subfunction);
        Byte(code);
    }
    int16_t Write() const { return WriteBodyBytes(cBytes, cCount); }

private:
    // The largest code: a definition of 32 columns (5 * 32 + 58 bytes).
    uint8_t cBytes[256];
    uint16_t cCount;
};

// A host length as a WordPerfect word: to the nearest twip, then to the
// WordPerfect length whose twips those are (the neighbours of TwipsToWP
// tried too), so that a length read from a table code comes back as the
// same word.
uint16_t HostToWord(int32_t host) {
    const int64_t twips = HostToTwips(host);
    if (twips <= 0) return 0;
    if (twips >= 0xFFFF) return TwipsToWP(0xFFFF);
    const uint16_t t = static_cast<uint16_t>(twips);
    const uint16_t guess = TwipsToWP(t);
    const int32_t tries[3] = {guess, guess + 1, guess - 1};
    for (int32_t w : tries)
        if (w >= 0 && w <= 0xFFFF && WPToTwips(static_cast<uint16_t>(w)) == t) return static_cast<uint16_t>(w);
    return guess;
}

uint16_t MarginWord(int32_t host, uint16_t fallback) {
    return host == CFTable::kNotSet ? fallback : HostToWord(host);
}

// The cell layout of (row, col): the cell stream's own, else the table's
// default cell layout; null without either.
CFCell* RowCellLayout(CFTable* host, uint16_t row, uint16_t col) {
    CFText* stream = host->StartCellFetch(row, col);
    if (stream != nullptr && stream->StreamHasLayout(0))
        if (CFCell* cell = dynamic_cast<CFCell*>(stream->GetLayout())) return cell;
    return host->GetDefaultCellLayout();
}

// Leading heading rows.
uint16_t HeadingRows(const CFTable* host, uint16_t rows) {
    uint16_t count = 0;
    while (count < rows && host->IsRowHeading(count)) ++count;
    return count;
}

}  // namespace

uint16_t TableColumnLimit() { return CWPTable::kMaxColumns; }

int16_t ExportTableStart(CWPTable* table) {
    if (table == nullptr || table->cpHostTable == nullptr) return 0;
    CFTable* host = table->cpHostTable;
    const uint16_t n = table->cColumnCount;
    const uint16_t length = static_cast<uint16_t>(5u * n + 54u);
    uint16_t left = kDefaultSideMargin, right = kDefaultSideMargin;
    uint16_t top = kDefaultTopMargin, bottom = kDefaultTopMargin;
    // The cell margins the import makes the table's default cell style.
    if (CFCell* cell = host->GetDefaultCellLayout()) {
        left = MarginWord(cell->cMargins.GetLeft(), kDefaultSideMargin);
        right = MarginWord(cell->cMargins.GetRight(), kDefaultSideMargin);
        top = MarginWord(cell->cMargins.GetTop(), kDefaultTopMargin);
        bottom = MarginWord(cell->cMargins.GetBottom(), kDefaultTopMargin);
    }
    CodeBytes code;
    code.Head(kDefinitionGroup, kDefinitionSubfunction, length);
    code.Zeros(24);
    code.Byte(host->IsCenter() ? 2 : 0);
    code.Byte(kDefinitionByte);
    code.Word(n);
    code.Zeros(4);
    code.Word(left);
    code.Word(right);
    code.Word(top);
    code.Word(bottom);
    code.Word(HeadingRows(host, table->cRowCount));
    code.Zeros(6);
    // The column widths include the cell margins, as the import reads them.
    for (uint16_t i = 0; i < n; ++i) {
        const int32_t width = host->GetColWidth(i);
        code.Word(width == CFTable::kNotSet || width <= 0 ? static_cast<uint16_t>(kDefaultColumnWidth)
                                                          : HostToWord(width));
    }
    code.Zeros(static_cast<uint16_t>(3u * n));
    code.Zeros(2);
    code.Tail(kDefinitionGroup, kDefinitionSubfunction, length);
    return code.Write();
}

int16_t ExportTableRow(CWPTable* table) {
    if (table == nullptr || table->cpHostTable == nullptr || table->cCurrentRow < 0) return 0;
    CFTable* host = table->cpHostTable;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    const uint16_t n = table->cColumnCount;
    const uint16_t length = static_cast<uint16_t>(2u * n + 14u);
    // A row after a page break is written with the row code the import
    // reads: the break itself has no code of its own here.
    table->cbPageBreak = 0;
    CodeBytes code;
    code.Head(kEndOfLineGroup, kRowSubfunction, length);
    code.Zeros(3);
    code.Byte(kCountFlag);
    const int32_t height = host->GetRowHeight(row);
    if (host->IsAutoRowGrow(row) || height == CFTable::kNotSet || height <= 0) {
        code.Byte(kRowAutomatic);
        code.Word(0);
    } else {
        code.Byte(kRowFixed);
        code.Word(HostToWord(height));
    }
    code.Byte(static_cast<uint8_t>(kCountFlag + 2u * n));
    for (uint16_t i = 0; i < n; ++i) {
        CFCell* cell = RowCellLayout(host, row, i);
        uint16_t word = CellBorderWord(cell);
        if (cell != nullptr && cell->HasPageBreak()) table->cbPageBreak = 1;
        const CWPJoin* join = table->FindJoin(row, i);
        if (join == nullptr && cell != nullptr && cell->IsTopLeft()) {
            const uint32_t lastCol = static_cast<uint32_t>(i) + (cell->cConnectedCols > 0 ? cell->cConnectedCols : 1u) - 1u;
            const uint32_t lastRow = static_cast<uint32_t>(row) + (cell->cConnectedRows > 0 ? cell->cConnectedRows : 1u) - 1u;
            table->AddJoin(word, static_cast<uint16_t>(lastCol < n ? lastCol : n - 1u),
                           static_cast<uint16_t>(lastRow < CFTable::kMaxRows ? lastRow : CFTable::kMaxRows - 1u), i, row);
            join = table->FindJoin(row, i);
        }
        if (join != nullptr) {
            // The joined cell's border, on the sides of the rectangle only.
            word = join->cBorder;
            if (row > join->cFirstRow) word = static_cast<uint16_t>(word & ~CWPTable::kBorderTop);
            if (i > join->cFirstCol) word = static_cast<uint16_t>(word & ~CWPTable::kBorderLeft);
            if (row < join->cLastRow) word = static_cast<uint16_t>(word & ~CWPTable::kBorderBottom);
            if (i < join->cLastCol) word = static_cast<uint16_t>(word & ~CWPTable::kBorderRight);
        }
        code.Word(word);
    }
    code.Zeros(2);
    code.Tail(kEndOfLineGroup, kRowSubfunction, length);
    return code.Write();
}

int16_t ExportTableCell(CFText*, CWPTable* table) {
    if (table == nullptr || table->cCurrentRow < 0) return 0;
    const uint16_t row = static_cast<uint16_t>(table->cCurrentRow);
    const uint16_t col = table->cCurrentColumn;
    const CWPJoin* join = table->FindJoin(row, col);
    if (join != nullptr && join->cFirstCol < col) return 1;
    uint8_t span = 1;
    uint8_t rows = 1;
    if (join != nullptr) {
        span = static_cast<uint8_t>(join->cLastCol - join->cFirstCol + 1);
        if (join->cFirstRow < row) {
            span = static_cast<uint8_t>(span | kCountFlag);
        } else {
            const uint32_t count = static_cast<uint32_t>(join->cLastRow) - join->cFirstRow + 1u;
            rows = static_cast<uint8_t>(count > 0xFF ? 0xFF : count);
        }
    }
    CodeBytes code;
    code.Head(kEndOfLineGroup, kCellSubfunction, kCellLength);
    code.Byte(0);
    code.Byte(static_cast<uint8_t>(col));
    code.Byte(span);
    code.Byte(rows);
    code.Zeros(6);
    code.Byte(kCellLastByte);
    code.Tail(kEndOfLineGroup, kCellSubfunction, kCellLength);
    return code.Write();
}

int16_t ExportTableEnd() {
    CodeBytes code;
    code.Head(kEndOfLineGroup, kTableOffSubfunction, kTableOffLength);
    code.Zeros(13);
    code.Tail(kEndOfLineGroup, kTableOffSubfunction, kTableOffLength);
    return code.Write();
}

int16_t ExportFlatCellBreak() {
    // A left tab at the next tab stop: flags, then no position of its own.
    CodeBytes code;
    code.Byte(kTabCode);
    code.Byte(kTabLeft);
    code.Zeros(kTabDataLength - 1);
    code.Byte(kTabCode);
    return code.Write();
}

int16_t ExportFlatRowBreak() { return WriteSingleByteCode(kHardReturn); }
