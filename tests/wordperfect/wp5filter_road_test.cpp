// wp5filter.so on the real host: hand-made 5.x files in, an empty 5.1 file
// out, read back by the independent reader when it is installed.
#include <gtest/gtest.h>

#include "tests/common/files.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"

namespace {

using qptest::FindInPath;

using Blob = std::vector<uint8_t>;

qphost::HostOptions Options() {
    qphost::HostOptions o;
    o.libDir = QP_LIB_DIR;
    o.appDir = QP_APP_DIR;
    return o;
}

void WriteFile(const std::string& path, const Blob& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Blob ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Blob(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Prefix (document area at 66, the given minor version and key word) and
// one empty index block.
Blob EmptyDocument(uint8_t minor, uint16_t keyWord = 0) {
    Blob b = {0xFF, 'W', 'P', 'C', 66, 0, 0, 0, 1, 10, 0, minor,
              static_cast<uint8_t>(keyWord >> 8), static_cast<uint8_t>(keyWord & 0xFF), 0, 0,
              0xFB, 0xFF, 5, 0, 50, 0, 0, 0, 0, 0};
    b.resize(66, 0);
    return b;
}


TEST(WP5FilterRoad, ImportsAnEmptyDocument) {
    for (uint8_t minor : {0, 1}) {
        qptest::TempDir dir;
        WriteFile(dir.file("empty.wp"), EmptyDocument(minor));
        qphost::Host host(Options());
        const qphost::RoadResult r = host.Import(dir.file("empty.wp"), "wp5filter");
        EXPECT_TRUE(r.success) << r.error << " " << r.stage << " " << r.code;
        EXPECT_EQ(r.code, 3);
        EXPECT_TRUE(r.checkFailures.empty());
    }
}

TEST(WP5FilterRoad, RefusesOtherFiles) {
    qptest::TempDir dir;
    Blob minor2 = EmptyDocument(2);
    WriteFile(dir.file("minor2.wp"), minor2);
    qphost::Host host(Options());
    const qphost::RoadResult r = host.Import(dir.file("minor2.wp"), "wp5filter");
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.code, 2);
}

TEST(WP5FilterRoad, PasswordFromTheHostAnswersTheMaskedField) {
    // "ABC" has the checksum 0x7240 (worked by hand in password_test).
    // The ciphertext after the prefix is the empty index block XOR the key
    // stream of "ABC": byte k is the block byte ^ "ABC"[k mod 3] ^ (4 + k).
    const Blob plain = EmptyDocument(1);
    Blob file(plain.begin(), plain.begin() + 16);
    file[12] = 0x72;
    file[13] = 0x40;
    const uint8_t password[3] = {'A', 'B', 'C'};
    for (size_t k = 0; k + 16 < plain.size(); ++k) {
        file.push_back(static_cast<uint8_t>(plain[16 + k] ^ password[k % 3] ^ ((4 + k) & 0xFF)));
    }
    qptest::TempDir dir;
    WriteFile(dir.file("locked.wp"), file);
    struct Case {
        const char* password;
        bool success;
        int16_t code;
        size_t messages;
    } cases[] = {{"abc", true, 3, 0}, {"abd", false, 0x0d, 1}};
    for (const Case& c : cases) {
        qphost::HostOptions o = Options();
        o.password = c.password;
        qphost::Host host(o);
        const qphost::RoadResult r = host.Import(dir.file("locked.wp"), "wp5filter");
        EXPECT_EQ(r.success, c.success) << c.password << " " << r.error;
        EXPECT_EQ(r.code, c.code) << c.password;
        ASSERT_EQ(r.messages.size(), c.messages) << c.password;
        if (c.messages) {
            EXPECT_EQ(r.messages[0].text,
                      "Invalid Password.  Encrypted file will not open with incorrect password.");
            EXPECT_EQ(r.messages[0].style, 0x30u);
        }
    }
}

// An empty document exports as a 5.x file of the version asked for (its
// summary packet, page codes and header codes follow the prefix) that the
// filter and the independent reader both read back.
TEST(WP5FilterRoad, ExportsAValidEmptyFile) {
    struct Case {
        uint16_t filterNumber;
        uint8_t minor;
    } cases[] = {{123, 1}, {122, 0}};
    for (const Case& c : cases) {
        qptest::TempDir dir;
        WriteFile(dir.file("in.wp"), EmptyDocument(1));
        qphost::Host host(Options());
        ASSERT_TRUE(host.Import(dir.file("in.wp"), "wp5filter").success);
        const std::string out = dir.file("out.wp");
        const qphost::RoadResult r = host.Export(out, "wp5filter", c.filterNumber);
        ASSERT_TRUE(r.success) << r.error << " " << r.stage << " " << r.code;
        const std::vector<uint8_t> bytes = ReadFile(out);
        const std::vector<uint8_t> expected = EmptyDocument(c.minor);
        ASSERT_GE(bytes.size(), 16u);
        for (size_t i : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15})
            EXPECT_EQ(bytes[i], expected[i]) << "prefix byte " << i << ", filter number " << c.filterNumber;
        qphost::Host again(Options());
        EXPECT_TRUE(again.Import(out, "wp5filter").success) << c.filterNumber;

        const std::string reader = FindInPath("wpd2text");
        if (reader.empty()) {
            std::cout << "wpd2text is not installed: the independent read of the export is skipped\n";
            continue;
        }
        const std::string command = reader + " '" + out + "' > '" + dir.file("text.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "wpd2text refused the export: " << std::string(ReadFile(dir.file("text.txt")).begin(),
                                                              ReadFile(dir.file("text.txt")).end());
    }
}

}  // namespace
