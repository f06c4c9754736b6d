/*
 * Appends responses that go into the fork as items. PutItem works out the item's size, has
 * EnsureData and EnsureIndex make room (both through Grow), and then writes the item, its index
 * entry and last the data size and count. As those two move only at the end, a failed call leaves
 * the earlier entries as they were, though a block may already have grown.
 */
#include "host/codec/response_writer.h"

#include <cstring>

namespace qphost {
namespace {

constexpr uint32_t kMaxBytes = 65535;
// 32767 entries, as the index's length in bytes must also fit the 16-bit size given to Allocate.
constexpr uint32_t kMaxIndexEntries = kMaxBytes / 2;

void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Doubles, so that many small appends cause few copies: 40 needed of 32 gives 64, 70 needed gives
// 70. Doubling stops at cap, so 40000 becomes 65535.
uint32_t Grown(uint32_t needed, uint32_t current, uint32_t cap) {
    uint32_t doubled = current * 2;
    if (doubled > cap) doubled = cap;
    return needed > doubled ? needed : doubled;
}

using Status = ResponseWriter::Status;

// Whether a fork's block of `bytes` is the host's (no block is).
bool Usable(const HostMemory& memory, const uint8_t* block, uint32_t bytes) {
    return block == nullptr || memory.Holds(block, bytes);
}

// *block (of *capacity bytes, `keep` of them in use) replaced by a larger
// one of at least `needed` bytes and at most `cap`.
Status Grow(HostMemory& memory, uint8_t** block, uint32_t* capacity, uint32_t keep, uint32_t needed,
            uint32_t cap) {
    // Also guards the 16-bit cast below, as both caps in use are at most 65535.
    if (needed > cap) return Status::kTooLarge;
    const uint32_t size = Grown(needed, *capacity, cap);
    auto* grown = static_cast<uint8_t*>(memory.Allocate(static_cast<uint16_t>(size)));
    // The old block and its capacity are still untouched here, so the fork stays usable.
    if (grown == nullptr) return Status::kNoMemory;
    if (*block != nullptr) {
        std::memcpy(grown, *block, keep);
        memory.Free(*block);
    }
    *block = grown;
    *capacity = size;
    return Status::kOk;
}

// The fork's item data made the host's and at least `needed` bytes long.
Status EnsureData(CCommandForkData* fork, HostMemory& memory, uint32_t needed) {
    // Without a block the capacity is 0, whatever cForkSize says.
    uint32_t capacity = fork->cForkBlock ? fork->cForkSize : 0;
    // Checked even when nothing has to grow, because PutItem is about to write into this block.
    if (!Usable(memory, fork->cForkBlock, capacity)) return Status::kForeignMemory;
    if (needed <= capacity) return Status::kOk;
    const Status s = Grow(memory, &fork->cForkBlock, &capacity, fork->cDataSize, needed, kMaxBytes);
    if (s == Status::kOk) fork->cForkSize = static_cast<uint16_t>(capacity);
    return s;
}

// The fork's index made the host's and at least `entries` entries long.
Status EnsureIndex(CCommandForkData* fork, HostMemory& memory, uint32_t entries) {
    const uint32_t capacity = fork->cForkIndex ? fork->cIndexSize : 0;
    if (!Usable(memory, fork->cForkIndex, capacity * 2)) return Status::kForeignMemory;
    if (entries <= capacity) return Status::kOk;
    uint32_t bytes = capacity * 2;
    // The old index is kept whole: `bytes` is passed both as the capacity to update and, by value,
    // as the length to copy.
    const Status s = Grow(memory, &fork->cForkIndex, &bytes, bytes, entries * 2, kMaxIndexEntries * 2);
    if (s == Status::kOk) fork->cIndexSize = static_cast<uint16_t>(bytes / 2);
    return s;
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

ResponseWriter::Status ResponseWriter::PutItem(const Value& value) {
    const uint32_t n = fork_->cForkCount;
    // The count is stored in 16 bits; one more than 0xFFFF would turn it into 0.
    if (n >= 0xFFFF) return Status::kTooLarge;
    uint32_t size = 0;
    switch (value.type) {
    case Value::Type::Word: size = cmdblock::kWordItemSize; break;
    case Value::Type::Long: size = cmdblock::kDWordItemSize; break;
    case Value::Type::String:
        // The 5 bytes are the type word, the length word and the terminating 0. Tested on the
        // size_t, before the cast to 32 bits could cut it.
        if (value.text.size() > kMaxBytes - 5) return Status::kTooLarge;
        size = cmdblock::StringItemSize(static_cast<uint32_t>(value.text.size()));
        break;
    }
    const uint32_t offset = fork_->cDataSize;
    if (offset + size > kMaxBytes) return Status::kTooLarge;
    Status s = EnsureData(fork_, *memory_, offset + size);
    if (s != Status::kOk) return s;
    s = EnsureIndex(fork_, *memory_, n + 1);
    if (s != Status::kOk) return s;

    // Fetched only now, since EnsureData may have replaced the block.
    uint8_t* item = fork_->cForkBlock + offset;
    // The enum's own number goes on the wire, so Value::Type must keep the values of the cmdblock
    // type constants.
    PutU16(item, static_cast<uint32_t>(value.type));
    switch (value.type) {
    case Value::Type::Word: PutU16(item + 2, value.number & 0xFFFF); break;
    case Value::Type::Long:
        PutU16(item + 2, value.number & 0xFFFF);
        PutU16(item + 4, value.number >> 16);
        break;
    case Value::Type::String: {
        const uint32_t chars = static_cast<uint32_t>(value.text.size());
        // The length counts the terminating 0: "AB" is written as 3.
        PutU16(item + 2, chars + 1);
        if (chars != 0) std::memcpy(item + 4, value.text.data(), chars);
        item[4 + chars] = 0;
        if (size > 5 + chars) item[5 + chars] = 0;  // the pad byte
        break;
    }
    }
    // Indexed by entry number, cached entries included: after three cached words a string is entry
    // 3, its offset at byte 6. The slots of cached entries are not filled in; a reader finds their
    // type set in the cache and does not look here.
    PutU16(fork_->cForkIndex + 2 * n, offset);
    fork_->cDataSize = static_cast<uint16_t>(offset + size);
    fork_->cForkCount = static_cast<uint16_t>(n + 1);
    return Status::kOk;
}

}  // namespace qphost
