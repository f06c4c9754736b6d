/*
 * Holds the current conversion in one module-wide pointer and builds, hands out and frees what
 * that conversion needs. NewWPState tears down the previous state before making another, so at
 * most one made here is current. The constructor locks the host's callback tables, then builds
 * streams, strings, profile access, box options, page and packet store in an order where later
 * objects use earlier ones; Teardown frees them with the streams ahead of the unlock. The box
 * functions work on a table of five box kinds and translate its percentages and 4-bit border
 * styles into the host layout's colour and lines.
 */
#include "wordperfect/wp_state.h"

#include <cstring>

#include "blackbox/basic_layout.h"
#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "filtlib/alloc.h"
#include "filtlib/double_list.h"
#include "filtlib/res_string_mgr.h"
#include "wordperfect/record_store.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

// The conversion in progress.
CWPState* gpWPState = nullptr;

// Profile look-ups name the user's profile.
constexpr uint16_t kIniLocation = USER_INI;

// Each hex digit is one side's style: 0x0055 gives left and right style 0 (no line) and top and
// bottom style 5, which BorderLineStyle maps to a solid line and kLineWidths makes 91 twips wide.
const uint16_t kDefaultBorders[CWPInitialStyle::kBoxKinds] = {0x1111, 0x0055, 0x0055, 0, 0};
const uint16_t kLineWidths[CWPInitialStyle::kWidthPairs] = {0, 19, 56, 19, 19, 91, 180};
constexpr uint8_t kMaxShading = 100;

}  // namespace

CWPState* WPState() { return gpWPState; }
CWPStream* WPStateStream() { return gpWPState != nullptr ? gpWPState->cpStream : nullptr; }
void SetWPState(CWPState* state) { gpWPState = state; }

int16_t OpenExportStreams(CWPState* state) {
    if (state == nullptr || state->cpStream == nullptr || state->cpPacketStream == nullptr ||
        state->cpOutputStream == nullptr)
        return 0;
    // All three opens are attempted even if an earlier one fails, because the results are combined
    // afterwards. Open returns 0 for success, the reverse of this function's own result.
    const int16_t body = state->cpStream->Open();
    const int16_t packets = state->cpPacketStream->Open();
    const int16_t output = state->cpOutputStream->Open();
    return body == 0 && packets == 0 && output == 0 ? 1 : 0;
}

// Needs just the callbacks and the mode of the state, which is why the state's constructor can
// call it on itself before the remaining members are built.
CWPStream* NewTemporaryStream(CWPState* state) {
    STREAMCALLBACKS* callbacks = state != nullptr ? state->cpStreamCallbacks : nullptr;
    if (callbacks == nullptr || callbacks->CreateTempStream == nullptr) return nullptr;
    HostStream temp = callbacks->CreateTempStream();
    if (temp == nullptr) return nullptr;
    CWPStream* stream = QpNew<CWPStream>(callbacks, state->cMode, temp);
    if (stream != nullptr) {
        // From here the stream object owns the host's temporary: its destructor closes it and,
        // with this flag set, removes it as well. Without the flag the temporary would outlive the
        // conversion.
        stream->SetTemporary(1);
    } else if (callbacks->RemoveStream != nullptr) {
        // No object took the host stream over, so it is removed here directly.
        callbacks->RemoveStream(temp);
    }
    return stream;
}

void ReleaseWPState() {
    // The pointer is cleared after the delete, so code run by the teardown still finds the state
    // through WPState().
    delete gpWPState;
    gpWPState = nullptr;
}

CWPState* NewWPState(CFBlackBox* blackBox, int16_t mode) {
    // The old state goes first, so a failure further down leaves no current state rather than the
    // previous one.
    ReleaseWPState();
    CFilterInformation* info = blackBox ? blackBox->GetFiltInfo() : nullptr;
    if (info == nullptr) return nullptr;
    CWPState* state = QpNew<CWPState>(info, mode);
    if (state == nullptr) return nullptr;
    state->cpBlackBox = blackBox;
    // The state becomes current after its constructor has finished. Until then WPState() returns
    // null, so constructors of its sub-objects cannot reach the state that way.
    gpWPState = state;
    return state;
}

// ---- ini access ------------------------------------------------------------------------------------

