/*
 * Turns the five bytes that head each structured field into an internal field code and a body
 * length. ReadFieldIntroducer takes the bytes from the stream and passes class, type and format to
 * ClassifyStructuredField, a pure lookup that keeps no state. The stream is left at the first byte
 * of the body, which the caller must read or skip before asking for the next introducer.
 */
#include "dca/field.h"

#include "dca/stream_buf.h"

uint16_t ClassifyStructuredField(uint8_t fieldClass, uint8_t type, uint8_t format) {
    using namespace fieldcode;
    switch (fieldClass) {
    case 0xE1:
        switch (type) {
        case 0x01:
            // Class E1 type 01 is the one case where the format byte decides. Elsewhere it is
            // ignored, so E1 04 is a number field whatever its format, as E1 01 03 is.
            switch (format) {
            case 0x00: return kSegPrefix;
            case 0x01: return kBeginPrefix;
            case 0x02: return kEndPrefix;
            case 0x03: return kNumber;
            default: return kOther;
            }
        case 0x03: return kBeginPrefix;
        case 0x04: return kNumber;
        case 0x06: return kEndPrefix;
        case 0x08: return kE108;
        default: return kOther;
        }
    case 0xE2:
        switch (type) {
        case 0x01: return kPMF;
        case 0x02: return kAlternateMaster;
        case 0x03: return kFormatUnitReference;
        case 0x04: return kFormatUnit;
        case 0x05: return kE205;
        default: return kOther;
        }
    case 0xE3:
        switch (type) {
        case 0x01: return kUsePMF;
        case 0x02: return kUseAlternate;
        case 0x03: return kUseCurrent;
        default: return kOther;
        }
    case 0xE4:
        switch (type) {
        case 0x02: return kPageSetup;
        // Codes returned as plain numbers have no name in fieldcode, so a new enumerator must not
        // reuse one of them.
        case 0x03: return 40;
        default: return kOther;
        }
    case 0xE5:
        switch (type) {
        case 0x01: return kHeadingParams;
        case 0x04: return kFootingParams;
        case 0x07: return kPageImage;
        case 0x08: return kUnitOptions;
        case 0x0A: return 23;
        case 0x0B: return 25;
        default: return kOther;
        }
    case 0xE6:
        switch (type) {
        case 0x01: return kPara;
        case 0x02: return kTabs;
        case 0x03: return kLineNumbering;
        case 0x04: return kSecondTabs;
        default: return kOther;
        }
    // This case needs its own line: without it class E7 would fall to the outer default and be
    // reported as kEnd.
    case 0xE7: return kOther;
    case 0xE8:
        switch (type) {
        case 0x01: return kHeading0;
        // The codes do not rise with the type: types 01, 02 and 03 give 34, 36 and 35. They cannot
        // be computed from the type byte.
        case 0x02: return kHeading1;
        case 0x03: return kHeading2;
        case 0x04: return kFooting0;
        case 0x05: return kFooting1;
        case 0x06: return kFooting2;
        case 0x07: return kTextUnit;
        case 0x08: return 13;
        default: return kOther;
        }
    case 0xE9:
        switch (type) {
        case 0x01: return 41;
        case 0x02: return 42;
        case 0x03: return kNoteFormat;
        case 0x04: return kOutline;
        case 0x05: return 47;
        case 0x06: return kMonthNames;
        case 0x07: return kComment;
        case 0x08: return 46;
        case 0x09: return 16;
        case 0x0F: return 11;
        default: return kOther;
        }
    // A class outside E1 to E9 gives the same code as the end of data.
    default: return kEnd;
    }
}

uint16_t ReadFieldIntroducer(CStreamBuf* stream, CDCAIntroducer* introducer) {
    // The result is preset, so a stream that ends within the five bytes leaves a defined
    // introducer: kEnd, no body, not short.
    introducer->cCode = fieldcode::kEnd;
    introducer->cBodyLength = 0;
    introducer->cbShort = false;
    const int16_t high = stream->GetByte();
    const int16_t low = stream->GetByte();
    // GetByte gives -1 at the end of data, so both values are tested before they are joined into a
    // length.
    if (high == -1 || low == -1) return fieldcode::kEnd;
    const uint16_t length = static_cast<uint16_t>(high << 8 | low);
    const int16_t fieldClass = stream->GetByte();
    const int16_t type = stream->GetByte();
    const int16_t format = stream->GetByte();
    if (fieldClass == -1 || type == -1 || format == -1) return fieldcode::kEnd;
    // The length counts the five introducer bytes. 00 0B E1 01 03 has length 11, so 6 body bytes
    // follow, and length 5 means an empty body. For 0 to 4 the subtraction would wrap, 4 becoming
    // 65535, so the body is set to 0 and the field is marked short.
    introducer->cbShort = length < 5;
    introducer->cBodyLength = introducer->cbShort ? 0 : static_cast<uint16_t>(length - 5);
    introducer->cCode = ClassifyStructuredField(static_cast<uint8_t>(fieldClass), static_cast<uint8_t>(type),
                                                static_cast<uint8_t>(format));
    return introducer->cCode;
}
