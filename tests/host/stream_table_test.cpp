// Stream-table rules over real files in a temporary directory.
#include "host/driver/stream_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "host/driver/conversion.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qphost::StreamTable;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// when this returns. Binary mode keeps them unchanged.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads from the current position to the end. The buffer is small on purpose of covering several
// calls: "hello world" comes as 7 bytes, 4 bytes, then 0. An error ends the loop as the end does,
// and the guard stops a stream that never ends.
std::string ReadAll(StreamTable& t, HostStream s) {
    std::string out;
    char buf[7];
    uint32_t got = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        if (t.Read(s, buf, sizeof buf, &got) != 0 || got == 0) break;
        out.append(buf, got);
    }
    return out;
}

// Member order matters. table_ is declared last, so app_ and failures_ exist when it is built, and
// it is destroyed before them and before the temporary directory. The application directory itself
// is created in the constructor's body, after the table has been given its path.
class StreamTableTest : public ::testing::Test {
protected:
    StreamTableTest()
        : app_(dir_.file("app")),
          table_(app_, [this](const std::string& what) { failures_.push_back(what); }) {
        fs::create_directory(app_);
        WriteFile(app_ + "/CP437.CST", "table");
        WriteFile(dir_.file("doc.wp5"), "hello world");
    }
    // Registers doc.wp5 as the document. mayWrite decides whether opening it for writing is
    // allowed or answers 5.
    HostStream Document(bool mayWrite) {
        return table_.SetDocument(dir_.file("doc.wp5"), dir_.file("doc.wp5"), mayWrite);
    }

    qptest::TempDir dir_;
    std::string app_;
    std::vector<std::string> failures_;
    StreamTable table_;
};

// One open call: the kind of stream, the mode bits, and the result Open must give.
struct OpenCase {
    const char* name;
    enum Target { kImportDocument, kMissingSibling, kTemp, kAppFile } target;
    // The low two bits are the access: 0 reads, 1 writes, 2 does both, 3 is refused. Other bits
    // combine with them: 0x9001 is reopen (0x8000), create (0x1000) and write (1).
    uint16_t mode;
    // 0 is success, 1 a call that makes no sense, 5 access refused, 12 a file that is not there.
    int16_t result;
};

TEST_F(StreamTableTest, OpenModes) {
    const OpenCase cases[] = {
        {"read shared", OpenCase::kImportDocument, 0x0020, 0},
        {"read", OpenCase::kImportDocument, 0x0000, 0},
        {"probe of an existing file", OpenCase::kImportDocument, 0x0100, 0},
        {"reopen", OpenCase::kImportDocument, 0x8020, 0},
        {"write on the import document", OpenCase::kImportDocument, 0x0021, 5},
        {"create on the import document", OpenCase::kImportDocument, 0x1022, 5},
        {"access bits 3", OpenCase::kImportDocument, 0x0003, 1},
        {"probe of a missing file", OpenCase::kMissingSibling, 0x0100, 12},
        {"read of a missing file", OpenCase::kMissingSibling, 0x0000, 12},
        {"write without create of a missing file", OpenCase::kMissingSibling, 0x0021, 12},
        {"create, write, reopen", OpenCase::kMissingSibling, 0x9001, 0},
        {"create read and write", OpenCase::kMissingSibling, 0x1022, 0},
        {"temporary, read", OpenCase::kTemp, 0x0000, 0},
        {"temporary, write shared", OpenCase::kTemp, 0x0021, 0},
        {"application file", OpenCase::kAppFile, 0x8000, 0},
        {"application file for writing", OpenCase::kAppFile, 0x0021, 5},
    };
    const HostStream doc = Document(false);
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostStream s = nullptr;
        switch (c.target) {
        case OpenCase::kImportDocument: s = doc; break;
        case OpenCase::kMissingSibling:
            // The create cases leave doc.new behind, so it is removed each time. Otherwise a later
            // case with this target would not find the file missing.
            fs::remove(dir_.file("doc.new"));
            s = table_.CreateSibling(doc, ".new");
            break;
        case OpenCase::kTemp: s = table_.CreateTemp(); break;
        case OpenCase::kAppFile: s = table_.CreateById(DIRECTORY_APP, "CP437.CST"); break;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(table_.Open(s, c.mode), c.result);
        // The import document's stream is shared by seven cases, so a successful open is closed
        // again before the next one.
        if (c.result == 0) {
            EXPECT_EQ(table_.Close(s), 0);
        }
    }
    EXPECT_TRUE(failures_.empty());
}

