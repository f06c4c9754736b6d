// The decoded parameter block of one conversion.
#pragma once

#include <cstdint>

#include "blackbox/logging.h"
#include "win16/win16.h"

class CFilterInformation {
public:
    static constexpr uint16_t kFileNameSize = 125;

    // Reads the block once (bounded by its GlobalSize), then makes the
    // CFLogging; GetLogging() is null when that failed.
    CFilterInformation(const uint16_t* windowHandle, HGLOBAL paramBlock, HINSTANCE instance);
    ~CFilterInformation();

    // Writes tag 15, length 5, the u32 black-box id and a 0 tag at offset 0;
    // 0 when the block is too small or can't be locked.
    int16_t StoreBlackBoxState(uint32_t blackBoxId);
    void StoreFieldInfo();

    uint16_t GetWindowHandle() const { return ghwnd; }
    HGLOBAL GetGlobalHandle() const { return ghandle; }
    HGLOBAL FileCallBackHandle() const { return chStreamCallbacks; }
    HGLOBAL CmdCallBackHandle() const { return hfcmdcallbacks; }
    unsigned char* GetFileName() { return gfilename; }
    HINSTANCE GetInstanceHandle() const { return hInst; }
    uint32_t GetWindow() const { return chWindow; }
    uint32_t GetDlgParent() const { return chDlgParent; }
    int16_t IsEngineDemandLoad() const { return cbEngineDemandLoad; }
    void SetEngineDemandLoad(int16_t on) { cbEngineDemandLoad = on; }
    int16_t IsInsertMode() const { return cbInsertMode; }
    int16_t IsAMerge() const { return cbIsMerge; }
    uint16_t GetFilterNumber() const { return cFilterNumber; }
    CFLogging* GetLogging() const { return cpLogging; }
    int16_t GetCodePageNumber() const { return cCodePageNumber; }
    // The macro-parameter bytes followed by a NUL (not counted), or null.
    unsigned char* GetMacroParams() const { return cMacroParams; }
    int16_t HasMacroParams() const { return cMacroParams != nullptr; }
    uint16_t GetMacroParamsSize() const { return cMacroParamsSize; }
    int16_t GetFirstRecordOnly() const { return cbFirstRecordOnly; }
    int16_t IsTableMode() const { return cbTableMode; }
    uint16_t GetFieldBuffSize() const { return cFieldBuffSize; }

    CFilterInformation(const CFilterInformation&) = delete;
    CFilterInformation& operator=(const CFilterInformation&) = delete;

    uint16_t ghwnd;
    HGLOBAL ghandle;
    uint16_t cBuffSize;
    HGLOBAL chStreamCallbacks;
    HGLOBAL hfcmdcallbacks;
    unsigned char gfilename[kFileNameSize];
    HINSTANCE hInst;
    uint32_t chWindow;
    uint32_t chDlgParent;
    int16_t cbEngineDemandLoad;
    int16_t cbInsertMode;
    int16_t cbIsMerge;
    uint16_t cFilterNumber;
    CFLogging* cpLogging;
    int16_t cCodePageNumber;  // a Sets value; 0 (SAMEBASE) when absent
    unsigned char* cMacroParams;
    uint16_t cMacroParamsSize;  // L - 1 bytes of data
    int16_t cbFirstRecordOnly;
    int16_t cbTableMode;
    uint16_t cFieldBuffSize;
    unsigned char* cpFieldNameBuff;
};
