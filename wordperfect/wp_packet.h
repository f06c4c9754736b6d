// Packet descriptors and the filter state's packet registry, shared by the
// 5.x and the 6.x filter. The registry maps a packet number (1, 2, 3, ... in
// the order of registration; its key is the number's two bytes, low byte
// first) to the descriptor's address; it owns the descriptors.
#pragma once

#include <cstdint>

class CWPState;

class CWPPacket {
public:
    CWPPacket(uint32_t size, uint16_t type, uint8_t flags, uint16_t useCount, uint16_t hiddenCount,
              uint32_t offset);
    ~CWPPacket() { FreeData(); }
    CWPPacket(const CWPPacket&) = delete;
    CWPPacket& operator=(const CWPPacket&) = delete;

    // Frees the in-memory data when the flag says there is some (allocated
    // with QpNewArray<uint8_t>), and clears pointer and flag.
    void FreeData();

    uint8_t cFlags;
    uint16_t cType;
    uint16_t cUseCount;
    uint16_t cHiddenCount;
    uint32_t cSize;
    uint32_t cOffset;
    uint8_t cbDataInMemory;
    uint8_t* cpData;
};

// The registry's payload: the descriptor's address.
constexpr uint16_t kPacketPayloadSize = static_cast<uint16_t>(sizeof(CWPPacket*));

// The descriptor registered under number, or null (no registry, unknown
// number, or number 0).
CWPPacket* LookupPacket(CWPState* state, uint16_t number);

// Registers the descriptor under number (the registry owns it then); 0
// without a registry, for number 0 or when the insert fails (the caller
// keeps the descriptor).
int16_t InsertPacket(CWPState* state, uint16_t number, CWPPacket* packet);

// Registers a packet for export and returns its number, 0 on failure (no
// state or registry, no memory, the filter's most packets registered, a
// full registry, or data that could not be written to the packet stream:
// that number is then given up, its descriptor kept with size 0). The
// descriptor's offset is where its bytes begin in the packet stream; each
// packet's bytes lie there in one piece. With data and a non-zero size, the
// data is appended to the packet stream. Otherwise the packet is a text:
// BeginPacketText.
uint16_t AddPacket(CWPState* state, uint16_t type, uint32_t size, const void* data,
                   uint16_t useCount, uint16_t hiddenCount);

// Starts the text of packet number: a temporary stream takes the body
// stream's place, so that the caller writes the packet with the ordinary
// body writes, until EndPacketText. Texts nest. 1 when started.
int16_t BeginPacketText(CWPState* state, uint16_t number);
// Ends the innermost packet text, which must be that of number: the body
// stream is back, the text's bytes are appended to the packet stream in one
// piece and its size and offset go into the descriptor. 1 when all of it
// was copied; 0 otherwise (or for another number: nothing changes then).
int16_t EndPacketText(CWPState* state, uint16_t number);
// Teardown: the packet texts still open are given up, the body stream put
// back.
void DropPacketTexts(CWPState* state);

// The packet's in-memory data, or null when the registry is missing, the
// number is not registered or the data is not held in memory.
uint8_t* GetPacketData(CWPState* state, uint16_t number);
