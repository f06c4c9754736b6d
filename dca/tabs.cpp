/*
 * Reads tab stops from the stream into a CDCATabSet, keeps them in twips, and hands them to host
 * tab sets or answers position queries. A position arrives either in twips or as a column number,
 * which is turned into twips with the character width of the current paragraph. ReadVector and
 * ReadTabControl both end in Read: the first settles whether a measure byte leads, the second
 * which set is filled. Nothing here sorts the stops, so the queries answer with the first match in
 * stored order.
 */
#include "dca/tabs.h"

#include "blackbox/tab_set.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "dca/units.h"

namespace {

// Read stores types without a range check, so unlisted values can arrive here; they become LEFT.
CFTab::alignStyle HostAlignment(uint16_t type) {
    switch (type) {
    case 1:
    case 2: return CFTab::NUMERIC;
    case 3: return CFTab::CENTER;
    case 4: return CFTab::RIGHT;
    default: return CFTab::LEFT;
    }
}

// The measure in force: the master's tabs or the state's own set.
uint16_t MeasureInForce() {
    if (gpDCAState == nullptr) return 1;
    if (gpDCAState->cParaSource == MASTER && cpCurFmt != nullptr) return cpCurFmt->cTabs.cMeasure;
    return gpDCAState->cTabSet.cMeasure;
}

}  // namespace

// Gives 144 twips when there is no state or paragraph format, but a stored width of 0 comes back
// as 0, which Read has to guard against.
uint16_t ParagraphCharWidth() {
    const Para* para = gpDCAState ? gpDCAState->GetCurParaFmt() : nullptr;
    if (para == nullptr) return 144;
    uint16_t w = para->cFont.cTypestyle.cWidth;
    if (para->cFont.cTypestyle.cAttribute == 3) w = static_cast<uint16_t>(w * 2);
    return w;
}

// The position is kept even when the type is refused, so the stop stays usable as type 0; AddStop
// relies on this when its check is off.
int16_t CDCATab::Set(uint16_t type, uint16_t position) {
    cPos = position;
    if (type > 5) {
        cType = 0;
        return 15;
    }
    cType = type;
    return 0;
}

int16_t CDCATabSet::Read(CStreamBuf* stream, uint16_t* remaining, int16_t measureFlag) {
    cCount = 0;
    cAllLeft = 1;
    // An empty control clears the stops but leaves the old measure in place.
    if (*remaining == 0) return 0;
    cMeasure = 0;
    if (measureFlag) {
        const int16_t b = stream->GetByte();
        // The measure byte is counted off for both formats but its value is kept for RFT alone.
        if (gpVersion != nullptr && gpVersion->IsRFT()) cMeasure = b == -1 ? 0 : static_cast<uint16_t>(b);
        --*remaining;
    }
    // Only whole three-byte stops are taken; one or two bytes left over stay in *remaining for the
    // caller.
    while (*remaining > 2) {
        uint8_t bytes[3] = {0xFF, 0, 0};
        stream->Read(bytes, 3);
        *remaining = static_cast<uint16_t>(*remaining - 3);
        CDCATab tab;
        tab.cType = bytes[0];
        const uint16_t value = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
        if (MeasureInForce() == 1) {
            tab.cPos = value;
        } else {
            uint16_t v = ParagraphCharWidth();
            if (v == 0) v = 1;
            const CDCAFontRecord* font = gpDCAState ? gpDCAState->GetActiveFont() : nullptr;
            if (font != nullptr && font->cTypestyle.cAttribute == 3) v = static_cast<uint16_t>(v * 6 / 10);
            // Columns count from 1: column 11 at width 144 gives 1440, and column 1 gives 0, which
            // is dropped below.
            tab.cPos = static_cast<uint16_t>(v * (value - 1));
        }
        // Stops beyond the 48th are still read and counted off, so the stream position stays
        // right.
        if (tab.cPos != 0 && cCount < kMaxStops) cStops[cCount++] = tab;
        if (tab.cType != 0) cAllLeft = 0;
    }
    return 0;
}

