#include "host/codec/response_writer.h"

#include <cstring>

namespace qphost {
namespace {

constexpr uint32_t kMaxBytes = 65535;
constexpr uint32_t kMaxIndexEntries = kMaxBytes / 2;

void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

uint32_t Grown(uint32_t needed, uint32_t current, uint32_t cap) {
    uint32_t doubled = current * 2;
    if (doubled > cap) doubled = cap;
    return needed > doubled ? needed : doubled;
}

}  // namespace

const char* ResponseStatusText(ResponseWriter::Status status) {
    switch (status) {
    case ResponseWriter::Status::kOk: return "ok";
    case ResponseWriter::Status::kNoMemory: return "no memory for the responses";
    case ResponseWriter::Status::kTooLarge: return "responses above 65535 bytes";
    case ResponseWriter::Status::kForeignMemory:
        return "response fork memory is not a CBCallNew block of its size";
    }
    return "?";
}

ResponseWriter::Status ResponseWriter::Usable(HeldMemo Memos::*memo, const uint8_t* block,
                                              uint32_t bytes) const {
    if (block == nullptr) return Status::kOk;
    const bool held = memos_ != nullptr ? (memos_->*memo).Holds(*memory_, block, bytes)
                                        : memory_->Holds(block, bytes);
    return held ? Status::kOk : Status::kForeignMemory;
}

ResponseWriter::Status ResponseWriter::EnsureData(uint32_t needed) {
    const uint32_t capacity = fork_->cForkBlock ? fork_->cForkSize : 0;
    Status s = Usable(&Memos::data, fork_->cForkBlock, capacity);
    if (s != Status::kOk) return s;
    if (needed <= capacity) return Status::kOk;
    if (needed > kMaxBytes) return Status::kTooLarge;
    const uint32_t size = Grown(needed, capacity, kMaxBytes);
    auto* block = static_cast<uint8_t*>(memory_->Allocate(static_cast<uint16_t>(size)));
    if (block == nullptr) return Status::kNoMemory;
    if (fork_->cForkBlock != nullptr) {
        std::memcpy(block, fork_->cForkBlock, fork_->cDataSize);
        memory_->Free(fork_->cForkBlock);
    }
    fork_->cForkBlock = block;
    fork_->cForkSize = static_cast<uint16_t>(size);
    return Status::kOk;
}

ResponseWriter::Status ResponseWriter::EnsureIndex(uint32_t entries) {
    const uint32_t capacity = fork_->cForkIndex ? fork_->cIndexSize : 0;
    Status s = Usable(&Memos::index, fork_->cForkIndex, capacity * 2);
    if (s != Status::kOk) return s;
    if (entries <= capacity) return Status::kOk;
    if (entries > kMaxIndexEntries) return Status::kTooLarge;
    const uint32_t count = Grown(entries, capacity, kMaxIndexEntries);
    auto* index = static_cast<uint8_t*>(memory_->Allocate(static_cast<uint16_t>(count * 2)));
    if (index == nullptr) return Status::kNoMemory;
    if (fork_->cForkIndex != nullptr) {
        std::memcpy(index, fork_->cForkIndex, capacity * 2);
        memory_->Free(fork_->cForkIndex);
    }
    fork_->cForkIndex = index;
    fork_->cIndexSize = static_cast<uint16_t>(count);
    return Status::kOk;
}

ResponseWriter::Status ResponseWriter::Put(const Value& value) {
    const uint32_t n = fork_->cForkCount;
    if (n >= 0xFFFF) return Status::kTooLarge;
    if (value.type != Value::Type::String && n < cmdblock::kCacheEntries) {
        CCommandDWordData& c = fork_->cCache[n];
        c.cDataType = value.type == Value::Type::Word ? cmdblock::kWord : cmdblock::kDWord;
        c.cWord1 = static_cast<uint16_t>(value.number & 0xFFFF);
        c.cWord2 = value.type == Value::Type::Word ? 0 : static_cast<uint16_t>(value.number >> 16);
        fork_->cForkCount = static_cast<uint16_t>(n + 1);
        return Status::kOk;
    }
    uint32_t size = 0;
    switch (value.type) {
    case Value::Type::Word: size = cmdblock::kWordItemSize; break;
    case Value::Type::Long: size = cmdblock::kDWordItemSize; break;
    case Value::Type::String:
        if (value.text.size() > kMaxBytes - 5) return Status::kTooLarge;
        size = cmdblock::StringItemSize(static_cast<uint32_t>(value.text.size()));
        break;
    }
    const uint32_t offset = fork_->cDataSize;
    if (offset + size > kMaxBytes) return Status::kTooLarge;
    Status s = EnsureData(offset + size);
    if (s != Status::kOk) return s;
    s = EnsureIndex(n + 1);
    if (s != Status::kOk) return s;

    uint8_t* item = fork_->cForkBlock + offset;
    std::memset(item, 0, size);
    PutU16(item, static_cast<uint32_t>(value.type));
    switch (value.type) {
    case Value::Type::Word: PutU16(item + 2, value.number & 0xFFFF); break;
    case Value::Type::Long:
        PutU16(item + 2, value.number & 0xFFFF);
        PutU16(item + 4, value.number >> 16);
        break;
    case Value::Type::String:
        PutU16(item + 2, static_cast<uint32_t>(value.text.size()) + 1);
        if (!value.text.empty()) std::memcpy(item + 4, value.text.data(), value.text.size());
        break;
    }
    PutU16(fork_->cForkIndex + 2 * n, offset);
    fork_->cDataSize = static_cast<uint16_t>(offset + size);
    fork_->cForkCount = static_cast<uint16_t>(n + 1);
    return Status::kOk;
}

}  // namespace qphost
