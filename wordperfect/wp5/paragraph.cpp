/*
 * Turns soft breaks, tab codes and indent codes into host text, tabs and indents, and counts the
 * leading tabs and indents that follow a code. Tab and indent positions arrive measured from the
 * page's edge and are made relative to the left edge that ImportColumnLeft gives. Indents and tabs
 * of the leading type go on to ImportLeadingTabs with a starting count of 1 or -1. ScanTabsAhead
 * keeps the same signs: it adds one for an indent and takes one off for a leading tab.
 */
#include "wordperfect/wp5/paragraph.h"

#include "blackbox/basic_layout.h"
#include "blackbox/indent.h"
#include "blackbox/page_layout.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/scan_source.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

constexpr uint8_t kIndentCode = 0xC2;
constexpr uint8_t kTabCode = 0xC1;
// Tab code data: flags at 0, the tab position word at 3.
constexpr uint16_t kTabFlags = 0;
constexpr uint16_t kTabPosition = 3;
constexpr uint16_t kTabData = 5;

// The single-byte codes that end a look-ahead.
bool SingleEndsScan(uint8_t b) {
    // ScanTabsAhead asks this only for bytes below 0xC0 outside 0x20 to 0x7F; one that is not
    // listed is stepped over as a code of a single byte.
    switch (b) {
    case 0x02: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x87: case 0x88: case 0x8C: case 0x8D: case 0x8E:
    case 0x90: case 0x91: case 0x92: case 0x93: case 0x94: case 0x95:
    case 0x98: case 0x99: case 0x9B: case 0xA0:
    case 0xA9: case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE:
        return true;
    default:
        return false;
    }
}

// The variable-length codes that end a look-ahead.
bool VarEndsScan(uint8_t b, uint8_t sub) {
    // Codes not named here are jumped by their length word: a tab set (0xD0/4) or a header (0xD5)
    // leaves the scan running, while a note (0xD6) or a forced page (0xD3/7) ends it.
    switch (b) {
    case 0xD0: return sub == 1 || sub == 6 || sub == 7;
    case 0xD3: return sub == 7;
    case 0xD9: return sub == 0 || sub == 2 || sub == 4;
    case 0xD6: case 0xD7: case 0xD8: case 0xDA: case 0xDC: case 0xDD: return true;
    default: return false;
    }
}

}  // namespace

int32_t ImportSoftBreak(CWPCode* code, CFText* text) {
    (void)text;
    CWPState* state = WPState();
    if (code != nullptr && code->cpText != nullptr) {
        const uint8_t byte = ' ';
        code->cpText->Add(&byte, 1);
    }
    int32_t result = 0;
    // With newspaper columns on, the break is a column break. A parallel
    // column ends only at a hard page: there the space is all.
    CWPColumns* columns = ColumnsOn();
    if (code != nullptr && columns != nullptr && !columns->cbParallel)
        result = ImportColumnBreak(code->cpText, CodeStringAfter(code), static_cast<int32_t>(code->cAvailable), columns);
    UseUpCentring(state);
    if (state != nullptr) state->cbPageBreakMet = 1;
    return result;
}

void ImportTabCode(CWPCode* code, uint8_t flags, uint16_t position) {
    CFText* text = code ? code->cpText : nullptr;
    if (text == nullptr) return;
    text->Send();
    const int32_t host = HostFromWP(position);
    const int32_t left = ImportColumnLeft(WPState());
    // A tab left of the column's edge is put at 0: with the edge at 1440, host position 2160 gives
    // 720 and 1000 gives 0.
    const int32_t at = left < host ? host - left : 0;

    CFTab::alignStyle alignment = CFTab::LEFT;
    switch (flags >> 6) {
    case kTabTypeLeft:
        alignment = CFTab::LEFT;
        break;
    case kTabTypeRight:
        // Type 1 covers two alignments: flags 0x40 give NUMERIC, 0x48 or 0x60 give RIGHT. The
        // leader bit 0x10 plays no part in the choice, so 0x58 is RIGHT with dots.
        alignment = (flags & 0x20) || (flags & 0x08) ? CFTab::RIGHT : CFTab::NUMERIC;
        break;
    case kTabTypeCenter:
        alignment = CFTab::CENTER;
        break;
    default:
        ImportLeadingTabs(code, position, -1);
        return;
    }
    const CFTab::leaderStyle leader = (flags & 0x10) ? CFTab::DOT : CFTab::NONE;

    AddTabAt(code, at, alignment, leader);
}

