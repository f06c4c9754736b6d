// CFTable and its list nodes: a table built on import (sizes, margins,
// joins, range marks, cell by cell) and read back on export.
#include "blackbox/table.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/graphic.h"
#include "filtlib/alloc.h"
#include "filtlib/str_list.h"

namespace {

// Kept in cSecond of a size entry next to the tblattr bits, so it must not overlap any of them. It
// is sent inverted: a locked row or column gets resizable 0.
constexpr int32_t kLockBit = 32;

// StartCellFetch compares these with the host's content kind exactly, including case; any other
// kind is read as an ordinary cell.
const char kKindGraphic[] = "Graphic";
const char kKindOle[] = "OleObject";

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

bool Equals(const uint8_t* s, const char* text) {
    return s && std::strcmp(reinterpret_cast<const char*>(s), text) == 0;
}

// Stores a copy, with an empty name kept as null. The old string is freed before the copy is made,
// so name must not point at the field's own string.
void ReplaceName(uint8_t** field, const uint8_t* name) {
    QpFreeString(*field);
    *field = IsEmpty(name) ? nullptr : QpStrDup(name);
}

// The names the host gives a cell, copied from its answer.
void TakeLayoutName(void* cell, const uint8_t* name) { static_cast<CFCell*>(cell)->SetLayoutName(name); }
void TakeContentName(void* text, const uint8_t* name) {
    static_cast<CFText*>(text)->SetContentName(const_cast<uint8_t*>(name), 1);  // copied, not taken over
}

// Changes just the given bits, so a lock and a row attribute can be set in any order without
// disturbing each other.
void SetBits(int32_t* field, int32_t bits, int16_t on) {
    if (on)
        *field |= bits;
    else
        *field &= ~bits;
}

// A command of type 2 with its verb and word arguments; the host's answer.
int16_t SendWords(uint16_t verbNumber, const uint16_t* words, uint16_t count) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verbNumber);
    if (!block) return 0;
    for (uint16_t i = 0; i < count; ++i) block->PutWordArgument(words[i]);
    const int16_t answer = SENDCOMMAND(block);
    FREECOMMAND(block);
    return answer;
}

// The string response 0 of a block, as a new copy (null when it is missing
// or empty).
uint8_t* NameResponse(CCmdLog* block) {
    const uint8_t* response = nullptr;
    if (!block || !block->GetStringResponseReference(0, &response) || IsEmpty(response)) return nullptr;
    // Copied because callers free the block right after this call.
    return QpStrDup(response);
}

// Guards the static_casts to CFCell below; null answers false.
bool IsCell(const CFLayoutTag* layout) { return layout && layout->GetLayoutType() == CFLayoutTag::CELL; }

// Each call needs a matching DeselectFoundry: CreateSuperLayout pairs with the end of Send,
// SelectCurrentCell with EndCurrentCell.
void SelectFoundry() {
    if (BBCMDBUFF) BBCMDBUFF->SelectBaseFoundry();
}

void DeselectFoundry() {
    if (BBCMDBUFF) BBCMDBUFF->DeselectBaseFoundry();
}

// Insertion is asked first, so a row or column carrying both marks is reported as inserted.
rev_type RevisionFromHost() {
    if (GETSIMPLEPROPERTY(CFTable::kPropRevInsert) == 1) return REV_TYPE_INSERTION;
    if (GETSIMPLEPROPERTY(CFTable::kPropRevDelete) == 1) return REV_TYPE_DELETION;
    return REV_TYPE_NONE;
}

// With REV_TYPE_NONE nothing is sent, and the host's state stays as it is.
void SendRevision(rev_type revision) {
    if (revision == REV_TYPE_INSERTION)
        SETSTATEPROPERTY(CFTable::kPropRevInsert, 1);
    else if (revision == REV_TYPE_DELETION)
        SETSTATEPROPERTY(CFTable::kPropRevDelete, 1);
}

}  // namespace

// ---- CFRowColSize -------------------------------------------------------------------

CFRowColSize::CFRowColSize(uint16_t index, int32_t second)
    : cIndex(index), cFirst(CFTable::kNotSet), cSecond(second), cRevision(REV_TYPE_NONE), cpVisited(nullptr) {}

// The list exists only once a cell was marked, so this is often a delete of null.
CFRowColSize::~CFRowColSize() { delete cpVisited; }

// Records a cell number in ascending order, without duplicates: marking 5, 2 and 5 again leaves 2,
// 5. The answer is 0 only when memory runs out; a number already present answers 1.
int16_t CFRowColSize::SETCELLVISITED(uint16_t id) {
    if (!cpVisited) cpVisited = QpNew<CFDoubleList>();
    if (!cpVisited) return 0;
    CFCELLID* before = static_cast<CFCELLID*>(cpVisited->First());
    while (before && before->cID < id) before = before->Next();
    if (before && before->cID == id) return 1;
    CFCELLID* node = QpNew<CFCELLID>(id);
    if (!node) return 0;
    if (before)
        cpVisited->AddBefore(node, before);
    else
        cpVisited->AddLast(node);
    return 1;
}

// Answers whether the number was marked and removes the mark, so asking twice for the same cell
// gives 1, then 0.
int16_t CFRowColSize::CELLVISITED(uint16_t id) {
    if (!cpVisited) return 0;
    for (CFCELLID* node = static_cast<CFCELLID*>(cpVisited->First()); node; node = node->Next()) {
        // The list is ascending, so a larger number ends the search: with 2, 5 held, asking for 3
        // stops at 5.
        if (node->cID > id) return 0;
        if (node->cID == id) {
            cpVisited->Remove(node);
            delete node;
            return 1;
        }
    }
    return 0;
}

// ---- CFCellJoin ---------------------------------------------------------------------

CFCellJoin::~CFCellJoin() { QpFreeString(cpName); }

// Accepts the corners in either order: rows 7 and 3 are stored as first 3, last 7. The counts
// taken in SENDRANGEMARK rely on first not exceeding last.
void CFCellJoin::SET(uint16_t firstRow, uint16_t lastRow, uint16_t firstCol, uint16_t lastCol) {
    cFirstRow = firstRow <= lastRow ? firstRow : lastRow;
    cLastRow = firstRow <= lastRow ? lastRow : firstRow;
    cFirstCol = firstCol <= lastCol ? firstCol : lastCol;
    cLastCol = firstCol <= lastCol ? lastCol : firstCol;
}

