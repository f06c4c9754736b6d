// Our picture road (wpg1imp through the host into a placeable metafile,
// read back by the independent metafile reader) against the independent
// picture reader on the WPG1 samples. Both frame the picture with the Start
// record's size, so both SVGs span the whole picture.
//
// Known differences: the picture reader paints no background, sets text in
// its own size without alignment, and sizes a bitmap in other units (and
// the metafile reader writes images apart from the SVG). So ink is a pixel
// that is neither white nor the picture's background, the text's box is left
// out, and the bitmap is compared pixel by pixel: our cell array through its
// colour table against the picture reader's image.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "host/qphost.h"
#include "pvgdi/pvgdi_test.h"
#include "tests/common/files.h"
#include "tests/common/run_tool.h"
#include "tests/common/temp_dir.h"
#include "tests/compare/picture_compare.h"
#include "tests/wpg1/wpg1_harness.h"

namespace wpg1test {
namespace {

namespace fs = std::filesystem;
using qpcompare::Image;
using qpcompare::Mask;

using qpcompare::RunReader;

std::vector<uint8_t> Base64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

class Wpg1CompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"wmf2svg", "wpg2svg", "rsvg-convert"})
            if (!qptest::OnPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        if (!fs::exists(std::string(QP_LIB_DIR) + "/wpg1imp.so")) GTEST_SKIP() << "wpg1imp.so is not built";
    }

    // Our road's metafile as SVG, and the element log of the import.
    std::string Ours(const std::string& in, std::vector<std::string>* lines) {
        qphost::HostOptions options;
        options.libDir = QP_LIB_DIR;
        options.appDir = QP_APP_DIR;
        qphost::Host host(options);
        const std::string wmf = dir_.file("ours.wmf"), svg = dir_.file("ours.svg");
        pvgdi::test::reset();
        const qphost::PictureResult road = host.ImportPicture(in, wmf);
        EXPECT_TRUE(road.success) << road.error;
        EXPECT_EQ(road.filter, "wpg1imp");
        if (lines) *lines = pvgdi::test::lastPictureLines();
        EXPECT_EQ(RunReader({"wmf2svg", "-o", svg, wmf}, dir_.file("wmf2svg.log")), "");
        return qpcompare::NormaliseMetafileSvg(qptest::ReadFile(svg));
    }
    std::string Theirs(const std::string& in) {
        const std::string svg = dir_.file("theirs.svg");
        EXPECT_EQ(RunReader({"wpg2svg", in}, dir_.file("wpg2svg.log"), svg), "");
        return qpcompare::NormalisePictureSvg(qptest::ReadFile(svg));
    }
    // The whole SVG rasterised into the frame.
    Image Rasterise(std::string svg, const std::string& name) {
        double x = 0, y = 0, w = 0, h = 0;
        Image image;
        EXPECT_TRUE(qpcompare::SvgUserSize(svg, &x, &y, &w, &h)) << name;
        EXPECT_TRUE(qpcompare::FrameSvg(&svg, x, y, w, h, width_, height_));
        const std::string svgPath = dir_.file(name + ".svg"), png = dir_.file(name + ".png");
        EXPECT_TRUE(qptest::WriteFile(svgPath, svg));
        EXPECT_EQ(RunReader({"rsvg-convert", "-b", "white", "-o", png, svgPath}, dir_.file("rsvg.log")), "");
        std::string error;
        EXPECT_TRUE(qpcompare::ReadPngImage(png, &image, &error)) << error;
        return image;
    }
    void Frame(const std::string& in) {
        std::vector<uint8_t> bytes = ReadAll(in);
        ASSERT_GT(bytes.size(), 24u);
        double w = bytes[20] | (bytes[21] << 8), h = bytes[22] | (bytes[23] << 8);
        height_ = static_cast<uint32_t>(std::lround(width_ * h / w));
    }

    qptest::TempDir dir_;
    uint32_t width_ = 800;
    uint32_t height_ = 0;
};

// Leaves out the pixels of a box given as fractions of the frame.
void LeaveOut(Mask* m, double x1, double y1, double x2, double y2) {
    for (uint32_t y = static_cast<uint32_t>(y1 * m->height); y < y2 * m->height && y < m->height; ++y)
        for (uint32_t x = static_cast<uint32_t>(x1 * m->width); x < x2 * m->width && x < m->width; ++x)
            m->ink[size_t{y} * m->width + x] = 0;
}

