/*
 * Keeps the column definition in force and carries it into the host: newspaper columns become
 * columns of a page or frame layout, parallel columns become a table with one cell per column.
 * Define stores the edges, StartParallelColumns opens the table or leaves newspaper columns
 * pending for ApplyToLayout, and EndParallelColumns closes either kind. SetFromLayout goes the
 * other way and derives edges from a host layout. Positions are twips from the left edge of the
 * page and are converted only at the calls into the host. Since cCount and cEntryCount can differ,
 * loops over the entries must stay within both.
 */
#include "wordperfect/wp_columns.h"

#include "blackbox/basic_layout.h"
#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/frame.h"
#include "blackbox/globals.h"
#include "blackbox/page_layout.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"

namespace {

// The default two columns: half the page less this on the left, a gutter
// of twice this between them.
constexpr int32_t kDefaultHalfGutter = 360;
constexpr uint16_t kLayoutStartHere = 2;

int32_t Host(uint16_t twips) { return static_cast<int32_t>(TwipsToHost(twips)); }

CWPFontState* CurrentFont() {
    CWPState* state = WPState();
    return state != nullptr && state->cFontList ? &state->cFontList->cCurrentFont : nullptr;
}

}  // namespace

// Keeps a computed position within 16 bits: an overlap of -200 becomes 0, not 65,336, and 70,000
// becomes 65,535.
uint16_t ClampColumnWord(int32_t v) {
    if (v < 0) return 0;
    return v > 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(v);
}

// The host's "not set" is a marker and must not be converted as a measure. It becomes 0, which
// SetFromLayout takes as a missing width.
uint16_t ColumnTwips(int32_t host) {
    if (host == CFTable::kNotSet) return 0;
    return ClampColumnWord(HostToTwips(host));
}

// ---- CWPColumns -------------------------------------------------------------------------------------

CWPColumns::CWPColumns(CWPPage* page)
    : cCount(kDefaultColumns),
      cbParallel(1),
      cbBalanced(0),
      cbSoftBreak(0),
      cbBlockProtect(0),
      cpEntries(nullptr),
      cbColumnsOn(0),
      cCurrentColumn(0),
      cCurrentRow(0),
      cpTable(nullptr),
      cbDefined(0),
      cbPending(0),
      cbDefinitionSeen(0),
      cpPage(page),
      cpTableText(nullptr),
      cEntryCount(0) {
    // Needs the members above in place: it tests cbDefined, and ReplaceEntries deletes what
    // cpEntries points to.
    SetPageDefaults();
}

CWPColumns::~CWPColumns() { delete[] cpEntries; }

// Allocates before it deletes, so a failure leaves the former entries and their count usable. The
// caller sets cCount and fills in the new entries.
int16_t CWPColumns::ReplaceEntries(uint8_t count) {
    CWPColumnEntry* entries = nullptr;
    if (count > 0) {
        entries = QpNewArray<CWPColumnEntry>(count);
        if (entries == nullptr) return 0;
    }
    delete[] cpEntries;
    cpEntries = entries;
    cEntryCount = count;
    return 1;
}

void CWPColumns::SetPageDefaults() {
    // A definition from the document wins; until there is one, the defaults can be computed again
    // for another page.
    if (cbDefined) return;
    const uint8_t count = cCount < kDefaultColumns ? static_cast<uint8_t>(kDefaultColumns) : cCount;
    if (!ReplaceEntries(count)) return;
    cCount = count;
    const int32_t width = cpPage ? cpPage->cWidth : static_cast<int32_t>(CWPPage::kDefaultWidth);
    const int32_t left = cpPage ? cpPage->cLeftMargin : static_cast<int32_t>(CWPPage::kDefaultMargin);
    const int32_t right = cpPage ? cpPage->cRightMargin : static_cast<int32_t>(CWPPage::kDefaultMargin);
    // On a page 12,240 wide with margins of 1,440 the columns run from 1,440 to 5,760 and from
    // 6,480 to 10,800, with a gutter of 720.
    cpEntries[0].cLeftEdge = ClampColumnWord(left);
    cpEntries[0].cRightEdge = ClampColumnWord(width / 2 - kDefaultHalfGutter);
    cpEntries[1].cLeftEdge = ClampColumnWord(width / 2 + kDefaultHalfGutter);
    cpEntries[1].cRightEdge = ClampColumnWord(width - right);
    ComputeWidths();
}

