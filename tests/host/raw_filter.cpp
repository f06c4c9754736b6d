// A raw document filter for the host's road tests, written directly against
// the wire headers (no framework). The first line of its input file says
// what it does: "<tag> <action> [argument]", where <tag> is this build's
// RAW_FILTER_TAG or "any"; another tag makes it refuse with 2.
//
// Import actions: text T, flags, base, steps N, fail N, forever,
// open-selection, leak, bad-slot, bad-delete, malformed, refuse N,
// refuse-leak, refuse-select, demand, demand-done, demand-bad, demand-more.
// Export, by filter number: 1 writes "raw export\n"; 2 writes a part and
// fails with 7; 3 refuses with 5; 4 writes but leaves a selection open;
// 5 writes nothing.
#include <cstdlib>
#include <cstring>
#include <string>

#include "blackbox/wire/callbacks.h"
#include "blackbox/wire/command_block.h"
#include "blackbox/wire/entry_points.h"
#include "blackbox/wire/param_block.h"
#include "win16/win16.h"

// C linkage keeps the entry point names unmangled for lookup by name, and default visibility
// exports them even if the build hides symbols.
#define RAW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Written into the parameter block by the demand actions; the demand entry points compare the id
// they are given with it.
constexpr uint32_t kBlackBoxId = 0xA1B2C3D4;

// What one conversion knows: the decoded parameters, the script line and the progress made. The
// open functions reset it before reading anything, and the close functions reset it again.
struct State {
    STREAMCALLBACKS* streams = nullptr;
    CMDBLKCALLBACKS* cmds = nullptr;
    HGLOBAL block = 0;
    uint16_t filterNumber = 0;
    bool merge = false, insert = false, tableOff = false, first = false, noDemand = false;
    std::string macro;
    int16_t codePage = 0;
    std::string tag, action, arg;
    // Name of the text object that CreateText returned. Empty means that none has been made yet,
    // which GETFILTERTOKEN tests.
    std::string content;
    int steps = 0;
};
// The entry points share this single instance, so a second open discards the state of the first.
State g;

// Walks the records until a 0 tag or one that would run past the block, filling g on the way.
// Succeeds only if both callback tables were found, since everything after this calls through
// them.
bool ReadParamBlock(HGLOBAL h) {
    const uint32_t size = GlobalSize(h);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (p == nullptr) return false;
    uint32_t at = 0;
    while (at < size && p[at] != 0) {
        if (at + 1 >= size) break;
        const uint8_t tag = p[at];
        const uint8_t len = p[at + 1];
        const uint8_t* d = p + at + 2;
        // The length byte counts itself, so the data is one shorter; a length of 0 is taken as no
        // data instead of wrapping round.
        const uint32_t dataLen = len > 0 ? len - 1u : 0u;
        // This record has no data, so it is passed by its two bytes, tag and length, without using
        // the length value.
        if (tag == paramblock::kNoDemandLoad) {
            g.noDemand = true;
            at += 2;
            continue;
        }
        if (at + 2 + dataLen > size) break;
        auto u16 = [&] { return static_cast<uint16_t>(d[0] | (d[1] << 8)); };
        switch (tag) {
        case paramblock::kStreamCallbacks:
            g.streams = static_cast<STREAMCALLBACKS*>(GlobalLock(u16()));
            break;
        case paramblock::kCmdCallbacks: g.cmds = static_cast<CMDBLKCALLBACKS*>(GlobalLock(u16())); break;
        case paramblock::kFilterNumber: g.filterNumber = u16(); break;
        case paramblock::kCodePage: g.codePage = static_cast<int16_t>(u16()); break;
        case paramblock::kMerge: g.merge = true; break;
        case paramblock::kInsertMode: g.insert = d[0] != 0; break;
        case paramblock::kTableModeOff: g.tableOff = true; break;
        // First record only implies merge, as macro parameters do below, so merge can be true
        // without a merge record.
        case paramblock::kFirstRecordOnly: g.first = g.merge = true; break;
        case paramblock::kMacroParams:
            // Copied by length, so zero and control bytes inside the macro string survive.
            g.macro.assign(reinterpret_cast<const char*>(d), dataLen);
            g.merge = true;
            break;
        default: break;
        }
        // One for the tag plus the self-counting length: 0D 03 02 01 moves on by 4.
        at += 1 + len;
    }
    GlobalUnlock(h);
    g.block = h;
    return g.streams != nullptr && g.cmds != nullptr;
}

