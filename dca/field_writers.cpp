/*
 * Builds structured fields byte by byte and writes them to the output stream. Most writers hand a
 * five-byte introducer to BeginField and then send the body through Put; the length in the
 * introducer is fixed beforehand, so body and length must be changed together. The rft argument
 * selects between two encodings of the same field. CDCANumber keeps a number as six digits already
 * converted to its code page, and its writers only copy or rearrange those bytes. Results are 0
 * for success, while the failure codes differ from writer to writer.
 */
#include "dca/field_writers.h"

#include <cstdio>
#include <cstring>

#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"

namespace {

// The digits 0 to 9 follow this byte without a gap, F0 to F9. Digit's fallback and the version
// bytes of WriteE205 rely on that when they add to it.
const uint8_t kZero = 0xF0;
const uint8_t kDot = 0x4B;
// Appearance bits of the state.
const uint16_t kWordUnderlineBit = 0x0002;
const uint16_t kUnderlineBit = 0x0080;
const uint16_t kDoubleUnderlineBit = 0x0100;

int16_t Put(CStreamBuf* stream, const uint8_t* bytes, uint16_t count) {
    // A partial write counts as a failure. Some callers pass the 6 on, others turn it into 1.
    return stream->Write(bytes, count) == count ? 0 : 6;
}

// A code-page-256 byte in another page (the same byte when that fails).
uint8_t From256(int16_t cpgid, uint8_t byte) {
    if (cpgid == 256 || gpCodeSet == nullptr) return byte;
    const uint16_t b = ConvertSet(gpCodeSet, 256, cpgid, byte);
    return b ? static_cast<uint8_t>(b) : byte;
}

// A digit of code set 437 in a code page.
uint8_t Digit(int16_t cpgid, char digit) {
    const uint16_t b = gpCodeSet ? ConvertSet(gpCodeSet, 437, cpgid, static_cast<uint8_t>(digit)) : 0;
    // Without a usable conversion the digit is built in page 256: '7' becomes F0 + 7 = F7.
    return b ? static_cast<uint8_t>(b) : static_cast<uint8_t>(kZero + (digit - '0'));
}

}  // namespace

int16_t WriteTextUnitIntroducer(CDCAStreamBuf* stream) {
    static const uint8_t kIntroducer[5] = {0x00, 0x05, 0xE8, 0x07, 0x00};
    return stream->BeginField(kIntroducer);
}

int16_t WriteBeginPrefix(CDCAStreamBuf* stream, bool rft) {
    static const uint8_t kRFT[5] = {0x00, 0x05, 0xE1, 0x03, 0x00};
    static const uint8_t kDW[5] = {0x00, 0x05, 0xE1, 0x01, 0x01};
    return stream->BeginField(rft ? kRFT : kDW);
}

int16_t WriteEndPrefix(CDCAStreamBuf* stream, bool rft) {
    static const uint8_t kRFT[5] = {0x00, 0x05, 0xE1, 0x06, 0x00};
    static const uint8_t kDW[5] = {0x00, 0x05, 0xE1, 0x01, 0x02};
    // BeginField returns 0 on success, so the warning is reported only when the field could not be
    // started.
    if (stream->BeginField(rft ? kRFT : kDW) == 0) return 0;
    ReportWarning("EndPrefix::Write failed");
    return 6;
}

int16_t WriteNumberField(CDCAStreamBuf* stream, bool rft, uint32_t number, bool body) {
    // The import ends the main text at the first number from 900,000.
    if ((body && number >= 900000) || number > 999999) return 10;
    CDCANumber digits;
    digits.SetNumber(number);
    // Length 0x0B is the introducer's 5 bytes plus 6 digits.
    const uint8_t introducer[5] = {0x00, 0x0B, 0xE1, static_cast<uint8_t>(rft ? 0x04 : 0x01),
                                   static_cast<uint8_t>(rft ? 0x00 : 0x03)};
    if (stream->BeginField(introducer) != 0) return 6;
    return digits.WriteDigits(stream);
}

int16_t WriteE5_0B(CDCAStreamBuf* stream) {
    static const uint8_t kField[9] = {0x00, 0x09, 0xE5, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00};
    if (stream->BeginField(kField) != 0) return 1;
    // One array holds the whole field: BeginField takes the first five bytes, and the four zero
    // bytes behind them are the body.
    return Put(stream, kField + 5, 4) == 0 ? 0 : 1;
}

uint16_t PIPFieldLength(bool rft) { return rft ? 19 : 15; }

