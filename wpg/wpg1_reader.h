// The WPG1 reader run by IMPORTFILE: input, header, pre-scan, the picture
// and the record loop.
#pragma once

#include <cstdint>

namespace wpg {
struct FilterSetup;
}

namespace wpg1 {

int16_t Wpg1Import(wpg::FilterSetup* setup);

}  // namespace wpg1
