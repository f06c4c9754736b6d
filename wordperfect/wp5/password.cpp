#include "wordperfect/wp5/password.h"

#include <cstring>

#include "blackbox/filter_info.h"
#include "filtlib/alloc.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

constexpr uint16_t kOpenTemporary = 0x21;
constexpr uint16_t kMessageSize = 512;
constexpr uint32_t kExclamation = 0x30;

// What the dialog writes on OK; copied out and wiped as soon as the dialog
// has returned.
unsigned char gPassword[kPasswordSize];

void Wipe(void* p, size_t n) {
    volatile uint8_t* b = static_cast<volatile uint8_t*>(p);
    while (n-- > 0) *b++ = 0;
}

uint16_t BoundedLength(const unsigned char* s, uint16_t max) {
    uint16_t n = 0;
    while (n < max && s[n] != 0) ++n;
    return n;
}

}  // namespace

// ---- key stream -----------------------------------------------------------------------------------

void StartKeyStream(CWPKeyStream* keys, const unsigned char* password) {
    if (keys == nullptr) return;
    keys->cpPassword = password;
    keys->cLength = password ? BoundedLength(password, kPasswordMaxLength) : 0;
    keys->cIndex = 0;
    keys->cCounter = static_cast<uint8_t>(keys->cLength + 1);
}

uint8_t NextKeyByte(CWPKeyStream* keys) {
    if (keys == nullptr || keys->cLength == 0) return 0;
    const uint8_t key = static_cast<uint8_t>(keys->cpPassword[keys->cIndex] ^ keys->cCounter);
    keys->cIndex = static_cast<uint16_t>((keys->cIndex + 1) % keys->cLength);
    keys->cCounter = static_cast<uint8_t>(keys->cCounter + 1);
    return key;
}

void DecryptBuffer(uint8_t* buffer, uint32_t count, CWPKeyStream* keys) {
    if (buffer == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(buffer[i] ^ NextKeyByte(keys));
}

// ---- the password -------------------------------------------------------------------------------

void UpperCasePassword(unsigned char* password) {
    if (password == nullptr) return;
    for (unsigned char* p = password; *p != 0; ++p) {
        if (*p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 0x20);
    }
}

int16_t PasswordChecksum(const unsigned char* password, uint16_t keyWord) {
    if (password == nullptr) return 0;
    uint16_t h = 0;
    for (const unsigned char* p = password; *p != 0; ++p) {
        h = static_cast<uint16_t>((h >> 1) | (h << 15));
        h = static_cast<uint16_t>(h ^ (*p << 8));
    }
    return h == keyWord ? 1 : 0;
}

extern "C" BOOL PasswordDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SendDlgItemMessage(hDlg, kPasswordEditId, EM_LIMITTEXT, kPasswordMaxLength, 0);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    if (wParam == IDOK) {
        GetDlgItemText(hDlg, kPasswordEditId, reinterpret_cast<LPSTR>(gPassword), kPasswordSize);
        EndDialog(hDlg, 1);
        return 1;
    }
    if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return 1;
    }
    return 0;
}

extern "C" __attribute__((visibility("default"), alias("PasswordDlgProc"))) BOOL PASSWORDDLGPROC(
    HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

int16_t RunPasswordDialog(unsigned char* password) {
    if (password == nullptr) return 0;
    password[0] = 0;
    CWPState* state = WPState();
    const HINSTANCE instance = state ? state->chInstance : 0;
    const HWND owner =
        state && state->cpFilterInfo ? static_cast<HWND>(state->cpFilterInfo->GetWindow() & 0xFFFF) : 0;

    Wipe(gPassword, sizeof gPassword);
    FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(&PasswordDlgProc), instance);
    const int16_t result = DialogBox(instance, kPasswordDialogId, owner, reinterpret_cast<DLGPROC>(proc));
    FreeProcInstance(proc);

    if (result > 0) {
        const uint16_t n = BoundedLength(gPassword, kPasswordMaxLength);
        std::memcpy(password, gPassword, n);
        password[n] = 0;
    }
    Wipe(gPassword, sizeof gPassword);
    return result > 0 ? 1 : 0;
}

