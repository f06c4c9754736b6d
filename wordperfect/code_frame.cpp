/*
 * Decides where each code in a byte stream ends and whether its tail repeats its head, with all
 * ranges and lengths taken from FilterCodeLayout. FrameCode works on bytes in memory;
 * FrameInputCode reads a head from the stream, has FrameCode judge it, and fetches the closing
 * bytes separately when they lie further on. ClosingMatches makes the same check on a code object
 * already read. Variable-length codes are compared in ClosingAt on both paths.
 */
#include "wordperfect/code_frame.h"

#include "wordperfect/wp_code.h"
#include "wordperfect/wp_stream.h"

int16_t CodeKind(uint8_t b) {
    const CWPCodeLayout& layout = FilterCodeLayout();
    // The order decides if ranges overlap: text wins over variable-length, and that over
    // fixed-length. A byte in no range is a single-byte code.
    if (b >= layout.cFirstText && b <= layout.cLastText) return kCodeText;
    if (b >= layout.cFirstVariable && b <= layout.cLastVariable) return CWPCode::kVariable;
    if (b >= layout.cFirstFixed && b <= layout.cLastFixed) return CWPCode::kFixed;
    return CWPCode::kSingle;
}

uint16_t FixedCodeTotalLength(uint8_t code) {
    const CWPCodeLayout& layout = FilterCodeLayout();
    if (code < layout.cFirstFixed || code > layout.cLastFixed) return 2;
    const uint32_t index = static_cast<uint32_t>(code - layout.cFirstFixed);
    return index < layout.cFixedTotalCount ? layout.cpFixedTotals[index] : layout.cFixedDefaultTotal;
}

uint32_t VarClosingBytes() { return FilterCodeLayout().cbClosingSubfunction ? 4u : 3u; }

uint32_t VarCodeTotal(uint16_t word) {
    // Widened before adding, so a length word of 0xFFFF gives 65,539 instead of wrapping to 3.
    return FilterCodeLayout().cbWordCountsHead ? word : static_cast<uint32_t>(word) + kVarHeadBytes;
}

uint16_t VarCodeWord(uint16_t dataLength) {
    if (!FilterCodeLayout().cbWordCountsHead) return dataLength;
    // Held at 0xFFFF instead of wrapping: a data length of 65,531 gives exactly 65,535, and
    // anything longer gives the same word.
    return dataLength > 0xFFFF - kVarHeadBytes ? 0xFFFF : static_cast<uint16_t>(dataLength + kVarHeadBytes);
}

namespace {

uint16_t WordAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The closing bytes at end (one past the code's last byte) against the
// head's code byte, subfunction and length word.
bool ClosingAt(const uint8_t* end, uint8_t code, uint8_t subfunction, uint16_t word) {
    // The caller must make sure that 3 or 4 bytes, as VarClosingBytes says, lie before end. The
    // word is stored low byte first.
    const uint8_t* p = end - VarClosingBytes();
    if (WordAt(p) != word || end[-1] != code) return false;
    return !FilterCodeLayout().cbClosingSubfunction || p[2] == subfunction;
}

}  // namespace

CWPFrame FrameCode(const uint8_t* bytes, uint32_t n) {
    CWPFrame frame{bytes[0], CodeKind(bytes[0]), 1, 1, 1};
    if (frame.cKind == CWPCode::kFixed) {
        frame.cTotal = FixedCodeTotalLength(bytes[0]);
        frame.cbWhole = frame.cTotal <= n ? 1 : 0;
        frame.cbClosed = frame.cbWhole && bytes[frame.cTotal - 1] == bytes[0] ? 1 : 0;
    } else if (frame.cKind == CWPCode::kVariable) {
        if (n < kVarHeadBytes) return CWPFrame{bytes[0], frame.cKind, 0, 0, 0};
        const uint16_t word = WordAt(bytes + 2);
        frame.cTotal = VarCodeTotal(word);
        // The smallest possible total is 7, or 8 with a closing subfunction. Below that the
        // closing bytes would overlap the head.
        if (frame.cTotal < kVarHeadBytes + VarClosingBytes()) return CWPFrame{bytes[0], frame.cKind, 1, 1, 0};
        frame.cbWhole = frame.cTotal <= n ? 1 : 0;
        frame.cbClosed = frame.cbWhole && ClosingAt(bytes + frame.cTotal, bytes[0], bytes[1], word) ? 1 : 0;
    }
    return frame;
}

CWPFrame FrameInputCode(CWPStream* in) {
    const uint32_t at = in->Tell();
    uint8_t head[kVarHeadBytes];
    const uint32_t n = in->Read(head, kVarHeadBytes);
    if (n == 0) {
        in->Seek(at);
        return CWPFrame{0, kCodeText, 0, 0, 0};
    }
    CWPFrame frame = FrameCode(head, n);
    // When fewer than 4 bytes were read, or the code fits in the head, FrameCode's verdict stands.
    if (n == kVarHeadBytes && frame.cTotal > n) {
        // The closing bytes lie beyond the head: they are read where they end.
        const uint32_t tail = frame.cKind == CWPCode::kVariable ? VarClosingBytes() : 1;
        uint8_t bytes[4];
        // The end is computed in 64 bits so that a position near the 4 GB limit cannot wrap. A
        // fixed code of 10 bytes at position 100 has its last byte read at 109.
        frame.cbWhole = static_cast<uint64_t>(at) + frame.cTotal <= UINT32_MAX && in->Seek(at + frame.cTotal - tail) &&
                                in->Read(bytes, tail) == tail
                            ? 1
                            : 0;
        const bool match = frame.cKind == CWPCode::kVariable
                               ? ClosingAt(bytes + tail, head[0], head[1], WordAt(head + 2))
                               : bytes[0] == head[0];
        frame.cbClosed = frame.cbWhole && match ? 1 : 0;
    }
    // The position is restored whether or not the tail could be read, so a caller can frame a code
    // and then read it from its start.
    in->Seek(at);
    return frame;
}

bool ClosingMatches(const CWPCode& code) {
    if (code.cKind == CWPCode::kFixed) {
        if (code.cDataLength == 0) return true;
        return code.cpData != nullptr && code.cAvailable >= code.cDataLength &&
               code.cpData[code.cDataLength - 1] == code.cCode;
    }
    if (code.cKind != CWPCode::kVariable) return true;
    // The data length includes the closing bytes, so a shorter one cannot hold them. All the data
    // must be present, since the comparison runs back from its end.
    if (code.cDataLength < VarClosingBytes() || code.cpData == nullptr || code.cAvailable < code.cDataLength)
        return false;
    // The expected word is rebuilt from the data length: 10 bytes give 14 where the word counts
    // the head, else 10.
    return ClosingAt(code.cpData + code.cDataLength, code.cCode, code.cSubfunction, VarCodeWord(code.cDataLength));
}
