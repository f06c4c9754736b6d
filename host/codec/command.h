// A decoded command block: the block type, the verb (argument 0) and the
// typed arguments after it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/qphost.h"

namespace qphost {

struct Command {
    uint16_t blockType = 0;
    uint16_t verb = 0;
    std::vector<Value> args;  // the arguments after the verb
    Value verbEntry;          // entry 0 as read, its storage reused
};

}  // namespace qphost