int16_t CFCellJoin::SetName(const uint8_t* name) {
    ReplaceName(&cpName, name);
    // Clearing the name counts as success; 0 means that a real name could not be copied.
    return IsEmpty(name) || cpName ? 1 : 0;
}

// The host takes the two corners as row, column, row, column, which is not the argument order of
// SET.
void CFCellJoin::CONNECTCELLS() {
    const uint16_t words[] = {cFirstRow, cFirstCol, cLastRow, cLastCol};
    SendWords(CFTable::kVerbJoin, words, 4);
}

// Creates an unnamed mark in the host, takes the name the host gives it and pairs that with cpName
// in the black box. FetchRangeMarks goes the other way through LookupMarkName.
void CFCellJoin::SENDRANGEMARK() {
    if (IsEmpty(cpName) || cLastRow < cFirstRow || cLastCol < cFirstCol) return;
    // The table's limits keep both counts within 16 bits.
    const uint32_t rows = static_cast<uint32_t>(cLastRow) - cFirstRow + 1;
    // The host wants a start and a count, not a last cell: columns 2 to 4 give 4 - 2 + 1 = 3.
    const uint32_t cols = static_cast<uint32_t>(cLastCol) - cFirstCol + 1;
    // Columns 0 to 65535 would give 65536, which the 16-bit cast below would turn into 0.
    if (rows > 0xFFFF || cols > 0xFFFF) return;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, CFTable::kVerbMark);
    if (!block) return;
    block->PutWordArgument(CFTable::kObjectMark);
    block->PutWordArgument(cFirstRow);
    block->PutWordArgument(cFirstCol);
    block->PutWordArgument(static_cast<uint16_t>(rows));
    block->PutWordArgument(static_cast<uint16_t>(cols));
    SENDCOMMAND(block);
    // The name must be copied out before the block that holds it is freed.
    uint8_t* markName = NameResponse(block);
    FREECOMMAND(block);
    // A mark the host gave no name cannot be found again.
    if (markName && BLACKBOX) BLACKBOX->AddBookmark(cpName, markName);
    QpFreeString(markName);
}

// ---- construction -------------------------------------------------------------------

CFTable::CFTable()
    : cbParallelColumns(0),
      cAttr(0),
      cAttrChanged(0),
      cRows(0),
      cbFirstCellSelected(0),
      cNumRows(0),
      cNumCols(0),
      cDefaultRowHeight(kNotSet),
      cDefaultColWidth(kNotSet),
      cpCurrentRangeMark(nullptr),
      cpRowList(nullptr),
      cpColList(nullptr),
      cpRowMargins(nullptr),
      cpColMargins(nullptr),
      cbVisitCells(0),
      cpSuperLayout(nullptr),
      cpRootContent(nullptr),
      cpDefaultCellLayout(nullptr),
      cpCurrentCell(nullptr) {}

// Frees the current cell without sending it; pending text reaches the host only through Send or a
// move to another cell.
CFTable::~CFTable() {
    cCellJoinList.Destroy();
    cRangeMarkList.Destroy();
    delete cpRowList;
    delete cpColList;
    delete cpRowMargins;
    delete cpColMargins;
    delete cpCurrentCell;
    QpFreeString(cpDefaultCellLayout);
    QpFreeString(cpSuperLayout);
    QpFreeString(cpRootContent);
}

// ---- rows and columns ---------------------------------------------------------------

CFRowColSize*& CFTable::CursorOf(CFDoubleList* const* list) const {
    // The list is recognised by the address of the member pointer, not by its value, since several
    // lists may still be null at the same time. Anything else is taken to be the column margins.
    if (list == &cpRowList) return cpCursor[0];
    if (list == &cpColList) return cpCursor[1];
    if (list == &cpRowMargins) return cpCursor[2];
    return cpCursor[3];
}

// Looks up an entry in a list sorted by cIndex. On a miss, after receives the last entry with a
// smaller index, or null when a new entry belongs at the front.
CFRowColSize* CFTable::FindRowCol(CFDoubleList* const* list, uint16_t index, CFRowColSize** after) const {
    if (after) *after = nullptr;
    if (!list || !*list) return nullptr;
    CFRowColSize*& cursor = CursorOf(list);
    // Starts from the last hit when that is not past the index, so walking rows upward does not
    // rescan the list. With the cursor at 10, a search for 12 starts there, while one for 3 starts
    // at the head.
    CFRowColSize* node = cursor && cursor->cIndex <= index ? cursor : static_cast<CFRowColSize*>((*list)->First());
    CFRowColSize* prev = node ? static_cast<CFRowColSize*>(node->cprev) : nullptr;
    while (node && node->cIndex < index) {
        prev = node;
        node = node->Next();
    }
    if (node && node->cIndex == index) {
        cursor = node;
        return node;
    }
    // The cursor moves on a miss too, which keeps the next ascending search short.
    if (prev) cursor = prev;
    if (after) *after = prev;
    return nullptr;
}

// Finds the entry or makes one, growing the table if allowed. The entry pointer belongs to the
// list. Null means an index beyond the limits, a refused growth or no memory.
CFRowColSize* CFTable::GetRowCol(int16_t isRow, int16_t isSize, CFDoubleList** list, uint16_t index,
                                 int16_t grow) {
    if (!list || index >= (isRow ? kMaxRows : kMaxCols)) return nullptr;
    if (CFRowColSize* found = FindRowCol(list, index)) return found;
    uint16_t& count = isRow ? cNumRows : cNumCols;
    if (index >= count) {
        // Without grow, an index past the current count gets no new entry.
        if (!grow) return nullptr;
        // An empty host table takes its first rows "after 0", at the start.
        InsertColOrRow(isRow ? kObjectRow : kObjectColumn, static_cast<uint16_t>(index - count + 1),
                       count ? static_cast<uint16_t>(count - 1) : 0);
        // Raised only after the insert, which works from the old count. With 3 rows and index 5, 3
        // rows go in after row 2 and the count becomes 6. It rises even when the host table is not
        // open.
        count = static_cast<uint16_t>(index + 1);
    }
    if (!*list) *list = QpNew<CFDoubleList>();
    if (!*list) return nullptr;
    // In a size entry cSecond holds flag bits and starts at 0; in a margin entry it is the second
    // margin and starts as not set.
    CFRowColSize* node = QpNew<CFRowColSize>(index, isSize ? 0 : kNotSet);
    if (!node) return nullptr;
    CFRowColSize* after = nullptr;
    // The first search did not ask for the insertion point; this one is short because it left the
    // cursor nearby.
    FindRowCol(list, index, &after);
    if (after)
        (*list)->AddAfter(node, after);
    else
        (*list)->AddBefore(node, nullptr);
    // Callers tend to come back for the same or the next index, so the cursor goes to the new
    // entry.
    CursorOf(list) = node;
    return node;
}

