#include "dca/state.h"

#include <cstring>
#include <new>

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/commands.h"
#include "blackbox/filter_info.h"
#include "blackbox/page_layout.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"
#include "dca/containers.h"
#include "dca/font_map.h"
#include "dca/format_controls.h"
#include "dca/line_buffer.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/stream_mngr.h"
#include "dca/styles.h"
#include "filtlib/alloc.h"
#include "filtlib/char_set.h"

CDCAState* gpDCAState = nullptr;
CDCAVersion* gpVersion = nullptr;
CDCACallbacks* gpStreamCallbacks = nullptr;
CStreamMngr* gpStreamMngr = nullptr;
// Borrowed from gpStreamMngr by SelectInputStream, so it is cleared and not deleted when the
// manager goes.
CDCAStreamBuf* gpInStream = nullptr;
CFBlackBox* gpBlackBox = nullptr;
CDCAMasterFormat* gpPMF = nullptr;
CDCAMasterFormat* gpAMF = nullptr;
CDCAMasterFormat* gpFormatUnit = nullptr;
CDCAMasterFormat* gpCurMaster = nullptr;
// The master format that font and paragraph lookups fall back on. It is not owned through this
// pointer, and it may be null, in which case those lookups return null.
CDCAMasterFormat* cpCurFmt = nullptr;
int16_t gbDocStarted = 0;
CFCharSet* gpCodeSet = nullptr;
CDCAStyleTable* gpStyleTable = nullptr;
CFilterInformation* gpFilterInfo = nullptr;
CFPageLayout* gpExportLayout = nullptr;
char* cpPrinter = nullptr;

namespace {

// The instance and command-callback handles of the parameter block.
struct CDCAResources {
    HINSTANCE cInstance;
    HGLOBAL cCommandCallbacks;
};
// Created by the first state that is given filter information; later states reuse it until
// ReleaseFilterObjects.
CDCAResources* gpResources = nullptr;

constexpr char kDefaultPrinter[] = "Default Printer";

// What outlives a conversion (the font map, a printer name the host gave)
// goes when the library is unloaded.
struct CLibraryObjects {
    ~CLibraryObjects() {
        delete gpFontMap;
        gpFontMap = nullptr;
        delete[] cpPrinter;
        cpPrinter = nullptr;
    }
} gLibraryObjects;

}  // namespace

const uint8_t CDCAVersion::kRFTHead[8] = {0x00, 0x05, 0xE1, 0x03, 0x00, 0xE2, 0x05, 0x00};
const uint8_t CDCAVersion::kDWHead[11] = {0x80, 0x00, 0x00, 0x09, 0x20, 0x00, 0x4F, 0x7B, 0x4A, 0x5D, 0x18};

// Tells the two document kinds apart by their first bytes: 18 for the RFT head, 9 for the other, 0
// for neither. Bytes 5 and 6 of an RFT head are skipped because they vary: after the five-byte
// first field they hold the length of the next one. That is why kRFTHead has 8 bytes but 10 must
// be present.
int16_t ClassifyDocumentHead(const uint8_t* b, uint16_t count) {
    const uint8_t* rft = CDCAVersion::kRFTHead;
    if (count >= 10 && memcmp(b, rft, 5) == 0 && memcmp(b + 7, rft + 5, 3) == 0) return 18;
    if (count >= 11 && memcmp(b, CDCAVersion::kDWHead, 11) == 0) return 9;
    return 0;
}

// Null while no handles are captured, and again after ReleaseFilterObjects, so the result must be
// checked before use.
CMDBLKCALLBACKS* CommandCallbacks() {
    if (gpResources == nullptr || gpResources->cCommandCallbacks == 0) return nullptr;
    return static_cast<CMDBLKCALLBACKS*>(GlobalLock(gpResources->cCommandCallbacks));
}

