/*
 * Turns pictures into forms that can be measured against each other. One group of functions reads
 * the extents a WPG file declares and rewrites SVG text so that its root size, dashes and polyline
 * fills are settled before drawing. The other decodes a PNG to RGB over white, reduces it to a
 * mask of inked pixels and scores two masks by how much of their ink meets within a radius.
 * ReadPngInk goes through ReadPngImage to DecodePng, and TolerantIoU works on dilated copies of
 * its masks. The functions share no state: failures come back as false or as a message, and
 * results through the pointers given.
 */
#include "tests/compare/picture_compare.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/common/files.h"
#include "tests/common/run_tool.h"

namespace qpcompare {
namespace {

// A file that cannot be opened gives an empty vector, which the callers turn away by their size
// checks.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A bounded little-endian cursor over a byte range.
struct Cursor {
    const uint8_t* p;
    size_t left;
    // Falls to false at the first read past the end and stays so; such reads give 0. A caller can
    // thus read a run of fields and test it once afterwards.
    bool ok = true;
    uint32_t Byte() {
        if (left < 1) { ok = false; return 0; }
        --left;
        return *p++;
    }
    uint32_t Word() {
        // The low byte is read in a statement of its own, because the order in which the two sides
        // of the | are evaluated is not fixed.
        const uint32_t lo = Byte();
        return lo | (Byte() << 8);
    }
    // A length takes 1, 3 or 5 bytes: one byte below FF, or FF and a word, or, with the word's top
    // bit set, a second word holding the low 16 bits. FF 01 80 02 00 gives (1 << 16) | 2 = 65538.
    uint32_t VarLength() {
        const uint32_t b = Byte();
        if (b != 0xFF) return b;
        const uint32_t w = Word();
        if (!(w & 0x8000)) return w;
        return ((w & 0x7FFF) << 16) | Word();
    }
    // Precision 0 is a signed 16-bit whole number. Otherwise the fraction comes first and the
    // signed whole part after it: 00 80 FF FF is 0.5 + -1 = -0.5.
    double Coordinate(uint32_t precision) {
        if (precision == 0) return static_cast<int16_t>(Word());
        const uint32_t fraction = Word();
        return static_cast<int16_t>(Word()) + fraction / 65536.0;
    }
};

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// `end` is the place of the closing '>', so a substring from `begin` to `end` leaves it out and
// text can be put back without touching it.
bool RootTag(const std::string& svg, size_t* begin, size_t* end) {
    *begin = svg.find("<svg");
    if (*begin == std::string::npos) return false;
    *end = svg.find('>', *begin);
    return *end != std::string::npos;
}

// The blank required before the name keeps "width" from matching inside "stroke-width". Only
// values in double quotes are found, and `name` goes into the pattern as it stands.
bool Attribute(const std::string& tag, const std::string& name, std::string* value) {
    std::smatch m;
    if (!std::regex_search(tag, m, std::regex("\\s" + name + "=\"([^\"]*)\""))) return false;
    *value = m[1];
    return true;
}

}  // namespace

// An empty string means success. Otherwise the message joins the program's name, how it ended and
// what it wrote to `log`.
std::string RunReader(const std::vector<std::string>& argv, const std::string& log, const std::string& out) {
    qptest::ToolOptions options;
    options.stdoutFile = out;
    options.stderrFile = log;
    const qptest::ToolRun run = qptest::RunTool(argv, options);
    return run.Ok() ? std::string() : argv[0] + ": " + run.Describe() + ": " + qptest::ReadFile(log);
}

// The rectangles are filled in before they are checked, so their values count only when the result
// is true. Both must have a positive width and height.
bool ReadStartRectangles(const std::string& wpgPath, Rect* first, Rect* second) {
    const std::vector<uint8_t> file = ReadFile(wpgPath);
    if (file.size() < 16 || file[0] != 0xFF || std::memcmp(&file[1], "WPC", 3) != 0) return false;
    const uint32_t start = file[4] | (file[5] << 8) | (file[6] << 16) | (uint32_t{file[7]} << 24);
    if (start >= file.size()) return false;
    Cursor c{file.data() + start, file.size() - start};
    // Start WPG is the first record; a few leading records are tolerated.
    for (int record = 0; record < 16 && c.ok && c.left > 0; ++record) {
        c.Byte();  // class
        const uint32_t type = c.Byte();
        c.VarLength();  // extension
        const uint32_t length = c.VarLength();
        // Checked before the record is used, so that neither the inner cursor nor the step to the
        // next record can pass the end of the file.
        if (!c.ok || length > c.left) return false;
        if (type == 0x01) {
            // A cursor bounded by the record itself: a record too short for both rectangles clears
            // d.ok instead of reading on into the next one.
            Cursor d{c.p, length};
            d.Word();  // horizontal units per inch
            d.Word();  // vertical units per inch
            const uint32_t precision = d.Byte();
            if (precision > 1) return false;
            Rect* rects[2] = {first, second};
            for (Rect* r : rects) {
                r->x1 = d.Coordinate(precision);
                r->y1 = d.Coordinate(precision);
                r->x2 = d.Coordinate(precision);
                r->y2 = d.Coordinate(precision);
            }
            return d.ok && first->x2 > first->x1 && first->y2 > first->y1 &&
                   second->x2 > second->x1 && second->y2 > second->y1;
        }
        c.p += length;
        c.left -= length;
    }
    return false;
}

std::string NormaliseMetafileSvg(std::string svg) {
    size_t begin = 0, end = 0;
    if (RootTag(svg, &begin, &end)) {
        const std::string tag = svg.substr(begin, end - begin);
        std::string add;
        // The '=' matters here: a tag with only xmlns:xlink= does not count as having the default
        // namespace.
        if (tag.find("xmlns=") == std::string::npos) add += " xmlns=\"http://www.w3.org/2000/svg\"";
        if (tag.find("xmlns:xlink=") == std::string::npos)
            add += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
        svg.insert(begin + 4, add);
    }
    svg = SolidStrokes(svg);
    // SVG fills a polyline with black unless told otherwise, which would turn an open line into a
    // solid shape.
    for (size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        const size_t close = svg.find('>', at);
        const size_t style = svg.find("style=\"", at);
        if (close == std::string::npos) break;
        // A style found beyond the closing '>' belongs to a later element. Inside the tag,
        // fill:none goes first in the style, so a fill the style already sets comes later and
        // wins.
        if (style != std::string::npos && style < close)
            svg.insert(style + 7, "fill:none; ");
        else
            svg.insert(at + 9, " fill=\"none\"");
    }
    return svg;
}

std::string NormalisePictureSvg(std::string svg) { return SolidStrokes(svg); }

// Dashes are made solid so that differing dash patterns do not count as differences:
// "stroke-dasharray:4,2;" becomes "stroke-dasharray:none;". The match stops at ';' or the quote,
// leaving the rest of the style alone.
std::string SolidStrokes(const std::string& svg) {
    return std::regex_replace(svg, std::regex("stroke-dasharray:\\s*[^;\"]*"), "stroke-dasharray:none");
}

bool SvgUserSize(const std::string& svg, double* x, double* y, double* w, double* h) {
    size_t begin = 0, end = 0;
    if (!RootTag(svg, &begin, &end)) return false;
    const std::string tag = svg.substr(begin, end - begin);
    std::string value;
    // Each strtod starts where the last one stopped, so the four numbers are taken as separated by
    // blanks. Missing ones read as 0, and a missing width or height then fails the size test.
    if (Attribute(tag, "viewBox", &value)) {
        char* next = nullptr;
        const char* s = value.c_str();
        *x = std::strtod(s, &next);
        *y = std::strtod(next, &next);
        *w = std::strtod(next, &next);
        *h = std::strtod(next, &next);
        return *w > 0 && *h > 0;
    }
    std::string width, height;
    if (!Attribute(tag, "width", &width) || !Attribute(tag, "height", &height)) return false;
    *x = 0;
    *y = 0;
    *w = std::strtod(width.c_str(), nullptr);  // plain numbers: user units are pixels
    *h = std::strtod(height.c_str(), nullptr);
    // A unit makes the size unusable: "10pt" has a character outside digits and point, so the
    // result is false although *w was set to 10.
    return width.find_first_not_of("0123456789.") == std::string::npos &&
           height.find_first_not_of("0123456789.") == std::string::npos && *w > 0 && *h > 0;
}

bool FrameSvg(std::string* svg, double x, double y, double w, double h, uint32_t pixelWidth,
              uint32_t pixelHeight) {
    size_t begin = 0, end = 0;
    if (!RootTag(*svg, &begin, &end)) return false;
    std::string tag = svg->substr(begin, end - begin);
    // The old attributes must go first, since XML allows an attribute only once in a tag.
    tag = std::regex_replace(tag, std::regex("\\s(width|height|viewBox|preserveAspectRatio)=\"[^\"]*\""),
                             "");
    char frame[256];
    // With preserveAspectRatio "none" the box is stretched to exactly the pixel size on both axes,
    // without margins that would shift the drawing.
    std::snprintf(frame, sizeof frame,
                  " width=\"%u\" height=\"%u\" viewBox=\"%.6f %.6f %.6f %.6f\" "
                  "preserveAspectRatio=\"none\"",
                  pixelWidth, pixelHeight, x, y, w, h);
    tag.insert(4, frame);
    svg->replace(begin, end - begin, tag);
    return true;
}

uint64_t Mask::Count() const {
    return static_cast<uint64_t>(std::count(ink.begin(), ink.end(), uint8_t{1}));
}

bool DecodePng(const std::vector<uint8_t>& file, const std::string& path, Image* image, std::string* error) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        *error = path + ": not a PNG file";
        return false;
    }
    uint32_t width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
    std::vector<uint8_t> packed;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, hence the 12. A chunk
    // running past the end stops the scan, and the checks below decide on what was gathered.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = BigEndian32(&file[at]);
        if (length > file.size() - at - 12) break;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            width = BigEndian32(data);
            height = BigEndian32(data + 4);
            depth = data[8];
            colour = data[9];
            interlace = data[12];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT chunks are pieces of one zlib stream, so they are joined before unpacking.
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + size_t{length};
    }
    // Palette images (colour type 3) and unknown types get 0 channels and are refused below.
    const uint32_t channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || depth != 8 ||
        channels == 0 || interlace != 0) {
        *error = path + ": unsupported PNG layout";
        return false;
    }
    const size_t stride = size_t{width} * channels;
    // Each row has one filter byte before its pixels. The unpacked size must match exactly, so a
    // short stream fails too.
    std::vector<uint8_t> raw((stride + 1) * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        *error = path + ": bad image data";
        return false;
    }
    // The row above the first counts as zeros, as the filters require.
    std::vector<uint8_t> prev(stride, 0), row(stride);
    image->width = width;
    image->height = height;
    image->rgb.assign(size_t{width} * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* line = &raw[y * (stride + 1)];
        const uint8_t filter = line[0];
        for (size_t i = 0; i < stride; ++i) {
            // a is the byte to the left, already restored in this row, b the one above and c the
            // one above left; those outside the image are 0.
            const int a = i >= channels ? row[i - channels] : 0;
            const int b = prev[i];
            const int c = i >= channels ? prev[i - channels] : 0;
            int predictor = 0;
            switch (filter) {
                case 0: predictor = 0; break;
                case 1: predictor = a; break;
                case 2: predictor = b; break;
                case 3: predictor = (a + b) / 2; break;
                case 4: {
                    // Takes whichever neighbour is nearest to a + b - c, ties going to a, then b.
                    // With a = 10, b = 20, c = 15, p is 15 and c is chosen.
                    const int p = a + b - c;
                    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    break;
                }
                default: *error = path + ": bad row filter"; return false;
            }
            // The sum wraps at 256: 200 + 100 gives 44.
            row[i] = static_cast<uint8_t>(line[1 + i] + predictor);
        }
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* px = &row[size_t{x} * channels];
            const uint32_t alpha = (channels == 2 || channels == 4) ? px[channels - 1] : 255;
            const bool grey = channels < 3;
            for (uint32_t k = 0; k < 3; ++k) {
                // Over white: v * alpha + 255 * (1 - alpha).
                const uint32_t v = (px[grey ? 0 : k] * alpha + 255 * (255 - alpha)) / 255;
                image->rgb[(size_t{y} * width + x) * 3 + k] = static_cast<uint8_t>(v);
            }
        }
        prev.swap(row);
    }
    return true;
}