int16_t CWPIniAccess::GetString(const char* section, const char* key, const char* def, char* buffer,
                                uint16_t size, const char* file) const {
    // The size test also protects the fallback below, where size - 1 is the room left for text
    // before the terminating zero.
    if (buffer == nullptr || size == 0) return 0;
    auto* table = static_cast<CMDBLKCALLBACKS*>(chCmdCallbacks ? GlobalLock(chCmdCallbacks) : nullptr);
    int16_t got = 0;
    if (table != nullptr && table->CBIniGetString != nullptr) {
        got = table->CBIniGetString(section, key, def, buffer, size, kIniLocation, file);
    } else {
        const char* text = def ? def : "";
        size_t n = std::strlen(text);
        // A long default is cut to fit: with size 4, "abcdef" is stored as "abc" plus the zero.
        // The return value stays 0 on this path although the buffer is filled.
        if (n > static_cast<size_t>(size - 1)) n = size - 1u;
        std::memcpy(buffer, text, n);
        buffer[n] = 0;
    }
    // Unlocked whenever the lock succeeded, including when the table lacks the entry, so that each
    // lock is matched.
    if (table != nullptr) GlobalUnlock(chCmdCallbacks);
    return got;
}

uint16_t CWPIniAccess::GetWord(const char* section, const char* key, uint16_t def,
                               const char* file) const {
    auto* table = static_cast<CMDBLKCALLBACKS*>(chCmdCallbacks ? GlobalLock(chCmdCallbacks) : nullptr);
    // The default stands unless the table could be locked and offers the call.
    uint16_t value = def;
    if (table != nullptr && table->CBIniGetWord != nullptr) {
        value = table->CBIniGetWord(section, key, def, kIniLocation, file);
    }
    if (table != nullptr) GlobalUnlock(chCmdCallbacks);
    return value;
}

// ---- box options -------------------------------------------------------------------------------------

CWPBoxOption::CWPBoxOption() : cShading(0), cBorders(0), cWords{0, 0, 0, 0} {
    std::memset(cStyleName, 0, sizeof cStyleName);
}

CWPInitialStyle::CWPInitialStyle(CResStringMgr* strings) : cFinalWidth(1) {
    for (uint16_t i = 0; i < kBoxKinds; ++i) {
        cEntries[i].cBorders = kDefaultBorders[i];
        if (strings != nullptr) {
            strings->GetMessage(kStyleNameId, cEntries[i].cStyleName, CWPBoxOption::kStyleNameSize);
        }
        // Each entry owns a font state of its own, so CopyBoxFont can change one kind without
        // touching the others. The pointer is null if the allocation fails, which CopyBoxFont
        // tests for.
        cEntries[i].cFont.Reset(QpNew<CWPFontState>());
    }
    cEntries[2].cShading = 10;
    for (uint16_t i = 0; i < kWidthPairs; ++i) {
        cLineWidths[i].cWidth = kLineWidths[i];
        cLineWidths[i].cByte = i == 0 ? 0 : 100;
    }
}

// Any byte is accepted: 2 gives 56 from the table, 7 gives cFinalWidth (1 after construction), and
// 8 or more gives the 19 of style 1, so the table is never indexed past its end.
uint16_t CWPInitialStyle::LineWidth(uint8_t style) const {
    if (style < kWidthPairs) return cLineWidths[style].cWidth;
    if (style == kWidthPairs) return cFinalWidth;
    return cLineWidths[1].cWidth;
}

CWPBoxOption* CWPInitialStyle::Entry(uint16_t kind) { return kind < kBoxKinds ? &cEntries[kind] : nullptr; }

void CopyBoxFont(uint16_t kind, CWPInitialStyle* options) {
    CWPBoxOption* entry = options ? options->Entry(kind) : nullptr;
    if (entry == nullptr || !entry->cFont) return;
    CopyCurrentFontState(0, entry->cFont.Get());
}

// Values above 100 are lowered, so 130 is stored as 100; a kind without an entry is ignored.
void SetBoxShading(uint16_t kind, uint8_t percent, CWPInitialStyle* options) {
    CWPBoxOption* entry = options ? options->Entry(kind) : nullptr;
    if (entry != nullptr) entry->cShading = percent > kMaxShading ? kMaxShading : percent;
}

void SetBoxBorder(uint16_t kind, uint16_t borders, CWPInitialStyle* options) {
    CWPBoxOption* entry = options ? options->Entry(kind) : nullptr;
    if (entry != nullptr) entry->cBorders = borders;
}

uint16_t BorderLineStyle(uint8_t style) {
    switch (style) {
        case 0: return CFLine::NO_LINE;
        case 2: return CFLine::LINE_DOUBLE1;
        case 3: return CFLine::LINE_LDASH;
        case 4: return CFLine::LINE_SDASH;
        default: return CFLine::LINE_SOLID;
    }
}

