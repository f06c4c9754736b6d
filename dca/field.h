// Structured-field introducers: the 5-byte head of every field of a DCA
// document (length, class, type, format) and the internal field codes.
#pragma once

#include <cstdint>

class CStreamBuf;

namespace fieldcode {
enum : uint16_t {
    kAlternateMaster = 0,
    kTextUnit = 1,
    kFormatUnitReference = 2,
    kMonthNames = 3,
    kE205 = 4,
    kComment = 5,
    kEndPrefix = 6,
    kUseAlternate = 7,
    kUsePMF = 8,
    kBeginPrefix = 9,
    kE108 = 12,
    kPMF = 14,
    kUseCurrent = 17,
    kSecondTabs = 18,
    kSegPrefix = 19,
    kFormatUnit = 20,
    kNumber = 21,
    kOutline = 22,
    kTabs = 27,
    kLineNumbering = 29,
    kPara = 30,
    kFooting0 = 31,
    kFooting2 = 32,
    kFooting1 = 33,
    kHeading0 = 34,
    kHeading2 = 35,
    kHeading1 = 36,
    kFootingParams = 37,
    kHeadingParams = 38,
    kNoteFormat = 39,
    kPageSetup = 43,
    kUnitOptions = 44,
    kPageImage = 45,
    kOther = 49,
    kEnd = 50,
};
}

struct CDCAIntroducer {
    uint16_t cCode = fieldcode::kEnd;
    uint16_t cBodyLength = 0;
    // The field's own length was below 5: its body length would wrap.
    bool cbShort = false;
};

uint16_t ClassifyStructuredField(uint8_t fieldClass, uint8_t type, uint8_t format);
// Reads one introducer from the stream; returns the code (50 at end of data).
uint16_t ReadFieldIntroducer(CStreamBuf* stream, CDCAIntroducer* introducer);
