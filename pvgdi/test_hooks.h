// The library's side of the test hooks of pvgdi_test.h.
#pragma once

#include <cstdint>
#include <vector>

#include "pvgdi/pvgdi_test.h"

namespace pvgdi::hooks {

// True once a test has used the test interface (reset or a hook): from
// then on every log line, the elements of retired pictures, the status
// calls and the last metafile are kept. Before that, only the marks.
bool watching();
// Each asks under the library lock.
uint16_t elementFailure(uint16_t element);  // counts the call; 0 or the error
uint16_t deviceCloseFailure();              // 0 or the error
bool progressCancels();                     // counts a progress call
bool busyWord(uint16_t* word);              // true when a busy word is set
uint32_t versionOverride();                 // 0 when none
int16_t inquiryAnswer(uint16_t element, int16_t id);
bool zeroUnitsPerInch();
void recordStatusCall(const test::StatusCall& call);
void setLastMetafile(std::vector<uint8_t> bytes);

}  // namespace pvgdi::hooks