void ApplyBoxOptions(CWPInitialStyle* options, CFBasicLayout* layout, uint16_t kind) {
    CWPBoxOption* entry = options ? options->Entry(kind) : nullptr;
    if (entry == nullptr || layout == nullptr) return;

    // Clamped again because cShading is a public member that can be set without SetBoxShading; a
    // value above 100 would make the unsigned subtraction on the next line wrap.
    const uint32_t shading = entry->cShading > kMaxShading ? kMaxShading : entry->cShading;
    // Shading counts darkness and the colour counts light, hence the inversion. With 10 percent,
    // 90 * 255 / 100 is 229 in whole numbers, or 0xE5, and the packed colour is 0xE5E5E5.
    const uint32_t grey = (100u - shading) * 255u / 100u;
    CFColor& color = layout->cColor;
    // Remembered before the colour is set, so that a switch of the transparent flag, which is
    // written directly, can be marked as a change below.
    const int16_t wasTransparent = color.cbTransparent;
    color.SetRGBL(grey | (grey << 8) | (grey << 16), 1);
    color.cbTransparent = grey == 0 ? 1 : 0;
    if (color.cbTransparent != wasTransparent) color.SetChangeOn();

    // The order must match the border word from its highest digit down: left, right, top, bottom.
    // The shift 12 - 4 * side relies on it.
    CFLine* lines[4] = {&layout->cBorder.cLeft, &layout->cBorder.cRight, &layout->cBorder.cTop,
                        &layout->cBorder.cBottom};
    for (int side = 0; side < 4; ++side) {
        const uint8_t nibble = static_cast<uint8_t>((entry->cBorders >> (12 - 4 * side)) & 0x0F);
        CFLine* line = lines[side];
        line->Set(static_cast<CFLine::style>(BorderLineStyle(nibble)), 0);
        // A side with style 0 has just been set to NO_LINE, so no width is looked up for it.
        if (nibble == 0) continue;
        const int32_t width = static_cast<int32_t>(TwipsToHost(options->LineWidth(nibble)));
        // The width is assigned directly to the member, so the change mark is set by hand, and not
        // when the width is already right.
        if (line->cWidth != width) {
            line->cWidth = width;
            line->SetChangeOn();
        }
    }
}

// A missing layout counts as having no border, and BorderIsUniform likewise answers 1 for it.
int16_t BorderIsNone(const CFBasicLayout* layout) {
    if (layout == nullptr) return 1;
    const CFBorderLine& b = layout->cBorder;
    return b.cLeft.cLine == CFLine::NO_LINE && b.cRight.cLine == CFLine::NO_LINE &&
                   b.cTop.cLine == CFLine::NO_LINE && b.cBottom.cLine == CFLine::NO_LINE
               ? 1
               : 0;
}

int16_t BorderIsUniform(const CFBasicLayout* layout) {
    if (layout == nullptr) return 1;
    const CFBorderLine& b = layout->cBorder;
    const CFLine* others[3] = {&b.cRight, &b.cTop, &b.cBottom};
    // Comparing three sides with the left one is enough, since sides equal to the left are equal
    // to each other. Widths and colours count even where the style is NO_LINE.
    for (const CFLine* line : others) {
        if (line->cLine != b.cLeft.cLine || line->cWidth != b.cLeft.cWidth || line->cRed != b.cLeft.cRed ||
            line->cGreen != b.cLeft.cGreen || line->cBlue != b.cLeft.cBlue) {
            return 0;
        }
    }
    return 1;
}

// ---- the state ----------------------------------------------------------------------------------------

