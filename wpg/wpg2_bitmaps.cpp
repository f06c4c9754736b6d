/*
 * Turns the second pass's bitmap palettes and bitmap data into colour table entries, cell arrays
 * and fill patterns. BitmapRecord picks the action from the record type and from whether the
 * innermost container is a Bitmap; outside one, data can only define a pattern. DrawBitmapData
 * asks LayoutOf for row and band sizes, then fills and sends one band at a time, with DecodeRleRow
 * supplying compressed rows. The target rectangle and the run unit live in the import state, so
 * the rectangle must be set before the data record arrives.
 */
#include "wpg/wpg2_bitmaps.h"

#include <cstring>
#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/wpg2_attributes.h"
#include "wpg/wpg2_colours.h"
#include "wpg/wpg2_input.h"
#include "wpg/wpg2_objects.h"
#include "wpg/wpg2_output.h"

namespace wpg2 {
namespace {

// In bytes, the largest signed 16-bit value. LayoutOf splits an image once its padded rows reach
// this total.
constexpr uint32_t kBandLimit = 32767;

// Frees the buffers on every return from DrawBitmapData, even after a partly failed allocation,
// because delete[] accepts null.
struct Buffers {
    uint8_t* band = nullptr;
    uint8_t* previous = nullptr;
    uint8_t* row = nullptr;
    ~Buffers() {
        delete[] band;
        delete[] previous;
        delete[] row;
    }
};

int16_t BitmapPalette(Wpg2ImportState* st, bool dp) {
    uint16_t start = 0, count = 0;
    int16_t r = ReadU16(st, &start);
    if (!r) r = ReadU16(st, &count);
    if (r) return r;
    // Entries past index 255 have no place in the colour table.
    if (start >= 256) return 0;
    // Start 250 with count 20 is cut to 6, so the last index is 255; the other entries stay
    // unread.
    if (count > 256 - start) count = static_cast<uint16_t>(256 - start);
    if (count == 0) return 0;
    Rgb3* colours = new (std::nothrow) Rgb3[count];
    if (!colours) return Report(st, kErrNoMemory);
    for (uint16_t i = 0; i < count && !r; ++i) {
        uint8_t alpha = 0;
        r = ReadRgb(st, dp, &colours[i], &alpha);
    }
    // A read that fails midway sends none of the colours.
    if (!r) {
        r = SendColours(st, start, count, colours);
        st->bitmapPaletteSent = true;
    }
    delete[] colours;
    return r;
}

int16_t DefinePatternBitmap(Wpg2ImportState* st) {
    uint16_t width = 0, height = 0;
    uint8_t depth = 0, compression = 0;
    int16_t r = ReadU16(st, &width);
    if (!r) r = ReadU16(st, &height);
    if (!r) r = ReadU8(st, &depth);
    if (!r) r = ReadU8(st, &compression);
    if (r) return r;
    // Other sizes, depths or compressed bits are skipped as success, before their data is read.
    if (width != 8 || height != 8 || depth != 1 || compression != 0) return 0;
    uint8_t rows[8];
    if ((r = ReadBytes(st, rows, 8))) return r;
    int32_t index = DefinedPatternIndex(st->patternNumber);
    if (index == 0) return 0;
    PV_PatternTable(st->picture, index, 8, 8, 0, rows);
    MarkPatternDefined(st, index);
    return 0;
}

// The position advances even when the byte is dropped, so an overlong run still ends the row: with
// 10 bytes and position 8, a run of 5 writes two and leaves 13.
void Place(uint8_t* row, uint32_t rowLength, uint32_t* pos, uint8_t value) {
    if (*pos < rowLength) row[*pos] = value;
    ++*pos;
}

double Truncated(const Wpg2ImportState* st, double v) {
    return st->precision == 0 ? ClampToInt16(v) : v;
}

int16_t DrawBitmapData(Wpg2ImportState* st) {
    uint16_t width = 0, height = 0;
    uint8_t depth = 0, compression = 0;
    int16_t r = ReadU16(st, &width);
    if (!r) r = ReadU16(st, &height);
    if (!r) r = ReadU8(st, &depth);
    if (!r) r = ReadU8(st, &compression);
    if (r) return r;
    BitmapLayout layout = LayoutOf(width, height, depth);
    if (layout.bitsPerPixel == 0) return Report(st, kErrBitmap);
    if (width == 0 || height == 0) return 0;

    Pt corners[2] = {st->bitmapRect[0], st->bitmapRect[1]};
    TransformPoints(st, corners, 2);
    double x1 = corners[0].x, y1 = corners[0].y, x2 = corners[1].x, y2 = corners[1].y;
    int16_t bpp = static_cast<int16_t>(layout.bitsPerPixel);
    // The first row runs along y2 from x1 to x2, and later rows move towards y1.
    PVPoint pqr[3] = {ToSlot(st, Pt{x1, y2}), ToSlot(st, Pt{x2, y1}), ToSlot(st, Pt{x2, y2})};
    PV_BeginBitmap(st->picture, pqr, width, height, static_cast<int16_t>(-bpp), bpp == 24 ? 1 : 0, 1,
                   3, 0);

    Buffers buf;
    uint32_t bandBytes = layout.bandRows * layout.rowBytes;
    buf.band = new (std::nothrow) uint8_t[bandBytes];
    buf.previous = new (std::nothrow) uint8_t[layout.rowLength];
    buf.row = new (std::nothrow) uint8_t[layout.rowLength];
    // The bitmap is already open here, so it must be closed before the error is returned.
    if (!buf.band || !buf.previous || !buf.row) {
        PV_EndBitmap(st->picture);
        return Report(st, kErrNoMemory);
    }
    // Gives a first row that repeats or XORs its predecessor zeros to work on.
    std::memset(buf.previous, 0, layout.rowLength);

    bool banded = layout.bandRows < height;
    double rowHeight = (y2 - y1) / height;
    double top = y2;
    uint32_t done = 0, pending = 0;
    while (done < height) {
        uint32_t rows = height - done < layout.bandRows ? height - done : layout.bandRows;
        // store copies only rowLength bytes, so this clearing is what sets the padding of each row
        // to zero.
        std::memset(buf.band, 0, bandBytes);
        uint32_t filled = 0;
        auto store = [&](const uint8_t* src) {
            std::memcpy(buf.band + filled * layout.rowBytes, src, layout.rowLength);
            ++filled;
        };
        // Repeats left over from the last band come first: a repeat of 10 with 4 rows free stores
        // 4 and carries 6 over.
        for (; pending > 0 && filled < rows; --pending) store(buf.previous);
        while (filled < rows) {
            uint32_t repeat = 0;
            r = compression ? DecodeRleRow(st, layout.rowLength, buf.previous, buf.row, &repeat)
                            : ReadBytes(st, buf.row, layout.rowLength);
            if (r == 0) r = RecordProgress(st);
            if (r) {
                // The image is abandoned: the unfinished band is not sent.
                PV_EndBitmap(st->picture);
                return kErrStep;
            }
            if (repeat == 0) {
                store(buf.row);
                std::memcpy(buf.previous, buf.row, layout.rowLength);
            } else {
                for (; repeat > 0 && filled < rows; --repeat) store(buf.previous);
                pending = repeat;
            }
        }
        if (banded) {
            // Computed from y2 each time, so rounding does not add up over the bands; the limit
            // stops it passing y1 in either direction. With y2 = 100, y1 = 0 and 50 rows, the edge
            // after 20 rows is 60.
            double bottom = y2 - rowHeight * (done + rows);
            if ((y1 <= y2 && bottom < y1) || (y1 > y2 && bottom > y1)) bottom = y1;
            pqr[0] = ToSlot(st, Pt{x1, Truncated(st, top)});
            pqr[1] = ToSlot(st, Pt{x2, Truncated(st, bottom)});
            pqr[2] = ToSlot(st, Pt{x2, Truncated(st, top)});
            // The next band starts exactly where this one ended, without a gap.
            top = bottom;
        }
        PV_CellArray(st->picture, pqr, width, static_cast<uint16_t>(rows), static_cast<int16_t>(-bpp),
                     1, buf.band, rows * layout.rowBytes);
        done += rows;
    }
    PV_EndBitmap(st->picture);
    return 0;
}

}  // namespace

BitmapLayout LayoutOf(uint16_t width, uint16_t height, uint8_t depth) {
    BitmapLayout l;
    // The depth codes are not bit counts, and an unknown one returns with bitsPerPixel 0.
    switch (depth) {
    case 1: l.bitsPerPixel = 1; break;
    case 3: l.bitsPerPixel = 4; break;
    case 4: l.bitsPerPixel = 8; break;
    case 8: l.bitsPerPixel = 24; break;
    default: return l;
    }
    uint32_t bits = static_cast<uint32_t>(width) * l.bitsPerPixel;
    // Ten pixels of 1 bit take 2 bytes in the file and 4 in memory.
    l.rowLength = (bits + 7) / 8;
    l.rowBytes = (bits + 31) / 32 * 4;
    // Needs 64 bits: 196608 bytes by 65535 rows overflows 32.
    uint64_t whole = static_cast<uint64_t>(l.rowBytes) * height;
    if (whole > kBandLimit - 1 && l.rowBytes > 0) {
        // Rows of 3000 bytes give bands of 10.
        l.bandRows = kBandLimit / l.rowBytes;
        if (l.bandRows == 0) l.bandRows = 1;  // a row wider than a band goes alone
    } else {
        l.bandRows = height;
    }
    if (l.bandRows == 0) l.bandRows = 1;
    return l;
}

// The run unit stays in the state from row to row, while the unit's bytes start at zero for each
// row.
int16_t DecodeRleRow(Wpg2ImportState* st, uint32_t rowLength, const uint8_t* previous,
                     uint8_t* row, uint32_t* repeat) {
    *repeat = 0;
    uint8_t unit[8] = {};
    uint32_t pos = 0;
    bool xorRow = false;
    int16_t r = 0;
    while (pos < rowLength) {
        uint8_t code = 0, n = 0;
        if ((r = ReadU8(st, &code))) return r;
        if (code <= 0x7C) {
            for (uint32_t i = 0; i <= code; ++i) {
                uint8_t b = 0;
                if ((r = ReadU8(st, &b))) return r;
                Place(row, rowLength, &pos, b);
            }
        } else if (code == 0x7D) {
            if ((r = ReadU8(st, &n))) return r;
            // Keeps the later read within the 8 bytes of unit.
            if (n == 0 || n > 8) return Report(st, kErrBitmap);
            st->runUnit = n;
        } else if (code == 0x7E) {
            xorRow = true;
        } else if (code == 0x7F || code == 0xFF) {
            if ((r = ReadU8(st, &n))) return r;
            uint8_t value = code == 0x7F ? 0x00 : 0xFF;
            for (uint32_t i = 0; i <= n; ++i) Place(row, rowLength, &pos, value);
        } else if (code <= 0xFC) {
            // Code 0x82 with a unit of 3 bytes writes three copies, 9 bytes.
            if ((r = ReadBytes(st, unit, st->runUnit))) return r;
            for (uint32_t c = 0; c <= static_cast<uint32_t>(code & 0x7F); ++c)
                for (uint8_t i = 0; i < st->runUnit; ++i) Place(row, rowLength, &pos, unit[i]);
        } else if (code == 0xFD) {
            // Repeats the unit last read in this row, or zeros if there was none.
            if ((r = ReadU8(st, &n))) return r;
            for (uint32_t c = 0; c <= n; ++c)
                for (uint8_t i = 0; i < st->runUnit; ++i) Place(row, rowLength, &pos, unit[i]);
        } else {  // 0xFE
            // Ends the row at once; bytes already placed in row are not used by the caller.
            if ((r = ReadU8(st, &n))) return r;
            *repeat = static_cast<uint32_t>(n) + 1;
            return 0;
        }
    }
    // Applied after the row is full, so it also covers bytes decoded before the XOR code.
    if (xorRow)
        for (uint32_t i = 0; i < rowLength; ++i) row[i] = static_cast<uint8_t>(row[i] ^ previous[i]);
    return 0;
}

int16_t BitmapRecord(Wpg2ImportState* st) {
    if (st->firstPass) return 0;
    bool inBitmap = InnermostType(st) == kBitmap;
    switch (st->recordType) {
    case kColorPalette:
    case kDpColorPalette:
        return inBitmap ? BitmapPalette(st, st->recordType == kDpColorPalette) : 0;
    case kBitmapData:
        // Data of a hidden bitmap is passed over without being decoded.
        if (inBitmap) return ChildrenVisible(st) ? DrawBitmapData(st) : 0;
        return st->patternDefinitionSeen ? DefinePatternBitmap(st) : 0;
    default:
        return 0;
    }
}

}  // namespace wpg2
