/*
 * Reads, imports and writes the function codes of the document area. On import, ReadData settles
 * the data length and fetches the data through AllocData, and the import methods hand the object
 * to the handler function for its kind. On export, PrepareWrite sets length and buffer, the caller
 * fills in the data, and WriteCode frames it. Both directions share AllocData and the current
 * CWPState, whose mode decides whether a new buffer is filled from the input stream.
 */
#include "wordperfect/wp_code.h"

#include "filtlib/alloc.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_style.h"

namespace {

bool ExportMode() {
    CWPState* state = WPState();
    return state != nullptr && state->cMode == CWPState::kModeExport;
}

// Reader states that pick the style slots.
enum : uint16_t { kBeginCodes = 5, kEndCodes = 6 };

}  // namespace

CWPStyle* EndCodeStyle(CWPState* state) {
    if (state == nullptr || state->cReaderState != kEndCodes) return nullptr;
    return state->cpCurrentStyle;
}

void StoreEndCodeCount(CWPState* state, CWPStyle* style, int32_t count) {
    // The field is unsigned: a count of -1 would be stored as 65,535 and the style's end codes
    // would seem to go on.
    if (count < 0) count = 0;
    if (style != nullptr) style->cRemainingEndCodes = static_cast<uint16_t>(count);
    if (count == 0 && state != nullptr && state->cReaderState == kEndCodes) state->cReaderState = kBeginCodes;
}

// ---------------------------------------------------------------------------
// CWPCode

CWPCode::CWPCode(uint8_t code)
    : cCode(code),
      cSubfunction(0),
      cDataLength(0),
      cbCallersData(0),
      cpData(nullptr),
      cKind(0),
      cbDataRead(0),
      cpText(nullptr),
      cAvailable(0),
      cbDataComplete(0) {}

CWPCode::~CWPCode() {
    if (!cbCallersData) delete[] cpData;
    cpData = nullptr;
}

int16_t CWPCode::ReadData() { return 1; }

int32_t CWPCode::Import(int32_t, uint32_t, int16_t) { return 0; }

int32_t CWPCode::ImportInStyleDefinition(int32_t, uint32_t) { return 0; }

int32_t CWPCode::ImportInStyleCodes(int32_t, uint32_t) { return 0; }

int16_t CWPCode::PrepareWrite() { return 0; }

int16_t CWPCode::AllocData(uint16_t n) {
    // Set before the attempt, so that after a short read or a failed allocation ReadData only
    // returns cbDataComplete, 0, and does not read on from a stream that has already moved.
    cbDataRead = 1;
    cDataLength = n;
    // The caller's data is measured, not copied: 6 bytes available for n = 8 give 0.
    if (cbCallersData) {
        cbDataComplete = cAvailable >= n ? 1 : 0;
        return cbDataComplete;
    }
    // A buffer allocated earlier stays owned here, but HasData bounds its use by cDataLength, now
    // 0.
    if (n == 0) {
        cbDataComplete = 1;
        return 1;
    }
    delete[] cpData;
    cpData = QpNewArray<uint8_t>(n);
    cbDataComplete = 0;
    cAvailable = cpData ? n : 0;
    if (cpData == nullptr) return 0;
    CWPState* state = WPState();
    if (state != nullptr && state->cMode == CWPState::kModeImport) {
        CWPStream* input = state->cpStream;
        // A short read leaves zeros above the bytes read.
        if (input == nullptr || input->Read(cpData, n) != n) return 0;
    }
    cbDataComplete = 1;
    return 1;
}

// A handler that reads a word at offset 6 asks for HasData(8), which fails for a cDataLength of 7.
// A count of 0 passes without a buffer, as for a single-byte code.
int16_t CWPCode::HasData(uint32_t count) const {
    if (!cbDataRead || !cbDataComplete || count > cDataLength) return 0;
    return (count == 0 || cpData != nullptr) ? 1 : 0;
}

// The string must outlive the object's use of it. Call this before ReadData: cbDataRead is not
// cleared here, so a fixed or variable-length code already read would only repeat its earlier
// result.
void CWPCode::SetCallersData(const uint8_t* data, uint32_t available) {
    if (!cbCallersData) delete[] cpData;
    // The string stays the caller's: the object only reads through it.
    cpData = const_cast<uint8_t*>(data);
    cbCallersData = 1;
    cAvailable = data ? available : 0;
}

