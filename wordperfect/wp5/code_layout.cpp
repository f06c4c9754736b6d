// The 5.x document area: text 0x20-0x7E, fixed-length codes 0xC0-0xCF,
// variable-length codes from 0xD0 on (length word: the bytes after the
// head; closing bytes: length word, subfunction, code byte).
#include "wordperfect/code_frame.h"

namespace {

// Totals of 0xC0-0xC7; 0xC8-0xCF are 2.
const uint8_t kFixedTotals[8] = {4, 9, 11, 3, 3, 5, 6, 7};

const CWPCodeLayout kLayout = {0x20, 0x7E, 0xC0, 0xCF, kFixedTotals, 8, 2, 0xD0, 0xFF, 0, 1};

}  // namespace

const CWPCodeLayout& FilterCodeLayout() { return kLayout; }