TEST_F(StreamTableTest, ReadingSeekingAndTheEnd) {
    const HostStream doc = Document(false);
    ASSERT_EQ(table_.Open(doc, 0x20), 0);
    char buf[16] = {};
    // 99 is a value no read here can give, so a count that Read failed to store would show.
    uint32_t got = 99;
    ASSERT_EQ(table_.Read(doc, buf, 5, &got), 0);
    EXPECT_EQ(std::string(buf, got), "hello");
    // Opening an open stream reopens it at 0.
    ASSERT_EQ(table_.Open(doc, 0x20), 0);
    EXPECT_EQ(ReadAll(table_, doc), "hello world");
    // At the end: success with nothing read.
    got = 99;
    EXPECT_EQ(table_.Read(doc, buf, sizeof buf, &got), 0);
    EXPECT_EQ(got, 0u);

    uint32_t pos = 0;
    // The file has 11 bytes, so 5 before the end is position 6.
    EXPECT_EQ(table_.Seek(doc, -5, kSeekEnd), 0);
    EXPECT_EQ(table_.GetPosition(doc, &pos), 0);
    EXPECT_EQ(pos, 6u);
    // 6 - 7 = -1 lies before the start.
    EXPECT_EQ(table_.Seek(doc, -7, kSeekCur), 1);  // before 0: refused, position kept
    EXPECT_EQ(table_.GetPosition(doc, &pos), 0);
    EXPECT_EQ(pos, 6u);
    // From 6 to 8, where "rld" is left of "hello world".
    EXPECT_EQ(table_.Seek(doc, 2, kSeekCur), 0);
    EXPECT_EQ(ReadAll(table_, doc), "rld");
    EXPECT_EQ(table_.Seek(doc, 0, 3), 1);  // no such origin
    // A null buffer with a count above 0 is refused as a bad call, not taken for the end.
    EXPECT_EQ(table_.Read(doc, nullptr, 4, &got), 1);
    // Writing a stream opened for reading.
    EXPECT_EQ(table_.Write(doc, "x", 1), 5);
    EXPECT_EQ(table_.Close(doc), 0);
    EXPECT_EQ(table_.Read(doc, buf, 4, &got), 1);  // closed
    // The count is set to 0 on failure too, so a caller that looks at it alone does not use old
    // data.
    EXPECT_EQ(got, 0u);
}

