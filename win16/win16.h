// The Windows 3.x calls the filters and the host make, for one Linux process.
// Built as libwin16.so; every filter library and the host share the one copy.
//
// Handles are 16-bit values from one table; memory never moves; a freed
// handle is not reused at once, so that a stale one is caught.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// The library is built with hidden visibility; everything declared here is
// its exported interface.
#pragma GCC visibility push(default)

extern "C" {

typedef uint16_t HANDLE;
typedef uint16_t HGLOBAL;
typedef uint16_t HLOCAL;
typedef uint16_t HINSTANCE;
typedef uint16_t HWND;
typedef int16_t BOOL;
typedef uint16_t UINT;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;
typedef int16_t HFILE;
typedef uint16_t HMETAFILE;
typedef char* LPSTR;
typedef const char* LPCSTR;

// A procedure of any type; casts through it keep -Wcast-function-type quiet.
typedef void (*FARPROC)(void);
typedef BOOL (*DLGPROC)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// ---- global and local memory ---------------------------------------------
enum : uint16_t {
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_ZEROINIT = 0x0040,
    GMEM_MODIFY = 0x0080,  // GlobalReAlloc: change flags only, keep the size
    GMEM_DDESHARE = 0x2000,
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    GPTR = GMEM_FIXED | GMEM_ZEROINIT,
    LMEM_FIXED = 0x0000,
    LMEM_MOVEABLE = 0x0002,
    LMEM_ZEROINIT = 0x0040,
    LHND = LMEM_MOVEABLE | LMEM_ZEROINIT,
    LPTR = LMEM_FIXED | LMEM_ZEROINIT,
};

// Sizes are 32-bit as in the 16-bit API; a request above the layer's cap
// (16 MiB) fails. GlobalAlloc returns 0 on failure. Memory allocated without
// ZEROINIT is filled with a non-zero byte. GlobalReAlloc keeps the handle;
// it resizes in place when the block's first allocation is big enough,
// otherwise moves an unlocked block and fails (0) for a locked one.
// GlobalFree frees a block whatever its lock count. Global and local
// handles share one table but are not interchangeable.
HGLOBAL GlobalAlloc(UINT flags, uint32_t size);
HGLOBAL GlobalReAlloc(HGLOBAL h, uint32_t size, UINT flags);
void* GlobalLock(HGLOBAL h);         // null for an unknown or freed handle
BOOL GlobalUnlock(HGLOBAL h);        // TRUE while still locked afterwards
HGLOBAL GlobalFree(HGLOBAL h);       // 0 on success, h on failure
uint32_t GlobalSize(HGLOBAL h);      // 0 for an unknown handle
UINT GlobalFlags(HGLOBAL h);         // low byte: lock count
HGLOBAL GlobalHandle(const void* p); // handle of a locked block's address

HLOCAL LocalAlloc(UINT flags, uint16_t size);
HLOCAL LocalReAlloc(HLOCAL h, uint16_t size, UINT flags);
void* LocalLock(HLOCAL h);
BOOL LocalUnlock(HLOCAL h);
HLOCAL LocalFree(HLOCAL h);
uint16_t LocalSize(HLOCAL h);

// ---- strings ---------------------------------------------------------------
int16_t lstrlen(LPCSTR s);           // a null string has length 0
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
int16_t lstrcmp(LPCSTR a, LPCSTR b);
int16_t lstrcmpi(LPCSTR a, LPCSTR b); // folds case with the Windows ANSI table
// Our own formatter: at most 1,024 bytes written including the NUL;
// %d %i %u %x %X %c %s %% with flags '-' '0' '#', width, precision, and 'l'
// for a 32-bit value (without it an integer is 16-bit). A null %s prints
// "(null)". Returns the length written, without the NUL.
int16_t wsprintf(LPSTR out, LPCSTR format, ...);
int16_t wvsprintf(LPSTR out, LPCSTR format, va_list args);
// Windows ANSI case mapping of one byte.
uint8_t W16_AnsiUpper(uint8_t c);
uint8_t W16_AnsiLower(uint8_t c);

// ---- modules and string resources -----------------------------------------
// A library's constructor registers itself with any address inside it and
// receives its instance handle.
HINSTANCE W16_RegisterModule(const void* addressInModule);
void W16_UnregisterModule(HINSTANCE h);

struct W16StringEntry {
    uint16_t id;
    const char* text;
};
void W16_RegisterStrings(HINSTANCE h, const W16StringEntry* table, uint16_t count);
// Copies at most size-1 bytes and a NUL; 0 and "" for a missing id.
int16_t LoadString(HINSTANCE h, UINT id, LPSTR buffer, int16_t size);

int16_t GetModuleFileName(HINSTANCE h, LPSTR buffer, int16_t size);
// The configuration directory, without a trailing separator; returns its
// length, or the size needed (length + 1, with "" written) when the buffer
// is too small.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

struct OFSTRUCT {
    uint8_t cBytes;
    uint8_t fFixedDisk;
    uint16_t nErrCode;
    uint8_t reserved[4];
    char szPathName[128];
};
enum : uint16_t { OF_READ = 0x0000, OF_EXIST = 0x4000 };
// Only OF_EXIST is supported: 1 when the file exists (inside the
// application or configuration directory; a base name is looked up in the
// configuration directory, then the application directory), with its path
// in szPathName; HFILE_ERROR (-1) and nErrCode 2 otherwise.
HFILE OpenFile(LPCSTR name, OFSTRUCT* of, UINT style);

HWND GetFocus(void);
HWND GetActiveWindow(void);

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE h);
void FreeProcInstance(FARPROC proc);

