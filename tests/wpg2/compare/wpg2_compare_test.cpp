// Our picture road (wpg2imp through the host into a placeable metafile,
// read back by the independent metafile reader) against the independent
// picture reader on the same real file: both renderings are rasterised into
// one picture rectangle and must put their ink in the same places.
//
// The two readers frame a picture with different rectangles of its Start
// WPG record: ours with the first, the independent picture reader with the
// second. Both SVGs are therefore reframed onto the first rectangle before
// rasterising.
//
// Known differences of the metafile reader, none of which this comparison
// depends on (ink is compared as a binary mask, colours ignored):
// - polylines come out without "fill:none" and would render filled black
//   (mended by NormaliseMetafileSvg);
// - its root lacks the SVG and xlink namespace declarations, so the renderer
//   refuses files with images (mended by NormaliseMetafileSvg);
// - images are written as separate PNG files with a doubled transform, so a
//   picture with bitmaps cannot be compared this way;
// - arc, pie and chord paths lose their centre offset;
// - colours are rounded to named colours, and DIB pattern brushes come out
//   black.
// Known differences between the two sides:
// - dash lengths: a metafile pen holds only a dash style, drawn with the
//   metafile reader's own lengths, while the picture reader draws the
//   picture's lengths; both SVGs are compared with solid strokes;
// - the picture reader draws an ellipse's radii without the object's scale
//   (vector-map.wpg's dots have a scale of about 0.54 and come out almost
//   twice as large there); ours applies the object's matrix to the radii as
//   to every other point. The dots are too small to matter at the tolerance.
// Cases left out:
// - vector-map.wpg's text lies in records that neither reader draws, so the
//   comparison covers its lines, curves and areas only;
// - picture.wpg: its bitmap falls outside the independent reader's frame
//   (the second rectangle) and the metafile reader writes images apart from
//   the SVG, so it is checked on the rendering library's element log in the
//   reader's own tests instead.
#include <gtest/gtest.h>

#include "tests/common/files.h"
#include "tests/common/run_tool.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tests/compare/picture_compare.h"

namespace {

namespace fs = std::filesystem;
using qpcompare::Mask;
using qpcompare::Rect;

using qptest::OnPath;

using qpcompare::RunReader;

class Wpg2CompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"wmf2svg", "wpg2svg", "rsvg-convert"})
            if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        if (!fs::exists(std::string(QP_LIB_DIR) + "/wpg2imp.so")) GTEST_SKIP() << "wpg2imp.so is not built";
    }

    // Rasterises `svg` so that its user rectangle (x, y, w, h) fills the
    // common frame, and reads the ink of the result.
    void Rasterise(std::string svg, double x, double y, double w, double h, const std::string& name,
                   Mask* mask) {
        ASSERT_TRUE(qpcompare::FrameSvg(&svg, x, y, w, h, width_, height_)) << name;
        const std::string svgPath = dir_.file(name + ".svg"), pngPath = dir_.file(name + ".png");
        ASSERT_TRUE(qptest::WriteFile(svgPath, svg));
        ASSERT_EQ(RunReader({"rsvg-convert", "-b", "white", "-o", pngPath, svgPath}, dir_.file("rsvg.log")), "");
        std::string error;
        ASSERT_TRUE(qpcompare::ReadPngInk(pngPath, 160, mask, &error)) << error;
        ASSERT_EQ(mask->width, width_);
        ASSERT_EQ(mask->height, height_);
        // QP_COMPARE_KEEP=DIR keeps the renderings for a look.
        if (const char* keep = std::getenv("QP_COMPARE_KEEP")) {
            std::error_code ec;
            fs::copy_file(pngPath, std::string(keep) + "/" + name + ".png",
                          fs::copy_options::overwrite_existing, ec);
        }
    }

    qptest::TempDir dir_;
    uint32_t width_ = 1000;
    uint32_t height_ = 0;
};

TEST_F(Wpg2CompareTest, VectorMapInkAgreesWithTheIndependentReader) {
    const std::string in = std::string(QP_SAMPLES_DIR) + "/wpg2/vector-map.wpg";
    if (!fs::exists(in)) GTEST_SKIP() << "no sample " << in;
    Rect first, second;
    ASSERT_TRUE(qpcompare::ReadStartRectangles(in, &first, &second));
    height_ = static_cast<uint32_t>(
        std::lround(width_ * (first.y2 - first.y1) / (first.x2 - first.x1)));
    ASSERT_GT(height_, 0u);

    // Ours: the picture road, then the metafile reader. Its SVG spans the
    // first rectangle in its own user units.
    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    qphost::Host host(options);
    const std::string wmf = dir_.file("ours.wmf"), oursSvg = dir_.file("ours-raw.svg");
    const qphost::PictureResult road = host.ImportPicture(in, wmf, "wpg2imp");
    ASSERT_TRUE(road.success) << road.stage << " " << road.code << " " << road.error;
    ASSERT_EQ(RunReader({"wmf2svg", "-o", oursSvg, wmf}, dir_.file("wmf2svg.log")), "");
    const std::string ours = qpcompare::NormaliseMetafileSvg(qptest::ReadFile(oursSvg));
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(qpcompare::SvgUserSize(ours, &x, &y, &w, &h));
    Mask oursInk;
    ASSERT_NO_FATAL_FAILURE(Rasterise(ours, x, y, w, h, "ours", &oursInk));

    // The independent reader: its viewBox spans the second rectangle, y
    // downward from the rectangle's top; the first is mapped into it.
    const std::string theirsSvg = dir_.file("theirs-raw.svg");
    ASSERT_EQ(RunReader({"wpg2svg", in}, dir_.file("wpg2svg.log"), theirsSvg), "");
    const std::string theirs = qpcompare::NormalisePictureSvg(qptest::ReadFile(theirsSvg));
    ASSERT_TRUE(qpcompare::SvgUserSize(theirs, &x, &y, &w, &h));
    const double sx = w / (second.x2 - second.x1), sy = h / (second.y2 - second.y1);
    Mask theirsInk;
    ASSERT_NO_FATAL_FAILURE(Rasterise(theirs, x + (first.x1 - second.x1) * sx,
                                      y + (second.y2 - first.y2) * sy, (first.x2 - first.x1) * sx,
                                      (first.y2 - first.y1) * sy, "theirs", &theirsInk));

    ASSERT_GT(oursInk.Count(), 0u);
    ASSERT_GT(theirsInk.Count(), 0u);
    const double oursAgainstTheirs = qpcompare::TolerantIoU(oursInk, theirsInk, 2);
    const double theirsAgainstOurs = qpcompare::TolerantIoU(theirsInk, oursInk, 2);
    EXPECT_GE(oursAgainstTheirs, 0.8) << "our ink near theirs, of all ink";
    EXPECT_GE(theirsAgainstOurs, 0.8) << "their ink near ours, of all ink";
}

}  // namespace
