// The page-number control.
#include "dca/export.h"
#include "dca/line_buffer.h"

int16_t WritePageNumber() {
    static const uint8_t kControl[4] = {0x2B, 0xD4, 0x02, 0x63};
    return gpLineBuffer->Write(kControl, 4) == 4 ? 0 : 6;
}
