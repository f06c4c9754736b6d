// Input streams by name and over memory: reads, seeks and their bounds.
#include <cstring>
#include <fstream>

#include "tests/common/temp_dir.h"
#include "tests/pvgdi/pv_fixture.h"

namespace {

// Ten sample bytes, and tests that open them as a file and as memory. Both kinds of stream go
// through the same exercise function, so their reads, seeks and refusals have to agree exactly.
// Further tests cover refused opens, unknown handles, an empty stream, and the stream's handle
// used as the global memory block that it is.
const uint8_t kBytes[10] = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16};

class Input : public pvtest::PvTest {};

// The descriptor holds the address of a pointer to the bytes, not the pointer itself. That pointer
// is a local variable here, so the library can use it only during the open.
PVSTREAM openMemory(const void* bytes, uint32_t size) {
    void* data = const_cast<void*>(bytes);
    PVMemoryDescriptor d{};
    d.data = &data;
    d.size = size;
    return PV_OpenInput(nullptr, &d, 0);
}

// Reads, seeks and the end, the same over either kind of stream.
void exercise(PVSTREAM h) {
    uint8_t buf[16] = {};
    EXPECT_EQ(PV_ReadInput(h, buf, 4), 4);
    EXPECT_EQ(std::memcmp(buf, kBytes, 4), 0);
    // Origin 1 counts from the current position, 0 from the start and 2 from the end. A seek by 0
    // from the current position simply reports where the stream stands.
    EXPECT_EQ(PV_SeekInput(h, 0, 1), 4);
    EXPECT_EQ(PV_SeekInput(h, 0, 2), 10);
    EXPECT_EQ(PV_ReadInput(h, buf, 1), 0) << "0 at the end";
    EXPECT_EQ(PV_SeekInput(h, 8, 0), 8);
    // From position 8 only 2 of the 10 bytes are left, so 2 is returned for the 16 asked.
    EXPECT_EQ(PV_ReadInput(h, buf, 16), 2) << "a read is cut at the end";
    EXPECT_EQ(buf[1], 0x16);
    EXPECT_EQ(PV_SeekInput(h, 11, 0), -1) << "past the end";
    EXPECT_EQ(PV_SeekInput(h, -1, 0), -1) << "before the start";
    // Three before the end is 10 - 3 = 7. The refused seek that follows must leave this position
    // alone.
    EXPECT_EQ(PV_SeekInput(h, -3, 2), 7);
    EXPECT_EQ(PV_SeekInput(h, 0, 3), -1) << "no such origin";
    EXPECT_EQ(PV_SeekInput(h, 0, 1), 7) << "a refused seek leaves the position";
    EXPECT_EQ(PV_ReadInput(h, buf, -1), -1);
    EXPECT_EQ(PV_ReadInput(h, nullptr, 1), -1);
}

TEST_F(Input, ReadsAFileByName) {
    qptest::TempDir dir;
    std::string path = dir.file("p.wpg");
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the library opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
    PVSTREAM h = PV_OpenInput(path.c_str(), nullptr, 0);
    ASSERT_NE(h, 0);
    exercise(h);
    EXPECT_EQ(PV_CloseInput(h), 0);
}

TEST_F(Input, ReadsACopyOfMemory) {
    uint8_t copy[10];
    std::memcpy(copy, kBytes, sizeof copy);
    PVSTREAM h = openMemory(copy, sizeof copy);
    ASSERT_NE(h, 0);
    std::memset(copy, 0, sizeof copy);  // the stream has its own copy
    exercise(h);
    EXPECT_EQ(PV_CloseInput(h), 0);
}

TEST_F(Input, StreamBlockLeavesItsLastBytesToTheCaller) {
    PVSTREAM h = openMemory(kBytes, sizeof kBytes);
    ASSERT_NE(h, 0);
    // Room for the four bytes from 64 to 67, which the caller may use for itself and which start
    // as zero.
    ASSERT_GE(GlobalSize(h), 68u);
    uint8_t* block = static_cast<uint8_t*>(GlobalLock(h));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[64] | block[65] | block[66] | block[67], 0);
    block[64] = 1;
    block[66] = 1;
    GlobalUnlock(h);
    uint8_t b = 0;
    EXPECT_EQ(PV_ReadInput(h, &b, 1), 1) << "the caller's bytes do not disturb the stream";
    EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(PV_CloseInput(h), 0);
}

TEST_F(Input, RefusedOpensAndUnknownStreams) {
    EXPECT_EQ(PV_OpenInput("/nonexistent/p.wpg", nullptr, 0), 0);
    EXPECT_EQ(PV_OpenInput(nullptr, nullptr, 0), 0);
    EXPECT_EQ(PV_OpenInput("", nullptr, 0), 0);
    qptest::TempDir dir;
    EXPECT_EQ(PV_OpenInput(dir.path().c_str(), nullptr, 0), 0) << "a directory is not a picture";
    PVMemoryDescriptor d{};
    // Two different ways of having no bytes: here the address of the pointer is null, and further
    // down the address is valid but the pointer behind it is null.
    d.data = nullptr;
    d.size = 4;
    EXPECT_EQ(PV_OpenInput(nullptr, &d, 0), 0);
    void* none = nullptr;
    d.data = &none;
    EXPECT_EQ(PV_OpenInput(nullptr, &d, 0), 0) << "no bytes behind a size of 4";
    uint8_t b;
    // A number that no open call in this test returned.
    EXPECT_EQ(PV_ReadInput(12345, &b, 1), -1);
    EXPECT_EQ(PV_SeekInput(12345, 0, 0), -1);
    EXPECT_EQ(PV_CloseInput(12345), -1);
}

TEST_F(Input, EmptyMemoryIsAnEmptyStream) {
    void* none = nullptr;
    PVMemoryDescriptor d{};
    d.data = &none;
    // A null pointer is accepted when the size is 0, while the same pointer with a size of 4 is
    // refused.
    d.size = 0;
    PVSTREAM h = PV_OpenInput(nullptr, &d, 0);
    ASSERT_NE(h, 0);
    uint8_t b;
    EXPECT_EQ(PV_ReadInput(h, &b, 1), 0);
    EXPECT_EQ(PV_SeekInput(h, 0, 2), 0);
    EXPECT_EQ(PV_CloseInput(h), 0);
}

TEST_F(Input, BlockFreedBehindTheLibraryEndsTheStream) {
    PVSTREAM h = openMemory(kBytes, sizeof kBytes);
    ASSERT_NE(h, 0);
    // Frees the stream's memory without telling the library. The next read has to notice this and
    // fail, and after it the stream must no longer be counted as live.
    GlobalFree(h);
    uint8_t b;
    EXPECT_EQ(PV_ReadInput(h, &b, 1), -1);
    EXPECT_EQ(pvgdi::test::liveStreams(), 0u);
}

}  // namespace