// ---- command blocks, laid out as command_block.h says ----------------------------

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Starts a fork with room for 32 data bytes and 6 index entries. An index entry is a two-byte
// offset, hence the 12 bytes. Both blocks come from the host's allocator and go back to it in
// FreeFork.
void InitFork(CCommandForkData* f) {
    std::memset(f, 0, sizeof *f);
    f->cForkBlock = static_cast<uint8_t*>(g.cmds->CBCallNew(32));
    f->cForkSize = 32;
    f->cForkIndex = static_cast<uint8_t*>(g.cmds->CBCallNew(12));
    f->cIndexSize = 6;
}

void FreeFork(CCommandForkData* f) {
    g.cmds->CBCallDelete(f->cForkBlock);
    g.cmds->CBCallDelete(f->cForkIndex);
}

// Appends one item to the data block and records its offset in the index, enlarging either when it
// is full.
void PutItem(CCommandForkData* f, const uint8_t* item, uint16_t size) {
    // Grows by the size of the item: with 30 of 32 bytes used, a 10-byte item makes the block 42
    // bytes, which is enough for the 40 needed.
    if (f->cDataSize + size > f->cForkSize) {
        auto* grown = static_cast<uint8_t*>(g.cmds->CBCallNew(f->cForkSize + size));
        std::memcpy(grown, f->cForkBlock, f->cForkSize);
        g.cmds->CBCallDelete(f->cForkBlock);
        f->cForkBlock = grown;
        f->cForkSize = static_cast<uint16_t>(f->cForkSize + size);
    }
    std::memcpy(f->cForkBlock + f->cDataSize, item, size);
    ++f->cForkCount;
    // cForkCount also counts the words held in the cache, so an index slot has the same number as
    // its item. After a cached verb, the first string is item 1 and its offset 0 goes into index
    // bytes 2 and 3.
    if (f->cIndexSize < f->cForkCount) {
        auto* index = static_cast<uint8_t*>(g.cmds->CBCallNew(2 * f->cForkCount));
        std::memcpy(index, f->cForkIndex, 2u * f->cIndexSize);
        g.cmds->CBCallDelete(f->cForkIndex);
        f->cForkIndex = index;
        f->cIndexSize = f->cForkCount;
    }
    // The offset is where the item was just copied, so it must be stored before cDataSize moves
    // on.
    PutU16(f->cForkIndex + 2 * (f->cForkCount - 1), f->cDataSize);
    f->cDataSize = static_cast<uint16_t>(f->cDataSize + size);
}

