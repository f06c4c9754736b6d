// Every real 5.x document imports cleanly through the real filter, the
// encrypted one with its password; a wrong password is refused with the
// filter's message; a document encrypted here from the described checksum
// and key stream imports too, and the independent reader reads it alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/common/plain_words.h"
#include "tests/wp5samples/wp5_samples.h"
#include "tools/wp5gen/wp5_records.h"

namespace {

using wp5samples::ImportWp5;
using wp5samples::SamplePath;

constexpr const char* kEncrypted = "wp5/encrypted-51.wp";
constexpr const char* kInvalidPassword =
    "Invalid Password.  Encrypted file will not open with incorrect password.";
constexpr int16_t kPasswordRefused = 0x0d;
// Compared with the message's whole style value, so any further style bit fails the test.
constexpr uint32_t kExclamation = 0x30;

TEST(Wp5Samples, EverySampleImports) {
    if (!wp5samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    const std::vector<std::string> files = wp5samples::Samples();
    ASSERT_FALSE(files.empty()) << "no wp5 samples in " << QP_SAMPLES_DIR;
    // The checks in this loop are EXPECT, so a failing sample is reported by name and the others
    // still run.
    for (const std::string& file : files) {
        qptest::TempDir dir;
        const auto r = ImportWp5(SamplePath(file), dir.path(), wp5samples::SamplePassword(file));
        EXPECT_TRUE(r.road.success) << file << ": stage " << r.road.stage << " code " << r.road.code << " "
                                    << wp5samples::RoadFault(r.road);
        EXPECT_EQ(r.road.filter, "wp5filter") << file;
        EXPECT_EQ(wp5samples::RoadFault(r.road), "") << file;
        // A message fails the sample even when the import succeeds.
        EXPECT_TRUE(r.road.messages.empty()) << file << ": message " << r.road.LastMessage();
    }
}

// The checksum as the real encrypted sample holds it (bytes 12 and 13).
TEST(Wp5Samples, ThePasswordChecksumIsTheOneTheSampleHolds) {
    if (!wp5samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    const std::string bytes = wp5samples::ReadFile(SamplePath(kEncrypted));
    // Guards the indexing of bytes 12 and 13 below.
    ASSERT_GE(bytes.size(), 16u);
    // High byte first: 0x76 and 0x20 give 0x7620. Without the unsigned char casts a low byte of
    // 0x80 or more would be sign-extended where char is signed, and would overwrite the high byte
    // with ones.
    const uint16_t key = static_cast<uint16_t>((static_cast<unsigned char>(bytes[12]) << 8) |
                                               static_cast<unsigned char>(bytes[13]));
    EXPECT_EQ(key, 0x7620);
    EXPECT_EQ(wp5samples::PasswordChecksum("HELLO"), key);
}

TEST(Wp5Samples, TheEncryptedSampleTakesOnlyItsPassword) {
    if (!wp5samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    struct Case {
        const char* password;
        bool opens;
    } cases[] = {
        {"HELLO", true},
        {"hello", true},  // the checksum is taken over the upper-cased text
        {"WORLD", false},
        {"HELL", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const std::string password = c.password;
        if (!c.opens) {
            // The format holds only a 16-bit checksum, so two passwords can share one. This makes
            // sure that a case meant to be refused does not collide with the right password.
            ASSERT_NE(wp5samples::PasswordChecksum(password), wp5samples::PasswordChecksum("HELLO"));
        }
        qptest::TempDir dir;
        const auto r = ImportWp5(SamplePath(kEncrypted), dir.path(), &password);
        EXPECT_EQ(wp5samples::RoadFault(r.road), "") << c.password;
        if (c.opens) {
            EXPECT_TRUE(r.road.success) << c.password << ": code " << r.road.code;
            EXPECT_TRUE(r.road.messages.empty()) << c.password << ": " << r.road.LastMessage();
            // A word of the letter's text shows that the content was decrypted, not merely that
            // the password was accepted.
            EXPECT_NE(r.text.find("Maxwell"), std::string::npos) << c.password;
            continue;
        }
        EXPECT_FALSE(r.road.success) << c.password;
        EXPECT_EQ(r.road.code, kPasswordRefused) << c.password;
        // ASSERT, because the lines below index the first message; it also rules out a second one.
        ASSERT_EQ(r.road.messages.size(), 1u) << c.password;
        EXPECT_EQ(r.road.messages[0].text, kInvalidPassword) << c.password;
        EXPECT_EQ(r.road.messages[0].style, kExclamation) << c.password;
        EXPECT_EQ(r.text, "") << c.password;
    }
}

// A plain document long enough that the key stream's counter wraps and the
// decryption runs over several 1,024-byte chunks.
std::string PlainDocument() {
    wp5rec::Body body;
    // The text alone comes to 2,030 bytes: 10 lines of 33 characters and 50 of 34. Line ends and
    // the document's own records come on top, and the test below checks that the sum is enough.
    for (int i = 0; i < 60; ++i) body.line("Paragraph " + std::to_string(i) + " of the secret letter.");
    const std::vector<uint8_t> bytes = wp5rec::Assemble({}, body);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Wp5Samples, ADocumentEncryptedHereImportsAndTheReaderReadsIt) {
    const std::string plain = PlainDocument();
    // 16 bytes of header and two full chunks of 1,024 make 2,064, so a longer document reaches
    // into a third chunk. Shortening PlainDocument can fail here.
    ASSERT_GT(plain.size(), 16u + 2048u);
    // The passwords are 6, 1 and 23 characters long, to vary how the key repeats over the text;
    // two are typed in lower case, which must open the document as well.
    struct Case {
        const char* saved;  // the password the document is saved with
        const char* typed;
    } cases[] = {{"SECRET", "secret"}, {"A", "A"}, {"TWENTYTHREECHARACTERS12", "twentythreecharacters12"}};
    for (const Case& c : cases) {
        qptest::TempDir dir;
        const std::string encrypted = wp5samples::Encrypt(plain, c.saved);
        ASSERT_EQ(encrypted.size(), plain.size());
        // The first 12 bytes stay as they were. Bytes 12 to 15 are left out of both comparisons,
        // since the checksum is stored at 12 and 13.
        EXPECT_EQ(encrypted.substr(0, 12), plain.substr(0, 12)) << c.saved;
        EXPECT_NE(encrypted.substr(16), plain.substr(16)) << c.saved;
        const std::string path = dir.file("secret.wp");
        ASSERT_TRUE(wp5samples::WriteFile(path, encrypted));

        const std::string typed = c.typed;
        const auto r = ImportWp5(path, dir.path(), &typed);
        ASSERT_TRUE(r.road.success) << c.saved << ": code " << r.road.code << " " << wp5samples::RoadFault(r.road);
        ASSERT_TRUE(wp5samples::WriteFile(dir.file("plain.wp"), plain));
        // The unencrypted document goes through the same import without a password, so its text is
        // the measure for the decrypted one.
        const auto reference = ImportWp5(dir.file("plain.wp"), dir.path());
        ASSERT_TRUE(reference.road.success);
        EXPECT_EQ(r.text, reference.text) << c.saved;

        // Without the reader only the comparison below is dropped; the import checks above still
        // run for each password.
        if (!wp5samples::OnPath("wpd2text")) continue;
        std::string text;
        // The reader gets the password as saved, not as typed.
        const std::string saved = c.saved;
        ASSERT_TRUE(wp5samples::OracleText(path, dir.path(), &text, &saved)) << c.saved;
        // Compared word by word, so differences in spacing and line breaks between the two views
        // do not count.
        EXPECT_EQ(qptest::SplitWords(text), qptest::SplitWords(reference.text)) << c.saved;
    }
}

}  // namespace
