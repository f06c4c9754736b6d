/*
 * Decodes the tagged records of a host-supplied global memory block into plain fields, and later
 * writes results back into the same block. The constructor sets defaults and walks the block once,
 * so a missing or unlockable block simply leaves those defaults. Each record passes a
 * minimum-length check before it changes a field, and the stream callback record also triggers a
 * call to the host for the document's name. StoreBlackBoxState then reuses the start of the block
 * for the black-box id, and StoreFieldInfo appends after the position kept in cBuffSize.
 */
#include "blackbox/filter_info.h"

#include <cstddef>
#include <cstring>

#include "blackbox/wire/param_block.h"
#include "filtlib/alloc.h"

namespace {

// Reads the low byte first, at any alignment: bytes 34 12 (hex) give 0x1234.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadU32(const uint8_t* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Data bytes a record of this tag needs before it has any effect.
uint16_t NeededData(uint8_t tag) {
    switch (tag) {
    case paramblock::kStreamCallbacks:
    case paramblock::kCmdCallbacks:
    case paramblock::kFilterNumber:
    case paramblock::kCodePage:
        return 2;
    case paramblock::kInsertMode:
        return 1;
    case paramblock::kWindow:
    case paramblock::kDlgParent:
        return 4;
    // Flag-only tags need no data, and neither does kMacroParams, whose data may be empty. Unknown
    // tags also land here and are ignored by ReadRecord.
    default:
        return 0;
    }
}

// The size the stream table must have for its GetStreamName slot to exist.
constexpr uint32_t kStreamNameSlotEnd =
    offsetof(STREAMCALLBACKS, GetStreamName) + sizeof(STREAMCALLBACKS::GetStreamName);

// Asks the host for the document's name: a zeroed buffer, the last byte
// forced to 0, and only when the table is big enough to have the slot.
void ReadFileName(CFilterInformation& info) {
    std::memset(info.gfilename, 0, sizeof info.gfilename);
    if (!info.chStreamCallbacks || GlobalSize(info.chStreamCallbacks) < kStreamNameSlotEnd) return;
    const STREAMCALLBACKS* table = static_cast<const STREAMCALLBACKS*>(GlobalLock(info.chStreamCallbacks));
    if (!table) return;
    // The slot can exist and still be null; the name then stays empty.
    if (table->GetStreamName) {
        char name[CFilterInformation::kFileNameSize] = {};
        table->GetStreamName(table->StreamObj, name);
        name[CFilterInformation::kFileNameSize - 1] = '\0';
        std::memcpy(info.gfilename, name, sizeof info.gfilename);
    }
    GlobalUnlock(info.chStreamCallbacks);
}

void ReadRecord(CFilterInformation& info, uint8_t tag, const uint8_t* data, uint16_t size) {
    if (size < NeededData(tag)) return;  // too short for its tag: skipped
    switch (tag) {
    case paramblock::kTableModeOff:
        info.cbTableMode = 0;
        break;
    case paramblock::kMacroParams:
        // A repeated record replaces the earlier one. The size is zeroed before allocating, so a
        // failed allocation leaves a null pointer with size 0.
        delete[] info.cMacroParams;
        info.cMacroParamsSize = 0;
        // The extra byte is room for the NUL, which the stored size leaves out. An empty record
        // still gets an array, so HasMacroParams tells it from an absent one.
        info.cMacroParams = QpNewArray<unsigned char>(static_cast<size_t>(size) + 1);
        if (info.cMacroParams) {
            if (size) std::memcpy(info.cMacroParams, data, size);
            info.cMacroParamsSize = size;
        }
        info.cbIsMerge = 1;
        break;
    case paramblock::kMerge:
        info.cbIsMerge = 1;
        break;
    case paramblock::kStreamCallbacks:
        info.chStreamCallbacks = ReadU16(data);
        // The handle must be stored first, because ReadFileName takes the table from it.
        ReadFileName(info);
        break;
    case paramblock::kCmdCallbacks:
        info.hfcmdcallbacks = ReadU16(data);
        break;
    case paramblock::kInsertMode:
        info.cbInsertMode = data[0];
        break;
    case paramblock::kFilterNumber:
        info.cFilterNumber = ReadU16(data);
        break;
    case paramblock::kCodePage:
        info.cCodePageNumber = static_cast<int16_t>(ReadU16(data));
        break;
    case paramblock::kWindow:
        info.chWindow = ReadU32(data);
        break;
    case paramblock::kFirstRecordOnly:
        info.cbFirstRecordOnly = 1;
        info.cbIsMerge = 1;
        break;
    case paramblock::kDlgParent:
        info.chDlgParent = ReadU32(data);
        break;
    default:
        break;  // not the framework's
    }
}

// Reads records until a 0 tag, bounded by the block's size; a record that
// runs past the end, or has no room for its length byte, ends the block.
void ReadBlock(CFilterInformation& info) {
    if (!info.ghandle) return;
    const uint32_t size = GlobalSize(info.ghandle);
    const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(info.ghandle));
    if (!block) return;

