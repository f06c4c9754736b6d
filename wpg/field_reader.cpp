// Typed readers over the input stream, bounded by the current record, and
// the format-driven field reader.
#include "wpg/field_reader.h"

#include <cctype>
#include <cstring>

namespace wpg {
namespace {

// Reads values from the rendering library's stream into native memory, singly, in arrays or laid
// out by a format text. The typed reads all pass through readField, which asks byteOrder how the
// stream stores its values and takes them one by one from readValue, where the record's bound is
// kept. FieldFormatReader sizes the whole job with recordSize before it walks the same text again
// and reads. SetInputByteOrder must run before the reads it is meant for, because the order is
// looked up in the stream block on each call.
constexpr uint32_t kMaxRepeat = 65535;
// Bounds the recursion of groupSize, so that a long run of opening parentheses cannot use up the
// stack.
constexpr int kMaxGroupDepth = 16;

struct ByteOrder {
    bool swap = false;
    bool fixedPoint = false;
};

// Only the value 1 turns a flag on. A stream that is 0, too small or cannot be locked gives the
// default order, little-endian with ordinary floats, and no error.
ByteOrder byteOrder(PVSTREAM stream) {
    ByteOrder order;
    if (stream == 0 || GlobalSize(stream) < PV_STREAM_BLOCK_SIZE) return order;
    const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(stream));
    if (!block) return order;
    order.swap = (block[64] | (block[65] << 8)) == 1;
    order.fixedPoint = (block[66] | (block[67] << 8)) == 1;
    GlobalUnlock(stream);
    return order;
}

// One value of size bytes into out: size on success, 0 at the end of the
// input (a value cut short counts as the end), a negative status on an
// error, kReadPastRecord when it would pass the record.
int32_t readValue(RecordInput& in, uint8_t* out, uint32_t size) {
    // Tested before the read so that nothing is consumed: with 3 bytes left, a 4-byte value fails
    // and the position stays where it was.
    if (in.bounded && in.left < size) return kReadPastRecord;
    int32_t got = PV_ReadInput(in.stream, out, static_cast<int32_t>(size));
    // The bytes that really arrived are charged to the record, even for a value cut short. The
    // clamp keeps the unsigned count from wrapping below 0.
    if (got > 0 && in.bounded) in.left -= static_cast<uint32_t>(got) < in.left ? static_cast<uint32_t>(got) : in.left;
    if (got < 0) return got;
    if (static_cast<uint32_t>(got) != size) return 0;
    return got;
}

void reverse(uint8_t* p, uint32_t n) {
    for (uint32_t i = 0; i < n / 2; ++i) {
        uint8_t t = p[i];
        p[i] = p[n - 1 - i];
        p[n - 1 - i] = t;
    }
}

// A result of 0 means the character is no field letter; the format walkers use this as their test.
uint32_t letterSize(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'C': return 1;
    case 'S': return 2;
    case 'L':
    case 'F': return 4;
    case 'D': return 8;
    default: return 0;
    }
}

// count values of one letter (C, S, L, F, D) into dst, native values
// packed one after another. Stored little-endian unless the stream says
// otherwise; F is a 16.16 fixed-point number when the stream says so.
// Returns count, or the failing read's status.
int32_t readField(RecordInput& in, uint8_t* dst, uint32_t count, char letter) {
    const uint32_t size = letterSize(letter);
    const ByteOrder order = byteOrder(in.stream);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t raw[8];
        int32_t status = readValue(in, raw, size);
        // Values read before the failure are already in dst and gone from the stream, so a caller
        // must not take dst as untouched.
        if (status <= 0) return status;
        // After this raw is little-endian, and the shifts below work on a host of either byte
        // order: a word stored as 12 34 becomes 34 12 and gives 0x1234.
        if (order.swap) reverse(raw, size);
        uint64_t v = 0;
        for (uint32_t b = 0; b < size; ++b) v |= uint64_t{raw[b]} << (8 * b);
        uint8_t* out = dst + uint64_t{i} * size;
        // The cases are capitals only and default means D, so the letter must arrive upper-cased,
        // as it does from the callers here.
        switch (letter) {
        case 'C': *out = raw[0]; break;
        case 'S': {
            uint16_t w = static_cast<uint16_t>(v);
            // Copied bytewise because packed fields need not be aligned: in "CS" the word starts
            // at offset 1.
            std::memcpy(out, &w, 2);
            break;
        }
        case 'L': {
            uint32_t l = static_cast<uint32_t>(v);
            std::memcpy(out, &l, 4);
            break;
        }
        case 'F': {
            uint32_t l = static_cast<uint32_t>(v);
            float f;
            if (order.fixedPoint) {
                int32_t fixed;
                std::memcpy(&fixed, &l, 4);
                // The stored number is signed and counts 65536ths: 0x00018000 is 98304, which
                // gives 1.5.
                f = static_cast<float>(fixed / 65536.0);
            } else {
                std::memcpy(&f, &l, 4);
            }
            std::memcpy(out, &f, 4);
            break;
        }
        default: {
            double d;
            std::memcpy(&d, &v, 8);
            std::memcpy(out, &d, 8);
            break;
        }
        }
    }
    return static_cast<int32_t>(count);
}

