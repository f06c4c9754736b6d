// Twips (1/1440 inch) to the host's lengths (1/65536 point), and the page
// the worksheet tables' default column widths share.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

namespace QP_WORKSHEET_NS {

constexpr uint16_t kPageTwips = 12240;
constexpr uint16_t kMarginTwips = 4320;

// twips × 65,536 ÷ 20, unsigned, truncated.
inline uint32_t TwipsToUnits(uint16_t twips) { return static_cast<uint32_t>(twips) * 65536u / 20u; }

}  // namespace QP_WORKSHEET_NS
