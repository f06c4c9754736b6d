/*
 * Turns the stream's bytes into little-endian integers, fixed-point numbers and points, while
 * st->left counts what the current record may still give. The typed record reads all end in
 * ReadBytes, which checks that count before it touches the stream and lowers it only after a full
 * read. Skip and SeekInRecord move the stream and the count together, so RecordPosition can derive
 * the offset as recordLength minus left. Coordinate sizes and slot types follow st->precision,
 * which must therefore be set before the first point is read.
 */
#include "wpg/wpg2_input.h"

#include <cmath>

#include "wpg/output.h"
#include "wpg/setup.h"
#include "wpg/wpg2_output.h"

namespace wpg2 {

bool ReadFileBytes(Wpg2ImportState* st, uint8_t* out, uint32_t n) { return wpg::ReadInputBytes(st->stream, out, n); }

int16_t ReadBytes(Wpg2ImportState* st, uint8_t* out, uint32_t n) {
    if (n > st->left) {
        Report(st, kErrRead);
        return kErrRead;
    }
    if (!ReadFileBytes(st, out, n)) {
        Report(st, kErrRead);
        return kErrRead;
    }
    st->left -= n;
    return 0;
}

int16_t ReadU8(Wpg2ImportState* st, uint8_t* v) { return ReadBytes(st, v, 1); }

int16_t ReadU16(Wpg2ImportState* st, uint16_t* v) {
    uint8_t b[2];
    int16_t r = ReadBytes(st, b, 2);
    *v = r ? 0 : static_cast<uint16_t>(b[0] | (b[1] << 8));
    return r;
}

int16_t ReadI16(Wpg2ImportState* st, int16_t* v) {
    uint16_t u = 0;
    int16_t r = ReadU16(st, &u);
    *v = static_cast<int16_t>(u);
    return r;
}

int16_t ReadU32(Wpg2ImportState* st, uint32_t* v) {
    uint8_t b[4];
    int16_t r = ReadBytes(st, b, 4);
    *v = r ? 0 : (static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                  (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return r;
}

int16_t ReadI32(Wpg2ImportState* st, int32_t* v) {
    uint32_t u = 0;
    int16_t r = ReadU32(st, &u);
    *v = static_cast<int32_t>(u);
    return r;
}

int16_t ReadFixed(Wpg2ImportState* st, double* v) {
    int32_t raw = 0;
    // A failed read leaves raw at 0, so *v is defined even then. Raw 0x00018000 is 98304, which
    // gives 1.5.
    int16_t r = ReadI32(st, &raw);
    *v = raw / 65536.0;
    return r;
}

int16_t ReadSplitFixed(Wpg2ImportState* st, double* v) {
    uint16_t fraction = 0;
    int32_t whole = 0;
    int16_t r = ReadU16(st, &fraction);
    // The unsigned fraction can only add to the whole part, so -1.25 is stored as whole -2 with
    // fraction 0xC000: -2 + 49152 / 65536.
    if (!r) r = ReadI32(st, &whole);
    *v = r ? 0 : whole + fraction / 65536.0;
    return r;
}

int16_t Skip(Wpg2ImportState* st, uint32_t n) {
    if (n == 0) return 0;
    if (n > st->left) {
        Report(st, kErrRead);
        return kErrRead;
    }
    if (PV_SeekInput(st->stream, static_cast<int32_t>(n), 1) < 0) {
        Report(st, kErrRead);
        return kErrRead;
    }
    st->left -= n;
    return 0;
}

uint32_t RecordPosition(const Wpg2ImportState* st) { return st->recordLength - st->left; }

// Takes the smaller of the record's claim and the file's real rest. With data starting at 100, a
// read position of 20, an input of 150 bytes and 60 bytes left, the file holds 150 - 120 = 30, so
// 30 is returned. A position past the end gives 0 instead of wrapping round.
uint32_t HeldBytes(const Wpg2ImportState* st) {
    uint64_t position = static_cast<uint64_t>(st->dataStart) + RecordPosition(st);
    uint64_t length = st->setup->inputLength;
    uint64_t inFile = position < length ? length - position : 0;
    return static_cast<uint32_t>(inFile < st->left ? inFile : st->left);
}

int16_t RequireHeld(Wpg2ImportState* st, uint64_t n) {
    if (n <= HeldBytes(st)) return 0;
    Report(st, kErrRead);
    return kErrRead;
}

int16_t SeekInRecord(Wpg2ImportState* st, uint32_t position) {
    if (position > st->recordLength) {
        Report(st, kErrRead);
        return kErrRead;
    }
    // Signed and 64 bits wide, so a target behind the read position gives a negative step: from
    // offset 40 to 10 it is -30.
    int64_t delta = static_cast<int64_t>(position) - RecordPosition(st);
    if (delta == 0) return 0;
    if (PV_SeekInput(st->stream, static_cast<int32_t>(delta), 1) < 0) {
        Report(st, kErrRead);
        return kErrRead;
    }
    st->left = st->recordLength - position;
    return 0;
}

int16_t ReadCoordinate(Wpg2ImportState* st, double* v) {
    if (st->precision == 0) {
        int16_t i = 0;
        int16_t r = ReadI16(st, &i);
        *v = i;
        return r;
    }
    uint16_t fraction = 0;
    int16_t whole = 0;
    int16_t r = ReadU16(st, &fraction);
    if (!r) r = ReadI16(st, &whole);
    *v = r ? 0 : whole + fraction / 65536.0;
    return r;
}

int16_t ReadPoint(Wpg2ImportState* st, Pt* p) {
    int16_t r = ReadCoordinate(st, &p->x);
    if (!r) r = ReadCoordinate(st, &p->y);
    return r;
}

int16_t ReadPoints(Wpg2ImportState* st, Pt* points, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        int16_t r = ReadPoint(st, &points[i]);
        if (r) return r;
    }
    return 0;
}

uint32_t PointBytes(const Wpg2ImportState* st) { return st->precision == 0 ? 4u : 8u; }

int16_t ClampToInt16(double v) {
    // NaN passes both range tests below, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v)) return 0;
    double t = std::trunc(v);
    if (t > 32767.0) return 32767;
    if (t < -32768.0) return -32768;
    return static_cast<int16_t>(t);
}

PVPoint ToSlot(const Wpg2ImportState* st, Pt p) {
    if (st->precision == 0) return pv_int_point(ClampToInt16(p.x), ClampToInt16(p.y));
    return pv_real_point(p.x, p.y);
}

}  // namespace wpg2