// Derives gutters, margins and widths from the edges, so it has to run after the edges and
// cbParallel are set. The outer sides of the first and last column get no margin, because their
// edges already lie where the text ends.
uint8_t CWPColumns::ComputeWidths() {
    const uint8_t count = cCount < cEntryCount ? cCount : cEntryCount;
    if (count == 0 || cpEntries == nullptr) return cCount;
    cpEntries[0].cLeftMargin = 0;
    for (uint8_t i = 0; i + 1 < count; ++i) {
        CWPColumnEntry& e = cpEntries[i];
        CWPColumnEntry& next = cpEntries[i + 1];
        // Overlapping columns have no gutter.
        const uint16_t gutter = ClampColumnWord(static_cast<int32_t>(next.cLeftEdge) - e.cRightEdge);
        e.cGutter = gutter;
        e.cRightMargin = static_cast<uint16_t>(gutter / 2);
        // The next column takes the rest of the gutter, not another half, so an odd gutter loses
        // nothing: 721 is split into 360 and 361. It is set before the loop reaches that column,
        // whose width needs it.
        next.cLeftMargin = static_cast<uint16_t>(gutter - e.cRightMargin);
        int32_t width = static_cast<int32_t>(e.cRightEdge) - e.cLeftEdge;
        // A table cell's width includes its margins. With edges 1,440 and 5,760 and a gutter of
        // 720, the first cell is 4,320 + 360 = 4,680 wide, and the cells together fill the space
        // with no gap.
        if (cbParallel) width += e.cLeftMargin + e.cRightMargin;
        e.cWidth = ClampColumnWord(width);
    }
    CWPColumnEntry& last = cpEntries[count - 1];
    last.cRightMargin = 0;
    last.cGutter = 0;
    int32_t width = static_cast<int32_t>(last.cRightEdge) - last.cLeftEdge;
    if (cbParallel) width += last.cLeftMargin;
    last.cWidth = ClampColumnWord(width);
    return cCount;
}

// An unusable definition returns 0 before any member changes, so the former columns stay in force.
// Each column takes 4 bytes, a left and a right edge: with 10 bytes available, a type that names 3
// columns gives 2.
int16_t CWPColumns::Define(uint8_t type, const uint8_t* edges, uint32_t available) {
    uint8_t count = static_cast<uint8_t>(type & kTypeCountMask);
    if (edges == nullptr) available = 0;
    // Only the columns whose two edges the data holds.
    if (count > available / 4) count = static_cast<uint8_t>(available / 4);
    if (count == 0) return 0;
    if (!ReplaceEntries(count)) return 0;
    cbDefinitionSeen = 0;
    cbDefined = 1;
    cCount = count;
    cbParallel = type >= kTypeParallel ? 1 : 0;
    cbBlockProtect = (type & kTypeBlockProtect) ? 1 : 0;
    cbBalanced = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t* at = edges + 4u * i;
        cpEntries[i].cLeftEdge = WPToTwips(static_cast<uint16_t>(at[0] | (at[1] << 8)));
        cpEntries[i].cRightEdge = WPToTwips(static_cast<uint16_t>(at[2] | (at[3] << 8)));
    }
    ComputeWidths();
    return 1;
}

const CWPColumnEntry* CWPColumns::Current() const {
    const uint8_t count = cCount < cEntryCount ? cCount : cEntryCount;
    if (count == 0 || cpEntries == nullptr) return nullptr;
    // A column number past the last one is read as the last column.
    const uint16_t column = cCurrentColumn < count ? cCurrentColumn : static_cast<uint16_t>(count - 1);
    return &cpEntries[column];
}

