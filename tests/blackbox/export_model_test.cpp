// The export walk against the host's document model: text imported into
// the host through the main text stream comes back run by run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/font.h"
#include "blackbox/text.h"
#include "tests/blackbox/model_import.h"

namespace {

using Items = std::vector<std::string>;

// The main body walked to its end inside an export conversion, as the
// token entry point does around the filter's hook: visit sees every
// object, the end of the stream last. The session's check failures.
template <class F>
std::vector<std::string> WalkMainBody(qphost::Host& host, F&& visit) {
    // InConversion's return value is handed on as the result. The lambda gives nothing back, so a
    // caller learns of failed host checks only by testing this vector.
    return modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
        bb.GetCmdbuff()->SelectBaseFoundry();
        CFText* stream = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        // Opening the stream has already fetched the first object, so each round visits first and
        // steps last; that is why END_OF_STREAM reaches visit too. The guard ends a walk that
        // finds no end after 100 objects, so it shows up as a wrong list and not as a hang. A null
        // stream skips the loop altogether.
        for (int guard = 0; stream && guard < 100; ++guard) {
            visit(bb, *stream);
            if (stream->IsEndStream()) break;
            bb.FetchNextObject();
        }
        // The streams go before the base foundry, the reverse of the order in which they were
        // opened, so that selections are given back from the innermost outwards.
        bb.CleanUpTextStreams();
        bb.GetCmdbuff()->DeselectBaseFoundry();
    });
}

// The main body walked to its end, a run as its text, anything else as
// its token number.
Items WalkBack(qphost::Host& host, std::vector<std::string>* failures) {
    Items seen;
    *failures = WalkMainBody(host, [&](CFBlackBox& bb, CFText& stream) {
        if (stream.cFribType == TEXT) {
            // The buffer belongs to the frib and is gone after the next step, so the text is
            // copied into a string here. A null buffer becomes "(no text)", since a std::string
            // can't be built from null.
            const uint8_t* run = bb.GetText(1, 0, 0)->cpTextBuf;
            seen.push_back(run ? reinterpret_cast<const char*>(run) : "(no text)");
        } else {
            seen.push_back(std::to_string(stream.cFribType));
        }
    });
    return seen;
}

TEST(ExportModelTest, ImportedTextAndStructureWalkBackInOrder) {
    qphost::Host host;
    const std::vector<std::string> imported = modeltest::ImportMainBody(host, [](CFText* text) {
        modeltest::AddText(text, "Hello");
        const uint8_t tab = TAB;
        text->Add(&tab, 1);
        modeltest::AddText(text, "world");
        const uint8_t paraEnd = PARA_END;
        text->Add(&paraEnd, 1);
        modeltest::AddText(text, "Second");
        const uint8_t lineBreak = LINE_BREAK;
        text->Add(&lineBreak, 1);
        modeltest::AddText(text, "line");
        const uint8_t noBreakSpace = NO_BREAK_SPACE;
        text->Add(&noBreakSpace, 1);
        const uint8_t pageBreak = PAGE_BREAK;
        text->Add(&pageBreak, 1);
        modeltest::AddText(text, "end");
    });
    EXPECT_TRUE(imported.empty()) << ::testing::PrintToString(imported);

    std::vector<std::string> failures;
    const Items seen = WalkBack(host, &failures);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    const Items expected = {"Hello", std::to_string(TAB), "world", std::to_string(PARA_END),
                            "Second", std::to_string(LINE_BREAK), "line", std::to_string(NO_BREAK_SPACE),
                            std::to_string(PAGE_BREAK), "end", std::to_string(END_OF_STREAM)};
    EXPECT_EQ(seen, expected);
}

TEST(ExportModelTest, BookmarkStartsAndEndsAroundItsText) {
    qphost::Host host;
    modeltest::ImportMainBody(host, [](CFText* text) {
        modeltest::AddText(text, "before");
        text->SendBookmark(modeltest::U("bm"), CFText::MARK_START);
        modeltest::AddText(text, "marked");
        text->SendBookmark(modeltest::U("bm"), CFText::MARK_END);
        modeltest::AddText(text, "after");
    });
    Items seen;
    const std::vector<std::string> failures = WalkMainBody(host, [&](CFBlackBox& bb, CFText& stream) {
        // cbMarkStart tells the two fribs of one mark apart: 1 at the start, 0 at the end. The end
        // of the stream matches neither condition, so the list closes with "after".
        if (stream.cFribType == BOOK_MARK) seen.push_back("mark " + std::to_string(stream.cbMarkStart));
        if (stream.cFribType == TEXT) seen.push_back(reinterpret_cast<const char*>(bb.GetText(1, 0, 0)->cpTextBuf));
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_EQ(seen, (Items{"before", "mark 1", "marked", "mark 0", "after"}));
}

TEST(ExportModelTest, RunWithAFontOfItsOwnGivesItInItsOverrides) {
    qphost::Host host;
    modeltest::ImportMainBody(host, [](CFText* text) {
        modeltest::AddText(text, "plain");
        // The order matters: "plain" is added before the font is touched and "typed" after it, and
        // just the second run is expected to have a font of its own.
        text->Send();
        auto* font = static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
        // Inside a lambda ASSERT_NE leaves the lambda only. The walk and the comparison below
        // still run and then fail for want of the second run.
        ASSERT_NE(font, nullptr);
        font->SetTypeface(modeltest::U("Courier"), 1);
        modeltest::AddText(text, "typed");
    });
    Items seen;
    const std::vector<std::string> failures = WalkMainBody(host, [&](CFBlackBox& bb, CFText& stream) {
        if (stream.cFribType != TEXT) return;
        // The 1 as second argument makes GetText read the run's own attributes too, which puts the
        // font node on the stream's chain. It has to come before the text and the font are looked
        // at below.
        bb.GetText(1, 1, 0);
        std::string item = reinterpret_cast<const char*>(stream.cpTextBuf);
        item += " own font " + std::to_string(stream.CheckFont());
        auto* font = dynamic_cast<CFFont*>(stream.ObjectExists(changekind::kFont));
        // A font node can stay on the chain from an earlier run, marked as reverting to the style.
        // Its typeface counts only while that mark is off, and a null typeface must not reach the
        // string.
        if (font && !font->IsRevertToStyle() && font->cpTypeface)
            item += std::string(" ") + reinterpret_cast<const char*>(font->cpTypeface);
        seen.push_back(item);
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_EQ(seen, (Items{"plain own font 0", "typed own font 1 Courier"}));
}

TEST(ExportModelTest, EmptyDocumentEndsAtOnce) {
    qphost::Host host;
    modeltest::ImportMainBody(host, [](CFText*) {});
    std::vector<std::string> failures;
    const Items seen = WalkBack(host, &failures);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // ASSERT and not EXPECT, because back() on an empty vector is undefined. Only the last item is
    // pinned; what may come before it in an empty document is left open.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::to_string(END_OF_STREAM));
}

}  // namespace
