// The layout of a frame: a positioned box holding text, a picture or an OLE
// object, or the header or footer area of a page. Sent when its stream
// ends (import), fetched by layout name (export). Lengths in 1/65536 pt.
#pragma once

#include <cstdint>

#include "blackbox/basic_layout.h"

class CFFrame : public CFBasicLayout {
public:
    // One value, not a bit set.
    enum frametype : uint16_t {
        NO_TYPE = 0,
        CHARACTER = 1,
        ANCHORED = 2,
        REPEAT_ALL = 4,
        REPEAT_EVEN = 8,
        REPEAT_ODD = 16,
        HEAD = 32,
        FOOT = 64,
        FIXED = 128,
        SAME_PAGE = 256,
        IN_TEXT_VERT = 512,
    };
    enum textwrap : uint16_t { WRAPAROUND = 0, NOWRAPBESIDE = 1, FLOWTHRU = 2, WRAP_LEFT = 3, WRAP_RIGHT = 4 };
    enum rev_type : uint16_t { REV_TYPE_NONE = 0, REV_TYPE_INSERTION = 1, REV_TYPE_DELETION = 2 };
    enum framewhere : uint16_t {
        UPPER_LEFT = 0,
        MIDDLE_TOP = 1,
        UPPER_RIGHT = 2,
        MIDDLE_LEFT = 3,
        MIDDLE = 4,
        MIDDLE_RIGHT = 5,
        LOWER_LEFT = 6,
        MIDDLE_BOTTOM = 7,
        LOWER_RIGHT = 8,
    };
    enum frameanchor : uint16_t { ANCHOR_PARENT = 0, ANCHOR_CONTENT = 1 };
    enum frametether : uint16_t { TETHER_INTERNAL = 0, TETHER_EXTERNAL = 1, TETHER_BORDER = 2 };

    // Gutter of the one column a new frame has (12.1 pt).
    static constexpr int32_t kDefaultGutter = 792985;

    enum : uint16_t {
        kObjectLayout = 6,
        kObjectContent = 106,
        kObjectCorners = 83,
        kObjectRepeat = 603,
        kPropFloating = 72,
        kPropUpdating = 124,
        kPropContentName = 106,
        kPropContentKind = 109,
        kPropGrowUp = 182,
        kPropGrowDown = 193,
        kPropPlacement = 141,
        kPropRepeat = 110,
        kPropPage = 7,
        kPropWrap = 74,
        kPropCornerKind = 42,
        kPropCornerPercent = 135,
        kPropRevInsert = 295,
        kPropRevDelete = 296,
        kPropX = 143,
        kPropY = 144,
        kPropWidth = 11,
        kPropLength = 12,
        kPropLength2 = 173,
        kPropInTop = 15,
        kPropInBottom = 17,
        kPropInLeft = 14,
        kPropInRight = 16,
        kPropExTop = 64,
        kPropExBottom = 66,
        kPropExLeft = 63,
        kPropExRight = 65,
        kPropAnchorWhere = 142,
        kPropTether = 282,
        kPropTetherWhere = 281,
        kPropBaseline = 397,
        kVerbMark = 68,
        kVerbListMarks = 110,
        kObjectMark = 309,
    };

    // One column with the default gutter (flag off), no bookmark, page
    // layout name or external margins, then ClearValues. Length and width 0.
    CFFrame();
    ~CFFrame() override;

    // Type NO_TYPE, everything 0, anchor to the parent at the upper left,
    // tether to the border at the upper left; not length and width.
    void ClearValues() override;
    // Frees bookmark, page-layout name and external margins.
    void ClearPointers();
    // The basic layout or the columns changed.
    int16_t ChangeOn() override;
    void SetChangeOff() override;

    // Not the bookmark or the page-layout name; the external margins are a
    // fresh copy (or none).
    CFFrame& operator=(const CFFrame& other);

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Import: creates or selects the host layout and sends the frame.
    void Send() override;
    // Export: reads the layout of that name (or of the layout name held).
    void Fetch(const unsigned char* layoutName) override;

    // Changed when the value differs.
    void SetLength(int32_t length);
    void SetWidth(int32_t width);
    void SetBorderPosition(uint16_t position);
    int32_t GetLength() const { return cLength; }
    int32_t GetWidth() const { return cWidth; }
    uint16_t GetBorderPosition() const { return cBorderPosition; }

    // Changed; ANCHORED also wraps NOWRAPBESIDE.
    void SetFrameType(frametype type);
    frametype GetFrameType() const { return cFrameType; }
    int16_t IsHeaderFooter() const { return cFrameType == HEAD || cFrameType == FOOT; }
    int16_t IsHeader() const { return cFrameType == HEAD; }
    int16_t IsFooter() const { return cFrameType == FOOT; }
    int16_t IsRepeat() const {
        return cFrameType == REPEAT_ALL || cFrameType == REPEAT_ODD || cFrameType == REPEAT_EVEN;
    }
    int16_t IsRepeatAll() const { return cFrameType == REPEAT_ALL; }
    int16_t IsRepeatOdd() const { return cFrameType == REPEAT_ODD; }
    int16_t IsRepeatEven() const { return cFrameType == REPEAT_EVEN; }
    int16_t IsFixed() const { return cFrameType == FIXED; }
    int16_t IsCharacter() const { return cFrameType == CHARACTER; }
    int16_t IsAnchor() const { return cFrameType == ANCHORED; }
    int16_t IsSamePage() const { return cFrameType == SAME_PAGE; }
    int16_t IsInTextVertical() const { return cFrameType == IN_TEXT_VERT; }

