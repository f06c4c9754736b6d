/*
 * Assembles little-endian values byte by byte from a bounded view, each read checked by Holds
 * first, and builds such views over a code's data, which they point into without owning.
 */
#include "wordperfect/data_view.h"

#include "wordperfect/code_frame.h"
#include "wordperfect/wp_code.h"

bool CWPDataView::Byte(uint32_t at, uint8_t* value) const {
    if (!Holds(at, 1)) return false;
    *value = cp[at];
    return true;
}

bool CWPDataView::Word(uint32_t at, uint16_t* value) const {
    // In a 3-byte view a word at 1 fits; at 2 it fails, since 2 exceeds the 1 byte left.
    if (!Holds(at, 2)) return false;
    *value = static_cast<uint16_t>(cp[at] | (cp[at + 1] << 8));
    return true;
}

bool CWPDataView::Dword(uint32_t at, uint32_t* value) const {
    if (!Holds(at, 4)) return false;
    *value = static_cast<uint32_t>(cp[at]) | (static_cast<uint32_t>(cp[at + 1]) << 8) |
             (static_cast<uint32_t>(cp[at + 2]) << 16) | (static_cast<uint32_t>(cp[at + 3]) << 24);
    return true;
}

const uint8_t* CWPDataView::Bytes(uint32_t at, uint32_t n) const { return Holds(at, n) ? cp + at : nullptr; }

CWPDataView CWPDataView::From(uint32_t at) const {
    if (at >= cSize) return CWPDataView();
    return CWPDataView(cp + at, cSize - at);
}

CWPDataView CodeDataView(CWPCode* code) {
    if (code == nullptr || !code->ReadData() || !code->cbDataComplete) return CWPDataView();
    uint32_t closing = 0;
    if (code->cKind == CWPCode::kVariable)
        closing = VarClosingBytes();
    else if (code->cKind == CWPCode::kFixed)
        closing = 1;
    else
        return CWPDataView();
    // Must precede the subtraction below: the arithmetic is unsigned, so data shorter than its
    // closing bytes would wrap to a huge size.
    if (code->cDataLength < closing || code->cpData == nullptr) return CWPDataView();
    return CWPDataView(code->cpData, code->cDataLength - closing);
}
