#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/model/object_data.h"
#include "host/qphost.h"

namespace qphost {

// The fribs of every content (each content's a FribRange of them), each
// with the character state it was written in. A frib is a 16-byte record: the state, its kind, and its text as a
// place in chunked character storage. A frib with numbers adds a packed
// record: its text, its numbers' place in chunked number storage and its
// arguments' types; one that packing cannot hold (several strings, a
// text or numbers longer than a chunk) keeps its whole Frib aside.
// Everything grows by chunks, never by a copy of what is stored.
// Indexing builds a whole Frib; the accessors read in place.
class FribList {
public:
    // A frib's numbers, in place.
    struct Numbers {
        const uint32_t* data = nullptr;
        size_t count = 0;
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        uint32_t operator[](size_t i) const { return data[i]; }
    };

    FribList() = default;
    FribList(const FribList&) = delete;
    FribList& operator=(const FribList&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Writes a frib at `at`: the end (it is appended) or a place Reserve made.
    void Put(size_t at, Frib frib, const FormatState* state);
    // Writes there a run of `kind` that holds only `text`.
    void PutRun(size_t at, FribKind kind, std::string_view text, const FormatState* state);
    // Appends `count` empty places for Put.
    void Reserve(size_t count);
    // Whether frib i holds nothing but its kind and text.
    bool PlainAt(size_t i) const { return (Rec(i).info & (kAside | kPacked)) == 0; }
    // Characters kept without a frib: `text` placed in the list's
    // characters (false when it does not fit a chunk), and read back.
    // `text` must not be the list's own characters.
    bool PlaceText(std::string_view text, uint32_t* place);
    std::string_view CharsAt(uint32_t place, size_t length) const;
    // Takes the last frib, a plain one, out of the list: its characters
    // stay where they are (for CharsAt).
    void DropLast() { --size_; }
    // Where the characters of a plain frib i are (for CharsAt).
    uint32_t TextPlace(size_t i) const { return Rec(i).ref; }
    void clear();

    FribKind Kind(size_t i) const { return static_cast<FribKind>(Rec(i).info & kKindMask); }
    const FormatState* State(size_t i) const { return Rec(i).state; }
    std::string_view Text(size_t i) const;
    Numbers Words(size_t i) const;
    std::vector<Value> Args(size_t i) const;
    // The first number, or `otherwise` when there is none.
    uint32_t Word0(size_t i, uint32_t otherwise) const;

    Frib operator[](size_t i) const;

private:
    struct Record {
        const FormatState* state;
        uint32_t ref;   // the text's place in the characters, or the index aside
        uint32_t info;  // kind (low 8 bits), aside and packed flags, text length above
    };
    struct Packed {
        uint32_t text;     // the text's place
        uint32_t length;   // its length
        uint32_t numbers;  // the numbers' place
        uint16_t count;    // how many numbers
        uint16_t argCount; // how many arguments (0: none kept)
        uint32_t types;    // each argument's Value::Type, 2 bits each from the lowest
    };
    static constexpr uint32_t kKindMask = 0xFFu;
    static constexpr uint32_t kAside = 0x100u;
    static constexpr uint32_t kPacked = 0x200u;
    static constexpr unsigned kLengthShift = 10;
    static constexpr size_t kMaxPackedArgs = 16;
    static constexpr unsigned kNumberShift = 12;  // numbers per chunk: 4096
    static constexpr size_t kNumberChunk = size_t{1} << kNumberShift;
    static constexpr size_t kPackedChunk = 1024;
    static constexpr unsigned kRecordShift = 12;  // records per chunk: 4096
    static constexpr size_t kRecordChunk = size_t{1} << kRecordShift;
    static constexpr unsigned kTextShift = 16;  // characters per chunk: 65536
    static constexpr size_t kTextChunk = size_t{1} << kTextShift;
    static constexpr size_t kAsideChunk = 256;

    const Record& Rec(size_t i) const {
        return records_[i >> kRecordShift][i & (kRecordChunk - 1)];
    }
    const Frib& AsideAt(uint32_t index) const {
        return aside_[index / kAsideChunk][index % kAsideChunk];
    }
    const Packed& PackedAt(uint32_t index) const {
        return packed_[index / kPackedChunk][index % kPackedChunk];
    }
    // Writes a record at `at` (the end, or a reserved place).
    void PlaceRecord(size_t at, const Record& rec);
    // The packed record of `frib`; false when packing cannot hold it.
    bool Pack(const Frib& frib, uint32_t* index);

    std::vector<std::unique_ptr<Record[]>> records_;
    std::vector<std::unique_ptr<char[]>> chars_;
    size_t charsUsed_ = 0;  // in the last chunk of chars_
    std::vector<std::unique_ptr<uint32_t[]>> numbers_;
    size_t numbersUsed_ = 0;  // in the last chunk of numbers_
    std::vector<std::unique_ptr<Packed[]>> packed_;
    uint32_t packedCount_ = 0;
    std::vector<std::unique_ptr<Frib[]>> aside_;
    uint32_t asideCount_ = 0;
    // The first chunk's room (it grows until it is a full chunk).
    size_t recordsCap_ = 0, charsCap_ = 0, numbersCap_ = 0, packedCap_ = 0, asideCap_ = 0;
    size_t size_ = 0;
};

}  // namespace qphost
