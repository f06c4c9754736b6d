// Pictures whose elements and metafile span many storage chunks: the
// header counts what was written, the file and the handle hold the same
// bytes, and the stored elements come back as they were called.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "tests/common/temp_dir.h"
#include "tests/pvgdi/import_run.h"
#include "tests/pvgdi/picture_drawing.h"
#include "tests/pvgdi/pv_fixture.h"
#include "tests/pvgdi/wmf_reader.h"

namespace {

using pvtest::ImportRun;
using pvtest::rp;

// Pushes thousands of shapes through whole import runs and compares the metafile read from the
// handle with its header, the output file and the test interface's copy. importMany drives one run
// from open to close and returns the bytes through bitsOf. Another test runs the same shapes
// twice, without and with an extent, and expects identical bytes. The last test skips the import
// run and reads the stored elements of a fixture picture that is still inside its body.
class LargePicture : public pvtest::PvTest {};

// The bytes are copied because the caller frees the metafile next, and the handle's bits go with
// it. A handle without bits gives an empty vector.
std::vector<uint8_t> bitsOf(const ImportRun& run) {
    uint32_t size = 0;
    const uint8_t* bits = static_cast<const uint8_t*>(W16_GetMetaFileBits(run.blockBeforeCloseStatus.metafile, &size));
    if (!bits) return {};
    return std::vector<uint8_t>(bits, bits + size);
}

// A whole run; with an extent when ext is given.
std::vector<uint8_t> importMany(int shapes, const PVPoint* ext, const std::string& output = "") {
    ImportRun run;
    run.open(output);
    PV_VdcType(run.pic, 0);
    PV_BeginPicture(run.pic, "");
    if (ext) PV_VdcExtent(run.pic, ext);
    PV_BeginPictureBody(run.pic);
    pvtest::drawMany(run.pic, shapes);
    PV_EndPicture(run.pic);
    run.close();
    EXPECT_EQ(run.closeResult, 0);
    std::vector<uint8_t> bytes = bitsOf(run);
    run.freeMetafile();
    return bytes;
}

TEST_F(LargePicture, HeaderCountsEveryRecordAndTheFileHoldsTheSameBytes) {
    qptest::TempDir dir;
    std::string path = dir.file("large.wmf");
    PVPoint ext[2] = {pv_int_point(0, 0), pv_int_point(999, 499)};
    std::vector<uint8_t> bytes = importMany(6000, ext, path);
    // Guards the purpose of the test: 6000 shapes must give more than 262144 bytes, or the later
    // checks would not cross chunk borders.
    ASSERT_GT(bytes.size(), 4u * 65536) << "several 64 KiB chunks of records";
    pvtest::WmfFile f = pvtest::readWmf(bytes);
    ASSERT_TRUE(f.ok) << f.error;
    // The header counts 16-bit words, so its size is doubled to compare with bytes.
    EXPECT_EQ(static_cast<size_t>(f.sizeWords) * 2, bytes.size());
    EXPECT_EQ(f.maxRecord, f.largestRecord);
    EXPECT_EQ(f.records.back().function, 0) << "ends with the end record";
    // Polygon and polyline records. drawMany alternates between the two, so each kind should
    // supply 3000 of the 6000.
    size_t shapes = f.all(0x0324).size() + f.all(0x0325).size();
    EXPECT_EQ(shapes, 6000u);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, bytes);
    EXPECT_EQ(pvgdi::test::lastMetafile(), bytes);
}

TEST_F(LargePicture, WithoutAnExtentTheBoxOfWhatItDrawsIsTheExtent) {
    std::vector<uint8_t> boxed = importMany(3000, nullptr);
    // Must be fetched before the second importMany, whose picture would take its place as the last
    // one.
    pvgdi::Picture model = pvgdi::test::lastPictureModel();
    double lox = 1e9, loy = 1e9, hix = -1e9, hiy = -1e9;
    for (const pvgdi::Element& e : model.elements) {
        if (e.number != PV_EL_POLYLINE && e.number != PV_EL_POLYGON) continue;
        for (const pvgdi::Point& p : e.points) {
            lox = std::min(lox, p.x);
            loy = std::min(loy, p.y);
            hix = std::max(hix, p.x);
            hiy = std::max(hiy, p.y);
        }
    }
    // Fails if the loop met no points, since lox would still be 1e9 and hix -1e9.
    ASSERT_LT(lox, hix);
    // drawMany only makes whole coordinates, x from 0 to 999 and y from 0 to 499, so narrowing to
    // int16_t loses nothing.
    PVPoint ext[2] = {pv_int_point(static_cast<int16_t>(lox), static_cast<int16_t>(loy)),
                      pv_int_point(static_cast<int16_t>(hix), static_cast<int16_t>(hiy))};
    std::vector<uint8_t> given = importMany(3000, ext);
    ASSERT_FALSE(boxed.empty());
    EXPECT_EQ(boxed, given);
}

TEST_F(LargePicture, TheModelKeepsRealCoordinatesBitForBit) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 0.25, -2.5, 1e-9, 123456789.125, -1e300, 1099511627776.0, inf};
    PVPICTURE p = bodyPicture(1);
    std::vector<PVPoint> pts;
    for (double v : values) pts.push_back(rp(v, -v));
    // 2000 lines of 9 points are 18000 points; at two doubles each that is at least 288000 bytes,
    // more than four 64 KiB chunks.
    for (int copy = 0; copy < 2000; ++copy) PV_Polyline(p, static_cast<int32_t>(pts.size()), pts.data());
    pvgdi::Picture model = pvgdi::test::lastPictureModel();
    size_t lines = 0;
    for (const pvgdi::Element& e : model.elements) {
        if (e.number != PV_EL_POLYLINE) continue;
        ++lines;
        ASSERT_EQ(e.points.size(), pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            double x = values[i], y = -values[i];
            // Compares bits because == treats 0.0 and -0.0 as equal and would hide a lost sign.
            EXPECT_EQ(std::memcmp(&e.points[i].x, &x, sizeof x), 0) << values[i];
            EXPECT_EQ(std::memcmp(&e.points[i].y, &y, sizeof y), 0) << values[i];
        }
    }
    EXPECT_EQ(lines, 2000u);
}

}  // namespace
