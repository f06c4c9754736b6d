// Fixtures of tools/wp6gen where a paragraph style meets other codes.
#pragma once

#include <cstdint>
#include <vector>

namespace wp6rec {

// Paragraph style "Heading" (bold) on, two parallel columns of 3" with a
// 0.5" gutter ("Left one", "Right one" separated by a column break),
// columns off, the style's paragraph end; then "After".
std::vector<uint8_t> ParallelColumnsStyle();

}  // namespace wp6rec
