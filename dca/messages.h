// The filter's two message routines: the internal check box and the
// warning box. Both are recorded by the message-box layer.
#pragma once

#include <cstdint>

// "Assertion failed: EXPR, file: SOURCE, line: N" in a box with OK and
// Cancel; the caller goes on whatever the answer.
void AssertFailed(const char* expression, const char* source, int line);
// A "Warning" box with the stop icon and OK; returns the box's answer.
int16_t ReportWarning(const char* message);

#define DCA_CHECK(cond, source) \
    do {                        \
        if (!(cond)) AssertFailed(#cond, source, __LINE__); \
    } while (0)
