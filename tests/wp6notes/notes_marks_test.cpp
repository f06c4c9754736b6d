// Headers, footers, notes, comments, bookmarks and the summary of 6.0
// documents through the real wp6filter.so: the fixtures against golden
// subtrees of their dumps (the document's settings, the named objects and
// the contents), and small documents written here for the faults that a
// careless reading of these codes makes.
//
// To write the golden files from the current output instead, run the test
// with QP_UPDATE_GOLDEN=1, then read every changed file before keeping it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/canonical_dump.h"
#include "tests/common/clean_import.h"
#include "tests/common/golden.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"
#include "tools/wp6gen/wp6_records.h"

namespace {

using wp6rec::Body;
using wp6rec::Bytes;
using wp6rec::Document;

// The parts of a dump a fixture of this kind is about: the document's
// settings object, the named objects (layouts with their header and footer
// frames, notes, bullets, bookmarks) and the contents.
std::string Subtrees(const std::string& dump) {
    const qptest::DumpNode root = qptest::ParseDump(dump);
    qptest::DumpNode kept;
    for (const qptest::DumpNode& top : root.children) {
        if (top.line == "named" || top.line == "contents") kept.children.push_back(top);
        if (top.line != "objects") continue;
        qptest::DumpNode objects{top.line, {}};
        for (const qptest::DumpNode& o : top.children)
            if (o.line == "2 document") objects.children.push_back(o);
        if (!objects.children.empty()) kept.children.push_back(objects);
    }
    return qptest::PrintDump(kept);
}

qptest::HostImport ImportBytes(const std::vector<uint8_t>& file, const qptest::TempDir& dir) {
    const std::string path = dir.path() + "/in.wpd";
    wp6samples::WriteFile(path, std::string(file.begin(), file.end()));
    return wp6samples::ImportWp6(path, dir.path());
}

// A document's usual start: a font and the initial font, one-inch margins.
Body Start(Document& doc) {
    const uint16_t font = doc.add(wp6rec::kFontPacket, wp6rec::FontPacket("Roman 10cpi Regular", 90, false));
    doc.add(wp6rec::kInitialFontPacket, wp6rec::InitialFontPacket(font, 12));
    Body b;
    b.leftMargin(1200).rightMargin(1200);
    return b;
}

uint16_t Text(Document& doc, const Body& text) { return doc.add(wp6rec::kSubDocumentPacket, wp6rec::SubDocument(text)); }

// Every line of the subtree printed under the line that starts with head.
std::string Under(const std::string& dump, const std::string& head) {
    const qptest::DumpNode root = qptest::ParseDump(dump);
    std::vector<const qptest::DumpNode*> stack = {&root};
    while (!stack.empty()) {
        const qptest::DumpNode* n = stack.back();
        stack.pop_back();
        if (n->line.rfind(head, 0) == 0) {
            qptest::DumpNode only;
            only.children.push_back(*n);
            return qptest::PrintDump(only);
        }
        for (const qptest::DumpNode& c : n->children) stack.push_back(&c);
    }
    return std::string();
}

// ---- the fixtures ----------------------------------------------------------------------------

TEST(Wp6NotesMarks, FixturesGiveTheirGoldenSubtrees) {
    const char* const fixtures[] = {"notes_number_style", "header_even_footer", "bookmark_pair",
                                    "comment",            "summary",            "undo_groups"};
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        qptest::TempDir dir;
        const qptest::HostImport r =
            wp6samples::ImportWp6(std::string(QP_FIXTURES_DIR) + "/wp6/" + name + ".wpd", dir.path());
        qptest::ExpectCleanImport(r);
        qptest::ExpectGolden("wp6", name, Subtrees(r.dump));
    }
}

// ---- notes -----------------------------------------------------------------------------------

