// The page layout on export: the page codes, the paper-size code, the
// header/footer codes around their texts, the page settings taken from a
// host page; documents imported through wp5filter, exported and imported
// again; the independent reader on the export.
#include <gtest/gtest.h>

#include "tests/common/files.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/page_layout.h"
#include "tests/wordperfect/wp5_layout_roundtrip.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp_page.h"

namespace {

using qptest::FindInPath;

using wp5export::Append;
using wp5export::Bytes;
using wp5export::Hex;
using wp5export::Text;
using wp5export::Word;
using wp5export::Zeros;
using wp5rec::Body;
using wp5test::Cat;

// A variable-length code as the format lays it out: code, subfunction,
// length word L (data + 4), data, L, subfunction, code.
Bytes VarCode(uint8_t code, uint8_t subfunction, const Bytes& data) {
    Bytes out = {code, subfunction};
    Word(out, static_cast<uint16_t>(data.size() + 4));
    out.insert(out.end(), data.begin(), data.end());
    Word(out, static_cast<uint16_t>(data.size() + 4));
    Append(out, {subfunction, code});
    return out;
}

// 0xD0/1 and 0xD0/5: zero words at 0 and 2, the two values at 4 and 6.
Bytes TwoWordCode(uint8_t subfunction, uint16_t first, uint16_t second) {
    Bytes data;
    Zeros(data, 4);
    Word(data, first);
    Word(data, second);
    return VarCode(0xD0, subfunction, data);
}

// A header/footer code: seven zeros, the occurrence, ten zeros (six when
// discontinued), the text.
Bytes HeaderCode(uint8_t subfunction, uint8_t occurrence, const char* text) {
    Bytes data;
    Zeros(data, 7);
    data.push_back(occurrence);
    Zeros(data, occurrence != 0 ? 10 : 6);
    Text(data, text);
    return VarCode(0xD5, subfunction, data);
}

// The tab-set code of the host page's sixteen half-inch stops (600 units
// apart) from a left margin of leftWP units: positions from data byte 100,
// all left-aligned, then the words 0 and 0xFFFF.
Bytes PageTabSetCode(uint16_t leftWP) {
    Bytes data;
    Zeros(data, 100);
    for (uint16_t i = 0; i < 16; ++i) Word(data, static_cast<uint16_t>(leftWP + 600 * i));
    // The end marks after the last stop: position 0xFFFF, type 15.
    for (uint16_t i = 16; i < 40; ++i) Word(data, 0xFFFF);
    Zeros(data, 8);
    for (uint16_t i = 8; i < 20; ++i) data.push_back(0xFF);
    Word(data, 0);
    Word(data, 0xFFFF);
    return VarCode(0xD0, 4, data);
}

size_t Count(const Bytes& hay, const Bytes& needle) {
    size_t n = 0;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), hay.begin() + static_cast<std::ptrdiff_t>(i))) ++n;
    return n;
}

// An export session over a host holding a one-word main text; fn writes
// into the body, whose bytes are returned.
Bytes InSession(const std::function<void(CFBlackBox&, CWPState*)>& fn) {
    wp5export::Document doc;
    doc.Import([](CFText* text) { wp5export::AddText(text, "x"); });
    Bytes body;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        fn(bb, state.state);
        body = state.Body();
    });
    return body;
}

// ---- the code writers -------------------------------------------------------------------------

TEST(PageCodes, WritersGiveTheirBytes) {
    auto paper = [](uint16_t length, uint16_t width, bool landscape) {
        Bytes data;
        Zeros(data, 94);
        data.push_back(landscape ? 1 : 0);
        Word(data, length);
        Word(data, width);
        Zeros(data, 142 - 99);
        Word(data, length);
        Word(data, width);
        Zeros(data, 243 - 146);
        return VarCode(0xD0, 11, data);
    };
    struct Case {
        const char* what;
        std::function<void(CWPPage*)> write;
        Bytes expected;
    } cases[] = {
        {"forced odd page", [](CWPPage*) { WriteForcePageCode(CFPageLayout::LAYSTART_NEXTODDPAGE); },
         VarCode(0xD3, 7, {0, 0, 1})},
        {"forced even page", [](CWPPage*) { WriteForcePageCode(CFPageLayout::LAYSTART_NEXTEVENPAGE); },
         VarCode(0xD3, 7, {0, 0, 0})},
        // A4: 16838 x 11906 twips are 14032 x 9922 units (to the nearest).
        {"paper size, portrait, once",
         [](CWPPage* page) {
             page->cLength = 16838;
             page->cWidth = 11906;
             page->cbSizeChanged = 1;
             WritePageSizeCode(page);
             EXPECT_EQ(page->cbSizeChanged, 0);
             WritePageSizeCode(page);
         },
         paper(14032, 9922, false)},
        // A landscape letter page: its paper is 11 x 8.5 inches on its side.
        {"paper size, landscape",
         [](CWPPage* page) {
             page->cOrientation = CFPageLayout::LANDSCAPE;
             page->cLength = 12240;
             page->cWidth = 15840;
             page->cbSizeChanged = 1;
             WritePageSizeCode(page);
         },
         paper(13200, 10200, true)},
        {"no paper size without a change", [](CWPPage* page) { WritePageSizeCode(page); }, {}},
        // 1800, 1440, 720, 1080 twips; an unchanged tab set writes nothing.
        {"page codes",
         [](CWPPage* page) {
             page->cLeftMargin = 1800;
             page->cRightMargin = 1440;
             page->cTopMargin = 720;
             page->cBottomMargin = 1080;
             WritePageLayoutCodes(nullptr, page);
         },
         Cat({TwoWordCode(1, 1500, 1200), TwoWordCode(5, 600, 900)})},
    };
    for (const Case& c : cases) {
        const Bytes out = InSession([&](CFBlackBox&, CWPState* state) { c.write(state->cPage.Get()); });
        EXPECT_EQ(out, c.expected) << c.what << "\n" << Hex(out);
    }
}

