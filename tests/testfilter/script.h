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
    // Named objects on import (object_script.cpp, object_actions.cpp);
    // args[0] is the ObjectPart (object_script.h), except for the margins,
    // which hold top, bottom, left and right.
    Style,         // a style definition
    LayoutStyle,   // a layout style definition
    Page,          // the page layout being set
    PageMargins,   // its margins
    Frame,         // a frame layout
    FrameMargins,  // its internal margins
    Note,          // the comment note of the stream
    DocInfo,       // the document information
    Notes,         // the note numbering options
    Settings,      // the document settings
    Bookmark,      // a bookmark in the stream
    // Tables, cells, text items and footnotes on import (table_script.cpp,
    // table_actions.cpp, item_actions.cpp); args[0] is the TablePart
    // (table_script.h), except for a join, which holds its two corners.
    Table,         // the table being written
    TableJoin,     // first row, first column, last row, last column
    Cell,          // the layout of the table's current cell
    Item,          // a text item at the position
    Footnote,      // the note information of the footnote stream
    // Export (export_walk.cpp).
    Walk,          // the whole document as text
    FetchLayout,   // a named layout style as text
    // Attribute actions (keep them last: Font is the first): a change node
    // of the current text stream, taken with CFText::GetObject and set
    // through its class's setters. args[0] is the Part below, args[1] the
    // Mode, args[2] and args[3] the values; names are the text.
    Font,         // CFFont
    TextAttr,     // CFTextAttributes
    Language,     // CFLanguage
    Align,        // CFAlignment
    Indent,       // CFIndent
    Spacing,      // CFLineSpacing
    ParaSpacing,  // CFParaSpacing
    Border,       // CFParaLines: the border's sides
    Shadow,       // CFParaLines: the shadow
    Lines,        // CFParaLines: the lengths and distances of the lines
    Tabs,         // CFTabSet
    ParaBreak,    // CFBreak
    StyleTag,     // CFStyleTag: the paragraph or character style applied
    Outline,      // CFSpecialEffects: outline numbering
    Bullet,       // CFSpecialEffects: the bullet and its definition
};

// True for the attribute actions (Font to Bullet).
inline bool IsAttributeOp(Op op) { return op >= Op::Font; }

// Modes of an attribute action (args[1]).
enum Mode : int32_t { kOff = 0, kOn = 1, kRevert = 2, kTransparent = 3 };

// Parts of the attribute actions (args[0]); kWhole is the node itself
// (only with kRevert). Values packed two to an argument keep the first in
// the low byte.
enum Part : int32_t {
    kWhole = 0,
    kFace,         // text: the name
    kSize,         // args[2] 1/65536 pt
    kTightness,    // args[2] percent
    kFontBit,      // args[2] CFFontAttributes bit
    kOverstrike,   // args[2] the character, 0 = none
    kTextColor,    // args[2] 0x00BBGGRR
    kBackground,   // args[2] 0x00BBGGRR
    kTextBit,      // args[2] CFTextAttributes bit
    kValue,        // args[2] the class's own enumeration (language, alignment, spacing, addwhen)
    kIndentPart,   // args[2] CFIndent::indentchange bit, args[3] 1/65536 pt
    kSpacingSize,  // args[2] LEADING or CUSTOM, args[3] 1/65536 pt
    kMultiple,     // args[3] 1/65536 of the multiple
    kAbove,        // CFParaSpacing member: args[2] spacing kind, args[3] 1/65536 pt
    kBelow,
    kAtBreaks,     // args[2] addwhen
    kSide,         // args[2] side bits | style << 8, args[3] width (-1: the style's default)
    kSideColor,    // args[2] side bits, args[3] 0x00BBGGRR
    kPlace,        // shadow: args[2] location | depth << 8, args[3] custom depth
    kOffset,       // shadow: args[2] x, args[3] y
    kNone,         // shadow: no shadow; tabs: an empty ruler
    kShadowColor,  // args[3] 0x00BBGGRR
    kLength,       // args[2] which (1 above, 2 below, 3 right) | length << 8, args[3] custom
    kDistance,     // args[2] which (1 above, 2 below, 3 left, 4 right), args[3] 1/65536 pt
    kTabAdd,       // args[2] position, args[3] alignment | leader << 8
    kTabDelete,    // args[2] position
    kBreakBit,     // args[2] CFBreak bit
    kNextStyle,    // text: the name, or none
};

struct Action {
    Op op;
    uint8_t argCount;
    int32_t args[4];
    const uint8_t* text;  // NUL-terminated inside the script buffer, or null
    uint16_t length;      // bytes of text (escapes resolved)
    const uint8_t* text2;  // a second text (a field's contents, a bullet's text), or null
    uint16_t length2;
    const uint8_t* text3;  // a third text (the item of a DDE link), or null
    uint16_t length3;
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
