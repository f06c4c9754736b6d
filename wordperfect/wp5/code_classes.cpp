// The 5.x document area's code classes: text 0x20-0x7E, fixed-length codes
// 0xC0-0xCF, variable-length codes from 0xD0 on (length word: the bytes
// after the head; closing bytes: length word, subfunction, code byte); the
// default lengths written, the codes of paragraph content and those that
// read a sub-document; the character sets 0-12 (set 1 WP_1, set N of the
// others -100 - N, tables generated from data/wpcharsets/wp<N>.txt).
#include "wordperfect/code_frame.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_charsets.h"
#include "wordperfect/wp_code.h"

namespace {

// Totals of 0xC0-0xC7; 0xC8-0xCF are 2.
const uint8_t kFixedTotals[8] = {4, 9, 11, 3, 3, 5, 6, 7};

const CWPCodeLayout kLayout = {0x20, 0x7E, 0xC0, 0xCF, kFixedTotals, 8, 2, 0xD0, 0xFF, 0, 1, 0x20, nullptr, 1, 0};

const CWPCharSetRange kCharSets = {13, -100, 1};

// Default length words of the variable-length groups D0-DD by subfunction;
// a subfunction at or beyond the group's count gets 4, and 0 means the
// length is computed after the data.
const uint8_t kD0[] = {8, 12, 8, 8, 208, 12, 6, 6, 10, 4, 4, 247};
const uint8_t kD1[] = {10, 35, 6, 10};
const uint8_t kD2[] = {212, 198, 140, 160, 160, 128, 128, 128, 128, 128, 4, 0, 4, 0, 0, 0, 0, 57};
const uint8_t kD3[] = {12, 6, 8, 8, 10, 14, 9, 7, 6, 4, 12, 12, 8, 8, 8, 8, 8, 8, 64};
const uint8_t kD4[] = {0, 0, 0, 6, 0, 8};
const uint8_t kD5[] = {0, 0, 0, 0};
const uint8_t kD6[] = {0, 0};
const uint8_t kD7[] = {5, 5, 0, 0, 0, 19, 13, 0, 0, 0, 0, 0};
const uint8_t kD8[] = {0, 0, 0, 0};
const uint8_t kD9[] = {0, 5, 0, 6, 20, 12, 6, 0};
const uint8_t kDA[] = {0, 0, 0, 0, 0, 121, 121};
const uint8_t kDB[] = {0, 0, 0, 5};
const uint8_t kDC[] = {0, 0, 0, 4};
const uint8_t kDD[] = {4, 0, 0, 0};

struct VarGroup {
    const uint8_t* lengths;
    uint8_t count;
};

#define QP_GROUP(t) {t, static_cast<uint8_t>(sizeof(t))}
const VarGroup kVarGroups[14] = {QP_GROUP(kD0), QP_GROUP(kD1), QP_GROUP(kD2), QP_GROUP(kD3), QP_GROUP(kD4),
                                 QP_GROUP(kD5), QP_GROUP(kD6), QP_GROUP(kD7), QP_GROUP(kD8), QP_GROUP(kD9),
                                 QP_GROUP(kDA), QP_GROUP(kDB), QP_GROUP(kDC), QP_GROUP(kDD)};
#undef QP_GROUP

}  // namespace

const CWPCodeLayout& FilterCodeLayout() { return kLayout; }

const CWPCharSetRange& FilterCharSets() { return kCharSets; }

void SetVarCodeLength(CWPVarCode* code) {
    if (code == nullptr) return;
    uint16_t length = 4;
    if (code->cCode >= 0xD0 && code->cCode <= 0xDD) {
        const VarGroup& group = kVarGroups[code->cCode - 0xD0];
        if (code->cSubfunction < group.count) length = group.lengths[code->cSubfunction];
    }
    code->cDataLength = length;
    code->cbLengthLater = length == 0 ? 1 : 0;
}

int16_t IsParagraphCode(CWPCode* code, int16_t mode) {
    if (code == nullptr) return 0;
    const uint8_t b = code->cCode;
    const uint8_t sub = code->cSubfunction;
    switch (b) {
    case 0x02: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x7F:
    case 0x8D: case 0x8E: case 0x90: case 0x91: case 0x93: case 0x94: case 0x95:
    case 0x98: case 0x99: case 0x9B: case 0xA0:
    case 0xA9: case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE:
    case 0xC0: case 0xC6: case 0xC7:
    case 0xD6: case 0xD7: case 0xD8: case 0xDA: case 0xDB: case 0xDC: case 0xDD:
        return 1;
    case 0x87: case 0x88:
        return mode != 1 ? 1 : 0;
    case 0xC2:
        return mode != 2 ? 1 : 0;
    case 0xD0:
        return ((sub == 1 && mode != 1) || sub == 6) ? 1 : 0;
    case 0xD3:
        return sub == 7 ? 1 : 0;
    case 0xD9:
        return (sub == 0 || sub == 2 || sub == 4) ? 1 : 0;
    default:
        return 0;
    }
}

int16_t ReadsSubDocument(const CWPCode* code) {
    if (code == nullptr || code->cKind != CWPCode::kVariable) return 0;
    switch (code->cCode) {
    case 0xD4: return code->cSubfunction == 4;
    case 0xD5:
    case 0xD6:
    case 0xDA: return 1;
    case 0xD8: return code->cSubfunction == 1;
    case 0xD9: return code->cSubfunction == 2;
    default: return 0;
    }
}

