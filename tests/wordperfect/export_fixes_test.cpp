// Indent codes through the real filter both ways (5.x file in, the host's
// document, 5.x file out, and in again), and the comment code's length
// word at the 16-bit limit.
#include <gtest/gtest.h>

#include "tests/common/files.h"
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "blackbox/globals.h"
#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tools/wp5gen/wp5_records.h"

namespace {

using qptest::FindInPath;

using Blob = std::vector<uint8_t>;

// Host units of WordPerfect units: w / 10 * 12 + (w mod 10) * 12 / 10
// twips, then twips * 65536 / 20.
int64_t HostOfWP(uint32_t wp) { return static_cast<int64_t>((wp / 10) * 12 + (wp % 10) * 12 / 10) * 65536 / 20; }

void WriteFile(const std::string& path, const Blob& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Blob ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Blob(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An indent code's data: flags, the amount, the position three times.
wp5rec::Bytes IndentData(uint8_t flags, uint16_t amount, uint16_t position) {
    wp5rec::Bytes d;
    d.u8(flags).u16(amount).u16(position).u16(position).u16(position);
    return d;
}

// The paragraph indents the host holds after an import.
struct Indents {
    std::optional<int64_t> all, first, rest, right;
    bool operator==(const Indents& o) const {
        return all == o.all && first == o.first && rest == o.rest && right == o.right;
    }
};

std::string Show(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "-"; }
std::string Show(const Indents& i) {
    return "all " + Show(i.all) + ", first " + Show(i.first) + ", rest " + Show(i.rest) + ", right " + Show(i.right);
}

// The content whose text holds marker.
std::string ContentWith(const qphost::Host& host, const std::string& marker) {
    for (const std::string& name : host.ContentNames())
        if (const auto* fribs = host.ContentFribs(name))
            for (const qphost::Frib& f : *fribs)
                if (f.kind == qphost::FribKind::Text && f.text.find(marker) != std::string::npos) return name;
    return "";
}

Indents ParagraphIndents(const qphost::Host& host, const std::string& content, size_t paragraph) {
    Indents out;
    auto get = [&](uint16_t property) -> std::optional<int64_t> {
        const std::optional<qphost::PositionValue> v = host.ParagraphValue(content, paragraph, "118", property);
        if (!v || !v->local) return std::nullopt;
        return static_cast<int64_t>(v->value.number);
    };
    out.all = get(114);
    out.first = get(115);
    out.rest = get(117);
    out.right = get(16);
    return out;
}


// The independent reader takes the file and finds the words in order (the
// indent codes are read over, not shown as text).
void ExpectReadBack(const qptest::TempDir& dir, const std::string& name, const std::string& expected) {
    const std::string reader = FindInPath("wpd2text");
    if (reader.empty()) {
        std::cout << "wpd2text is not installed: the independent read of the export is skipped\n";
        return;
    }
    const std::string command = reader + " '" + dir.file(name) + "' > '" + dir.file("text.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    const Blob text = ReadFile(dir.file("text.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << std::string(text.begin(), text.end());
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);
}

qphost::HostOptions Options() {
    qphost::HostOptions o;
    o.libDir = QP_LIB_DIR;
    o.appDir = QP_APP_DIR;
    return o;
}

// A 5.1 document with an indent code at the start of its first paragraph
// is imported, exported and imported again: the indents of the paragraph
// are the same both times, and the export wrote the indent code as the
// import reads it (the amount at 1, the position from the page's edge at 3
// and 5). Without margin codes the left margin is 1 inch (1200 units).
TEST(ExportFixes, IndentsSurviveTheRoundTrip) {
    const struct {
        const char* what;
        uint8_t flags;
        uint16_t position;
        int64_t rest;
        std::optional<int64_t> right;
        Blob code;  // the indent code the export writes
    } cases[] = {
        {"an indent to 2 inches", 0, 2400, HostOfWP(1200), std::nullopt,
         {0xC2, 0x00, 0xB0, 0x04, 0x60, 0x09, 0x60, 0x09, 0x60, 0x09, 0xC2}},
        {"an indent on both sides by 1 inch", 1, 2400, HostOfWP(1200), HostOfWP(1200),
         {0xC2, 0x01, 0xB0, 0x04, 0x60, 0x09, 0x60, 0x09, 0x60, 0x09, 0xC2}},
        {"an indent to 1.5 inches", 0, 1800, HostOfWP(600), std::nullopt,
         {0xC2, 0x00, 0x58, 0x02, 0x08, 0x07, 0x08, 0x07, 0x08, 0x07, 0xC2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qptest::TempDir dir;
        wp5rec::Body body;
        body.fixed(wp5rec::kIndent, IndentData(c.flags, static_cast<uint16_t>(c.position - 1200), c.position))
            .line("Indented")
            .text("plain");
        WriteFile(dir.file("in.wp"), wp5rec::Assemble({}, body));

        qphost::Host first(Options());
        const qphost::RoadResult in = first.Import(dir.file("in.wp"), "wp5filter");
        ASSERT_TRUE(in.success) << in.error << " " << in.stage;
        const std::string content = ContentWith(first, "Indented");
        ASSERT_FALSE(content.empty()) << first.Dump();
        const Indents imported = ParagraphIndents(first, content, 0);
        EXPECT_EQ(imported.rest, c.rest) << Show(imported);
        EXPECT_EQ(imported.right, c.right) << Show(imported);

        const qphost::RoadResult out = first.Export(dir.file("out.wp"), "wp5filter", 123);
        ASSERT_TRUE(out.success) << out.error << " " << out.stage << " " << out.code;
        const Blob file = ReadFile(dir.file("out.wp"));
        const bool written = std::search(file.begin(), file.end(), c.code.begin(), c.code.end()) != file.end();
        EXPECT_TRUE(written) << "expected " << wp5export::Hex(c.code) << " in " << wp5export::Hex(file);

        ExpectReadBack(dir, "out.wp", "Indented\nplain\n");

        qphost::Host second(Options());
        const qphost::RoadResult again = second.Import(dir.file("out.wp"), "wp5filter");
        ASSERT_TRUE(again.success) << again.error << " " << again.stage;
        const std::string reread = ContentWith(second, "Indented");
        ASSERT_FALSE(reread.empty()) << second.Dump();
        const Indents back = ParagraphIndents(second, reread, 0);
        EXPECT_TRUE(back == imported) << "first import: " << Show(imported) << "; after the export: " << Show(back);
        // The paragraph after it has no indent of its own either time.
        EXPECT_TRUE(ParagraphIndents(second, reread, 1) == ParagraphIndents(first, content, 1));
    }
}

// The comment code's length word counts from the code's start to its
// second length word; a comment too long for 16 bits fails the walk
// (and so the export) instead of writing a wrapped length.
TEST(ExportFixes, CommentLengthWordRefusesToWrap) {
    const struct {
        size_t characters;
        int16_t result;
        uint32_t length;  // the first length word as written
    } cases[] = {
        {65528, 1, 65535},  // 7 bytes of head and the text: the largest that fits
        {65529, 0, 0},      // 65536 would wrap to 0: nothing is patched
        {70000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characters);
        wp5export::Document doc;
        doc.Import([&](CFText* t) {
            wp5export::AddText(t, "a");
            t->Send();
            ASSERT_NE(BLACKBOX->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0), nullptr);
            // In pieces: one piece's length is a 16-bit count.
            for (size_t done = 0; done < c.characters; done += 10000) {
                const std::string piece(std::min<size_t>(10000, c.characters - done), 'n');
                wp5export::AddText(BLACKBOX->GetCurrentTextStream(), piece.c_str());
            }
            BLACKBOX->EndTextStream();
            wp5export::AddText(t, "b");
        });
        int16_t result = -1;
        const wp5export::Bytes body = doc.ExportBody(&result);
        EXPECT_EQ(result, c.result);
        ASSERT_GT(body.size(), 8u);
        EXPECT_EQ(wp5export::Hex(wp5export::Bytes(body.begin(), body.begin() + 3)), "61 D9 02");
        EXPECT_EQ(static_cast<uint32_t>(body[3] | (body[4] << 8)), c.length);
        if (c.result == 1) {
            // ... the text, the same length word, 0x02 0xD9, then "b".
            ASSERT_EQ(body.size(), 1 + 7 + c.characters + 4 + 1);
            EXPECT_EQ(wp5export::Hex(wp5export::Bytes(body.end() - 5, body.end())), "FF FF 02 D9 62");
        }
    }
}

}  // namespace