// Both results are distances from the left edge of the page, so a caller can use them alike
// whether columns are on or not.
uint16_t CWPColumns::ColumnLeft() const {
    const CWPColumnEntry* entry = cbColumnsOn ? Current() : nullptr;
    if (entry != nullptr) return entry->cLeftEdge;
    return cpPage ? cpPage->cLeftMargin : 0;
}

uint16_t CWPColumns::ColumnRight() const {
    const CWPColumnEntry* entry = cbColumnsOn ? Current() : nullptr;
    if (entry != nullptr) return entry->cRightEdge;
    return cpPage ? cpPage->cRightMargin : 0;
}

void CWPColumns::ApplyToLayout(CFFrame* frame, CFPage* page) {
    CFLayoutColumns* target = frame ? frame->GetColumns() : (page ? page->GetColumns() : nullptr);
    CFLayoutMargins* margins = frame ? frame->GetInternalMargins() : (page ? page->GetMargins() : nullptr);
    cbColumnsOn = 1;
    const uint8_t count = cCount < cEntryCount ? cCount : cEntryCount;
    if (target != nullptr && margins != nullptr && count > 0) {
        const uint16_t width = cpPage ? cpPage->cWidth : static_cast<uint16_t>(CWPPage::kDefaultWidth);
        margins->SetLeft(Host(cpEntries[0].cLeftEdge));
        // The last column's edge counts from the left, the host's margin from the right: 12,240 -
        // 10,800 gives 1,440.
        margins->SetRight(Host(ClampColumnWord(static_cast<int32_t>(width) - cpEntries[count - 1].cRightEdge)));
        if (cbBalanced && !target->IsColBalance()) target->SetColBalance(1);
        // Exactly these columns: none of a layout copied before stays.
        target->ClearColumns();
        for (uint8_t i = 0; i < count; ++i)
            target->SetCol(static_cast<uint8_t>(i + 1), Host(cpEntries[i].cWidth), Host(cpEntries[i].cGutter));
    }
    cbPending = 0;
}

void CWPColumns::SetFromLayout(const CFLayoutColumns* layout, int16_t parallel) {
    if (layout == nullptr) return;
    uint16_t count = layout->GetNumCols();
    if (count > kMaxColumns) count = kMaxColumns;
    cCount = static_cast<uint8_t>(count);
    cbBalanced = layout->IsColBalance() ? 1 : 0;
    cbParallel = parallel ? 1 : 0;
    // Fewer than two columns need no entries; cCount alone tells this to the caller.
    if (count < 2) return;
    if (!ReplaceEntries(cCount)) {
        // With a count of 0, loops bounded by cCount leave the entries of the former definition
        // alone.
        cCount = 0;
        return;
    }
    // For parallel columns only the count and new entries are set up; the layout's widths are not
    // used.
    if (cbParallel) return;

    // Columns the host shares out itself carry no widths: they get equal
    // parts of the space between the margins.
    int32_t gutters = 0;
    bool sized = true;
    uint8_t i = 0;
    for (const CFColumn* c = layout->FirstColumn(); c != nullptr && i < cCount; c = c->NextColumn(), ++i) {
        cpEntries[i].cWidth = ColumnTwips(c->GetWidth());
        // The last column has nothing to its right, so its gutter must not reduce the space shared
        // out below.
        cpEntries[i].cGutter = i + 1 < cCount ? ColumnTwips(c->GetGutter()) : 0;
        gutters += cpEntries[i].cGutter;
        if (cpEntries[i].cWidth == 0) sized = false;
    }
    if (i < cCount) sized = false;
    if (!sized && cpPage != nullptr) {
        // One missing width makes all columns equal. Three columns with gutters of 720 on a 12,240
        // page with margins of 1,440 share 9,360 - 1,440 = 7,920, so each is 2,640 wide.
        const int32_t space = static_cast<int32_t>(cpPage->cWidth) - cpPage->cLeftMargin - cpPage->cRightMargin - gutters;
        for (uint8_t k = 0; k < cCount; ++k) cpEntries[k].cWidth = ClampColumnWord(space / cCount);
    }

    // The page's margin: a new page layout starts at it, whatever column
    // the text was in before.
    int32_t left = cpPage ? cpPage->cLeftMargin : 0;
    // Lays the columns side by side. In the example above they run from 1,440 to 4,080, 4,800 to
    // 7,440 and 8,160 to 10,800, which ends at the right margin.
    for (uint8_t k = 0; k < cCount; ++k) {
        CWPColumnEntry& e = cpEntries[k];
        e.cLeftEdge = ClampColumnWord(left);
        e.cRightEdge = ClampColumnWord(left + e.cWidth);
        left = static_cast<int32_t>(e.cRightEdge) + e.cGutter;
    }
}