// Allocations do not throw, so a shared object can still be null afterwards. If the white space
// buffer could not be had, AppendWhiteSpace and FlushWhiteSpace answer 16.
CDCAState::CDCAState(CFilterInformation* info) {
    gpFilterInfo = info;
    if (gpResources == nullptr && info != nullptr)
        gpResources = new (std::nothrow) CDCAResources{info->GetInstanceHandle(), info->CmdCallBackHandle()};
    if (gpCodeSet == nullptr && info != nullptr) {
        Sets set = static_cast<Sets>(info->GetCodePageNumber());
        // SAMEBASE names no code page of its own here, so the character set is built for Windows
        // ANSI.
        if (set == SAMEBASE) set = WIN_ANSI;
        gpCodeSet = new (std::nothrow) CFCharSet(info->FileCallBackHandle(), set);
    }
    if (gpStyleTable == nullptr) gpStyleTable = new (std::nothrow) CDCAStyleTable();
    if (gpFontMap == nullptr) gpFontMap = new (std::nothrow) CDCAFontMap();
    cpWhiteSpaceBuf = new (std::nothrow) uint8_t[cWhiteSpaceCapacity];
    if (cpWhiteSpaceBuf != nullptr) {
        cpWhiteSpaceBuf[0] = 0;
        cpPos = cpWhiteSpaceBuf;
        cpEnd = cpWhiteSpaceBuf + cWhiteSpaceCapacity;
    }
}

// Containers are popped first, while the other members of the state still exist.
CDCAState::~CDCAState() {
    while (cpContainer != nullptr) PopContainer();
    delete[] cpWhiteSpaceBuf;
    delete cpColumnList;
    delete cpDMCT;
}

CDCAVersion* CDCAState::GetVersion() const { return gpVersion; }

const CDCATabSet& CDCAState::TabsInForce() const {
    return (cParaSource == MASTER && cpCurFmt) ? cpCurFmt->cTabs : cTabSet;
}

// A paragraph format comes from the master or the paragraph only, so LOCAL is refused here
// although the font methods accept it. A refused value leaves MASTER in force and returns 15.
int16_t CDCAState::SetParaSource(int16_t source) {
    if (source != MASTER && source != PARA) {
        AssertFailed("(Source==MASTER)||(Source ==PARA)", "dca_stat", __LINE__);
        cParaSource = MASTER;
        return 15;
    }
    cParaSource = source;
    return 0;
}

namespace {

// The source is used as an array index, so an unknown value is reported and replaced by MASTER
// before it gets that far.
int16_t CheckedSource(int16_t source) {
    if (source != MASTER && source != PARA && source != LOCAL) {
        AssertFailed("(Source==MASTER)||(Source==PARA)||(Source==LOCAL)", "dca_stat", __LINE__);
        return MASTER;
    }
    return source;
}

// Sets the flag of the source, clears those numbered above it and keeps those below. With source
// 1, flag 2 is cleared, flag 1 set and flag 0 left alone. The master flag is then set whatever the
// source, so a lookup has a last resort.
void Activate(int16_t* flags, int16_t source) {
    for (int16_t s = 0; s < 3; ++s) {
        if (s <= source) {
            if (s == source) flags[s] = LTRUE;
        } else {
            flags[s] = 0;
        }
    }
    flags[MASTER] = LTRUE;
}

}  // namespace

// Switches both halves of the font, character set id and typestyle, to the same source without
// changing any stored font.
CDCAFontRecord* CDCAState::ActivateSource(int16_t source) {
    source = CheckedSource(source);
    Activate(cCurActiveCGCSGID, source);
    Activate(cCurActiveTypestyle, source);
    return GetActiveFont();
}

// The font is also stored in the record of its source, since lookups for PARA and MASTER read from
// there and not from cCurFont. For MASTER this changes the shared format at cpCurFmt.
void CDCAState::SetFont(int16_t source, const CDCAFontRecord& font) {
    source = CheckedSource(source);
    ActivateSource(source);
    cCurFont = font;
    if (source == PARA) cCurParaFmt.cFont = font;
    else if (source == MASTER && cpCurFmt != nullptr) cpCurFmt->cPara.cFont = font;
}

