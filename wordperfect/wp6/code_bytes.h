// A 6.x variable-length code assembled whole before it goes to the body
// stream: group, subgroup, total size, flags (bit 7: a count of packet IDs
// and the IDs follow), the non-deletable data's size and bytes, the
// deletable bytes, the total size again and the group.
#pragma once

#include <cstdint>

class CWPBuffer;

struct CWP6Code {
    uint8_t cGroup;
    uint8_t cSubgroup;
    uint8_t cFlags;
    const uint16_t* cpIds;  // cIdCount IDs, written when flags bit 7 is set
    uint8_t cIdCount;
    const uint8_t* cpFixed;  // the non-deletable data
    uint16_t cFixedSize;
    uint16_t cDeletableZeros;  // zero bytes of deletable data
};

// The code written to the body stream through its code object; 1 when
// written whole, 0 when not (a code past 65,535 bytes, no memory).
int16_t WriteCode6(const CWP6Code& code);
// The same bytes appended to out, for a code that lies in a packet; 1 when
// appended whole.
int16_t AppendCode6(const CWP6Code& code, CWPBuffer* out);