void CFTable::InsertColOrRow(uint16_t kind, uint16_t count, uint16_t after) {
    // Only a table open in the host (between CreateTable and Send) grows
    // there: anything else would go to whatever is selected.
    if (!cbSuperLayoutOpen) return;
    const uint16_t words[] = {kind, 1, count, after, 0};
    SendWords(kVerbInsert, words, 5);
}

// Grows the table to hold a cell without making size entries. For cell (4, 1) in a table of 2 by
// 2, three rows go in after row 1 and the columns stay. A cell beyond the limits changes nothing.
void CFTable::CheckResizeTable(uint16_t row, uint16_t col) {
    if (row >= kMaxRows || col >= kMaxCols) return;
    if (row >= cNumRows) {
        InsertColOrRow(kObjectRow, static_cast<uint16_t>(row - cNumRows + 1),
                       cNumRows ? static_cast<uint16_t>(cNumRows - 1) : 0);
        cNumRows = static_cast<uint16_t>(row + 1);
    }
    if (col >= cNumCols) {
        InsertColOrRow(kObjectColumn, static_cast<uint16_t>(col - cNumCols + 1),
                       cNumCols ? static_cast<uint16_t>(cNumCols - 1) : 0);
        cNumCols = static_cast<uint16_t>(col + 1);
    }
}

int16_t CFTable::DoesCellExist(uint16_t row, uint16_t col) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbCellExists);
    if (!block) return 0;
    block->PutWordArgument(row);
    block->PutWordArgument(col);
    SENDCOMMAND(block);
    uint16_t exists = 0;
    // No answer from the host counts as no cell.
    if (!block->GetWordResponse(0, &exists)) exists = 0;
    FREECOMMAND(block);
    return exists ? 1 : 0;
}

// These four return null for an index without an entry, which means that nothing special was
// recorded for it.
CFRowColSize* CFTable::GetRowEntry(uint16_t row) const { return FindRowCol(&cpRowList, row); }
CFRowColSize* CFTable::GetColEntry(uint16_t col) const { return FindRowCol(&cpColList, col); }
CFRowColSize* CFTable::GetRowMargins(uint16_t row) const { return FindRowCol(&cpRowMargins, row); }
CFRowColSize* CFTable::GetColMargins(uint16_t col) const { return FindRowCol(&cpColMargins, col); }

// ---- import setters -----------------------------------------------------------------

void CFTable::CreateSuperLayout(uint16_t kind, uint16_t rows, uint16_t cols) {
    // This level stays open until DeselectFoundry at the end of Send.
    SelectFoundry();
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbCreate);
    uint8_t* name = nullptr;
    if (block) {
        block->PutWordArgument(kind);
        SENDCOMMAND(block);
        name = NameResponse(block);
        FREECOMMAND(block);
    }
    QpFreeString(cpSuperLayout);
    static const uint8_t kEmpty[] = {0};
    cpSuperLayout = name ? name : QpStrDup(kEmpty);
    // A table the host gave no name gets nothing up to Send's end: a
    // nameless select would address the layout of the current text.
    SELECTNAMED(kObjectLayout, cpSuperLayout);
    // Layout and content remain selected on return. Cells are addressed from here, and Send closes
    // both levels.
    SELECT(kObjectContent);
    // Must be set before the two inserts below, because InsertColOrRow sends nothing while the
    // table is not open.
    cbSuperLayoutOpen = 1;
    // A larger request is cut to the limit, so the counts never exceed what the setters accept.
    cNumRows = rows < kMaxRows ? rows : static_cast<uint16_t>(kMaxRows);
    cNumCols = cols < kMaxCols ? cols : static_cast<uint16_t>(kMaxCols);
    InsertColOrRow(kObjectRow, cNumRows, 0);
    InsertColOrRow(kObjectColumn, cNumCols, 0);
}

void CFTable::CreateTable(uint16_t rows, uint16_t cols) {
    CreateSuperLayout(kKindTable, rows, cols);
    if (BLACKBOX && BLACKBOX->IsTableFilter()) {
        // The content is still selected from CreateSuperLayout, so this is the name of the table's
        // content.
        uint8_t* name = GETSTRINGPROPERTY(kPropName);
        ReplaceName(&cpRootContent, name);
        // ReplaceName stored its own copy.
        QpFreeString(name);
    }
}

void CFTable::CreateParallelColumns(uint16_t rows, uint16_t cols) {
    CreateSuperLayout(kKindParallel, rows, cols);
    cbParallelColumns = 1;
}

// The height goes to cFirst and the lock to a bit of cSecond, so attributes set earlier by
// SetRowAttr survive. A row past the end makes the table grow.
void CFTable::SetRowHeight(uint16_t row, int32_t height, int16_t lock) {
    CFRowColSize* entry = GetRowCol(1, 1, &cpRowList, row, 1);
    if (!entry) return;
    entry->cFirst = height;
    SetBits(&entry->cSecond, kLockBit, lock);
}

void CFTable::SetColWidth(uint16_t col, int32_t width, int16_t lock) {
    CFRowColSize* entry = GetRowCol(0, 1, &cpColList, col, 1);
    if (!entry) return;
    entry->cFirst = width;
    SetBits(&entry->cSecond, kLockBit, lock);
}

// An entry made here has no height yet, so SendRowInfo sends its flags but no height.
void CFTable::SetRowAttr(uint16_t row, tblattr a, int16_t on) {
    CFRowColSize* entry = GetRowCol(1, 1, &cpRowList, row, 1);
    if (entry) SetBits(&entry->cSecond, a, on);
}

void CFTable::SetAttr(tblattr a, int16_t on) {
    if (on)
        cAttr = static_cast<uint8_t>(cAttr | a);
    else
        cAttr = static_cast<uint8_t>(cAttr & ~a);
    // Remembers that the attribute was touched, also when it was turned off. Send can then tell an
    // explicit off, which it sends, from an attribute nobody set, which it leaves to the host.
    cAttrChanged = static_cast<uint8_t>(cAttrChanged | a);
}

