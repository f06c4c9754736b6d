/*
 * Checks that message boxes return without a user: a scripted answer is taken from a queue if
 * there is one, otherwise the first button of the style is the answer. Calls are also recorded in
 * order, with text, caption, style and answer, for a test to read back. Queue and records outlive
 * a single test, so the fixture resets both before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "win16/win16.h"

namespace {

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { W16_ScriptReset(); }
    void TearDown() override { W16_ScriptReset(); }
};

TEST_F(MessageBoxes, DefaultAnswerIsTheFirstButton) {
    const struct {
        UINT style;
        int16_t answer;
    } rows[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNO | MB_ICONSTOP, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const auto& r : rows) EXPECT_EQ(MessageBox(0, "t", "c", r.style), r.answer) << r.style;
}

TEST_F(MessageBoxes, RecordsAndScriptedAnswersInOrder) {
    // An answer may be a button number or a name, and the keyword ignores case: 7 comes back as
    // IDNO, cancel as IDCANCEL.
    ASSERT_TRUE(W16_ScriptAnswer("box=7"));
    ASSERT_TRUE(W16_ScriptAnswer("BOX=cancel"));
    std::string text = "Can not import range.";
    EXPECT_EQ(MessageBox(GetFocus(), text.c_str(), "Celsio Import", MB_YESNO), IDNO);
    text = "overwritten";  // the record keeps its own copy
    EXPECT_EQ(MessageBox(0, "second", nullptr, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(0, nullptr, "third", MB_YESNO), IDYES) << "queue used up";

    ASSERT_EQ(W16_MessageBoxCount(), 3);
    const W16MessageBoxRecord* r = W16_MessageBoxAt(0);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->text, "Can not import range.");
    EXPECT_STREQ(r->caption, "Celsio Import");
    EXPECT_EQ(r->style, MB_YESNO);
    EXPECT_EQ(r->answer, IDNO);
    // A null caption or text is recorded as an empty string, so readers of a record need no null
    // check.
    EXPECT_STREQ(W16_MessageBoxAt(1)->caption, "");
    EXPECT_STREQ(W16_MessageBoxAt(2)->text, "");
    EXPECT_EQ(W16_MessageBoxAt(3), nullptr);

    W16_MessageBoxReset();
    EXPECT_EQ(W16_MessageBoxCount(), 0);
}

TEST_F(MessageBoxes, ResetClearsQueueAndRecords) {
    W16_ScriptAnswer("box=2");
    MessageBox(0, "a", "b", MB_OK);
    // This answer is still queued when the reset runs; if it survived, the last box could return 2
    // instead of IDOK.
    W16_ScriptAnswer("box=2");
    W16_ScriptReset();
    EXPECT_EQ(W16_MessageBoxCount(), 0);
    EXPECT_EQ(MessageBox(0, "a", "b", MB_OK), IDOK);
}

}  // namespace
