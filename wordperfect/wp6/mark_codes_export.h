// The 6.x codes the export writes for notes and bookmarks, each through a
// code object of its group's default length. 1 when the code reached the
// body stream whole, 0 when it did not (or could not be prepared).
#pragma once

#include <cstdint>

class CFText;
class CWPWriter;

// A note's number in its text packet: the number start code (0xDA 14, 16
// for an endnote), the number as decimal digits, the number end code (15,
// 17).
int16_t WriteNoteNumberCodes(bool endnote, uint16_t number);
// The note-number code (0xD8 7, 8 for endnotes) that sets the running
// number.
int16_t WriteSetNoteNumberCode(bool endnote, uint16_t number);
// The note code (0xD7 0, 2 for an endnote) naming its text packet.
int16_t WriteNoteCode(bool endnote, uint16_t packet);
// The note end code (0xD7 1, 3 for an endnote).
int16_t WriteNoteEndCode(bool endnote);
// A bookmark's code (0xD4 37): for a start (flags 0x87) a bookmark packet
// (type 9, 82 bytes: 24 at 2, up to 38 characters of the name from 4 as
// 16-bit cells and a zero cell) is registered and kept under the name; an
// end (0x86) names the packet of the start of that name, 0 when none was
// written.
int16_t WriteBookmarkCode(const uint8_t* name, uint16_t length, bool start);

// A sub-document packet (type 8) opened: registered as a packet text, so
// that the body writes go into it, its head (the word 1, the text's offset
// 10, a length to patch) written; *start is where it begins. Its number, 0
// (the writer marked failed) when it could not be registered.
uint16_t OpenSubDocumentPacket(CWPWriter* writer, uint32_t* start);
// The packet's text length patched and the packet text ended (its bytes
// into the packet stream, its size and offset into its descriptor).
void CloseSubDocumentPacket(CWPWriter* writer, uint16_t packet, uint32_t start);

// BOOK_MARK of stream: the bookmark code of the mark's name (a start or an
// end as the stream says).
void ExportBookmark(CFText* stream, CWPWriter* writer);
