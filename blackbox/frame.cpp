// CFFrame: frame layouts on import (Send) and export (Fetch).
#include "blackbox/frame.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/graphic.h"
#include "blackbox/units.h"
#include "filtlib/alloc.h"

namespace {

// Host codes of the nine points, by framewhere.
constexpr uint16_t kWhereCodes[] = {1, 2, 3, 4, 9, 5, 6, 7, 8};

// Values of the placement (141), repeat (110) and wrap (74) properties.
enum : uint16_t {
    kPlaceParent = 1,
    kPlaceSamePage = 2,
    kPlaceCharacter = 3,
    kPlaceAnchored = 4,
    kPlaceContent = 5,
    kPlaceInTextVert = 6,
};
// FetchFrameType has no case for kRepeatFromPage, so reading it leaves the frame type as it was;
// Fetch tests for it only when the frame is a header or footer.
enum : uint16_t { kRepeatAll = 0, kRepeatFixed = 1, kRepeatEven = 3, kRepeatOdd = 4, kRepeatFromPage = 5 };
enum : uint16_t { kWrapAround = 1, kWrapNoneBeside = 2, kWrapFlowThrough = 3, kWrapLeft = 4, kWrapRight = 5 };
enum : uint16_t { kTetherInternal = 1, kTetherExternal = 2, kTetherBorder = 3 };
constexpr uint16_t kRoundCorners = 3;
// A mask of two bits: growth is sent with both set and read back as on only when both are set, so
// 1 or 2 alone counts as off.
constexpr uint16_t kGrowBoth = 3;
// Anchor codes of an anchored frame, which only tells left, centre, right.
enum : uint16_t { kAnchoredLeft = 4, kAnchoredCentre = 9, kAnchoredRight = 5 };

const char kKindGraphic[] = "Graphic";
const char kKindOle[] = "OleObject";
const char kKindHeader[] = "Header";
const char kKindFooter[] = "Footer";

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// The comparison is exact, case included, and a null string equals nothing.
bool Equals(const uint8_t* s, const char* text) {
    return s && std::strcmp(reinterpret_cast<const char*>(s), text) == 0;
}

// The old string is freed before the new one is read, so name must not point into *field.
void ReplaceName(uint8_t** field, const uint8_t* name) {
    QpFreeString(*field);
    *field = IsEmpty(name) ? nullptr : QpStrDup(name);
}

// Callers add and subtract in 64 bits, where a few 32-bit lengths cannot overflow, and narrow the
// result only here.
int32_t Sum(int64_t v) { return units::ClampToInt32(static_cast<double>(v)); }

}  // namespace

// The initialiser list has to null the three owned pointers, because ClearValues in the body hands
// them to ClearPointers for release.
CFFrame::CFFrame()
    : cLength(0),
      cWidth(0),
      cpBookmark(nullptr),
      cFrameType(NO_TYPE),
      cTextWrap(WRAPAROUND),
      cRevisionType(REV_TYPE_NONE),
      cX(0),
      cY(0),
      cPageNumber(0),
      cpPageLayoutName(nullptr),
      cBaseline(0),
      cbGrowableDown(0),
      cbGrowableUp(0),
      cPercentRound(0),
      cBorderPosition(CFBorderLine::INSIDE),
      cbUseExternalMargins(0),
      cpExternalMargins(nullptr),
      cLayoutAnchor(ANCHOR_PARENT),
      cAnchorWhere(UPPER_LEFT),
      cLayoutTether(TETHER_BORDER),
      cTetherWhere(UPPER_LEFT) {
    cColumns.SetColumns(1, kDefaultGutter);
    // With the flag off the default column does not count in ChangeOn, which Send reads to decide
    // whether a header or footer has anything to send.
    cColumns.SetChangeOff();
    ClearValues();
}

CFFrame::~CFFrame() { ClearPointers(); }