// Leaves pos on the first character after the digits. No digits mean 1, while "0L" really gives 0.
// The limit is tested after each digit, so count cannot overflow before it is refused.
bool readCount(const char* format, uint32_t& pos, uint32_t& count) {
    count = 0;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(format[pos]))) {
        count = count * 10 + static_cast<uint32_t>(format[pos] - '0');
        if (count > kMaxRepeat) return false;
        digits = true;
        ++pos;
    }
    if (!digits) count = 1;
    return true;
}


// Bars separate alternatives that share the same space, so a group is as large as its largest one:
// "(2S|D|3C)" has 4, 8 and 3 bytes and gives 8. pos must stand on the opening parenthesis.
uint32_t groupSize(const char* format, uint32_t pos, uint32_t& size, int depth) {
    size = 0;
    uint32_t alternative = 0;
    ++pos;  // past '('
    while (format[pos] && format[pos] != ')') {
        uint32_t count = 1;
        if (!readCount(format, pos, count)) count = kMaxRepeat;
        char c = format[pos];
        if (!c) break;
        if (c == '(') {
            uint32_t inner = 0;
            if (depth < kMaxGroupDepth) pos = groupSize(format, pos, inner, depth + 1);
            else while (format[pos] && format[pos] != ')') ++pos;
            alternative += inner;
            // At the end of the text the loop must stop here, since the step below would move past
            // the terminating zero.
            if (!format[pos]) break;
        } else if (c == '|') {
            if (alternative > size) size = alternative;
            alternative = 0;
        } else {
            alternative += count * letterSize(c);
        }
        ++pos;
    }
    if (alternative > size) size = alternative;
    return pos;
}

// Destination bytes of one record, or -1 for a malformed format.
int64_t recordSize(const char* format) {
    // Summed in 64 bits so that a long format cannot wrap; FormatRecordSize refuses totals above
    // 0x7FFFFFFF. "4CL4C2S" gives 4 + 4 + 4 + 4 = 16.
    int64_t size = 0;
    uint32_t pos = 0;
    while (format[pos]) {
        uint32_t count = 1;
        if (!readCount(format, pos, count)) return -1;
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[pos])));
        if (!c) break;
        if (letterSize(c)) {
            size += int64_t{count} * letterSize(c);
        } else if (c == '(') {
            uint32_t group = 0;
            pos = groupSize(format, pos, group, 0);
            size += group;
            if (!format[pos]) break;
        } else if (!std::strchr("[]){}|P", c)) {
            return -1;
        }
        ++pos;
    }
    return size;
}

}  // namespace

void BeginRecord(RecordInput& in, uint32_t length) {
    in.bounded = true;
    in.left = length;
}

void EndRecord(RecordInput& in) {
    in.bounded = false;
    in.left = 0;
}

int32_t SkipInput(RecordInput& in, uint32_t count) {
    if (in.bounded && count > in.left) return kReadPastRecord;
    // The seek takes a signed 32-bit offset; a larger count would turn negative and move
    // backwards.
    if (count > 0x7FFFFFFFu) return -1;
    if (count == 0) return 0;
    if (PV_SeekInput(in.stream, static_cast<int32_t>(count), 1) < 0) return -1;
    if (in.bounded) in.left -= count;
    return 0;
}

int32_t SkipRestOfRecord(RecordInput& in) {
    int32_t status = in.bounded ? SkipInput(in, in.left) : 0;
    // The record ends even if the skip failed, so later reads are unbounded and the caller has to
    // check the status first.
    EndRecord(in);
    return status;
}

