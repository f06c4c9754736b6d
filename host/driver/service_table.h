// The service table (CMDBLKCALLBACKS). Every slot that a filter calls is
// implemented over the current conversion and win16; a slot that no filter
// calls (1-9, 11, 13-17, 25-27) records a check failure and fails.
//
// Fixed answers of the locale slots: date separator '/', time separator ':',
// "AM", "PM", decimal ".", currency "$", thousands ",", currency placement 0
// (the symbol leads). Buffers are filled truncated to the size given; the
// result is the number of characters copied.
#pragma once

#include "blackbox/wire/callbacks.h"

namespace qphost {

CMDBLKCALLBACKS MakeServiceCallbacks();

}  // namespace qphost