TEST(PageCodes, HeaderFooterCodeFrames) {
    struct Case {
        const char* what;
        uint8_t occurrence;
        const char* text;
        Bytes expected;
    } cases[] = {
        // 22 bytes, length words 18.
        {"discontinued", 0, "", HeaderCode(1, 0, "")},
        // 26 bytes, length words 22.
        {"every page, no text", 1, "", HeaderCode(0, 1, "")},
        {"odd pages with text", 2, "Hi", HeaderCode(3, 2, "Hi")},
    };
    for (const Case& c : cases) {
        const uint8_t sub = c.expected[1];
        const Bytes out = InSession([&](CFBlackBox&, CWPState*) {
            CWPWriter writer;
            BeginHeaderFooterCode(&writer, sub, c.occurrence);
            WriteBodyBytes(reinterpret_cast<const uint8_t*>(c.text), static_cast<uint16_t>(std::strlen(c.text)));
            EndHeaderFooterCode(&writer, sub, c.occurrence, 0);
            EXPECT_EQ(writer.cbWriteFailed, 0) << c.what;
        });
        EXPECT_EQ(out, c.expected) << c.what << "\n" << Hex(out);
    }
}

TEST(PageCodes, AHeaderLongerThanALengthWordFailsTheExport) {
    int16_t failed = 0;
    const Bytes out = InSession([&](CFBlackBox&, CWPState*) {
        CWPWriter writer;
        BeginHeaderFooterCode(&writer, 0, 1);
        const std::vector<uint8_t> filler(0x8000, 'a');
        for (int i = 0; i < 2; ++i) WriteBodyBytes(filler.data(), static_cast<uint16_t>(filler.size()));
        EndHeaderFooterCode(&writer, 0, 1, 0);
        failed = writer.cbWriteFailed;
    });
    EXPECT_EQ(failed, 1);
    // The code is left open: no length word wraps, nothing closes it.
    ASSERT_EQ(out.size(), 22u + 0x10000u);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out.back(), 'a');
}

// ---- the page settings from a host page ------------------------------------------------------------

TEST(HostPage, MarginsSizeAndCentring) {
    const int32_t inch = 72 * 65536;
    struct Case {
        const char* what;
        int32_t left, right, top, bottom;
        int32_t length, width;
        bool centred;
        uint16_t wantLeft, wantRight, wantTop, wantBottom;
        int16_t sizeChanged;
    } cases[] = {
        {"letter, inch margins", inch, inch, inch, inch, 11 * inch, inch * 17 / 2, false, 1440, 1440, 1440, 1440, 0},
        {"A4 size", inch, inch, inch / 2, inch / 2, 54591876, 38578176, true, 1440, 1440, 720, 720, 1},
        // Margins beyond the page's edge are not negative lengths.
        {"negative margins", -inch / 4, -inch, 0, -1, 11 * inch, inch * 17 / 2, false, 0, 0, 0, 0, 0},
        {"huge margin", 50 * inch, inch, inch, inch, 11 * inch, inch * 17 / 2, false, 0xFFFF, 1440, 1440, 1440, 0},
    };
    for (const Case& c : cases) {
        CWPPage page(nullptr, nullptr);
        CFPage host(c.length, c.width);
        host.cMargins.Set(c.top, c.bottom, c.left, c.right);
        host.SetVerticalAlign(c.centred ? CFBasicLayout::ALIGN_CENTER : CFBasicLayout::ALIGN_TOP);
        SetFromHostPage(&page, &host);
        EXPECT_EQ(page.cLeftMargin, c.wantLeft) << c.what;
        EXPECT_EQ(page.cRightMargin, c.wantRight) << c.what;
        EXPECT_EQ(page.cTopMargin, c.wantTop) << c.what;
        EXPECT_EQ(page.cBottomMargin, c.wantBottom) << c.what;
        EXPECT_EQ(page.cbSizeChanged, c.sizeChanged) << c.what;
        EXPECT_EQ(page.cCenterPage != 0, c.centred) << c.what;
    }
}

