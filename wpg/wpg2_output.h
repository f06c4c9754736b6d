// The WPG2 reader's side of the shell's output, progress and error
// services: one place where the reader meets them.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// Reports a filter error to the host; returns err.
int16_t Report(Wpg2ImportState* st, int16_t err);
// Tells the host that a pass begins (code -3 first pass, -4 second).
void TellPass(Wpg2ImportState* st, int16_t code);
// After every record: progress from the read position, then the pending
// library error. 0, 61 after a cancel, or a reported filter error.
int16_t RecordProgress(Wpg2ImportState* st);
// Sends a colour table of count RGB entries from index start (27 reported).
int16_t SendColours(Wpg2ImportState* st, uint16_t start, uint16_t count, const Rgb3* colours);

}  // namespace wpg2
