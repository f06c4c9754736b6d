// A control's parameters, read from the input stream; each read counts down
// the bytes the control (or the triplet) has left.
#pragma once

#include <cstdint>

#include "dca/state.h"
#include "dca/stream_mngr.h"

namespace dcaparams {

// One parameter byte, -1 when none is left or the data ends.
inline int16_t Param(uint16_t* left) {
    if (*left == 0) return -1;
    --*left;
    return gpInStream->GetByte();
}

// Two parameter bytes, the first the high one.
inline int16_t ParamWord(uint16_t* left) {
    const int16_t hi = Param(left);
    const int16_t lo = Param(left);
    return static_cast<int16_t>((hi & 0xFF) << 8 | (lo & 0xFF));
}

// The triplets (length, type, data) of a control: each must hold its head
// and fit what the control has left, else 4. `use(type, &data)` reads the
// data it wants, counting `data` down, and gives 0 or a result that ends
// the walk; what it leaves of the data is passed over.
template <class Use>
int16_t ReadTriplets(uint16_t* controlLen, Use use) {
    while (*controlLen != 0) {
        if (*controlLen < 2) return 4;
        const int16_t length = Param(controlLen);
        const int16_t type = Param(controlLen);
        if (length == -1 || type == -1) return 4;
        if (length < 2 || length - 2 > *controlLen) return 4;
        uint16_t data = static_cast<uint16_t>(length - 2);
        *controlLen = static_cast<uint16_t>(*controlLen - data);
        const int16_t result = use(type, &data);
        if (result != 0) return result;
        gpInStream->Skip(data);
    }
    return 0;
}

}  // namespace dcaparams
