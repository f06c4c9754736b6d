// What both worksheet deliverables ask of a host cell text and of the
// host's locale strings.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFCell;
class CFText;
struct CMDBLKCALLBACKS;

namespace QP_WORKSHEET_NS {

// The cell layout of a host cell text, or null for any other text.
CFCell* CellLayout(CFText* text);

// The host's decimal symbol (2 bytes), currency symbol (5), thousands
// separator (2) and currency placement (non-zero: after the number) from
// its command-block callbacks; ".", "$", ",", leading where it gives
// nothing.
void ReadHostLocale(const CMDBLKCALLBACKS* table, uint8_t* decimal, uint8_t* currency, uint8_t* thousands,
                    uint16_t* suffix);

}  // namespace QP_WORKSHEET_NS