TEST_F(StreamTableTest, CreateTruncatesAndWriteOnlyIsNotRead) {
    const HostStream doc = Document(true);
    // 0x1022 holds the create bit, which empties the existing file. The read that follows finds
    // nothing of "hello world".
    ASSERT_EQ(table_.Open(doc, 0x1022), 0);
    EXPECT_EQ(ReadAll(table_, doc), "");
    EXPECT_EQ(table_.Write(doc, "abc", 3), 0);
    EXPECT_EQ(table_.Flush(doc), 0);
    // The write left the position at 3, so without going back the read would find the end.
    EXPECT_EQ(table_.Seek(doc, 0, kSeekSet), 0);
    EXPECT_EQ(ReadAll(table_, doc), "abc");
    ASSERT_EQ(table_.Open(doc, 0x0021), 0);  // write only, no truncation
    char c;
    uint32_t got = 0;
    EXPECT_EQ(table_.Read(doc, &c, 1, &got), 5);
    // The open without the create bit kept "abc" and starts at 0, so one byte replaces the 'a' and
    // gives "Xbc".
    EXPECT_EQ(table_.Write(doc, "X", 1), 0);
    // Closed before the file is read through another stream, so that the written byte has reached
    // it.
    table_.Close(doc);
    std::ifstream in(dir_.file("doc.wp5"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Xbc");
}

TEST_F(StreamTableTest, TemporariesKeepTheirDataUntilRemoved) {
    const HostStream t = table_.CreateTemp();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(table_.Open(t, 0x0021), 0);
    EXPECT_EQ(table_.Write(t, "temp", 4), 0);
    EXPECT_EQ(table_.Close(t), 0);
    // For a temporary the mode does not limit access: the write below succeeds although the stream
    // was opened with mode 0.
    ASSERT_EQ(table_.Open(t, 0x0000), 0);  // read mode, still writable
    EXPECT_EQ(ReadAll(table_, t), "temp");
    EXPECT_EQ(table_.Write(t, "!", 1), 0);
    // The path is copied now, because it is needed after the file and its directory are gone.
    const std::string path = table_.Lookup(t)->path;
    const std::string dir = fs::path(path).parent_path().string();
    EXPECT_TRUE(fs::exists(path));
    // Remove works while the stream is open. It deletes the file but keeps the handle known, so
    // the next Open succeeds without a create bit and starts with an empty file.
    EXPECT_EQ(table_.Remove(t), 0);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(table_.Open(t, 2), 0);
    EXPECT_EQ(ReadAll(table_, t), "");
    EXPECT_EQ(table_.Remove(Document(false)), 5);  // only temporaries are removed
    table_.CloseAll();
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(StreamTableTest, SiblingsNamesAndApplicationFiles) {
    // A sibling has the document's name with another extension. The dot may be given or left out:
    // ".tz3" and "txt" give doc.tz3 and doc.txt. An empty extension, or one with a slash or
    // backslash, is refused, so a sibling stays in the document's directory.
    const HostStream doc = Document(false);
    struct {
        const char* ext;
        const char* name;  // null: refused
    } siblings[] = {{".tz3", "doc.tz3"}, {"txt", "doc.txt"}, {"", nullptr},
                    {"../x", nullptr},   {"a/b", nullptr},   {"a\\b", nullptr}};
    char name[125];
    for (const auto& c : siblings) {
        SCOPED_TRACE(c.ext);
        const HostStream s = table_.CreateSibling(doc, c.ext);
        if (c.name == nullptr) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(table_.GetName(s, name), 0);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(table_.Lookup(s)->path, dir_.file(c.name));
        // Destroy makes the table forget the handle, unlike Remove, after which it can be opened
        // again.
        EXPECT_EQ(table_.Destroy(s), 0);
        EXPECT_EQ(table_.Lookup(s), nullptr);
    }
    EXPECT_EQ(table_.CreateSibling(doc, nullptr), nullptr);

    // The name is cut to 124 bytes and a NUL.
    const HostStream longName = table_.SetDocument("/x/y", "/x/" + std::string(200, 'n'), false);
    // The fill leaves no zero byte in the buffer, so the string below ends at 124 only if GetName
    // wrote the NUL itself. The name comes from the second path given to SetDocument, not from the
    // first.
    std::memset(name, 'Z', sizeof name);
    EXPECT_EQ(table_.GetName(longName, name), 0);
    EXPECT_EQ(std::string(name), std::string(124, 'n'));

    EXPECT_NE(table_.CreateById(DIRECTORY_APP, "cp437.cst"), nullptr);  // any case
    EXPECT_EQ(table_.CreateById(DIRECTORY_APP, "missing.cst"), nullptr);
    // This path would lead to an existing file, but a name with a directory part is refused, not
    // resolved.
    EXPECT_EQ(table_.CreateById(DIRECTORY_APP, "../app/CP437.CST"), nullptr);
    EXPECT_EQ(table_.CreateById(DIRECTORY_APP, "app/CP437.CST"), nullptr);
    // An id other than DIRECTORY_APP gives no stream, even for a file name that exists.
    EXPECT_EQ(table_.CreateById(1, "CP437.CST"), nullptr);
    EXPECT_EQ(table_.CreateById(DIRECTORY_APP, nullptr), nullptr);

    char path[8];
    // 8 bytes hold 7 characters and the NUL. The result 1 tells of the cut, and the shortened path
    // is still written.
    EXPECT_EQ(table_.ExePath(path, sizeof path), 1);  // cut short
    EXPECT_EQ(std::string(path), app_.substr(0, 7));
    char full[512];
    EXPECT_EQ(table_.ExePath(full, sizeof full), 0);
    EXPECT_EQ(std::string(full), app_);
    EXPECT_TRUE(failures_.empty());
}

// A name of another case is looked up among the directory's entries: the
// entry must be a regular file or a link to one.
TEST_F(StreamTableTest, ApplicationFileOfAnotherCase) {
    WriteFile(app_ + "/Target.bin", "t");
    fs::create_directory(app_ + "/Folder.CST");
    // Four entries to find: a link to a file, a link whose target does not exist, a link to a
    // directory, and the directory itself.
    fs::create_symlink(app_ + "/Target.bin", app_ + "/Link.CST");
    fs::create_symlink(app_ + "/gone.bin", app_ + "/Dangling.CST");
    fs::create_symlink(app_ + "/Folder.CST", app_ + "/DirLink.CST");
    struct {
        const char* asked;
        const char* found;  // null: no stream
    } cases[] = {{"CP437.CST", "CP437.CST"}, {"cp437.CST", "CP437.CST"},
                 {"LINK.cst", "Link.CST"},   {"folder.cst", nullptr},
                 {"dangling.cst", nullptr},  {"dirlink.cst", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const HostStream s = table_.CreateById(DIRECTORY_APP, c.asked);
        if (c.found == nullptr) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        // The path has the entry's spelling, not the one asked for, and names the link, not its
        // target: "LINK.cst" gives Link.CST.
        EXPECT_EQ(table_.Lookup(s)->path, app_ + "/" + c.found);
        ASSERT_EQ(table_.Open(s, 0), 0);
        EXPECT_FALSE(ReadAll(table_, s).empty());
    }
    EXPECT_TRUE(failures_.empty());
}

// The temporary directory goes at the close with every temporary in it,
// open or not, and with anything else that was put there.
TEST_F(StreamTableTest, CloseAllRemovesTheTemporaryDirectory) {
    // One temporary for each state at the close: open with data, never opened, and already
    // destroyed.
    const HostStream open = table_.CreateTemp();
    const HostStream closed = table_.CreateTemp();
    const HostStream destroyed = table_.CreateTemp();
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(destroyed, nullptr);
    ASSERT_EQ(table_.Open(open, 2), 0);
    EXPECT_EQ(table_.Write(open, "data", 4), 0);
    // Looked up before CloseAll, while the table still knows the stream.
    const std::string dir = fs::path(table_.Lookup(open)->path).parent_path().string();
    EXPECT_EQ(table_.Destroy(destroyed), 0);
    table_.CloseAll();
    EXPECT_FALSE(fs::exists(dir));

    // The table can be used again after CloseAll: a new temporary gets a directory to live in.
    const HostStream again = table_.CreateTemp();
    ASSERT_NE(again, nullptr);
    const std::string second = fs::path(table_.Lookup(again)->path).parent_path().string();
    // A file and a subdirectory the table knows nothing of, so removing its own temporaries would
    // not be enough to empty the directory.
    WriteFile(second + "/stray", "not a stream");
    fs::create_directory(second + "/sub");
    table_.CloseAll();
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(failures_.empty());
}

TEST_F(StreamTableTest, MisuseIsReported) {
    const HostStream doc = Document(false);
    // The address of a local variable stands for a handle the table never gave out. It must be
    // recognised as unknown by its value, without being followed.
    int local = 0;
    EXPECT_EQ(table_.Open(&local, 0), 1);
    EXPECT_EQ(table_.Destroy(&local), 1);
    EXPECT_EQ(table_.Destroy(doc), 1);
    EXPECT_NE(table_.Lookup(doc), nullptr);  // the document stays
    // One report for each refused call: two for the unknown handle, one for destroying the
    // document.
    EXPECT_EQ(failures_.size(), 3u);
}

TEST(StreamCallbacks, SlotsNoFilterCallsAreCheckFailures) {
    qphost::HostOptions options;
    qphost::Store store;
    qphost::Conversion conv(options, &store, nullptr);
    // The callbacks take no conversion as an argument. Making conv the current one lets their
    // failures arrive in conv.failures(), so this must come before the calls.
    qphost::ScopedConversion current(&conv);
    const STREAMCALLBACKS t = qphost::MakeStreamCallbacks(nullptr);
    uint32_t n = 0;
    // These calls must report and return an error value, nonzero or null by return type, without
    // using the null stream they are given.
    EXPECT_NE(t.GetLengthStream(nullptr, &n), 0);
    EXPECT_NE(t.SetLengthStream(nullptr, 0), 0);
    EXPECT_NE(t.LockStream(nullptr), 0);
    EXPECT_NE(t.UnlockStream(nullptr), 0);
    EXPECT_EQ(t.DuplicateStream(nullptr), nullptr);
    EXPECT_EQ(t.GetStyleStream(), nullptr);
    EXPECT_NE(t.SetStyleSheet(nullptr), 0);
    EXPECT_NE(t.ShowErrorMessage(nullptr, 1), 0);
    EXPECT_EQ(t.CreateStreamFromString("x"), nullptr);
    // Nine calls, nine failures, kept in call order, so the first names GetLengthStream. ASSERT
    // guards the index below.
    ASSERT_EQ(conv.failures().size(), 9u);
    EXPECT_NE(conv.failures()[0].find("GetLengthStream"), std::string::npos);
}

}  // namespace