// Writes a field of 26 bytes that records the current state: 5 of introducer, 6 digits of the
// record number and the 15 bytes of `tail`. WriteFormatUnitReference counts on exactly 26.
int16_t WriteE5_0A(CDCAStreamBuf* stream) {
    static const uint8_t kIntroducer[5] = {0x00, 0x1A, 0xE5, 0x0A, 0x00};
    const CDCAState* s = gpDCAState;
    if (s == nullptr || stream->BeginField(kIntroducer) != 0) return 1;
    const CDCACGCSGID* active = s->GetActiveCGCSGID();
    CDCANumber number;
    // The code page must be set before SetNumber, which converts the digits into the page it finds
    // at that moment.
    if (active != nullptr) number.CopyCGCSGID(*active);
    if (number.SetNumber(s->cRecordNumber) != 0 || number.WriteDigits(stream) != 0) return 1;
    const bool open = (s->cAppearanceFlags & appearance::kUnderscoreOpen) != 0;
    const uint16_t kinds = s->cAppearanceBits & (kUnderlineBit | kDoubleUnderlineBit);
    // SetNumber has refused anything above 999,999 by now, so this is at most 9999 and fits two
    // bytes. Record number 12300 gives 123, written as 00 7B.
    const uint16_t hundreds = static_cast<uint16_t>(s->cRecordNumber / 100);
    const uint16_t cpgid = static_cast<uint16_t>(active ? active->cCPGID : 256);
    const bool overstrike = (s->cAppearanceFlags & appearance::kOverstrikeOpen) != 0;
    // The second byte combines two facts: 0x02 when either underline bit is set and 0x40 while an
    // underscore is open, so both give 0x42. The last byte looks at the single underline bit only.
    // The overstrike character is 0 unless an overstrike is open.
    const uint8_t tail[15] = {s->cIndent.cTabStop,
                              static_cast<uint8_t>((kinds ? 0x02 : 0) | (open ? 0x40 : 0)),
                              0x00,
                              0x00,
                              static_cast<uint8_t>(hundreds >> 8),
                              static_cast<uint8_t>(hundreds),
                              static_cast<uint8_t>(open ? 0x01 : 0x00),
                              static_cast<uint8_t>((s->cAppearanceBits & kWordUnderlineBit) ? 0x80 : 0x00),
                              static_cast<uint8_t>(cpgid >> 8),
                              static_cast<uint8_t>(cpgid),
                              static_cast<uint8_t>(overstrike ? s->cOverstrikeChar : 0),
                              0x00,
                              0xFF,
                              0xFF,
                              static_cast<uint8_t>((s->cAppearanceBits & kUnderlineBit) ? 0x02 : 0x00)};
    return Put(stream, tail, sizeof tail) == 0 ? 0 : 1;
}

int16_t WriteFormatUnitReference(CDCAStreamBuf* stream) {
    const CDCAState* s = gpDCAState;
    const CDCAMasterFormat* master = cpCurFmt;
    const Para* para = s ? s->GetCurParaFmt() : nullptr;
    if (s == nullptr || master == nullptr || para == nullptr) return 1;
    const CDCATabSet& tabs = s->TabsInForce();
    // The introducer, E5 0B and E5 0A, then the groups.
    const uint16_t length = static_cast<uint16_t>(5 + 9 + 26 + para->WrittenLength() + tabs.WrittenLength() +
                                                  PIPFieldLength(false) + CDCAPageSetup::WrittenLength());
    const uint8_t introducer[5] = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0xE2, 0x03,
                                   0x00};
    if (stream->BeginField(introducer) != 0) return 1;
    const int16_t fixed = WriteE5_0B(stream);
    if (fixed != 0) return fixed;
    const int16_t current = WriteE5_0A(stream);
    if (current != 0) return current;
    if (master->cPageSetup.Write() != 0 || master->cPageImage.Write() != 0) return 1;
    return para->Write(0) == 0 && tabs.Write(0) == 0 ? 0 : 1;
}

// Writes the begin prefix and then the E2 05 field, so a caller must not write a prefix of its
// own.
int16_t WriteE205(CDCAStreamBuf* stream, bool rft, const CDCAE205& record) {
    WriteBeginPrefix(stream, rft);
    // The two lengths follow from the body: 5 + 4 + 14 + 1 + 2 = 26 (0x1A) for RFT and 5 + 4 + 1 +
    // 2 = 12 (0x0C) otherwise.
    const uint8_t introducer[5] = {0x00, static_cast<uint8_t>(rft ? 0x1A : 0x0C), 0xE2, 0x05, 0x00};
    if (stream->BeginField(introducer) != 0) return 6;
    uint8_t body[21] = {};
    uint16_t n = 0;
    body[n++] = static_cast<uint8_t>(record.cCGCSGID.cCGCS >> 8);
    body[n++] = static_cast<uint8_t>(record.cCGCSGID.cCGCS);
    body[n++] = static_cast<uint8_t>(static_cast<uint16_t>(record.cCGCSGID.cCPGID) >> 8);
    body[n++] = static_cast<uint8_t>(record.cCGCSGID.cCPGID);
    if (rft) {
        // The 14 bytes stepped over go out as zeros, because the whole body was cleared at its
        // declaration.
        n = static_cast<uint16_t>(n + 14);
        body[n++] = record.cRFTByte;
    } else {
        body[n++] = static_cast<uint8_t>(record.cFlags);
    }
    const int16_t cpgid = record.cCGCSGID.cCPGID;
    // The version goes out as two characters, one for each four bits: 0x12 gives F1 F2 in page
    // 256, converted when the record names another page.
    body[n++] = From256(cpgid, static_cast<uint8_t>(kZero + (record.cVersionValue / 16) % 16));
    body[n++] = From256(cpgid, static_cast<uint8_t>(kZero + record.cVersionValue % 16));
    return Put(stream, body, n);
}