void CDCAState::SetCGCSGID(int16_t source, const CDCACGCSGID& id) {
    source = CheckedSource(source);
    Activate(cCurActiveCGCSGID, source);
    cCurFont.cCGCSGID = id;
    if (source == PARA) cCurParaFmt.cFont.cCGCSGID = id;
    else if (source == MASTER && cpCurFmt != nullptr) cpCurFmt->cPara.cFont.cCGCSGID = id;
    // GetActiveFont returns cCurFont as soon as one half is local, so the other half must be
    // filled in too. With a local character set id and a paragraph typestyle, the paragraph's
    // typestyle is copied in here.
    if (cCurActiveTypestyle[LOCAL] != LTRUE) {
        if (cCurActiveTypestyle[PARA] == LTRUE) cCurFont.cTypestyle = cCurParaFmt.cFont.cTypestyle;
        else if (cpCurFmt != nullptr) cCurFont.cTypestyle = cpCurFmt->cPara.cFont.cTypestyle;
    }
    DCA_CHECK(cCurActiveCGCSGID[MASTER] == LTRUE, "dca_stat");
}

namespace {

// The counterpart for the character set id: unless it is local, it is copied from the paragraph or
// master so that cCurFont stays a matching pair when only the typestyle changes.
void RefreshCGCSGID(CDCAState* s) {
    if (s->cCurActiveCGCSGID[LOCAL] == LTRUE) return;
    if (s->cCurActiveCGCSGID[PARA] == LTRUE) s->cCurFont.cCGCSGID = s->cCurParaFmt.cFont.cCGCSGID;
    else if (cpCurFmt != nullptr) s->cCurFont.cCGCSGID = cpCurFmt->cPara.cFont.cCGCSGID;
}

}  // namespace

// Moves only the typestyle; the character set id keeps its own source, so the two halves may come
// from different layers.
const CDCATypestyle* CDCAState::ActivateTypestyleSource(int16_t source) {
    source = CheckedSource(source);
    Activate(cCurActiveTypestyle, source);
    RefreshCGCSGID(this);
    DCA_CHECK(cCurActiveTypestyle[MASTER] == LTRUE, "dca_stat");
    return GetActiveTypestyle();
}

void CDCAState::SetTypestyle(int16_t source, const CDCATypestyle& typestyle) {
    source = CheckedSource(source);
    Activate(cCurActiveTypestyle, source);
    cCurFont.cTypestyle = typestyle;
    RefreshCGCSGID(this);
    DCA_CHECK(cCurActiveTypestyle[MASTER] == LTRUE, "dca_stat");
}

// One half being active is enough for a source to count, so this agrees with the record
// GetActiveFont picks.
int16_t CDCAState::GetTopSource() const {
    if (cCurActiveCGCSGID[LOCAL] || cCurActiveTypestyle[LOCAL]) return LOCAL;
    if (cCurActiveCGCSGID[PARA] || cCurActiveTypestyle[PARA]) return PARA;
    return MASTER;
}

const CDCACGCSGID* CDCAState::GetActiveCGCSGID() const {
    if (cCurActiveCGCSGID[LOCAL]) return &cCurFont.cCGCSGID;
    if (cCurActiveCGCSGID[PARA]) return &cCurParaFmt.cFont.cCGCSGID;
    return cpCurFmt ? &cpCurFmt->cPara.cFont.cCGCSGID : nullptr;
}

const CDCATypestyle* CDCAState::GetActiveTypestyle() const {
    if (cCurActiveTypestyle[LOCAL]) return &cCurFont.cTypestyle;
    if (cCurActiveTypestyle[PARA]) return &cCurParaFmt.cFont.cTypestyle;
    return cpCurFmt ? &cpCurFmt->cPara.cFont.cTypestyle : nullptr;
}

// Returns the live record, not a copy: a change through the pointer alters the current, paragraph
// or master font itself. Null when neither upper source is active and there is no master format.
CDCAFontRecord* CDCAState::GetActiveFont() const {
    CDCAState* self = const_cast<CDCAState*>(this);
    if (cCurActiveCGCSGID[LOCAL] || cCurActiveTypestyle[LOCAL]) return &self->cCurFont;
    if (cCurActiveCGCSGID[PARA] || cCurActiveTypestyle[PARA]) return &self->cCurParaFmt.cFont;
    return cpCurFmt ? &cpCurFmt->cPara.cFont : nullptr;
}

// Both switches are needed: the first makes margins and spacing come from the paragraph, the
// second its font.
void CDCAState::SetParaFormat(const Para& para) {
    cCurParaFmt = para;
    SetParaSource(PARA);
    ActivateSource(PARA);
}