// One command to the host. The verb becomes argument 0, Word and String append further arguments
// and return the same object for chaining, and Send passes the block over. Responses must be read
// while the object lives, because the destructor frees both forks.
class Cmd {
public:
    explicit Cmd(uint16_t verb) {
        std::memset(&log_, 0, sizeof log_);
        log_.cBlockType = verb == 1 || verb == 2 ? 1 : 2;
        InitFork(&log_.cArgumentFork);
        InitFork(&log_.cResponseFork);
        Word(verb);
    }
    ~Cmd() {
        FreeFork(&log_.cArgumentFork);
        FreeFork(&log_.cResponseFork);
    }
    Cmd& Word(uint16_t v) {
        CCommandForkData& f = log_.cArgumentFork;
        // The first kCacheEntries arguments sit in the fork itself; later words become four-byte
        // items, type then value, in the data block.
        if (f.cForkCount < cmdblock::kCacheEntries) {
            f.cCache[f.cForkCount++] = CCommandDWordData{cmdblock::kWord, v, 0};
        } else {
            uint8_t item[4];
            PutU16(item, cmdblock::kWord);
            PutU16(item + 2, v);
            PutItem(&f, item, 4);
        }
        return *this;
    }
    Cmd& String(const std::string& s) {
        const uint16_t size = static_cast<uint16_t>(cmdblock::StringItemSize(s.size()));
        std::string item(size, '\0');
        auto* p = reinterpret_cast<uint8_t*>(&item[0]);
        PutU16(p, cmdblock::kString);
        // The stored length includes the closing zero, which the zero-filled item already holds:
        // "abc" is stored with length 4.
        PutU16(p + 2, static_cast<uint16_t>(s.size() + 1));
        std::memcpy(p + 4, s.data(), s.size());
        PutItem(&log_.cArgumentFork, p, size);
        return *this;
    }
    int16_t Send() { return g.cmds->CBSendMessage(&log_); }
    // Response i as a word (0 when absent).
    uint16_t WordResponse(uint16_t i) const {
        const CCommandForkData& r = log_.cResponseFork;
        if (i < r.cForkCount && i < cmdblock::kCacheEntries && r.cCache[i].cDataType == 1) {
            return r.cCache[i].cWord1;
        }
        return 0;
    }
    // Finds the item through the index and drops the closing zero that its length counts. An
    // absent response or one of another type gives an empty string.
    std::string StringResponse(uint16_t i) const {
        const CCommandForkData& r = log_.cResponseFork;
        if (i >= r.cForkCount || i >= r.cIndexSize) return std::string();
        const uint16_t off = static_cast<uint16_t>(r.cForkIndex[2 * i] | (r.cForkIndex[2 * i + 1] << 8));
        const uint8_t* item = r.cForkBlock + off;
        if (item[0] != cmdblock::kString) return std::string();
        const uint16_t len = static_cast<uint16_t>(item[2] | (item[3] << 8));
        return std::string(reinterpret_cast<const char*>(item + 4), len - 1u);
    }
    // Lets the malformed action alter a finished block before it is sent.
    CCmdLogData* log() { return &log_; }

private:
    CCmdLogData log_;
};

// Undoes one selection made with verb 1, so a balanced sequence has as many of these as
// selections.
void Deselect() { Cmd(2).Send(); }

// The command needs a name here because the new object's name is read from its response after
// sending.
std::string CreateText() {
    Cmd c(21);
    c.Word(18).Send();
    return c.StringResponse(0);
}

// Selects 84 and then the text named in g.content, sends the string and verb 35, and closes both
// selections. g.content must be set first.
void SendText(const std::string& text) {
    Cmd(1).Word(84).Send();
    Cmd(1).Word(18).String(g.content).Send();
    Cmd(16).String(text).Send();
    Cmd(35).Send();
    Deselect();
    Deselect();
}

// Splits the first line, of at most 200 bytes, at its first two spaces. "any steps 3" gives tag
// any, action steps, argument 3; later spaces stay in the argument. If the stream cannot be
// opened, the tag stays empty.
void ReadScript() {
    HostStream doc = g.streams->StreamObj;
    char line[201] = {};
    uint32_t got = 0;
    if (g.streams->OpenStream(doc, kOpenRead | kOpenShared) != 0) return;
    g.streams->ReadStream(doc, line, 200, &got);
    g.streams->CloseStream(doc);
    std::string s(line, got);
    s = s.substr(0, s.find('\n'));
    const size_t a = s.find(' ');
    g.tag = s.substr(0, a);
    if (a == std::string::npos) return;
    const size_t b = s.find(' ', a + 1);
    g.action = s.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos) g.arg = s.substr(b + 1);
}

// The fallback applies only when no argument was given; text that is not a number becomes 0
// through atoi.
int16_t Arg(int16_t fallback) { return g.arg.empty() ? fallback : static_cast<int16_t>(std::atoi(g.arg.c_str())); }
bool Is(const char* action) { return g.action == action; }
// Matches the beginning of the action, so it covers demand-done, demand-bad and demand-more as
// well.
bool IsDemand() { return g.action.rfind("demand", 0) == 0; }

}  // namespace