// Pointers obtained from GetBookmark, GetPageLayout or GetExternalMargins are dead after this
// call, since ClearPointers frees what they refer to. The columns keep their state.
void CFFrame::ClearValues() {
    ClearPointers();
    cFrameType = NO_TYPE;
    cTextWrap = WRAPAROUND;
    cRevisionType = REV_TYPE_NONE;
    cX = cY = 0;
    cPageNumber = 0;
    cBaseline = 0;
    cbGrowableDown = cbGrowableUp = 0;
    cPercentRound = 0;
    cBorderPosition = CFBorderLine::INSIDE;
    cbUseExternalMargins = 0;
    cLayoutAnchor = ANCHOR_PARENT;
    cAnchorWhere = UPPER_LEFT;
    cLayoutTether = TETHER_BORDER;
    cTetherWhere = UPPER_LEFT;
}

// Nulling each pointer after its release lets this run again, as it does when the destructor
// follows ClearValues.
void CFFrame::ClearPointers() {
    QpFreeString(cpBookmark);
    cpBookmark = nullptr;
    QpFreeString(cpPageLayoutName);
    cpPageLayoutName = nullptr;
    delete cpExternalMargins;
    cpExternalMargins = nullptr;
}

// The conditional binds last, so this reads as (layout or columns) ? 1 : 0. The base call is
// qualified because a plain ChangeOn would call this override again.
int16_t CFFrame::ChangeOn() { return CFBasicLayout::ChangeOn() || cColumns.ChangeOn() ? 1 : 0; }

void CFFrame::SetChangeOff() {
    CFBasicLayout::SetChangeOff();
    cColumns.SetChangeOff();
}

CFFrame& CFFrame::operator=(const CFFrame& other) {
    // Without this test, self-assignment would delete the external margins, then find none to copy
    // and lose them.
    if (this == &other) return *this;
    CFBasicLayout::operator=(other);
    cLength = other.cLength;
    cWidth = other.cWidth;
    cX = other.cX;
    cY = other.cY;
    cBaseline = other.cBaseline;
    cPageNumber = other.cPageNumber;
    cFrameType = other.cFrameType;
    cTextWrap = other.cTextWrap;
    cRevisionType = other.cRevisionType;
    cbGrowableDown = other.cbGrowableDown;
    cbGrowableUp = other.cbGrowableUp;
    cPercentRound = other.cPercentRound;
    cBorderPosition = other.cBorderPosition;
    cbUseExternalMargins = other.cbUseExternalMargins;
    cLayoutAnchor = other.cLayoutAnchor;
    cAnchorWhere = other.cAnchorWhere;
    cLayoutTether = other.cLayoutTether;
    cTetherWhere = other.cTetherWhere;
    cColumns = other.cColumns;
    delete cpExternalMargins;
    cpExternalMargins = nullptr;
    // If the allocation fails the pointer stays null although cbUseExternalMargins may be on,
    // which is why Send and SendDimensions test both before using the margins.
    if (other.cpExternalMargins) {
        cpExternalMargins = QpNew<CFLayoutMargins>();
        if (cpExternalMargins) *cpExternalMargins = *other.cpExternalMargins;
    }
    return *this;
}

void CFFrame::SetLength(int32_t length) {
    if (length != cLength) SetChangeOn();
    cLength = length;
}

void CFFrame::SetWidth(int32_t width) {
    if (width != cWidth) SetChangeOn();
    cWidth = width;
}

void CFFrame::SetBorderPosition(uint16_t position) {
    if (position != cBorderPosition) SetChangeOn();
    cBorderPosition = position;
}

// Marks the frame changed even when the type is the same. Leaving ANCHORED later does not restore
// the earlier text wrap.
void CFFrame::SetFrameType(frametype type) {
    cFrameType = type;
    SetChangeOn();
    if (type == ANCHORED) cTextWrap = NOWRAPBESIDE;
}

void CFFrame::SetPageLayout(const uint8_t* name) { ReplaceName(&cpPageLayoutName, name); }

void CFFrame::SetBookmark(const uint8_t* name) { ReplaceName(&cpBookmark, name); }