// ---- the layout's codes ----------------------------------------------------------------------------

TEST(PageExport, LayoutStartGivesItsPageBreak) {
    struct Case {
        CFPageLayout::startwhere start;
        int16_t initial;
        Bytes before;  // what comes before the margin code
        bool centred = false;
    } cases[] = {
        {CFPageLayout::LAYSTART_NEXTPAGE, 0, {0x0C}},
        {CFPageLayout::LAYSTART_NEXTODDPAGE, 0, Cat({{0x0C}, VarCode(0xD3, 7, {0, 0, 1})})},
        {CFPageLayout::LAYSTART_NEXTEVENPAGE, 0, Cat({{0x0C}, VarCode(0xD3, 7, {0, 0, 0})})},
        {CFPageLayout::LAYSTART_THISPAGE, 0, {}},
        {CFPageLayout::LAYSTART_NEXTPAGE, 1, {}},
        // A centred page: its code comes before the margin code, which the
        // import counts as paragraph content (centring would be dropped).
        {CFPageLayout::LAYSTART_NEXTPAGE, 0, {0x0C, 0x86}, true},
        {CFPageLayout::LAYSTART_NEXTODDPAGE, 0, Cat({{0x0C, 0x86}, VarCode(0xD3, 7, {0, 0, 1})}), true},
        {CFPageLayout::LAYSTART_NEXTPAGE, 1, {0x86}, true},
    };
    for (const Case& c : cases) {
        const Bytes out = InSession([&](CFBlackBox& bb, CWPState*) {
            CWPWriter writer;
            CFPageLayout layout;
            layout.SetStart(c.start);
            if (c.centred) layout.GetRightPage()->SetVerticalAlign(CFBasicLayout::ALIGN_CENTER);
            CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
            ASSERT_NE(main, nullptr);
            ExportPageLayout(&layout, main, c.initial, &writer);
            bb.EndTextStreamExport(1);
        });
        // A letter page of inch margins, no tab set of its own, and the
        // four header/footer codes discontinued (the host has none).
        const Bytes expected = Cat({c.before, TwoWordCode(1, 1200, 1200), TwoWordCode(5, 1200, 1200),
                                    HeaderCode(0, 0, ""), HeaderCode(1, 0, ""), HeaderCode(2, 0, ""),
                                    HeaderCode(3, 0, "")});
        EXPECT_EQ(out, expected) << c.start << " " << c.initial << "\n" << Hex(out);
    }
}

// Margins 1.5 and 1 inch, top 0.5, bottom 0.75; a header and a footer on
// every page.
Body HeadedDocument() {
    Body head;
    head.text("Head");
    Body foot;
    foot.text("Foot");
    Body body;
    body.leftRightMargins(1800, 1200).topBottomMargins(600, 900);
    body.headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, head);
    body.headerFooter(wp5rec::kFooterA, wp5rec::kOccurEveryPage, foot);
    body.line("Body text");
    return body;
}

TEST(PageExport, LayoutInForceBeforeTheBody) {
    wp5layout::Document d;
    ASSERT_TRUE(d.Import(wp5rec::Assemble({}, HeadedDocument())));
    int16_t ok = 0;
    const Bytes out = d.Export(&ok, true, false);
    EXPECT_EQ(ok, 1);
    const Bytes expected = Cat({TwoWordCode(1, 1800, 1200), TwoWordCode(5, 600, 900), PageTabSetCode(1800),
                                HeaderCode(0, 1, "Head"), HeaderCode(1, 0, ""), HeaderCode(2, 1, "Foot"),
                                HeaderCode(3, 0, "")});
    EXPECT_EQ(out, expected) << Hex(out);
}

