// CCommandBlock and CCmdLog: putting arguments, reading the host's responses.
#include "blackbox/cmd_block.h"

#include <cstdint>
#include <cstring>

#include "blackbox/cmd_buff.h"
#include "blackbox/cmd_bytes.h"
#include "blackbox/globals.h"

using cmdbytes::Get16;

namespace {

// One entry of a fork as found by the wire rule: a cache entry, or an item
// with the bytes that lie between it and the end of the data in use.
struct Entry {
    // Exactly one of cache and item is set after a successful search; room has a meaning only for
    // an item.
    const CCommandDWordData* cache = nullptr;
    const uint8_t* item = nullptr;
    uint16_t room = 0;
};

bool FindEntry(const CCommandForkData& fork, uint16_t index, Entry& entry) {
    // The cache wins over the item data and is not checked against the count. A string among the
    // first ten arguments leaves its cache entry unused, so the search goes on to the index, which
    // is numbered by argument position too.
    if (index < cmdblock::kCacheEntries && fork.cCache[index].cDataType != cmdblock::kNone) {
        entry.cache = &fork.cCache[index];
        return true;
    }
    // The host writes this fork: trust nothing it says without checking.
    if (index >= fork.cForkCount || index >= fork.cIndexSize) return false;
    if (!fork.cForkIndex || !fork.cForkBlock || fork.cDataSize > fork.cForkSize) return false;
    uint16_t offset = Get16(fork.cForkIndex + index * 2u);
    if (offset & 1u) return false;  // items start at even offsets
    // At least the type word must fit: with 12 bytes in use, offset 10 passes with room 2, and the
    // callers then check room for the value itself.
    if (static_cast<uint32_t>(offset) + 2 > fork.cDataSize) return false;
    entry.item = fork.cForkBlock + offset;
    entry.room = static_cast<uint16_t>(fork.cDataSize - offset);
    return true;
}

uint16_t EntryType(const Entry& entry) {
    return entry.cache ? entry.cache->cDataType : Get16(entry.item);
}

// The characters of a well-formed string item, and cStringLength.
bool FindString(const CCommandForkData& fork, uint16_t index, const uint8_t*& chars,
                uint16_t& length) {
    // Cache entries hold just two words, so a string is accepted only as an item.
    Entry entry;
    if (!FindEntry(fork, index, entry) || entry.cache) return false;
    if (EntryType(entry) != cmdblock::kString || entry.room < 4) return false;
    length = Get16(entry.item + 2);
    // The stored length counts the NUL: "abc" has length 4 and needs 8 bytes from the start of the
    // item. Length 0 is refused, which also keeps length - 1 from wrapping in the callers.
    if (length == 0 || static_cast<uint32_t>(length) + 4 > entry.room) return false;
    chars = entry.item + 4;
    return chars[length - 1] == 0;
}

}  // namespace

int16_t CCommandBlock::PutWordItem(uint16_t value) {
    return CCommandFork::PutData(cArgumentFork, cpLogging, cmdblock::kWord, &value, 0);
}

int16_t CCommandBlock::PutLongArgument(uint32_t value) {
    CCommandForkData& fork = cArgumentFork;
    // The value is split low word first: 0x00012345 is cached as 0x2345 and 0x0001, and
    // GetLongResponse joins the words in the same order.
    if (fork.cForkCount < cmdblock::kCacheEntries) {
        fork.cCache[fork.cForkCount] =
            CCommandDWordData{cmdblock::kDWord, static_cast<uint16_t>(value & 0xFFFF),
                              static_cast<uint16_t>(value >> 16)};
        fork.cForkCount++;
        return 1;
    }
    return CCommandFork::PutData(fork, cpLogging, cmdblock::kDWord, &value, 0);
}

int16_t CCommandBlock::PutUNITArgument(int32_t value) {
    // Negative values travel as two's complement, so -1 goes out as 0xFFFFFFFF.
    return PutLongArgument(static_cast<uint32_t>(value));
}

int16_t CCommandBlock::PutStringArgument(const unsigned char* s, uint16_t length) {
    static const unsigned char kEmpty[] = {0};
    if (!s) {
        s = kEmpty;
        // A caller's length must not survive the switch to the one-byte array, or PutData would
        // copy past its end.
        length = 0;
    }
    return CCommandFork::PutData(cArgumentFork, cpLogging, cmdblock::kString, s, length);
}