// Storing margins does not turn them on: until cbUseExternalMargins is set, SendDimensions ignores
// them and splits the internal margins by border position. Nothing here marks the frame changed.
int16_t CFFrame::SetExternalMargins(int32_t top, int32_t bottom, int32_t left, int32_t right) {
    if (!cpExternalMargins) cpExternalMargins = QpNew<CFLayoutMargins>();
    if (!cpExternalMargins) return 0;
    cpExternalMargins->Set(top, bottom, left, right);
    return 1;
}

// The host counts the centre last, so the table is not a plain offset: MIDDLE (4) gives 9, while
// MIDDLE_RIGHT (5) gives 5 and LOWER_LEFT (6) gives 6. Values past LOWER_RIGHT give 0.
uint16_t CFFrame::HostWhere(framewhere where) { return where <= LOWER_RIGHT ? kWhereCodes[where] : 0; }

// Searches the table HostWhere indexes, so the two stay inverse: code 9 is found at index 4,
// MIDDLE. A null where only tests the code.
bool CFFrame::WhereFromHost(uint16_t code, framewhere* where) {
    for (uint16_t i = 0; i <= LOWER_RIGHT; ++i) {
        if (kWhereCodes[i] != code) continue;
        if (where) *where = static_cast<framewhere>(i);
        return true;
    }
    return false;
}

// SendDimensions subtracts the result from the margin, so rounding loses nothing: at MID a margin
// of 101 puts 50 outside and leaves 51 inside. INSIDE puts the whole margin outside the border; a
// position without a case, such as OUTSIDE, puts none there.
int32_t CFFrame::ExternalPart(int32_t m, uint16_t position) {
    switch (position) {
        case CFBorderLine::INSIDE: return m;
        case CFBorderLine::CLOSEIN: return m >> 2;
        case CFBorderLine::MID: return m >> 1;
        case CFBorderLine::CLOSEOUT: return m - (m >> 2);
        default: return 0;
    }
}

// ---- import -----------------------------------------------------------------------

void CFFrame::Send() {
    const bool headFoot = IsHeaderFooter() != 0;
    // Comes before the first command, so an unchanged header or footer leaves the host and the
    // command buffer untouched.
    if (headFoot && !ChangeOn()) return;
    // A header or footer without a layout of its own is sent into the
    // caller's selection.
    const bool intoSelection = headFoot && !cpLayoutName;
    // Every exit below that follows this call must call DeselectOnlyFoundry; the exit for the
    // caller's selection skips both.
    if (!intoSelection && BBCMDBUFF) BBCMDBUFF->SelectOnlyFoundry();

    // The picture has to be created first, because the frame refers to it by the name the host
    // answers with. On a null name the content name stays as it was.
    if (IsGraphic()) {
        const uint8_t* name = cpGraphic->Create();
        if (name) SetContentName(name);
    }

    // Chooses where the properties below go. A style takes precedence over a layout name, and a
    // name over creating a new layout.
    if (cbStyle) {
        CreateLayoutStyle();
    } else if (cpLayoutName) {
        SELECTNAMED(kObjectLayout, cpLayoutName);
    } else if (!headFoot) {
        CreateLayout(cpTag ? 1 : 0);
        // A tagged frame without changes needs no more than its content name. This exit skips the
        // end of Send, so it has to undo the selection and SelectOnlyFoundry itself.
        if (cpTag && !ChangeOn()) {
            if (cpContentName) SETSTRINGPROPERTY(kPropContentName, cpContentName);
            DESELECT();
            if (BBCMDBUFF) BBCMDBUFF->DeselectOnlyFoundry();
            return;
        }
    }

    if (!headFoot) SETSIMPLEPROPERTY(kPropFloating, 1);
    // Updating is off while the properties go out one by one and is switched on again after the
    // last dimension and anchor; a new early return between the two would leave it off.
    SETSIMPLEPROPERTY(kPropUpdating, 0);
    SendLayout(headFoot ? sendcontext::kHeadFoot : sendcontext::kFrame);

    // The columns get what the margins leave of the frame's width: 600 wide with internal margins
    // of 50 and 50 gives 500, and with external margins of 20 and 20 in use, 460. The width must
    // be set before the columns are sent.
    int64_t columnsWidth = static_cast<int64_t>(cWidth) - cMargins.cLeft - cMargins.cRight;
    if (cbUseExternalMargins && cpExternalMargins)
        columnsWidth -= static_cast<int64_t>(cpExternalMargins->cLeft) + cpExternalMargins->cRight;
    cColumns.SetWidth(Sum(columnsWidth));
    cColumns.Send(sendcontext::kChain);

    // A header never sends growth upwards and a footer never sends growth downwards, even when the
    // flag is set.
    if (cbGrowableUp && cFrameType != HEAD) SETSIMPLEPROPERTY(kPropGrowUp, kGrowBoth);
    if (cbGrowableDown && cFrameType != FOOT) SETSIMPLEPROPERTY(kPropGrowDown, kGrowBoth);

    if (!headFoot) {
        SendFrameType();
        SendWrapType();
        SendRoundedCorners();
        SendBookmark();
        SendRevision();
    }
    // A header or footer sends its height and margins, not its place.
    SendDimensions();
    if (!headFoot) {
        SendAnchorAndTether();
        if (cFrameType == CHARACTER) SETUNITPROPERTY(kPropBaseline, cBaseline);
    }
    SETSIMPLEPROPERTY(kPropUpdating, 1);

    // The scaling properties go to the layout, so they are sent while it is still selected.
    // ActivateGraphic selects the picture itself and therefore waits until after DESELECT.
    if (IsGraphic()) cpGraphic->SendGraphicLayout();
    if (cpContentName && !cbStyle && !headFoot) SETSTRINGPROPERTY(kPropContentName, cpContentName);
    // This selection belongs to the caller, who still needs it, and SelectOnlyFoundry was not
    // called on this path.
    if (intoSelection) return;
    DESELECT();
    if (IsGraphic()) cpGraphic->ActivateGraphic();
    if (BBCMDBUFF) BBCMDBUFF->DeselectOnlyFoundry();
}

