// Header fixtures of tools/wp6gen: one header A ("Running head") of a given
// occurrence, then header B switched off (packet ID 0, occurrence 0), as the
// export writes the pair for a header on every page; then "Body text.".
#pragma once

#include <cstdint>
#include <vector>

namespace wp6rec {

std::vector<uint8_t> HeaderOddThenBOff();   // occurrence 1
std::vector<uint8_t> HeaderEvenThenBOff();  // occurrence 2
std::vector<uint8_t> HeaderAllThenBOff();   // occurrence 3

}  // namespace wp6rec
