// DialogBox without a screen: WM_INITDIALOG, the script's answers, then OK
// or Cancel; a procedure that does not end the dialog is pressed Cancel
// once more, and then given up (-1).
#include <deque>
#include <string>
#include <vector>

#include "win16/layer_lock.h"
#include "win16/modules.h"
#include "win16/script.h"
#include "win16/windows.h"

namespace {

// The largest count W16_DialogCount can return in 16 bits; one more record would be reported as 0.
constexpr size_t kMaxRecords = 65535;

// A deque because push_back leaves references to its elements valid, so a pointer from
// W16_DialogAt survives later dialogs. It is never deleted, so it can still be used during process
// exit.
std::deque<W16DialogRecord>& records() {
    static std::deque<W16DialogRecord>* r = new std::deque<W16DialogRecord>;
    return *r;
}

// Once the list is full, new results are dropped and the earliest ones stay.
void record(UINT templateId, int16_t result) {
    w16::noThrowVoid([&] {
        w16::LayerGuard guard(w16::layerMutex());
        if (records().size() < kMaxRecords) records().push_back(W16DialogRecord{templateId, result});
    });
}

// A window that no longer exists counts as ended, so run sends it no further messages.
bool hasEnded(HWND hDlg) {
    w16::LayerGuard guard(w16::layerMutex());
    const w16::Window* d = w16::findWindow(hDlg);
    return !d || d->ended;
}

// Fills the controls from the script; true when the script cancels the dialog.
bool applyScript(HWND hDlg) {
    w16::LayerGuard guard(w16::layerMutex());
    w16::Window* d = w16::findWindow(hDlg);
    if (!d) return false;
    std::vector<w16::ControlAnswer> answers;
    bool cancel = false;
    w16::scriptAnswersFor(d->id, answers, cancel);
    for (w16::ControlAnswer& a : answers) {
        if (w16::Window* c = w16::findControl(hDlg, a.control)) w16::typeAnswer(*c, a.text);
        // Wiped even when the dialog has no such control.
        w16::wipe(a.text);
    }
    std::string password;
    if (w16::scriptPassword(password)) {
        for (w16::Window* c : d->children) {
            // Only the first password field among the children gets the password.
            if (c->cls == W16_EDIT && (c->style & ES_PASSWORD)) {
                w16::typeAnswer(*c, password);
                break;
            }
        }
        w16::wipe(password);
    }
    return cancel;
}

// The result is copied out before the dialog is destroyed; -1 stands for a dialog that never
// ended.
int16_t finish(HWND hDlg) {
    w16::LayerGuard guard(w16::layerMutex());
    const w16::Window* d = w16::findWindow(hDlg);
    int16_t result = d && d->ended ? d->result : -1;
    w16::destroyDialog(hDlg);
    return result;
}

int16_t run(HINSTANCE h, UINT templateId, DLGPROC proc) {
    HWND hDlg;
    {
        w16::LayerGuard guard(w16::layerMutex());
        const W16DialogTemplate* t = proc ? w16::findDialogTemplate(h, templateId) : nullptr;
        hDlg = t ? w16::createDialog(*t) : 0;
    }
    if (!hDlg) return -1;
    // The procedure runs without the lock, so that it may call back freely.
    proc(hDlg, WM_INITDIALOG, 0, 0);
    if (!hasEnded(hDlg)) {
        // An exception while filling counts as not cancelled: OK is pressed with the answers
        // entered so far.
        bool cancel = w16::noThrow(false, [&] { return applyScript(hDlg); });
        proc(hDlg, WM_COMMAND, static_cast<WPARAM>(cancel ? IDCANCEL : IDOK), 0);
    }
    if (!hasEnded(hDlg)) proc(hDlg, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), 0);
    return finish(hDlg);
}

}  // namespace

namespace w16 {

void resetDialogRecords() { records().clear(); }

}  // namespace w16

extern "C" {

// Dialogs that could not be created are recorded too, with -1.
int16_t DialogBox(HINSTANCE h, UINT templateId, HWND, DLGPROC proc) {
    int16_t result = run(h, templateId, proc);
    record(templateId, result);
    return result;
}

// Only marks the dialog. Its window lives until finish runs, so the procedure can go on using its
// controls, and a second call before then replaces the result.
void EndDialog(HWND hDlg, int16_t result) {
    w16::LayerGuard guard(w16::layerMutex());
    w16::Window* d = w16::findWindow(hDlg);
    if (!d || !d->isDialog) return;
    d->ended = true;
    d->result = result;
}

uint16_t W16_DialogCount(void) {
    w16::LayerGuard guard(w16::layerMutex());
    return static_cast<uint16_t>(records().size());
}

const W16DialogRecord* W16_DialogAt(uint16_t index) {
    w16::LayerGuard guard(w16::layerMutex());
    return index < records().size() ? &records()[index] : nullptr;
}

}  // extern "C"