// The type is spread over two host properties. Types placed relative to text or page send a
// placement; repeating and fixed ones send a repeat value here and get their placement from
// SendAnchorAndTether. NO_TYPE sends nothing.
void CFFrame::SendFrameType() {
    switch (cFrameType) {
        case CHARACTER: SETSIMPLEPROPERTY(kPropPlacement, kPlaceCharacter); break;
        case ANCHORED: SETSIMPLEPROPERTY(kPropPlacement, kPlaceAnchored); break;
        case IN_TEXT_VERT: SETSIMPLEPROPERTY(kPropPlacement, kPlaceInTextVert); break;
        case SAME_PAGE: SETSIMPLEPROPERTY(kPropPlacement, kPlaceSamePage); break;
        case REPEAT_ALL: SETSIMPLEPROPERTY(kPropRepeat, kRepeatAll); break;
        case REPEAT_ODD: SETSIMPLEPROPERTY(kPropRepeat, kRepeatOdd); break;
        case REPEAT_EVEN: SETSIMPLEPROPERTY(kPropRepeat, kRepeatEven); break;
        case FIXED:
            SETSIMPLEPROPERTY(kPropRepeat, kRepeatFixed);
            SETSIMPLEPROPERTY(kPropPage, cPageNumber);
            break;
        default: break;
    }
}

void CFFrame::SendWrapType() {
    // SetFrameType forces NOWRAPBESIDE on an anchored frame, but SetTextWrap can change it
    // afterwards, so the type is tested again here.
    if (cFrameType == ANCHORED || cTextWrap == NOWRAPBESIDE) {
        SETSIMPLEPROPERTY(kPropWrap, kWrapNoneBeside);
        return;
    }
    switch (cTextWrap) {
        case WRAPAROUND: SETSIMPLEPROPERTY(kPropWrap, kWrapAround); break;
        case FLOWTHRU: SETSIMPLEPROPERTY(kPropWrap, kWrapFlowThrough); break;
        case WRAP_LEFT: SETSIMPLEPROPERTY(kPropWrap, kWrapLeft); break;
        case WRAP_RIGHT: SETSIMPLEPROPERTY(kPropWrap, kWrapRight); break;
        default: break;
    }
}

