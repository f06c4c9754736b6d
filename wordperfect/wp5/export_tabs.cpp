// Tab sets on export: the 5.x tab-set code.
#include "blackbox/black_box.h"
#include "blackbox/page_layout.h"
#include "blackbox/style.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "wordperfect/wp5/export_format.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

// Data of the tab-set code: 100 bytes not used, 40 position words, 20 type
// bytes of two stops each, then the words 0 and 0xFFFF. The slots after
// the last stop hold the end-of-list marks: the type nibble 15 (what the
// import reads as the end) and the position 0xFFFF; a stop's own position
// stays below that mark.
enum : uint16_t {
    kPositionsOffset = 100,
    kPositionCount = 40,
    kTypesOffset = 180,
    kTypeBytes = 20,
    kTrailerOffset = 200,
    kTabSetData = 204,
    kEndPosition = 0xFFFF,
    kLastStopPosition = 0xFFFE,
};
enum : uint8_t { kEndType = 0x0F, kEndTypes = 0xFF };

}  // namespace

uint8_t TabTypeCode(const CFTab* tab) { return TabTypeByte(tab, 4); }

int16_t WriteTabSet(CFTabSet* tabSet, CFText* stream, CWPVarCode* code) {
    if (tabSet == nullptr || !tabSet->ChangeOn()) return 1;
    if (code == nullptr || code->cpData == nullptr || code->cDataLength < kTabSetData + 4) return 1;
    const int32_t leftMargin = TwipsToWP(PageLeftMargin());
    CFTabSet inForce;
    const CFTabSet* stops = tabSet;
    if (tabSet->cNumber == CFTabSet::kNotSet) {
        FindTabSet(stream, &inForce);
        stops = &inForce;
    }
    uint8_t* data = code->cpData;
    for (uint16_t i = 0; i < kTabSetData; ++i) data[i] = 0;
    for (uint16_t i = 0; i < kPositionCount; ++i) PutWord(data + kPositionsOffset + 2 * i, kEndPosition);
    for (uint16_t i = 0; i < kTypeBytes; ++i) data[kTypesOffset + i] = kEndTypes;
    uint16_t index = 0;
    for (const CFTab* tab = stops->FirstTab(); tab != nullptr && index < kPositionCount; tab = tab->NextTab()) {
        uint16_t position = WPWord(HostToWPSigned(tab->cPosition) + leftMargin);
        if (position > kLastStopPosition) position = kLastStopPosition;
        PutWord(data + kPositionsOffset + 2 * index, position);
        const uint8_t type = TabTypeCode(tab);
        uint8_t& types = data[kTypesOffset + index / 2];
        // An odd last stop leaves the end mark in the low nibble.
        types = static_cast<uint8_t>(index % 2 == 0 ? (type << 4) | kEndType : (types & 0xF0) | type);
        ++index;
    }
    PutWord(data + kTrailerOffset, 0);
    PutWord(data + kTrailerOffset + 2, 0xFFFF);
    return WriteCheckedCode(code);
}
