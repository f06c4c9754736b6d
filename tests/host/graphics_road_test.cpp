// The picture road through the raw graphics filter (tests/host/
// raw_graphics_filter.cpp): the placeable file it writes, the failures it
// reports, and the strict checks on metafile, preferences and leaked handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tests/host/staging_files.h"
#include "win16/win16.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// The raw filter's metafile: the 18-byte header (type 1, 9 header words,
// version 0x300, 12 words in all, no objects, largest record 3 words) and
// the end record.
const Bytes kRawMetafile = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0,
                            3, 0, 0, 0, 0, 0};

// Imports pictures through Host::ImportPicture with a raw filter whose behaviour is set by the one
// line of text in the input file. Run writes that line, builds a host and returns the
// PictureResult, in which the tests look at the filter's code, the host's error and the list of
// failed checks separately. They also compare the output file byte by byte and count live handles
// before and after, since the host must free what a filter hands over. Later tests cover the
// choice of filter, host-side errors, long paths and embedded import.
class GraphicsRoadTest : public ::testing::Test {
protected:
    qphost::HostOptions Options() {
        qphost::HostOptions o;
        o.libDir = QP_TEST_LIB_DIR;
        o.appDir = dir_.path();
        return o;
    }
    // Writing the same name again replaces the earlier script, so a test can run many rows through
    // one input file.
    std::string Script(const std::string& name, const std::string& line) {
        std::ofstream(dir_.file(name)) << line << "\n";
        return dir_.file(name);
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // The host lives only for this call and is gone when the result is returned, so handle counts
    // taken afterwards include its teardown.
    qphost::PictureResult Run(const std::string& line, const std::string& out,
                              bool embedded = false) {
        qphost::Host host(Options());
        return host.ImportPicture(Script("in.wpg", line), out, "qphost_raw_gfx", embedded);
    }
    // Puts the lines into one string, so that a single find covers all the check failures.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }
    qptest::TempDir dir_;
};

TEST_F(GraphicsRoadTest, WritesAPlaceableMetafile) {
    // The checksum is the XOR of the ten 16-bit little-endian words before it. In the first row
    // the zero words drop out: CDD7 ^ 9AC6 = 5711, then ^ 03E8 = 54F9, ^ 01F4 = 550D, ^ 05A0 =
    // 50AD, stored as AD 50. In the second, -100 and -50 enter as FF9C and FFCE.
    struct Case {
        const char* script;
        qphost::PictureValues values;
        Bytes header;  // written out by hand: key, handle 0, box, inch, reserved, XOR checksum
    } cases[] = {
        {"ok 0 0 1000 500 1440", {0, 0, 0, 1000, 500, 1440},
         {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8,
          0x03, 0xF4, 0x01, 0xA0, 0x05, 0x00, 0x00, 0x00, 0x00, 0xAD, 0x50}},
        {"ok -100 -50 300 200 600", {0, -100, -50, 300, 200, 600},
         {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x9C, 0xFF, 0xCE, 0xFF, 0x2C,
          0x01, 0xC8, 0x00, 0x58, 0x02, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Counts are taken anew for each row and compared with the same counts after it, so
        // handles that were live earlier do not matter.
        const uint32_t handles = W16_LiveHandleCount();
        const uint32_t metafiles = W16_LiveMetaFileCount();
        const std::string out = dir_.file("out.wmf");
        const qphost::PictureResult r = Run(c.script, out);
        ASSERT_TRUE(r.success) << r.error << "\n" << Joined(r.checkFailures);
        EXPECT_EQ(r.road, qphost::Road::Picture);
        EXPECT_EQ(r.filter, "qphost_raw_gfx");
        EXPECT_EQ(r.code, 0);
        // The result still carries the handle's number although the metafile has been freed by
        // then, as the count below shows; it tells that one was returned and must not be used as a
        // handle.
        EXPECT_NE(r.picture.metafile, 0);
        EXPECT_EQ(r.picture.left, c.values.left);
        EXPECT_EQ(r.picture.top, c.values.top);
        EXPECT_EQ(r.picture.right, c.values.right);
        EXPECT_EQ(r.picture.bottom, c.values.bottom);
        EXPECT_EQ(r.picture.unitsPerInch, c.values.unitsPerInch);
        // The size is that of the metafile alone, 24 bytes, without the 22 bytes of placeable
        // header in the file.
        EXPECT_EQ(r.metafileSize, kRawMetafile.size());
        Bytes expected = c.header;
        expected.insert(expected.end(), kRawMetafile.begin(), kRawMetafile.end());
        EXPECT_EQ(Read(out), expected);
        EXPECT_TRUE(qphosttest::StagingFilesIn(fs::path(out).parent_path()).empty());
        // The metafile and the preferences handle are freed.
        EXPECT_EQ(W16_LiveHandleCount(), handles);
        EXPECT_EQ(W16_LiveMetaFileCount(), metafiles);
    }
}

TEST_F(GraphicsRoadTest, FailuresLeaveNoFile) {
    // A failure can show in three places: the filter's own code, an error from the host about what
    // was returned, or a strict check. For "fail-keep 14" two of them speak: the code is 14, and a
    // check notes the metafile handle returned along with it.
    struct Case {
        const char* script;
        int16_t code;
        const char* error;  // in r.error, or "" for none
        const char* check;  // in a check failure, or "" for none
    } cases[] = {
        {"fail 7", 7, "", ""},
        {"fail 27", 27, "", ""},
        {"fail-keep 14", 14, "", "failed with 14 but returned metafile handle"},
        {"none", 0, "succeeded but returned no metafile", ""},
        {"stale", 0, "is not a live metafile", ""},
        {"bad-bits", 0, "", "metafile type 7 is not 1 or 2"},
        {"ok 0 0 10 10 0", 0, "", "units per inch 0"},
        {"leak", 0, "", "1 more global/local handle(s) after IMPORTGR"},
        {"leak-meta", 0, "", "1 more metafile handle(s) after IMPORTGR"},
        {"free-prefs", 0, "", "the preferences handle"},
        {"refuse", -23, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string out = dir_.file("kept.wmf");
        // The output exists beforehand, so the test shows that a failed import leaves the earlier
        // content as it was, and not merely that no new file appears.
        std::ofstream(out) << "earlier";
        const uint32_t metafiles = W16_LiveMetaFileCount();
        const qphost::PictureResult r = Run(c.script, out);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.code, c.code);
        // The stage stays empty when a check is the sole thing that failed. "leak" has code 0 and
        // no error, so its stage is empty; "none" has code 0 but an error, and "fail 7" a code, so
        // both name a stage.
        EXPECT_EQ(r.stage.empty(), c.code == 0 && std::string(c.error).empty());
        if (*c.error != '\0') {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
        if (*c.check != '\0') {
            EXPECT_NE(Joined(r.checkFailures).find(c.check), std::string::npos)
                << Joined(r.checkFailures);
        } else {
            // Rows without an expected check text must have no check failures at all, so a plain
            // filter failure is not also reported as a leak.
            EXPECT_TRUE(r.checkFailures.empty()) << Joined(r.checkFailures);
        }
        EXPECT_EQ(Read(out), Bytes({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
        EXPECT_TRUE(qphosttest::StagingFilesIn(fs::path(out).parent_path()).empty());
        // In the "leak-meta" row the filter leaves an extra metafile behind that it never hands to
        // the host, so the count cannot return to its start. The next row reads a new starting
        // count and is not disturbed.
        if (std::string(c.script) != "leak-meta") {
            EXPECT_EQ(W16_LiveMetaFileCount(), metafiles) << "the host frees a returned metafile";
        }
    }
}

TEST_F(GraphicsRoadTest, ReportsTheFiltersCodeAndMessage) {
    const qphost::PictureResult failed = Run("fail 7", dir_.file("a.wmf"));
    EXPECT_EQ(failed.stage, "IMPORTGR");
    EXPECT_EQ(failed.meaning, "the input cannot be opened");
    EXPECT_EQ(failed.LastMessage(), "raw picture failed");
    EXPECT_FALSE(failed.refused);

    // A refusal is kept apart from a failure: the refused flag is set here and was false for code
    // 7, though both end without a picture.
    const qphost::PictureResult refused = Run("refuse", dir_.file("b.wmf"));
    EXPECT_TRUE(refused.refused);
    // The code is a signed 16-bit number in the result, and PictureCode gives it unsigned: -23
    // becomes 65536 - 23 = 65513.
    EXPECT_EQ(qphost::PictureCode(refused), 65513);
    EXPECT_EQ(refused.meaning, "not a picture of this format");
}

TEST_F(GraphicsRoadTest, AsksTheGraphicsFiltersInOrder) {
    qphost::Host host(Options());
    std::vector<std::string> names;
    for (const qphost::FilterEntry& f : host.GraphicsFilters()) names.push_back(f.name);
    EXPECT_EQ(names, std::vector<std::string>{"qphost_raw_gfx"}) << "document filters are not asked";
    // The two lists must not overlap: the graphics filter may not turn up among the document
    // filters either.
    for (const qphost::FilterEntry& f : host.Filters()) EXPECT_NE(f.name, "qphost_raw_gfx");

    // No filter is named in this call, so the host goes through its graphics filters and reports
    // in r.filter the one that took the picture.
    const qphost::PictureResult ok = host.ImportPicture(Script("ok.wpg", "ok 0 0 5 5 96"),
                                                        dir_.file("ok.wmf"));
    EXPECT_TRUE(ok.success) << ok.error;
    EXPECT_EQ(ok.filter, "qphost_raw_gfx");

    const qphost::PictureResult none = host.ImportPicture(Script("r.wpg", "refuse"),
                                                          dir_.file("r.wmf"));
    // When no filter accepts the picture, the result counts as refused and the error speaks for
    // the whole search.
    EXPECT_FALSE(none.success);
    EXPECT_TRUE(none.refused);
    EXPECT_NE(none.error.find("no graphics filter accepted"), std::string::npos) << none.error;
    EXPECT_FALSE(fs::exists(dir_.file("r.wmf")));
}

// Besides wpg2imp and wpg1imp, the libraries that export IMPORTGR are asked,
// after them; the document deliverables and our own layers never are.
TEST_F(GraphicsRoadTest, OtherLibrariesAreAskedAfterTheDeliverables) {
    const std::string lib = dir_.file("lib");
    fs::create_directory(lib);
    // All six names link to the same library, which exports IMPORTGR, so a name missing from the
    // list was left out because of its name and not its exports.
    const std::string gfx = std::string(QP_TEST_LIB_DIR) + "/qphost_raw_gfx.so";
    for (const char* name : {"wpg1imp", "pictures", "kq3", "wp5filter", "libpvgdi9", "libqphost"}) {
        fs::create_symlink(gfx, lib + "/" + name + ".so");
    }
    // This library lacks IMPORTGR, so "alpha" must stay out of the list although its name is not
    // one of the excluded ones.
    fs::create_symlink(std::string(QP_TEST_LIB_DIR) + "/qphost_raw_a.so", lib + "/alpha.so");
    qphost::HostOptions o = Options();
    o.libDir = lib;
    qphost::Host host(o);
    std::vector<std::string> names;
    for (const qphost::FilterEntry& f : host.GraphicsFilters()) names.push_back(f.name);
    // Alphabetical order would put "pictures" first; wpg1imp leads because the known picture
    // filters are asked before other libraries.
    EXPECT_EQ(names, (std::vector<std::string>{"wpg1imp", "pictures"}));

    const qphost::PictureResult none = host.ImportPicture(Script("r.wpg", "refuse"),
                                                          dir_.file("r.wmf"));
    EXPECT_TRUE(none.refused);
    EXPECT_NE(none.error.find("no graphics filter accepted"), std::string::npos) << none.error;

    // The library goes away while the host is in use. The same host must then reach "pictures"
    // instead of ending the search at the missing one.
    fs::remove(lib + "/wpg1imp.so");
    const qphost::PictureResult ok = host.ImportPicture(Script("ok.wpg", "ok 0 0 5 5 96"),
                                                        dir_.file("ok.wmf"));
    EXPECT_TRUE(ok.success) << ok.error;
    EXPECT_EQ(ok.filter, "pictures");
}

TEST_F(GraphicsRoadTest, HostSideErrors) {
    qphost::Host host(Options());
    const std::string in = Script("in.wpg", "ok 0 0 5 5 96");
    // These rows fail on the host's side while the script itself is a good one. They cover an
    // unreadable input, an empty output name, an unknown filter, a library without the entry
    // point, and an output directory that does not exist.
    struct Case {
        std::string in, out, filter, error;
    } cases[] = {
        {dir_.file("missing.wpg"), dir_.file("o.wmf"), "qphost_raw_gfx", "cannot read"},
        {in, "", "qphost_raw_gfx", "no output file"},
        {in, dir_.file("o.wmf"), "no_such_filter", "no filter named no_such_filter"},
        {in, dir_.file("o.wmf"), "qphost_raw_a", "lacks IMPORTGR"},
        {in, dir_.path() + "/no/such/dir/o.wmf", "qphost_raw_gfx", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const qphost::PictureResult r = host.ImportPicture(c.in, c.out, c.filter);
        EXPECT_FALSE(r.success);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    EXPECT_FALSE(fs::exists(dir_.file("o.wmf")));
}

TEST_F(GraphicsRoadTest, PathTooLongForTheFileSpecGoesInMemory) {
    // The FileSpec holds at most 123 bytes of path; a longer one is handed
    // over as the picture in a global block (IMPORTGR), or refused by the
    // host (IMPORTEMBEDDEDGR reads the named file).
    const std::string deep = dir_.path() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    // The two directory names with their slashes take 122 bytes and "/picture.wpg" another 12, so
    // the path exceeds 123 bytes however short the temporary directory's own path is.
    fs::create_directories(deep);
    const std::string in = deep + "/picture.wpg";
    ASSERT_GT(in.size(), 123u);
    std::ofstream(in) << "ok 1 2 3 4 72\n";
    qphost::Host host(Options());
    // The host is created before the count is taken and is still alive at the comparison, so the
    // block must be freed by the import itself and not by the host's teardown.
    const uint32_t handles = W16_LiveHandleCount();
    const qphost::PictureResult r = host.ImportPicture(in, dir_.file("long.wmf"), "qphost_raw_gfx");
    EXPECT_TRUE(r.success) << r.error << Joined(r.checkFailures);
    // 72 is the last number of the script, which shows that the filter read the picture's content
    // from memory.
    EXPECT_EQ(r.picture.unitsPerInch, 72);
    EXPECT_EQ(W16_LiveHandleCount(), handles) << "the host frees the picture's block";

    // The final true asks for the embedded entry. With the same long path it has to fail, and
    // without leaving an output file.
    const qphost::PictureResult embedded =
        host.ImportPicture(in, dir_.file("long2.wmf"), "qphost_raw_gfx", true);
    EXPECT_FALSE(embedded.success);
    EXPECT_NE(embedded.error.find("longer than 123 bytes"), std::string::npos) << embedded.error;
    EXPECT_FALSE(fs::exists(dir_.file("long2.wmf")));
}

TEST_F(GraphicsRoadTest, EmbeddedImportUsesItsOwnEntryWithTheFileSize) {
    struct Case {
        bool embedded;
        int16_t right;
    } cases[] = {{false, 100}, {true, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.embedded);
        const qphost::PictureResult r = Run("entry", dir_.file("e.wmf"), c.embedded);
        EXPECT_TRUE(r.success) << r.error << " code " << r.code;
        EXPECT_EQ(r.picture.right, c.right);
        EXPECT_EQ(r.stage, "");
    }
}

}  // namespace
