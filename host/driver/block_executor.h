// CBSendMessage's work: decode a command block, check it, execute it in the
// store, write the responses back and trace it.
#pragma once

#include <cstdint>

#include "blackbox/wire/command_block.h"
#include "host/driver/conversion.h"

namespace qphost {

// CBSendMessage: the block executed in the current conversion; 0 without
// one. 1 when the command succeeded, else 0. A malformed block (or one
// whose memory is not the host's) is answered 0 and recorded as a check
// failure.
int16_t ExecuteCurrentBlock(CCmdLogData* block);

}  // namespace qphost
