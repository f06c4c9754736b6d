// The text of a sub-document packet (type 8: headers, footers, notes,
// comments): the word 1, the text's offset from the packet's start and its
// length, then the text. A text held in memory is read as a code string,
// a longer one from the input.
#pragma once

#include <cstdint>

class CFText;
class CWPState;

struct CWPSubText {
    const uint8_t* cpBytes;  // the text in memory, or null: on the input
    uint32_t cInputStart;    // the text's file offset
    uint32_t cLength;
};

// The text of packet number, its packet loaded (keep 0) when its data is
// not in memory. False without such a packet, when it cannot be loaded or
// read, or when its text starts before byte 10 or runs past the packet.
bool FindSubText(CWPState* state, uint16_t number, CWPSubText* out);
// length bytes of the text from offset at (cut to the text) read into text
// as a sub-document; the input is put back.
void ReadSubText(const CWPSubText& sub, CFText* text, uint32_t at, uint32_t length);
// The offset just past the text's first code 0xDD 0x0B (the end of a
// note's number part), 0 when it has none.
uint32_t SubTextNumberLength(const CWPSubText& sub);