void CFTable::SetColGutter(uint16_t col, int32_t gutter) {
    // Each side of the gutter gets half, rounded toward zero: a gutter of 7 gives 3 and 3.
    const int32_t half = gutter / 2;
    CFRowColSize* entry = GetRowCol(0, 0, &cpColMargins, col, 1);
    if (!entry) return;
    entry->cSecond = half;
    // Asked without grow: the gutter after the last column must not create another column.
    CFRowColSize* next = GetRowCol(0, 0, &cpColMargins, static_cast<uint16_t>(col + 1), 0);
    if (next) next->cFirst = half;
}

// In column entries cFirst is the left margin and cSecond the right one; CheckRowColMargins and
// SendCellMargins read them that way.
void CFTable::SetColMargins(uint16_t col, int32_t left, int32_t right) {
    CFRowColSize* entry = GetRowCol(0, 0, &cpColMargins, col, 1);
    if (!entry) return;
    entry->cFirst = left;
    entry->cSecond = right;
}

// In a new entry the right margin stays not set and is left out when margins are applied.
void CFTable::SetColLeftMargin(uint16_t col, int32_t left) {
    CFRowColSize* entry = GetRowCol(0, 0, &cpColMargins, col, 1);
    if (entry) entry->cFirst = left;
}

void CFTable::SetColRightMargin(uint16_t col, int32_t right) {
    CFRowColSize* entry = GetRowCol(0, 0, &cpColMargins, col, 1);
    if (entry) entry->cSecond = right;
}

// In row entries the two values are top and bottom.
void CFTable::SetRowMargins(uint16_t row, int32_t top, int32_t bottom) {
    CFRowColSize* entry = GetRowCol(1, 0, &cpRowMargins, row, 1);
    if (!entry) return;
    entry->cFirst = top;
    entry->cSecond = bottom;
}

// Only queues the join; Send passes it to the host after the cells are done. Neither this nor
// SetRangeMark makes the table grow.
int16_t CFTable::JoinCells(uint16_t firstRow, uint16_t lastRow, uint16_t firstCol, uint16_t lastCol) {
    if (firstRow >= kMaxRows || lastRow >= kMaxRows || firstCol >= kMaxCols || lastCol >= kMaxCols) return 0;
    CFCellJoin* join = QpNew<CFCellJoin>();
    if (!join) return 0;
    join->SET(firstRow, lastRow, firstCol, lastCol);
    cCellJoinList.AddLast(join);
    return 1;
}

int16_t CFTable::SetRangeMark(const uint8_t* name, uint16_t firstRow, uint16_t lastRow, uint16_t firstCol,
                              uint16_t lastCol) {
    // SENDRANGEMARK skips a nameless mark, so it is refused here already.
    if (IsEmpty(name)) return 0;
    if (firstRow >= kMaxRows || lastRow >= kMaxRows || firstCol >= kMaxCols || lastCol >= kMaxCols) return 0;
    CFCellJoin* mark = QpNew<CFCellJoin>();
    if (!mark) return 0;
    // The mark is not on a list yet, so it has to be deleted here.
    if (!mark->SetName(name)) {
        delete mark;
        return 0;
    }
    mark->SET(firstRow, lastRow, firstCol, lastCol);
    cRangeMarkList.AddLast(mark);
    return 1;
}

void CFTable::SetDefaultCellStyle(const uint8_t* name) { ReplaceName(&cpDefaultCellLayout, name); }

// On export the name must be set before Fetch, which selects the table by it.
void CFTable::SetSuperLayoutName(const uint8_t* name) { ReplaceName(&cpSuperLayout, name); }

// The walk keeps its place in the table, so two walks over the marks cannot run at the same time.
CFCellJoin* CFTable::GetFirstRangeMark() {
    cpCurrentRangeMark = static_cast<CFCellJoin*>(cRangeMarkList.First());
    return cpCurrentRangeMark;
}

CFCellJoin* CFTable::GetNextRangeMark() {
    // Once past the end the cursor stays null, and further calls keep answering null.
    if (cpCurrentRangeMark) cpCurrentRangeMark = cpCurrentRangeMark->Next();
    return cpCurrentRangeMark;
}

// ---- cells on import ----------------------------------------------------------------

CFCell* CFTable::CurrentCellLayout() {
    if (!cpCurrentCell) return nullptr;
    CFLayoutTag* layout = cpCurrentCell->GetLayout();
    // A layout of another type gives null instead of a wrong cast.
    if (layout) return IsCell(layout) ? static_cast<CFCell*>(layout) : nullptr;
    // A cell stream whose layout could not be made gets one here.
    CFCell* cell = QpNew<CFCell>(0, 0);
    if (!cell) return nullptr;
    cell->SetLayoutType(CFLayoutTag::CELL);
    // SetLayout returns the layout now in force; if that is not the new cell, the cell was not
    // taken over and still has to be deleted here.
    if (cpCurrentCell->SetLayout(cell) != cell) {
        delete cell;
        return nullptr;
    }
    return cell;
}

// Moves the table's single cell stream to another cell: the old cell is sent, the stream is reset
// and then selected at the new place. The result belongs to the table, and the same object is
// reused by the next call.
CFText* CFTable::GetCell(uint16_t row, uint16_t col, int16_t keepChanges, int16_t keepLayout, int16_t goToEnd) {
    if (row >= kMaxRows || col >= kMaxCols) return nullptr;
    if (cpCurrentCell) {
        // Must come before any reset, since it sends the old text and layout under the old row and
        // column.
        EndCurrentCell();
        CFChangeChain& chain = cpCurrentCell->cChangeChain;
        if (keepChanges) {
            // Kept attributes are already in effect for the old cell but not for the new one, so
            // they are forced out again.
            chain.cbForceSend = 1;
        } else {
            chain.Destroy();
            // Would otherwise point at a node that Destroy has just removed.
            chain.cCurrentNode = nullptr;
            chain.cChangeFlag = 0;
        }
        cpCurrentCell->cPosition = 0;
        if (!keepLayout) {
            // A fresh layout keeps the last cell's settings from carrying over to this one.
            CFCell* cell = QpNew<CFCell>(0, 0);
            if (cell) {
                cell->SetLayoutType(CFLayoutTag::CELL);
                if (cpCurrentCell->SetLayout(cell) != cell) delete cell;
            }
        }
    } else {
        cpCurrentCell = QpNew<CFText>(CFText::kCell);
        if (!cpCurrentCell) return nullptr;
    }
    CFCell* cell = CurrentCellLayout();
    if (!cell) return nullptr;
    // Set before SetCurrentCell, which uses them to find margins, grow the table and select the
    // cell.
    cell->SetRowCol(row, col);
    return SetCurrentCell(nullptr, keepLayout, goToEnd);
}