int16_t CDCATabSet::ReadVector(CStreamBuf* stream, uint16_t* remaining) {
    if (gpVersion != nullptr && gpVersion->IsRFT()) {
        if (*remaining == 0) return 4;
        stream->Skip(1);
        --*remaining;
        return Read(stream, remaining, 1);
    }
    return Read(stream, remaining, 0);
}

int16_t ReadTabControl(uint16_t* controlLen) {
    CDCAState* state = gpDCAState;
    state->cTabSet.cCount = 0;
    CDCATabSet* target = (state->cParaSource == PARA || cpCurFmt == nullptr) ? &state->cTabSet : &cpCurFmt->cTabs;
    return target->Read(gpInStream, controlLen, 1);
}

int16_t CDCATabSet::ToHost(CFTabSet* host, int16_t revert) const {
    if (revert) host->SetRevertToStyle(1);
    const uint16_t w = ParagraphCharWidth();
    for (uint8_t i = 0; i < cCount; ++i) {
        uint16_t p = cStops[i].cPos;
        // A type 4 stop moves one character width to the left; at width 144, 1440 becomes 1296.
        // The value is unsigned, so a smaller position is held at 0 instead of wrapping.
        if (cStops[i].cType == 4) p = p >= w ? static_cast<uint16_t>(p - w) : 0;
        host->Add(TwipsToHost(p), HostAlignment(cStops[i].cType), CFTab::NONE, 1);
    }
    return 0;
}

int16_t CDCATabSet::ToHostStyle(CFTabSet* host) const {
    host->SetRevertToStyle(1);
    const uint16_t w = ParagraphCharWidth();
    const uint8_t n = cCount < 22 ? cCount : 22;
    for (uint8_t i = 0; i < n; ++i) {
        int32_t p = cStops[i].cPos;
        if (cStops[i].cType == 4) p -= w;
        // Unlike in ToHost the position may go negative here (100 less 144 is -44), and the
        // product needs 64 bits because 65535 * 65536 exceeds a signed 32-bit value.
        host->Add(static_cast<int32_t>(static_cast<int64_t>(p) * 65536 / 20), HostAlignment(cStops[i].cType), CFTab::NONE, 1);
    }
    return 0;
}

bool CDCATabSet::EqualsStyle(const CDCATabSet& o) const {
    if (cMeasure != o.cMeasure || cCount != o.cCount || cSecond != o.cSecond || cAllLeft != o.cAllLeft) return false;
    // Slots past the count may hold stale stops, so only the used ones are compared.
    for (uint8_t i = 0; i < cCount; ++i)
        if (cStops[i].cType != o.cStops[i].cType || cStops[i].cPos != o.cStops[i].cPos) return false;
    return true;
}

int16_t CDCATabSet::AddStop(uint16_t type, uint16_t position, int16_t check) {
    if (cCount >= kMaxStops) return 15;
    CDCATab tab;
    const int16_t result = tab.Set(type, position);
    // With check at 0 a refused type is added as type 0, and the 15 is still returned.
    if (check && result != 0) return result;
    cStops[cCount++] = tab;
    return result;
}

uint16_t CDCATabSet::NextTabPosition(uint16_t position) const {
    for (uint8_t i = 0; i < cCount; ++i)
        if (cStops[i].cPos > position) return cStops[i].cPos;
    return position;
}

uint8_t CDCATabSet::FindPosition(uint16_t position) const {
    for (uint8_t i = 0; i < cCount; ++i)
        if (cStops[i].cPos == position) return static_cast<uint8_t>(i + 1);
    return 0;
}

uint8_t CDCATabSet::FindBeyond(uint16_t position) const {
    for (uint8_t i = 0; i < cCount; ++i)
        if (cStops[i].cPos > position) return static_cast<uint8_t>(i + 1);
    return 0;
}