bool ReadPngImage(const std::string& path, Image* image, std::string* error) {
    return DecodePng(ReadFile(path), path, image, error);
}

bool ReadPngInk(const std::string& path, uint8_t threshold, Mask* mask, std::string* error) {
    Image image;
    if (!ReadPngImage(path, &image, error)) return false;
    mask->width = image.width;
    mask->height = image.height;
    mask->ink.assign(size_t{image.width} * image.height, 0);
    for (size_t i = 0; i < mask->ink.size(); ++i) {
        const uint8_t* px = &image.rgb[i * 3];
        // One channel below the threshold is enough, so pure yellow (255, 255, 0) is ink at any
        // threshold above 0.
        mask->ink[i] = (px[0] < threshold || px[1] < threshold || px[2] < threshold) ? 1 : 0;
    }
    return true;
}

// A pixel is ink when it is near neither white nor `background`. Near means that no channel
// differs by more than `tolerance`, the limit included.
Mask InkBesides(const Image& image, const uint8_t background[3], int tolerance) {
    Mask mask;
    mask.width = image.width;
    mask.height = image.height;
    mask.ink.assign(size_t{image.width} * image.height, 0);
    const uint8_t white[3] = {255, 255, 255};
    auto near = [tolerance](const uint8_t* a, const uint8_t* b) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(int{a[k]} - int{b[k]}) > tolerance) return false;
        return true;
    };
    for (size_t i = 0; i < mask.ink.size(); ++i) {
        const uint8_t* px = &image.rgb[i * 3];
        mask.ink[i] = (near(px, white) || near(px, background)) ? 0 : 1;
    }
    return mask;
}

