// The 6.x document area's code classes: text 0x01-0x7E (0x01-0x20 are
// characters of set 1), single-byte codes 0x00 and 0x7F-0xCF,
// variable-length codes 0xD0-0xEF (length word: the code's total size;
// closing bytes: length word, code byte), fixed-length codes 0xF0-0xFE and
// 0xFF a single byte without data; the default lengths written, the codes
// of paragraph content; the character sets 0-14 (set N -120 - N).
#include "wordperfect/wp6/code_classes.h"

#include "wordperfect/box_names.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_charsets.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"

namespace {

// Totals of 0xF0-0xFE.
const uint8_t kFixedTotals[15] = {4, 5, 3, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 8, 8};

// A code is written only with all its data; a variable-length one holds at
// least its flags byte and the size word of its non-deletable data: 10
// bytes.
const CWPCodeLayout kLayout = {0x01, 0x7E, 0xF0, 0xFE, kFixedTotals, 15, 2, 0xD0, 0xEF, 1, 0, 0x21,
                               &MapLowCharacter, 0, 10};

const CWPCharSetRange kCharSets = {15, -120, 0};

// Set-1 character numbers of the bytes 0x00-0x20.
const uint8_t kLowCharacters[33] = {0x00, 0x23, 0x22, 0x25, 0x24, 0x1F, 0x1E, 0x1B, 0x21, 0x1D, 0x4D,
                                    0x4C, 0x27, 0x26, 0x2D, 0x29, 0x28, 0x2F, 0x2B, 0x31, 0x39, 0x38,
                                    0x51, 0x50, 0x53, 0x52, 0x3F, 0x3E, 0x47, 0x46, 0x43, 0x49, 0x17};

// Default lengths written, by group 0xD0-0xDF and subgroup; a subgroup at
// or beyond the group's count gets 4, 0 means computed after the data.
const uint8_t kD1[] = {12, 12, 11, 35, 11, 11, 11, 12, 12, 12, 12, 11, 11, 11, 22, 13, 0, 92, 110, 11,
                       12, 17, 0,  10, 13, 11, 12, 12};
const uint8_t kD2[] = {12, 12, 0, 0};
const uint8_t kD3[] = {12, 14, 11, 11, 0, 11, 11, 12, 12, 12, 14, 12, 12, 12, 0, 0, 39, 11, 0, 11, 10, 10, 14};
const uint8_t kD4[] = {12, 12, 11, 11, 13, 13, 13, 0,  13, 15, 0,  0,  0,  0,  30, 16, 12, 10,
                       18, 10, 0,  14, 11, 13, 13, 11, 21, 21, 12, 13, 13, 11, 13, 10, 0,  14,
                       14, 13, 12, 12, 10, 0,  0,  10, 0,  11, 0,  10, 0,  13, 14, 10, 16, 10,
                       10, 10, 0,  0,  0,  13, 10, 10, 12, 10, 10, 10, 10, 10, 0,  10, 13};
const uint8_t kD7[] = {13, 10, 13, 10};
const uint8_t kD8[] = {0, 0, 0, 0, 0, 0, 0, 14, 14, 0};
const uint8_t kDA[] = {0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 12, 10, 12, 10, 0, 10};
const uint8_t kDD[] = {16, 10, 16, 10, 16, 10, 15, 10, 15, 10, 16, 10};
const uint8_t kDF[] = {0, 10, 0, 0};

struct VarGroup {
    const uint8_t* lengths;  // null: every subgroup 0
    uint8_t count;
};

#define QP_GROUP(t) {t, static_cast<uint8_t>(sizeof(t))}
const VarGroup kVarGroups[16] = {
    {nullptr, 29}, QP_GROUP(kD1), QP_GROUP(kD2), QP_GROUP(kD3), QP_GROUP(kD4), {nullptr, 18},
    {nullptr, 6},  QP_GROUP(kD7), QP_GROUP(kD8), {nullptr, 10}, QP_GROUP(kDA), {nullptr, 10},
    {nullptr, 10}, QP_GROUP(kDD), {nullptr, 150}, QP_GROUP(kDF)};
#undef QP_GROUP

}  // namespace

const CWPCodeLayout& FilterCodeLayout() { return kLayout; }

const CWPCharSetRange& FilterCharSets() { return kCharSets; }

uint8_t MapLowCharacter(uint8_t b) {
    if (b > 0x20) return b;
    CWPState* state = WPState();
    CWPBoxNames* names = state ? state->cBoxNames.Get() : nullptr;
    CFCharSet* charSet = names ? names->CharSet(state) : nullptr;
    if (charSet == nullptr) return ' ';
    const uint8_t c = ExtendedCharInFilterSet(charSet, names->FilterSet(), 1, kLowCharacters[b]);
    return c == CWPBoxNames::kMissingChar ? ' ' : c;
}

void SetVarCodeLength(CWPVarCode* code) {
    if (code == nullptr) return;
    uint16_t length = 4;
    if (code->cCode >= 0xD0 && code->cCode <= 0xDF) {
        const VarGroup& group = kVarGroups[code->cCode - 0xD0];
        if (code->cSubfunction < group.count) length = group.lengths ? group.lengths[code->cSubfunction] : 0;
    }
    code->cDataLength = length;
    code->cbLengthLater = length == 0 ? 1 : 0;
}

int16_t IsParagraphCode(CWPCode* code, int16_t mode) {
    if (code == nullptr) return 0;
    const uint8_t b = code->cCode;
    const uint8_t sub = code->cSubfunction;
    if (code->cKind == CWPCode::kSingle) return (b <= 0x89 || (b >= 0xB4 && b <= 0xCF)) ? 1 : 0;
    if (code->cKind == CWPCode::kFixed) return b == 0xF0 ? 1 : 0;
    switch (b) {
    case 0xD0: case 0xD7: case 0xDA: case 0xDF: case 0xE0:
        return 1;
    case 0xD2:
        return sub <= 2 && mode != 1 ? 1 : 0;
    case 0xD3:
        return (sub == 5 || sub == 6 || sub == 11 || sub == 12 || sub == 13 || sub == 19) ? 1 : 0;
    case 0xD4:
        return (sub == 29 || sub == 32 || sub == 37 || sub == 42 || sub == 43 || sub == 46 || sub == 50 ||
                sub == 64) ? 1 : 0;
    default:
        return 0;
    }
}

// Sub-document texts lie in packets: no code reads one from the document
// area.
int16_t ReadsSubDocument(const CWPCode*) { return 0; }

uint8_t ExportPacketFlags(uint16_t type) {
    switch (type) {
    case 8: return 2;
    case 18: return 8;
    case 48: return 11;
    case 66: case 67: case 68: return 9;
    default: return 0;
    }
}
