// The names of the document summary's fields (string resources 501-551),
// which are the host's field names too; both WordPerfect filters register
// them.
#pragma once

#include "win16/win16.h"

enum : uint16_t { kSummaryFieldNameBase = 500, kSummaryLastTag = 51 };

// Registers the field names with libwin16 for the library's instance.
void RegisterSummaryFieldNames(HINSTANCE instance);
