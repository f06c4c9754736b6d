// libwin16's metafile handles.
#include <gtest/gtest.h>

#include <cstring>

#include "win16/win16.h"

namespace {

// Checks metafile handles through the calls that create, read, count and delete them. Creation
// copies the bytes, a deleted handle reads as null with size 0, and neither kind of handle works
// in the other's calls. Live counts are compared with the count at the start, so handles that
// already exist do not matter.
TEST(MetafileHandle, HoldsACopyUntilDeleted) {
    uint32_t live = W16_LiveMetaFileCount();
    uint8_t bytes[20] = {1, 0, 9, 0, 0, 3};
    HMETAFILE h = W16_CreateMetaFile(bytes, sizeof bytes);
    ASSERT_NE(h, 0);
    bytes[0] = 7;
    uint32_t size = 0;
    const uint8_t* got = static_cast<const uint8_t*>(W16_GetMetaFileBits(h, &size));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(got[0], 1) << "a copy";
    EXPECT_EQ(W16_LiveMetaFileCount(), live + 1);
    EXPECT_EQ(GlobalLock(h), nullptr) << "a metafile is not a global block";
    EXPECT_TRUE(DeleteMetaFile(h));
    EXPECT_FALSE(DeleteMetaFile(h)) << "a stale handle is refused";
    EXPECT_EQ(W16_GetMetaFileBits(h, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(W16_LiveMetaFileCount(), live);
}

TEST(MetafileHandle, RefusesEmptyOrMissingBytes) {
    uint8_t b = 0;
    EXPECT_EQ(W16_CreateMetaFile(nullptr, 10), 0);
    EXPECT_EQ(W16_CreateMetaFile(&b, 0), 0);
    HGLOBAL g = GlobalAlloc(GHND, 8);
    EXPECT_FALSE(DeleteMetaFile(g)) << "a global handle is not a metafile";
    GlobalFree(g);
    // Makes the very next allocation fail, so even valid bytes give no handle. The 0 below
    // switches this off again for later tests.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(W16_CreateMetaFile(&b, 1), 0);
    W16_FailAllocationAfter(0);
}

}  // namespace
