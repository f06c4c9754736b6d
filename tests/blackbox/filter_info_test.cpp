// The parameter block as CFilterInformation reads it, and the record it
// writes back, against hand-written bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "blackbox/filter_info.h"
#include "blackbox/wire/callbacks.h"

namespace {

// Allocates exactly as many bytes as the vector holds and leaves the block to the caller to free.
// The size matters as much as the content: NoEndTagStopsAtTheBlockSize gives four bytes with no
// end tag and expects reading to stop there.
HGLOBAL MakeBlock(const std::vector<uint8_t>& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, static_cast<uint32_t>(bytes.size()));
    if (uint8_t* p = static_cast<uint8_t*>(GlobalLock(h))) {
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // a length of zero.
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(h);
    }
    return h;
}

// Copies the block over its full GlobalSize, so a comparison also covers the bytes behind a
// written record and would show a write that ran too far.
std::vector<uint8_t> ReadBlock(HGLOBAL h) {
    std::vector<uint8_t> bytes(GlobalSize(h));
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    if (p && !bytes.empty()) std::memcpy(bytes.data(), p, bytes.size());
    GlobalUnlock(h);
    return bytes;
}

// Frees a global block at the end of a scope.
struct Block {
    // The Block owns its handle. The tests declare it before the CFilterInformation that reads it,
    // so the reader is destroyed first and the memory is freed after it.
    explicit Block(const std::vector<uint8_t>& bytes) : h(MakeBlock(bytes)) {}
    ~Block() { GlobalFree(h); }
    HGLOBAL h;
};

// The defaults are what a block with no records decodes to. Table mode and demand load therefore
// start at 1 and are switched off by tags 2 and 22, while the other fields start empty.
struct Expected {
    int16_t tableMode = 1;
    int16_t demandLoad = 1;
    int16_t merge = 0;
    int16_t firstRecord = 0;
    int16_t insert = 0;
    uint16_t filterNumber = 0;
    int16_t codePage = 0;
    uint32_t window = 0;
    uint32_t dlgParent = 0;
    HGLOBAL streams = 0;
    HGLOBAL commands = 0;
    // An empty string is different from null: {8, 1, 0} has a macro record with no characters, so
    // HasMacroParams must still be true.
    const char* macro = nullptr;  // null: no macro parameters
};

// In the bytes a record is a tag, a length and data, and the length counts its own byte. {18, 3,
// 0x34, 0x12} is tag 18 with a length byte and two data bytes, read as 0x1234.
struct BlockCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Expected expected;
};
// GoogleTest finds this overload by the argument's namespace and prints the case name in a failure
// instead of a dump of the struct's bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// Starts from the defaults, so a case states just the fields its bytes change. The parameter is a
// plain function pointer, so the lambdas passed here cannot capture anything.
Expected With(void (*edit)(Expected&)) {
    Expected e;
    edit(e);
    return e;
}

class ParamBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ParamBlockTest, Decodes) {
    const BlockCase& c = GetParam();
    const Expected& e = c.expected;
    Block block(c.bytes);
    // The window handle is passed by address, not by value. A null pointer is also accepted and
    // reads as handle 0, as MacroBytesAreKeptWhole checks.
    const uint16_t window = 0x4321;
    CFilterInformation info(&window, block.h, 0x55);
    EXPECT_EQ(info.GetWindowHandle(), 0x4321);
    EXPECT_EQ(info.GetGlobalHandle(), block.h);
    EXPECT_EQ(info.GetInstanceHandle(), 0x55);
    EXPECT_EQ(info.IsTableMode(), e.tableMode);
    EXPECT_EQ(info.IsEngineDemandLoad(), e.demandLoad);
    EXPECT_EQ(info.IsAMerge(), e.merge);
    EXPECT_EQ(info.GetFirstRecordOnly(), e.firstRecord);
    EXPECT_EQ(info.IsInsertMode(), e.insert);
    EXPECT_EQ(info.GetFilterNumber(), e.filterNumber);
    EXPECT_EQ(info.GetCodePageNumber(), e.codePage);
    EXPECT_EQ(info.GetWindow(), e.window);
    EXPECT_EQ(info.GetDlgParent(), e.dlgParent);
    EXPECT_EQ(info.FileCallBackHandle(), e.streams);
    EXPECT_EQ(info.CmdCallBackHandle(), e.commands);
    EXPECT_EQ(info.GetFieldBuffSize(), 0);
    EXPECT_EQ(info.cBuffSize, 0);
    // No case here names a stream table allocated by the test, so the file name must stay empty.
    // The FileNameTest cases cover a name that is found.
    EXPECT_EQ(info.GetFileName()[0], 0);
    if (e.macro) {
        ASSERT_TRUE(info.HasMacroParams());
        EXPECT_EQ(info.GetMacroParamsSize(), std::strlen(e.macro));
        // One byte more than the reported size is compared. For "abc" the size is 3 and the fourth
        // byte must be the NUL added to the copy.
        EXPECT_EQ(std::memcmp(info.GetMacroParams(), e.macro, std::strlen(e.macro) + 1), 0)
            << "the copy ends in a NUL";
    } else {
        EXPECT_FALSE(info.HasMacroParams());
        EXPECT_EQ(info.GetMacroParams(), nullptr);
    }
    // The low byte of GlobalFlags is the lock count. It must be back at zero while info is still
    // alive, so the constructor may not keep the parameter block locked.
    EXPECT_EQ(static_cast<unsigned>(GlobalFlags(block.h) & 0xFF), 0u) << "the block is unlocked again";
}

