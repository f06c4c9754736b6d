// The 16-byte prefix of a WordPerfect 6.0 file, its index area and the
// packets it lists.
#pragma once

#include <cstdint>

class CWPPacket;
class CWPState;
class CWPStream;

// Results of ReadPrefix (IsMyFile passes them on).
enum : int16_t {
    kPrefixAccepted = 0,
    kPrefixNotWP6 = 2,      // signature, file type, version or an area offset wrong
    kPrefixInputError = 3,  // the input did not open
    kPrefixEncrypted = 0x0d,
};

enum : uint16_t {
    kPrefixSize = 16,
    kIndexHeaderSize = 14,
    kIndexEntrySize = 14,
    kEncryptedMessage = 405,
    kKeptPacketSize = 2048,  // packets up to this size are held in memory
    kExportPrefixSize = 30,  // the prefix and the index header, as written
};

// Packet types the readers look for.
enum : uint16_t { kPacketSubDocument = 8, kPacketSummary = 18, kPacketInitialFont = 37, kPacketStyle = 48 };

// Opens the input, reads and checks the prefix; an encrypted file shows
// message 405 and is refused. Stores the document-area and index-area
// offsets in the stream. The document area must lie in [16, file size].
int16_t ReadPrefix(CWPStream* input);

// Builds the registry from the index and loads the packets: only entries
// whose data lies inside the file are loaded; a packet that fails to load
// is passed and the next one read. The last summary packet loaded is the
// state's summary packet.
void ReadIndexArea(CWPState* state);

// Reads a packet's data: with keep set always into memory, else as its
// type and size say (a packet of a listed type up to 2048 bytes). 1 on
// success, 0 when the data lies outside the file, could not be read or
// allocated. A packet of size 0 loads empty.
int16_t LoadPacket(CWPPacket* packet, int16_t keep);

// The 30 bytes of prefix and index header to the output: document-area
// offset 30 and a count of 1 until assembly. 1 when written.
int16_t WritePrefix(CWPState* state);

// Joins the output: after the prefix the index entries of the registered
// packets, the packet stream and the body, then the document-area offset
// (at 4) and the entry count (packets + 1, at 18) patched. 1 when the file
// was written; 0 when a read came short, a write failed, a packet text is
// still open or an entry lies outside the packet stream.
int16_t AssembleDocument(CWPState* state);