// ---------------------------------------------------------------------------
// CWPSingleCode

CWPSingleCode::CWPSingleCode(uint8_t code) : CWPCode(code) { cKind = kSingle; }

int16_t CWPSingleCode::ReadData() {
    cDataLength = 0;
    cbDataRead = 1;
    cbDataComplete = 1;
    return 1;
}

int32_t CWPSingleCode::Import(int32_t, uint32_t, int16_t) { return ProcessSingleCode(this); }

int32_t CWPSingleCode::ImportInStyleDefinition(int32_t remaining, uint32_t position) {
    return SingleCodeInStyleDefinition(this, remaining, position);
}

int32_t CWPSingleCode::ImportInStyleCodes(int32_t remaining, uint32_t position) {
    CWPState* state = WPState();
    // Style, count and state are taken before Import, because the code's own import may leave the
    // end-code state. The code then counts as one, so 3 becomes 2, and a count of 1 becomes 0 and
    // ends the end codes.
    CWPStyle* style = EndCodeStyle(state);
    const int32_t count = style ? style->cRemainingEndCodes : 0;
    const bool endCodes = state != nullptr && state->cReaderState == kEndCodes;
    const int32_t result = Import(remaining, position, 1);
    // A style without a count is ended by its closing code alone.
    if (endCodes && count > 0) StoreEndCodeCount(state, style, count - 1);
    return result;
}

