/*
 * Reads strings by id from the module in HINSTANCE_LIB, which must be set first.
 */
#include "filtlib/res_string_mgr.h"

#include "filtlib/instance.h"
#include "win16/win16.h"

CResStringMgr::CResStringMgr(const unsigned char*) {}

uint16_t CResStringMgr::GetMessage(uint16_t id, unsigned char* buffer, uint16_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = 0;
    // The size is passed as a signed 16-bit number, so larger buffers count as 32767.
    int16_t room = size > 0x7FFF ? int16_t(0x7FFF) : static_cast<int16_t>(size);
    int16_t got = LoadString(HINSTANCE_LIB, id, reinterpret_cast<char*>(buffer), room);
    return got > 0 ? static_cast<uint16_t>(got) : 0;
}
