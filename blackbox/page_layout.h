// A named page layout of the host (paper, orientation, where it starts,
// one page or a right and a left page) and its pages, each a basic layout
// with size, newspaper columns, page border position and the header and
// footer frames. Lengths in 1/65536 pt.
#pragma once

#include <cstdint>

#include "blackbox/basic_layout.h"
#include "blackbox/frame.h"

class CFPage : public CFBasicLayout {
public:
    enum : uint16_t {
        kPropBorderOffset = 484,
        kObjectHeader = 107,
        kObjectFooter = 108,
        kPropHeaderPresent = 107,
        kPropFooterPresent = 108,
        kPropFrameLayoutName = 29,
        kPropContentName = 106,
    };
    // Default margins of a page (72 pt) and of its header and footer frames.
    static constexpr int32_t kDefaultMargin = 4718592;
    static constexpr int32_t kHeadFootNear = 235929;    // 3.6 pt
    static constexpr int32_t kHeadFootFar = 2595225;    // 39.6 pt

    // One column, border INSIDE, margins 72 pt (flag off), header and
    // footer frames laid out from the page.
    CFPage(int32_t length, int32_t width);
    ~CFPage() override;

    // The basic layout's and the columns'.
    void SetChangeOff() override;
    int16_t ChangeOn() override;

    // Changed when the value differs.
    void SetLength(int32_t length);
    void SetWidth(int32_t width);
    void SetBorderPosition(uint16_t position);
    int32_t GetLength() const { return cLength; }
    int32_t GetWidth() const { return cWidth; }
    uint16_t GetBorderPosition() const { return cBorderPosition; }
    // An explicit offset, sent as it is instead of one from the position.
    void SetBorderOffset(int32_t offset) {
        cBorderOffset = offset;
        cbUseOffset = 1;
    }
    void SetUseOffset(int16_t on) { cbUseOffset = on; }
    int16_t IsUseOffset() const { return cbUseOffset; }
    int32_t GetBorderOffset() const { return cBorderOffset; }

    CFLayoutColumns* GetColumns() { return &cColumns; }
    CFFrame* GetHeader() { return &cHeader; }
    CFFrame* GetFooter() { return &cFooter; }

    // Clears the frames' layout names; with flag their content names too.
    void ResetHeadFoot(int16_t flag);
    // The frames' size and margins from the page; their flags cleared.
    void UpdateHeaderLayout();
    void UpdateFooterLayout();

    // With the page object selected by the caller.
    void SendPage();
    void FetchPage();
    void FetchBorderPosition();
    // The header (107) or footer (108) frame of the selected page.
    void CreateHeader();
    void CreateFooter();

    // Length, width, border offset and position, the basic layout and the
    // columns (not the offset flag, not the frames).
    CFPage& operator=(const CFPage& other);

    int32_t cLength;
    int32_t cWidth;
    uint16_t cBorderPosition;
    int16_t cbUseOffset;
    int32_t cBorderOffset;
    CFLayoutColumns cColumns;
    CFFrame cHeader;
    CFFrame cFooter;

    CFPage(const CFPage&) = delete;

private:
    void CreateHeadFoot(uint16_t object, CFFrame& frame);
    void FetchHeadFoot(uint16_t object, CFFrame& frame);
};

class CFPageLayout : public CFLayoutTag {
public:
    enum paper : uint16_t { LETTER = 1, LEGAL = 2, A3 = 3, A4 = 4, A5 = 5, B5 = 6, CUSTOM = 7 };
    enum pageorient : uint16_t { PORTRAIT = 0, LANDSCAPE = 1 };
    enum startwhere : uint16_t {
        LAYSTART_NEXTPAGE = 1,
        LAYSTART_THISPAGE = 2,
        LAYSTART_NEXTODDPAGE = 3,
        LAYSTART_NEXTEVENPAGE = 4,
    };

    enum : uint16_t {
        kObjectLayout = 6,
        kObjectStart = 603,
        kObjectRightPage = 16,
        kObjectLeftPage = 14,
        kPropUpdating = 124,
        kPropLandscape = 40,
        kPropLength = 12,
        kPropWidth = 11,
        kPropStart = 231,
        kPropFacingPages = 127,
    };

    // Letter, portrait, next page, one page of 792 x 612 pt.
    CFPageLayout();
    ~CFPageLayout() override;

    int16_t IsTag() override { return 0; }
    // Own flag and both pages'.
    void SetChangeOff() override;
    int16_t ChangeOn() override;

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Creates the host layout (or layout style) and sends it.
    void Send() override;
    // Resets, then reads the host layout of that name.
    void Fetch(const unsigned char* name) override;

    using CFTag::Set;
    // Deletes the left page; letter, portrait, all pages, flags 0 (the
    // start is kept).
    void Set();
    void Reset() { Set(); }

    // The paper's size in the orientation (not CUSTOM); changed when it
    // differs.
    void SetPaperSize(paper p);
    // The paper of that size (swapped too in landscape), else CUSTOM.
    void SetPaperSize(int32_t length, int32_t width);
    paper GetPaperSize() const { return cPaperSize; }
    // A different value: changed and CUSTOM paper. Both pages.
    void SetLength(int32_t length);
    void SetWidth(int32_t width);
    int32_t GetLength() const { return cRightFacingPage.cLength; }
    int32_t GetWidth() const { return cRightFacingPage.cWidth; }
    // With swap, a change of orientation exchanges width and length.
    void SetOrientation(pageorient o, int16_t swap);
    pageorient GetOrientation() const { return cOrientation; }
    // Changed when the value differs.
    void SetStart(startwhere start);
    startwhere GetStart() const { return cStart; }
    void SetHeaderStartSecond(int16_t on);
    void SetFooterStartSecond(int16_t on);
    int16_t IsHeaderStartSecond() const { return cHeaderStartSecond; }
    int16_t IsFooterStartSecond() const { return cFooterStartSecond; }
    int16_t IsAllPages() const { return cAllPages; }
    int16_t IsMirrorImage() const { return cMirrorImage; }

    // Makes the left page (a copy of the right page's size) when missing;
    // 0 when memory is short. Clears all-pages.
    int16_t InitLeftFacingPage();
    CFPage* GetRightPage() { return &cRightFacingPage; }
    CFPage* GetLeftPage() const { return cpLeftFacingPage; }
    // Changed flags on the layout and both pages' basic layouts; frames'
    // layout names (with flag content names too) cleared.
    void MarkPageLayoutChange(int16_t flag);
    // Content and layout name of the header or footer frame of a stream
    // type (9, 10, 11 headers; 13, 14, 15 footers); null otherwise or when
    // the left page is missing. Borrowed from the frame.
    uint8_t* GetHeadFootContent(uint8_t streamType);
    uint8_t* GetHeadFootLayout(uint8_t streamType);
    // The frame of such a stream type, or null.
    CFFrame* GetHeadFootFrame(uint8_t streamType);

    // Name, paper, orientation, start, flags, the right page, and a copy of
    // the left page (or none).
    CFPageLayout& operator=(const CFPageLayout& other);

    // Narrow and long side of a paper (0 for CUSTOM or another value).
    static bool PaperDimensions(paper p, int32_t* narrow, int32_t* longSide);

    paper cPaperSize;
    pageorient cOrientation;
    startwhere cStart;
    int16_t cAllPages;
    int16_t cMirrorImage;
    int16_t cHeaderStartSecond;
    int16_t cFooterStartSecond;
    CFPage cRightFacingPage;
    CFPage* cpLeftFacingPage;

    CFPageLayout(const CFPageLayout&) = delete;
};
