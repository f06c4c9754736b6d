// The import operations of the code kinds that each WordPerfect filter
// defines for itself (the 5.x ones live in wordperfect/wp5/); the core's
// code objects call them from their import slot.
#pragma once

#include <cstdint>

class CWPSingleCode;
class CWPFixedCode;
class CWPVarCode;

// Reads the code's data and imports it. 0.
int32_t ProcessSingleCode(CWPSingleCode* code);
int32_t ProcessFixedCode(CWPFixedCode* code);
// Reads the header when readHeader is set, dispatches by group and
// subfunction. The code-string bytes consumed beyond the code's own bytes
// (0 for every code but a table definition).
int32_t ProcessVarCode(CWPVarCode* code, int32_t remaining, uint32_t position, int16_t readHeader);