int16_t AskPassword(uint16_t keyWord, unsigned char* password) {
    if (password == nullptr) return 0;
    if (!RunPasswordDialog(password)) {
        Wipe(password, kPasswordSize);
        return 0;
    }
    UpperCasePassword(password);
    if (PasswordChecksum(password, keyWord)) return 1;
    Wipe(password, kPasswordSize);
    ShowResourceMessage(kInvalidPasswordMessage);
    return 0;
}

// ---- decryption ---------------------------------------------------------------------------------

int16_t DecryptDocument(CWPStream* input, const unsigned char* password, const uint8_t* prefix) {
    STREAMCALLBACKS* table = input ? input->GetCallbacks() : nullptr;
    if (table == nullptr || password == nullptr || prefix == nullptr || table->CreateTempStream == nullptr ||
        table->OpenStream == nullptr || table->WriteStream == nullptr || table->CloseStream == nullptr) {
        return kPrefixInputError;
    }
    uint8_t* buffer = QpNewArray<uint8_t>(kDecryptChunk);
    if (buffer == nullptr) return kPrefixInputError;
    HostStream temp = table->CreateTempStream();
    if (temp == nullptr) {
        delete[] buffer;
        return kPrefixInputError;
    }
    // Until it takes the input's place the copy is a temporary: every
    // failure below removes it.
    CWPStream* copy = QpNew<CWPStream>(table, CWPStream::kModeImport, temp);
    if (copy == nullptr) {
        if (table->RemoveStream != nullptr) table->RemoveStream(temp);
        delete[] buffer;
        return kPrefixInputError;
    }
    copy->SetTemporary(1);

    bool ok = table->OpenStream(temp, kOpenTemporary) == 0;
    if (ok) {
        uint8_t plain[kPrefixSize];
        std::memcpy(plain, prefix, kPrefixSize);
        plain[12] = plain[13] = 0;
        ok = table->WriteStream(temp, plain, kPrefixSize) == 0 && input->Seek(kPrefixSize);
    }
    CWPKeyStream keys;
    StartKeyStream(&keys, password);
    while (ok) {
        const uint32_t got = input->Read(buffer, kDecryptChunk);
        if (got == 0) break;
        if (got > kDecryptChunk) {
            ok = false;
            break;
        }
        DecryptBuffer(buffer, got, &keys);
        ok = table->WriteStream(temp, buffer, got) == 0;
    }
    Wipe(buffer, kDecryptChunk);
    Wipe(&keys, sizeof keys);
    delete[] buffer;
    if (!ok) {
        delete copy;
        return kPrefixInputError;
    }

    // The copy becomes the input; the stream removes it when it goes.
    table->CloseStream(input->GetHostStream());
    table->CloseStream(temp);
    copy->SetHostStream(nullptr);
    delete copy;
    input->SetHostStream(temp);
    input->SetDecryptedCopy(1);
    return input->Open() == 0 ? 0 : kPrefixInputError;
}

// ---- messages -----------------------------------------------------------------------------------

void ShowResourceMessage(uint16_t id) {
    CWPState* state = WPState();
    if (state == nullptr || state->chCmdCallbacks == 0) return;
    unsigned char text[kMessageSize];
    text[0] = 0;
    if (state->cpStrings != nullptr) {
        state->cpStrings->GetMessage(id, text, kMessageSize);
    } else {
        CResStringMgr strings;
        strings.GetMessage(id, text, kMessageSize);
    }
    auto* table = static_cast<CMDBLKCALLBACKS*>(GlobalLock(state->chCmdCallbacks));
    if (table == nullptr) return;
    if (table->CBMessageBox != nullptr) {
        table->CBMessageBox(0, reinterpret_cast<const char*>(text), nullptr, kExclamation);
    }
    GlobalUnlock(state->chCmdCallbacks);
}