void CFFrame::SendRoundedCorners() {
    // Zero sends nothing, so a layout that already exists keeps the corners it has.
    if (!cPercentRound) return;
    // The corners are selected inside the layout, and the closing DESELECT must match this so that
    // the properties sent next reach the layout again.
    SELECT(kObjectCorners);
    CCmdLog* block = STARTSETALLCOMMAND();
    SETSIMPLEPROPERTYINCOMMAND(block, kPropCornerKind, kRoundCorners);
    SETSIMPLEPROPERTYINCOMMAND(block, kPropCornerPercent, cPercentRound);
    FINISHSETALLCOMMAND(block);
    DESELECT();
}

void CFFrame::SendBookmark() {
    if (!cpBookmark) return;
    if (BLACKBOX) BLACKBOX->AddObjectBookmark(cpBookmark);
}

// Both states go out each time, so REV_TYPE_NONE switches off an earlier mark and an insertion
// clears a deletion.
void CFFrame::SendRevision() {
    SETSTATEPROPERTY(kPropRevInsert, cRevisionType == REV_TYPE_INSERTION ? 1 : 0);
    SETSTATEPROPERTY(kPropRevDelete, cRevisionType == REV_TYPE_DELETION ? 1 : 0);
}

// The frame's length and width include the part of the margins outside the border, while the host
// wants the box without it and each margin split into an inner and an outer part.
// FetchLocationAndSize does the reverse.
void CFFrame::SendDimensions() {
    int32_t iT = cMargins.cTop, iB = cMargins.cBottom, iL = cMargins.cLeft, iR = cMargins.cRight;
    int32_t eT, eB, eL, eR;
    // External margins in use are sent as given and the internal ones stay whole. Otherwise the
    // internal margin is the total and is split: at MID a top margin of 100 becomes 50 outside and
    // 50 inside.
    if (cbUseExternalMargins && cpExternalMargins) {
        eT = cpExternalMargins->cTop;
        eB = cpExternalMargins->cBottom;
        eL = cpExternalMargins->cLeft;
        eR = cpExternalMargins->cRight;
    } else {
        eT = ExternalPart(iT, cBorderPosition);
        eB = ExternalPart(iB, cBorderPosition);
        eL = ExternalPart(iL, cBorderPosition);
        eR = ExternalPart(iR, cBorderPosition);
        iT -= eT;
        iB -= eB;
        iL -= eL;
        iR -= eR;
    }
    // A length of 1000 with 50 outside at the top and bottom is sent as 900.
    const int32_t length = Sum(static_cast<int64_t>(cLength) - eB - eT);
    CCmdLog* block = STARTSETALLCOMMAND();
    if (!IsHeaderFooter()) {
        SETUNITPROPERTYINCOMMAND(block, kPropX, cX);
        SETUNITPROPERTYINCOMMAND(block, kPropY, cY);
        SETUNITPROPERTYINCOMMAND(block, kPropWidth, Sum(static_cast<int64_t>(cWidth) - eR - eL));
    }
    // The same length goes out under two properties; the export reads back only kPropLength.
    SETUNITPROPERTYINCOMMAND(block, kPropLength, length);
    SETUNITPROPERTYINCOMMAND(block, kPropLength2, length);
    SETUNITPROPERTYINCOMMAND(block, kPropInTop, iT);
    SETUNITPROPERTYINCOMMAND(block, kPropInBottom, iB);
    SETUNITPROPERTYINCOMMAND(block, kPropExTop, eT);
    SETUNITPROPERTYINCOMMAND(block, kPropExBottom, eB);
    SETUNITPROPERTYINCOMMAND(block, kPropInLeft, iL);
    SETUNITPROPERTYINCOMMAND(block, kPropInRight, iR);
    SETUNITPROPERTYINCOMMAND(block, kPropExLeft, eL);
    SETUNITPROPERTYINCOMMAND(block, kPropExRight, eR);
    FINISHSETALLCOMMAND(block);
}

