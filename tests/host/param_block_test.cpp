// The parameter block against hand-written bytes.
#include "host/driver/param_block_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using qphost::ParamBlockSpec;

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. On
// failure the encoder's error text is printed and the test goes on with whatever bytes there are.
std::vector<uint8_t> Encode(const ParamBlockSpec& spec) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(qphost::EncodeParamBlock(spec, &bytes, &error)) << error;
    return bytes;
}

// The bytes within most of these values differ, so a swapped byte order shows up in the expected
// blocks.
ParamBlockSpec Handles() {
    ParamBlockSpec spec;
    spec.streamTable = 0x0102;
    spec.commandTable = 0x0304;
    spec.window = 0x00000100;
    spec.dialogParent = 0x0A0B0C0D;
    return spec;
}

// Each record is a tag, a length byte that counts itself and the data, then the data, low byte
// first. A word therefore has length 3 and a double word length 5. A single 0 tag closes the
// block, for 29 bytes in all.
TEST(ParamBlock, DefaultsGiveTheFixedRecordsOnly) {
    const std::vector<uint8_t> expected = {
        0x0D, 0x03, 0x02, 0x01,              // 13 stream table
        0x0E, 0x03, 0x04, 0x03,              // 14 command table
        0x12, 0x03, 0x00, 0x00,              // 18 filter number 0
        0x13, 0x03, 0x00, 0x00,              // 19 code page 0
        0x14, 0x05, 0x00, 0x01, 0x00, 0x00,  // 20 window
        0x17, 0x05, 0x0D, 0x0C, 0x0B, 0x0A,  // 23 dialog parent
        0x00,
    };
    EXPECT_EQ(Encode(Handles()), expected);
}

// Options follow the fixed records in the order listed here, not in tag order. Plain switches have
// length 1 and no data, while insert carries a byte of 1.
TEST(ParamBlock, EveryOptionInItsPlace) {
    ParamBlockSpec spec = Handles();
    spec.filterNumber = 123;
    spec.codePage = -1;
    spec.insert = true;
    spec.tableModeOff = true;
    spec.macro = std::string("a\x01" "b");
    spec.merge = true;
    spec.firstRecordOnly = true;
    spec.noDemandLoad = true;
    const std::vector<uint8_t> expected = {
        0x0D, 0x03, 0x02, 0x01, 0x0E, 0x03, 0x04, 0x03,
        0x12, 0x03, 0x7B, 0x00,              // 18 filter number 123
        0x13, 0x03, 0xFF, 0xFF,              // 19 code page -1
        0x14, 0x05, 0x00, 0x01, 0x00, 0x00, 0x17, 0x05, 0x0D, 0x0C, 0x0B, 0x0A,
        0x11, 0x02, 0x01,                    // 17 insert
        0x02, 0x01,                          // 2 table mode off
        0x08, 0x04, 'a', 0x01, 'b',          // 8 macro parameters
        0x0A, 0x01,                          // 10 merge
        0x15, 0x01,                          // 21 first record only
        0x16, 0x01,                          // 22 no demand load
        0x00,
    };
    EXPECT_EQ(Encode(spec), expected);
}

TEST(ParamBlock, MacroParametersMustFitOneLengthByte) {
    ParamBlockSpec spec = Handles();
    // An empty macro string that is set still gets a record, with length 1 and no data; the last 0
    // is the end tag.
    spec.macro = std::string();
    std::vector<uint8_t> bytes = Encode(spec);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()),
              (std::vector<uint8_t>{0x08, 0x01, 0x00}));
    spec.macro = std::string(254, 'm');
    // The 29 fixed bytes, then tag and length, then the text. 254 characters make the length byte
    // 255, its largest value, so one more must be refused.
    EXPECT_EQ(Encode(spec).size(), 29u + 2u + 254u);
    spec.macro = std::string(255, 'm');
    std::string error;
    EXPECT_FALSE(qphost::EncodeParamBlock(spec, &bytes, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ParamBlock, GlobalBlockHoldsTheBytesAndReadsTheBlackBoxBack) {
    const std::vector<uint8_t> tiny = {0x00};
    HGLOBAL h = qphost::AllocParamBlock(tiny);
    ASSERT_NE(h, 0);
    // Seven bytes are the tag, the length, a four-byte id and the end tag, so even a one-byte
    // parameter block must be allocated larger.
    EXPECT_GE(GlobalSize(h), 7u);  // room for the record written back
    uint32_t id = 0;
    EXPECT_FALSE(qphost::ReadBlackBoxRecord(h, &id));

    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    const uint8_t record[7] = {0x0F, 0x05, 0xD4, 0xC3, 0xB2, 0xA1, 0x00};
    std::memcpy(p, record, 7);
    GlobalUnlock(h);
    ASSERT_TRUE(qphost::ReadBlackBoxRecord(h, &id));
    EXPECT_EQ(id, 0xA1B2C3D4u);

    p = static_cast<uint8_t*>(GlobalLock(h));
    // The id bytes are unchanged; only the closing byte differs, and that alone must make the read
    // fail.
    p[6] = 0x0D;  // not closed by a 0 tag: not the record
    GlobalUnlock(h);
    EXPECT_FALSE(qphost::ReadBlackBoxRecord(h, &id));
    GlobalFree(h);

    const std::vector<uint8_t> bytes = Encode(Handles());
    h = qphost::AllocParamBlock(bytes);
    ASSERT_NE(h, 0);
    p = static_cast<uint8_t*>(GlobalLock(h));
    // Only the first bytes.size() bytes are compared, since the block may be larger than what was
    // put in it.
    EXPECT_EQ(std::vector<uint8_t>(p, p + bytes.size()), bytes);
    GlobalUnlock(h);
    GlobalFree(h);
}

}  // namespace
