// Password-protected WordPerfect 5.x documents: the password dialog, the
// check against the prefix's key word, and the decryption of the whole
// file into a host temporary that takes the input's place.
#pragma once

#include <cstdint>

#include "wordperfect/wp_dialogs.h"

class CWPStream;

enum : uint16_t {
    kInvalidPasswordMessage = 400,
    kDecryptChunk = 1024,
};

// The key stream of one document: the password, its length, the index of
// the next password byte and the 8-bit counter (length + 1 at the start).
struct CWPKeyStream {
    const unsigned char* cpPassword;
    uint16_t cLength;
    uint16_t cIndex;
    uint8_t cCounter;
};

// Restarts the key stream over the (upper-cased) password.
void StartKeyStream(CWPKeyStream* keys, const unsigned char* password);
// The byte for the next document byte: password[k mod n] ^ ((n + 1 + k) mod 256).
uint8_t NextKeyByte(CWPKeyStream* keys);
// Each byte XOR the next key byte, the stream going on from call to call.
void DecryptBuffer(uint8_t* buffer, uint32_t count, CWPKeyStream* keys);

// a-z to A-Z in place; every other byte stays.
void UpperCasePassword(unsigned char* password);
// 1 when the checksum of the password equals the key word (prefix byte 12
// the high byte, byte 13 the low byte).
int16_t PasswordChecksum(const unsigned char* password, uint16_t keyWord);

// Asks for the password and checks it. 1 with the upper-cased password in
// password (kPasswordSize bytes) when it matched; 0 after Cancel (nothing
// shown) or a mismatch (message 400 shown once), password wiped.
int16_t AskPassword(uint16_t keyWord, unsigned char* password);

// Decrypts every byte after the prefix of the opened input into a new host
// temporary, which becomes the input's host stream (marked as a decrypted
// copy, removed with the stream) and is opened again. 0 on success; 3 when
// the temporary or the buffer cannot be had, a read or write fails or the
// reopen fails (the input is then unusable for reading).
int16_t DecryptDocument(CWPStream* input, const unsigned char* password, const uint8_t* prefix);
