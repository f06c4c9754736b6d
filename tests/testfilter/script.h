// The script a test filter follows: per hook, one section per invocation,
// each a list of actions and a result. Parsed in place over a bounded copy
// of the script; every count is capped. The format is SCRIPT.md.
#pragma once

#include <cstdint>

namespace tf {

enum class Hook : uint8_t {
    IsMyFile,
    CloseMyFile,
    SendNextTextStream,
    BlackBoxStartImport,
    BlackBoxGetMissingObject,
    CheckExportFile,
    ParseQuillpadTextStream,
    CloseExportFile,
};
constexpr uint16_t kHookCount = 8;

const char* HookName(Hook hook);
// The result of an invocation the script has no section for.
int16_t HookDefault(Hook hook);

enum class Op : uint8_t {
    State,       // register the filter state with the black box
    FlowBreaks,  // n
    Start,       // type [option [copychain [noteoption]]]
    End,
    Push,        // type: a stream on the stack, nothing sent
    Text,        // bytes
    Code,        // control code 1-13
    Send,
    Tab,
    HardSpace,
    Break,       // a [b]
    Embed,       // name
    Revision,    // 0-2
    GoToEnd,     // object
    Select,      // object [name]
    Deselect,
    SetProp,     // property value
    Leak,        // size
    Message,     // text
    Write,       // text
    DumpBlock,
    DumpInfo,
};

struct Action {
    Op op;
    uint8_t argCount;
    int32_t args[4];
    const uint8_t* text;  // NUL-terminated inside the script buffer, or null
    uint16_t length;      // bytes of text (escapes resolved)
};

struct Section {
    Hook hook;
    bool hasResult;
    int16_t result;
    uint16_t first;  // index of the first action
    uint16_t count;
};

constexpr uint32_t kMaxScript = 64 * 1024;
constexpr uint16_t kMaxLine = 1024;
constexpr uint16_t kMaxSections = 64;
constexpr uint16_t kMaxActions = 1024;
constexpr uint16_t kErrorSize = 96;

// The first line that marks a script.
constexpr char kScriptMark[] = "#testfilter";

struct Script {
    uint16_t sectionCount;
    uint16_t actionCount;
    Section sections[kMaxSections];
    Action actions[kMaxActions];
    char error[kErrorSize];  // the first error, "" when none
};

// True when data begins with the mark line.
bool HasScriptMark(const uint8_t* data, uint32_t size);

// Parses buffer[0..size) in place (buffer must hold size + 1 bytes);
// actions keep pointers into it. False on the first malformed line, with a
// message in script->error.
bool ParseScript(uint8_t* buffer, uint32_t size, Script* script);

// The n-th section (1-based) of a hook, or null.
const Section* FindSection(const Script& script, Hook hook, uint32_t n);

}  // namespace tf
