// One conversion between a filter and the host.
#pragma once

#include <cstdint>

#include "blackbox/filter_info.h"
#include "blackbox/text.h"
#include "filtlib/double_list.h"
#include "filtlib/str_list.h"
#include "win16/win16.h"

class CCmdbuff;
class CFLayoutTag;
class CFPageLayout;
class CFStyleTag;
class CFSpecialEffects;
class CFDocumentSettings;

class CFBlackBox {
public:
    enum text_style : uint16_t { PARAGRAPH = 1, CHARACTER = 2 };
    enum layout_type : uint16_t { NO_TYPE = 0, PAGE = 1, FRAME = 2, CELL = 3, TABLE = 4 };

    // Host object numbers used by the black box.
    enum : uint16_t {
        kObjApplication = 1,
        kObjLayout = 6,
        kObjTextContent = 18,
        kObjEngineDefaults = 45,
        kObjFoundryText = 84,
        kObjContent = 106,
        kObjRevision = 196,
        kObjFoundryDirect = 332,
    };

    CFBlackBox(const uint16_t* windowHandle, HGLOBAL paramBlock, HINSTANCE instance, int16_t isImport);
    ~CFBlackBox();

    // False when the information, its logging holder or the command buffer
    // could not be made: the open must then fail.
    bool IsUsable() const;
    void Init();
    void RestoreCommandBuff();

    CFilterInformation* GetFiltInfo() const { return cpFilterInfo; }
    void* GetFilterState() const { return cpFilterState; }
    void SetFilterState(void* state) { cpFilterState = state; }
    int16_t IsImport() const { return cbIsImport; }
    int16_t IsEndOfFile() const { return cbEndOfFile; }
    void SetEndOfFile(int16_t on) { cbEndOfFile = on; }
    int16_t IsFlowBreaks() const { return cbFlowBreaks; }
    void SetFlowBreaks(int16_t on) { cbFlowBreaks = on; }
    int16_t IsTableFilter() const { return cbTableFilter; }
    int32_t GetTextWidth() const { return cTextWidth; }
    CMDBLKCALLBACKS* GetCmdBlkCallBacks() const;
    CMDBLKCALLBACKS* GetCommandBlockPointer() const { return GetCmdBlkCallBacks(); }
    CCmdbuff* GetCmdbuff() const { return cpCmdbuff; }
    const uint8_t* GetRootContent() const { return cpMainContent; }
    const uint8_t* GetDefaultStyleName() const { return cpDefaultParagraphStyle; }
    const uint8_t* GetDefaultOutlineSequence() const { return cpDefaultOutlineSequence; }
    void SetTextSent(int16_t on) { cbTextHasBeenSent = on; }

    // Text streams on import.
    CFText* StartTextStream(uint8_t type, int16_t copyChain, uint16_t option,
                            const uint8_t* layoutName, uint16_t noteOption);
    CFText* EndTextStream();
    CFText* GetCurrentTextStream() const { return static_cast<CFText*>(cTxtStrmStck.First()); }
    CFText* GetTextStream() const { return GetCurrentTextStream(); }
    CFText* AllocateCurrentTextStream(uint8_t type);
    void DeleteCurrentTextStream();
    void CleanUpTextStreams();

    // Host commands of the black box.
    uint8_t* CreateText();  // new copy of the host's name; caller frees
    void MarkAsRoot(uint16_t kind, const uint8_t* name);
    uint8_t* EnumerateRoot(uint16_t kind);  // first name, or a new empty string
    void LoadText(const uint8_t* text);
    void ClearText();
    void CheckFlowBreaks(int16_t on);
    void SendRevisionNone(int16_t force);
    static layout_type GetLayoutType(uint8_t streamType);

    CCmdbuff* cpCmdbuff;
    void* cpFilterState;
    uint16_t cBlackBoxDemandLoad;
    int16_t cbEndOfFile;
    CFStrList cDivisionList;
    CFStrNode* cpCurrentDivision;
    CFDoubleList* cpDivisionStyles;
    uint16_t cMapStyleNames;
    CFilterInformation* cpFilterInfo;
    int16_t cbIsImport;
    CFDoubleList cTxtStrmStck;
    CFDoubleList cTableStack;
    uint8_t* cpMainContent;
    int16_t cbTextHasBeenSent;
    int16_t cbTextSelected;
    uint8_t* cpDefaultParagraphStyle;
    uint8_t* cpDefaultOutlineSequence;
    CFDoubleList* cpLayoutList;
    CFLayoutTag* cpCurrentLayout;
    CFPageLayout* cpCurrentPageLayout;
    CFDoubleList* cpTextStyles;
    CFStyleTag* cpCurrentStyle;
    CFDoubleList* cpNumericFormatList;
    CFStrList* cpFootnoteIDs;
    CFStrList* cpNoteIDs;
    CFStrList* cpMarkList;
    CFSpecialEffects* cpLodestar;
    int32_t cTextWidth;
    int16_t cbTableFilter;
    int16_t cbMultipleCellExport;
    CFDoubleList* cpEnumList;
    uint8_t* cpCurrentEnumName;
    CFDocumentSettings* cpDocumentSettings;
    int16_t cbFlowBreaks;
    uint16_t cPage;
    CFDoubleList* cpFixedFrames;
    CFDoubleList* cpRepeatingFrames;
    uint16_t cFrameTypes;

    CFBlackBox(const CFBlackBox&) = delete;
    CFBlackBox& operator=(const CFBlackBox&) = delete;
};
