// The bytes 0x01-0x1F that charsets.wpd (and a file holding all of them)
// holds as characters of its text, found by walking the document area with
// the framer, show in our import, at their place on their "S,N" line, as
// the character MapLowCharacter gives for them, and that is the independent
// reader's character there.
#include <gtest/gtest.h>

#include <iconv.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "filtlib/alloc.h"
#include "tests/common/clean_import.h"
#include "tests/common/mem_host.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/charset_lines.h"
#include "tests/wp6samples/document_walk.h"
#include "tests/wp6samples/wp6_samples.h"
#include "tools/wp6gen/wp6_records.h"
#include "wordperfect/box_names.h"
#include "wordperfect/wp6/code_classes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"

namespace {

using wp6samples::CharsetKey;
using wp6samples::CharsetLine;

// A byte of the host code page (1252) as Unicode, through iconv.
char32_t FromCodePage(uint8_t b) {
    iconv_t cd = iconv_open("UTF-32LE", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[1] = {static_cast<char>(b)};
    unsigned char out[4] = {0, 0, 0, 0};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = 4;
    const size_t done = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// MapLowCharacter over an import state of its own, as the filter's hooks
// make it.
std::map<uint8_t, uint8_t> MappedLowBytes() {
    std::map<uint8_t, uint8_t> mapped;
    qptest::TestHost host;
    host.ServeAppDir(QP_APP_DIR);
    CWPState state(&host.info, CWPState::kModeImport);
    state.cBoxNames.Reset(QpNew<CWPBoxNames>());
    SetWPState(&state);
    for (uint8_t b = 0x01; b < 0x20; ++b) mapped[b] = MapLowCharacter(b);
    SetWPState(nullptr);
    return mapped;
}

// A low byte met as a character: its line's key and its place in the line.
struct LowByte {
    uint32_t at;
    uint8_t byte;
    CharsetKey key;
    size_t column;
};

// The low bytes of the text, each placed on the line it stands on: the
// characters since the last hard return or end-of-line code (the space
// code and an extended character are one character each; other codes
// none).
std::vector<LowByte> LowBytesOnLines(const wp6samples::FileBytes& file) {
    std::vector<LowByte> found;
    std::u32string line;
    for (const wp6samples::WalkedCode& c : wp6samples::WalkDocumentArea(file)) {
        const uint8_t b = c.frame.cCode;
        if (c.frame.cKind == kCodeText) {
            if (b < 0x20) {
                CharsetKey key;
                size_t cell = 0;
                if (wp6samples::ParseCharsetKey(line, &key, &cell)) {
                    found.push_back({c.at, b, key, line.size()});
                } else {
                    ADD_FAILURE() << "a low byte off any listed line at " << c.at;
                }
            }
            line += static_cast<char32_t>(b);
        } else if (b == 0x80 || b == 0x81) {
            line += U' ';
        } else if (b == 0xF0 && c.frame.cKind == CWPCode::kFixed) {
            line += U'\uFFFC';
        } else if (b == 0xCC || b == 0xD0) {
            line.clear();
        }
    }
    return found;
}

char32_t At(const CharsetLine& line, size_t column) {
    return column < line.text.size() ? line.text[column] : U'\0';
}

// Each low byte of the file at `path` shows, at its place, the character
// MapLowCharacter gives, and that is the reader's where it prints one the
// host holds. Returns the bytes met.
std::set<uint8_t> ExpectLowBytesMapped(const std::string& path) {
    std::set<uint8_t> met;
    const std::string bytes = wp6samples::ReadFile(path);
    const std::vector<LowByte> low = LowBytesOnLines(wp6samples::FileBytes(bytes.begin(), bytes.end()));
    const std::map<uint8_t, uint8_t> mapped = MappedLowBytes();

    qptest::TempDir dir;
    const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
    qptest::ExpectCleanImport(r);
    const std::map<CharsetKey, CharsetLine> ours = wp6samples::CharsetLines(r.text);
    std::map<CharsetKey, CharsetLine> reader;
    std::string readerText;
    const bool haveReader = wp6samples::OnPath("wpd2text") && wp6samples::OracleText(path, dir.path(), &readerText);
    if (haveReader) reader = wp6samples::CharsetLines(readerText);
    const qptest::ShownCharacters shown = wp6samples::Wp6Shown();

    for (const LowByte& b : low) {
        SCOPED_TRACE("byte " + std::to_string(b.byte) + " at " + std::to_string(b.at) + " on line " +
                     std::to_string(b.key.first) + "," + std::to_string(b.key.second));
        met.insert(b.byte);
        const char32_t want = FromCodePage(mapped.at(b.byte));
        EXPECT_NE(want, 0u) << "mapped to " << int{mapped.at(b.byte)};
        const auto our = ours.find(b.key);
        if (our == ours.end()) {
            ADD_FAILURE() << "no such line of ours";
            continue;
        }
        EXPECT_EQ(At(our->second, b.column), want) << qptest::EncodeUtf8(our->second.text);
        if (!haveReader) continue;
        const auto their = reader.find(b.key);
        if (their == reader.end()) {
            ADD_FAILURE() << "no such line of the reader's";
            continue;
        }
        const char32_t theirs = At(their->second, b.column);
        if (theirs != U' ' && shown.Shown(theirs)) {
            EXPECT_EQ(want, theirs) << "the reader's line: " << qptest::EncodeUtf8(their->second.text);
        }
    }
    return met;
}

TEST(Wp6LowCharacters, EachLowByteOfTheSampleShowsTheMappedCharacter) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    EXPECT_FALSE(ExpectLowBytesMapped(wp6samples::SamplePath("charsets.wpd")).empty())
        << "the sample holds no low byte as a character";
}

// The sample lacks some of the bytes: a file of lines "0,B x" whose B-th
// line holds the byte B as its character, every byte 0x01-0x1F.
TEST(Wp6LowCharacters, EveryLowByteShowsTheMappedCharacter) {
    wp6rec::Body body;
    for (uint8_t b = 0x01; b < 0x20; ++b)
        body.text("0," + std::to_string(b) + " ").raw(std::vector<uint8_t>{b}).text(" x").hardReturn();
    const std::vector<uint8_t> file = wp6rec::Document().assemble(body);
    qptest::TempDir dir;
    const std::string path = dir.file("low.wpd");
    ASSERT_TRUE(wp6samples::WriteFile(path, std::string(file.begin(), file.end())));
    EXPECT_EQ(ExpectLowBytesMapped(path).size(), 31u) << "a byte not met as a character";
}

}  // namespace