// Points to the pixel's three bytes in `rgb`; x and y must lie inside the image.
const uint8_t* Image::At(uint32_t x, uint32_t y) const { return &rgb[(size_t{y} * width + x) * 3]; }

// Spreads ink along the rows, then spreads that result along the columns. Together they cover a
// square of side 2 * radius + 1, so one pixel at radius 1 becomes 3 by 3, while each pixel looks
// along two lines instead of over the whole square.
Mask Dilate(const Mask& m, uint32_t radius) {
    Mask across = m;
    // Signed, because x - r and y - r go below zero near the edges.
    const int64_t r = radius, w = m.width, h = m.height;
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            uint8_t v = 0;
            for (int64_t k = std::max<int64_t>(0, x - r); k <= std::min(w - 1, x + r) && !v; ++k)
                v = m.ink[y * w + k];
            across.ink[y * w + x] = v;
        }
    Mask out = across;
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            uint8_t v = 0;
            for (int64_t k = std::max<int64_t>(0, y - r); k <= std::min(h - 1, y + r) && !v; ++k)
                v = across.ink[k * w + x];
            out.ink[y * w + x] = v;
        }
    return out;
}

// The union is all ink of `a` plus the ink of `b` that is not near `a`. With 10 pixels in `a`, 8
// of them near `b`, and 2 strays in `b`, the score is 8 / 12. Two empty masks score 1, masks of
// different sizes 0. Swapping `a` and `b` can change the score.
double TolerantIoU(const Mask& a, const Mask& b, uint32_t radius) {
    if (a.width != b.width || a.height != b.height) return 0;
    const Mask nearA = Dilate(a, radius), nearB = Dilate(b, radius);
    uint64_t matched = 0, inkA = 0, strayB = 0;
    for (size_t i = 0; i < a.ink.size(); ++i) {
        inkA += a.ink[i];
        matched += a.ink[i] & nearB.ink[i];
        // The ^ 1 turns near into not near, which holds only while mask bytes are 0 or 1.
        strayB += b.ink[i] & (nearA.ink[i] ^ 1);
    }
    const uint64_t unionInk = inkA + strayB;
    return unionInk == 0 ? 1.0 : static_cast<double>(matched) / static_cast<double>(unionInk);
}

}  // namespace qpcompare