// With a cell given, the table takes it over and selects it with the layout it brings. With null,
// the table's own stream is used, and the default layout and the row and column margins are
// applied first.
CFText* CFTable::SetCurrentCell(CFText* cell, int16_t keepLayout, int16_t goToEnd) {
    if (cell) {
        // The table owns its current cell: one it held before is ended (and
        // the same one is not selected twice).
        if (cell != cpCurrentCell) {
            // Sends and deletes the earlier cell before its pointer is overwritten.
            FinishCurrentCell();
            cpCurrentCell = cell;
        } else {
            EndCurrentCell();
        }
    } else {
        CFCell* layout = CurrentCellLayout();
        if (!layout) return cpCurrentCell;
        if (!keepLayout && !IsEmpty(cpDefaultCellLayout) && BLACKBOX) {
            CFLayoutTag* base = BLACKBOX->GetLayout(cpDefaultCellLayout);
            if (IsCell(base) && base != layout) *layout = *static_cast<CFCell*>(base);
        }
        // Runs after the default layout was copied in, so margins set for the row or column win
        // over the default ones.
        CheckRowColMargins();
    }
    // Looked up again because cpCurrentCell may have been replaced above.
    CFCell* layout = CurrentCellLayout();
    // A cell beyond the table's limits is never selected: its text goes nowhere.
    if (!layout || layout->GetRow() >= kMaxRows || layout->GetColumn() >= kMaxCols) return cpCurrentCell;
    // The host must have the row and column before the cell can be selected.
    CheckResizeTable(layout->GetRow(), layout->GetColumn());
    SelectCurrentCell(goToEnd);
    return cpCurrentCell;
}

// Copies the margins recorded for the cell's row and column into its layout. A side that is not
// set keeps the value the layout already has.
void CFTable::CheckRowColMargins() {
    CFCell* cell = CurrentCellLayout();
    if (!cell) return;
    const uint16_t row = cell->GetRow();
    const uint16_t col = cell->GetColumn();
    if (CFRowColSize* entry = FindRowCol(&cpRowMargins, row)) {
        if (entry->cFirst != kNotSet) cell->cMargins.SetTop(entry->cFirst);
        if (entry->cSecond != kNotSet) cell->cMargins.SetBottom(entry->cSecond);
        // A row entry collects column numbers and a column entry row numbers. SendCellMargins uses
        // these marks to tell which cells already got their margins here.
        if (cbVisitCells) entry->SETCELLVISITED(col);
    }
    if (CFRowColSize* entry = FindRowCol(&cpColMargins, col)) {
        if (entry->cFirst != kNotSet) cell->cMargins.SetLeft(entry->cFirst);
        if (entry->cSecond != kNotSet) cell->cMargins.SetRight(entry->cSecond);
        if (cbVisitCells) entry->SETCELLVISITED(row);
    }
}

void CFTable::SelectCurrentCell(int16_t goToEnd) {
    CFCell* cell = CurrentCellLayout();
    // Cells live in the table's content, selected from CreateTable to Send.
    if (!cell || !cbSuperLayoutOpen) return;
    // Sent once, ahead of the first cell; SendTableDefaults sends it only when no cell was ever
    // selected.
    if (!cbFirstCellSelected && !IsEmpty(cpDefaultCellLayout)) {
        SETSTRINGPROPERTY(kPropDefaultCellLayout, cpDefaultCellLayout);
        cbFirstCellSelected = 1;
    }
    SELECT(kObjectLayout, kObjectCell, cell->GetRow(), cell->GetColumn());
    // The name belongs to the cell's layout, so it is read before the content is selected inside
    // it.
    UseStringProperty(kPropName, TakeLayoutName, cell);
    SELECT(kObjectContent);
    UseStringProperty(kPropName, TakeContentName, cpCurrentCell);
    // Two levels were opened just to read the names; this returns to the table's content.
    DESELECT();
    DESELECT();
    // The text is written through a new foundry level with the content selected by name.
    // EndCurrentCell closes both.
    SelectFoundry();
    // Without a name the cell's text has no target: it is not sent.
    SELECTNAMED(kObjectContent, cpCurrentCell->cpContentName);
    cbCellSelected = 1;
    if (goToEnd) cpCurrentCell->GoToEnd(kGoToEndObject);
}

// Sends the selected cell and returns to the table's content. Calling it again is harmless to the
// selection, because the flag is then off and only the position is reset.
void CFTable::EndCurrentCell() {
    if (!cpCurrentCell) return;
    if (!cbCellSelected) {
        cpCurrentCell->cPosition = 0;
        return;
    }
    // The text must go while its content is still selected.
    cpCurrentCell->Send();
    DESELECT();
    DeselectFoundry();
    // Cleared so that a second call neither sends the text again nor closes levels it did not
    // open.
    cbCellSelected = 0;
    cpCurrentCell->SendLayout(nullptr);
    CFCell* cell = CurrentCellLayout();
    if (cell && cell->HasPageBreak()) {
        // A page break is a property of the whole row in the host, so the cell's row is selected
        // for it.
        SELECT(kObjectLayout, kObjectRow, cell->GetRow());
        SETSTATEPROPERTY(kPropPageBreak, 1);
        DESELECT();
    }
}

void CFTable::FinishCurrentCell() {
    if (!cpCurrentCell) return;
    EndCurrentCell();
    delete cpCurrentCell;
    // GetCell makes a new stream when it finds null here.
    cpCurrentCell = nullptr;
}

// ---- Send ---------------------------------------------------------------------------

