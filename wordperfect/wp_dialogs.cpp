// The dialogs and messages both WordPerfect filters show: the password
// dialog (its procedure exported by each filter) and a message of the
// library's string table.
#include "wordperfect/wp_dialogs.h"

#include <cstring>

#include "blackbox/filter_info.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/wp_state.h"

namespace {

constexpr uint16_t kMessageSize = 512;
constexpr uint32_t kExclamation = 0x30;

// What the dialog writes on OK; copied out and wiped as soon as the dialog
// has returned.
unsigned char gPassword[kPasswordSize];

}  // namespace

// Stores through a volatile pointer must be carried out, even for a buffer that is not read again.
void WipeBytes(void* p, size_t n) {
    volatile uint8_t* b = static_cast<volatile uint8_t*>(p);
    while (n-- > 0) *b++ = 0;
}

// The bound is tested before the byte, so s[max] is not read and an unterminated buffer gives max.
uint16_t BoundedLength(const unsigned char* s, uint16_t max) {
    uint16_t n = 0;
    while (n < max && s[n] != 0) ++n;
    return n;
}

BOOL EndOnOkOrCancel(HWND hDlg, WPARAM wParam) {
    if (wParam != IDOK && wParam != IDCANCEL) return 0;
    EndDialog(hDlg, wParam == IDOK ? 1 : 0);
    return 1;
}

extern "C" BOOL PasswordDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The limit of 23 characters leaves room for the NUL in the 24 bytes fetched on OK.
        SendDlgItemMessage(hDlg, kPasswordEditId, EM_LIMITTEXT, kPasswordMaxLength, 0);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    // Fetched before EndDialog, while the edit control still exists; Cancel leaves gPassword as it
    // was.
    if (wParam == IDOK) GetDlgItemText(hDlg, kPasswordEditId, reinterpret_cast<LPSTR>(gPassword), kPasswordSize);
    return EndOnOkOrCancel(hDlg, wParam);
}

extern "C" __attribute__((visibility("default"), alias("PasswordDlgProc"))) BOOL PASSWORDDLGPROC(
    HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

int16_t RunPasswordDialog(unsigned char* password) {
    if (password == nullptr) return 0;
    // Emptied first, so Cancel or a dialog that fails to open leaves an empty string.
    password[0] = 0;
    CWPState* state = WPState();
    const HINSTANCE instance = state ? state->chInstance : 0;
    const HWND owner =
        state && state->cpFilterInfo ? static_cast<HWND>(state->cpFilterInfo->GetWindow() & 0xFFFF) : 0;

    WipeBytes(gPassword, sizeof gPassword);
    FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(&PasswordDlgProc), instance);
    const int16_t result = DialogBox(instance, kPasswordDialogId, owner, reinterpret_cast<DLGPROC>(proc));
    FreeProcInstance(proc);

    // DialogBox gives -1 when it fails, so only a positive result counts as OK.
    if (result > 0) {
        // At most 23 bytes are copied, which puts the NUL at index 23 at the latest, the last byte
        // of the caller's buffer.
        const uint16_t n = BoundedLength(gPassword, kPasswordMaxLength);
        std::memcpy(password, gPassword, n);
        password[n] = 0;
    }
    WipeBytes(gPassword, sizeof gPassword);
    return result > 0 ? 1 : 0;
}

// ---- messages -----------------------------------------------------------------------------------

void ShowResourceMessage(uint16_t id) {
    CWPState* state = WPState();
    if (state == nullptr || state->chCmdCallbacks == 0) return;
    unsigned char text[kMessageSize];
    // Keeps the text terminated should the lookup store nothing.
    text[0] = 0;
    if (state->cpStrings != nullptr) {
        state->cpStrings->GetMessage(id, text, kMessageSize);
    } else {
        // Without the state's string manager a temporary one serves this single lookup.
        CResStringMgr strings;
        strings.GetMessage(id, text, kMessageSize);
    }
    auto* table = static_cast<CMDBLKCALLBACKS*>(GlobalLock(state->chCmdCallbacks));
    if (table == nullptr) return;
    if (table->CBMessageBox != nullptr) {
        table->CBMessageBox(0, reinterpret_cast<const char*>(text), nullptr, kExclamation);
    }
    // Pairs with GlobalLock and comes after the last use of table, whose pointer holds only while
    // locked.
    GlobalUnlock(state->chCmdCallbacks);
}
