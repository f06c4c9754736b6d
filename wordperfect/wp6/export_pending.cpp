// The parts of the 6.x export whose codes are not written yet. The export
// walk calls them; each writes what is said here, and goes when the real
// writer comes.
#include "wordperfect/code_handlers.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp_writer.h"

// Styles: none are written, so no style tags.
void ExportCharStyleTag(CFTag*, CFText*, CWPWriter*) {}
void ExportParaStyleTag(CFTag*, CWPWriter*) {}
// Paragraph styles: none are written, so no attribute codes are due.
void WriteParaStyleAttributes(CFText*, int16_t, CWPWriter*) {}