int16_t CCommandBlock::GetWordResponse(uint16_t index, uint16_t* out) const {
    Entry entry;
    if (!out || !FindEntry(cResponseFork, index, entry) || EntryType(entry) != cmdblock::kWord)
        return 0;
    if (entry.cache) {
        *out = entry.cache->cWord1;
        return 1;
    }
    // FindEntry vouches for the type word only, so the value needs its own check.
    if (entry.room < cmdblock::kWordItemSize) return 0;
    *out = Get16(entry.item + 2);
    return 1;
}

int16_t CCommandBlock::GetLongResponse(uint16_t index, uint32_t* out) const {
    Entry entry;
    if (!out || !FindEntry(cResponseFork, index, entry) || EntryType(entry) != cmdblock::kDWord)
        return 0;
    if (entry.cache) {
        *out = entry.cache->cWord1 | (static_cast<uint32_t>(entry.cache->cWord2) << 16);
        return 1;
    }
    if (entry.room < cmdblock::kDWordItemSize) return 0;
    *out = Get16(entry.item + 2) | (static_cast<uint32_t>(Get16(entry.item + 4)) << 16);
    return 1;
}

int16_t CCommandBlock::GetStringResponse(uint16_t index, unsigned char* buffer,
                                         uint16_t size) const {
    const uint8_t* chars;
    uint16_t length;
    if (!FindString(cResponseFork, index, chars, length)) return 0;
    // Without a buffer the call still returns 1, which makes it a test for a valid string.
    if (buffer && size) {
        uint16_t n = length - 1;
        // One byte is kept for the NUL: "hello" into a buffer of 4 gives "hel".
        if (n > size - 1) n = static_cast<uint16_t>(size - 1);
        std::memcpy(buffer, chars, n);
        buffer[n] = 0;
    }
    return 1;
}

// Nothing is copied: the pointer leads into the response fork's data and must not be used once the
// block is given back or its response is replaced.
int16_t CCommandBlock::GetStringResponseReference(uint16_t index,
                                                  const unsigned char** out) const {
    const uint8_t* chars;
    uint16_t length;
    if (!out || !FindString(cResponseFork, index, chars, length)) return 0;
    *out = chars;
    return 1;
}

// The pointer leads into the block's cache or the fork's data, so it has the same short life as a
// string reference. An odd address is refused because a uint16_t may not be read there.
int16_t CCommandBlock::GetWordResponseReference(uint16_t index, const uint16_t** out) const {
    Entry entry;
    if (!out || !FindEntry(cResponseFork, index, entry) || EntryType(entry) != cmdblock::kWord)
        return 0;
    if (entry.cache) {
        *out = &entry.cache->cWord1;
        return 1;
    }
    // The word is read in place: little-endian and aligned, like the host's.
    const uint8_t* word = entry.item + 2;
    if (entry.room < cmdblock::kWordItemSize || (reinterpret_cast<uintptr_t>(word) & 1u)) return 0;
    *out = reinterpret_cast<const uint16_t*>(word);
    return 1;
}

CCmdLog::CCmdLog(CFLogging* logging, uint16_t type) {
    cBlockType = type;
    cpLogging = logging;
    cpArgTypes = nullptr;
    // A failed allocation is not reported here, since PutData allocates whatever is still missing.
    CCommandFork::Construct(cArgumentFork, logging);
    CCommandFork::Construct(cResponseFork, logging);
}

CCmdLog::~CCmdLog() {
    // Fork memory goes back through the holder that supplied it, so cpLogging must stay the same
    // for the life of the block.
    CCommandFork::Destruct(cArgumentFork, cpLogging);
    CCommandFork::Destruct(cResponseFork, cpLogging);
}

int16_t CCmdLog::SendMessage() {
    // While a selection is being skipped the host sees nothing; the buffer answers instead and
    // needs the verb to follow nested selections.
    if (BBCMDBUFF && BBCMDBUFF->IsSkipping()) {
        Entry entry;
        uint16_t verbNumber = 0;
        // The verb is argument 0, normally in the cache; anything but a readable word there counts
        // as verb 0.
        if (FindEntry(cArgumentFork, 0, entry) && EntryType(entry) == cmdblock::kWord) {
            verbNumber = entry.cache ? entry.cache->cWord1
                         : entry.room >= cmdblock::kWordItemSize ? Get16(entry.item + 2) : 0;
        }
        return BBCMDBUFF->SkipCommand(verbNumber);
    }
    CMDBLKCALLBACKS* table = GetCmdBlkCallBacks();
    if (!table || !table->CBSendMessage) return 0;
    return table->CBSendMessage(this);
}

CMDBLKCALLBACKS* CCmdLog::GetCmdBlkCallBacks() const { return cmdbytes::Table(cpLogging); }

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "word responses are referenced in place in little-endian host memory");