TEST(Wp6NotesMarks, NoteTextWithoutNumberPartIsAllBodyButItsNumber) {
    // The text has the number codes around "7" but no end of a number
    // part: all of it is the note's body, the digits between the number
    // codes not.
    Document doc;
    Body b = Start(doc);
    Body note;
    note.text("Before ").noteNumber(false, 7).text(" after.");
    const uint16_t packet = Text(doc, note);
    b.text("Claim").note(false, packet).line(" made.");
    qptest::TempDir dir;
    const qptest::HostImport r = ImportBytes(doc.assemble(b), dir);
    qptest::ExpectCleanImport(r);
    // The body's words, then the note's.
    EXPECT_EQ(qptest::SplitWords(r.text), qptest::SplitWords("Claim made. Before after.")) << r.text;
    const std::string contents = Under(r.dump, "contents");
    EXPECT_NE(contents.find("text \"Before  after.\""), std::string::npos) << contents;
    EXPECT_EQ(r.text.find('7'), std::string::npos) << r.text;
}

TEST(Wp6NotesMarks, NumberStylesAreNamedByACountOfTheDocument) {
    // Each numbering-method code redefines the footnotes' number style:
    // twelve of them name the bullets ...Ftn0 to ...Ftn11, and a second
    // document in the same loaded library counts from 0 again.
    void* keep = dlopen((std::string(QP_LIB_DIR) + "/wp6filter.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(keep, nullptr) << dlerror();
    Document doc;
    Body b = Start(doc);
    for (int i = 0; i < 12; ++i) {
        Body note;
        note.noteNumber(false, static_cast<uint16_t>(i + 1)).noteNumberEnd().text(" n");
        b.numberingMethod(false, i % 2 == 0 ? 1 : 2, "").text("w").note(false, Text(doc, note));
    }
    b.line(".");
    const std::vector<uint8_t> file = doc.assemble(b);
    std::string first;
    for (int run = 0; run < 2; ++run) {
        qptest::TempDir dir;
        const qptest::HostImport r = ImportBytes(file, dir);
        qptest::ExpectCleanImport(r);
        for (const char* name : {"\"AutoBulletFtn0\"", "\"AutoBulletFtn9\"", "\"AutoBulletFtn10\"", "\"AutoBulletFtn11\""})
            EXPECT_NE(r.dump.find(name), std::string::npos) << name;
        EXPECT_EQ(r.dump.find("AutoBulletFtn12"), std::string::npos);
        EXPECT_EQ(r.dump.find("AutoBulletFtn:"), std::string::npos);
        if (run == 0) first = r.dump;
        else EXPECT_EQ(r.dump, first);
    }
    dlclose(keep);
}

// ---- headers and footers ---------------------------------------------------------------------

TEST(Wp6NotesMarks, HeaderOccurrencesAndSwitchingOff) {
    // Occurrence 1 is odd pages (the right page), 2 even pages (the left
    // one); packet ID 0 switches a header off.
    struct Case {
        const char* what;
        uint8_t occurrence;
        bool switchedOff;
        const char* named;  // the header lines of the layout's names
    };
    const Case cases[] = {
        {"odd pages", 1, false, "header on 16 \"Header1\" present"},
        {"even pages", 2, false, "header on 14 \"Header2\" present"},
        {"every page", 0, false, "header \"Header1\" present"},
        {"switched off", 0, true, "header \"Header1\" present"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        Body b = Start(doc);
        const uint16_t head = Text(doc, Body().line("Head words"));
        b.headerFooter(wp6rec::kHeaderA, c.occurrence, head);
        if (c.switchedOff) b.headerFooter(wp6rec::kHeaderA, 0, 0);
        b.line("Body words.");
        qptest::TempDir dir;
        const qptest::HostImport r = ImportBytes(doc.assemble(b), dir);
        qptest::ExpectCleanImport(r);
        EXPECT_NE(r.dump.find(c.named), std::string::npos) << Under(r.dump, "named");
        // The header's text is in a header frame's content, or nowhere.
        const std::string named = Under(r.dump, "named");
        const size_t frame = named.find("kind \"Header\" content \"Text2\"");
        EXPECT_EQ(frame == std::string::npos, c.switchedOff) << named;
    }
}

// ---- comments and bookmarks ------------------------------------------------------------------

TEST(Wp6NotesMarks, ACommentWithoutItsTextEndsItsStream) {
    // A packet the index does not hold, and no packet ID at all: an empty
    // comment, and the text after it stays the body's.
    for (bool withId : {true, false}) {
        SCOPED_TRACE(withId ? "unknown packet" : "no packet ID");
        Document doc;
        Body b = Start(doc);
        b.text("Seen ");
        if (withId)
            b.comment(99);
        else
            b.var(wp6rec::Var{0xD4, 29, 0, {}, {}, {}});
        b.line("text.");
        qptest::TempDir dir;
        const qptest::HostImport r = ImportBytes(doc.assemble(b), dir);
        qptest::ExpectCleanImport(r);
        EXPECT_EQ(r.text.find("Seen text."), 0u) << r.text;
        EXPECT_NE(r.dump.find("comment-note"), std::string::npos);
    }
}

TEST(Wp6NotesMarks, ABookmarkWithoutANameIsNotSent) {
    // An empty name, and one whose first character has a low byte of 0
    // (the bytes 00 01).
    Bytes lowZero;
    lowZero.u16(0).u8(24).u8(0).u8(0).u8(1).u8('A').u8(0).zeros(76);
    for (const Bytes& packet : {wp6rec::BookmarkPacket(""), lowZero}) {
        Document doc;
        Body b = Start(doc);
        const uint16_t mark = doc.add(wp6rec::kBookmarkPacket, packet, 2);
        b.text("Some ").bookmark(true, mark).text("words").bookmark(false, mark).line(".");
        qptest::TempDir dir;
        const qptest::HostImport r = ImportBytes(doc.assemble(b), dir);
        qptest::ExpectCleanImport(r);
        EXPECT_EQ(r.dump.find("bookmark"), std::string::npos) << Under(r.dump, "named");
        EXPECT_EQ(r.dump.find("mark start"), std::string::npos);
        EXPECT_EQ(qptest::SplitWords(r.text), qptest::SplitWords("Some words."));
    }
}

// ---- the summary -----------------------------------------------------------------------------

TEST(Wp6NotesMarks, SummaryRecordsEndAtOneTooShortOrTooLong) {
    // A record shorter than its head (0 never moved on) or running past the
    // packet ends the records; those before it are kept.
    struct Case {
        const char* what;
        Bytes bad;
    };
    const Case cases[] = {
        {"length 0", Bytes().u16(0).u16(5).u16(1)},
        {"length 4", Bytes().u16(4).u16(5).u16(1).u16(0)},
        {"past the packet", Bytes().u16(200).u16(5).u16(1).u16(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        Body b = Start(doc);
        Bytes s;
        s.raw(wp6rec::SummaryRecord(46, "", "Kept")).raw(c.bad).raw(wp6rec::SummaryRecord(5, "", "Lost"));
        doc.add(wp6rec::kSummaryPacket, s);
        b.line("Body.");
        qptest::TempDir dir;
        const qptest::HostImport r = ImportBytes(doc.assemble(b), dir);
        qptest::ExpectCleanImport(r);
        EXPECT_NE(r.dump.find("604:Subject user-field"), std::string::npos) << Under(r.dump, "2 document");
        EXPECT_EQ(r.dump.find("Lost"), std::string::npos);
    }
}

TEST(Wp6NotesMarks, SummaryNamesAndContentsAreCutToTheirBuffers) {
    Document doc;
    Body b = Start(doc);
    const std::string longName(40, 'N');
    const std::string longContents(3000, 'c');
    Bytes s;
    s.raw(wp6rec::SummaryRecord(120, longName, "x")).raw(wp6rec::SummaryRecord(13, "", longContents));
    s.raw(wp6rec::SummaryRecord(5, "", "line\nfeed"));
    doc.add(wp6rec::kSummaryPacket, s);
    b.line("Body.");
    qptest::TempDir dir;
    const qptest::HostImport r = ImportBytes(doc.assemble(b), dir);
    qptest::ExpectCleanImport(r);
    const std::string info = Under(r.dump, "2 document");
    EXPECT_NE(info.find("604:" + std::string(31, 'N') + " user-field"), std::string::npos) << info;
    EXPECT_NE(info.find("\"" + std::string(2047, 'c') + "\""), std::string::npos);
    EXPECT_NE(info.find("contents = \"line feed\""), std::string::npos) << info;
}

}  // namespace
