// The DCA fixtures: each a small document of one dialect showing one
// construct, with a line saying what it holds.
#pragma once

#include <string>
#include <vector>

#include "tools/dcagen/dca_build.h"

namespace dcagen {

struct Fixture {
    std::string file;  // NAME.rft or NAME.dw
    std::string holds;
    Doc doc;
};

std::vector<Fixture> Fixtures();

}  // namespace dcagen
