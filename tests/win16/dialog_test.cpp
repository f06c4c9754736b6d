/*
 * Runs dialogs without a user and checks both the values DialogBox returns and the values the
 * dialog procedures read from their controls. Each fixture test registers the templates under a
 * module handle, queues its answers with W16_ScriptAnswer or W16_ScriptPassword, then calls
 * DialogBox, which sends the procedure WM_INITDIALOG and button commands. The procedures copy
 * control contents into the global seen, which the tests inspect once the dialog is over. Script
 * and seen must both be cleared before a run, or the previous run shows through.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win16/win16.h"

namespace {

enum : uint16_t { kPasswordDialog = 200, kOptionsDialog = 300, kStubbornDialog = 400 };

// ES_PASSWORD on control 110 is what makes it the target of W16_ScriptPassword; the options dialog
// has no such edit and ignores a queued password.
const W16ControlTemplate kPasswordControls[] = {
    {100, W16_STATIC, 0, "Password:", 5, 5, 40, 8},
    {110, W16_EDIT, ES_PASSWORD, "", 50, 5, 80, 12},
    {IDOK, W16_BUTTON, BS_DEFPUSHBUTTON, "OK", 20, 30, 40, 14},
    {IDCANCEL, W16_BUTTON, 0, "Cancel", 70, 30, 40, 14},
};

const W16ControlTemplate kOptionControls[] = {
    {301, W16_EDIT, 0, "initial", 0, 0, 0, 0},
    {302, W16_BUTTON, BS_AUTOCHECKBOX, "Keep", 0, 0, 0, 0},
    {303, W16_COMBOBOX, 0, "", 0, 0, 0, 0},
    {304, W16_LISTBOX, 0, nullptr, 0, 0, 0, 0},
    {305, W16_STATIC, WS_DISABLED, "note", 0, 0, 0, 0},
    {306, W16_BUTTON, BS_RADIOBUTTON, "Radio", 0, 0, 0, 0},
};

// The last number of a row is the length of its control array, so adding a control means raising
// it here too.
const W16DialogTemplate kDialogs[] = {
    {kPasswordDialog, "Password", 0, 0, 150, 50, "Helv", 8, kPasswordControls, 4},
    {kOptionsDialog, "Options", 0, 0, 150, 50, "Helv", 8, kOptionControls, 6},
    {kStubbornDialog, "Never ends", 0, 0, 10, 10, "Helv", 8, nullptr, 0},
};

// What the dialog procedures saw.
struct Seen {
    std::string password;
    std::vector<WPARAM> commands;
    HWND dialog = 0;
    std::string edit, comboText, listText;
    // -9 marks a value that was never read. -1 would not do, since it is the genuine result for
    // "nothing selected".
    LRESULT check = -9, radio = -9, comboSel = -9, listSel = -9, comboCount = -9;
    BOOL wasDisabled = -9;
};
// Global because the procedures are plain functions; it is the way their findings reach the tests.
Seen seen;

// Mirrors a password dialog: the text is limited to 23 characters.
BOOL passwordProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    seen.dialog = hDlg;
    if (message == WM_INITDIALOG) {
        // The limit has to be in place at WM_INITDIALOG, before the scripted password arrives. 23
        // characters plus the terminator exactly fill the 24-byte buf below.
        SendDlgItemMessage(hDlg, 110, EM_LIMITTEXT, 23, 0);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    seen.commands.push_back(wParam);
    if (wParam == IDOK) {
        char buf[24];
        GetDlgItemText(hDlg, 110, buf, sizeof buf);
        seen.password = buf;
        EndDialog(hDlg, 1);
        return 1;
    }
    if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return 1;
    }
    return 0;
}

// Claims to handle every message but never calls EndDialog, so DialogBox has to give up by itself.
BOOL stubbornProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    seen.dialog = hDlg;
    if (message == WM_COMMAND) seen.commands.push_back(wParam);
    return 1;
}

BOOL optionsProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    char buf[64];
    if (message == WM_INITDIALOG) {
        SendDlgItemMessage(hDlg, 301, EM_LIMITTEXT, 5, 0);
        // The items must exist before the answers are applied, because an answer may pick one by
        // index: 2 selects Gamma.
        for (const char* s : {"Alpha", "Beta", "Gamma"}) W16_SendDlgItemString(hDlg, 303, CB_ADDSTRING, 0, s);
        for (const char* s : {"one", "two"}) W16_SendDlgItemString(hDlg, 304, LB_ADDSTRING, 0, s);
        seen.comboCount = SendDlgItemMessage(hDlg, 303, CB_GETCOUNT, 0, 0);
        return 1;
    }
    // Everything is read before EndDialog, as the controls are gone once DialogBox returns.
    if (message == WM_COMMAND && wParam == IDOK) {
        GetDlgItemText(hDlg, 301, buf, sizeof buf);
        seen.edit = buf;
        seen.check = SendDlgItemMessage(hDlg, 302, BM_GETCHECK, 0, 0);
        seen.radio = SendDlgItemMessage(hDlg, 306, BM_GETCHECK, 0, 0);
        seen.comboSel = SendDlgItemMessage(hDlg, 303, CB_GETCURSEL, 0, 0);
        GetDlgItemText(hDlg, 303, buf, sizeof buf);
        seen.comboText = buf;
        seen.listSel = SendDlgItemMessage(hDlg, 304, LB_GETCURSEL, 0, 0);
        // With no selection, listSel is -1 and the cast turns it into an index beyond the list;
        // the call then returns a negative value and listText stays empty.
        if (W16_GetDlgItemListText(hDlg, 304, LB_GETTEXT, static_cast<WPARAM>(seen.listSel), buf, sizeof buf) >= 0)
            seen.listText = buf;
        // EnableWindow returns the former state, 1 if the window was disabled, which shows whether
        // the template's style took effect.
        seen.wasDisabled = EnableWindow(GetDlgItem(hDlg, 305), 1);
        EndDialog(hDlg, 7);
    }
    return 1;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        W16_ScriptReset();
        seen = Seen();
        h_ = W16_RegisterModule(&kDialogs);
        // Stops here on a zero handle, since every DialogBox call on it would return -1.
        ASSERT_NE(h_, 0);
        W16_RegisterDialogs(h_, kDialogs, 3);
    }
    void TearDown() override {
        W16_UnregisterModule(h_);
        W16_ScriptReset();
    }
    HINSTANCE h_ = 0;
};

TEST_F(Dialogs, PasswordIsTypedIntoTheMaskedEditAndCutToItsLimit) {
    W16_ScriptPassword("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(DialogBox(h_, kPasswordDialog, GetFocus(), passwordProc), 1);
    EXPECT_EQ(seen.password, "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(seen.commands, std::vector<WPARAM>{IDOK});
    // The record of a run outlives its windows, so template and result can be checked after
    // DialogBox has returned.
    ASSERT_EQ(W16_DialogCount(), 1);
    EXPECT_EQ(W16_DialogAt(0)->templateId, kPasswordDialog);
    EXPECT_EQ(W16_DialogAt(0)->result, 1);
}

TEST_F(Dialogs, ControlAnswerWithoutPassword) {
    // The form is dialog.control=text: 200 is kPasswordDialog and 110 its edit.
    ASSERT_TRUE(W16_ScriptAnswer("200.110=short"));
    EXPECT_EQ(DialogBox(h_, kPasswordDialog, 0, passwordProc), 1);
    EXPECT_EQ(seen.password, "short");
}

TEST_F(Dialogs, CancelledByTheScript) {
    ASSERT_TRUE(W16_ScriptAnswer("200=cancel"));
    // A password is queued as well, to show that the cancel answer takes precedence: the IDOK
    // branch, which reads the edit, does not run.
    W16_ScriptPassword("secret");
    EXPECT_EQ(DialogBox(h_, kPasswordDialog, 0, passwordProc), 0);
    EXPECT_EQ(seen.commands, std::vector<WPARAM>{IDCANCEL});
    EXPECT_EQ(seen.password, "");
}

TEST_F(Dialogs, ProcedureThatNeverEndsGivesMinusOne) {
    EXPECT_EQ(DialogBox(h_, kStubbornDialog, 0, stubbornProc), -1);
    EXPECT_EQ(seen.commands, (std::vector<WPARAM>{IDOK, IDCANCEL})) << "OK, then Cancel once";
    ASSERT_EQ(W16_DialogCount(), 1);
    EXPECT_EQ(W16_DialogAt(0)->result, -1);
}

TEST_F(Dialogs, MissingTemplateOrProcedure) {
    EXPECT_EQ(DialogBox(h_, 999, 0, passwordProc), -1);
    EXPECT_EQ(DialogBox(0, kPasswordDialog, 0, passwordProc), -1);
    EXPECT_EQ(DialogBox(h_, kPasswordDialog, 0, nullptr), -1);
    EXPECT_TRUE(seen.commands.empty());
}

TEST_F(Dialogs, WindowsAreFreedAfterTheRun) {
    W16_ScriptPassword("pw");
    ASSERT_EQ(DialogBox(h_, kPasswordDialog, 0, passwordProc), 1);
    const HWND stale = seen.dialog;
    ASSERT_NE(stale, 0);
    // Starts as "junk" so that the empty string below proves a failed read still terminates the
    // buffer.
    char buf[8] = "junk";
    EXPECT_EQ(GetDlgItem(stale, 110), 0);
    EXPECT_EQ(GetDlgItemText(stale, 110, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(SendDlgItemMessage(stale, 110, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(SendMessage(stale, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(EnableWindow(stale, 0), 0);
    EndDialog(stale, 5);  // harmless
    SetDlgItemText(stale, 110, "x");
}

TEST_F(Dialogs, AnswersFillEachKindOfControl) {
    // Combo and list answers may be an index or an item's text, matched without regard to case:
    // BETA selects item 1 and reads back as Beta. Delta matches no item, so the combo keeps it as
    // text with selection -1, while the list given 9 stays unselected.
    const struct {
        std::vector<const char*> answers;
        const char* edit;
        LRESULT check, radio, comboSel;
        const char* comboText;
        LRESULT listSel;
        const char* listText;
    } rows[] = {
        {{}, "initial", 0, 0, -1, "", -1, ""},
        {{"300.301=abcdefgh", "300.302=1", "300.306=1", "300.303=2", "300.304=1"},
         "abcde", 1, 1, 2, "Gamma", 1, "two"},
        {{"300.303=BETA", "300.304=One", "300.302=0"}, "initial", 0, 0, 1, "Beta", 0, "one"},
        {{"300.303=Delta", "300.304=9", "300.302=x"}, "initial", 0, 0, -1, "Delta", -1, ""},
        {{"300.301=first", "300.301=2nd"}, "2nd", 0, 0, -1, "", -1, ""},  // the later answer wins
        {{"301.301=other dialog", "300.999=no such control"}, "initial", 0, 0, -1, "", -1, ""},
    };
    for (const auto& r : rows) {
        // SetUp runs once for the whole test, so each row clears the script and seen itself;
        // otherwise answers from earlier rows would still apply.
        W16_ScriptReset();
        seen = Seen();
        for (const char* a : r.answers) ASSERT_TRUE(W16_ScriptAnswer(a)) << a;
        W16_ScriptPassword("not for a dialog without a masked edit");
        const std::string label = r.answers.empty() ? "no answers" : r.answers[0];
        EXPECT_EQ(DialogBox(h_, kOptionsDialog, 0, optionsProc), 7) << label;
        EXPECT_EQ(seen.comboCount, 3) << label;
        EXPECT_EQ(seen.edit, r.edit) << label;
        EXPECT_EQ(seen.check, r.check) << label;
        EXPECT_EQ(seen.radio, r.radio) << label;
        EXPECT_EQ(seen.comboSel, r.comboSel) << label;
        EXPECT_EQ(seen.comboText, r.comboText) << label;
        EXPECT_EQ(seen.listSel, r.listSel) << label;
        EXPECT_EQ(seen.listText, r.listText) << label;
        EXPECT_EQ(seen.wasDisabled, 1) << "the template's WS_DISABLED";
    }
}

// The messages a procedure sends, on a live dialog.
BOOL messagesProc(HWND hDlg, UINT message, WPARAM, LPARAM) {
    // All checks run during WM_INITDIALOG. They use EXPECT because ASSERT needs a function
    // returning void.
    if (message != WM_INITDIALOG) return 1;
    const HWND edit = GetDlgItem(hDlg, 301), check = GetDlgItem(hDlg, 302);
    const HWND combo = GetDlgItem(hDlg, 303), list = GetDlgItem(hDlg, 304);
    char buf[8];
    EXPECT_NE(edit, 0);
    EXPECT_NE(edit, check);
    // "initial" and the caption "Options" both happen to have 7 characters.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 7);
    EXPECT_EQ(SendMessage(hDlg, WM_GETTEXTLENGTH, 0, 0), 7) << "the caption \"Options\"";
    // Pointers do not fit in LPARAM: string messages fail through SendMessage.
    EXPECT_EQ(SendMessage(edit, WM_SETTEXT, 0, 0x1234), 0);
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, 0x1234), CB_ERR);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, 0x1234), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0) << "LB_ADDSTRING did not act as BM_SETCHECK";
    // The same number means BM_SETCHECK on a button.
    EXPECT_EQ(SendMessage(check, BM_SETCHECK, 1, 0), 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(edit, 0x7777, 1, 1), 0) << "unknown message";

    SetDlgItemText(hDlg, 301, "0123456789");
    EXPECT_EQ(GetDlgItemText(hDlg, 301, buf, sizeof buf), 7) << "cut to the buffer";
    EXPECT_STREQ(buf, "0123456");
    EXPECT_EQ(W16_SendDlgItemString(hDlg, 301, WM_SETTEXT, 0, "abc"), 1);
    EXPECT_EQ(W16_GetDlgItemListText(hDlg, 301, WM_GETTEXT, 0, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "abc");

    for (const char* s : {"a", "bb", "ccc"}) W16_SendDlgItemString(hDlg, 303, CB_ADDSTRING, 0, s);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
    // Index 1 is "bb", length 2; index 3 is one past the last of the three items.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 1, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
    EXPECT_EQ(W16_GetDlgItemListText(hDlg, 303, CB_GETLBTEXT, 5, buf, sizeof buf), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), -1) << "a bad index clears the selection";
    // -1 is the regular way to clear a selection, yet it also returns CB_ERR.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(W16_SendDlgItemString(hDlg, 304, CB_ADDSTRING, 0, "x"), LB_ERR) << "a combo message on a list";
    EXPECT_EQ(W16_SendDlgItemString(hDlg, 999, WM_SETTEXT, 0, "x"), 0);

    // Each call returns the state before it: 0 while still enabled, then 1 after the first call
    // disabled it.
    EXPECT_EQ(EnableWindow(edit, 0), 0);
    EXPECT_EQ(EnableWindow(edit, 1), 1);
    EndDialog(hDlg, 3);
    return 1;
}

TEST_F(Dialogs, ControlMessages) {
    EXPECT_EQ(DialogBox(h_, kOptionsDialog, 0, messagesProc), 3) << "ended during WM_INITDIALOG";
}

// For box, 1 and yes are accepted; a whole dialog takes ok or cancel. Control text may be empty
// and runs on past a second equals sign, as in a=b. Ids must be numbers, and 70000 is refused,
// being beyond 16 bits.
TEST(Script, AnswerSyntax) {
    const struct {
        const char* answer;
        bool ok;
    } rows[] = {
        {"box=1", true},      {"box=yes", true},    {"110.110=secret", true}, {"110.110=", true},
        {"110=cancel", true}, {"110=Cancel", true}, {"110=ok", true},         {"110.110=a=b", true},
        {"box=0", false},     {"box=", false},      {"box=maybe", false},     {"box", false},
        {"110=other", false}, {"x.110=1", false},   {"110.=1", false},        {".110=1", false},
        {"70000.1=1", false}, {"=1", false},        {"", false},              {nullptr, false},
    };
    for (const auto& r : rows) EXPECT_EQ(W16_ScriptAnswer(r.answer) != 0, r.ok) << (r.answer ? r.answer : "(null)");
    // Accepted answers stay queued, and this test has no fixture to clear them.
    W16_ScriptReset();
}

}  // namespace