const Para* CDCAState::GetCurParaFmt() const {
    if (cParaSource == PARA) return &cCurParaFmt;
    return cpCurFmt ? &cpCurFmt->cPara : nullptr;
}

// Margins that meet or cross give 0 instead of wrapping round in 16 bits. Left 1000 and right 9000
// give 8000; left 9000 and right 1000 give 0.
uint16_t CDCAState::GetLineWidth() const {
    const Para* para = GetCurParaFmt();
    if (para == nullptr) {
        AssertFailed("LNULL!=cpCurFmt", "dca_stat", __LINE__);
        return 0;
    }
    return para->cRightMargin > para->cLeftMargin ? static_cast<uint16_t>(para->cRightMargin - para->cLeftMargin)
                                                  : 0;
}

// Passes line spacing, tabs and font to the host in that order and stops at the first nonzero
// result. A text without a tab set object just skips the tabs, while a missing format, text or
// typestyle gives 16.
int16_t CDCAState::ApplyParaFormat() {
    const Para* para = GetCurParaFmt();
    if (para == nullptr) return 16;
    const int16_t lines = para->cLines.ToHostText();
    if (lines != 0) return lines;
    CFText* text = GetText();
    if (text == nullptr) return 16;
    if (CFChangeNode* node = text->GetObject(changekind::kTabSet, nullptr)) {
        const int16_t tabs = cTabSet.ToHost(static_cast<CFTabSet*>(node), 1);
        if (tabs != 0) return tabs;
    }
    const CDCATypestyle* typestyle = GetActiveTypestyle();
    return typestyle ? ApplyTypestyleFont(*typestyle) : 16;
}

CFText* CDCAState::GetText() const { return cpContainer ? cpContainer->GetStream() : nullptr; }

// 0xFFFF stands for an empty container stack.
uint16_t CDCAState::CurrentKind() const { return cpContainer ? cpContainer->GetKind() : 0xFFFF; }

void CDCAState::StartParagraph() {
    SetParagraphFlags(1);
    if (cDirection == 0) {
        if (CFText* text = GetText()) {
            const uint8_t paraBegin = PARA_BEGIN;
            text->Add(&paraBegin, 1);
        }
        if (CurrentKind() != containerkind::kNote && cpCurrentStyle != nullptr) SetParagraphStyleName(cpCurrentStyle);
    }
    cHorzPos = 0;
}

// All line flags are replaced by kReset, and white space still waiting is dropped, not flushed.
// SetParagraphFlags(1) later takes kReset away.
void CDCAState::ResetForParagraph() {
    cLineFlags = lineflag::kReset;
    cLineWord = 0;
    if (cDirection == 0) {
        CFText* text = GetText();
        DCA_CHECK(text != nullptr, "dca_stat");
        EmptyWhiteSpace();
        // These alignments end with the paragraph: the host object is told to revert to the
        // style's own. Other codes carry over.
        if (cAlignmentCode == 4 || cAlignmentCode == 8 || cAlignmentCode == 0x800 || cAlignmentCode == 0x400) {
            cAlignmentCode = 0;
            if (CFChangeNode* node = text ? text->GetObject(changekind::kAlignment, nullptr) : nullptr)
                node->SetRevertToStyle(1);
        }
    }
    cHorzPos = 0;
}

void CDCAState::LineStart() {
    cHorzPos = 0;
    cLineFlags = static_cast<uint16_t>((cLineFlags | lineflag::kLineStart) & ~lineflag::kFirstLine);
}

// Capacity is a 16-bit count, so growth is refused above 65407, where adding 128 would overflow.
// On failure the old buffer and its contents stay as they were.
int16_t CDCAState::GrowWhiteSpaceBuffer() {
    if (cWhiteSpaceCapacity > 0xFFFF - 128) return 16;
    const uint16_t capacity = static_cast<uint16_t>(cWhiteSpaceCapacity + 128);
    uint8_t* grown = new (std::nothrow) uint8_t[capacity];
    if (grown == nullptr) return 16;
    // Taken as an offset before the old buffer is deleted, since cpPos points into it. The closing
    // zero is not copied; AppendWhiteSpace writes it anew.
    const size_t held = static_cast<size_t>(cpPos - cpWhiteSpaceBuf);
    memcpy(grown, cpWhiteSpaceBuf, held);
    delete[] cpWhiteSpaceBuf;
    cpWhiteSpaceBuf = grown;
    cpPos = grown + held;
    cpEnd = grown + capacity;
    cWhiteSpaceCapacity = capacity;
    return 0;
}

