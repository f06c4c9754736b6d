// The 6.x look-ahead over the codes after a tab or indent: how many tabs
// and indents lead the paragraph before its first content.
#include "wordperfect/code_frame.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/scan_source.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"

namespace {

constexpr uint8_t kTabGroup = 0xE0;
constexpr uint8_t kExtendedChar = 0xF0;

}  // namespace

int16_t ScanTabsAhead(CWPCode* code, int16_t count, uint16_t* position) {
    if (code == nullptr) return LeadingTabBound(count);
    CWPState* state = WPState();
    CWPScanSource source(code, state ? state->cpStream : nullptr);
    int32_t n = count;
    bool undo = false;
    uint8_t b = 0;
    while (source.ReadCodeByte(&b)) {
        bool content = false;
        const int16_t kind = CodeKind(b);
        if (b <= 0x80) {
            // Text, a space and the codes below it are the paragraph's
            // content.
            if (!undo) break;
            continue;
        }
        if (kind == CWPCode::kSingle) {
            if (((b >= 0x81 && b <= 0x89) || (b >= 0xB4 && b <= 0xCF)) && !undo) break;
            continue;
        }
        if (kind == CWPCode::kFixed) {
            const uint16_t length = static_cast<uint16_t>(FixedCodeTotalLength(b) - 1);
            if (b == kExtendedChar && !undo) break;
            if (b == kUndoCode) {
                uint8_t first = 0;
                if (!source.Read(&first, 1) || !source.Skip(length - 1u)) break;
                if (first == 0) undo = true;
                if (first == 1) undo = false;
                continue;
            }
            if (!source.Skip(length)) break;
            continue;
        }
        // Variable-length: subgroup and size word (the code's total).
        uint8_t head[3];
        if (!source.Read(head, 3)) break;
        const uint16_t total = static_cast<uint16_t>(head[1] | (head[2] << 8));
        // A size below the head and closing bytes is no code: the scan
        // cannot go past it.
        if (total < kVarHeadBytes + VarClosingBytes()) break;
        CWPVarCode probe(b, head[0]);
        if (IsParagraphCode(&probe, 0) && b != kTabGroup) content = !undo;
        uint32_t rest = total - kVarHeadBytes;
        if (b == kTabGroup && !undo) {
            if (head[0] & 0x38) ++n;
            if (head[0] <= 0x07) {
                --n;
                // Flags byte, non-deletable size, then the position.
                uint8_t data[5];
                if (rest < sizeof data || !source.Read(data, sizeof data)) break;
                rest -= static_cast<uint32_t>(sizeof data);
                if (position != nullptr) *position = static_cast<uint16_t>(data[3] | (data[4] << 8));
            }
        }
        if (content) break;
        if (!source.Skip(rest)) break;
        if (n > kMaxLeadingTabs || n < -kMaxLeadingTabs) break;
    }
    return LeadingTabBound(n);
}
