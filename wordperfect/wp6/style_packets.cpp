/*
 * Gives the box, border, line and fill imports their common way into packets: an ID is looked up
 * in the state's registry, its data loaded if need be and handed back as a view, from which the
 * style head is decoded. The head yields a list of child IDs that callers take one by one, and the
 * offset where the style's own body starts. Loading may move the shared input, so a CInputPosition
 * made beforehand restores it when it goes out of scope. The unit conversions at the end stand
 * alone.
 */
#include "wordperfect/wp6/style_packets.h"

#include <cstdint>

#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kFlagsAt = 4;
constexpr uint32_t kNameSizeAt = 6;

}  // namespace

// cAt is set from cpIn, which works because cpIn is declared first in the class and so is
// initialised first.
CInputPosition::CInputPosition() : cpIn(WPStateStream()), cAt(cpIn != nullptr ? cpIn->Tell() : 0) {}

CInputPosition::~CInputPosition() {
    if (cpIn != nullptr && cpIn->Tell() != cAt) cpIn->Seek(cAt);
}

bool FindPacketData(uint16_t id, CWPDataView* data, uint16_t* type) {
    CWPState* state = WPState();
    if (id == 0 || state == nullptr || state->cpPackets == nullptr) return false;
    CWPPacket* packet = LookupPacket(state, id);
    if (packet == nullptr) return false;
    // With keep 0 a load can succeed without the data staying in memory. The caller then gets true
    // with an empty view, so true alone does not promise bytes.
    if (!packet->cbDataInMemory && !LoadPacket(packet, 0)) return false;
    if (type != nullptr) *type = packet->cType;
    *data = packet->cbDataInMemory ? CWPDataView(packet->cpData, packet->cSize) : CWPDataView();
    return true;
}

bool CWPIdList::Remains() const {
    uint16_t id = 0;
    return cNext < cCount && cIds.Word(2u * cNext, &id);
}

bool CWPIdList::Take(uint16_t* id) {
    if (cNext >= cCount || !cIds.Word(2u * cNext, id)) return false;
    ++cNext;
    return true;
}

bool ReadStyleHead(const CWPDataView& packet, CWPStyleHead* head) {
    uint16_t count = 0;
    if (!packet.Word(0, &count)) return false;
    // With two child IDs the header starts at 6, the flag byte is at 10, the name length at 12 and
    // the header ends at 14. An 8-byte name then gives four characters and a body at 22.
    const uint32_t header = 2u + 2u * count;
    uint16_t nameSize = 0;
    if (!packet.Byte(header + kFlagsAt, &head->cFlags) || !packet.Word(header + kNameSizeAt, &nameSize))
        return false;
    head->cChildren = CWPIdList(packet.From(2), count);
    // The cast brings out the sign: 0xFFFE becomes -2, a predefined style without name bytes.
    head->cNameSize = static_cast<int16_t>(nameSize);
    head->cAfterHeader = header + kHeaderSize;
    head->cBody = head->cAfterHeader;
    head->cName[0] = 0;
    head->cbLongName = 0;
    if (!head->IsNamed()) return true;
    const uint32_t size = static_cast<uint16_t>(head->cNameSize);
    const uint8_t* name = packet.Bytes(head->cAfterHeader, size);
    if (name == nullptr) return false;
    head->cBody = head->cAfterHeader + size;
    const uint32_t chars = size / 2;
    // 31 characters just fit with the ending zero. For a longer name cBody is already set past it,
    // so the body can still be read.
    if (chars > CWPStyleHead::kNameChars) {
        head->cbLongName = 1;
        return true;
    }
    for (uint32_t i = 0; i < chars; ++i) {
        const uint8_t c = name[2 * i];
        head->cName[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    head->cName[chars] = 0;
    return true;
}

int32_t SignedWPToTwips(int16_t wp) {
    if (wp >= 0) return WPToTwips(static_cast<uint16_t>(wp));
    // Widening before the negation matters for -32,768, whose positive value does not fit in 16
    // signed bits.
    return -static_cast<int32_t>(WPToTwips(static_cast<uint16_t>(-static_cast<int32_t>(wp))));
}

int32_t HostFromTwips(int64_t twips) {
    // 1,440 twips give 72 * 65536. The 64-bit product leaves room for the limits below, which take
    // hold from 655,360 twips upwards.
    const int64_t host = twips * 65536 / 20;
    if (host > INT32_MAX) return INT32_MAX;
    if (host < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(host);
}
