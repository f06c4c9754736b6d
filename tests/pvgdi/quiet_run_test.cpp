// A run that never touches the test interface before it ends, as the host
// runs the library: the log keeps only the marks, no status call, model or
// last metafile is kept, and the metafile is the one a watched run builds.
// One test only: the first use of the test interface switches the keeping
// on for the whole process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pvgdi/pvgdi9.h"
#include "pvgdi/pvgdi_test.h"
#include "tests/pvgdi/import_run.h"
#include "tests/pvgdi/picture_drawing.h"
#include "tests/pvgdi/wmf_reader.h"

namespace {

using pvtest::ImportRun;

std::vector<uint8_t> runPicture() {
    ImportRun run;
    run.open();
    PV_VdcType(run.pic, 0);
    PVPoint early[2] = {pv_int_point(1, 1), pv_int_point(2, 2)};
    PV_Rectangle(run.pic, early);  // before the body: a mark
    PV_BeginPicture(run.pic, "");
    PVPoint ext[2] = {pv_int_point(0, 0), pv_int_point(999, 499)};
    PV_VdcExtent(run.pic, ext);
    PV_BeginPictureBody(run.pic);
    pvtest::drawMany(run.pic, 3000);
    EXPECT_EQ(run.call(0, 0, 50, 100), 0) << "a progress call goes on";
    PV_EndPicture(run.pic);
    run.close();
    EXPECT_EQ(run.closeResult, 0);
    uint32_t size = 0;
    const uint8_t* bits = static_cast<const uint8_t*>(W16_GetMetaFileBits(run.blockBeforeCloseStatus.metafile, &size));
    std::vector<uint8_t> bytes;
    if (bits) bytes.assign(bits, bits + size);
    run.freeMetafile();
    return bytes;
}

TEST(QuietRun, KeepsOnlyTheMarksAndBuildsTheSameMetafile) {
    std::vector<uint8_t> quiet = runPicture();
    ASSERT_GT(quiet.size(), 2u * 65536) << "the metafile spans several 64 KiB chunks";
    std::vector<std::string> lines = pvgdi::test::lastPictureLines();
    EXPECT_EQ(lines, (std::vector<std::string>{"! 1035 RECTANGLE outside the picture body"}));
    EXPECT_TRUE(pvgdi::test::statusCalls().empty());
    EXPECT_TRUE(pvgdi::test::lastMetafile().empty());
    EXPECT_TRUE(pvgdi::test::lastPictureModel().elements.empty()) << "the elements are dropped";

    pvtest::WmfFile f = pvtest::readWmf(quiet);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(static_cast<size_t>(f.sizeWords) * 2, quiet.size());
    EXPECT_EQ(f.maxRecord, f.largestRecord);

    pvgdi::test::reset();
    std::vector<uint8_t> watched = runPicture();
    EXPECT_EQ(watched, quiet) << "the same bytes whether the tests watch or not";
    EXPECT_EQ(pvgdi::test::lastMetafile(), watched);
    EXPECT_GT(pvgdi::test::lastPictureLines().size(), 3000u * 5);
    EXPECT_FALSE(pvgdi::test::statusCalls().empty());
    EXPECT_GT(pvgdi::test::lastPictureModel().elements.size(), 3000u * 5);
    pvgdi::test::reset();
    EXPECT_EQ(pvgdi::test::livePictures(), 0u);
    EXPECT_EQ(pvgdi::test::liveStatuses(), 0u);
}

}  // namespace
