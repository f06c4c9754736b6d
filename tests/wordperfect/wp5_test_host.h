// The shared in-memory host (tests/common/mem_host.h) under the names the
// 5.x filter's tests use, and the 5.x variable-length code as hand bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/common/mem_host.h"
#include "wordperfect/wp_stream.h"

namespace wp5test {

using qptest::Append;
using qptest::Bytes;
using qptest::Cat;
using qptest::Chars;
using qptest::F;
using qptest::MemClose;
using qptest::MemFile;
using qptest::MemOpen;
using qptest::MemPosition;
using qptest::MemRead;
using qptest::MemRemove;
using qptest::MemSeek;
using qptest::MemSeekBegin;
using qptest::MemSeekEnd;
using qptest::MemTemp;
using qptest::MemWrite;
using qptest::Pool;
using qptest::PutWord;
using qptest::RecordMessage;
using qptest::TestHost;
using qptest::ThePool;
using qptest::W16;
using qptest::W32;

// The next byte of a stream, or -1 when its read failed at the end.
inline int NextByte(CWPStream* s) {
    uint8_t b = 0;
    return s->ReadByte(&b) ? b : -1;
}

// A variable-length code as it lies in a document area: code, subfunction,
// length word L = data + 4, the data, L, subfunction, code. lengthWord
// (when not negative) overrides L; the bytes stay.
inline std::vector<uint8_t> Var(uint8_t group, uint8_t sub, const std::vector<uint8_t>& data,
                                int32_t lengthWord = -1) {
    const uint16_t l = lengthWord >= 0 ? static_cast<uint16_t>(lengthWord) : static_cast<uint16_t>(data.size() + 4);
    std::vector<uint8_t> out = {group, sub, static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8)};
    Append(out, data);
    Append(out, {static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8), sub, group});
    return out;
}


}  // namespace wp5test
