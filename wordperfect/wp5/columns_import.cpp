// The 5.x import of text columns: the column definition, the column break
// and the scan to the end of a column's codes.
#include "blackbox/text.h"
#include "wordperfect/wp5/columns.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

bool EndsColumn(uint8_t b) {
    return b == kColumnBreakCode || b == kColumnOffCode || b == kColumnOffSoftCode || b == kColumnOffHardCode;
}

// The bytes of the code that starts with b, whose next three bytes (when
// there) are given: 1 for characters and single-byte codes, the total of a
// fixed code, the length word + 4 of a variable code; a variable code with
// a length word below 4 is no code and counts 1, as the reader takes it.
uint32_t CodeSpan(uint8_t b, uint16_t lengthWord) {
    if (b >= 0xC0 && b <= 0xCF) return FixedCodeTotalLength(b);
    if (b >= 0xD0) return lengthWord < 4 ? 1u : 4u + lengthWord;
    return 1;
}

int32_t ScanCodeString(const uint8_t* s, int32_t length) {
    const uint32_t end = static_cast<uint32_t>(length);
    uint32_t p = 0;
    while (p < end) {
        const uint8_t b = s[p];
        // A code string ends at its first 0 byte.
        if (b == 0 || EndsColumn(b)) break;
        uint16_t word = 0;
        if (b >= 0xD0) {
            if (end - p < 4) return length;
            word = static_cast<uint16_t>(s[p + 2] | (s[p + 3] << 8));
        }
        const uint32_t span = CodeSpan(b, word);
        // A code cut short by the end of the string: the rest is the column's.
        if (span > end - p) return length;
        p += span;
    }
    return static_cast<int32_t>(p);
}

int32_t ScanInput(CWPStream* in) {
    const uint32_t start = in->Tell();
    uint32_t count = 0;
    for (;;) {
        const uint32_t at = in->Tell();
        const uint8_t b = in->ReadByte();
        if (in->IsAtEnd() || EndsColumn(b)) break;
        uint16_t word = 0;
        if (b >= 0xD0) {
            in->ReadByte();
            word = in->ReadWord();
            if (in->IsAtEnd()) break;
        }
        const uint32_t span = CodeSpan(b, word);
        if (static_cast<uint64_t>(at) + span > UINT32_MAX) break;
        // A code cut short by the end of the input is not the column's:
        // the reader stops at it.
        if (span > 1) {
            if (!in->Seek(at + span - 1)) break;
            in->ReadByte();
            if (in->IsAtEnd()) break;
        }
        if (span > static_cast<uint32_t>(INT32_MAX) - count) break;
        count += span;
    }
    in->Seek(start);
    return static_cast<int32_t>(count);
}

}  // namespace

void ImportColumnDef(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPColumns* columns = state ? state->cColumns.Get() : nullptr;
    const uint8_t* d = VarCodeData(code, kColumnDefEdges);
    if (d == nullptr || columns == nullptr) return;
    const uint32_t held = code->cDataLength - kVarClosingBytes;
    columns->Define(d[kColumnDefType], d + kColumnDefEdges, held - kColumnDefEdges);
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
    if (text != nullptr) text->Add(passedLast ? PAGE_BREAK : COL_BREAK);
    return 0;
}

int32_t ScanToColumnEnd(const uint8_t* codeString, int32_t length) {
    if (codeString != nullptr) return length > 0 ? ScanCodeString(codeString, length) : 0;
    CWPState* state = WPState();
    if (state == nullptr || state->cpStream == nullptr) return 0;
    return ScanInput(state->cpStream);
}
