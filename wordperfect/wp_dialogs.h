// The dialogs and messages both WordPerfect filters show: the password
// dialog, whose procedure each filter exports, and a message of the
// library's string table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win16/win16.h"

enum : uint16_t {
    kPasswordSize = 24,  // 23 characters and the NUL
    kPasswordMaxLength = 23,
    kPasswordDialogId = 102,
    kPasswordEditId = 110,
    kPasswordLabelId = 101,
};

// Runs dialog 102; after OK the typed password is copied into
// password (kPasswordSize bytes) and 1 returned; after Cancel 0 with
// password empty. The dialog's own buffer is wiped before it returns.
int16_t RunPasswordDialog(unsigned char* password);
// Loads a string of the library's table (512 bytes at most) and shows it
// through the host's message box with the exclamation icon.
void ShowResourceMessage(uint16_t id);

// A dialog's OK (IDOK) ends it with 1, its Cancel (IDCANCEL) with 0: 1 for
// either command, 0 (nothing done) for any other.
BOOL EndOnOkOrCancel(HWND hDlg, WPARAM wParam);
// Zeros over n bytes, not left out by the compiler.
void WipeBytes(void* p, size_t n);
// The length of s up to its NUL, at most max.
uint16_t BoundedLength(const unsigned char* s, uint16_t max);

extern "C" {
// The password dialog's procedure, exported as PasswordDlgProc and
// PASSWORDDLGPROC.
__attribute__((visibility("default"))) BOOL PasswordDlgProc(HWND hDlg, UINT message, WPARAM wParam,
                                                            LPARAM lParam);
__attribute__((visibility("default"))) BOOL PASSWORDDLGPROC(HWND hDlg, UINT message, WPARAM wParam,
                                                            LPARAM lParam);
}