int16_t CWPSingleCode::PrepareWrite() {
    cDataLength = 0;
    cbDataRead = 1;
    cbDataComplete = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// CWPFixedCode

CWPFixedCode::CWPFixedCode(uint8_t code) : CWPCode(code) { cKind = kFixed; }

int16_t CWPFixedCode::ReadData() {
    if (cbDataRead) return cbDataComplete;
    // The length includes the closing code byte, so the buffer takes that in too: a code of 4
    // bytes in all has cDataLength 3, two data bytes and the closing one, and the stream then
    // stands behind the code.
    SetFixedCodeLength(this);
    return AllocData(cDataLength);
}

int32_t CWPFixedCode::Import(int32_t, uint32_t, int16_t) { return ProcessFixedCode(this); }

int32_t CWPFixedCode::ImportInStyleDefinition(int32_t remaining, uint32_t position) {
    return FixedCodeInStyleDefinition(this, remaining, position);
}

int32_t CWPFixedCode::ImportInStyleCodes(int32_t remaining, uint32_t position) {
    return FixedCodeInStyleCodes(this, remaining, position);
}

int16_t CWPFixedCode::PrepareWrite() {
    SetFixedCodeLength(this);
    return AllocData(cDataLength);
}

// ---------------------------------------------------------------------------
// CWPVarCode

CWPVarCode::CWPVarCode(uint8_t code, uint8_t subfunction, uint8_t* data)
    : CWPCode(code), cbLengthLater(0), cbHeaderRead(0), cbLengthValid(0) {
    cKind = kVariable;
    cSubfunction = subfunction;
    if (data != nullptr) SetCallersData(data, UINT32_MAX);
}

int16_t ReadVarHeader(CWPVarCode* code) {
    if (code == nullptr) return 0;
    if (!code->cbHeaderRead) {
        uint8_t header[3] = {0, 0, 0};
        const uint32_t need = code->cSubfunction == 0 ? 3 : 2;
        if (code->cbCallersData) {
            if (code->cpData == nullptr || code->cAvailable < need) return 0;
            for (uint32_t i = 0; i < need; ++i) header[i] = code->cpData[i];
            // Moving past the header makes cpData start at the first data byte, as an owned buffer
            // does; cAvailable shrinks with it so that AllocData compares the right number.
            code->cpData += need;
            code->cAvailable -= need;
        } else {
            CWPStream* input = WPStateStream();
            if (input == nullptr || input->Read(header, need) != need) return 0;
        }
        const uint8_t* word = header;
        if (need == 3) {
            code->cSubfunction = header[0];
            word = header + 1;
        }
        // What the length word counts depends on the format, so it is first turned into the code's
        // total. A total of 10 less the head of 4 gives cDataLength 6: data and closing bytes
        // together, which ReadData must fetch to reach the next code. A total below the head gives
        // 0 instead of wrapping round.
        const uint32_t total = VarCodeTotal(static_cast<uint16_t>(word[0] | (word[1] << 8)));
        code->cDataLength = static_cast<uint16_t>(total >= kVarHeadBytes ? total - kVarHeadBytes : 0);
        code->cbHeaderRead = 1;
        code->cbLengthValid = total >= kVarHeadBytes + VarClosingBytes() ? 1 : 0;
    }
    return code->cbLengthValid;
}

int16_t CWPVarCode::ReadData() {
    if (ExportMode()) return 0;
    if (cbDataRead) return cbDataComplete;
    if (!ReadVarHeader(this)) return 0;
    return AllocData(cDataLength);
}

int32_t CWPVarCode::Import(int32_t remaining, uint32_t position, int16_t readHeader) {
    return ProcessVarCode(this, remaining, position, readHeader);
}

int32_t CWPVarCode::ImportInStyleDefinition(int32_t remaining, uint32_t position) {
    return VarCodeInStyleDefinition(this, remaining, position);
}

int32_t CWPVarCode::ImportInStyleCodes(int32_t remaining, uint32_t position) {
    return VarCodeInStyleCodes(this, remaining, position);
}

int16_t CWPVarCode::PrepareWrite() {
    SetVarCodeLength(this);
    // A default length of 0 succeeds here without allocating. The writer then has to call
    // AllocData with the real size before it fills in data, as WriteTabCode does.
    return AllocData(cDataLength);
}

// ---------------------------------------------------------------------------
// Lengths and writing

void SetFixedCodeLength(CWPCode* code) {
    if (code == nullptr) return;
    code->cDataLength = static_cast<uint16_t>(FixedCodeTotalLength(code->cCode) - 1);
}

namespace {

// The data bytes a code of the object's kind and length puts between its
// head and its closing bytes.
uint16_t WrittenDataBytes(const CWPCode* code) {
    if (code->cKind == CWPCode::kFixed) return code->cDataLength > 0 ? static_cast<uint16_t>(code->cDataLength - 1) : 0;
    if (code->cKind != CWPCode::kVariable) return 0;
    // For the 6.x tab code of 10 bytes the head takes 4 and the closing bytes 3, which leaves 3
    // data bytes.
    const uint32_t frame = kVarHeadBytes + VarClosingBytes();
    const uint32_t total = VarCodeTotal(code->cDataLength);
    return total >= frame ? static_cast<uint16_t>(total - frame) : 0;
}

// The bytes the object holds of its first count data bytes.
uint16_t HeldDataBytes(const CWPCode* code, uint16_t count) {
    if (code->cpData == nullptr) return 0;
    return code->cAvailable < count ? static_cast<uint16_t>(code->cAvailable) : count;
}

// The first count data bytes; zeros beyond what the object holds.
void WriteDataBytes(CWPStream* out, const CWPCode* code, uint16_t count) {
    const uint16_t held = HeldDataBytes(code, count);
    if (held > 0) out->Write(code->cpData, held);
    if (count > held) out->WriteZeros(static_cast<uint16_t>(count - held));
}

}  // namespace

int16_t WriteCode(CWPCode* code) {
    CWPStream* out = WPStateStream();
    if (code == nullptr || out == nullptr) return 0;
    // The tests that refuse a code come before its first byte goes out, so a refused code leaves
    // no fragment in the stream.
    const uint16_t count = WrittenDataBytes(code);
    const CWPCodeLayout& layout = FilterCodeLayout();
    // Where the format says so, a code is written only whole: with all its
    // data, and a variable-length one as long as the format's smallest.
    if (!layout.cbPadShortData && HeldDataBytes(code, count) < count) return 0;
    if (code->cKind == CWPCode::kVariable && VarCodeTotal(code->cDataLength) < layout.cMinWrittenVarTotal) return 0;
    out->WriteByte(code->cCode);
    switch (code->cKind) {
    case CWPCode::kFixed: {
        WriteDataBytes(out, code, count);
        out->WriteByte(code->cCode);
        break;
    }
    case CWPCode::kVariable: {
        // Goes out as the length word both before and after the data, so cDataLength must hold its
        // final value, counted the way the format counts, before the call.
        const uint16_t length = code->cDataLength;
        out->WriteByte(code->cSubfunction);
        out->WriteWord(length);
        WriteDataBytes(out, code, count);
        out->WriteWord(length);
        if (layout.cbClosingSubfunction) out->WriteByte(code->cSubfunction);
        out->WriteByte(code->cCode);
        break;
    }
    default:
        break;
    }
    return 1;
}