// The words are written lowest byte first, as byteOrder reads them back. Values other than 1 are
// stored but count as off.
int16_t SetInputByteOrder(PVSTREAM stream, uint16_t swapBytes, uint16_t fixedPoint) {
    if (stream == 0 || GlobalSize(stream) < PV_STREAM_BLOCK_SIZE) return -1;
    uint8_t* block = static_cast<uint8_t*>(GlobalLock(stream));
    if (!block) return -1;
    block[64] = static_cast<uint8_t>(swapBytes);
    block[65] = static_cast<uint8_t>(swapBytes >> 8);
    block[66] = static_cast<uint8_t>(fixedPoint);
    block[67] = static_cast<uint8_t>(fixedPoint >> 8);
    GlobalUnlock(stream);
    return 0;
}

int32_t ReadBytes(RecordInput& in, uint8_t* dst, uint32_t count) { return readField(in, dst, count, 'C'); }

int32_t ReadWords(RecordInput& in, uint16_t* dst, uint32_t count) {
    return readField(in, reinterpret_cast<uint8_t*>(dst), count, 'S');
}

int32_t ReadLongs(RecordInput& in, uint32_t* dst, uint32_t count) {
    return readField(in, reinterpret_cast<uint8_t*>(dst), count, 'L');
}

int32_t ReadFloats(RecordInput& in, float* dst, uint32_t count) {
    return readField(in, reinterpret_cast<uint8_t*>(dst), count, 'F');
}

int32_t ReadDoubles(RecordInput& in, double* dst, uint32_t count) {
    return readField(in, reinterpret_cast<uint8_t*>(dst), count, 'D');
}

// Comparing with 1 turns the end of the input, a read error and a crossed record end all into
// false; value then keeps what it held.
bool ReadByte(RecordInput& in, uint8_t& value) { return ReadBytes(in, &value, 1) == 1; }
bool ReadWord(RecordInput& in, uint16_t& value) { return ReadWords(in, &value, 1) == 1; }
bool ReadLong(RecordInput& in, uint32_t& value) { return ReadLongs(in, &value, 1) == 1; }

uint32_t FormatSize(const char* format, uint32_t pos, uint32_t& size) {
    return groupSize(format, pos, size, 0);
}

int32_t FormatRecordSize(const char* format) {
    if (!format) return -1;
    int64_t size = recordSize(format);
    return size > 0x7FFFFFFF ? -1 : static_cast<int32_t>(size);
}

int32_t FieldFormatReader(RecordInput& in, const char* format, void* dst, uint32_t dstSize,
                          uint16_t records) {
    int32_t size = FormatRecordSize(format);
    // The loop below writes through out without a check of its own and relies on this one. The
    // product is taken in 64 bits, so a large size times records cannot wrap and pass.
    if (size < 0 || !dst || uint64_t{static_cast<uint32_t>(size)} * records > dstSize) return -1;
    uint8_t* out = static_cast<uint8_t*>(dst);
    int32_t status = 1;
    uint16_t done = 0;
    while (done < records && status > 0) {
        // Reset for each record, so a '[' left open does not carry over into the next one.
        bool skipping = false;
        uint32_t pos = 0;
        while (format[pos] && status > 0) {
            uint32_t count = 1;
            // The result can be ignored: recordSize walked the same positions and has already
            // refused a count that is too large.
            readCount(format, pos, count);
            char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[pos])));
            if (!c) break;
            if (uint32_t n = letterSize(c)) {
                if (!skipping && count > 0) status = readField(in, out, count, c);
                // out moves on even when the field is skipped: its bytes in dst stay as they were,
                // nothing is taken from the input, and later fields keep their offsets.
                out += uint64_t{count} * n;
            } else if (c == '[') {
                skipping = true;
            } else if (c == ']') {
                skipping = false;
            } else if (c == '(') {
                uint32_t group = 0;
                // A group reads nothing from the input; it only reserves the space of its largest
                // alternative in dst.
                pos = groupSize(format, pos, group, 0);
                out += group;
                if (!format[pos]) break;
            }
            ++pos;
        }
        if (status > 0) ++done;
    }
    // A failure returns its status, not the number of records already stored.
    return status > 0 ? done : status;
}

}  // namespace wpg