void CFFrame::SendAnchorAndTether() {
    // CHARACTER, ANCHORED, IN_TEXT_VERT and SAME_PAGE already had their placement sent by
    // SendFrameType, and sending the anchor for them would overwrite it.
    if (cFrameType == FIXED || IsRepeat()) {
        if (cLayoutAnchor == ANCHOR_PARENT)
            SETSIMPLEPROPERTY(kPropPlacement, kPlaceParent);
        else if (cLayoutAnchor == ANCHOR_CONTENT)
            SETSIMPLEPROPERTY(kPropPlacement, kPlaceContent);
    }
    // The range test keeps the 0 that HostWhere gives for an unknown point from being sent.
    if (cAnchorWhere <= LOWER_RIGHT) {
        uint16_t code = HostWhere(cAnchorWhere);
        if (cFrameType == ANCHORED) {
            static constexpr uint16_t kByColumn[] = {kAnchoredLeft, kAnchoredCentre, kAnchoredRight};
            // The points run in rows of three, so the remainder is the column: LOWER_LEFT (6)
            // gives 0, left, and MIDDLE_RIGHT (5) gives 2, right. The row is dropped.
            code = kByColumn[cAnchorWhere % 3];
        }
        SETSIMPLEPROPERTY(kPropAnchorWhere, code);
    }
    switch (cLayoutTether) {
        case TETHER_INTERNAL: SETSIMPLEPROPERTY(kPropTether, kTetherInternal); break;
        case TETHER_EXTERNAL: SETSIMPLEPROPERTY(kPropTether, kTetherExternal); break;
        case TETHER_BORDER: SETSIMPLEPROPERTY(kPropTether, kTetherBorder); break;
        default: break;
    }
    if (cTetherWhere <= LOWER_RIGHT) SETSIMPLEPROPERTY(kPropTetherWhere, HostWhere(cTetherWhere));
}

// ---- export -----------------------------------------------------------------------

void CFFrame::Fetch(const unsigned char* layoutName) {
    // This compares pointers, not text: a caller passing the frame's own cpLayoutName does not
    // have it handed back to SetLayoutName. A null or empty name uses the one already held.
    if (!IsEmpty(layoutName) && layoutName != cpLayoutName) SetLayoutName(layoutName);
    // Taken from the type the frame holds before anything is read, so a caller exporting a header
    // or footer has to set HEAD or FOOT first.
    const bool headFoot = IsHeaderFooter() != 0;
    SELECTNAMED(kObjectLayout, cpLayoutName);
    // Must come before FetchLocationAndSize, which takes the margins as the inner parts and adds
    // the outer ones to them.
    FetchLayout();
    cColumns.Fetch();

    if (!headFoot) {
        uint8_t* content = GETSTRINGPROPERTY(kPropContentName);
        SetContentName(content);
        SELECT(kObjectContent);
        uint8_t* kind = GETSTRINGPROPERTY(kPropContentKind);
        // Returns to the layout before the picture is read, because CFGraphic::Fetch takes the
        // scaling from the current selection and then selects the content itself.
        DESELECT();
        if (Equals(kind, kKindGraphic)) {
            if (CFGraphic* graphic = InitGraphic()) graphic->Fetch(cpContentName);
        } else if (Equals(kind, kKindOle)) {
            if (CFOle* ole = InitOle()) ole->Fetch(cpContentName);
        }
        // Strings from GETSTRINGPROPERTY belong to the caller and are freed whichever kind was
        // found.
        QpFreeString(kind);
        QpFreeString(content);
    }

    FetchLocationAndSize();
    // The growth flags are only ever switched on here, so a reused frame needs ClearValues first
    // or it keeps the old ones.
    if ((GETSIMPLEPROPERTY(kPropGrowUp) & kGrowBoth) == kGrowBoth) cbGrowableUp = 1;
    if ((GETSIMPLEPROPERTY(kPropGrowDown) & kGrowBoth) == kGrowBoth) cbGrowableDown = 1;

    if (headFoot) {
        SELECT(kObjectRepeat);
        // A header or footer counts as starting on page 1 unless its repeat value says it starts
        // from a given page.
        cPageNumber = GETSIMPLEPROPERTY(kPropRepeat) == kRepeatFromPage ? GETSIMPLEPROPERTY(kPropPage) : 1;
        DESELECT();
    } else {
        // The wrap has to be read before the type, because FetchFrameType overrides it with
        // WRAPAROUND for a character frame.
        FetchWrapType();
        FetchFrameType();
        FetchRoundedCorners();
        FetchBookmark();
        FetchRevision();
        FetchAnchorAndTether();
        cPageNumber = GETSIMPLEPROPERTY(kPropPage);
        // Depends on the type that FetchFrameType has just stored.
        if (cFrameType == CHARACTER) cBaseline = GETUNITPROPERTY(kPropBaseline, nullptr);
    }
    DESELECT();
}

