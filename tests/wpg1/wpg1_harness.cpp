/*
 * Builds WPG1 pictures, runs them through the import filter and picks lines out of the element log
 * that comes back. Bytes reach the filter either through a temporary file or through a stream over
 * the caller's memory, and both ways end in an ImportResult. The line helpers then cut that log
 * down to what a test compares. The embedded way depends on its order: reset the test state, fetch
 * the preferences, open the stream, import, count the live streams, then close and free.
 */
#include "tests/wpg1/wpg1_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "pvgdi/pvgdi9.h"
#include "pvgdi/pvgdi_test.h"
#include "tests/common/temp_dir.h"

namespace wpg1test {

std::string SamplePath(const std::string& name) { return std::string(QP_SAMPLES_DIR) + "/wpg1/" + name; }

std::vector<uint8_t> ReadAll(const std::string& path) {
    // A file that cannot be opened gives an empty vector and no failure here.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ImportResult ImportWpg1File(const std::string& path) { return wpg2test::ImportFileWith("wpg1imp.so", path); }

ImportResult ImportWpg1(const std::vector<uint8_t>& bytes) {
    qptest::TempDir dir;
    std::string path = dir.file("picture.wpg");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import opens it. The directory object lives until the import has returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return ImportWpg1File(path);
}

ImportResult ImportEmbedded(const std::vector<uint8_t>& bytes, uint32_t offset, int32_t size) {
    auto import = reinterpret_cast<IMPORTEMBEDDEDGR_FN>(wpg2test::FilterEntry("wpg1imp.so", "IMPORTEMBEDDEDGR"));
    auto info = reinterpret_cast<GETFILTERINFO_FN>(wpg2test::FilterEntry("wpg1imp.so", "GETFILTERINFO"));
    EXPECT_TRUE(import && info);
    if (!import || !info) return ImportResult();
    // The check after the import expects exactly one live stream, so the counting has to start
    // afresh before this one is opened.
    pvgdi::test::reset();
    HGLOBAL preferences = 0;
    info(0, nullptr, &preferences, nullptr);
    void* data = const_cast<uint8_t*>(bytes.data());
    PVMemoryDescriptor memory{};
    memory.data = &data;
    memory.size = static_cast<uint32_t>(bytes.size());
    PVSTREAM stream = PV_OpenInput(nullptr, &memory, 0);
    EXPECT_NE(stream, 0);
    FileSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.memory = stream;
    std::strncpy(spec.name, "embedded.wpg", sizeof spec.name - 1);
    spec.startOffset = offset;
    PictureInfo result;
    std::memset(&result, 0, sizeof result);
    int16_t imported = import(0, &spec, &result, preferences, size, nullptr);
    // The stream is the host's: the import leaves it open.
    EXPECT_EQ(pvgdi::test::liveStreams(), 1u);
    PV_CloseInput(stream);
    if (preferences) GlobalFree(preferences);
    return wpg2test::CollectImport(imported, &result);
}

std::vector<std::string> Drawing(const ImportResult& r) {
    int from = r.find("4 BEGIN PICTURE BODY");
    int to = r.find("5 END PICTURE");
    if (from < 0) return {};
    // An import that stops early may log no end line; the drawing then runs to the last line, so
    // tests can still see what was drawn before the stop.
    if (to < 0) to = static_cast<int>(r.lines.size());
    return std::vector<std::string>(r.lines.begin() + from + 1, r.lines.begin() + to);
}

std::vector<std::string> DrawingWithoutTables(const ImportResult& r) {
    std::vector<std::string> out;
    for (const std::string& l : Drawing(r))
        if (l.rfind("1314 COLOUR TABLE", 0) != 0) out.push_back(l);
    return out;
}

std::vector<std::string> Lines(const ImportResult& r, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : r.lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

std::vector<uint8_t> Picture(const std::vector<std::pair<uint8_t, Bytes>>& records, bool withEnd, uint16_t width,
                             uint16_t height) {
    Wpg1Writer w(width, height);
    for (const auto& rec : records) w.record(rec.first, rec.second);
    if (withEnd) w.end();
    return w.bytes;
}

}  // namespace wpg1test
