// The small structured fields that frame a DCA document on export (prefixes,
// the number field before every text unit, E2 05, E5 0B), and the number
// record whose six EBCDIC digits notes and page numbers write.
#pragma once

#include <cstdint>

#include "dca/cgcsgid.h"

class CStreamBuf;
class CDCAStreamBuf;
struct CDCAE205;

// The text-unit introducer 00 05 E8 07 00.
int16_t WriteTextUnitIntroducer(CDCAStreamBuf* stream);

// 0, or 6 on a short write (the end prefix also shows a warning).
int16_t WriteBeginPrefix(CDCAStreamBuf* stream, bool rft);
int16_t WriteEndPrefix(CDCAStreamBuf* stream, bool rft);

// The number field of a text unit: six digits of number. A body page whose
// number reaches 900,000 (where note pages begin) and a number of more than
// six digits are refused with 10; 6 on a short write.
int16_t WriteNumberField(CDCAStreamBuf* stream, bool rft, uint32_t number, bool body);

// 00 09 E5 0B and five 00; 1 on a short write.
int16_t WriteE5_0B(CDCAStreamBuf* stream);
// The length of the page-image-parameters field E5 07.
uint16_t PIPFieldLength(bool rft);
// The DW format-unit reference E2 03 with its fixed companions E5 0B and
// E5 0A, before each text unit; 1 on a short write.
int16_t WriteFormatUnitReference(CDCAStreamBuf* stream);
// E5 0A: the record number and the appearance in force; 1 on a short write.
int16_t WriteE5_0A(CDCAStreamBuf* stream);
// The begin prefix and the E2 05 field; 6 on a short write.
int16_t WriteE205(CDCAStreamBuf* stream, bool rft, const CDCAE205& record);

// A number as six EBCDIC digits in a code page, and the controls that
// carry them.
class CDCANumber {
public:
    CDCANumber() = default;
    // 16 above 999,999.
    int16_t SetNumber(uint32_t value);
    // 16 for seven characters or more, or a character that is not a digit.
    int16_t SetNumberText(const char* text);
    int16_t CopyCGCSGID(const CDCACGCSGID& id) {
        cCGCSGID.CopyFrom(id);
        return 0;
    }
    int16_t SetCGCSGID(uint16_t cgcs, int16_t cpgid) { return cCGCSGID.Set(cgcs, cpgid); }
    // The six digits; 6 on a short write.
    int16_t WriteDigits(CStreamBuf* stream) const;
    // Control length, function and the six digits; 6 on a short write.
    int16_t WriteNumberControlTail(uint8_t function, CStreamBuf* stream);
    // The digits with dots (00.01.25 style), or only the first four when the
    // last two are zero; 6 on a short write.
    int16_t WriteDottedNumberTail(uint8_t function, int16_t cpgid, CStreamBuf* stream) const;

    // 6 for the short dotted form, else 10.
    uint8_t DottedTailLength(int16_t cpgid) const;

    const uint8_t* Digits() const { return cDigits; }
    uint32_t Value() const { return cValue; }

private:
    void DotAndZero(int16_t cpgid, uint8_t* dot, uint8_t* zero) const;

    CDCACGCSGID cCGCSGID;
    uint32_t cValue = 0;
    uint8_t cControlLength = 8;
    uint8_t cFunction = 3;
    uint8_t cDigits[6] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
};