void CFTable::Send() {
    // A style has no rows or cells: only its layout is sent, and the DESELECT closes the style.
    if (IsStyle()) {
        CreateLayoutStyle();
        SendLayout(sendcontext::kTable);
        DESELECT();
        return;
    }
    // Without CreateTable there are no selections to work in or to close.
    if (!cbSuperLayoutOpen) {
        // Without an open table no cell was selected, so this frees the stream and sends nothing.
        FinishCurrentCell();
        return;
    }
    // Comes first because the current cell's selection lies on top of the table's and has to be
    // closed before table properties are set.
    FinishCurrentCell();
    SendTableDefaults();
    SendTableAttributes();
    SendTableLayout();
    SendRowInfo();
    SendColInfo();
    SendCellMargins();
    SendConnectedCellInfo();
    SendRangeMarks();
    // Leaves the content, so that SendLayout works on the table's layout.
    DESELECT();
    SendLayout(sendcontext::kTable);
    SETSIMPLEPROPERTY(kPropTableState, 0);
    DESELECT();
    DeselectFoundry();
    // From here on, inserts and cell selections do nothing until another table is created.
    cbSuperLayoutOpen = 0;
}

void CFTable::SendTableDefaults() {
    if (!cbFirstCellSelected && !IsEmpty(cpDefaultCellLayout))
        SETSTRINGPROPERTY(kPropDefaultCellLayout, cpDefaultCellLayout);
    // A default that was not given is left to the host.
    if (cDefaultRowHeight != kNotSet) SETUNITPROPERTY(kPropDefaultRowHeight, cDefaultRowHeight);
    if (cDefaultColWidth != kNotSet) SETUNITPROPERTY(kPropDefaultColWidth, cDefaultColWidth);
}

void CFTable::SendTableAttributes() {
    if (cAttrChanged & AUTO_ROW_GROW) SETSIMPLEPROPERTY(kPropAutoGrow, (cAttr & AUTO_ROW_GROW) ? kAutoGrowOn : 0);
    // The host's property is the opposite of the attribute: resizing disabled sends 0, allowed
    // sends 1.
    if (cAttrChanged & DISABLE_RESIZING) SETSIMPLEPROPERTY(kPropMouseResize, (cAttr & DISABLE_RESIZING) ? 0 : 1);
}

void CFTable::SendTableLayout() {
    SELECT(kObjectLayout);
    SETSIMPLEPROPERTY(kPropFloating, 0);
    // Set to 0 before the attributes and back to 1 after them; the two calls belong together.
    SETSIMPLEPROPERTY(kPropUpdating, 0);
    static const struct {
        uint8_t bit;
        uint16_t property;
    } kLayoutAttrs[] = {{CENTER, kPropCenter}, {HONOR_PROTECT, kPropHonorProtect}, {SPAN_PAGES, kPropSpanPages}};
    // SetAttr(CENTER, 0) makes this send 0 for that property, while an attribute that was never
    // touched sends nothing.
    for (const auto& a : kLayoutAttrs)
        if (cAttrChanged & a.bit) SETSIMPLEPROPERTY(a.property, (cAttr & a.bit) ? 1 : 0);
    SETSIMPLEPROPERTY(kPropUpdating, 1);
    DESELECT();
}

void CFTable::SendRowInfo() {
    if (!cpRowList) return;
    // The list is sorted, so the first entry past the last row ends the loop.
    for (CFRowColSize* e = static_cast<CFRowColSize*>(cpRowList->First()); e && e->cIndex < cNumRows; e = e->Next()) {
        SELECT(kObjectLayout, kObjectRow, e->cIndex);
        SendRevision(e->cRevision);
        // The flags are sent even when off, so an entry made just for a height sends explicit
        // zeros for them.
        SETSIMPLEPROPERTY(kPropAutoGrow, (e->cSecond & AUTO_ROW_GROW) ? kAutoGrowOn : 0);
        SETSIMPLEPROPERTY(kPropSpan, (e->cSecond & SPAN_PAGES) ? 1 : 0);
        SETSIMPLEPROPERTY(kPropHeading, (e->cSecond & ROW_HEADING) ? 1 : 0);
        if (e->cFirst != kNotSet) SETUNITPROPERTY(kPropHeight, e->cFirst);
        SETSIMPLEPROPERTY(kPropResizable, (e->cSecond & kLockBit) ? 0 : 1);
        DESELECT();
    }
}

void CFTable::SendColInfo() {
    if (!cpColList) return;
    for (CFRowColSize* e = static_cast<CFRowColSize*>(cpColList->First()); e && e->cIndex < cNumCols; e = e->Next()) {
        SELECT(kObjectLayout, kObjectColumn, e->cIndex);
        SendRevision(e->cRevision);
        // A column recorded without a width, for instance for a revision alone, keeps the host's
        // width.
        if (e->cFirst != kNotSet) SETUNITPROPERTY(kPropWidth, e->cFirst);
        SETSIMPLEPROPERTY(kPropResizable, (e->cSecond & kLockBit) ? 0 : 1);
        DESELECT();
    }
}

void CFTable::SendCellMargins() {
    // Without this flag CheckRowColMargins kept no marks, so there is nothing to tell handled
    // cells from the others.
    if (!cbVisitCells) return;
    const CFRowColSize* firstCol = cpColMargins ? static_cast<CFRowColSize*>(cpColMargins->First()) : nullptr;
    CFRowColSize* rowEntry = cpRowMargins ? static_cast<CFRowColSize*>(cpRowMargins->First()) : nullptr;
    for (uint16_t row = 0; row < cNumRows; ++row) {
        // Both lists are sorted: cursors instead of a search per cell.
        while (rowEntry && rowEntry->cIndex < row) rowEntry = rowEntry->Next();
        CFRowColSize* rowMargins = rowEntry && rowEntry->cIndex == row ? rowEntry : nullptr;
        // Every row walks the columns from the start again.
        CFRowColSize* colEntry = const_cast<CFRowColSize*>(firstCol);
        if (!rowMargins && !colEntry) continue;
        bool rowFlag = false;
        for (uint16_t col = 0; col < cNumCols; ++col) {
            while (colEntry && colEntry->cIndex < col) colEntry = colEntry->Next();
            CFRowColSize* colMargins = colEntry && colEntry->cIndex == col ? colEntry : nullptr;
            bool colFlag = false;
            if (rowMargins && !rowMargins->CELLVISITED(col)) rowFlag = true;
            // Column entries hold row numbers, so the row is asked for here. Each positive answer
            // uses up its mark.
            if (colMargins && !colMargins->CELLVISITED(row)) colFlag = true;
            if (!rowFlag && !colFlag) continue;
            SELECT(kObjectLayout, kObjectCell, row, col);
            if (colFlag) {
                if (colMargins->cFirst != kNotSet) SETUNITPROPERTY(CFLayoutMargins::kPropLeft, colMargins->cFirst);
                if (colMargins->cSecond != kNotSet) SETUNITPROPERTY(CFLayoutMargins::kPropRight, colMargins->cSecond);
            }
            if (rowFlag) {
                if (rowMargins->cFirst != kNotSet) SETUNITPROPERTY(CFLayoutMargins::kPropTop, rowMargins->cFirst);
                if (rowMargins->cSecond != kNotSet) SETUNITPROPERTY(CFLayoutMargins::kPropBottom, rowMargins->cSecond);
            }
            DESELECT();
        }
    }
}

