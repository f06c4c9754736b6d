// The state of one conversion of the test filter: its script, how often
// each hook was called, and the output stream on export.
#pragma once

#include <cstdint>

#include "tests/testfilter/script.h"

class CFBlackBox;
class CFTable;
class CFText;

namespace tf {

// Invocations of one hook after which it only answers kRunaway, so that a
// script can't keep a framework loop going for ever.
constexpr uint32_t kMaxCalls = 100000;
constexpr int16_t kRunaway = 99;

// Result codes of the test filter itself.
constexpr int16_t kNotAScript = 2;
constexpr int16_t kNoInput = 3;
constexpr int16_t kBadScript = 5;

// A table the script started on import: the stream it was started in (a
// stream of the black box, or the cell of an enclosing table), and how
// many streams were open then. Its cell takes the text actions while no
// stream has been started since.
struct OpenTable {
    CFTable* table;
    CFText* parent;
    uint16_t streams;
};
constexpr uint16_t kMaxOpenTables = 4;

struct FilterState {
    CFBlackBox* blackBox;
    uint8_t* buffer;  // the script text, parsed in place (owned)
    Script script;
    uint32_t calls[kHookCount];
    bool outputOpen;
    bool hasScript;  // export: a script was found (else the walk is the default)
    OpenTable tables[kMaxOpenTables];  // import: innermost last
    uint16_t tableCount;
};

// Runs a section's actions on the black box; returns its result, or the
// hook's default when the section sets none.
int16_t RunSection(FilterState& state, CFBlackBox* blackBox, const Section& section);

// Export: text and a newline into the output stream, opened with 0x1022
// on the first line.
void WriteLine(FilterState& state, CFBlackBox* blackBox, const uint8_t* text, uint16_t length);

// Export: the document as text (export_walk.cpp; the format is SCRIPT.md).
void Walk(FilterState& state, CFBlackBox* blackBox);
// Export: the layout style named by a fetchlayout action as text.
void WriteLayoutStyle(FilterState& state, CFBlackBox* blackBox, const Action& a);

// Closes the export output when it was opened.
void CloseOutput(FilterState& state, CFBlackBox* blackBox);

// Appends a line to the file named by TESTFILTER_TRACE (nothing when unset),
// prefixed by the library's own name.
void TraceLine(const char* text);

}  // namespace tf