INSTANTIATE_TEST_SUITE_P(
    Records, ParamBlockTest,
    ::testing::Values(
        BlockCase{"OnlyTheEndTag", {0}, Expected()},
        BlockCase{"EmptyBlock", {}, Expected()},
        BlockCase{"EmptyMacroParameters", {8, 1, 0}, With([](Expected& e) { e.merge = 1; e.macro = ""; })},
        BlockCase{"MacroParameters", {8, 4, 'a', 'b', 'c', 0},
                  With([](Expected& e) { e.merge = 1; e.macro = "abc"; })},
        BlockCase{"MergeTag", {10, 1, 0}, With([](Expected& e) { e.merge = 1; })},
        BlockCase{"FirstRecordOnlyAlsoMerges", {21, 1, 0},
                  With([](Expected& e) { e.firstRecord = 1; e.merge = 1; })},
        // Tag 22 is two bytes whatever its length says: 18 is the next tag.
        BlockCase{"NoDemandLoadIsTwoBytes", {22, 5, 18, 3, 0x34, 0x12, 0},
                  With([](Expected& e) { e.demandLoad = 0; e.filterNumber = 0x1234; })},
        // Tag 2 with length 2 carries one data byte, skipped with it.
        BlockCase{"TableModeOffSkipsItsDataByte", {2, 2, 17, 18, 3, 7, 0, 0},
                  With([](Expected& e) { e.tableMode = 0; e.filterNumber = 7; })},
        BlockCase{"ValuesAreLittleEndian",
                  {17, 2, 1, 18, 3, 0x7b, 0x00, 19, 3, 0xff, 0xff, 20, 5, 0x78, 0x56, 0x34, 0x12,
                   23, 5, 0x01, 0x02, 0x03, 0x04, 0},
                  With([](Expected& e) {
                      e.insert = 1;
                      e.filterNumber = 123;
                      // The bytes 0xff 0xff are read as a signed 16-bit number, so the code page
                      // is -1 and not 65535.
                      e.codePage = -1;
                      e.window = 0x12345678;
                      // The bytes 01 02 03 04 have the lowest one first and so become 0x04030201,
                      // just as 78 56 34 12 becomes the window value above.
                      e.dlgParent = 0x04030201;
                  })},
        BlockCase{"CallbackHandles", {13, 3, 0x21, 0x7f, 14, 3, 0x22, 0x7f, 0},
                  With([](Expected& e) { e.streams = 0x7f21; e.commands = 0x7f22; })},
        BlockCase{"OtherTagsSkippedByLength", {1, 3, 9, 9, 15, 5, 1, 2, 3, 4, 16, 1, 99, 2, 8, 18, 3, 5, 0, 0},
                  With([](Expected& e) { e.filterNumber = 5; })},
        BlockCase{"EndTagStopsWhateverFollows", {0, 18, 3, 5, 0, 0}, Expected()},
        BlockCase{"NoEndTagStopsAtTheBlockSize", {18, 3, 5, 0}, With([](Expected& e) { e.filterNumber = 5; })},
        BlockCase{"RecordRunningPastTheBlockIsDropped", {17, 2, 1, 18, 3, 5},
                  With([](Expected& e) { e.insert = 1; })},
        BlockCase{"TagWithoutItsLengthByte", {17, 2, 1, 22}, With([](Expected& e) { e.insert = 1; })},
        BlockCase{"ZeroLengthEndsTheBlock", {17, 0, 18, 3, 5, 0, 0}, Expected()},
        BlockCase{"ShortStreamTableRecordIsSkipped", {13, 2, 0x44, 18, 3, 9, 0, 0},
                  With([](Expected& e) { e.filterNumber = 9; })},
        BlockCase{"ShortRecordsAreSkipped",
                  {18, 2, 7, 19, 1, 20, 4, 1, 2, 3, 23, 2, 1, 17, 1, 14, 2, 5, 0},
                  Expected()},
        BlockCase{"MergeKeptWhenMacroFollows", {10, 1, 8, 3, 'x', 'y', 0},
                  With([](Expected& e) { e.merge = 1; e.macro = "xy"; })}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST(ParamBlockMacroTest, MacroBytesAreKeptWhole) {
    // Length 5 covers itself and four data bytes, two of which, 0 and 0xff, would be damaged by
    // string handling.
    Block block({8, 5, 'a', 0, 'b', 0xff, 0});
    CFilterInformation info(nullptr, block.h, 0);
    ASSERT_TRUE(info.HasMacroParams());
    ASSERT_EQ(info.GetMacroParamsSize(), 4);
    // memcmp is needed because the macro holds a zero byte, where a string comparison would stop
    // after "a". The fifth byte compared is the closing NUL.
    EXPECT_EQ(std::memcmp(info.GetMacroParams(), "a\0b\xff\0", 5), 0);
    EXPECT_EQ(info.GetWindowHandle(), 0) << "no window pointer";
}

TEST(ParamBlockMacroTest, FailedCopyLeavesNoMacroButMerge) {
    Block block({8, 3, 'x', 'y', 0});
    // Armed after the block is allocated, so that the failure falls inside the constructor. With a
    // macro record it hits the macro copy. The logging holder, allocated later, still succeeds, so
    // just one allocation fails.
    W16_FailAllocationAfter(1);
    CFilterInformation info(nullptr, block.h, 0);
    // Setting 0 ends the forced failure before anything else in this process allocates.
    W16_FailAllocationAfter(0);
    EXPECT_FALSE(info.HasMacroParams());
    EXPECT_EQ(info.GetMacroParamsSize(), 0);
    // The merge flag comes from tag 8 being there and must not depend on whether its text could be
    // copied.
    EXPECT_EQ(info.IsAMerge(), 1);
    EXPECT_NE(info.GetLogging(), nullptr);
}

TEST(ParamBlockMacroTest, FailedLoggingHolderIsReported) {
    Block block({0});
    // The same count as in the test before, but without a macro record the next allocation is the
    // logging holder itself.
    W16_FailAllocationAfter(1);
    CFilterInformation info(nullptr, block.h, 0);
    W16_FailAllocationAfter(0);
    EXPECT_EQ(info.GetLogging(), nullptr);
}

// ---- the file name through the stream table ---------------------------------------

struct NameProbe {
    int calls = 0;
    bool bufferWasZeroed = false;
    HostStream stream = nullptr;
    size_t write = 0;  // bytes of 'A' written, up to the whole buffer
};
// The callback is a plain function, so it reports through this global. Its address also serves as
// the StreamObj of the table, which lets a test check that the right stream was passed.
NameProbe gProbe;

// Checks the buffer before writing to it, since the memset would destroy the evidence. It writes
// no NUL of its own, so a name ends properly only through the caller's zeroing and termination.
int16_t FakeGetStreamName(HostStream s, char* name125) {
    ++gProbe.calls;
    gProbe.stream = s;
    gProbe.bufferWasZeroed = true;
    for (size_t i = 0; i < CFilterInformation::kFileNameSize; ++i) {
        if (name125[i] != 0) gProbe.bufferWasZeroed = false;
    }
    std::memset(name125, 'A', gProbe.write);
    return 0;
}

class FileNameTest : public ::testing::Test {
protected:
    // The probe is shared by the tests, so counts from an earlier one must be cleared first.
    void SetUp() override { gProbe = NameProbe(); }
    void TearDown() override {
        // This runs after the test body, when its CFilterInformation is gone. That object keeps
        // the table locked while it lives, so the table must not be freed earlier.
        if (table) GlobalFree(table);
    }
    // A stream table of `size` bytes whose GetStreamName is the fake.
    void MakeTable(uint32_t size, bool withSlot = true) {
        // With size equal to the offset of GetStreamName, the table ends just before that pointer.
        // With withSlot false it has full size but a null pointer there.
        table = GlobalAlloc(GPTR, size);
        STREAMCALLBACKS full = {};
        full.StreamObj = &gProbe;
        if (withSlot) full.GetStreamName = FakeGetStreamName;
        uint8_t* p = static_cast<uint8_t*>(GlobalLock(table));
        // Copies no more than the smaller of the two sizes, so a short table is not written past
        // its end.
        std::memcpy(p, &full, size < sizeof full ? size : sizeof full);
        GlobalUnlock(table);
    }
    std::vector<uint8_t> Records() {
        // Builds a tag 13 record with the handle's low byte first. A handle 0x1234 gives {13, 3,
        // 0x34, 0x12, 0}; the record has room for 16 bits, so the handle must fit in them.
        return {13, 3, static_cast<uint8_t>(table), static_cast<uint8_t>(table >> 8), 0};
    }
    HGLOBAL table = 0;
};

TEST_F(FileNameTest, NameIsAtMost124BytesAndANul) {
    MakeTable(sizeof(STREAMCALLBACKS));
    // With no zero left by the callback, the name can end only if the last byte is set to NUL
    // after the call. That leaves 124 characters.
    gProbe.write = CFilterInformation::kFileNameSize;  // fills the whole buffer
    Block block(Records());
    CFilterInformation info(nullptr, block.h, 0);
    EXPECT_EQ(gProbe.calls, 1);
    EXPECT_TRUE(gProbe.bufferWasZeroed);
    EXPECT_EQ(gProbe.stream, &gProbe) << "called with the table's StreamObj";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.GetFileName())), std::string(124, 'A'));
    EXPECT_EQ(info.FileCallBackHandle(), table);
    // A count of 1 shows that the lock taken to look up the name was released again and the
    // holder's lock is the one remaining.
    EXPECT_EQ(static_cast<unsigned>(GlobalFlags(table) & 0xFF), 1u) << "locked once, by the logging holder only";
}

