// The 5.x import of text columns: the column definition, the column break
// and the scan to the end of a column's codes.
#include "blackbox/text.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/wp5/columns.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

bool EndsColumn(uint8_t b) {
    return b == kColumnBreakCode || b == kColumnOffCode || b == kColumnOffSoftCode || b == kColumnOffHardCode;
}

int32_t ScanCodeString(const uint8_t* s, int32_t length) {
    const uint32_t end = static_cast<uint32_t>(length);
    uint32_t p = 0;
    while (p < end) {
        const uint8_t b = s[p];
        // A code string ends at its first 0 byte.
        if (b == 0 || EndsColumn(b)) break;
        const CWPFrame frame = FrameCode(s + p, end - p);
        // A code cut short by the end of the string: the rest is the column's.
        if (!frame.cbWhole) return length;
        p += frame.Step();
    }
    return static_cast<int32_t>(p);
}

int32_t ScanInput(CWPStream* in) {
    const uint32_t start = in->Tell();
    uint32_t count = 0;
    for (;;) {
        const uint32_t at = in->Tell();
        const CWPFrame frame = FrameInputCode(in);
        // A code cut short by the end of the input is not the column's: the
        // reader stops at it.
        if (!frame.cbWhole || EndsColumn(frame.cCode)) break;
        const uint32_t step = frame.Step();
        if (step > static_cast<uint32_t>(INT32_MAX) - count || !in->Seek(at + step)) break;
        count += step;
    }
    in->Seek(start);
    return static_cast<int32_t>(count);
}

}  // namespace

void ImportColumnDef(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPColumns* columns = state ? state->cColumns.Get() : nullptr;
    const CWPDataView d = CodeDataView(code);
    uint8_t type = 0;
    if (d.Size() < kColumnDefEdges || !d.Byte(kColumnDefType, &type) || columns == nullptr) return;
    const uint32_t edges = d.Size() - kColumnDefEdges;
    columns->Define(type, d.Bytes(kColumnDefEdges, edges), edges);
}

int32_t ImportColumnBreak(CFText* text, const uint8_t* codeString, int32_t length, CWPColumns* columns) {
    if (columns == nullptr) return 0;
    // Parallel columns move on only at the level of the stream that holds
    // their table: a break inside a cell (of a table or box in a column)
    // would reopen the column's cell while that cell is being read.
    if (columns->cbParallel && columns->cpTable != nullptr && text != columns->cpTableText) return 0;
    const uint8_t count = columns->cCount < columns->cEntryCount ? columns->cCount : columns->cEntryCount;
    if (columns->cCurrentColumn < 0xFFFF) ++columns->cCurrentColumn;
    const bool passedLast = columns->cCurrentColumn >= count;
    if (passedLast) {
        columns->cCurrentColumn = 0;
        if (columns->cCurrentRow < 0xFFFF) ++columns->cCurrentRow;
    }
    if (columns->cbParallel) return ImportColumnCell(codeString, length, columns);
    if (text != nullptr) {
        const uint8_t byte = passedLast ? PAGE_BREAK : COL_BREAK;
        text->Add(&byte, 1);
    }
    return 0;
}

int32_t ScanToColumnEnd(const uint8_t* codeString, int32_t length) {
    if (codeString != nullptr) return length > 0 ? ScanCodeString(codeString, length) : 0;
    CWPState* state = WPState();
    if (state == nullptr || state->cpStream == nullptr) return 0;
    return ScanInput(state->cpStream);
}
