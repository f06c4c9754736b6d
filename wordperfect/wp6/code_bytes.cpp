// 6.x variable-length codes of the export, written as code objects.
#include "wordperfect/wp6/code_bytes.h"

#include "wordperfect/code_frame.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_writer.h"

namespace {

constexpr uint8_t kPacketList = 0x80;

// The data between the head and the closing bytes; false when it does not
// fit a code.
bool CodeData(const CWP6Code& code, CWPBuffer* data, uint16_t* total) {
    // The results of the appends are not tested one by one; the Failed check at the end covers
    // them all.
    data->AppendByte(code.cFlags);
    if (code.cFlags & kPacketList) {
        data->AppendByte(code.cIdCount);
        for (uint8_t i = 0; i < code.cIdCount; ++i) data->AppendWord(code.cpIds[i]);
    }
    // The size word is written even when it is 0. The pointer is not read then, so it may be null.
    data->AppendWord(code.cFixedSize);
    if (code.cFixedSize != 0) data->AppendBytes(code.cpFixed, code.cFixedSize);
    for (uint16_t i = 0; i < code.cDeletableZeros; ++i) data->AppendByte(0);
    // Summed in 32 bits so that an overlong code is seen before narrowing. Flags, size word and 2
    // fixed bytes make 5, and with 4 head and 3 closing bytes the total is 12.
    const uint32_t all = kVarHeadBytes + data->GetLength() + VarClosingBytes();
    if (data->Failed() || all > 0xFFFF) return false;
    *total = static_cast<uint16_t>(all);
    return true;
}

}  // namespace

int16_t WriteCode6(const CWP6Code& code) {
    CWPBuffer data;
    uint16_t total = 0;
    if (!CodeData(code, &data, &total)) return 0;
    CWPVarCode out(code.cGroup, code.cSubgroup);
    if (!out.PrepareWrite() || !out.AllocData(VarCodeWord(static_cast<uint16_t>(total - kVarHeadBytes))) ||
        out.cpData == nullptr || out.cAvailable < data.GetLength())
        return 0;
    // A 16-bit index is enough, since CodeData refuses totals above 0xFFFF.
    for (uint16_t i = 0; i < data.GetLength(); ++i) out.cpData[i] = data.GetData()[i];
    return WriteCheckedCode(&out);
}

int16_t AppendCode6(const CWP6Code& code, CWPBuffer* out) {
    CWPBuffer data;
    uint16_t total = 0;
    if (out == nullptr || !CodeData(code, &data, &total)) return 0;
    // The chain stops at the first failed append, so a result of 0 can leave the start of the code
    // in out.
    return out->AppendByte(code.cGroup) && out->AppendByte(code.cSubgroup) && out->AppendWord(total) &&
           out->AppendBytes(data.GetData(), data.GetLength()) && out->AppendWord(total) &&
           out->AppendByte(code.cGroup);
}