TEST_F(FileNameTest, ShortNameIsKept) {
    MakeTable(sizeof(STREAMCALLBACKS));
    gProbe.write = 5;
    Block block(Records());
    CFilterInformation info(nullptr, block.h, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.GetFileName())), "AAAAA");
}

TEST_F(FileNameTest, TableWithoutTheSlotIsNotCalled) {
    // Reading the slot here would go beyond the end of the table, so its size has to be checked
    // before the pointer.
    MakeTable(static_cast<uint32_t>(offsetof(STREAMCALLBACKS, GetStreamName)));
    Block block(Records());
    CFilterInformation info(nullptr, block.h, 0);
    EXPECT_EQ(gProbe.calls, 0);
    EXPECT_EQ(info.GetFileName()[0], 0);
    EXPECT_EQ(info.GetLogging()->GetStreamCallBacks(), nullptr) << "a short table is not used";
}

TEST_F(FileNameTest, NullSlotIsNotCalled) {
    // The size is sufficient in this case, so it is the null check that must prevent the call.
    MakeTable(sizeof(STREAMCALLBACKS), false);
    Block block(Records());
    CFilterInformation info(nullptr, block.h, 0);
    EXPECT_EQ(gProbe.calls, 0);
    EXPECT_EQ(info.GetFileName()[0], 0);
}

