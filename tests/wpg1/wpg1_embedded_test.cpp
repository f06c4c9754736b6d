// Embedded WPG1 pictures: through IMPORTEMBEDDEDGR over a stream the caller
// holds open, and through the host's picture road (--embedded, --offset,
// --size), each giving the drawing of the plain import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/qphost.h"
#include "pvgdi/pvgdi_test.h"
#include "tests/common/temp_dir.h"
#include "tests/wpg1/wpg1_harness.h"

namespace wpg1test {
namespace {

const char* const kSamples[] = {"tiny.wpg", "shapes-text.wpg", "bitmap-rle.wpg"};

// The sample after `before` bytes of other data, with other bytes after it.
std::vector<uint8_t> Embed(const std::vector<uint8_t>& picture, size_t before) {
    std::vector<uint8_t> out(before, 0x4A);
    out.insert(out.end(), picture.begin(), picture.end());
    out.insert(out.end(), 64, 0x0E);
    return out;
}

// The sample without its End record (the last 2 bytes).
std::vector<uint8_t> WithoutEnd(std::vector<uint8_t> picture) {
    picture.resize(picture.size() - 2);
    return picture;
}

TEST(Wpg1Embedded, AStreamHeldByTheCaller) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> picture = ReadAll(SamplePath(name));
        std::vector<std::string> plain = Drawing(ImportWpg1File(SamplePath(name)));
        ASSERT_FALSE(plain.empty());
        // The first record at 16 + 100: the data size is the rest.
        std::vector<uint8_t> bytes = Embed(picture, 100);
        ImportResult r = ImportEmbedded(bytes, 116, static_cast<int32_t>(bytes.size() - 116));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty());
        EXPECT_TRUE(r.metafile);
        EXPECT_EQ(Drawing(r), plain);
        // Without its End record, the data size ends the picture: 0.
        std::vector<uint8_t> cut = Embed(WithoutEnd(picture), 7);
        r = ImportEmbedded(cut, 23, static_cast<int32_t>(picture.size() - 16 - 2));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty());
        EXPECT_EQ(Drawing(r), plain);
    }
    // An offset past the stream is 14.
    ImportResult r = ImportEmbedded(ReadAll(SamplePath("tiny.wpg")), 100000, 10);
    EXPECT_EQ(r.result, 14);
    EXPECT_FALSE(r.metafile);
}

class Wpg1HostRoad : public ::testing::Test {
protected:
    qptest::TempDir dir_;
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir_.file(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The drawing of the picture road's import (no filter named: wpg2imp,
    // then wpg1imp).
    std::vector<std::string> Road(const std::string& in, bool embedded, const qphost::EmbeddedPicture& place,
                                  bool* success) {
        qphost::HostOptions o;
        o.libDir = QP_LIB_DIR;
        qphost::Host host(o);
        pvgdi::test::reset();
        qphost::PictureResult r = host.ImportPicture(in, dir_.file("out.wmf"), "", embedded, place);
        *success = r.success;
        EXPECT_TRUE(r.success) << r.error << " code " << r.code;
        EXPECT_EQ(r.filter, "wpg1imp");
        EXPECT_TRUE(pvgdi::test::lastPictureMarks().empty());
        ImportResult log;
        log.lines = pvgdi::test::lastPictureLines();
        return Drawing(log);
    }
};

TEST_F(Wpg1HostRoad, EmbeddedAtAnOffsetAndCutBySize) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> picture = ReadAll(SamplePath(name));
        bool ok = false;
        std::vector<std::string> plain = Road(SamplePath(name), false, {}, &ok);
        ASSERT_TRUE(ok);
        ASSERT_FALSE(plain.empty());
        std::string embedded = Write("e.bin", Embed(picture, 300));
        EXPECT_EQ(Road(embedded, true, {316, -1}, &ok), plain);
        std::string cut = Write("cut.bin", Embed(WithoutEnd(picture), 40));
        EXPECT_EQ(Road(cut, true, {56, static_cast<int64_t>(picture.size() - 16 - 2)}, &ok), plain);
    }
}

TEST_F(Wpg1HostRoad, ALongPathIsHandedOverInMemory) {
    std::string deep = dir_.file(std::string(60, 'd'));
    std::filesystem::create_directories(deep + "/" + std::string(60, 'e'));
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        bool ok = false;
        std::vector<std::string> plain = Road(SamplePath(name), false, {}, &ok);
        std::string path = deep + "/" + std::string(60, 'e') + "/" + name;
        ASSERT_GT(path.size(), 124u);
        std::filesystem::copy_file(SamplePath(name), path);
        EXPECT_EQ(Road(path, false, {}, &ok), plain);
    }
}

}  // namespace
}  // namespace wpg1test