CWPColumns* ColumnsOn() {
    CWPState* state = WPState();
    CWPColumns* columns = state != nullptr ? state->cColumns.Get() : nullptr;
    return columns != nullptr && columns->cbColumnsOn ? columns : nullptr;
}

// Returns how many bytes of the code string went into the first cell, or 0 when no cell was read.
// With force set, columns are started again even if some are already on.
int32_t StartParallelColumns(CFText* text, int16_t force, const uint8_t* codeString, int32_t length,
                             CWPColumns* columns) {
    if (columns == nullptr || text == nullptr) return 0;
    columns->cbDefinitionSeen = 0;
    if (!force && columns->cbColumnsOn) return 0;
    // Text gathered so far belongs before the columns, so it is sent before the layout or table
    // changes.
    text->Send();
    columns->cCurrentColumn = 0;
    columns->cCurrentRow = 0;
    CWPState* state = WPState();
    CWPPage* page = state ? state->cPage.Get() : nullptr;
    if (!columns->cbParallel) {
        // Newspaper columns are part of the page layout, so they are only marked here;
        // ApplyToLayout turns them on and clears the mark.
        if (page != nullptr) page->cbChanged = 1;
        columns->cbPending = 1;
        return 0;
    }

    const uint8_t count = columns->cCount < columns->cEntryCount ? columns->cCount : columns->cEntryCount;
    if (count == 0) return 0;
    SendPageLayout(text, kLayoutStartHere, page);
    CFTable* table = text->StartTable(1, count, 1);
    // Without a table the columns' text stays in the stream.
    if (table == nullptr) return 0;
    // Set only once the table exists, since EndParallelColumns acts on this flag. The stream is
    // kept as well, because only that stream may end the table.
    columns->cbColumnsOn = 1;
    columns->cpTable = table;
    columns->cpTableText = text;
    if (!columns->cbBlockProtect) table->SetAttr(CFTable::SPAN_PAGES, 1);
    table->SetAttr(CFTable::AUTO_ROW_GROW, 1);
    table->SetAttr(CFTable::DISABLE_RESIZING, 1);
    for (uint8_t i = 0; i < count; ++i) {
        const CWPColumnEntry& e = columns->cpEntries[i];
        table->SetColWidth(i, Host(e.cWidth), 0);
        table->SetColMargins(i, Host(e.cLeftMargin), Host(e.cRightMargin));
    }
    return ImportColumnCell(codeString, length, columns);
}

