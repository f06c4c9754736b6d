/*
 * Runs a picture through a filter library's IMPORTGR and turns what the pvgdi test layer recorded
 * into an ImportResult. Bytes go to a temporary file, the file's path goes into a FileSpec, and
 * the entry point is looked up with dlopen. The recorder is shared global state, so it is reset
 * before an import and read straight after it. Leaked pictures, statuses or streams fail the
 * calling test.
 */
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

bool ImportResult::has(const std::string& line) const { return find(line) >= 0; }

// A negative start counts as 0, so an earlier failed search can be passed on as it is.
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

void* FilterEntry(const std::string& library, const char* name) {
    // The handle is not closed, which keeps the returned address valid for the rest of the run.
    void* handle = dlopen((std::string(QP_LIB_DIR) + "/" + library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return dlsym(handle, name);
}

ImportResult CollectImport(int16_t result, PictureInfo* info) {
    ImportResult out;
    out.result = result;
    out.lines = pvgdi::test::lastPictureLines();
    out.marks = pvgdi::test::lastPictureMarks();
    for (const auto& call : pvgdi::test::statusCalls())
        if (call.kind == 3) out.errors.push_back(static_cast<int16_t>(call.code));
    out.metafile = info->metafile != 0;
    // The metafile belongs to the caller once the import returns, so it is freed here after its
    // presence is noted.
    if (info->metafile) DeleteMetaFile(info->metafile);
    EXPECT_EQ(pvgdi::test::livePictures(), 0u);
    EXPECT_EQ(pvgdi::test::liveStatuses(), 0u);
    return out;
}

ImportResult ImportFileWith(const std::string& library, const std::string& path) {
    auto import = reinterpret_cast<IMPORTGR_FN>(FilterEntry(library, "IMPORTGR"));
    EXPECT_NE(import, nullptr) << dlerror();
    if (!import) return ImportResult();
    pvgdi::test::reset();
    FileSpec spec;
    std::memset(&spec, 0, sizeof spec);
    // The cleared buffer and the size less one keep the name terminated; a longer path is cut.
    std::strncpy(spec.name, path.c_str(), sizeof spec.name - 1);
    PictureInfo info;
    std::memset(&info, 0, sizeof info);
    ImportResult out = CollectImport(import(0, &spec, &info, 0), &info);
    EXPECT_EQ(pvgdi::test::liveStreams(), 0u);
    return out;
}

ImportResult ImportFile(const std::string& path) { return ImportFileWith("wpg2imp.so", path); }

ImportResult ImportBytes(const std::vector<uint8_t>& bytes) {
    qptest::TempDir dir;
    std::string path = dir.file("picture.wpg");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return ImportFile(path);
}

}  // namespace wpg2test
