// The 6.x text-column codes on export: the column definition (0xD2 2), a
// one-column definition for columns off, the column break 0xC9.
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp6/code_bytes.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kColumnGroup = 0xD2,
    kDefinitionSub = 2,
    kFixedItem = 1,
    kNewspaper = 0,
    kBalanced = 1,
    kParallel = 2,
    kParallelProtected = 3,
};

constexpr uint16_t kDeletableBytes = 7;

// Three bytes, in the layout Define reads. Lengths go out as fixed items even if the import got
// them as shares.
void AppendItem(CWPBuffer* out, uint16_t twips) {
    out->AppendByte(kFixedItem);
    out->AppendWord(TwipsToWP(twips));
}

// Type, a 32-bit 0, the count, then the items.
void AppendHead(CWPBuffer* out, uint8_t type, uint8_t count) {
    // The count lands five bytes after the type, which matches offsets 3 and 8 in
    // ImportColumnDefCode.
    out->AppendByte(type);
    out->AppendDword(0);
    out->AppendByte(count);
}

int16_t WriteDefinition(const CWPBuffer& fixed) {
    // The appends go unchecked; Failed() is asked once here, before anything is written.
    if (fixed.Failed()) return 0;
    return WriteCode6({kColumnGroup, kDefinitionSub, 0, nullptr, 0, fixed.GetData(), fixed.GetLength(), kDeletableBytes});
}

}  // namespace

// Returns 1 with nothing written when the columns are off already. The count of 1 makes
// ImportColumnDefCode end its columns and stop before it reads the item.
int16_t WriteColumnsOff(CWPColumns* columns) {
    if (columns == nullptr || !columns->cbColumnsOn) return 1;
    CWPState* state = WPState();
    const CWPPage* page = state != nullptr ? state->cPage.Get() : nullptr;
    CWPBuffer fixed;
    AppendHead(&fixed, kNewspaper, 1);
    AppendItem(&fixed, page != nullptr ? page->cWidth : 0);
    columns->cbColumnsOn = 0;
    return WriteDefinition(fixed);
}

// Once WriteColumnDef has turned the columns off, this only sets the flag. Setting it any earlier
// would put a columns-off code right behind the new definition.
int16_t WriteColumnsRestart(CWPColumns* columns) {
    if (columns == nullptr) return 0;
    // The definition itself starts the columns: no code of its own.
    const int16_t ok = WriteColumnsOff(columns);
    columns->cbColumnsOn = 1;
    return ok;
}

int16_t WriteColumnBreak(CWPColumns* columns) {
    if (columns == nullptr || !columns->cbColumnsOn) return 1;
    return WriteSingleByteCode(FilterWriterCodes().cColumnBreak);
}

int16_t WriteColumnDef(CWPColumns* columns) {
    if (columns == nullptr) return 0;
    int16_t ok = WriteColumnsOff(columns);
    // The smaller of the two counts keeps the loop within the entries. Fewer than two columns make
    // no definition, so the columns stay off.
    const uint8_t count = columns->cCount < columns->cEntryCount ? columns->cCount : columns->cEntryCount;
    if (count < 2 || columns->cpEntries == nullptr) {
        columns->cbColumnsOn = 0;
        return ok;
    }
    // Reverses the choice made in Define; block protection counts only for parallel columns.
    const uint8_t type = columns->cbParallel ? (columns->cbBlockProtect ? kParallelProtected : kParallel)
                                             : (columns->cbBalanced ? kBalanced : kNewspaper);
    CWPBuffer fixed;
    AppendHead(&fixed, type, count);
    for (uint8_t i = 0; i < count; ++i) {
        const CWPColumnEntry& e = columns->cpEntries[i];
        // Parallel widths hold their two margins; the codes give the text's.
        const uint32_t margins = columns->cbParallel ? static_cast<uint32_t>(e.cLeftMargin) + e.cRightMargin : 0u;
        // A parallel width of 4680 with margins 0 and 360 goes out as 4320. Margins as wide as the
        // column or wider give 0 instead of wrapping.
        AppendItem(&fixed, e.cWidth > margins ? static_cast<uint16_t>(e.cWidth - margins) : 0);
        if (i + 1 < count) AppendItem(&fixed, e.cGutter);
    }
    if (!WriteDefinition(fixed)) ok = 0;
    if (!WriteColumnsRestart(columns)) ok = 0;
    return ok;
}