void CFTable::SendConnectedCellInfo() {
    // Joins go out in the order in which JoinCells received them.
    for (CFCellJoin* join = GetFirstJoin(); join; join = join->Next()) join->CONNECTCELLS();
}

void CFTable::SendRangeMarks() {
    for (CFCellJoin* mark = static_cast<CFCellJoin*>(cRangeMarkList.First()); mark; mark = mark->Next())
        mark->SENDRANGEMARK();
}

// ---- export -------------------------------------------------------------------------

void CFTable::Fetch() {
    // Reads the table and leaves its layout and content selected, the state StartCellFetch works
    // in. A table without a name still opens two levels.
    if (IsEmpty(cpSuperLayout)) {
        // The black box closes two levels when the table ends.
        SELECTNAMED(kObjectLayout, nullptr);
        SELECTNAMED(kObjectContent, nullptr);
        return;
    }
    SELECTNAMED(kObjectLayout, cpSuperLayout);
    FetchLayout();
    SELECT(kObjectContent);
    SELECT(kObjectLayout);
    // Attributes read from the host do not touch cAttrChanged, since they are not changes to send.
    if (GETSIMPLEPROPERTY(kPropHonorProtect) == 1) cAttr = static_cast<uint8_t>(cAttr | HONOR_PROTECT);
    if (GETSIMPLEPROPERTY(kPropCenter) == 1) cAttr = static_cast<uint8_t>(cAttr | CENTER);
    if (GETSIMPLEPROPERTY(kPropSpanPages) == 1) cAttr = static_cast<uint8_t>(cAttr | SPAN_PAGES);
    DESELECT();

    if (GETSIMPLEPROPERTY(kPropTableKind) == kTableKindParallel) cbParallelColumns = 1;
    // Counts from the host are capped before anything loops over them.
    const uint16_t rows = GETSIMPLEPROPERTY(kPropRows);
    const uint16_t cols = GETSIMPLEPROPERTY(kPropCols);
    cNumRows = rows < kMaxRows ? rows : static_cast<uint16_t>(kMaxRows);
    cNumCols = cols < kMaxCols ? cols : static_cast<uint16_t>(kMaxCols);
    if (GETSIMPLEPROPERTY(kPropMouseResize) == 0) cAttr = static_cast<uint8_t>(cAttr | DISABLE_RESIZING);
    if (GETSIMPLEPROPERTY(kPropAutoGrow) != 0) cAttr = static_cast<uint8_t>(cAttr | AUTO_ROW_GROW);
    // The defaults and cAttr must be complete before FetchRows and FetchColumns, which compare
    // against them.
    cDefaultRowHeight = GETUNITPROPERTY(kPropDefaultRowHeight, nullptr);
    cDefaultColWidth = GETUNITPROPERTY(kPropDefaultColWidth, nullptr);
    uint8_t* cellLayout = GETSTRINGPROPERTY(kPropDefaultCellLayout);
    SetDefaultCellStyle(cellLayout);
    // SetDefaultCellStyle made its own copy.
    QpFreeString(cellLayout);

    FetchRows();
    FetchColumns();
    FetchRangeMarks();
}

// Keeps an entry only for rows that differ from the table, so the list stays short; the readers
// fall back to the table's values for the others.
void CFTable::FetchRows() {
    const bool tableGrow = (cAttr & AUTO_ROW_GROW) != 0;
    const bool tableSpan = (cAttr & SPAN_PAGES) != 0;
    for (uint16_t row = 0; row < cNumRows; ++row) {
        SELECT(kObjectLayout, kObjectRow, row);
        const int32_t height = GETUNITPROPERTY(kPropHeight, nullptr);
        const bool autoGrow = GETSIMPLEPROPERTY(kPropAutoGrow) != 0;
        const bool span = GETSIMPLEPROPERTY(kPropSpan) == 1;
        const bool locked = GETSIMPLEPROPERTY(kPropResizable) == 0;
        const bool heading = GETSIMPLEPROPERTY(kPropHeading) == 1;
        const rev_type revision = RevisionFromHost();
        DESELECT();
        // A height of 0 counts as none of its own. With a default of 720, rows of 720 and 0 keep
        // the default, and one of 900 is recorded.
        const bool ownHeight = height != 0 && height != cDefaultRowHeight;
        if (!ownHeight && autoGrow == tableGrow && span == tableSpan && !locked && !heading &&
            revision == REV_TYPE_NONE)
            continue;
        // The row is below cNumRows, so this never makes the table grow.
        CFRowColSize* entry = GetRowCol(1, 1, &cpRowList, row, 1);
        if (!entry) continue;
        if (ownHeight) entry->cFirst = height;
        // All flags are stored, even those equal to the table's: once an entry exists,
        // IsAutoRowGrow trusts it instead of the table's setting.
        SetBits(&entry->cSecond, kLockBit, locked ? 1 : 0);
        SetBits(&entry->cSecond, AUTO_ROW_GROW, autoGrow ? 1 : 0);
        SetBits(&entry->cSecond, SPAN_PAGES, span ? 1 : 0);
        SetBits(&entry->cSecond, ROW_HEADING, heading ? 1 : 0);
        entry->cRevision = revision;
    }
}

void CFTable::FetchColumns() {
    for (uint16_t col = 0; col < cNumCols; ++col) {
        SELECT(kObjectLayout, kObjectColumn, col);
        const int32_t width = GETUNITPROPERTY(kPropWidth, nullptr);
        const bool resizable = GETSIMPLEPROPERTY(kPropResizable) != 0;
        const rev_type revision = RevisionFromHost();
        DESELECT();
        // Unlike a row height, a width of 0 counts as different unless the default is 0 as well.
        if (width == cDefaultColWidth && resizable && revision == REV_TYPE_NONE) continue;
        CFRowColSize* entry = GetRowCol(0, 1, &cpColList, col, 1);
        if (!entry) continue;
        // A column kept only for its revision stays without a width, and GetColWidth then answers
        // the default.
        if (width != cDefaultColWidth || !resizable) {
            entry->cFirst = width;
            SetBits(&entry->cSecond, kLockBit, resizable ? 0 : 1);
        }
        entry->cRevision = revision;
    }
}

