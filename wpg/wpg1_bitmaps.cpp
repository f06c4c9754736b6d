// Bitmaps of the WPG1 reader: placement, the image's colour table, the
// run-length rows, mirroring and bands of cell arrays.
#include <cmath>
#include <cstring>
#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/wpg1_colours.h"
#include "wpg/wpg1_handlers.h"
#include "wpg/wpg1_input.h"

namespace wpg1 {
namespace {

// Reads a bitmap's header, works out its corners, sends its colours and draws its rows as one or
// more cell arrays. The row buffer in Image links the steps: the decoder fills it, mirroring
// rewrites it, and DrawBands copies it into the current band once per output row. Input is taken
// strictly in order, so a failed read or a non-zero progress result stops the drawing. Once the
// drawing stage is reached, the colours in force before the image are sent again, even after an
// error.
constexpr uint32_t kMaxBandBytes = 32767;

struct Corner {
    int64_t x = 0, y = 0;
};

// a / b cut toward zero, plus 1 when the division leaves a remainder.
int64_t DivideRoundingUp(int64_t a, int64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// The smallest band count whose bands of ceil(rows / n) rows hold at most
// 32,767 bytes; a row longer than that is a band of its own.
uint32_t CountBitmapBands(uint32_t rows, uint32_t storedLength) {
    if (uint64_t{rows} * storedLength <= kMaxBandBytes) return 1;
    if (storedLength > kMaxBandBytes) return rows;
    // 300 rows of 200 bytes make 60,000 bytes; 163 rows fit in a band, so two bands are needed,
    // later filled with 150 rows each.
    uint32_t perBand = kMaxBandBytes / storedLength;
    return static_cast<uint32_t>(DivideRoundingUp(rows, perBand));
}

// Type 1: fitted into the picture, keeping the image's proportions.
void FitBitmapToPicture(const Wpg1ImportState* st, uint16_t width, uint16_t height, Corner* a, Corner* b) {
    const int64_t W = st->width, H = st->height;
    // height must not be 0; the caller returns earlier for empty images.
    double ratio = static_cast<double>(width) / height;
    int64_t w = static_cast<int64_t>(std::trunc(H * ratio));
    // In a 1000 by 500 picture, a square image gets width 500 and margin 250, so it spans x 250 to
    // 750. A 400 by 100 image would need width 2000, so it takes the full width instead, with
    // height 250 and y from 125 to 375.
    if (w <= W) {
        int64_t m = (W - w) / 2;
        *a = {m, 0};
        *b = {W - m, H};
    } else {
        int64_t h = static_cast<int64_t>(std::trunc(W / ratio));
        int64_t m = (H - h) / 2;
        *a = {0, m};
        *b = {W, H - m};
    }
}

// Owns its three buffers and frees them on every return path; unallocated ones are null, which
// delete[] accepts. codedLength is the row size in the input, storedLength the padded size handed
// to the library.
struct Image {
    uint16_t width = 0, height = 0, depth = 0;
    bool mirrored = false;
    uint32_t codedLength = 0, storedLength = 0;
    uint8_t* row = nullptr;
    uint8_t* band = nullptr;
    uint8_t* scratch = nullptr;
    ~Image() {
        delete[] row;
        delete[] band;
        delete[] scratch;
    }
};

// Puts one decoded byte; bytes past the coded row are dropped.
void Put(uint8_t* row, uint32_t coded, uint32_t* pos, uint8_t value) {
    if (*pos < coded) row[*pos] = value;
    // The position advances even for a dropped byte, so a run crossing the row end still finishes
    // the row and nothing carries over.
    ++*pos;
}

// One coded row into the row buffer (*repeat 0), or a repetition of the
// previous row (*repeat = count + 1).
int16_t Wpg1RleDecoder(Wpg1ImportState* st, Image& img, uint32_t* repeat) {
    uint32_t pos = 0;
    *repeat = 0;
    int16_t r = 0;
    while (pos < img.codedLength) {
        uint8_t code = 0, value = 0;
        if ((r = ReadU8(st, &code))) return r;
        if (code >= 0x81) {
            if ((r = ReadU8(st, &value))) return r;
            for (uint32_t i = 0; i < (code & 0x7Fu); ++i) Put(img.row, img.codedLength, &pos, value);
        } else if (code == 0x80) {
            if ((r = ReadU8(st, &value))) return r;
            for (uint32_t i = 0; i < value; ++i) Put(img.row, img.codedLength, &pos, 0xFF);
        } else if (code > 0) {
            for (uint32_t i = 0; i < code; ++i) {
                if ((r = ReadU8(st, &value))) return r;
                Put(img.row, img.codedLength, &pos, value);
            }
        } else {
            // The added 1 keeps a repeat count of 0 distinct from a freshly decoded row. Bytes 00
            // 05 give 6, which DrawBands turns back into five copies.
            if ((r = ReadU8(st, &value))) return r;
            *repeat = uint32_t{value} + 1;
            return 0;
        }
    }
    return 0;
}

uint32_t PixelAt(const uint8_t* row, uint32_t i, uint16_t depth) {
    uint32_t bit = i * depth;
    // Pixels are packed from the high bit down: at depth 4, pixel 3 starts at bit 12 and has shift
    // 0, the low half of byte 1.
    uint32_t shift = 8 - depth - (bit % 8);
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

void MirrorBitmapRow(Image& img) {
    std::memcpy(img.scratch, img.row, img.storedLength);
    // Pixels are merged with OR, so the row must be zero first. Three 4-bit pixels in 12 30 become
    // 32 10, with the padding still at the end.
    std::memset(img.row, 0, img.storedLength);
    for (uint32_t i = 0; i < img.width; ++i) {
        uint32_t pixel = PixelAt(img.scratch, img.width - 1u - i, img.depth);
        uint32_t bit = i * img.depth;
        img.row[bit / 8] = static_cast<uint8_t>(img.row[bit / 8] | (pixel << (8 - img.depth - bit % 8)));
    }
}

int16_t SendImageTable(Wpg1ImportState* st, uint16_t depth) {
    // One-bit images use the default table even when a colour map has been read.
    if (depth == 1) return SendDefaultColourTable(st, -1);
    if (st->colourMapRead) return SendTable(st, st->palette);
    return SendDefaultColourTable(st, -static_cast<int16_t>(depth));
}

struct Bands {
    uint32_t count = 1, rows = 0;
};

// The rows of all bands, each band sent as a cell array once full.
int16_t DrawBands(Wpg1ImportState* st, Image& img, const Bands& bands, Corner a, Corner b) {
    // Kept outside the band loop because a run of repeated rows may continue into the next band.
    uint32_t pending = 0;  // copies of the row buffer still to place
    uint32_t rowsLeft = img.height;
    int64_t span = b.y - a.y;
    for (uint32_t i = 0; i < bands.count; ++i) {
        uint32_t bandRows = rowsLeft < bands.rows ? rowsLeft : bands.rows;
        uint32_t filled = 0;
        while (filled < bandRows) {
            if (pending == 0) {
                uint32_t repeat = 0;
                int16_t r = Wpg1RleDecoder(st, img, &repeat);
                if (r) return r;
                if (repeat == 0) {
                    // Mirrored once per decoded row; repetitions copy the buffer as it is, since
                    // mirroring again would turn it back.
                    if (img.mirrored) MirrorBitmapRow(img);
                    pending = 1;
                } else {
                    pending = repeat - 1;
                }
                if ((r = RecordProgress(st))) return r;
            }
            while (pending > 0 && filled < bandRows) {
                std::memcpy(img.band + size_t{filled} * img.storedLength, img.row, img.storedLength);
                ++filled;
                --pending;
            }
        }
        int64_t top = b.y - DivideRoundingUp(span * i, bands.count);
        // The same formula gives this band's bottom and the next band's top, so neighbours share
        // an edge. A span of 101 in two bands splits 51 below b.y.
        int64_t bottom = i + 1 == bands.count ? a.y : b.y - DivideRoundingUp(span * (i + 1), bands.count);
        PVPoint pqr[3] = {pv_int_point(Clamp16(a.x), Clamp16(top)), pv_int_point(Clamp16(b.x), Clamp16(bottom)),
                          pv_int_point(Clamp16(b.x), Clamp16(top))};
        PV_CellArray(st->picture, pqr, img.width, static_cast<uint16_t>(bandRows),
                     static_cast<int16_t>(-img.depth), 1, img.band, bandRows * img.storedLength);
        rowsLeft -= bandRows;
    }
    return 0;
}

}  // namespace

int16_t DrawWpg1Bitmap(Wpg1ImportState* st, int type) {
    Image img;
    uint16_t angle = 0;
    int16_t c[4] = {};
    int16_t r = 0;
    if (type == 2) {
        if ((r = ReadU16(st, &angle))) return r;
        for (int i = 0; i < 4 && !r; ++i) r = ReadI16(st, &c[i]);
        if (r) return r;
    }
    uint16_t resolution[2] = {};
    if ((r = ReadU16(st, &img.width)) || (r = ReadU16(st, &img.height)) || (r = ReadU16(st, &img.depth)) ||
        (r = ReadU16(st, &resolution[0])) || (r = ReadU16(st, &resolution[1])))
        return r;
    // Depth is tested before size, so a bad depth is reported even for an empty image.
    if (img.depth != 1 && img.depth != 2 && img.depth != 4 && img.depth != 8) return Report(st, kErrBitmapDepth);
    if (img.width == 0 || img.height == 0) return 0;
    Corner a, b;
    if (type == 1) {
        FitBitmapToPicture(st, img.width, img.height, &a, &b);
    } else {
        a = {c[0], c[1]};
        b = {c[2], c[3]};
        // The low 15 bits hold the angle and the top bit the mirror flag: 0x80B4 is 180 with
        // mirroring.
        if ((angle & 0x7FFF) == 180) std::swap(a, b);
        img.mirrored = (angle & 0x8000) != 0;
    }
    uint32_t bits = uint32_t{img.width} * img.depth;
    // Ten 4-bit pixels take 40 bits: 5 coded bytes, stored as 8 to fill whole 32-bit units.
    img.codedLength = (bits + 7) / 8;
    img.storedLength = (bits + 31) / 32 * 4;
    Bands bands;
    bands.count = CountBitmapBands(img.height, img.storedLength);
    bands.rows = static_cast<uint32_t>(DivideRoundingUp(img.height, bands.count));

    if ((r = SendImageTable(st, img.depth))) return r;
    // Zero-filled, so the padding bytes the decoder does not write are 0.
    img.row = new (std::nothrow) uint8_t[img.storedLength]();
    img.scratch = img.mirrored ? new (std::nothrow) uint8_t[img.storedLength]() : nullptr;
    img.band = new (std::nothrow) uint8_t[size_t{bands.rows} * img.storedLength]();
    if (!img.row || !img.band || (img.mirrored && !img.scratch)) {
        r = Report(st, kErrNoMemory);
    } else {
        bool several = bands.count > 1;
        if (several) {
            PVPoint pqr[3] = {pv_int_point(Clamp16(a.x), Clamp16(b.y)), pv_int_point(Clamp16(b.x), Clamp16(a.y)),
                              pv_int_point(Clamp16(b.x), Clamp16(b.y))};
            PV_BeginBitmap(st->picture, pqr, img.width, img.height, static_cast<int16_t>(-img.depth), 0, 1, 3, 0);
        }
        r = DrawBands(st, img, bands, a, b);
        // Also runs when DrawBands fails, so the bitmap begun above is closed.
        if (several) PV_EndBitmap(st->picture);
    }
    // The colours in force before the image come back.
    int16_t restored = SendTable(st, st->current);
    // An error from drawing takes precedence over one from restoring the colours.
    return r ? r : restored;
}

}  // namespace wpg1