TEST_F(Wpg1CompareTest, VectorInkAgreesWithTheIndependentReader) {
    struct Case {
        const char* name;
        uint8_t background[3];
        bool textBox;
    } cases[] = {{"tiny.wpg", {255, 255, 255}, false}, {"shapes-text.wpg", {153, 102, 0}, true}};
    // The picture reader paints no background: its pixels are white there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = SamplePath(c.name);
        ASSERT_NO_FATAL_FAILURE(Frame(in));
        Image ours = Rasterise(Ours(in, nullptr), std::string("ours-") + c.name);
        Image theirs = Rasterise(Theirs(in), std::string("theirs-") + c.name);
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        // The metafile reader rounds the background to a named colour and
        // paints it half transparent: its background is read off the
        // rendering's bottom left corner, where the picture draws nothing.
        const uint8_t* corner = ours.At(0, ours.height - 1);
        if (c.background[0] != 255) {
            EXPECT_NE(corner[2], 255);
        }
        Mask oursInk = qpcompare::InkBesides(ours, corner, 40);
        Mask theirsInk = qpcompare::InkBesides(theirs, c.background, 40);
        // The text "Hello WPG" stands in the top left tenth of the picture.
        if (c.textBox) {
            LeaveOut(&oursInk, 0, 0, 0.4, 0.11);
            LeaveOut(&theirsInk, 0, 0, 0.4, 0.11);
        }
        ASSERT_GT(oursInk.Count(), 0u);
        ASSERT_GT(theirsInk.Count(), 0u);
        EXPECT_GE(qpcompare::TolerantIoU(oursInk, theirsInk, 2), 0.9);
        EXPECT_GE(qpcompare::TolerantIoU(theirsInk, oursInk, 2), 0.9);
        if (c.textBox) {
            // The rectangle's centre (1416, 1915 of 4279 x 2861) is red in both.
            const uint32_t x = static_cast<uint32_t>(0.331 * width_), y = static_cast<uint32_t>((1 - 0.669) * height_);
            for (const Image* image : {&ours, &theirs}) {
                const uint8_t* px = image->At(x, y);
                EXPECT_GT(px[0], 200);
                EXPECT_LT(px[1], 60);
                EXPECT_LT(px[2], 60);
            }
        }
    }
}

TEST_F(Wpg1CompareTest, BitmapPixelsAgreeWithTheIndependentReader) {
    const std::string in = SamplePath("bitmap-rle.wpg");
    std::vector<std::string> lines;
    Ours(in, &lines);
    // Our cell array and the table in force before it.
    std::string table, cells;
    for (const std::string& l : lines) {
        if (l.rfind("1314 COLOUR TABLE", 0) == 0) table = l;
        if (l.rfind("1033 CELL ARRAY", 0) == 0) {
            cells = l;
            break;
        }
    }
    ASSERT_FALSE(cells.empty());
    std::vector<std::array<int, 3>> colours;
    for (size_t at = table.find('('); at != std::string::npos; at = table.find('(', at + 1)) {
        std::array<int, 3> c{};
        ASSERT_EQ(std::sscanf(table.c_str() + at, "(%d,%d,%d)", &c[0], &c[1], &c[2]), 3);
        colours.push_back(c);
    }
    ASSERT_EQ(colours.size(), 256u);
    std::string hex = cells.substr(cells.find("bytes=48 ") + 9);
    ASSERT_EQ(hex.size(), 96u);
    // Theirs: a 32-bit bottom-up BMP in a data reference.
    std::string svg = Theirs(in);
    size_t data = svg.find("base64,");
    ASSERT_NE(data, std::string::npos);
    std::vector<uint8_t> bmp = Base64(svg.substr(data + 7, svg.find('"', data) - data - 7));
    ASSERT_GT(bmp.size(), 54u);
    ASSERT_EQ(Le32(bmp, 18), 8u);
    ASSERT_EQ(Le32(bmp, 22), 6u);
    ASSERT_EQ(bmp[28], 32);
    const size_t pixels = Le32(bmp, 10);
    ASSERT_GE(bmp.size(), pixels + 8 * 6 * 4);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
            int index = std::stoi(hex.substr((row * 8 + col) * 2, 2), nullptr, 16);
            const uint8_t* px = &bmp[pixels + ((5 - row) * 8 + col) * 4];  // B, G, R, A
            EXPECT_EQ(colours[index][0], px[2]);
            EXPECT_EQ(colours[index][1], px[1]);
            EXPECT_EQ(colours[index][2], px[0]);
            const std::array<int, 3> expected = row == 1 && col == 1 ? std::array<int, 3>{255, 0, 0}
                                                                     : std::array<int, 3>{0, 0, 255};
            EXPECT_EQ(colours[index], expected);
        }
}

}  // namespace
}  // namespace wpg1test
