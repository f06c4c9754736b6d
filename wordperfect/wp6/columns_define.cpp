// The 6.x column definition: widths and gutters, fixed or proportional,
// laid over the page or a frame.
#include "blackbox/basic_layout.h"
#include "blackbox/frame.h"
#include "blackbox/text.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp6/columns.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

// A proportional item is a fraction of this value, so 0xFFFF is the full share and 0x8000 of 8640
// twips gives 32768 * 8640 / 65535 = 4320.
constexpr uint32_t kWhole = 0xFFFF;
constexpr uint8_t kParallel = 2;
constexpr uint8_t kParallelProtected = 3;
constexpr uint8_t kBalanced = 1;

// An item is three bytes: a kind byte, nonzero for a fixed length and 0 for a share, then this
// word, low byte first.
uint16_t ItemWord(const uint8_t* item) { return static_cast<uint16_t>(item[1] | (item[2] << 8)); }

uint16_t Twips(int32_t host) { return ColumnTwips(host); }

// The area the columns share: its width and the offsets of its left and
// right edges, twips.
struct Area {
    int32_t cWidth = 0;
    int32_t cLeft = 0;
    int32_t cRight = 0;
};

// The frame counts only when the text is a frame stream whose layout really is a CFFrame;
// otherwise the page serves. With neither, the area stays zero and only fixed lengths give a
// width.
Area ColumnArea(CFText* text, const CWPPage* page) {
    Area area;
    CFFrame* frame = text != nullptr && text->cStreamType == CFText::kFrame && text->StreamHasLayout(0)
                         ? dynamic_cast<CFFrame*>(text->GetLayout())
                         : nullptr;
    if (frame != nullptr) {
        const CFLayoutMargins* outer = frame->cpExternalMargins;
        area.cWidth = Twips(frame->cWidth);
        // The external margins come off the frame's own, so an edge offset can turn out negative
        // and is kept signed.
        area.cLeft = Twips(frame->cMargins.GetLeft()) - (outer ? Twips(outer->GetLeft()) : 0);
        area.cRight = Twips(frame->cMargins.GetRight()) - (outer ? Twips(outer->GetRight()) : 0);
    } else if (page != nullptr) {
        area.cWidth = page->cWidth;
        area.cLeft = page->cLeftMargin;
        area.cRight = page->cRightMargin;
    }
    return area;
}

}  // namespace