void CFTable::FetchRangeMarks() {
    // The host's names are copied out first: the lookups below send blocks
    // of their own.
    CFStrList names;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbListMarks);
    if (!block) return;
    block->PutWordArgument(kObjectMark);
    SENDCOMMAND(block);
    const uint16_t count = block->GetResponseCount();
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* name = nullptr;
        // Missing or empty answers are passed over.
        if (block->GetStringResponseReference(i, &name) && !IsEmpty(name)) names.AddNode(name, nullptr);
    }
    FREECOMMAND(block);

    // Marks are selected by name from the foundry level, not from inside the table.
    SelectFoundry();
    for (CFStrNode* node = names.FirstStr(); node; node = node->Next()) {
        const uint8_t* markName = node->cpString1;
        // Turns the host's mark name into the range name known to the black box; a mark without
        // one is not this export's and is skipped. The string is freed below.
        uint8_t* rangeName = BLACKBOX ? BLACKBOX->LookupMarkName(markName) : nullptr;
        if (!IsEmpty(rangeName)) {
            SELECTNAMED(kObjectRangeMark, markName);
            const uint16_t firstRow = GETSIMPLEPROPERTY(kPropFirstRow);
            const uint16_t firstCol = GETSIMPLEPROPERTY(kPropFirstCol);
            const uint16_t rows = GETSIMPLEPROPERTY(kPropRows);
            const uint16_t cols = GETSIMPLEPROPERTY(kPropCols);
            DESELECT();
            // A mark over no cells, or one reaching beyond the table's
            // limits, is not kept.
            const uint32_t lastRow = static_cast<uint32_t>(firstRow) + rows - 1;
            // First column 3 with 2 columns ends at 4. A count of 0 at column 0 wraps to the
            // largest 32-bit value, so the test below checks the counts as well.
            const uint32_t lastCol = static_cast<uint32_t>(firstCol) + cols - 1;
            if (rows > 0 && cols > 0 && lastRow < kMaxRows && lastCol < kMaxCols)
                SetRangeMark(rangeName, firstRow, static_cast<uint16_t>(lastRow), firstCol,
                             static_cast<uint16_t>(lastCol));
        }
        QpFreeString(rangeName);
    }
    DeselectFoundry();
}

// Opens a cell for export and returns its text stream, or null when the cell is out of range,
// absent or has no content. The table owns the stream, which lasts until the next successful call.
CFText* CFTable::StartCellFetch(uint16_t row, uint16_t col) {
    if (row >= kMaxRows || col >= kMaxCols) return nullptr;
    if (!DoesCellExist(row, col)) return nullptr;
    SELECT(kObjectLayout, kObjectCell, row, col);
    uint8_t* contentName = GETSTRINGPROPERTY(kPropContentName);
    // Every early return from here on must close the cell and free the name.
    if (IsEmpty(contentName)) {
        DESELECT();
        QpFreeString(contentName);
        return nullptr;
    }
    // The previous stream is dropped without sending, as export only reads.
    delete cpCurrentCell;
    cpCurrentCell = QpNew<CFText>(CFText::kCell);
    if (!cpCurrentCell) {
        DESELECT();
        QpFreeString(contentName);
        return nullptr;
    }
    cpCurrentCell->SetContentName(contentName, 1);
    QpFreeString(contentName);
    // A new stream may come without a layout; this call then makes one. It can still be null when
    // memory runs out, and the text is returned all the same.
    CFCell* cell = CurrentCellLayout();
    if (cell) cell->SetRowCol(row, col);

    // The kind is a property of the content, so that is selected for a moment inside the cell.
    SELECT(kObjectContent);
    uint8_t* kind = GETSTRINGPROPERTY(kPropContentKind);
    DESELECT();
    if (cell) {
        // The stream's own copy is used, since contentName is already freed.
        const uint8_t* name = cpCurrentCell->cpContentName;
        if (Equals(kind, kKindGraphic)) {
            if (CFGraphic* graphic = cell->InitGraphic()) graphic->Fetch(name);
        } else if (Equals(kind, kKindOle)) {
            if (CFOle* ole = cell->InitOle()) ole->Fetch(name);
        } else {
            // Must run while the cell is still selected, as it reads the cell's properties from
            // the host.
            cell->Fetch(static_cast<int16_t>(cbParallelColumns));
        }
    }
    QpFreeString(kind);
    DESELECT();
    return cpCurrentCell;
}

// ---- export readers -----------------------------------------------------------------

int32_t CFTable::GetRowHeight(uint16_t row) const {
    const CFRowColSize* entry = FindRowCol(&cpRowList, row);
    // An entry may exist just for its flags or revision, so the height is tested separately.
    return entry && entry->cFirst != kNotSet ? entry->cFirst : cDefaultRowHeight;
}

int32_t CFTable::GetColWidth(uint16_t col) const {
    const CFRowColSize* entry = FindRowCol(&cpColList, col);
    return entry && entry->cFirst != kNotSet ? entry->cFirst : cDefaultColWidth;
}

int16_t CFTable::IsRowHeading(uint16_t row) const {
    const CFRowColSize* entry = FindRowCol(&cpRowList, row);
    // There is no table-wide setting for headings: a row without an entry is not one.
    return entry && (entry->cSecond & ROW_HEADING) ? 1 : 0;
}

int16_t CFTable::IsAutoRowGrow(uint16_t row) const {
    const CFRowColSize* entry = FindRowCol(&cpRowList, row);
    // An entry decides even when its flag is off; the table's setting counts only for rows without
    // one.
    if (entry) return (entry->cSecond & AUTO_ROW_GROW) ? 1 : 0;
    return IsAutoRowGrow();
}

CFCell* CFTable::GetDefaultCellLayout() {
    if (IsEmpty(cpDefaultCellLayout) || !BLACKBOX) return nullptr;
    CFLayoutTag* layout = BLACKBOX->GetLayout(cpDefaultCellLayout);
    // The black box is asked first, and the host only when the layout is not known there yet.
    if (!layout) layout = BLACKBOX->FetchLayoutStyle(CFBlackBox::CELL, cpDefaultCellLayout);
    return IsCell(layout) ? static_cast<CFCell*>(layout) : nullptr;
}