// Turns the host's split margins and border box back into totals. Each call adds the outer parts
// to cMargins, so calling it again without reading the layout anew would count them twice.
void CFFrame::FetchLocationAndSize() {
    const int32_t iL = cMargins.cLeft;
    const int32_t eL = GETUNITPROPERTY(kPropExLeft, nullptr);
    const int32_t eR = GETUNITPROPERTY(kPropExRight, nullptr);
    const int32_t eT = GETUNITPROPERTY(kPropExTop, nullptr);
    const int32_t eB = GETUNITPROPERTY(kPropExBottom, nullptr);

    uint16_t position;
    // The left margins alone decide the position for all four sides. Equality is tested first, so
    // a frame without any left margin gives MID.
    if (eL == iL)
        position = CFBorderLine::MID;
    else if (iL == 0)
        position = CFBorderLine::INSIDE;
    else if (eL == 0)
        position = CFBorderLine::OUTSIDE;
    else if (eL < iL)
        position = CFBorderLine::CLOSEOUT;
    else
        position = CFBorderLine::CLOSEIN;
    SetBorderPosition(position);

    // When memory is short only this separate copy is missing; the totals below still include the
    // outer parts.
    if (!cpExternalMargins) cpExternalMargins = QpNew<CFLayoutMargins>();
    if (cpExternalMargins) {
        cpExternalMargins->cTop = eT;
        cpExternalMargins->cBottom = eB;
        cpExternalMargins->cLeft = eL;
        cpExternalMargins->cRight = eR;
    }
    // An inner margin of 50 and an outer one of 50 become 100, the total that SendDimensions
    // splits again on import.
    cMargins.cTop = Sum(static_cast<int64_t>(cMargins.cTop) + eT);
    cMargins.cBottom = Sum(static_cast<int64_t>(cMargins.cBottom) + eB);
    cMargins.cLeft = Sum(static_cast<int64_t>(cMargins.cLeft) + eL);
    cMargins.cRight = Sum(static_cast<int64_t>(cMargins.cRight) + eR);

    cX = GETUNITPROPERTY(kPropX, nullptr);
    cY = GETUNITPROPERTY(kPropY, nullptr);
    const int32_t length = GETUNITPROPERTY(kPropLength, nullptr);
    // A host length of 900 with 50 outside at each end gives back 1000.
    SetLength(Sum(static_cast<int64_t>(length) + eB + eT));
    const int32_t width = GETUNITPROPERTY(kPropWidth, nullptr);
    SetWidth(Sum(static_cast<int64_t>(width) + eR + eL));
}

void CFFrame::FetchWrapType() {
    switch (GETSIMPLEPROPERTY(kPropWrap)) {
        case kWrapAround: cTextWrap = WRAPAROUND; break;
        case kWrapNoneBeside: cTextWrap = NOWRAPBESIDE; break;
        case kWrapLeft: cTextWrap = WRAP_LEFT; break;
        case kWrapRight: cTextWrap = WRAP_RIGHT; break;
        // Covers kWrapFlowThrough as well as any value without a case of its own.
        default: cTextWrap = FLOWTHRU; break;
    }
}

