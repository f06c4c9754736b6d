// One text stream of the document: main body, header, footer, note, frame,
// cell or bullet text. On import, characters and control codes collect in
// a 2,046-byte buffer and go to the host in runs with Send.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "filtlib/double_list.h"

class CCmdLog;
class CFLayoutTag;
class CFTable;
class CFPOWERFIELD;
class CFDDEMARK;

enum rev_type : uint8_t { REV_TYPE_NONE = 0, REV_TYPE_INSERTION = 1, REV_TYPE_DELETION = 2 };

class CFText : public CFDoubleNode {
public:
    static constexpr uint16_t kBufferSize = 2046;

    enum mark_type : uint8_t { MARK_STARTANDEND = 0, MARK_START = 1, MARK_END = 2 };
    enum hide_levels : uint16_t {
        L1 = 2, L2 = 4, L3 = 8, L4 = 16, L5 = 32, L6 = 64, L7 = 128, L8 = 256, L9 = 512
    };
    enum stream_type : uint8_t {
        kMainBody = 1,
        kHeaderAll = 9,
        kHeaderRight = 10,
        kHeaderLeft = 11,
        kFooterAll = 13,
        kFooterRight = 14,
        kFooterLeft = 15,
        kFootnote = 17,
        kFrame = 22,
        kCell = 24,
        kBullet = 30,
        kCommentNote = 31,
    };

    explicit CFText(uint8_t streamType);
    // Headers are types 9-11, footers 13-15.
    static bool IsHeader(uint8_t streamType) { return streamType >= kHeaderAll && streamType <= kHeaderLeft; }
    static bool IsFooter(uint8_t streamType) { return streamType >= kFooterAll && streamType <= kFooterLeft; }
    static bool IsHeaderOrFooter(uint8_t streamType) { return IsHeader(streamType) || IsFooter(streamType); }
    ~CFText() override;

    // Buffer and flushing. The bytes go in one by one, NUL bytes dropped (a
    // NUL would end a run early); the buffer is sent exactly when it is full
    // and another byte comes.
    void Add(const uint8_t* bytes, uint32_t n);
    void Send();
    // False when the buffer could not be allocated: Add is then a no-op and
    // Send sends only the change chain.
    bool HasBuffer() const { return cpTextBuf != nullptr; }

    // Attribute changes.
    CFChangeNode* GetObject(uint32_t kind, CFChangeNode* from);
    CFChangeNode* ObjectExists(uint32_t kind);
    void AddObjectToChain(CFChangeNode* node);
    void CopyChain(CFChangeChain* other);

    // Structure and items; each flushes first.
    void SendTabToPro();
    void SendHardSpaceToPro();
    void SendBreakToPro(uint16_t a, uint16_t b);
    void EmbedString(const uint8_t* name);
    void GoToEnd(uint16_t object);
    void Send(CFChange* item, mark_type mark);
    void SendRevisionMark(rev_type rev);
    void SendBookmark(const uint8_t* name, mark_type mark);
    void SendReference(uint8_t type, int16_t create, uint16_t id);
    // Tables (text_import.cpp). StartTable flushes, pushes a new table on
    // the black box's table stack and creates it in the host as a table or
    // as parallel columns; null when it can't be allocated. EndTable sends
    // the current table, places it (embedded here, or in table-filter mode
    // marked as a root) and pops it.
    CFTable* StartTable(uint16_t rows, uint16_t columns, int16_t parallel);
    void EndTable();

    // Names and layouts.
    void SetContentName(uint8_t* name, int16_t copy);
    void SetDivisionName(const uint8_t* name);
    int16_t StreamHasLayout(int16_t includeMainBody) const;
    int16_t IsMainBody() const;
    CFLayoutTag* GetLayout() const;
    void SendHideLevels();
    // Layouts of the stream (text_layout.cpp).
    void SetLayoutTag(const uint8_t* name);
    void SetUseAnonymousLayout();
    CFLayoutTag* StartLayout(const uint8_t* basedOn, int16_t pageChange, int16_t option);
    uint8_t* GetLayoutStyle() const;
    void SendLayout(const uint8_t* contentName);
    CFLayoutTag* SetLayout(CFLayoutTag* layout);
    void SendStreamSpecificInfo();
    int16_t IsGraphic() const;

    // Export (text_export.cpp): the stream walks a host text content frib
    // by frib.
    void FetchFrib(int16_t skipInvalid);
    void DeleteCmdBlock();
    int16_t IsEndStream() const;
    // The inline item of the current frib (owned by the stream), or null.
    CFChange* Get(token_type token);
    CFChangeNode* GetCurrentObject(uint32_t kind);
    static int16_t IsCharacterStyleObject(uint32_t kind);
    // Borrowed from the current frib's block; null when there is none.
    const uint8_t* GetObjectName(uint8_t type) const;
    int16_t CheckFont() const;

    // Selection levels this stream pushed in the host (content and foundry),
    // so that ending it pops exactly those.
    uint16_t cSelectedLevels;

    uint8_t* cpTextBuf;
    int16_t cbOwnsTextBuf = 0;  // the import buffer; on export cpTextBuf is borrowed
    uint16_t cPosition;
    uint8_t* cpDivisionName;
    uint8_t* cpContentName;
    int16_t cbOwnsContentName;
    uint8_t cStreamType;
    uint16_t cOutlineLevel;
    uint16_t cHideLevels;
    CFChangeChain cChangeChain;
    CFLayoutTag* cpLayoutTag;    // created with the layout classes
    CFLayoutTag* cpLocalLayout;  // created with the layout classes
    CCmdLog* cpCmdBlock;
    int16_t cbEndOfPara;
    int16_t cbBeginPara;
    uint16_t cFribCount;
    token_type cFribType;
    CFChange* cpTextItem;
    int16_t cbMarkStart;
    rev_type cRevisionType;
    rev_type cRevisionTypeOld;
    int16_t cbFetchNextFrib;
    int16_t cbSelected;

    CFText* Next() const { return static_cast<CFText*>(cnext); }

private:
    // Import layouts.
    void CreateLocalLayout();
    CFLayoutTag* AllocateStreamInfo(uint8_t type);
    int16_t SendPageLayout();
    // Export stepping.
    void GetFribInfo(int16_t process);
    uint16_t MoveForward(uint16_t count, int16_t addToCount);
    int16_t GetObject();
    void ProcessFrib();
    void ProcessFribType();
    int16_t CheckHideLevels();
    token_type CheckTableType();
    void SetEndOfStream();
    void ProcessRevisionType() {}
    int16_t OpenNextDivision();

    void NewParagraph();
    // The character ch as a one-byte run in the bullet face, then back to
    // the face of the pending font (or the style's).
    void SendBullet(uint8_t ch);
    // The mark commands of a field or DDE item around its own Send.
    void SendPowerField(CFPOWERFIELD* field, mark_type mark);
    void SendDdeMark(CFDDEMARK* dde, mark_type mark);
    uint8_t* SendMark(uint16_t kind, const uint8_t* name, uint16_t op, int16_t wantName);
    void ActOnControl(uint8_t code);
};
