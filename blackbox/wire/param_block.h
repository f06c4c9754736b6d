// Parameter block: tagged records in a global-memory block, shared by the
// host (which writes it) and the document filters (which read it and write
// the black-box record back). Little-endian, byte-aligned, read and written
// byte by byte.
//
//   record: tag (1 byte); for a non-zero tag a length byte L counting itself
//   and the data, then L - 1 data bytes. A 0 tag ends the block.
#pragma once

#include <cstdint>

namespace paramblock {

enum Tag : uint8_t {
    kEnd = 0,
    kTableModeOff = 2,       // no data
    kMacroParams = 8,        // L - 1 bytes of macro parameters; merge on
    kMerge = 10,             // no data
    kStreamCallbacks = 13,   // u16 handle of the STREAMCALLBACKS table
    kCmdCallbacks = 14,      // u16 handle of the CMDBLKCALLBACKS table
    kBlackBox = 15,          // written back: u32 black-box id
    kInsertMode = 17,        // one byte
    kFilterNumber = 18,      // u16
    kCodePage = 19,          // u16 code-page set
    kWindow = 20,            // u32
    kFirstRecordOnly = 21,   // no data; merge on
    kNoDemandLoad = 22,      // always two bytes long, whatever L says
    kDlgParent = 23,         // u32
};

// The black-box record written back at offset 0: tag 15, length 5, the u32
// id, then a 0 tag. Seven bytes; the write offset is then 6.
constexpr uint16_t kBlackBoxRecordSize = 7;

}  // namespace paramblock