// Fills the entries in passes that build on one another: fixed widths and gutters, proportional
// widths, edges and margins, then the parallel widths. A count of 0 or too few item bytes returns
// 0 before anything is changed.
int16_t CWPColumns::Define(CFText* text, uint8_t type, uint8_t count, const uint8_t* items, uint32_t available) {
    if (items == nullptr) available = 0;
    // A width per column and a gutter between two.
    if (count == 0 || available / 3 < 2u * count - 1u) return 0;
    if (!ReplaceEntries(count)) return 0;
    cbDefinitionSeen = 0;
    cbDefined = 1;
    cCount = count;
    cbParallel = type == kParallel || type == kParallelProtected ? 1 : 0;
    cbBlockProtect = type == kParallelProtected ? 1 : 0;
    cbBalanced = !cbParallel && type == kBalanced ? 1 : 0;

    const Area area = ColumnArea(text, cpPage);
    // Proportional gutters share this width between the margins; proportional widths share only
    // what the gutters leave, so gutters are settled first.
    const int64_t between = static_cast<int64_t>(area.cWidth) - area.cLeft - area.cRight;
    // Fixed lengths and gutters first; proportional widths share the rest.
    int64_t used = static_cast<int64_t>(area.cLeft) + area.cRight;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t* width = items + 6u * i;
        if (width[0] != 0) {
            cpEntries[i].cWidth = WPToTwips(ItemWord(width));
            used += cpEntries[i].cWidth;
        }
        // The last column has no gutter item; reading on would pass the bytes checked above.
        if (i + 1 == count) break;
        const uint8_t* gutter = width + 3;
        const int64_t g = gutter[0] != 0 ? WPToTwips(ItemWord(gutter)) : ItemWord(gutter) * between / kWhole;
        // Margins wider than the area make the share negative; it becomes 0.
        cpEntries[i].cGutter = ClampColumnWord(static_cast<int32_t>(g < 0 ? 0 : g));
        used += cpEntries[i].cGutter;
    }
    // With a width of 12240, margins of 1440 and a fixed gutter of 720, used is 3600 and rest
    // 8640, so two half shares are 4320 twips apiece.
    const int64_t rest = static_cast<int64_t>(area.cWidth) - used;
    for (uint8_t i = 0; i < count; ++i) {
        const uint8_t* width = items + 6u * i;
        if (width[0] == 0) {
            const int64_t w = ItemWord(width) * rest / kWhole;
            cpEntries[i].cWidth = ClampColumnWord(static_cast<int32_t>(w < 0 ? 0 : w));
        }
    }
    int64_t at = area.cLeft;
    cpEntries[0].cLeftMargin = 0;
    for (uint8_t i = 0; i < count; ++i) {
        CWPColumnEntry& e = cpEntries[i];
        e.cLeftEdge = ClampColumnWord(static_cast<int32_t>(at));
        at += e.cWidth;
        if (i + 1 < count) {
            // An odd gutter of 721 splits into 360 here and 361 for the next column, so the halves
            // still add up.
            e.cRightMargin = static_cast<uint16_t>(e.cGutter / 2);
            cpEntries[i + 1].cLeftMargin = static_cast<uint16_t>(e.cGutter - e.cRightMargin);
            e.cRightEdge = ClampColumnWord(static_cast<int32_t>(at));
            at += e.cGutter;
        } else {
            e.cGutter = 0;
            e.cRightMargin = 0;
            // Taken from the area, not the running sum, so that shares rounded down do not leave
            // the last column short of the right margin.
            e.cRightEdge = ClampColumnWord(static_cast<int32_t>(area.cWidth - area.cRight));
        }
    }
    // Comes last because the edges are laid out from the text widths. Two columns of 4320 with a
    // 720 gutter become 4680 each.
    if (cbParallel)
        for (uint8_t i = 0; i < count; ++i)
            cpEntries[i].cWidth = ClampColumnWord(static_cast<int32_t>(cpEntries[i].cWidth) + cpEntries[i].cLeftMargin +
                                                  cpEntries[i].cRightMargin);
    return 1;
}

int32_t ImportColumnDefCode(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPColumns* columns = state != nullptr ? state->cColumns.Get() : nullptr;
    if (columns == nullptr || code == nullptr || code->cpText == nullptr) return 0;
    // Open columns are ended before the definition is read, so a one-column definition closes them
    // and then leaves at the count test.
    if (columns->cbColumnsOn) {
        EndParallelColumns(columns, code->cpText);
        state->cbParagraphStart = 1;
    }
    const CWPDataView d = CodeDataView(code);
    uint8_t type = 0, count = 0;
    if (!d.Byte(3, &type) || !d.Byte(8, &count) || count < 2) return 0;
    const CWPDataView items = d.From(9);
    if (!columns->Define(code->cpText, type, count, items.Bytes(0, items.Size()), items.Size())) return 0;
    // Past the code's own bytes in a code string.
    const uint8_t* data = CodeStringAfter(code);
    // The length test keeps the subtraction below from going under zero; if it fails, the columns
    // start with no bytes after them.
    const uint8_t* rest = data != nullptr && code->cAvailable >= code->cDataLength ? data + code->cDataLength : nullptr;
    const int32_t length = rest != nullptr ? static_cast<int32_t>(code->cAvailable - code->cDataLength) : 0;
    return StartParallelColumns(code->cpText, 0, rest, length, columns);
}
