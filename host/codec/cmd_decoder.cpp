#include "host/codec/cmd_decoder.h"

namespace qphost {
namespace {

// Low byte first, and read byte by byte, so p needs no alignment: 34 12 gives 0x1234.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Cannot collide with a real number: the values passed to Refuse are unsigned and widened to
// int64_t.
constexpr int64_t kNoNumber = -1;

// Why an entry was refused, kept as its parts while the entries are read
// and made text once: "entry i: " (unless entry is kNoNumber), then the
// texts with the numbers between them.
struct Refusal {
    int64_t entry = kNoNumber;
    const char* what = "";
    int64_t n1 = kNoNumber;
    const char* more = "";
    int64_t n2 = kNoNumber;
    const char* end = "";

    std::string Text() const {
        std::string text = entry == kNoNumber ? std::string() : "entry " + std::to_string(entry) + ": ";
        text += what;
        if (n1 != kNoNumber) text += std::to_string(n1);
        text += more;
        if (n2 != kNoNumber) text += std::to_string(n2);
        text += end;
        return text;
    }
};

bool Refuse(Refusal* why, int64_t i, const char* what, int64_t n1 = kNoNumber, const char* more = "",
            int64_t n2 = kNoNumber, const char* end = "") {
    *why = Refusal{i, what, n1, more, n2, end};
    return false;
}

// The value is written in place: a string's storage is reused.
void SetWord(Value* out, uint16_t v) {
    out->type = Value::Type::Word;
    out->number = v;
    out->text.clear();
}

void SetLong(Value* out, uint32_t v) {
    out->type = Value::Type::Long;
    out->number = v;
    out->text.clear();
}

// The fork being read and the memory its blocks must come from; `checked`
// once they were found the host's.
struct ForkReader {
    const CCommandForkData& fork;
    const HostMemory& memory;
    bool checked;
};

// The argument fork's memory must be CBCallNew blocks at least as large as
// the fork says. Checked before the first item is read: a command of cache
// entries only reads none of it.
bool ForkMemoryIsHosts(ForkReader& r, Refusal* why) {
    if (r.checked) return true;
    const CCommandForkData& fork = r.fork;
    if (fork.cForkBlock != nullptr && !r.memory.Holds(fork.cForkBlock, fork.cForkSize)) {
        return Refuse(why, kNoNumber, "argument data is not a CBCallNew block of its size");
    }
    if (fork.cForkIndex != nullptr && !r.memory.Holds(fork.cForkIndex, 2u * fork.cIndexSize)) {
        return Refuse(why, kNoNumber, "argument index is not a CBCallNew block of its size");
    }
    r.checked = true;
    return true;
}

bool ReadItem(ForkReader& r, uint16_t i, Value* out, Refusal* why) {
    if (!ForkMemoryIsHosts(r, why)) return false;
    const CCommandForkData& fork = r.fork;
    if (fork.cDataSize > fork.cForkSize)
        return Refuse(why, kNoNumber, "data size ", fork.cDataSize, " above fork size ", fork.cForkSize);
    if (fork.cForkIndex == nullptr || i >= fork.cIndexSize)
        return Refuse(why, i, "no index entry (index size ", fork.cIndexSize, ")");
    const uint32_t offset = ReadU16(fork.cForkIndex + 2u * i);
    const uint32_t size = fork.cDataSize;
    if (fork.cForkBlock == nullptr || offset + 2 > size)
        return Refuse(why, i, "item offset ", offset, " beyond data size ", size);
    const uint8_t* item = fork.cForkBlock + offset;
    const uint16_t type = ReadU16(item);
    switch (type) {
    case cmdblock::kWord:
        if (offset + cmdblock::kWordItemSize > size) break;
        SetWord(out, ReadU16(item + 2));
        return true;
    case cmdblock::kDWord:
        if (offset + cmdblock::kDWordItemSize > size) break;
        SetLong(out, ReadU16(item + 2) | (static_cast<uint32_t>(ReadU16(item + 4)) << 16));
        return true;
    case cmdblock::kString: {
        if (offset + 4 > size) break;
        const uint32_t length = ReadU16(item + 2);  // characters + 1
        if (length == 0) return Refuse(why, i, "string length 0");
        if (offset + 4 + length > size) break;
        if (item[4 + length - 1] != 0) return Refuse(why, i, "string without its terminating 0");
        out->type = Value::Type::String;
        out->number = 0;
        out->text.clear();  // and appended: cheaper than assign, the storage kept
        out->text.append(reinterpret_cast<const char*>(item + 4), length - 1);
        return true;
    }
    default:
        return Refuse(why, i, "item of type ", type);
    }
    return Refuse(why, i, "item at offset ", offset, " runs past data size ", size);
}

// Entry i (below cForkCount) into *out: a word or long of the cache, else
// an item.
bool ReadEntry(ForkReader& r, uint32_t i, Value* out, Refusal* why) {
    if (i < cmdblock::kCacheEntries) {
        const CCommandDWordData& c = r.fork.cCache[i];
        switch (c.cDataType) {
        case cmdblock::kNone: break;
        case cmdblock::kWord: SetWord(out, c.cWord1); return true;
        case cmdblock::kDWord: SetLong(out, c.cWord1 | (static_cast<uint32_t>(c.cWord2) << 16)); return true;
        default: return Refuse(why, i, "cache entry of type ", c.cDataType);
        }
    }
    return ReadItem(r, static_cast<uint16_t>(i), out, why);
}

}  // namespace

bool DecodeCommand(const CCmdLogData& block, const HostMemory& memory, Command* out, std::string* reason) {
    const CCommandForkData& fork = block.cArgumentFork;
    ForkReader reader{fork, memory, false};
    Refusal why;
    const uint32_t count = fork.cForkCount;
    if (count == 0) {
        *reason = "no verb";
        return false;
    }
    // Entry 0 is the verb, entry i argument i - 1.
    std::vector<Value>& args = out->args;
    Value& verb = out->verbEntry;
    size_t size = args.size();
    for (uint32_t i = 0; i < count; ++i) {
        Value* v = &verb;
        if (i > 0) {
            if (i - 1 == size) {
                args.emplace_back();
                ++size;
            }
            v = args.data() + (i - 1);
        }
        if (!ReadEntry(reader, i, v, &why)) {
            if (i > 0) args.resize(i - 1);
            *reason = why.Text();
            return false;
        }
    }
    if (size != count - 1) args.resize(count - 1);
    if (verb.type != Value::Type::Word) {
        *reason = "verb is not a word";
        return false;
    }
    out->verb = static_cast<uint16_t>(verb.number);
    out->blockType = block.cBlockType;
    return true;
}

}  // namespace qphost