// The parameter block has to be read before the script, which comes through the stream table found
// there. Returns 1 when the parameters are unusable, 2 for another build's tag, and the script's
// number for refuse.
RAW_EXPORT int16_t OPENIMPORTFILTER(uint32_t, uint16_t* window, uint16_t paramBlock) {
    g = State();
    if (window == nullptr || !ReadParamBlock(paramBlock)) return 1;
    char name[125];
    g.streams->GetStreamName(g.streams->StreamObj, name);
    ReadScript();
    if (g.tag != RAW_FILTER_TAG && g.tag != "any") return 2;
    if (Is("refuse")) return Arg(2);
    if (Is("refuse-leak")) {
        // The pointer is dropped, so the block is still allocated when the refusal is returned.
        g.cmds->CBCallNew(8);
        return 2;
    }
    if (Is("refuse-select")) {
        Cmd(1).Word(1).Send();
        return 2;
    }
    if (IsDemand()) {
        g.content = CreateText();
        Cmd(187).Word(106).String(g.content).Send();
        auto* p = static_cast<uint8_t*>(GlobalLock(paramBlock));
        // The id goes in low byte first, D4 C3 B2 A1, followed by the end tag. The record
        // overwrites the start of the parameters, which ReadParamBlock has already copied into g.
        const uint8_t record[7] = {paramblock::kBlackBox, 5,
                                   static_cast<uint8_t>(kBlackBoxId & 0xFF),
                                   static_cast<uint8_t>((kBlackBoxId >> 8) & 0xFF),
                                   static_cast<uint8_t>((kBlackBoxId >> 16) & 0xFF),
                                   static_cast<uint8_t>(kBlackBoxId >> 24), paramblock::kEnd};
        std::memcpy(p, record, sizeof record);
        GlobalUnlock(paramBlock);
    }
    return 0;
}

// Carries out the scripted action. Actions that finish return 3; steps returns 0 until its last
// call and forever always does, which leaves the import running.
RAW_EXPORT int16_t GETFILTERTOKEN(void) {
    // Made on the first call only, since later calls find g.content set. The forever action never
    // sends text and so creates no object.
    if (g.content.empty() && !Is("forever")) {
        g.content = CreateText();
        Cmd(187).Word(106).String(g.content).Send();
    }
    if (Is("text")) {
        SendText(g.arg);
    } else if (Is("flags")) {
        SendText("filter=" + std::to_string(g.filterNumber) + " cp=" + std::to_string(g.codePage) +
                 " merge=" + std::to_string(g.merge) + " insert=" + std::to_string(g.insert) +
                 " tableoff=" + std::to_string(g.tableOff) + " first=" + std::to_string(g.first) +
                 " nodemand=" + std::to_string(g.noDemand) + " macro=" + g.macro);
    } else if (Is("base")) {
        Cmd(1).Word(1).Send();
        Cmd get(10);
        get.Word(84).Send();
        // The base is the second response, index 1, of verb 10, asked while object 1 is selected.
        const uint16_t base = get.WordResponse(1);
        Deselect();
        SendText("base=" + std::to_string(base));
    } else if (Is("steps")) {
        // With an argument of 3, the first two calls return 0 and the third sends "steps=3".
        // Without an argument the first call finishes.
        if (++g.steps < Arg(1)) return 0;
        SendText("steps=" + std::to_string(g.steps));
    } else if (Is("notice")) {
        g.cmds->CBMessageBox(0, "Some fonts were replaced.", "Raw notice", MB_ICONINFORMATION);
        SendText(g.arg);
    } else if (Is("side")) {
        // Reads the sibling file with the extension given, as a worksheet
        // reads its side file.
        HostStream side = g.streams->CreateSiblingStream(g.streams->StreamObj, g.arg.c_str());
        char bytes[64] = {};
        uint32_t got = 0;
        if (side != nullptr && g.streams->OpenStream(side, kOpenRead) == 0) {
            g.streams->ReadStream(side, bytes, sizeof bytes, &got);
            g.streams->CloseStream(side);
        }
        // The stream object is destroyed even when opening it failed. In that case got is still 0
        // and an empty text is sent.
        if (side != nullptr) g.streams->DestroyStream(side);
        SendText(std::string(bytes, got));
    } else if (Is("fail")) {
        g.cmds->CBMessageBox(0, "Cannot read the file.", "Raw", MB_ICONSTOP);
        return Arg(7);
    } else if (Is("forever")) {
        return 0;
    } else if (Is("open-selection")) {
        // No Deselect follows, so the selection is still open when 3 is returned.
        Cmd(1).Word(1).Send();
    } else if (Is("leak")) {
        g.cmds->CBCallNew(10);
    } else if (Is("bad-slot")) {
        uint32_t n = 0;
        g.streams->GetLengthStream(g.streams->StreamObj, &n);
    } else if (Is("bad-delete")) {
        // The address of a local variable, which CBCallNew never handed out.
        int local = 0;
        g.cmds->CBCallDelete(&local);
    } else if (Is("malformed")) {
        Cmd c(16);
        c.String("abc");
        // The item has a four-byte header, so 6 leaves two characters while its length still says
        // 4. The allocation is untouched and the destructor frees it as usual.
        c.log()->cArgumentFork.cDataSize = 6;  // cuts the string item short
        c.Send();
    }
    return 3;
}

