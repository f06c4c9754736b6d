// The parts of the 6.x export whose codes are not written yet. The export
// walk calls them; each writes what is said here, and goes when the real
// writer comes.
#include "wordperfect/code_handlers.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp6/writer_tokens.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_writer.h"

// Styles: none are written, so no style tags.
void ExportCharStyleTag(CFTag*, CFText*, CWPWriter*) {}
void ExportParaStyleTag(CFTag*, CWPWriter*) {}
// Paragraph styles: none are written, so no attribute codes are due.
void WriteParaStyleAttributes(CFText*, int16_t, CWPWriter*) {}

// Tables: their text as paragraphs, the cells of a row separated by tabs.
int16_t ExportFlatCellBreak() { return WriteTabCode(kPlainTabSubgroup); }
int16_t ExportFlatRowBreak() { return WriteSingleByteCode(FilterWriterCodes().cHardReturn); }
int16_t ExportTableStart(CWPTable*) { return 1; }
int16_t ExportTableRow(CWPTable* table) {
    return table != nullptr && table->cCurrentRow > 0 ? ExportFlatRowBreak() : 1;
}
int16_t ExportTableCell(CWPTable* table) {
    return table != nullptr && table->cCurrentColumn > 0 ? ExportFlatCellBreak() : 1;
}
int16_t ExportTableEnd() { return ExportFlatRowBreak(); }

// Text columns: no column codes; the text of each column ends a paragraph.
int16_t WriteColumnDef(CWPColumns* columns) { return WriteColumnsOff(columns); }
int16_t WriteColumnsOff(CWPColumns* columns) {
    if (columns != nullptr) columns->cbColumnsOn = 0;
    return 1;
}
int16_t WriteColumnBreak(CWPColumns*) { return ExportFlatRowBreak(); }
