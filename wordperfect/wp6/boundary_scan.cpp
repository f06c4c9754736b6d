// The 6.x look-ahead to the next column or table boundary: codes are
// passed by their frames, from a code string or from the input (put back).
#include "wordperfect/wp6/boundary_scan.h"

#include "wordperfect/code_frame.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

// Measures how many bytes lie ahead of the next boundary without consuming them. ScanToBoundary
// steps from code to code by frame, taking each head from a code string or from the input stream,
// and asks a predicate whether to stop there. ScanToColumnEnd supplies the column predicate below,
// which tests the kind before the code and, for variable-length codes, the subgroup too.
bool IsColumnBoundary(uint8_t code, uint8_t sub, int16_t kind) {
    if (kind == CWPCode::kSingle) return code == 0xB4 || code == 0xB7 || code == 0xB8 || (code >= 0xC7 && code <= 0xCB);
    if (kind != CWPCode::kVariable) return false;
    if (code == 0xD2) return sub == 2;
    if (code == 0xD0) return sub == 3 || (sub >= 5 && sub <= 9) || sub == 24 || sub == 25 || sub == 28;
    return false;
}

bool IsCellBoundary(uint8_t code, uint8_t sub, int16_t kind) {
    if (kind == CWPCode::kSingle) return code >= 0xBD && code <= 0xC6;
    if (kind != CWPCode::kVariable) return false;
    if (code == 0xD4) return sub == 42;
    if (code == 0xD0) return sub >= 10 && sub <= 19;
    return false;
}

// One code's head: its first byte, its subgroup (0 but for variable-length
// codes) and its frame.
struct Head {
    uint8_t cCode;
    uint8_t cSub;
    CWPFrame cFrame;
};

// The subgroup is the byte after the code. An empty or incomplete frame returns false, which ends
// the walk and so keeps a zero step from looping for ever.
bool NextFromString(const uint8_t* s, uint32_t at, uint32_t n, Head* head) {
    if (at >= n) return false;
    head->cCode = s[at];
    head->cFrame = FrameCode(s + at, n - at);
    head->cSub = head->cFrame.cKind == CWPCode::kVariable && n - at > 1 ? s[at + 1] : 0;
    return head->cFrame.cTotal != 0 && head->cFrame.cbWhole;
}

bool NextFromInput(CWPStream* in, Head* head) {
    head->cFrame = FrameInputCode(in);
    if (head->cFrame.cTotal == 0 || !head->cFrame.cbWhole) return false;
    const uint32_t at = in->Tell();
    uint8_t bytes[2] = {0, 0};
    const uint32_t got = in->Read(bytes, 2);
    // Puts the position back on the code's first byte, since the caller works out each move from
    // the scan's start.
    in->Seek(at);
    if (got == 0) return false;
    head->cCode = bytes[0];
    head->cSub = head->cFrame.cKind == CWPCode::kVariable ? bytes[1] : 0;
    return true;
}

}  // namespace

int32_t ScanToBoundary(const uint8_t* codeString, int32_t length, bool (*isBoundary)(uint8_t, uint8_t, int16_t),
                       bool trackUndo) {
    bool undo = false;
    uint64_t count = 0;
    Head head{};
    CWPState* state = WPState();
    CWPStream* in = codeString == nullptr && state != nullptr ? state->cpStream : nullptr;
    if (codeString == nullptr && in == nullptr) return 0;
    const uint32_t n = codeString != nullptr && length > 0 ? static_cast<uint32_t>(length) : 0;
    const uint32_t start = in != nullptr ? in->Tell() : 0;
    for (;;) {
        // From the input a positive length bounds the walk too.
        if (in != nullptr && length > 0 && count >= static_cast<uint32_t>(length)) break;
        const bool more = codeString != nullptr ? NextFromString(codeString, static_cast<uint32_t>(count), n, &head)
                                                : NextFromInput(in, &head);
        if (!more || (codeString != nullptr && head.cCode == 0)) break;
        if (!undo && isBoundary(head.cCode, head.cSub, head.cFrame.cKind)) break;
        if (trackUndo && head.cCode == kUndoCode && head.cFrame.cbClosed) {
            uint8_t first = 0;
            if (codeString != nullptr) {
                first = count + 1 < n ? codeString[count + 1] : 0;
            } else {
                const uint32_t at = in->Tell();
                in->Seek(at + 1);
                in->ReadByte(&first);
                in->Seek(at);
            }
            undo = first == 0;
        }
        const uint32_t step = head.cFrame.Step();
        count += step;
        if (count > INT32_MAX) break;
        if (in != nullptr && !in->Seek(start + static_cast<uint32_t>(count))) break;
    }
    if (in != nullptr) in->Seek(start);
    return static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count);
}

int32_t ScanToColumnEnd(const uint8_t* codeString, int32_t length) {
    return ScanToBoundary(codeString, length, &IsColumnBoundary, false);
}

int32_t ScanToCellEnd(const uint8_t* codeString, int32_t length) {
    return ScanToBoundary(codeString, length, &IsCellBoundary, true);
}
