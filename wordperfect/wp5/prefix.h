// The 16-byte prefix of a WordPerfect 5.0/5.1 file, its chain of packet
// index blocks, and the assembly of an exported file from prefix, index
// blocks, packets and document area.
#pragma once

#include <cstdint>

#include "wordperfect/code_handlers.h"

class CWPState;
class CWPStream;

// Results of ReadPrefix (IsMyFile passes them on).
enum : int16_t {
    kPrefixAccepted = 0,
    kPrefixNotWP5 = 2,       // signature, file type, version or document-area offset wrong
    kPrefixInputError = 3,   // not opened, or an encrypted file could not be decrypted
    kPrefixPasswordRefused = 0x0d,
};

enum : uint16_t {
    kPrefixSize = 16,
    kIndexBlockMarker = 0xFFFB,
    kIndexBlockSize = 50,
    kIndexBlockIndexes = 5,  // the header counts itself
    kIndexBlockEntries = 4,
    kIndexEntrySize = 10,
    kWP50FilterNumber = 122,  // the export filter number that writes minor version 0
};

// Opens the input, reads and checks the prefix, runs the password flow for
// an encrypted file (the input is then the decrypted copy), stores the
// document-area offset in the stream.
int16_t ReadPrefix(CWPStream* input);

// The 16 prefix bytes to the output: minor version 0 for filter number 122,
// else 1; the document-area offset a placeholder (76) until assembly. 1
// when the 16 bytes were written.
int16_t WritePrefix(CWPState* state);

// Appends the index blocks with the registered packets and the body to the
// output and patches the document-area offset into the prefix. 1 when the
// file was written, 0 when a write, a read or an allocation failed.
int16_t AssembleDocument(CWPState* state);
