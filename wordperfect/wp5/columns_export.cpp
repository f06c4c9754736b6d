// The 5.x export of text columns: the column definition (0xD2 1), column on
// (0x87), column off (0x88) and the column break (0x0C).
#include "wordperfect/wp5/columns.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

bool ExportMode() {
    CWPState* state = WPState();
    return state != nullptr && state->cMode == CWPState::kModeExport;
}

// The type byte: the count, 64 for parallel columns, 128 instead with block
// protect.
uint8_t TypeByte(const CWPColumns* columns, uint8_t count) {
    if (!columns->cbParallel) return count;
    return static_cast<uint8_t>(count | (columns->cbBlockProtect ? CWPColumns::kTypeBlockProtect
                                                                 : CWPColumns::kTypeParallel));
}

}  // namespace

int16_t WriteColumnsOff(CWPColumns* columns) {
    if (columns == nullptr || !columns->cbColumnsOn) return 1;
    const int16_t ok = WriteSingleByteCode(kColumnOffCode);
    columns->cbColumnsOn = 0;
    return ok;
}

int16_t WriteColumnsRestart(CWPColumns* columns) {
    if (columns == nullptr) return 1;
    int16_t ok = WriteColumnsOff(columns);
    if (!WriteSingleByteCode(kColumnOnCode)) ok = 0;
    columns->cbColumnsOn = 1;
    return ok;
}

int16_t WriteColumnBreak(CWPColumns* columns) {
    if (columns == nullptr || !columns->cbColumnsOn) return 1;
    return WriteSingleByteCode(kColumnBreakCode);
}

int16_t WriteColumnDef(CWPColumns* columns) {
    if (columns == nullptr) return 1;
    int16_t ok = WriteColumnsOff(columns);
    // The code holds at most kMaxColumns columns, and no more than the
    // object has entries for.
    uint8_t count = columns->cCount < columns->cEntryCount ? columns->cCount : columns->cEntryCount;
    if (count > CWPColumns::kMaxColumns) count = CWPColumns::kMaxColumns;
    if (count < 2) {
        columns->cbColumnsOn = 0;
        return ok;
    }
    // Import mode would read the data from the input: nothing is written
    // there.
    if (!ExportMode()) return ok;
    CWPVarCode code(kColumnDefGroup, kColumnDefSubfunction);
    if (code.PrepareWrite() && code.cpData != nullptr &&
        code.cDataLength >= kColumnDefEdges + 4u * count + kVarClosingBytes) {
        code.cpData[kColumnDefType] = TypeByte(columns, count);
        for (uint8_t i = 0; i < count; ++i) {
            const CWPColumnEntry& e = columns->cpEntries[i];
            PutWord(code.cpData + kColumnDefEdges + 4u * i, TwipsToWP(e.cLeftEdge));
            PutWord(code.cpData + kColumnDefEdges + 4u * i + 2u, TwipsToWP(e.cRightEdge));
        }
        if (!WriteCheckedCode(&code)) ok = 0;
    }
    if (!WriteColumnsRestart(columns)) ok = 0;
    return ok;
}