    uint32_t pos = 0;
    while (pos < size) {
        const uint8_t tag = block[pos];
        if (tag == paramblock::kEnd) break;
        // pos is below size here, so the subtraction can't wrap.
        if (size - pos < 2) break;  // no room for the length byte
        if (tag == paramblock::kNoDemandLoad) {
            info.cbEngineDemandLoad = 0;
            pos += 2;  // always two bytes, whatever the length byte holds
            continue;
        }
        const uint8_t length = block[pos + 1];
        if (length == 0) break;                  // a length counts itself: malformed
        // The length covers itself and the data but not the tag. With size 10 and pos 4, five
        // bytes follow the tag: length 5 just fits, 6 ends the walk.
        if (length > size - pos - 1) break;      // the record runs past the block
        ReadRecord(info, tag, block + pos + 2, static_cast<uint16_t>(length - 1));
        // The added 1 is the tag: a record with two data bytes has length 3 and advances pos by 4.
        pos += 1u + length;
    }
    GlobalUnlock(info.ghandle);
}

}  // namespace

CFilterInformation::CFilterInformation(const uint16_t* windowHandle, HGLOBAL paramBlock,
                                       HINSTANCE instance)
    : ghwnd(windowHandle ? *windowHandle : 0),
      ghandle(paramBlock),
      cBuffSize(0),
      chStreamCallbacks(0),
      hfcmdcallbacks(0),
      gfilename{},
      hInst(instance),
      chWindow(0),
      chDlgParent(0),
      cbEngineDemandLoad(1),
      cbInsertMode(0),
      cbIsMerge(0),
      cFilterNumber(0),
      cpLogging(nullptr),
      cCodePageNumber(0),
      cMacroParams(nullptr),
      cMacroParamsSize(0),
      cbFirstRecordOnly(0),
      cbTableMode(1),
      cFieldBuffSize(0),
      cpFieldNameBuff(nullptr) {
    // Runs after the defaults are set, since records only override them, and before CFLogging is
    // made, which needs the two callback handles read here.
    ReadBlock(*this);
    cpLogging = QpNew<CFLogging>(chStreamCallbacks, hfcmdcallbacks);
}

CFilterInformation::~CFilterInformation() {
    delete cpLogging;
    delete[] cMacroParams;
    delete[] cpFieldNameBuff;
}

// Overwrites the start of the block, which is harmless to the decoded fields because the
// constructor has already read them. The id goes low byte first: 0x01020304 is stored as 04 03 02
// 01. OPENIMPORTFILTER unregisters the black box when this returns 0.
int16_t CFilterInformation::StoreBlackBoxState(uint32_t blackBoxId) {
    if (!ghandle || GlobalSize(ghandle) < paramblock::kBlackBoxRecordSize) return 0;
    uint8_t* block = static_cast<uint8_t*>(GlobalLock(ghandle));
    if (!block) return 0;
    block[0] = paramblock::kBlackBox;
    block[1] = 5;
    block[2] = static_cast<uint8_t>(blackBoxId);
    block[3] = static_cast<uint8_t>(blackBoxId >> 8);
    block[4] = static_cast<uint8_t>(blackBoxId >> 16);
    block[5] = static_cast<uint8_t>(blackBoxId >> 24);
    block[6] = paramblock::kEnd;
    GlobalUnlock(ghandle);
    // Leaves the closing 0 tag out of the count, so bytes added by StoreFieldInfo start on top of
    // it.
    cBuffSize = paramblock::kBlackBoxRecordSize - 1;
    return 1;
}

void CFilterInformation::StoreFieldInfo() {
    if (!cpFieldNameBuff) return;
    if (cFieldBuffSize && ghandle) {
        const uint32_t size = GlobalSize(ghandle);
        // Added in 32 bits, so two large 16-bit sizes can't wrap and pass the check.
        if (static_cast<uint32_t>(cBuffSize) + cFieldBuffSize <= size) {
            if (uint8_t* block = static_cast<uint8_t*>(GlobalLock(ghandle))) {
                std::memcpy(block + cBuffSize, cpFieldNameBuff, cFieldBuffSize);
                GlobalUnlock(ghandle);
                cBuffSize = static_cast<uint16_t>(cBuffSize + cFieldBuffSize);
            }
        }
    }
    // The names are freed whether or not they were copied, so a second call does nothing until a
    // new buffer is set.
    delete[] cpFieldNameBuff;
    cpFieldNameBuff = nullptr;
    cFieldBuffSize = 0;
}
