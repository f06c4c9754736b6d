// Transforms of the canonical dump for what an export does not write of a
// document's tables, notes, marks, headers, borders and comments (each
// named by its rule in canonical_dump.cpp). Each returns true when it
// changed the dump.
#pragma once

#include "tests/common/canonical_dump.h"

namespace qptest {

// "default-rows": a row layout that gives no height, grows not, is no
// heading row and is resizable says what a row without one says.
bool RemoveDefaultRows(DumpNode& root);
// "cell-joins": joins go, and with them the cells without text (a cell a
// join covered, written as a cell of its own), their layouts and texts.
bool RemoveCellJoins(DumpNode& root);
// "cell-layout-styles": a table's default cell layout gives each cell the
// values the cell does not hold itself, and goes.
bool SpreadCellLayoutStyles(DumpNode& root);
// "column-margins": cells lose their left and right margins.
bool RemoveCellSideMargins(DumpNode& root);
// "cell-shared-sides": a cell's left side (past the first column) and top
// side (past the first row) go: they are its neighbours' right and bottom.
bool ShareInteriorCellSides(DumpNode& root);
// "bookmark-names": a bookmark is named by its mark.
bool NameBookmarksByMark(DumpNode& root);
// "user-field-order": the document's user fields in name order.
bool SortUserFields(DumpNode& root);
// "note-options": a bullet definition (a note number's style) loses its
// name and its text.
bool RemoveNoteNumberStyles(DumpNode& root);
// "shared-header-texts": header and footer texts of the same paragraphs are
// one text.
bool ShareHeaderTexts(DumpNode& root);
// "page-paragraph-borders": page layouts lose their border, background and
// shadow, a page layout begun in the text for them goes, and paragraphs
// lose their bordered paragraph lines.
bool RemovePageAndParagraphBorders(DumpNode& root);
// "comments": comment notes go with their texts.
bool RemoveComments(DumpNode& root);

}  // namespace qptest
