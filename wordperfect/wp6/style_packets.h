// What the box, border, line and fill imports share: a packet's data found
// by its ID, the list of packet IDs a code or a packet hands out in order,
// and the head every style packet begins with.
//
// Style-packet head (offsets in the packet data): a 16-bit count c of
// child packet IDs and the c IDs; an 8-byte header from 2 + 2c (byte 4 a
// flag byte, bit 0: the style takes one more child ID; the word at 6 the
// name length h, signed); when h > 0, h bytes of name in 16-bit
// characters; h <= 0 marks a predefined style numbered h.
#pragma once

#include <cstdint>

#include "wordperfect/data_view.h"

class CWPStream;

// Puts the input back where it was at construction when reading packets
// moved it.
class CInputPosition {
public:
    CInputPosition();
    ~CInputPosition();
    CInputPosition(const CInputPosition&) = delete;
    CInputPosition& operator=(const CInputPosition&) = delete;

private:
    CWPStream* cpIn;
    uint32_t cAt;
};

// The data of the packet with that ID, loaded (keep 0) when not yet in
// memory; false for ID 0, without a registry, for an unknown ID or when the
// data cannot be loaded. *type (when given) gets the packet's type.
bool FindPacketData(uint16_t id, CWPDataView* data, uint16_t* type);

// Packet IDs handed out in order; an ID whose bytes lie outside the view
// counts as absent, so the list never reads past the bytes that hold it.
class CWPIdList {
public:
    CWPIdList() : cCount(0), cNext(0) {}
    // count 16-bit IDs from the start of ids.
    CWPIdList(const CWPDataView& ids, uint16_t count) : cIds(ids), cCount(count), cNext(0) {}

    bool Remains() const;
    // The next ID; false (id untouched) when none remains.
    bool Take(uint16_t* id);

private:
    CWPDataView cIds;
    uint16_t cCount;
    uint16_t cNext;
};

struct CWPStyleHead {
    enum : uint8_t { kNameChars = 31 };

    CWPIdList cChildren;
    uint8_t cFlags;      // the header's byte 4
    int16_t cNameSize;   // h
    // The first h / 2 characters' low bytes, lower-cased; empty for a
    // predefined style. A name longer than the buffer is kept as "" with
    // cbLongName set, so that it matches no known name.
    char cName[kNameChars + 1];
    uint8_t cbLongName;
    // Where the header ends: 2 + 2c + 8.
    uint32_t cAfterHeader;
    // The body offset B: cAfterHeader + h for a named style, else
    // cAfterHeader.
    uint32_t cBody;

    bool IsNamed() const { return cNameSize > 0; }
};

// Reads the head; false when the count, the header or the name do not lie
// in the packet.
bool ReadStyleHead(const CWPDataView& packet, CWPStyleHead* head);

// WordPerfect units to twips (rounded as the core's WPToTwips), keeping the
// sign of a signed value.
int32_t SignedWPToTwips(int16_t wp);
// Twips to host lengths (t * 65536 / 20), held within 32 bits.
int32_t HostFromTwips(int64_t twips);