int16_t CDCANumber::SetNumber(uint32_t value) {
    // The limit keeps the text to six digits, which SetNumberText requires.
    if (value > 999999) return 16;
    char text[8];
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
    return SetNumberText(text);
}

int16_t CDCANumber::SetNumberText(const char* text) {
    // Looking at no more than 7 characters is enough to refuse a text that is too long. Leading
    // zeros count, so "0000012" is refused, while an empty text is taken as 0.
    const size_t length = strnlen(text, 7);
    if (length >= 7) return 16;
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        // The value is gathered in a local, so a refused text leaves the number as it was.
        if (text[i] < '0' || text[i] > '9') return 16;
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    cValue = value;
    const int16_t cpgid = cCGCSGID.cCPGID;
    // All six places are first filled with zeros and the digits are then set against the right
    // end: "42" goes to places 4 and 5 and gives 000042.
    for (uint8_t& d : cDigits) d = From256(cpgid, kZero);
    for (size_t i = 0; i < length; ++i) cDigits[6 - length + i] = Digit(cpgid, text[i]);
    // 8 is the size of the tail that WriteNumberControlTail writes: this length byte, the function
    // byte and six digits.
    cControlLength = 8;
    cFunction = 3;
    return 0;
}

int16_t CDCANumber::WriteDigits(CStreamBuf* stream) const { return Put(stream, cDigits, 6); }

int16_t CDCANumber::WriteNumberControlTail(uint8_t function, CStreamBuf* stream) {
    // The function is stored as well as written, replacing the 3 that SetNumberText put there.
    cFunction = function;
    uint8_t tail[8] = {cControlLength, cFunction};
    memcpy(tail + 2, cDigits, 6);
    return Put(stream, tail, 8);
}

void CDCANumber::DotAndZero(int16_t cpgid, uint8_t* dot, uint8_t* zero) const {
    *zero = kZero;
    *dot = kDot;
    if (cpgid != 256 && gpCodeSet != nullptr) {
        const uint16_t z = ConvertSet(gpCodeSet, cpgid, 256, kZero);
        const uint16_t d = ConvertSet(gpCodeSet, cpgid, 256, kDot);
        if (z) *zero = static_cast<uint8_t>(z);
        if (d) *dot = static_cast<uint8_t>(d);
    }
}

uint8_t CDCANumber::DottedTailLength(int16_t cpgid) const {
    uint8_t dot, zero;
    DotAndZero(cpgid, &dot, &zero);
    // The short form leaves out the last two digits: only when both are
    // zero (the reader fills them with zeros again).
    return cDigits[4] == zero && cDigits[5] == zero ? 6 : 10;
}

int16_t CDCANumber::WriteDottedNumberTail(uint8_t function, int16_t cpgid, CStreamBuf* stream) const {
    uint8_t dot, zero;
    DotAndZero(cpgid, &dot, &zero);
    const uint8_t* d = cDigits;
    if (DottedTailLength(cpgid) == 6) {
        const uint8_t out[6] = {6, function, d[0], d[1], d[2], d[3]};
        return Put(stream, out, 6);
    }
    // The leading digits are put in place from the left, and the loop then overwrites the right
    // end. Digits in front of the first dot are therefore already where they belong.
    uint8_t out[10] = {10, function, d[0], d[1], d[2], d[3], d[4], d[5], 0, 0};
    int i = 5;
    int t = 9;
    // The digits from the end back to a zero (the third at the latest),
    // then a dot, that digit and a dot.
    do {
        // In page 256, 120005 copies the 5, stops at the zero before it and gives 1200.0.5; 120030
        // gives 120.0.30. With no zero to stop at, as in 001234, the loop ends at i = 1 and gives
        // 0.0.1234.
        out[t--] = d[i--];
    } while (i > 1 && d[i] != zero);
    out[t] = dot;
    out[t - 1] = d[i];
    // With i at its lowest, 1, t is 5 and this dot lands in out[3], so the length, the function
    // and the first digit are never overwritten.
    out[t - 2] = dot;
    return Put(stream, out, 10);
}