    // Owned copy of the page layout's name: null or empty clears.
    void SetPageLayout(const uint8_t* name);
    uint8_t* GetPageLayout() const { return cpPageLayoutName; }
    // Owned copy of the bookmark name: null or empty clears.
    void SetBookmark(const uint8_t* name);
    uint8_t* GetBookmark() const { return cpBookmark; }

    void SetTextWrap(textwrap wrap) { cTextWrap = wrap; }
    textwrap GetTextWrap() const { return cTextWrap; }
    void SetRevision(rev_type type) { cRevisionType = type; }
    rev_type GetRevision() const { return cRevisionType; }
    void SetAnchorPoint(frameanchor anchor) { cLayoutAnchor = anchor; }
    frameanchor GetAnchorPoint() const { return cLayoutAnchor; }
    void SetAnchorWhere(framewhere where) { cAnchorWhere = where; }
    framewhere GetAnchorWhere() const { return cAnchorWhere; }
    void SetTetherPoint(frametether tether) { cLayoutTether = tether; }
    frametether GetTetherPoint() const { return cLayoutTether; }
    void SetTetherWhere(framewhere where) { cTetherWhere = where; }
    framewhere GetTetherWhere() const { return cTetherWhere; }
    void SetX(int32_t x) { cX = x; }
    void SetY(int32_t y) { cY = y; }
    void SetXY(int32_t x, int32_t y) {
        cX = x;
        cY = y;
    }
    int32_t GetX() const { return cX; }
    int32_t GetY() const { return cY; }
    void SetBaseline(int32_t baseline) { cBaseline = baseline; }
    int32_t GetBaseline() const { return cBaseline; }
    void SetPageNumber(uint16_t page) { cPageNumber = page; }
    uint16_t GetPageNumber() const { return cPageNumber; }
    void SetPercent(uint16_t percent) { cPercentRound = percent; }
    uint16_t GetPercent() const { return cPercentRound; }
    void SetGrowable(int16_t on) { cbGrowableUp = cbGrowableDown = on; }
    void SetGrowableUp(int16_t on) { cbGrowableUp = on; }
    void SetGrowableDown(int16_t on) { cbGrowableDown = on; }
    int16_t IsGrowableUp() const { return cbGrowableUp; }
    int16_t IsGrowableDown() const { return cbGrowableDown; }
    void SetUseExternalMargins(int16_t on) { cbUseExternalMargins = on; }
    int16_t IsUseExternalMargins() const { return cbUseExternalMargins; }

    // Internal margins are the basic layout's.
    CFLayoutMargins* GetInternalMargins() { return &cMargins; }
    void SetInternalMargins(int32_t top, int32_t bottom, int32_t left, int32_t right) {
        cMargins.Set(top, bottom, left, right);
    }
    // Null until set or fetched.
    CFLayoutMargins* GetExternalMargins() const { return cpExternalMargins; }
    // Creates them when missing; 0 when memory is short.
    int16_t SetExternalMargins(int32_t top, int32_t bottom, int32_t left, int32_t right);

    CFLayoutColumns* GetColumns() { return &cColumns; }

    // Host codes of the nine points (anchor 142 and tether 281).
    static uint16_t HostWhere(framewhere where);
    // False (and where untouched) for a code outside 1-9.
    static bool WhereFromHost(uint16_t code, framewhere* where);
    // The part of margin m outside the border at a border position.
    static int32_t ExternalPart(int32_t m, uint16_t position);

    // Parts of Send.
    void SendFrameType();
    void SendWrapType();
    void SendRoundedCorners();
    void SendBookmark();
    void SendRevision();
    void SendDimensions();
    void SendAnchorAndTether();
    // Parts of Fetch.
    void FetchLocationAndSize();
    void FetchWrapType();
    frametype FetchFrameType();
    void FetchRoundedCorners();
    void FetchBookmark();
    void FetchRevision();
    void FetchAnchorAndTether();

    int32_t cLength;
    int32_t cWidth;
    uint8_t* cpBookmark;
    frametype cFrameType;
    textwrap cTextWrap;
    rev_type cRevisionType;
    int32_t cX;
    int32_t cY;
    uint16_t cPageNumber;
    // The page layout's name (CFLayoutTag::cpLayoutName is the frame's own
    // host layout).
    uint8_t* cpPageLayoutName;
    int32_t cBaseline;
    int16_t cbGrowableDown;
    int16_t cbGrowableUp;
    uint16_t cPercentRound;
    uint16_t cBorderPosition;
    int16_t cbUseExternalMargins;
    CFLayoutMargins* cpExternalMargins;
    frameanchor cLayoutAnchor;
    framewhere cAnchorWhere;
    frametether cLayoutTether;
    framewhere cTetherWhere;
    CFLayoutColumns cColumns;

    CFFrame(const CFFrame&) = delete;
};
