/*
 * Checks a typed password against the key word of the file prefix and decrypts the document into a
 * temporary that replaces the input's host stream. AskPassword must succeed first, because it
 * leaves the password upper-cased in the caller's buffer, the form in which the key stream uses
 * it. DecryptDocument then runs one CWPKeyStream over all bytes after the prefix, so index and
 * counter carry on from chunk to chunk.
 */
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

}  // namespace

// ---- key stream -----------------------------------------------------------------------------------

void StartKeyStream(CWPKeyStream* keys, const unsigned char* password) {
    if (keys == nullptr) return;
    // The pointer is kept, not the characters, so the password buffer must stay unchanged while
    // the stream is in use.
    keys->cpPassword = password;
    keys->cLength = password ? BoundedLength(password, kPasswordMaxLength) : 0;
    keys->cIndex = 0;
    keys->cCounter = static_cast<uint8_t>(keys->cLength + 1);
}

uint8_t NextKeyByte(CWPKeyStream* keys) {
    // A zero length has to leave here, since the modulo below would divide by it.
    if (keys == nullptr || keys->cLength == 0) return 0;
    // With "AB" the counter starts at 3: the keys are 0x41^3 = 0x42, 0x42^4 = 0x46, then 0x41^5 =
    // 0x44 as the index wraps.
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
        // Rotates right by one bit before each character goes into the high byte, so the order of
        // characters counts. "AB" gives 0x4100, rotated 0x2080, then 0x6280.
        h = static_cast<uint16_t>((h >> 1) | (h << 15));
        h = static_cast<uint16_t>(h ^ (*p << 8));
    }
    return h == keyWord ? 1 : 0;
}

int16_t AskPassword(uint16_t keyWord, unsigned char* password) {
    if (password == nullptr) return 0;
    if (!RunPasswordDialog(password)) {
        WipeBytes(password, kPasswordSize);
        return 0;
    }
    // Must precede the checksum, which distinguishes case.
    UpperCasePassword(password);
    if (PasswordChecksum(password, keyWord)) return 1;
    WipeBytes(password, kPasswordSize);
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
        // Clears the key word: ReadPrefix takes a nonzero one as a sign of encryption, and the
        // copy is plain.
        plain[12] = plain[13] = 0;
        // The prefix is not encrypted, so the key stream begins with the first byte after it.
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
        // The keys are not restarted per chunk; doing so would garble everything after the first
        // one whenever the password length and counter are out of step.
        DecryptBuffer(buffer, got, &keys);
        ok = table->WriteStream(temp, buffer, got) == 0;
    }
    // Wiped ahead of the result check, so success and failure alike clear the plain text and the
    // key state.
    WipeBytes(buffer, kDecryptChunk);
    WipeBytes(&keys, sizeof keys);
    delete[] buffer;
    if (!ok) {
        delete copy;
        return kPrefixInputError;
    }

    // The copy becomes the input; the stream removes it when it goes.
    table->CloseStream(input->GetHostStream());
    table->CloseStream(temp);
    // The copy must let go of the temporary before it is deleted, or it would remove the file the
    // input is about to take over.
    copy->SetHostStream(nullptr);
    delete copy;
    input->SetHostStream(temp);
    input->SetDecryptedCopy(1);
    return input->Open() == 0 ? 0 : kPrefixInputError;
}