namespace {

// The columns' host table ends from the top of the black box's table stack:
// a table of the document opened over it ends first, and a table the stack
// no longer holds on top is not ended in its place.
void EndColumnsTable(CWPColumns* columns, CFText* text) {
    CWPState* state = WPState();
    if (BLACKBOX == nullptr) return;
    CWPTable* open = state != nullptr && state->cbTableActive ? state->cTable.Get() : nullptr;
    if (open != nullptr && open->cpHostTable != nullptr && open->cpHostTable != columns->cpTable &&
        BLACKBOX->GetCurrentTable() == open->cpHostTable)
        FinishTable(nullptr, open->cpText, open);
    // The top of the stack is asked for again, because finishing the inner table may have changed
    // it.
    if (BLACKBOX->GetCurrentTable() == columns->cpTable) text->EndTable();
}

}  // namespace

void EndParallelColumns(CWPColumns* columns, CFText* text) {
    if (columns == nullptr || !columns->cbColumnsOn || text == nullptr) return;
    // The stream that started the table ends it: neither the table's own
    // cell nor a cell of a table inside a column does.
    if (columns->cpTable != nullptr && columns->cpTable->GetCurrentCell() == text) return;
    if (columns->cpTable != nullptr && columns->cpTableText != nullptr && columns->cpTableText != text) return;
    // Cleared before anything is sent or finished, so a further call made meanwhile returns at its
    // first test.
    columns->cbColumnsOn = 0;
    text->Send();
    CWPState* state = WPState();
    // An open parallel-columns table ends even when a later definition
    // named newspaper columns.
    if (columns->cbParallel || columns->cpTable != nullptr) {
        if (columns->cpTable != nullptr) EndColumnsTable(columns, text);
        // Dropped once the table is done with, so that ImportColumnCell returns 0 and adds no more
        // cells to it.
        columns->cpTable = nullptr;
        columns->cpTableText = nullptr;
        // The columns' text went into the cells' own streams, so the surrounding stream is given
        // the current font again before its paragraph ends.
        if (CWPFontState* font = CurrentFont()) ApplyFontState(text, font);
        const uint8_t paraEnd = PARA_END;
        text->Add(&paraEnd, 1);
        text->Send();
        return;
    }
    if (state != nullptr && state->cPage) state->cPage->cbChanged = 1;
    if (columns->cbDefinitionSeen) {
        // With cbDefinitionSeen set, a pending page break takes the place of the column break
        // below.
        if (state != nullptr) state->cbPendingPageBreak = 1;
        return;
    }
    // A break is added only while a further column follows: of three columns, 0 and 1 get one and
    // column 2 does not.
    if (columns->cCurrentColumn + 1 < columns->cCount) {
        const uint8_t colBreak = COL_BREAK;
        text->Add(&colBreak, 1);
        text->Send();
    }
}

int32_t ImportColumnCell(const uint8_t* codeString, int32_t length, CWPColumns* columns) {
    if (columns == nullptr || columns->cpTable == nullptr) return 0;
    if (codeString != nullptr && length <= 0) return 0;
    const int32_t n = ScanToColumnEnd(codeString, length);
    const uint8_t count = columns->cCount < columns->cEntryCount ? columns->cCount : columns->cEntryCount;
    if (count == 0) return 0;
    // Text beyond the last column goes into the last cell instead of being lost.
    if (columns->cCurrentColumn >= count) columns->cCurrentColumn = static_cast<uint16_t>(count - 1);
    CFText* cell = columns->cpTable->GetCell(columns->cCurrentRow, columns->cCurrentColumn, 0, 0, 0);
    // A cell the table cannot hold: its codes are read where they stand.
    if (cell == nullptr) return 0;
    // The cell needs a complete paragraph around its text: begin, font, the codes read, end of
    // stream. An empty column, with n = 0, gets the same frame without text.
    const uint8_t paraBegin = PARA_BEGIN;
    cell->Add(&paraBegin, 1);
    if (CWPFontState* font = CurrentFont()) ApplyFontState(cell, font);
    if (n > 0) ReadDocumentArea(cell, n, codeString);
    const uint8_t paraStreamEnd = PARA_STREAM_END;
    cell->Add(&paraStreamEnd, 1);
    cell->Send();
    // The caller must skip these bytes, since they have already been read into the cell.
    return n;
}