RAW_EXPORT int16_t CLOSEIMPORTFILTER(void) {
    g = State();
    return 0;
}

// An id other than the one written at open gives 9. The demand-done action returns 3 at once, the
// others 1.
RAW_EXPORT int16_t IMPORTDATA(uint32_t blackBox) {
    if (blackBox != kBlackBoxId) return 9;
    if (Is("demand-done")) return 3;
    return 1;
}

// Fills the text named by root, not g.content, with the division and flags it was asked for.
// Normally returns 2 when the last-object flag is set and 1 otherwise; demand-bad returns 0 after
// sending its text, and demand-more returns 1 even for the last object.
RAW_EXPORT int16_t GETMISSINGOBJECT(const char* root, uint32_t blackBox, uint16_t flags,
                                    const char* division, uint32_t) {
    if (blackBox != kBlackBoxId || root == nullptr || division == nullptr) return 0;
    Cmd(1).Word(18).String(root).Send();
    Cmd(16).String(std::string("div=") + division + " flags=" + std::to_string(flags)).Send();
    Deselect();
    if (Is("demand-bad")) return 0;
    if (Is("demand-more")) return 1;
    return (flags & kMissingObjectLast) != 0 ? 2 : 1;
}

RAW_EXPORT int16_t CLOSEIMPORT(uint32_t blackBox) {
    // Another id leaves the state alone, though the result is 0 either way.
    if (blackBox == kBlackBoxId) g = State();
    return 0;
}

// Export reads no script: the filter number from the parameter block picks the behaviour, and
// number 3 is refused here.
RAW_EXPORT int16_t OPENEXPORTFILTER(uint32_t, uint32_t, uint16_t* window, uint16_t paramBlock) {
    g = State();
    if (window == nullptr || !ReadParamBlock(paramBlock)) return 1;
    return g.filterNumber == 3 ? 5 : 0;
}

RAW_EXPORT int16_t PROCESSFILTERTOKEN(uint32_t) {
    HostStream out = g.streams->StreamObj;
    // Returns before the stream is opened, so this filter does not create the output.
    if (g.filterNumber == 5) return 0;
    if (g.streams->OpenStream(out, kOpenCreate | kOpenReadWrite) != 0) return 3;
    const char* text = g.filterNumber == 2 ? "partial" : "raw export\n";
    const int16_t wrote = g.streams->WriteStream(out, text, static_cast<uint32_t>(std::strlen(text)));
    g.streams->CloseStream(out);
    // Tested only after CloseStream, so the stream is closed when the write fails too. Filter 2
    // reports its 7 later still, with "partial" already written.
    if (wrote != 0) return 3;
    if (g.filterNumber == 2) return 7;
    if (g.filterNumber == 4) Cmd(1).Word(1).Send();
    return 0;
}

RAW_EXPORT int16_t CLOSEEXPORTFILTER(void) {
    g = State();
    return 0;
}
