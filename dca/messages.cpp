#include "dca/messages.h"

#include <cstring>

#include "win16/win16.h"

namespace {

void CopyCut(char* out, size_t size, const char* text) {
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

void AssertFailed(const char* expression, const char* source, int line) {
    char text[256];
    // The buffer holds 256 bytes: the texts are cut to fit it.
    char limitedExpression[160];
    char limitedSource[64];
    CopyCut(limitedExpression, sizeof limitedExpression, expression);
    CopyCut(limitedSource, sizeof limitedSource, source);
    wsprintf(text, "Assertion failed: %s, file: %s, line: %d", limitedExpression, limitedSource, line);
    // Cancel would have ended the task; here the conversion goes on and the
    // box stays on record.
    MessageBox(GetFocus(), text, source ? source : "", MB_SYSTEMMODAL | MB_ICONQUESTION | MB_OKCANCEL);
}

int16_t ReportWarning(const char* message) {
    return MessageBox(GetFocus(), message ? message : "", "Warning", MB_SYSTEMMODAL | MB_ICONSTOP | MB_OK);
}
