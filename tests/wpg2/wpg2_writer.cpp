#include "tests/wpg2/wpg2_writer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "pvgdi/pvgdi_test.h"
#include "tests/common/temp_dir.h"
#include "win16/win16.h"
#include "wpg/graphics_entry.h"

namespace wpg2test {

Bytes& Bytes::u8(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
}
Bytes& Bytes::u16(uint32_t x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
Bytes& Bytes::u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
Bytes& Bytes::raw(const std::vector<uint8_t>& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
}
Bytes& Bytes::text(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
}

namespace {

void PutNumber(std::vector<uint8_t>& out, uint32_t n) {
    if (n < 0xFF) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x8000) {
        out.push_back(0xFF);
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
    } else {
        uint32_t high = (n >> 16) | 0x8000;
        out.push_back(0xFF);
        out.push_back(static_cast<uint8_t>(high & 0xFF));
        out.push_back(static_cast<uint8_t>(high >> 8));
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    }
}

}  // namespace

Wpg2Writer::Wpg2Writer() {
    bytes = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 2, 0, 0, 0, 0, 0};
}

Wpg2Writer& Wpg2Writer::record(uint8_t type, const Bytes& data, uint32_t extension, uint8_t cls) {
    bytes.push_back(cls);
    bytes.push_back(type);
    PutNumber(bytes, extension);
    PutNumber(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.v.begin(), data.v.end());
    return *this;
}

Wpg2Writer& Wpg2Writer::start(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return record(0x01, Bytes().u16(1200).u16(1200).u8(0).pt(x1, y1).pt(x2, y2));
}

Wpg2Writer& Wpg2Writer::end() { return record(0x02, Bytes()); }

Wpg2Writer& Wpg2Writer::headerField(size_t offset, uint8_t value) {
    bytes.at(offset) = value;
    return *this;
}

bool ImportResult::has(const std::string& line) const { return find(line) >= 0; }

int ImportResult::find(const std::string& prefix, int from) const {
    for (size_t i = static_cast<size_t>(from < 0 ? 0 : from); i < lines.size(); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    return -1;
}

int ImportResult::count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

namespace {

IMPORTGR_FN LoadImport() {
    static void* library = dlopen(QP_LIB_DIR "/wpg2imp.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    return reinterpret_cast<IMPORTGR_FN>(dlsym(library, "IMPORTGR"));
}

}  // namespace

ImportResult ImportFile(const std::string& path) {
    ImportResult out;
    IMPORTGR_FN import = LoadImport();
    EXPECT_NE(import, nullptr) << dlerror();
    if (!import) return out;
    pvgdi::test::reset();
    FileSpec spec;
    std::memset(&spec, 0, sizeof spec);
    std::strncpy(spec.name, path.c_str(), sizeof spec.name - 1);
    PictureInfo info;
    std::memset(&info, 0, sizeof info);
    out.result = import(0, &spec, &info, 0);
    out.lines = pvgdi::test::lastPictureLines();
    out.marks = pvgdi::test::lastPictureMarks();
    for (const auto& call : pvgdi::test::statusCalls())
        if (call.kind == 3) out.errors.push_back(static_cast<int16_t>(call.code));
    if (info.metafile) DeleteMetaFile(info.metafile);
    EXPECT_EQ(pvgdi::test::livePictures(), 0u);
    EXPECT_EQ(pvgdi::test::liveStreams(), 0u);
    EXPECT_EQ(pvgdi::test::liveStatuses(), 0u);
    return out;
}

ImportResult ImportBytes(const std::vector<uint8_t>& bytes) {
    qptest::TempDir dir;
    std::string path = dir.file("picture.wpg");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return ImportFile(path);
}

}  // namespace wpg2test
