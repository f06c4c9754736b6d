/*
 * Plays the host that a black box under test talks to, recording each command it receives as a
 * line of text. A parameter block carries the handle of a table of static callbacks; command
 * blocks arrive through these, and Execute decodes the verb and arguments, picks preset responses,
 * writes them back into the same block and adds to the trace. Conversion ties one host to one
 * black box for its lifetime. The test change nodes send blocks of their own through that black
 * box, so their activity can be checked in the same trace.
 */
#include "tests/blackbox/fake_host.h"

#include <cstring>

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/wire/callbacks.h"
#include "blackbox/wire/command_block.h"

namespace bbfake {
namespace {

// The callbacks are static and get no host argument, so they find their object here. The host
// constructed last receives the calls.
FakeHost* gCurrent = nullptr;

// Execute acts on these verbs; any other verb is only traced and answered.
constexpr uint16_t kVerbSelect = 1;
constexpr uint16_t kVerbDeselect = 2;
constexpr uint16_t kVerbGetProp = 10;
constexpr uint16_t kVerbCreate = 21;
constexpr uint16_t kVerbEnum = 32;
// Far more than any block of these tests carries: a sanity bound.
constexpr uint16_t kMaxEntries = 4096;

void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Serves the trace only. A number without a name still gives readable text, for example 7 becomes
// VERB7.
std::string VerbName(uint16_t verb) {
    switch (verb) {
        case 1: return "SELECT";
        case 2: return "DESELECT";
        case 9: return "SETPROP";
        case 10: return "GETPROP";
        case 16: return "TEXT";
        case 21: return "CREATE";
        case 32: return "ENUM";
        case 35: return "PARA";
        case 37: return "GOTOEND";
        case 47: return "MACROPURGE";
        case 48: return "TAB";
        case 55: return "EMBED";
        case 58: return "WHY";
        case 59: return "BREAK";
        case 61: return "FRIB";
        case 62: return "CLEAR";
        case 64: return "HARDSPACE";
        case 65: return "REVERT";
        case 68: return "MARK";
        case 69: return "SETARRAY";
        case 70: return "GETARRAY";
        case 74: return "SETALL";
        case 95: return "NAMEDPROP";
        case 187: return "ROOT";
        case 0x8001: return "MACROPLAY";
        default: return "VERB" + std::to_string(verb);
    }
}

}  // namespace

FakeHost::FakeHost() : cTable(GlobalAlloc(GPTR, sizeof(CMDBLKCALLBACKS))) {
    if (auto* table = static_cast<CMDBLKCALLBACKS*>(GlobalLock(cTable))) {
        table->CBSendMessage = &FakeHost::SendMessageCallback;
        table->CBCallNew = &FakeHost::CallNewCallback;
        table->CBCallDelete = &FakeHost::CallDeleteCallback;
        GlobalUnlock(cTable);
    }
    gCurrent = this;
}

FakeHost::~FakeHost() {
    GlobalFree(cTable);
    // A newer host may have taken over the pointer already, and it must keep receiving calls when
    // an older one goes away.
    if (gCurrent == this) gCurrent = nullptr;
}

// Layout: 14, 3, the low 16 bits of the table handle with the low byte first, the extra bytes,
// then a closing zero. Handle 0x1234 without extras gives 14, 3, 0x34, 0x12, 0. The caller frees
// the returned block, while the table stays with the host.
HGLOBAL FakeHost::MakeParamBlock(const std::vector<uint8_t>& extra) const {
    std::vector<uint8_t> bytes = {14, 3, static_cast<uint8_t>(cTable), static_cast<uint8_t>(cTable >> 8)};
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    bytes.push_back(0);
    HGLOBAL block = GlobalAlloc(GHND, static_cast<uint32_t>(bytes.size()));
    if (auto* p = static_cast<uint8_t*>(GlobalLock(block))) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// The setters fill the map that GETPROP reads. Setting a property again replaces both its type and
// its value.
void FakeHost::SetWordProperty(uint16_t property, uint16_t value) {
    cProperties[property] = Value{cmdblock::kWord, value, {}};
}
void FakeHost::SetLongProperty(uint16_t property, uint32_t value) {
    cProperties[property] = Value{cmdblock::kDWord, value, {}};
}
void FakeHost::SetStringProperty(uint16_t property, const std::string& value) {
    cProperties[property] = Value{cmdblock::kString, 0, value};
}

std::string FakeHost::TraceText() const {
    std::string text;
    for (const std::string& line : cTrace) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// ---- formatting -----------------------------------------------------------------

std::string FakeHost::Format(const Value& v) {
    // The L suffix keeps types apart in the trace: a word 5 prints as 5, a long 5 as 5L.
    if (v.type == cmdblock::kWord) return std::to_string(v.number & 0xFFFF);
    if (v.type == cmdblock::kDWord) return std::to_string(v.number) + "L";
    std::string s = "\"";
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : v.text) {
        // Escaping quotes, backslashes and bytes outside printable ASCII keeps every trace entry
        // on one line; a line feed prints as \x0A.
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            s += "\\x";
            s += kHex[c >> 4];
            s += kHex[c & 15];
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "\"";
}

// ---- executing ------------------------------------------------------------------

int16_t FakeHost::Execute(CCmdLogData* block) {
    const CCommandForkData& args = block->cArgumentFork;
    Value verbValue;
    // Entry 0 must be a word holding the verb. The count is tested before anything is read, and a
    // block that fails here leaves its response fork and the nesting depth untouched.
    if (args.cForkCount == 0 || args.cForkCount > kMaxEntries || !ReadForkEntry(args, 0, &verbValue) ||
        verbValue.type != cmdblock::kWord) {
        ++cErrors;
        cTrace.push_back(std::string(2 * cDepth, ' ') + "MALFORMED = 0");
        return 0;
    }
    const uint16_t verb = static_cast<uint16_t>(verbValue.number);
    const bool selection = verb == kVerbSelect || verb == kVerbDeselect;
    // A wrong block type is counted as an error, but the command still runs and is traced.
    if (block->cBlockType != (selection ? cmdblock::kSelection : cmdblock::kCommand)) ++cErrors;
    std::vector<Value> arguments;
    for (uint16_t i = 1; i < args.cForkCount; ++i) {
        Value v;
        if (!ReadForkEntry(args, i, &v)) {
            ++cErrors;
            // The placeholder keeps later arguments at their own positions in the trace.
            v = Value{cmdblock::kString, 0, "?"};
        }
        arguments.push_back(v);
    }

    std::vector<Value> responses;
    if (verb == kVerbCreate) {
        ++cCreated;
        // The counter rises even when no name is given, so names follow the number of CREATE
        // commands: the first is Text1.
        if (cCreateGivesName) responses.push_back(Value{cmdblock::kString, 0, "Text" + std::to_string(cCreated)});
    } else if (verb == kVerbGetProp && !arguments.empty() && arguments[0].type == cmdblock::kWord) {
        // The property number is echoed ahead of its value. With property 84 set to word 1 the
        // trace reads GETPROP 84 -> 84 1; for an unset property only the echo comes back.
        responses.push_back(arguments[0]);
        auto found = cProperties.find(static_cast<uint16_t>(arguments[0].number));
        if (found != cProperties.end()) responses.push_back(found->second);
    } else if (verb == kVerbEnum) {
        for (const std::string& name : cEnumNames) responses.push_back(Value{cmdblock::kString, 0, name});
    }
    auto answered = cAnswers.find(verb);
    // An answer of 1 is the default and stays out of the trace; other values are appended, such as
    // = 0.
    const int16_t answer = answered != cAnswers.end() ? answered->second : 1;

    // Two spaces per open selection. The line is built before the depth changes, so SELECT stands
    // at the outer level and its DESELECT at the inner one.
    std::string line(2 * cDepth, ' ');
    line += VerbName(verb);
    for (const Value& v : arguments) line += " " + Format(v);
    if (!WriteResponses(block->cResponseFork, responses)) {
        ++cErrors;
        // Emptying the list keeps responses that could not be delivered out of the trace.
        responses.clear();
    }
    if (!responses.empty()) {
        line += " ->";
        for (const Value& v : responses) line += " " + Format(v);
    }
    if (answer != 1) line += " = " + std::to_string(answer);
    cTrace.push_back(line);

    if (verb == kVerbSelect) {
        ++cDepth;
    } else if (verb == kVerbDeselect) {
        // An unmatched DESELECT counts as an error and leaves the depth at zero, since the depth
        // sets the indentation width.
        if (cDepth > 0)
            --cDepth;
        else
            ++cErrors;
    }
    return answer;
}

// Words and longs below index 10 go in the cache; everything else is an
// item, the data and the index growing through CBCallNew.
bool FakeHost::WriteResponses(CCommandForkData& fork, const std::vector<Value>& responses) {
    // Only the counts are reset. The item and index buffers stay with their sizes, so a block sent
    // again reuses them when they are large enough.
    fork.cForkCount = 0;
    fork.cDataSize = 0;
    for (CCommandDWordData& c : fork.cCache) c = CCommandDWordData{0, 0, 0};
    for (size_t i = 0; i < responses.size(); ++i) {
        const Value& v = responses[i];
        if (i < cmdblock::kCacheEntries && v.type != cmdblock::kString) {
            // A long is split into halves: 0x00012345 is stored as 0x2345 and 0x0001.
            fork.cCache[i] = CCommandDWordData{v.type, static_cast<uint16_t>(v.number),
                                               static_cast<uint16_t>(v.number >> 16)};
            fork.cForkCount = static_cast<uint16_t>(i + 1);
            continue;
        }
        uint32_t size = v.type == cmdblock::kWord    ? cmdblock::kWordItemSize
                        : v.type == cmdblock::kDWord ? cmdblock::kDWordItemSize
                                                     : cmdblock::StringItemSize(static_cast<uint32_t>(v.text.size()));
        // Offsets and sizes in the fork are 16 bits wide, so the item area may not grow past
        // 0xFFFF bytes.
        if (fork.cDataSize + size > 0xFFFF) return false;
        if (fork.cDataSize + size > fork.cForkSize) {
            auto* data = static_cast<uint8_t*>(CallNewCallback(static_cast<uint16_t>(fork.cDataSize + size)));
            if (!data) return false;
            if (fork.cForkBlock) {
                // The items written so far must be copied before the old buffer is released. Both
                // buffers go through the host's callbacks, which keeps its memory bookkeeping
                // consistent.
                std::memcpy(data, fork.cForkBlock, fork.cDataSize);
                CallDeleteCallback(fork.cForkBlock);
            }
            fork.cForkBlock = data;
            fork.cForkSize = static_cast<uint16_t>(fork.cDataSize + size);
        }
        // The index has a two-byte slot for every response position, cached ones included. A
        // string at position 2 needs an index of 6 bytes, and its offset goes into bytes 4 and 5.
        if (fork.cIndexSize < i + 1) {
            auto* index = static_cast<uint8_t*>(CallNewCallback(static_cast<uint16_t>(2 * (i + 1))));
            if (!index) return false;
            if (fork.cForkIndex) {
                std::memcpy(index, fork.cForkIndex, 2u * fork.cIndexSize);
                CallDeleteCallback(fork.cForkIndex);
            }
            fork.cForkIndex = index;
            fork.cIndexSize = static_cast<uint16_t>(i + 1);
        }
        uint8_t* item = fork.cForkBlock + fork.cDataSize;
        std::memset(item, 0, size);
        PutLe16(item, v.type);
        if (v.type == cmdblock::kWord) {
            PutLe16(item + 2, static_cast<uint16_t>(v.number));
        } else if (v.type == cmdblock::kDWord) {
            PutLe16(item + 2, static_cast<uint16_t>(v.number));
            PutLe16(item + 4, static_cast<uint16_t>(v.number >> 16));
        } else {
            // The length counts one byte more than the text, so abc stores 4. Only the text is
            // copied; what follows it in the item is zero from the memset.
            PutLe16(item + 2, static_cast<uint16_t>(v.text.size() + 1));
            std::memcpy(item + 4, v.text.data(), v.text.size());
        }
        // The offset is the item's start, so it must be stored before cDataSize moves on.
        PutLe16(fork.cForkIndex + 2 * i, fork.cDataSize);
        fork.cDataSize = static_cast<uint16_t>(fork.cDataSize + size);
        fork.cForkCount = static_cast<uint16_t>(i + 1);
    }
    return true;
}

int16_t FakeHost::SendMessageCallback(CCmdLogData* block) {
    // Without a current host or a block the result is 0, the same as for a malformed command.
    if (!gCurrent || !block) return 0;
    return gCurrent->Execute(block);
}

void* FakeHost::CallNewCallback(uint16_t size) {
    if (!gCurrent) return nullptr;
    return gCurrent->cMemory.New(size);
}

void FakeHost::CallDeleteCallback(void* memory) {
    if (!gCurrent || !memory) return;
    // A pointer that the host's memory does not accept for deletion is counted as an error; null
    // was already let through silently.
    if (!gCurrent->cMemory.Delete(memory)) ++gCurrent->cErrors;
}

// ---- one conversion ----------------------------------------------------------------

Conversion::Conversion(uint16_t baseFoundry, int16_t isImport, bool init) {
    // Set before the black box exists, so a GETPROP for 84 is answered from its first command on.
    host.SetWordProperty(84, baseFoundry);
    params = host.MakeParamBlock();
    bb = new CFBlackBox(&window, params, 0, isImport);
    // The global must point at the new object before Init, so code running inside Init can reach
    // it. With init false the test calls Init itself.
    BLACKBOX = bb;
    if (init) bb->Init();
}

Conversion::~Conversion() {
    // The black box goes first, while BLACKBOX, the parameter block and the host member are all
    // still valid for its destructor.
    delete bb;
    BLACKBOX = nullptr;
    GlobalFree(params);
}

// ---- the test change node ----------------------------------------------------------

int TestNode::destroyed = 0;
// Shared by all test nodes: while true, Fetch clears a node's cbRevertToStyle; while false, Fetch
// leaves the node unchanged.
bool TestNode::overrideOnFetch = true;

namespace {
// Sends verb 9, traced as SETPROP, with two words and a long in that order; the expected texts at
// the end of the file depend on it. If no block can be had, nothing is sent.
void SendTestNode(uint16_t property, uint8_t context, uint32_t kind) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, 9);
    if (!block) return;
    block->PutWordArgument(property);
    block->PutWordArgument(context);
    block->PutLongArgument(kind);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

CFChangeNode* MakeTestNode(uint32_t kind, CFChangeNode* from) {
    auto* node = new TestNode(kind, IsParagraphKind(kind));
    if (from) {
        // The cast is unchecked, so the source must itself be a TestNode. The base part and the
        // value are copied separately.
        auto* source = static_cast<TestNode*>(from);
        static_cast<CFBaseChange&>(*node) = *source;
        node->value = source->value;
    }
    return node;
}
}  // namespace

void TestNode::Send(uint8_t context, int16_t all) {
    if (all)
        SendTestNode(kSentAll, context, cKind);
    else
        Send(context);
}

void TestNode::Send(uint8_t context) { SendTestNode(kSentChanged, context, cKind); }

void TestNode::Fetch(int16_t option) {
    (void)option;
    if (overrideOnFetch) cbRevertToStyle = 0;
}

// Compares the whole value rather than testing bits: 0x1 and 0x2 qualify, but their combination
// 0x3 does not.
bool IsParagraphKind(uint32_t kind) {
    switch (kind) {
        case 0x1: case 0x2: case 0x10: case 0x40: case 0x80:
        case 0x100: case 0x2000: case 0x4000: case 0x8000:
            return true;
        default:
            return false;
    }
}

TestFactory::TestFactory() {
    // These statics outlive a single test, so each factory starts them afresh before its nodes are
    // made.
    TestNode::destroyed = 0;
    TestNode::overrideOnFetch = true;
    CFChangeChain::SetExtraFactory(&MakeTestNode);
}

TestFactory::~TestFactory() { CFChangeChain::SetExtraFactory(nullptr); }

// Expected trace line for context 1 outside any selection, as there is no indentation: kind 16
// gives SETPROP 901 1 16L.
std::string Sent(uint32_t kind) { return "SETPROP 901 1 " + std::to_string(kind) + "L"; }
std::string SentAll(uint32_t kind) { return "SETPROP 902 1 " + std::to_string(kind) + "L"; }

}  // namespace bbfake