// ---- profiles ---------------------------------------------------------------
// Windows semantics over real files: case-insensitive sections and keys, a
// null key lists the keys (each NUL-ended, a second NUL at the end), a
// missing value gives the default, output truncated to the buffer, one pair
// of double quotes around a whole value stripped. A base name is looked up
// in the configuration directory; a full path only inside the application
// or configuration directory; ".." is refused.
int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer,
                                int16_t size, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t def, LPCSTR file);

// ---- message boxes ----------------------------------------------------------
enum : uint16_t {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_SYSTEMMODAL = 0x1000,
};
enum : int16_t { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
// Recorded and answered from the script (box=ID), else the box's first button.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// ---- dialogs ------------------------------------------------------------------
enum : uint16_t {
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    EM_LIMITTEXT = 0x0415,  // WM_USER + 21
    BM_GETCHECK = 0x0400,
    BM_SETCHECK = 0x0401,
    CB_ADDSTRING = 0x0403,
    CB_GETCOUNT = 0x0406,
    CB_GETCURSEL = 0x0407,
    CB_GETLBTEXT = 0x0408,
    CB_GETLBTEXTLEN = 0x0409,
    CB_RESETCONTENT = 0x040B,
    CB_SETCURSEL = 0x040E,
};
// List-box messages share numbers with the button and combo-box ones; the
// control's class tells them apart, as in Windows.
enum : uint16_t {
    LB_ADDSTRING = 0x0401,
    LB_RESETCONTENT = 0x0405,
    LB_SETCURSEL = 0x0407,
    LB_GETCURSEL = 0x0409,
    LB_GETTEXT = 0x040A,
    LB_GETTEXTLEN = 0x040B,
    LB_GETCOUNT = 0x040C,
};
enum : int16_t { CB_ERR = -1, LB_ERR = -1 };

enum : uint32_t {
    ES_PASSWORD = 0x0020,
    BS_DEFPUSHBUTTON = 0x0001,
    BS_CHECKBOX = 0x0002,
    BS_AUTOCHECKBOX = 0x0003,
    BS_RADIOBUTTON = 0x0004,
    BS_AUTORADIOBUTTON = 0x0009,
    WS_DISABLED = 0x08000000,
};

enum W16ControlClass : uint8_t {
    W16_STATIC = 1,
    W16_EDIT = 2,
    W16_BUTTON = 3,
    W16_LISTBOX = 4,
    W16_COMBOBOX = 5,
};

struct W16ControlTemplate {
    uint16_t id;
    W16ControlClass cls;
    uint32_t style;
    const char* text;
    int16_t x, y, cx, cy;  // dialog units, kept for completeness
};

struct W16DialogTemplate {
    uint16_t id;
    const char* caption;
    int16_t x, y, cx, cy;
    const char* font;
    uint16_t pointSize;
    const W16ControlTemplate* controls;
    uint16_t controlCount;
};

void W16_RegisterDialogs(HINSTANCE h, const W16DialogTemplate* table, uint16_t count);

// Runs a registered dialog headless: WM_INITDIALOG, then the script's
// answers for this dialog fill its controls and press OK (IDOK) or Cancel.
// Returns the EndDialog result, or -1 when the template is missing or the
// procedure never ends the dialog.
int16_t DialogBox(HINSTANCE h, UINT templateId, HWND owner, DLGPROC proc);
void EndDialog(HWND hDlg, int16_t result);
HWND GetDlgItem(HWND hDlg, UINT id);
int16_t GetDlgItemText(HWND hDlg, UINT id, LPSTR buffer, int16_t size);
void SetDlgItemText(HWND hDlg, UINT id, LPCSTR text);
LRESULT SendDlgItemMessage(HWND hDlg, UINT id, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // TRUE when it was disabled before

// LPARAM is 32-bit and cannot carry a pointer on this platform, so the
// messages that pass a string (WM_SETTEXT, WM_GETTEXT, CB_ADDSTRING,
// CB_GETLBTEXT, LB_ADDSTRING, LB_GETTEXT) fail when sent through
// SendMessage or SendDlgItemMessage; these two carry them instead.
// WM_SETTEXT (1), CB_ADDSTRING or LB_ADDSTRING (the new index; CB_ERR when
// the list is full or the message does not fit the control).
LRESULT W16_SendDlgItemString(HWND hDlg, UINT id, UINT message, WPARAM wParam, LPCSTR text);
// WM_GETTEXT (index ignored), CB_GETLBTEXT or LB_GETTEXT of item index:
// copies at most size-1 bytes and a NUL, returns the length copied, or
// CB_ERR for an unknown control, item or message.
LRESULT W16_GetDlgItemListText(HWND hDlg, UINT id, UINT message, WPARAM index, LPSTR buffer,
                               int16_t size);

// ---- the script that answers dialogs and message boxes ------------------------
// "DIALOG.CONTROL=TEXT" fills a control, "DIALOG=cancel" cancels that
// dialog ("DIALOG=ok" undoes it), "box=ID" answers the next message box
// (queued in order; ID a number or ok, cancel, abort, retry, ignore, yes,
// no). Ids are decimal. Returns 0 when the answer is malformed.
// A text answer is cut to an edit control's limit; a check box or radio
// button takes "0"/"1"; a list or combo box takes an index, else the text
// of an item (a combo box takes any other text as its edit text).
BOOL W16_ScriptAnswer(LPCSTR answer);
// Fills the masked (ES_PASSWORD) edit control of whichever dialog has one;
// null clears it.
void W16_ScriptPassword(LPCSTR text);
// Clears answers, queue, password and both records.
void W16_ScriptReset(void);

struct W16MessageBoxRecord {
    const char* text;
    const char* caption;  // "" for a null caption
    uint16_t style;
    int16_t answer;
};
// Message boxes shown since the last reset, oldest first.
uint16_t W16_MessageBoxCount(void);
const W16MessageBoxRecord* W16_MessageBoxAt(uint16_t index);
void W16_MessageBoxReset(void);

struct W16DialogRecord {
    uint16_t templateId;
    int16_t result;
};
uint16_t W16_DialogCount(void);
const W16DialogRecord* W16_DialogAt(uint16_t index);

// ---- metafiles ------------------------------------------------------------------
// A metafile is a copy of the bytes of a Windows metafile (header and
// records, no placeable header) under a handle of its own kind.
// W16_CreateMetaFile returns 0 for null bytes, a size of 0 or above the
// layer's cap (16 MiB), or no memory. W16_GetMetaFileBits gives the bytes
// (valid until DeleteMetaFile) and their count, null and 0 for an unknown
// handle.
HMETAFILE W16_CreateMetaFile(const void* bytes, uint32_t size);
BOOL DeleteMetaFile(HMETAFILE h);  // TRUE when h was a live metafile
const void* W16_GetMetaFileBits(HMETAFILE h, uint32_t* size);
uint32_t W16_LiveMetaFileCount(void);

// ---- directories and test hooks ---------------------------------------------------
void W16_SetAppDir(LPCSTR dir);
void W16_SetConfigDir(LPCSTR dir);  // null: the application directory
// Absolute, without a trailing separator; valid until the next W16_Set*Dir.
LPCSTR W16_GetAppDir(void);
LPCSTR W16_GetConfigDir(void);
// Resolves a profile or data file name under the rules above into out
// (a full path); 0 when refused or when it does not fit.
BOOL W16_ResolveConfigPath(LPCSTR name, LPSTR out, uint16_t size);

// Number of live global and local handles, for leak checks.
uint32_t W16_LiveHandleCount(void);
// Makes the n-th allocation from now fail (1 = the next one); 0 turns it off.
// Counts GlobalAlloc/LocalAlloc and every W16_AllocationShouldFail call.
void W16_FailAllocationAfter(uint32_t n);
// Asked by the libraries' one allocation helper before each allocation.
BOOL W16_AllocationShouldFail(void);

}  // extern "C"

#pragma GCC visibility pop