int16_t CDCAState::AppendWhiteSpace(uint8_t ch) {
    if (cpWhiteSpaceBuf == nullptr || cpPos == nullptr || cpEnd == nullptr) return 16;
    // Two bytes are needed: the character and the zero kept after it.
    if (cpEnd - cpPos < 2) {
        const int16_t grown = GrowWhiteSpaceBuffer();
        if (grown != 0) return grown;
    }
    *cpPos++ = ch;
    *cpPos = 0;
    return 0;
}

int16_t CDCAState::FlushWhiteSpace() {
    CFText* text = GetText();
    DCA_CHECK(text != nullptr, "dca_stat");
    if (text == nullptr || cpWhiteSpaceBuf == nullptr) return 16;
    const CDCATabSet& tabs = (cParaSource == MASTER && cpCurFmt) ? cpCurFmt->cTabs : cTabSet;
    const CDCATypestyle* typestyle = GetActiveTypestyle();
    bool any = false;
    for (const uint8_t* p = cpWhiteSpaceBuf; p < cpPos; ++p) {
        if (*p == 9) {
            const uint8_t tab = TAB;
            text->Add(&tab, 1);
            cHorzPos = tabs.NextTabPosition(cHorzPos);
        } else {
            text->Add(p, 1);
            cHorzPos = static_cast<uint16_t>(cHorzPos + (typestyle ? typestyle->cWidth : 144));
        }
        any = true;
    }
    if (any) text->Send();
    EmptyWhiteSpace();
    return 0;
}

// Writing a line end and standing at a line start exclude each other, so switching on clears the
// other flag. Switching off does not restore it.
void CDCAState::SetFlagBit2(int16_t on) {
    if (on) cLineFlags = static_cast<uint16_t>((cLineFlags & ~lineflag::kLineStart) | lineflag::kWritingLineEnd);
    else cLineFlags &= static_cast<uint16_t>(~lineflag::kWritingLineEnd);
}

void CDCAState::SetParagraphFlags(int16_t on) {
    if (on) {
        cLineFlags |= lineflag::kParaStarted | lineflag::kLineStart | lineflag::kFirstLine;
        cLineFlags &= static_cast<uint16_t>(~(lineflag::kWritingLineEnd | lineflag::kReset));
    } else {
        cLineFlags &= static_cast<uint16_t>(~(lineflag::kLineStart | lineflag::kDirect1));
    }
}

void CDCAState::SetPendingControl(uint16_t code, int16_t isByte) {
    if (isByte) {
        SetPendingByte(static_cast<uint8_t>(code));
        return;
    }
    // The byte of each single-byte control id 0-24 (12 has none), and of 59.
    static const int16_t kBytes[] = {0x16, 0x15, 0x2B, 0x05, 0x60, 0x25, 0x33, 0x39, 0x36, 0x00, 0xE1, 0x0C, -1,
                                     0x06, 0x3A, 0x41, 0x38, 0xCA, 0x40, 0x09, 0x2F, 0x3F, 0x1A, 0x23, 0x0D};
    const int16_t byte = code < sizeof kBytes / sizeof kBytes[0] ? kBytes[code] : code == 59 ? 0xFF : -1;
    if (byte >= 0) {
        SetPendingByte(static_cast<uint8_t>(byte));
        return;
    }
    cbLastControlValid = 0;
}

// Takes ownership of the container, which must not be null. When the stack is full it is deleted
// and 16 returned, so the caller must not touch it after a failure. With replace the whole stack
// is emptied first.
int16_t CDCAState::SetCurrentContainer(CDCAContainer* container, int16_t replace) {
    if (replace) {
        while (cpContainer != nullptr) PopContainer();
    }
    if (cContainerDepth >= kMaxContainerDepth) {
        delete container;
        return 16;
    }
    container->cpPrevious = cpContainer;
    cpContainer = container;
    ++cContainerDepth;
    return 0;
}

