// CWPTable and the cell attribute mask.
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

// Null stands for a count of 0 as well as for an allocation that failed, so a caller that must
// tell them apart has to test the count itself.
uint16_t* NewWords(uint16_t count) { return count != 0 ? QpNewArray<uint16_t>(count) : nullptr; }

// The default cell line until a definition sets it: no colour of its own,
// 20 twips wide.
constexpr uint32_t kNoLineColour = 0x80000000u;
// 20 twips are one point.
constexpr uint16_t kDefaultLineTwips = 20;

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
      cbFlat(0),
      cpColumnAlignments(nullptr),
      cpColumnLeftMargins(nullptr),
      cpColumnRightMargins(nullptr),
      cCellTopMargin(0),
      cCellBottomMargin(0),
      cDefaultLineColour(kNoLineColour),
      cDefaultLineStyle(0),
      cDefaultLineWidth(kDefaultLineTwips),
      cbTableBorder(0),
      cbBottomDefaults(0),
      cbRightSideSet(0),
      cpColumnTopSuppressed(nullptr),
      cTablePacket(0) {
    CWPState* state = WPState();
    if (state == nullptr) return;
    // Import stops here with no host table and no columns: cpHostTable stays null and the counts
    // stay 0 until the table's codes are read. Only the export path below starts a table fetch on
    // the black box.
    if (state->cMode == CWPState::kModeImport) {
        cCurrentRow = -1;
        return;
    }
    if (state->cpBlackBox == nullptr) return;
    cpHostTable = state->cpBlackBox->StartTableFetch();
    if (cpHostTable == nullptr) return;
    cRowCount = cpHostTable->GetNumRows();
    const uint16_t columns = cpHostTable->GetNumCols();
    // The limit comes from the filter being linked. With a limit of 32, a host table of 40 columns
    // is walked as 32; the row count is taken as it is.
    const uint16_t limit = TableColumnLimit();
    cColumnCount = columns > limit ? limit : columns;
}

// Deleting cpOuter runs this destructor again for each enclosing table in turn. Code that drops an
// inner table but goes on with the outer one must therefore set cpOuter to null first.
CWPTable::~CWPTable() {
    while (cpJoins != nullptr) {
        CWPJoin* next = cpJoins->cpNext;
        delete cpJoins;
        cpJoins = next;
    }
    delete[] cpRowBorders;
    delete[] cpColumnAttributes;
    delete[] cpColumnWidths;
    delete[] cpColumnAlignments;
    delete[] cpColumnLeftMargins;
    delete[] cpColumnRightMargins;
    delete[] cpColumnTopSuppressed;
    delete cpOuter;
}

// All three arrays are allocated before any old one is released, so a failure returns 0 with the
// previous arrays and cColumnCount still matching each other. A count of 40 is cut to 32, and a
// count of 0 is treated as a failure.
int16_t CWPTable::AllocateColumns(uint16_t count) {
    if (count > kMaxColumns) count = kMaxColumns;
    uint16_t* borders = NewWords(count);
    uint16_t* attributes = NewWords(count);
    uint16_t* widths = NewWords(count);
    // Some of the three may have succeeded, so all are deleted; delete[] on a null pointer does
    // nothing.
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

// The last column and row come before the first ones, the reverse of the order in CWPJoin. All
// five parameters have the same type, so the compiler does not notice swapped arguments.
int16_t CWPTable::AddJoin(uint16_t border, uint16_t lastCol, uint16_t lastRow, uint16_t firstCol,
                          uint16_t firstRow) {
    CWPJoin* join = QpNew<CWPJoin>();
    if (join == nullptr) return 0;
    join->cFirstRow = firstRow;
    join->cLastRow = lastRow;
    join->cFirstCol = firstCol;
    join->cLastCol = lastCol;
    join->cBorder = border;
    // Inserting at the head is what makes FindJoin return the newest record when joins overlap.
    join->cpNext = cpJoins;
    cpJoins = join;
    return 1;
}

const CWPJoin* CWPTable::FindJoin(uint16_t row, uint16_t col) const {
    // Both corners belong to the join: one over rows 1 to 2 and columns 0 to 3 contains cell (2,
    // 3) but not (3, 0).
    for (const CWPJoin* join = cpJoins; join != nullptr; join = join->cpNext)
        if (row >= join->cFirstRow && row <= join->cLastRow && col >= join->cFirstCol && col <= join->cLastCol)
            return join;
    return nullptr;
}

int16_t CWPTable::CellHasAttribute(uint8_t attribute) const {
    // The masks are 16 bits wide, so a higher number has no bit to test. Attribute 12 tests
    // 0x1000.
    if (attribute > 15) return 0;
    const uint16_t bit = static_cast<uint16_t>(1u << attribute);
    if (cCellAttributes & bit) return 1;
    // The column is checked against cColumnCount before the array is indexed, since the current
    // column may lie outside the allocated words; such a cell has only its own mask.
    if (cpColumnAttributes != nullptr && cCurrentColumn < cColumnCount && (cpColumnAttributes[cCurrentColumn] & bit))
        return 1;
    return 0;
}

// The result holds the bits that were not applied. Mask 0x1006 has bits 1, 2 and 12: bit 1 is
// applied and ends the size loop, bit 12 is applied by the second loop, and bit 2 comes back as
// 0x0004. With a null text or no font node the whole mask comes back.
uint16_t ApplyAttributeMask(CFText* text, uint16_t mask, int16_t on) {
    if (mask == 0 || text == nullptr) return mask;
    CWPState* state = WPState();
    // Null when there is no state or no font list; the attributes are still applied to the text's
    // font, with null passed on for the font state.
    CWPFontState* fonts = state && state->cFontList ? &state->cFontList->cCurrentFont : nullptr;
    // Sending frees font nodes, so this has to come before the first fetch.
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
            // Size bits exclude one another, so the lowest one set wins and higher ones stay in
            // rest.
            break;
        }
    }
    // These attributes can be combined, so there is no break and each set bit is applied, in
    // ascending order.
    for (uint8_t attribute = 5; attribute <= 15; ++attribute) {
        const uint16_t bit = static_cast<uint16_t>(1u << attribute);
        if (mask & bit) {
            ApplyAttributeToFont(text, font(), attribute, on, fonts);
            rest = static_cast<uint16_t>(rest & ~bit);
        }
    }
    return rest;
}
