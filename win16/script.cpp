// Script answers: "DIALOG.CONTROL=TEXT", "DIALOG=cancel", "box=ID".
#include "win16/script.h"

#include <string.h>

#include <cstring>
#include <deque>
#include <utility>

#include "win16/ansi_case.h"
#include "win16/layer_lock.h"
#include "win16/win16.h"

namespace {

// Holds the prepared answers that dialogs and message boxes consult instead of a user. Each answer
// string is split at '=' and goes to one of three stores: control texts, cancelled dialogs or the
// queue of box buttons. Control texts, cancels and the password stay until changed or reset, while
// a box answer is used up when taken. The exported functions take the layer lock themselves; the
// w16 functions rely on their caller holding it.
constexpr size_t kMaxQueuedBoxes = 65535;

struct DialogAnswer {
    uint16_t dialog;
    w16::ControlAnswer answer;
};

struct Script {
    std::vector<DialogAnswer> answers;
    std::vector<uint16_t> cancelled;
    std::deque<int16_t> boxes;
    std::string password;
    // Tells an empty password that was set from no password at all.
    bool hasPassword = false;
};

Script& script() {
    static Script* s = new Script;
    return *s;
}

bool parseId(const std::string& s, uint16_t& value) {
    // Five digits keep the sum at 99999 or less, so it cannot overflow before the range test
    // rejects values above 65535. Leading zeros are accepted: "00007" is 7.
    if (s.empty() || s.size() > 5) return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v > 0xFFFF) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

bool parseButton(const std::string& s, int16_t& button) {
    static const struct {
        const char* name;
        int16_t id;
    } kNames[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                  {"ignore", IDIGNORE}, {"yes", IDYES},      {"no", IDNO}};
    for (const auto& n : kNames) {
        if (w16::equalNoCase(s, n.name)) {
            button = n.id;
            return true;
        }
    }
    uint16_t v;
    // A number need not match a named button, but it must be 1 to 32767 to fit the signed answer.
    if (!parseId(s, v) || v == 0 || v > 0x7FFF) return false;
    button = static_cast<int16_t>(v);
    return true;
}

void removeCancel(Script& sc, uint16_t dialog) {
    for (size_t i = 0; i < sc.cancelled.size(); ++i) {
        if (sc.cancelled[i] == dialog) {
            // Stopping at the first match is enough, because a dialog is removed before it is
            // added and so appears at most once.
            sc.cancelled.erase(sc.cancelled.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

BOOL addAnswer(const std::string& lhs, std::string rhs) {
    Script& sc = script();
    // Tested first because "box" has no dot and would otherwise be rejected as a dialog id.
    if (w16::equalNoCase(lhs, "box")) {
        int16_t button;
        if (!parseButton(rhs, button) || sc.boxes.size() >= kMaxQueuedBoxes) return 0;
        sc.boxes.push_back(button);
        return 1;
    }
    size_t dot = lhs.find('.');
    uint16_t dialog;
    if (dot == std::string::npos) {
        if (!parseId(lhs, dialog)) return 0;
        if (w16::equalNoCase(rhs, "cancel")) {
            removeCancel(sc, dialog);
            sc.cancelled.push_back(dialog);
            return 1;
        }
        if (w16::equalNoCase(rhs, "ok")) {
            // Only the cancel mark goes; control texts for the dialog stay. Succeeds even when the
            // dialog was not cancelled.
            removeCancel(sc, dialog);
            return 1;
        }
        return 0;
    }
    uint16_t control;
    // "12.5=abc" fills control 5 of dialog 12. A second dot lands in the control part and makes it
    // fail as a number.
    if (!parseId(lhs.substr(0, dot), dialog) || !parseId(lhs.substr(dot + 1), control)) return 0;
    for (DialogAnswer& a : sc.answers) {
        if (a.dialog == dialog && a.answer.control == control) {
            // The old text is overwritten first, since the move may free its buffer with the bytes
            // still in it. The replaced answer keeps its place in the order.
            w16::wipe(a.answer.text);
            a.answer.text = std::move(rhs);
            return 1;
        }
    }
    sc.answers.push_back(DialogAnswer{dialog, w16::ControlAnswer{control, std::move(rhs)}});
    return 1;
}

}  // namespace

namespace w16 {

void wipe(std::string& s) {
    // A plain memset just before the string is dropped could be removed by the optimiser;
    // explicit_bzero is not.
    if (!s.empty()) explicit_bzero(&s[0], s.size());
    s.clear();
}

void scriptAnswersFor(uint16_t dialog, std::vector<ControlAnswer>& answers, bool& cancel) {
    const Script& sc = script();
    for (const DialogAnswer& a : sc.answers) {
        // Appends copies without emptying the caller's vector; a later reset of the script does
        // not wipe those copies.
        if (a.dialog == dialog) answers.push_back(a.answer);
    }
    cancel = false;
    for (uint16_t d : sc.cancelled) cancel = cancel || d == dialog;
}

bool scriptPassword(std::string& password) {
    const Script& sc = script();
    if (!sc.hasPassword) return false;
    password = sc.password;
    return true;
}

bool takeBoxAnswer(int16_t& answer) {
    Script& sc = script();
    if (sc.boxes.empty()) return false;
    answer = sc.boxes.front();
    sc.boxes.pop_front();
    return true;
}

}  // namespace w16

extern "C" {

BOOL W16_ScriptAnswer(LPCSTR answer) {
    if (!answer) return 0;
    return w16::noThrow<BOOL>(0, [&]() -> BOOL {
        // Only the first '=' separates, so a text may contain more: "10.3=a=b" stores "a=b".
        // Blanks are kept on both sides.
        const char* eq = std::strchr(answer, '=');
        if (!eq) return 0;
        w16::LayerGuard guard(w16::layerMutex());
        return addAnswer(std::string(answer, static_cast<size_t>(eq - answer)), std::string(eq + 1));
    });
}

void W16_ScriptPassword(LPCSTR text) {
    w16::noThrowVoid([&] {
        w16::LayerGuard guard(w16::layerMutex());
        Script& sc = script();
        // Wiped before the new text arrives, because a longer password may move to a new buffer
        // and leave the old bytes behind.
        w16::wipe(sc.password);
        sc.hasPassword = text != nullptr;
        if (text) sc.password = text;
    });
}

void W16_ScriptReset(void) {
    w16::LayerGuard guard(w16::layerMutex());
    Script& sc = script();
    // Clearing the vector would free the texts as they are, so each is wiped first.
    for (DialogAnswer& a : sc.answers) w16::wipe(a.answer.text);
    sc.answers.clear();
    sc.cancelled.clear();
    sc.boxes.clear();
    w16::wipe(sc.password);
    sc.hasPassword = false;
    // Pointers handed out earlier by W16_MessageBoxAt are invalid from here on.
    w16::resetMessageBoxRecords();
    w16::resetDialogRecords();
}

}  // extern "C"
