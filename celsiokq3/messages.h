// The filter's string table and its message boxes.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"
#include "win16/win16.h"

class CFBlackBox;

namespace QP_WORKSHEET_NS {

// String ids of the library.
enum : uint16_t {
    IDS_CAPTION = 1000,           // "Celsio Import"
    IDS_PASSWORD = 1001,          // password record found
    IDS_MONTH_FIRST = 1002,       // "Jan" ... 1013 "Dec"
    IDS_MONTH_LAST = 1013,
    IDS_INVALID_DATE = 1014,
    IDS_ERR = 1015,
    IDS_NA = 1016,
    IDS_STRING = 1017,
    IDS_BLANK = 1018,
    IDS_RANGE_BAD_CHAR = 1019,    // never shown by the import
    IDS_RANGE_ORDER = 1020,       // never shown by the import
    IDS_RANGE_NO_DATA = 1021,     // never shown by the import
    IDS_RANGE_NO_NAME = 1022,     // %s = the range name
};

// Longest message text loaded (bytes, with the NUL), and the most
// characters of a range name put into it.
constexpr uint16_t kMessageSize = 128;
constexpr uint16_t kMessageNameMax = 15;

// The library's string table (ids 1000-1022).
const W16StringEntry* StringTable(uint16_t* count);
// Registers the table for the library instance (from its constructor).
void RegisterStringTable(HINSTANCE instance);

// Loads message and caption from the library's strings; with a name the
// message's first %s takes it (at most kMessageNameMax characters) (the result is cut to
// kMessageSize + the name's room and always terminated). Calls the host's
// CBMessageBox with no owner and the style: low word MB_ICONSTOP (16),
// high word the caller's style word (callers pass 0). Nothing without a
// black box or a message-box callback. Returns the host's answer, or 0.
int16_t DoMessageBox(uint16_t messageId, uint16_t captionId, uint16_t style, CFBlackBox* bbox,
                     const unsigned char* name);

// The message text DoMessageBox shows, into buffer (size bytes, terminated);
// its length.
uint16_t BuildMessageText(uint16_t messageId, const unsigned char* name, unsigned char* buffer,
                          uint16_t size);

}  // namespace QP_WORKSHEET_NS
