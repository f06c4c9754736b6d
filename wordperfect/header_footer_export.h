// The header and footer codes of a page layout on export, shared by both
// WordPerfect filters.
#pragma once

#include <cstdint>

class CFPageLayout;
class CFText;
class CWPWriter;

// The four header/footer codes of the layout, each from the host stream of
// its kind: with all pages, header A and footer A on every page from the
// all-pages streams and B switched off; else A from the left (even) and B
// from the right (odd) streams. flag 0 opens each stream going on.
void ExportHeadersFooters(CFPageLayout* layout, int16_t flag, CWPWriter* writer);
// One header/footer code: without a text stream (or with one that ends at
// once) a switched-off code; else the code with occurrence around the walk
// of text, which is ended (and deleted) here.
void ExportHeaderFooter(CFText* text, uint8_t subfunction, uint8_t occurrence, CWPWriter* writer);
