/*
 * Keeps the import's message strings in one id-indexed table and turns an id into finished text or
 * a message box. The table is registered for a library instance, and texts are then loaded by id.
 * For a box, the message is loaded, an optional name replaces its first %s, and text and caption
 * go to a callback taken from the black box.
 */
#include "celsiokq3/messages.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/wire/callbacks.h"
#include "filtlib/res_string_mgr.h"

namespace QP_WORKSHEET_NS {

namespace {

const W16StringEntry kStrings[] = {
    {IDS_CAPTION, "Celsio Import"},
    {IDS_PASSWORD, "Can not import a password protected spreadsheet."},
    {1002, "Jan"},
    {1003, "Feb"},
    {1004, "Mar"},
    {1005, "Apr"},
    {1006, "May"},
    {1007, "Jun"},
    {1008, "Jul"},
    {1009, "Aug"},
    {1010, "Sep"},
    {1011, "Oct"},
    {1012, "Nov"},
    {1013, "Dec"},
    {IDS_INVALID_DATE, "Invalid Date"},
    {IDS_ERR, "ERR"},
    {IDS_NA, "NA"},
    {IDS_STRING, "String"},
    {IDS_BLANK, " "},
    {IDS_RANGE_BAD_CHAR, "Can not import range. Invalid character in range definition."},
    {IDS_RANGE_ORDER, "Can not import range  First cell is greater then last cell."},
    {IDS_RANGE_NO_DATA, "Can not import range. No data in specified cells %s."},
    {IDS_RANGE_NO_NAME, "Can not import range. Named range \"%s \" does not exist."},
};

// Appends at most room - 1 - *length bytes of s; keeps out terminated.
void Append(unsigned char* out, uint16_t room, uint16_t* length, const unsigned char* s,
            size_t count) {
    while (count-- > 0 && *length + 1 < room) out[(*length)++] = *s++;
    // The loop stops with *length at room - 1 at the latest, so the NUL still fits. That needs a
    // room of at least 1, which BuildMessageText ensures by returning early on size 0.
    out[*length] = 0;
}

}  // namespace

const W16StringEntry* StringTable(uint16_t* count) {
    if (count) *count = static_cast<uint16_t>(sizeof kStrings / sizeof kStrings[0]);
    return kStrings;
}

void RegisterStringTable(HINSTANCE instance) {
    uint16_t count = 0;
    const W16StringEntry* table = StringTable(&count);
    W16_RegisterStrings(instance, table, count);
}

uint16_t BuildMessageText(uint16_t messageId, const unsigned char* name, unsigned char* buffer,
                          uint16_t size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = 0;
    unsigned char format[kMessageSize];
    CResStringMgr strings;
    const uint16_t got = strings.GetMessage(messageId, format, sizeof format);
    uint16_t length = 0;
    // Without a name a %s in the message is left as it stands.
    const unsigned char* hole =
        name ? reinterpret_cast<const unsigned char*>(
                    std::strstr(reinterpret_cast<const char*>(format), "%s"))
              : nullptr;
    if (hole == nullptr) {
        Append(buffer, size, &length, format, got);
        return length;
    }
    const size_t before = static_cast<size_t>(hole - format);
    Append(buffer, size, &length, format, before);
    Append(buffer, size, &length, name,
           strnlen(reinterpret_cast<const char*>(name), kMessageNameMax));
    // The rest starts after the two bytes of %s. IDS_RANGE_NO_NAME has 55 bytes with %s at 35, so
    // 55 - 35 - 2 = 18 bytes follow the name.
    Append(buffer, size, &length, hole + 2, got - before - 2);
    return length;
}

int16_t DoMessageBox(uint16_t messageId, uint16_t captionId, uint16_t style, CFBlackBox* bbox,
                     const unsigned char* name) {
    CMDBLKCALLBACKS* table = bbox ? bbox->GetCmdBlkCallBacks() : nullptr;
    // Checked before loading, so without a callback no string work is done.
    if (table == nullptr || table->CBMessageBox == nullptr) return 0;
    unsigned char text[kMessageSize + kMessageNameMax];
    BuildMessageText(messageId, name, text, sizeof text);
    unsigned char caption[kMessageSize];
    CResStringMgr().GetMessage(captionId, caption, sizeof caption);
    // A style of 0 gives 0x00000010, a style of 1 gives 0x00010010.
    const uint32_t boxStyle = (static_cast<uint32_t>(style) << 16) | MB_ICONSTOP;
    return table->CBMessageBox(0, reinterpret_cast<const char*>(text),
                               reinterpret_cast<const char*>(caption), boxStyle);
}

}  // namespace QP_WORKSHEET_NS
