// The 6.x column breaks: parallel columns move to their next cell;
// newspaper columns break to the next column, and past the last one a hard
// break restarts the column set unless a soft break came first.
#include "blackbox/text.h"
#include "wordperfect/wp6/columns.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_paragraph.h"

// Returns the result of the call that fills a cell or restarts the set, and 0 when only text or
// counters change.
int32_t ImportColumnBreak6(CFText* text, int16_t soft, const uint8_t* codeString, int32_t length,
                           CWPColumns* columns) {
    if (columns == nullptr) return 0;
    // Parallel columns move on only at the level of the stream that holds
    // their table.
    if (columns->cbParallel && columns->cpTable != nullptr && text != columns->cpTableText) return 0;
    const uint8_t count = columns->cCount < columns->cEntryCount ? columns->cCount : columns->cEntryCount;
    if (columns->cbParallel) {
        // With three columns, column 2 moves to 3, which becomes column 0 of the next row. The
        // counters stop at 0xFFFF rather than roll over.
        if (columns->cCurrentColumn < 0xFFFF) ++columns->cCurrentColumn;
        if (columns->cCurrentColumn >= count) {
            columns->cCurrentColumn = 0;
            if (columns->cCurrentRow < 0xFFFF) ++columns->cCurrentRow;
        }
        return ImportColumnCell(codeString, length, columns);
    }
    // Balanced columns restart as a set at any break, soft or hard, whatever the current column
    // is.
    if (columns->cbBalanced) return StartParallelColumns(text, 1, codeString, length, columns);
    const bool last = columns->cCurrentColumn + 1u >= count;
    if (!last) {
        // A soft break leaves only a space, so the words on both sides stay apart, and is
        // remembered for the break past the last column.
        if (soft) {
            if (text != nullptr) {
                const uint8_t byte = ' ';
                text->Add(&byte, 1);
            }
            columns->cbSoftBreak = 1;
        } else if (text != nullptr) {
            const uint8_t colBreak = COL_BREAK;
            text->Add(&colBreak, 1);
        }
        ++columns->cCurrentColumn;
        return 0;
    }
    // With two columns, a soft break and then a hard one give a space and a COL_BREAK; without the
    // soft one before it, the hard break restarts the set.
    int32_t result = 0;
    bool restarted = false;
    if (soft) {
        if (text != nullptr) {
            const uint8_t byte = ' ';
            text->Add(&byte, 1);
        }
    } else if (columns->cbSoftBreak) {
        if (text != nullptr) {
            const uint8_t colBreak = COL_BREAK;
            text->Add(&colBreak, 1);
        }
    } else {
        result = StartParallelColumns(text, 1, codeString, length, columns);
        restarted = true;
    }
    // The mark lasts for one pass over the columns. After a restart the position is left to
    // StartParallelColumns.
    columns->cbSoftBreak = 0;
    if (!restarted) {
        columns->cCurrentColumn = 0;
        if (columns->cCurrentRow < 0xFFFF) ++columns->cCurrentRow;
    }
    return result;
}

int32_t ImportColumnBreak(CFText* text, const uint8_t* codeString, int32_t length, CWPColumns* columns) {
    return ImportColumnBreak6(text, 0, codeString, length, columns);
}

// On false, consumed is untouched, so the caller must not read it then.
bool ColumnBreakAt(CWPCode* code, int16_t soft, int32_t* consumed) {
    CWPColumns* columns = ColumnsOn();
    if (columns == nullptr || code == nullptr) return false;
    *consumed = ImportColumnBreak6(code->cpText, soft, CodeStringAfter(code), static_cast<int32_t>(code->cAvailable),
                                   columns);
    return true;
}