CWPState::CWPState(CFilterInformation* info, int16_t mode)
    : cpStream(nullptr),
      cpPacketStream(nullptr),
      cpOutputStream(nullptr),
      cpFilterInfo(info),
      cpBlackBox(nullptr),
      cpStreamCallbacks(nullptr),
      chStreamCallbacks(0),
      chCmdCallbacks(0),
      chInstance(0),
      cpBoxOptions(nullptr),
      cPacketCount(0),
      cpPackets(nullptr),
      cpStrings(nullptr),
      cpIni(nullptr),
      cIniFileName{},
      cbPendingAlignmentRevert(0),
      cbPendingPageBreak(0),
      cpImportedStyles(nullptr),
      cpActiveStyles(nullptr),
      cpCurrentStyle(nullptr),
      cbInitialStyleDone(0),
      cStylePending(0),
      cReaderState(1),
      cbSubDocument(0),
      cBoldSeen(0),
      cItalicSeen(0),
      cUnderlineMode(0),
      cMode(mode),
      cbTableActive(0),
      cbExportedTextAttribute(0),
      cbLookAheadArmed(1),
      cbParagraphStart(1),
      cbPageBreakMet(1),
      cExportLayoutWords{0, 0},
      cTornDown(false) {
    if (info != nullptr) {
        chStreamCallbacks = info->FileCallBackHandle();
        chCmdCallbacks = info->CmdCallBackHandle();
        chInstance = info->GetInstanceHandle();
    }
    // The table stays locked for the whole life of the state because the streams keep a pointer
    // into it; Teardown releases it.
    if (chStreamCallbacks != 0) cpStreamCallbacks = static_cast<STREAMCALLBACKS*>(GlobalLock(chStreamCallbacks));

    // The strings come first: the profile file name is read from them, the box options take their
    // style names from them, and the page is then given that file name together with cpIni.
    cpStrings = QpNew<CResStringMgr>();
    if (cpStrings != nullptr) cpStrings->GetMessage(kIniFileNameId, cIniFileName, kIniFileNameSize);

    cpIni = QpNew<CWPIniAccess>(chInstance, chCmdCallbacks);
    cpImportedStyles = QpNew<CFDoubleList>();
    cpActiveStyles = QpNew<CFDoubleList>();

    cpBoxOptions = QpNew<CWPInitialStyle>(cpStrings);
    SetPage(QpNew<CWPPage>(reinterpret_cast<const char*>(cIniFileName), cpIni));

    if (cpStreamCallbacks != nullptr) {
        if (mode == kModeImport) {
            // An import reads the host's own stream object. An export writes that object last in
            // line, as cpOutputStream, and collects body and packets in two temporaries.
            cpStream = QpNew<CWPStream>(cpStreamCallbacks, mode, cpStreamCallbacks->StreamObj);
        } else {
            cpOutputStream = QpNew<CWPStream>(cpStreamCallbacks, mode, cpStreamCallbacks->StreamObj);
            cpPacketStream = NewTemporaryStream(this);
            cpStream = NewTemporaryStream(this);
        }
    }

    cpPackets = QpNew<CWPRecordStore>(static_cast<uint16_t>(kPacketBuckets), kPacketPayloadSize);
}

CWPState::~CWPState() { Teardown(); }

void CWPState::SetPage(CWPPage* page) {
    // The columns were built over the old page, so they are dropped before it is freed. With a
    // null page, both end up empty.
    cColumns.Reset();
    cPage.Reset(page);
    if (page != nullptr) cColumns.Reset(QpNew<CWPColumns>(page));
}

// Tests that the objects exist, not that the streams are open; OpenExportStreams does the opening
// for an export.
bool CWPState::IsUsable() const {
    if (cpStreamCallbacks == nullptr || cpStream == nullptr) return false;
    if (cMode == kModeExport) return cpPacketStream != nullptr && cpOutputStream != nullptr;
    return true;
}

void CWPState::Teardown() {
    // Both an explicit call and the destructor end up here; the flag makes the second run do
    // nothing.
    if (cTornDown) return;
    cTornDown = true;

    cFontList.Reset();
    DropPacketTexts(this);
    // The streams close (and temporaries and a decrypted copy go) while the
    // callback table is still locked.
    delete cpStream;
    delete cpPacketStream;
    delete cpOutputStream;
    cpStream = cpPacketStream = cpOutputStream = nullptr;
    // A null table means the lock was never obtained, so there is nothing to unlock.
    if (cpStreamCallbacks != nullptr) GlobalUnlock(chStreamCallbacks);
    cpStreamCallbacks = nullptr;

    delete cpBoxOptions;
    cpBoxOptions = nullptr;
    delete cpImportedStyles;
    delete cpActiveStyles;
    cpImportedStyles = cpActiveStyles = nullptr;
    cpCurrentStyle = nullptr;
    // Columns go before the page they work over, and the page before cpIni, which it was given
    // when built.
    cColumns.Reset();
    cPage.Reset();
    cTable.Reset();

    // Packets are found by number through the store, so they are freed before cpPackets is
    // deleted. Numbers start at 1. If cPacketCount is 65535, the 16-bit counter wraps to 0 after
    // the last packet, and the test for 0 ends the loop.
    for (uint16_t number = 1; number != 0 && number <= cPacketCount; ++number) {
        CWPPacket* packet = LookupPacket(this, number);
        if (packet == nullptr) continue;
        packet->FreeData();
        delete packet;
    }
    cPacketCount = 0;
    delete cpPackets;
    cpPackets = nullptr;

    delete cpStrings;
    cpStrings = nullptr;
    delete cpIni;
    cpIni = nullptr;
    cFootnoteOptions.Reset();
    cEndnoteOptions.Reset();
    cLineSpacing.Reset();
    cBoxNames.Reset();
}
