// The boxes of WordPerfect 6.0 documents (group 0xDF subgroups 0-2), each
// imported as a host text frame embedded where the code stands.
//
// Box code data: flags (non-zero), n packet IDs (n >= 1; the first the
// box-style packet, the others taken in order by the sections), 18 bytes
// not read, a size word, the section flags at 22 + 2n (bits 15 to 8 say
// which sections follow, in that order), the sections from 24 + 2n. A
// section is its size word (the bytes after it), its section word and, when
// bit 15 of that word is set, 2 more bytes, then its fields.
#pragma once

#include <cstdint>

class CFFrame;
class CFText;
class CWPDataView;
class CWPVarCode;

// One box: a frame of the box-style packet's geometry, border, fill and
// wrap, changed by the box's own sections, holding the text of a text box.
// 1 when a frame was made; 0 when the code was ignored (flags 0, no packet
// IDs, style ID 0), too many streams are open or no frame stream came back.
// A section whose bytes do not lie in the data ends the walk; a flagged
// section that needs a packet ID when none is left is passed by its size.
int16_t ImportBox(CWPVarCode* code);
// The box-style packet (holder: the stream that holds the box) into the
// frame; the style's content type, 0 when the style cannot be read. A part
// that does not lie in the packet ends the walk.
uint8_t ImportBoxStyle(uint16_t id, CFText* holder, CFFrame* frame, uint16_t sectionFlags);
// The box form of the position-and-size block (section from its size word).
void ApplyBoxPosition(CFText* holder, CFFrame* frame, const CWPDataView& section);
// A text box's contents (content type 1, a type-8 packet: the text at the
// packet's word at 2, of the length at 6, only when that offset is at least
// 10 and the text ends inside the packet) read from the input into the
// frame stream as a sub-document of its own.
void ImportBoxText(uint16_t id, uint8_t contentType, CFText* frameText);