TEST(PageExport, FacingPagesGiveEvenAndOddCodes) {
    Body even;
    even.text("Even head");
    Body odd;
    odd.text("Odd foot");
    Body body;
    body.headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEvenPages, even);
    body.headerFooter(wp5rec::kFooterB, wp5rec::kOccurOddPages, odd);
    body.line("Body");
    wp5layout::Document d;
    ASSERT_TRUE(d.Import(wp5rec::Assemble({}, body)));
    const Bytes out = d.Export(nullptr, true, false);
    // Header A from the left page, header B from the right page, footer A
    // from the left page, footer B from the right; the frames the document
    // gave nothing are written discontinued.
    const Bytes codes = Cat({HeaderCode(0, 4, "Even head"), HeaderCode(1, 0, ""), HeaderCode(2, 0, ""),
                             HeaderCode(3, 2, "Odd foot")});
    ASSERT_GE(out.size(), codes.size());
    EXPECT_EQ(Bytes(out.end() - static_cast<std::ptrdiff_t>(codes.size()), out.end()), codes) << Hex(out);
}

// A4 paper and a second layout (a margin change after the first line).
TEST(PageExport, PaperSizeOnlyAfterAChange) {
    Bytes paper;
    Zeros(paper, 95);
    Word(paper, 14031);
    Word(paper, 9921);
    Zeros(paper, 243 - 99);
    Body body;
    body.var(0xD0, 11, wp5rec::Bytes().raw(paper)).line("One").leftRightMargins(1500, 1500).line("Two");
    wp5layout::Document d;
    ASSERT_TRUE(d.Import(wp5rec::Assemble({}, body)));
    int16_t ok = 0;
    const Bytes out = d.Export(&ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Count(out, {0xD0, 0x0B, 0xF7, 0x00}), 1u) << Hex(out);
    // The margins of both layouts.
    EXPECT_EQ(Count(out, TwoWordCode(1, 1200, 1200)), 1u) << Hex(out);
    EXPECT_EQ(Count(out, TwoWordCode(1, 1500, 1500)), 1u) << Hex(out);
}

// ---- round trips -------------------------------------------------------------------------------

TEST(PageExport, RoundTripKeepsTheLayout) {
    // Sizes in whole units of 1/240 inch, which twips and WordPerfect units
    // both hold exactly: A4 rounded to 14030 x 9920 units.
    Bytes a4;
    Zeros(a4, 95);
    Word(a4, 14030);
    Word(a4, 9920);
    Zeros(a4, 243 - 99);
    Bytes landscape;
    Zeros(landscape, 94);
    landscape.push_back(1);
    Word(landscape, 13200);
    Word(landscape, 10200);
    Zeros(landscape, 243 - 99);
    Body even;
    even.text("Even head");
    Body odd;
    odd.text("Odd foot");
    // Every case has its header and footer: a page without them is
    // exported with empty ones (the host's page has both frames), which
    // come back with frame settings of their own.
    struct Case {
        const char* what;
        Body body;
    } cases[] = {
        {"margins, header and footer", HeadedDocument()},
        {"A4 paper", Body().var(0xD0, 11, wp5rec::Bytes().raw(a4)).raw(HeadedDocument())},
        {"landscape letter", Body().var(0xD0, 11, wp5rec::Bytes().raw(landscape)).raw(HeadedDocument())},
        {"centred page", Body().single(wp5rec::kCentrePage).raw(HeadedDocument())},
        {"facing pages",
         Body()
             .headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEvenPages, even)
             .headerFooter(wp5rec::kHeaderB, wp5rec::kOccurOddPages, odd)
             .headerFooter(wp5rec::kFooterA, wp5rec::kOccurEvenPages, odd)
             .headerFooter(wp5rec::kFooterB, wp5rec::kOccurOddPages, even)
             .line("Body")},
    };
    for (const Case& c : cases) wp5layout::ExpectRoundTrip(c.body, c.what);
}

// ---- the independent reader -----------------------------------------------------------------------


TEST(PageExport, IndependentReaderReadsTheExport) {
    const std::string reader = FindInPath("wpd2text");
    if (reader.empty()) GTEST_SKIP() << "wpd2text is not installed";
    Body note;
    note.text("Note words");
    Body body = HeadedDocument();
    body.text("More").footnote(1, note).line(" body");
    wp5layout::Document d;
    ASSERT_TRUE(d.Import(wp5rec::Assemble({}, body)));
    const Bytes out = d.Export();
    const std::string file = d.dir.file("out.wp");
    wp5layout::WriteFile(file, wp5layout::File(out));
    const std::string text = d.dir.file("out.txt");
    const int status = std::system((reader + " '" + file + "' > '" + text + "' 2>&1").c_str());
    const std::string got = wp5layout::ReadText(text);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << got;
    // The reader prints the body and the note; it prints no header or
    // footer text for codes that stand before the first page's text (it
    // shows none for such codes in files of other origins either).
    for (const char* words : {"Body text", "More", "body", "Note words"})
        EXPECT_NE(got.find(words), std::string::npos) << words << " in:\n" << got;
    EXPECT_LT(got.find("Body text"), got.find("More")) << got;
}

}  // namespace
