// What the comparison of a 5.x import with the import of its 5.1 export
// takes out of both dumps, and why.
#pragma once

#include "tests/common/canonical_dump.h"

namespace wp5samples {

const qptest::DumpForm& Wp5DumpForm();

}  // namespace wp5samples