// The placement is asked first and settles the type for text and page placements. Parent and
// content only set the anchor, and the repeat value then gives the type. If neither property
// matches a case, the type stays unchanged.
CFFrame::frametype CFFrame::FetchFrameType() {
    switch (GETSIMPLEPROPERTY(kPropPlacement)) {
        case kPlaceCharacter:
            cFrameType = CHARACTER;
            cTextWrap = WRAPAROUND;
            return cFrameType;
        case kPlaceAnchored: cFrameType = ANCHORED; return cFrameType;
        case kPlaceInTextVert: cFrameType = IN_TEXT_VERT; return cFrameType;
        case kPlaceSamePage: cFrameType = SAME_PAGE; return cFrameType;
        case kPlaceParent: cLayoutAnchor = ANCHOR_PARENT; break;
        case kPlaceContent: cLayoutAnchor = ANCHOR_CONTENT; break;
        default: break;
    }
    switch (GETSIMPLEPROPERTY(kPropRepeat)) {
        case kRepeatAll: {
            uint8_t* kind = GETSTRINGPROPERTY(kPropContentKind);
            // Headers and footers repeat on all pages as well, so only the content kind tells them
            // from an ordinary repeating frame.
            cFrameType = Equals(kind, kKindHeader) ? HEAD : Equals(kind, kKindFooter) ? FOOT : REPEAT_ALL;
            QpFreeString(kind);
            break;
        }
        case kRepeatEven: cFrameType = REPEAT_EVEN; break;
        case kRepeatOdd: cFrameType = REPEAT_ODD; break;
        case kRepeatFixed: cFrameType = FIXED; break;
        default: break;
    }
    return cFrameType;
}

void CFFrame::FetchRoundedCorners() {
    SELECT(kObjectCorners);
    cPercentRound = GETSIMPLEPROPERTY(kPropCornerKind) == kRoundCorners ? GETSIMPLEPROPERTY(kPropCornerPercent) : 0;
    DESELECT();
}

// Asks the host for the marks in the current selection and keeps the first. Without a command
// block, a response or BLACKBOX the frame ends up with no bookmark.
void CFFrame::FetchBookmark() {
    QpFreeString(cpBookmark);
    cpBookmark = nullptr;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbListMarks);
    if (!block) return;
    uint8_t* mark = nullptr;
    if (block->PutWordArgument(kObjectMark) == 1) {
        SENDCOMMAND(block);
        // The response is only a reference into the block, so it is copied before FREECOMMAND.
        const uint8_t* response = nullptr;
        if (block->GetResponseCount() > 0 && block->GetStringResponseReference(0, &response))
            mark = QpStrDup(response);
    }
    FREECOMMAND(block);
    // The frame later releases cpBookmark with QpFreeString, so the string returned here has to be
    // one it may own.
    if (mark && BLACKBOX) cpBookmark = BLACKBOX->LookupMarkName(mark);
    QpFreeString(mark);
}

void CFFrame::FetchRevision() {
    // Insertion is tested first and wins when both states are set.
    if (GETSIMPLEPROPERTY(kPropRevInsert) == 1)
        cRevisionType = REV_TYPE_INSERTION;
    else if (GETSIMPLEPROPERTY(kPropRevDelete) == 1)
        cRevisionType = REV_TYPE_DELETION;
    else
        cRevisionType = REV_TYPE_NONE;
}

// Codes without a match leave the old values. An anchored frame comes back in the middle row
// whatever row it was sent from: 4 reads as MIDDLE_LEFT, 9 as MIDDLE and 5 as MIDDLE_RIGHT.
void CFFrame::FetchAnchorAndTether() {
    WhereFromHost(GETSIMPLEPROPERTY(kPropAnchorWhere), &cAnchorWhere);
    switch (GETSIMPLEPROPERTY(kPropTether)) {
        case kTetherInternal: cLayoutTether = TETHER_INTERNAL; break;
        case kTetherExternal: cLayoutTether = TETHER_EXTERNAL; break;
        case kTetherBorder: cLayoutTether = TETHER_BORDER; break;
        default: break;
    }
    WhereFromHost(GETSIMPLEPROPERTY(kPropTetherWhere), &cTetherWhere);
}