int16_t CDCAState::PopContainer() {
    CDCAContainer* top = cpContainer;
    if (top == nullptr) return 0;
    // Unlinked before deletion, so that cpContainer never points at an object being destroyed.
    cpContainer = top->cpPrevious;
    --cContainerDepth;
    delete top;
    return 0;
}

// The name is cached in cpPrinter, which keeps ownership; callers must not free it. The host is
// asked only when nothing usable is cached.
const char* GetPrinterName() {
    if (cpPrinter != nullptr && cpPrinter[0] != 0) return cpPrinter;
    delete[] cpPrinter;
    cpPrinter = nullptr;
    SELECT(2, static_cast<const unsigned char*>(nullptr));
    SELECT(91, static_cast<const unsigned char*>(nullptr));
    unsigned char* name = GETSTRINGPROPERTY(29);
    DCA_CHECK(name != nullptr, "dca_stat");
    // One for each SELECT above, so the host's selection is balanced again before the name is
    // used.
    DESELECT();
    DESELECT();
    const size_t length = name ? strnlen(reinterpret_cast<const char*>(name), 255) : 0;
    const char* chosen = length ? reinterpret_cast<const char*>(name) : kDefaultPrinter;
    const size_t size = length ? length + 1 : 80;
    // The buffer is zeroed, which supplies the terminator that the copy below leaves out. A host
    // name of 300 characters is cut to 255 and gets 256 bytes.
    cpPrinter = new (std::nothrow) char[size]();
    if (cpPrinter != nullptr) memcpy(cpPrinter, chosen, length ? length : sizeof kDefaultPrinter - 1);
    // Freed only after the copy, because chosen may point into it.
    if (name != nullptr) QpFreeString(name);
    return cpPrinter ? cpPrinter : kDefaultPrinter;
}

// Gives the export layout only while it is the local layout of the current text, otherwise null.
CFPageLayout* LayoutBeingFilled() {
    CFText* text = gpDCAState ? gpDCAState->GetText() : nullptr;
    if (gpExportLayout == nullptr || text == nullptr) return nullptr;
    return static_cast<CFLayoutTag*>(gpExportLayout) == text->cpLocalLayout ? gpExportLayout : nullptr;
}

void SelectInputStream() { gpInStream = gpStreamMngr ? gpStreamMngr->GetStream() : nullptr; }

int16_t StartConversion(CFilterInformation* info, int16_t direction) {
    gpDCAState = new (std::nothrow) CDCAState(info);
    if (gpDCAState == nullptr || !gpDCAState->IsUsable() || gpCodeSet == nullptr || gpStyleTable == nullptr ||
        gpFontMap == nullptr)
        return 1;
    gpStreamCallbacks = new (std::nothrow) CDCACallbacks(info->FileCallBackHandle());
    if (gpStreamCallbacks == nullptr) return 1;
    gpDCAState->cDirection = direction;
    return 0;
}

void ReleaseConversion() {
    ReleaseFilterObjects();
    delete gpDCAState;
    gpDCAState = nullptr;
}

void ReleaseFilterObjects() {
    delete gpResources;
    gpResources = nullptr;
    delete gpStyleTable;
    gpStyleTable = nullptr;
    delete gpCodeSet;
    gpCodeSet = nullptr;
    if (cpPrinter != nullptr && strcmp(cpPrinter, kDefaultPrinter) == 0) {
        delete[] cpPrinter;
        cpPrinter = nullptr;
    }
    if (gpStreamMngr != nullptr) {
        gpStreamMngr->CloseHost();
        delete gpStreamMngr;
        gpStreamMngr = nullptr;
    }
    gpInStream = nullptr;
    delete gpPMF;
    delete gpAMF;
    delete gpFormatUnit;
    gpPMF = gpAMF = gpFormatUnit = nullptr;
    delete gpStreamCallbacks;
    gpStreamCallbacks = nullptr;
    delete gpVersion;
    gpVersion = nullptr;
    gpBlackBox = nullptr;
    gpCurMaster = nullptr;
    cpCurFmt = nullptr;
    gbDocStarted = 0;
    gpExportLayout = nullptr;
    delete gpLineBuffer;
    gpLineBuffer = nullptr;
}
