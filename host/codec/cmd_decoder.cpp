#include "host/codec/cmd_decoder.h"

#include <iterator>

namespace qphost {
namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::string At(uint16_t i) { return "entry " + std::to_string(i) + ": "; }

bool ReadItem(const CCommandForkData& fork, uint16_t i, Value* out, std::string* reason) {
    if (fork.cDataSize > fork.cForkSize) {
        *reason = "data size " + std::to_string(fork.cDataSize) + " above fork size " +
                  std::to_string(fork.cForkSize);
        return false;
    }
    if (fork.cForkIndex == nullptr || i >= fork.cIndexSize) {
        *reason = At(i) + "no index entry (index size " + std::to_string(fork.cIndexSize) + ")";
        return false;
    }
    const uint32_t offset = ReadU16(fork.cForkIndex + 2u * i);
    const uint32_t size = fork.cDataSize;
    if (fork.cForkBlock == nullptr || offset + 2 > size) {
        *reason = At(i) + "item offset " + std::to_string(offset) + " beyond data size " +
                  std::to_string(size);
        return false;
    }
    const uint8_t* item = fork.cForkBlock + offset;
    const uint16_t type = ReadU16(item);
    switch (type) {
    case cmdblock::kWord:
        if (offset + cmdblock::kWordItemSize > size) break;
        *out = Value::Word(ReadU16(item + 2));
        return true;
    case cmdblock::kDWord:
        if (offset + cmdblock::kDWordItemSize > size) break;
        *out = Value::Long(ReadU16(item + 2) | (static_cast<uint32_t>(ReadU16(item + 4)) << 16));
        return true;
    case cmdblock::kString: {
        if (offset + 4 > size) break;
        const uint32_t length = ReadU16(item + 2);  // characters + 1
        if (length == 0) {
            *reason = At(i) + "string length 0";
            return false;
        }
        if (offset + 4 + length > size) break;
        if (item[4 + length - 1] != 0) {
            *reason = At(i) + "string without its terminating 0";
            return false;
        }
        *out = Value::String(std::string(reinterpret_cast<const char*>(item + 4), length - 1));
        return true;
    }
    default:
        *reason = At(i) + "item of type " + std::to_string(type);
        return false;
    }
    *reason = At(i) + "item at offset " + std::to_string(offset) + " runs past data size " +
              std::to_string(size);
    return false;
}

}  // namespace

bool ReadForkEntry(const CCommandForkData& fork, uint16_t i, Value* out, std::string* reason) {
    if (i >= fork.cForkCount) {
        *reason = At(i) + "absent (count " + std::to_string(fork.cForkCount) + ")";
        return false;
    }
    if (i < cmdblock::kCacheEntries && fork.cCache[i].cDataType != cmdblock::kNone) {
        const CCommandDWordData& c = fork.cCache[i];
        if (c.cDataType == cmdblock::kWord) {
            *out = Value::Word(c.cWord1);
            return true;
        }
        if (c.cDataType == cmdblock::kDWord) {
            *out = Value::Long(c.cWord1 | (static_cast<uint32_t>(c.cWord2) << 16));
            return true;
        }
        *reason = At(i) + "cache entry of type " + std::to_string(c.cDataType);
        return false;
    }
    return ReadItem(fork, i, out, reason);
}

bool DecodeFork(const CCommandForkData& fork, std::vector<Value>* out, std::string* reason) {
    out->clear();
    out->reserve(fork.cForkCount < 64 ? fork.cForkCount : 64);
    for (uint32_t i = 0; i < fork.cForkCount; ++i) {
        Value v;
        if (!ReadForkEntry(fork, static_cast<uint16_t>(i), &v, reason)) return false;
        out->push_back(std::move(v));
    }
    return true;
}

bool DecodeCommand(const CCmdLogData& block, Command* out, std::string* reason) {
    std::vector<Value> entries;
    if (!DecodeFork(block.cArgumentFork, &entries, reason)) return false;
    if (entries.empty()) {
        *reason = "no verb";
        return false;
    }
    if (entries[0].type != Value::Type::Word) {
        *reason = "verb is not a word";
        return false;
    }
    out->blockType = block.cBlockType;
    out->verb = static_cast<uint16_t>(entries[0].number);
    out->args.assign(std::make_move_iterator(entries.begin() + 1),
                     std::make_move_iterator(entries.end()));
    return true;
}

}  // namespace qphost
