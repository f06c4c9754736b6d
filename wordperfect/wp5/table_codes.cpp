// Cell borders, the length of a cell's codes, attribute masks and the end
// of a table.
#include "wordperfect/wp5/table_codes.h"

#include "blackbox/basic_layout.h"
#include "blackbox/black_box.h"
#include "blackbox/globals.h"
#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/line.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_units.h"

namespace {

// The test looks at the group byte alone, so a code of either group ends the cell whatever its
// subfunction.
bool EndsCell(uint8_t b) { return b == 0xDC || b == 0xDD; }

// Walks the string one whole code at a time, because a 0xDC, 0xDD or 0 byte inside a longer code
// is data and must not stop the scan.
int32_t ScanCodeString(const uint8_t* s, int32_t length) {
    int32_t p = 0;
    while (p < length) {
        const uint8_t b = s[p];
        if (b == 0) return p;  // a code string ends at its first 0 byte
        if (EndsCell(b)) return p + 1;
        const CWPFrame frame = FrameCode(s + p, static_cast<uint32_t>(length - p));
        // A code cut off by the end of the string cannot be stepped over, so the rest of the
        // string counts as the cell's.
        if (!frame.cbWhole) return length;
        p += static_cast<int32_t>(frame.Step());
    }
    return length;
}

// A look ahead only: the position goes back to the start on the way out, so the caller can then
// read the same bytes it has just measured.
int32_t ScanInput(CWPStream* in) {
    const uint32_t start = in->Tell();
    int32_t count = 0;
    for (;;) {
        const uint32_t at = in->Tell();
        const CWPFrame frame = FrameInputCode(in);
        if (!frame.cbWhole || EndsCell(frame.cCode)) break;
        const uint32_t step = frame.Step();
        // The count must stay within int32_t; a step that would pass 0x7FFFFFFF, or a failed seek,
        // ends the scan with the bytes counted so far.
        if (step > static_cast<uint32_t>(0x7FFFFFFF - count) || !in->Seek(at + step)) break;
        count += static_cast<int32_t>(step);
    }
    in->Seek(start);
    return count;
}

}  // namespace

void ApplyCellBorder(uint16_t border, CFBasicLayout* cell) {
    if (cell == nullptr) return;
    CWPState* state = WPState();
    CFBorderLine& b = cell->cBorder;
    struct Side {
        CFLine* line;
        uint8_t shift;
    } sides[4] = {{&b.cTop, 0}, {&b.cLeft, 3}, {&b.cBottom, 8}, {&b.cRight, 11}};
    // A word of 0x0109 gives style 1 to the top (bits 0-2), left (bits 3-5) and bottom (bits
    // 8-10), and style 0 to the right.
    for (const Side& side : sides) {
        const uint8_t style = static_cast<uint8_t>((border >> side.shift) & 0x07);
        side.line->Set(static_cast<CFLine::style>(BorderLineStyle(style)), 0);
        const uint16_t twips = state && state->cpBoxOptions ? state->cpBoxOptions->LineWidth(style) : 0;
        const int32_t width = static_cast<int32_t>(TwipsToHost(twips));
        // The change flag is raised here only for a width that really differs; without box options
        // the width is 0.
        if (side.line->cWidth != width) {
            side.line->cWidth = width;
            side.line->SetChangeOn();
        }
    }
}

int32_t CellCodeLength(const uint8_t* codeString, int32_t length, CWPStream* input) {
    if (codeString != nullptr) return length > 0 ? ScanCodeString(codeString, length) : 0;
    if (input == nullptr) return 0;
    return ScanInput(input);
}

