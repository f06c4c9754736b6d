// One conversion between a filter and the host.
#pragma once

#include <cstdint>

#include "blackbox/filter_info.h"
#include "blackbox/text.h"
#include "filtlib/double_list.h"
#include "filtlib/str_list.h"
#include "win16/win16.h"

class CCmdbuff;
class CCmdLog;
class CFLayoutTag;
class CFPageLayout;
class CFStyleTag;
class CFSpecialEffects;
class CFDocumentSettings;
class CFTable;
class CFTableNumbers;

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
    // Host object kind of a layout: FRAME 8, CELL 25, TABLE 23, else 7.
    static uint16_t GetObjectType(layout_type type);

    // ---- styles, layouts, notes, marks and settings (black_box_objects.cpp)
    CFStyleTag* StartStyle(text_style kind, const uint8_t* name, const uint8_t* basedOn);
    void EndStyle(int16_t keep, int16_t noSend);
    CFStyleTag* GetTextStyle(const uint8_t* name);
    CFStyleTag* GetStyle(const uint8_t* name, text_style kind, int16_t copy, int16_t keep);
    CFStyleTag* AllocateStyle(text_style kind);
    void SetStylesEqual(CFStyleTag* style, CFStyleTag* from, text_style kind);

    CFLayoutTag* StartLayoutStyle(layout_type type, const uint8_t* name, const uint8_t* basedOn);
    void EndLayoutStyle(int16_t keep);
    CFLayoutTag* FetchLayoutStyle(layout_type type, const uint8_t* name);
    CFLayoutTag* AllocateLayout(layout_type type);
    void SetLayoutBasedOn(CFLayoutTag* layout, const uint8_t* name);
    CFLayoutTag* GetLayout(const uint8_t* name);
    CFPageLayout* GetCurrentLayout(int16_t create);
    void ActivateLayout(CFLayoutTag* layout);
    // Makes layout the page layout in force; with owned the black box frees
    // it when it is replaced or with the black box (black_box_objects.cpp).
    void SetCurrentPageLayout(CFPageLayout* layout, int16_t owned);
    // An owner is about to delete layout: the page layout in force stops
    // pointing at it.
    void ForgetLayout(const CFLayoutTag* layout);
    void SetLayoutContent(const uint8_t* layoutName);
    // The content name of the header or footer (borrowed from the frame).
    uint8_t* CreateHeadFootFrame(CFPageLayout* pageLayout, uint8_t streamType);
    void AddFrame(const uint8_t* name);

    uint8_t* HandleStream(CFText* stream, int16_t create, uint16_t number);
    void SaveReference(uint8_t streamType, const uint8_t* layoutName, const uint8_t* contentName);
    CFStrNode* GetReference(uint8_t streamType, uint16_t number);

    void SaveMark(const uint8_t* name, const uint8_t* markName);
    CFStrNode* FindMark(const uint8_t* name);
    void DeleteMark(const uint8_t* name);
    uint8_t* GetMarkName(const uint8_t* name);  // borrowed from the list
    void AddBookmark(const uint8_t* name, const uint8_t* markName);
    // Places a bookmark mark on the selected object (a frame, a cell) and
    // registers name with the mark the host gave; nothing is registered
    // without one.
    void AddObjectBookmark(const uint8_t* name);
    uint8_t* LookupMarkName(const uint8_t* name);  // new copy, or null

    CFTableNumbers* AddNumericFormatNode(const uint8_t* styleName);
    CFTableNumbers* FindNumericFormat(const uint8_t* styleName);

    CFSpecialEffects* StartLodestar(const uint8_t* name);
    void EndLodestar();
    CFDocumentSettings* GetDocumentSettings();

    // ---- export traversal (black_box_export.cpp)
    CFText* StartTextStreamExport(uint8_t type, uint8_t* name, int16_t goOn, uint8_t level);
    int16_t OpenTextStreamExport(uint8_t type, uint8_t* name, CFText* stream, uint8_t level,
                                 int16_t reuse);
    CFText* FetchNextObject();
    CFText* EndTextStreamExport(int16_t remove);
    CFText* GetText(int16_t text, int16_t textOverrides, int16_t paraOverrides);
    CFText* GetParaOverrides();
    CFText* GetTextOverrides();

    // Export: the table of the current START_TABLE frib, fetched and pushed;
    // EndTableFetch closes the selections its fetch left open and pops it.
    CFTable* StartTableFetch();
    void EndTableFetch();

    // ---- the table stack (black_box_tables.cpp)
    // A new table pushed as the current one; null (nothing pushed) when
    // memory is short.
    CFTable* AllocateCurrentTable();
    void DeleteCurrentTable();
    CFTable* GetCurrentTable() const;
    // StartTable (rows, columns, not parallel) / EndTable on the current
    // text stream; null or nothing without one.
    CFTable* StartTableText(uint16_t rows, uint16_t columns);
    void EndTableText();

    uint16_t StartStyleSheetRetrieve(text_style kind);
    CFStyleTag* GetNextStyle(text_style kind);
    uint16_t StartFrameRetrieve(const uint8_t* layoutName);
    CFText* GetNextFrame(uint16_t typeMask, int16_t fetchNext, int16_t asStream);
    // The frames of the page layout a page break named (the current page
    // layout): StartFrameRetrieve for its name; 0 without one.
    uint16_t GetLayoutFrames();
    uint16_t StartFootnoteRetrieve();
    CFText* GetNextFootnote();
    CFStrNode* GetCurrentEnumNode();
    void SetCurrentEnumName(const uint8_t* name);
    const uint8_t* GetMappedName(const uint8_t* styleName, uint16_t kind) const;

    void SetCurrentDivision(CFStrNode* node);
    void SetCurrentDivision(const uint8_t* name);
    uint8_t* GetDivisionLayout();  // new copy; caller frees
    int16_t OpenNextDivision();

    // ---- demand loading (black_box_demand.cpp)
    void SetRootContent(const uint8_t* name);
    void SelectDemandLoadText();
    void DeselectDemandLoadText();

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
    int16_t cbOwnsCurrentPageLayout;  // cpCurrentPageLayout is the black box's own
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

private:
    CFStrNode* EnumerateDivisions();
    uint16_t GetChildDivisions(CCmdLog* block, uint16_t index, uint16_t depth);
    void SetDivisionRootContent();
    uint16_t EnumerateAndSaveNames(const uint8_t* division, uint16_t kind, const uint8_t* filter);
    // Enumerates kind in every division (or once without divisions).
    uint16_t EnumerateInDivisions(uint16_t kind, const uint8_t* filter);
};