void ImportIndent(CWPCode* code, uint8_t flags, uint16_t position, uint16_t rightIndent) {
    CFText* text = code ? code->cpText : nullptr;
    if (text == nullptr) return;
    text->Send();
    CFIndent* indent = TextIndent(text);
    if (indent != nullptr) {
        const int32_t left = ImportColumnLeft(WPState());
        // Unlike a tab, the indent may come out negative, when the position lies left of the
        // column's edge. The subtraction runs in 64 bits and is clamped afterwards, so it cannot
        // overflow.
        indent->SetVal(&indent->cRest, ClampToInt32(static_cast<int64_t>(HostFromWP(position)) - left),
                       CFIndent::CHANGE_REST);
        if (flags & 0x01) {
            int64_t right = HostFromWP(rightIndent);
            // Without CHANGE_RIGHT in the revert flag the new right indent adds to the one in
            // force (720 on top of 720 gives 1440); with it, the new value stands alone.
            if (!(indent->cRevertFlag & CFIndent::CHANGE_RIGHT)) right += indent->cRight;
            indent->SetVal(&indent->cRight, ClampToInt32(right), CFIndent::CHANGE_RIGHT);
        }
    }
    ImportLeadingTabs(code, position, 1);
}

int16_t ScanTabsAhead(CWPCode* code, int16_t count, uint16_t* position) {
    if (code == nullptr) return LeadingTabBound(count);
    CWPState* state = WPState();
    CWPScanSource source(code, state ? state->cpStream : nullptr);
    int32_t n = count;
    uint8_t b = 0;
    while (source.ReadCodeByte(&b)) {
        if (b >= 0x20 && b <= 0x7F) break;
        if (b < 0xC0) {
            if (SingleEndsScan(b)) break;
            continue;
        }
        if (b < 0xD0) {
            if (b == 0xC0 || b == 0xC6 || b == 0xC7) break;
            // The code byte is already read, so one less than the total remains; a tab's five data
            // bytes come off that again before the skip.
            const uint16_t length = static_cast<uint16_t>(FixedCodeTotalLength(b) - 1);
            if (b == kTabCode) {
                uint8_t data[kTabData];
                if (!source.Read(data, kTabData) || !source.Skip(length - kTabData)) break;
                if ((data[kTabFlags] >> 6) == kTabTypeLeading) {
                    // A later leading tab overwrites position, so the caller gets the last one's;
                    // with none found, position keeps its value. Starting at 1, an indent and then
                    // a leading tab take the count to 2 and back to 1.
                    --n;
                    if (position != nullptr)
                        *position = static_cast<uint16_t>(data[kTabPosition] | (data[kTabPosition + 1] << 8));
                }
            } else {
                if (!source.Skip(length)) break;
                if (b == kIndentCode) ++n;
            }
            if (n > kMaxLeadingTabs || n < -kMaxLeadingTabs) break;
            continue;
        }
        uint8_t header[3];
        if (!source.Read(header, 3)) break;
        if (VarEndsScan(b, header[0])) break;
        // The length counts the bytes after the length word, including the closing length word,
        // subfunction and code byte, which alone make 4.
        const uint16_t length = static_cast<uint16_t>(header[1] | (header[2] << 8));
        // A length word below 4 is no code: the scan cannot go past it.
        if (length < 4 || !source.Skip(length)) break;
    }
    return LeadingTabBound(n);
}