// ---- the record written back ----------------------------------------------------------

TEST(BlackBoxRecordTest, WritesSevenBytesAtTheStart) {
    Block block({13, 3, 1, 2, 14, 3, 3, 4, 0, 0xEE});
    CFilterInformation info(nullptr, block.h, 0);
    EXPECT_EQ(info.StoreBlackBoxState(0x04030201), 1);
    // The record is tag 15, length 5, the value with its low byte first and an end tag. It
    // replaces the first seven bytes, whatever records stood there, and the last three, 4, 0 and
    // 0xEE, stay as they were.
    EXPECT_EQ(ReadBlock(block.h), (std::vector<uint8_t>{15, 5, 1, 2, 3, 4, 0, 4, 0, 0xEE}));
    // Six is the tag, the length and the four value bytes: one less than the seven bytes written,
    // which include the end tag.
    EXPECT_EQ(info.cBuffSize, 6);
}

TEST(BlackBoxRecordTest, ExactlySevenBytesIsEnough) {
    Block block({0, 0, 0, 0, 0, 0, 0});
    CFilterInformation info(nullptr, block.h, 0);
    EXPECT_EQ(info.StoreBlackBoxState(1), 1);
    EXPECT_EQ(ReadBlock(block.h), (std::vector<uint8_t>{15, 5, 1, 0, 0, 0, 0}));
}

TEST(BlackBoxRecordTest, RefusedOnABlockSmallerThanTheRecord) {
    Block block({18, 3, 5, 0, 0, 0});
    CFilterInformation info(nullptr, block.h, 0);
    EXPECT_EQ(info.StoreBlackBoxState(1), 0);
    // With six bytes there is room for all but the end tag, yet nothing may be written. A refused
    // store leaves both the block and cBuffSize untouched.
    EXPECT_EQ(ReadBlock(block.h), (std::vector<uint8_t>{18, 3, 5, 0, 0, 0}));
    EXPECT_EQ(info.cBuffSize, 0);
}

TEST(BlackBoxRecordTest, RefusedWithoutABlock) {
    // A zero handle is allowed: the constructor then leaves the defaults, and storing has nowhere
    // to write.
    CFilterInformation info(nullptr, 0, 0);
    EXPECT_EQ(info.StoreBlackBoxState(1), 0);
    EXPECT_EQ(info.IsTableMode(), 1);
}

}  // namespace
