// The field readers over an input stream in memory: formats, byte order,
// fixed point, the end of the input and the end of the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pvgdi/pvgdi9.h"
#include "pvgdi/pvgdi_test.h"
#include "wpg/field_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An input stream over bytes, closed at the end.
struct MemoryInput {
    // The bytes are copied into the member before the stream is opened on them, so a test may pass
    // a temporary such as Bytes(16, 1). By default values are in stored order and floats are fixed
    // point. Do not copy a MemoryInput: both destructors would close the same stream.
    explicit MemoryInput(const Bytes& bytes, uint16_t swap = 0, uint16_t fixed = 1) : data(bytes) {
        void* address = data.data();
        PVMemoryDescriptor d;
        std::memset(&d, 0, sizeof d);
        d.data = &address;
        d.size = static_cast<uint32_t>(data.size());
        in.stream = PV_OpenInput(nullptr, &d, 0);
        wpg::SetInputByteOrder(in.stream, swap, fixed);
    }
    ~MemoryInput() { PV_CloseInput(in.stream); }
    // Seeking by 0 from the current place (origin 1) moves nothing and returns the position.
    int32_t position() const { return PV_SeekInput(in.stream, 0, 1); }
    Bytes data;
    wpg::RecordInput in;
};

// Fits the format 4CL4C2S exactly: 4 + 4 + 4 + 2 x 2 = 16 bytes.
const Bytes kHeader = {0xFF, 0x57, 0x50, 0x43, 0x10, 0x00, 0x00, 0x00,
                       0x01, 0x16, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST(FieldFormat, FormatsTable) {
    // C takes 1 byte, S 2 and L 4, and a number in front repeats the letter. The result is the
    // number of records when all were read, 0 when the input ended, even after a complete first
    // record, and -1 for a bad format. A group reads no input but reserves its largest
    // alternative: C(S|L|2C)C reads 2 bytes and fills 1 + 4 + 1 = 6. A bad letter reads nothing,
    // even when good ones stand before it.
    struct Case {
        const char* what;
        Bytes input;
        const char* format;
        uint16_t records;
        int32_t result;
        Bytes expected;  // the destination afterwards (0xEE = untouched)
        int32_t consumed;
    } cases[] = {
        {"WPG header", kHeader, "4CL4C2S", 1, 1,
         {0xFF, 0x57, 0x50, 0x43, 0x10, 0, 0, 0, 0x01, 0x16, 0x02, 0, 0, 0, 0, 0}, 16},
        {"brackets skip the destination", {1, 2, 3, 4}, "[C]3C", 1, 1, {0xEE, 1, 2, 3}, 3},
        {"braces and P mark nothing", Bytes(20, 9), "S{2S}{2S}5S", 1, 1, Bytes(20, 9), 20},
        {"lower case letters", {1, 0, 2, 0}, "s1s", 1, 1, {1, 0, 2, 0}, 4},
        {"a group reserves its largest alternative", {5, 6}, "C(S|L|2C)C", 1, 1, {5, 0xEE, 0xEE, 0xEE, 0xEE, 6}, 2},
        {"nested groups", {5, 6}, "C(S|(D)|C)C", 1, 1,
         {5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 6}, 2},
        {"two records", {1, 0, 2, 0}, "S", 2, 2, {1, 0, 2, 0}, 4},
        {"one and a half records", {1, 0, 2, 0, 3, 0}, "2S", 2, 0, {1, 0, 2, 0, 3, 0, 0xEE, 0xEE}, 6},
        {"a value cut short is the end", {1, 2, 3}, "L", 1, 0, {0xEE, 0xEE, 0xEE, 0xEE}, 3},
        {"empty input", {}, "C", 1, 0, {0xEE}, 0},
        {"unknown letter", {1, 2}, "CXC", 1, -1, {0xEE, 0xEE}, 0},
        {"repeat count too large", {1}, "99999999C", 1, -1, {}, 0},
    };
    for (const Case& c : cases) {
        pvgdi::test::reset();
        MemoryInput m(c.input);
        Bytes dst(c.expected.size(), 0xEE);
        uint8_t scratch = 0;
        // data() of an empty vector may be null. The scratch byte gives the reader a real address
        // while the size passed stays 0.
        int32_t r = wpg::FieldFormatReader(m.in, c.format, dst.empty() ? &scratch : dst.data(),
                                           static_cast<uint32_t>(dst.size()), c.records);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(dst, c.expected) << c.what;
        EXPECT_EQ(m.position(), c.consumed) << c.what;
    }
}

TEST(FieldFormat, DestinationTooSmallReadsNothing) {
    MemoryInput m(kHeader);
    // One byte less than the 16 the format needs. The size is checked before the first read, so
    // the position stays 0 and there is no half-filled result.
    uint8_t dst[15];
    EXPECT_EQ(wpg::FieldFormatReader(m.in, "4CL4C2S", dst, sizeof dst, 1), -1);
    EXPECT_EQ(m.position(), 0);
}

TEST(FieldFormat, GroupAndRecordSizes) {
    // A count before a group does not multiply it, so 3(L) is 4. A group that is not closed still
    // counts what it holds, and a space is a bad letter.
    struct Case { const char* format; int32_t size; } cases[] = {
        {"4CL4C2S", 16}, {"[C]3C", 4}, {"C(S|L|2C)C", 6}, {"3(L)", 4}, {"(S|", 2}, {"F D", -1},
        {"", 0}, {"FD", 12}, {"10C", 10},
    };
    for (const Case& c : cases) EXPECT_EQ(wpg::FormatRecordSize(c.format), c.size) << c.format;
    uint32_t size = 0;
    const char* f = "C(S|(L|D)|3C)S";
    // Measuring starts at index 1, the opening bracket. The alternatives take 2, 8 (the larger of
    // L and D) and 3 bytes, so the group reserves 8, and its closing bracket stands at index 12.
    EXPECT_EQ(wpg::FormatSize(f, 1, size), 12u);  // position of the closing ')'
    EXPECT_EQ(size, 8u);
}

TEST(FieldFormat, ByteOrderAndFixedPoint) {
    struct Case {
        const char* what;
        Bytes input;
        uint16_t swap, fixed;
        const char* format;
        Bytes expected;
    } cases[] = {
        {"words as stored", {0x34, 0x12}, 0, 1, "S", {0x34, 0x12}},
        {"words swapped", {0x12, 0x34}, 1, 1, "S", {0x34, 0x12}},
        {"longs reversed", {1, 2, 3, 4}, 1, 1, "L", {4, 3, 2, 1}},
        {"bytes never swapped", {1, 2}, 1, 1, "2C", {1, 2}},
    };
    for (const Case& c : cases) {
        MemoryInput m(c.input, c.swap, c.fixed);
        Bytes dst(c.expected.size(), 0);
        EXPECT_EQ(wpg::FieldFormatReader(m.in, c.format, dst.data(), static_cast<uint32_t>(dst.size()), 1), 1) << c.what;
        EXPECT_EQ(dst, c.expected) << c.what;
    }
    // In fixed point the long is divided by 65536: 0x00018000 is 98304, which gives 1.5, and
    // 0xFFFE8000 is -98304, which gives -1.5. With fixed = 0 the bits are an IEEE float,
    // 0x3FC00000. 1.5 has an exact binary form, so comparing for equality is sound.
    struct Real { Bytes input; uint16_t swap, fixed; float value; } reals[] = {
        {{0x00, 0x80, 0x01, 0x00}, 0, 1, 1.5f},
        {{0x00, 0x80, 0xFE, 0xFF}, 0, 1, -1.5f},
        {{0x00, 0x00, 0xC0, 0x3F}, 0, 0, 1.5f},
        {{0x3F, 0xC0, 0x00, 0x00}, 1, 0, 1.5f},
    };
    for (const Real& c : reals) {
        MemoryInput m(c.input, c.swap, c.fixed);
        float f = 0;
        EXPECT_EQ(wpg::ReadFloats(m.in, &f, 1), 1);
        EXPECT_EQ(f, c.value);
    }
    // This input has the fixed point setting on, yet the eight bytes are read as the IEEE double
    // 0x3FF8000000000000. The setting applies to floats and not to doubles.
    MemoryInput d({0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
    double v = 0;
    EXPECT_EQ(wpg::ReadDoubles(d.in, &v, 1), 1);
    EXPECT_EQ(v, 1.5);
}

// Inside a record no read passes its end: the value that would is not
// read at all, and the record's bytes stay where they are.
TEST(RecordBounds, ReadsStopAtTheRecordEnd) {
    // In the second case S takes 2 of the 5 bytes and L needs 4 of the remaining 3, so the read
    // stops with 2 consumed and 3 left. The input itself holds 16 bytes, so it is the record that
    // sets the limit in these cases.
    struct Case {
        const char* what;
        uint32_t record;
        const char* format;
        int32_t result;
        int32_t consumed;
        uint32_t left;
    } cases[] = {
        {"fits", 6, "SL", 1, 6, 0},
        {"a long passes the end", 5, "SL", wpg::kReadPastRecord, 2, 3},
        {"an empty record", 0, "C", wpg::kReadPastRecord, 0, 0},
        {"skipped fields are not read", 2, "[L]2C", 1, 2, 0},
    };
    for (const Case& c : cases) {
        MemoryInput m(Bytes(16, 1));
        wpg::BeginRecord(m.in, c.record);
        uint8_t dst[16];
        EXPECT_EQ(wpg::FieldFormatReader(m.in, c.format, dst, sizeof dst, 1), c.result) << c.what;
        EXPECT_EQ(m.position(), c.consumed) << c.what;
        EXPECT_EQ(m.in.left, c.left) << c.what;
    }
}

TEST(RecordBounds, TypedReadsSkipsAndTheRestOfTheRecord) {
    MemoryInput m(Bytes{1, 0, 2, 0, 3, 0, 4, 0, 9, 9});
    // The record covers 7 of the 10 bytes. Two words take 4 and leave 3, so skipping 4 and reading
    // a long are both refused without moving. The byte read then gives 3, and skipping the rest
    // moves from 5 to 7 and lifts the bound.
    wpg::BeginRecord(m.in, 7);
    uint16_t w[2];
    EXPECT_EQ(wpg::ReadWords(m.in, w, 2), 2);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], 2);
    EXPECT_EQ(wpg::SkipInput(m.in, 4), wpg::kReadPastRecord);
    EXPECT_EQ(m.position(), 4);
    uint32_t l = 0;
    EXPECT_FALSE(wpg::ReadLong(m.in, l));
    uint8_t b = 0;
    EXPECT_TRUE(wpg::ReadByte(m.in, b));
    EXPECT_EQ(b, 3);
    EXPECT_EQ(wpg::SkipRestOfRecord(m.in), 0);
    EXPECT_EQ(m.position(), 7);
    EXPECT_FALSE(m.in.bounded);
    // Outside a record reads go to the end of the input.
    uint8_t rest[3];
    EXPECT_EQ(wpg::ReadBytes(m.in, rest, 3), 3);
    EXPECT_EQ(wpg::ReadBytes(m.in, rest, 1), 0);
}

TEST(RecordBounds, BadStreams) {
    wpg::RecordInput none;
    uint8_t b = 0;
    // Any result below 1 will do: the test asks that no byte is delivered and leaves the exact
    // failure value open.
    EXPECT_LT(wpg::ReadBytes(none, &b, 1), 1);
    EXPECT_EQ(wpg::SetInputByteOrder(0, 0, 1), -1);
    EXPECT_EQ(wpg::SkipInput(none, 1), -1);
}

}  // namespace
