/*
 * Turns drawing calls into metafile records, leaving out changes of state that would repeat what
 * is in force. A pen, brush or font is compared by key with the current one, and a different one
 * goes through replace, which puts it into the object table. Shape, text and bitmap calls append
 * their records at once and rely on the state selected before them, so callers set pen, brush and
 * modes first.
 */
#include "pvgdi/wmf_painter.h"

#include <algorithm>

namespace pvgdi::wmf {

namespace {

constexpr size_t kFaceBytes = 32;
constexpr size_t kMaxPolyPoints = 16000;  // keeps a record well inside its limits
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultQuality = 0;

Record& points(Record& r, const std::vector<IPoint>& p, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) r.word(p[i].x).word(p[i].y);
    return r;
}

}  // namespace

// The new object is selected before the old one is deleted, because an object must not be deleted
// while it is selected. The old slot therefore becomes free one step late: with pens alone, the
// first takes slot 0, the second slot 1, the third slot 0 again.
void Painter::replace(Selected& s, const Record& create) {
    uint16_t slot = mf_.create(create);
    mf_.select(slot);
    if (s.made) mf_.remove(s.slot);
    s.made = true;
    s.slot = slot;
}

void Painter::pen(const PenKey& k) {
    // The test of made matters for the first call: a default key equals a black solid pen, which
    // would otherwise be taken as already selected.
    if (pen_.made && k == penKey_) return;
    penKey_ = k;
    Record r(META_CREATEPENINDIRECT);
    // The width is stored as a point, of which GDI uses x; the zero is its y.
    r.word(k.style).word(k.width).word(0).dword(k.colour);
    replace(pen_, r);
}

void Painter::brush(const BrushKey& k) {
    if (brush_.made && k == brushKey_) return;
    brushKey_ = k;
    if (k.style == BS_DIBPATTERN) {
        Record r(META_DIBCREATEPATTERNBRUSH);
        r.word(BS_DIBPATTERN).word(DIB_RGB_COLORS).bytes(k.dib.data(), k.dib.size());
        replace(brush_, r);
    } else {
        Record r(META_CREATEBRUSHINDIRECT);
        r.word(k.style).dword(k.colour).word(k.hatch);
        replace(brush_, r);
    }
}

void Painter::font(const FontKey& k) {
    if (font_.made && k == fontKey_) return;
    fontKey_ = k;
    Record r(META_CREATEFONTINDIRECT);
    // The zero is the average width, which lets GDI choose it from the height. The escapement is
    // written twice, the second time as the orientation, so that the characters turn with their
    // base line.
    r.word(k.height).word(0).word(k.escapement).word(k.escapement).word(k.weight);
    uint8_t flags[8] = {k.italic, k.underline, k.strikeOut, kAnsiCharset, 0, 0, kDefaultQuality, 0};
    r.bytes(flags, sizeof flags);
    uint8_t face[kFaceBytes] = {};
    // At most 31 characters are copied, which leaves a zero byte at the end.
    for (size_t i = 0; i < k.face.size() && i + 1 < kFaceBytes; ++i) face[i] = static_cast<uint8_t>(k.face[i]);
    r.bytes(face, sizeof face);
    replace(font_, r);
}

void Painter::bkMode(uint16_t mode) {
    if (bkMode_ == mode) return;
    bkMode_ = mode;
    mf_.add(Record(META_SETBKMODE).word(mode));
}

void Painter::bkColour(uint32_t c) {
    if (bkColour_ == c) return;
    bkColour_ = c;
    mf_.add(Record(META_SETBKCOLOR).dword(c));
}

void Painter::textColour(uint32_t c) {
    if (textColour_ == c) return;
    textColour_ = c;
    mf_.add(Record(META_SETTEXTCOLOR).dword(c));
}

void Painter::textAlign(uint16_t a) {
    if (textAlign_ == a) return;
    textAlign_ = a;
    mf_.add(Record(META_SETTEXTALIGN).word(a));
}

void Painter::fillMode(uint16_t m) {
    if (fillMode_ == m) return;
    fillMode_ = m;
    mf_.add(Record(META_SETPOLYFILLMODE).word(m));
}

void Painter::polyline(const std::vector<IPoint>& p) {
    // Long lines go in pieces that share their end points.
    for (size_t from = 0; from + 1 < p.size(); from += kMaxPolyPoints - 1) {
        // With 20000 points the first record takes 16000 and the second starts again at index
        // 15999 with the remaining 4001. Exactly 16000 points give one record.
        size_t count = std::min(kMaxPolyPoints, p.size() - from);
        Record r(META_POLYLINE);
        r.word(static_cast<int32_t>(count));
        mf_.add(points(r, p, from, count));
    }
}

void Painter::polygon(const std::vector<IPoint>& p) {
    if (p.size() < 2) return;
    // A closed shape cannot be cut into pieces as a polyline can, so points past the limit are
    // left out.
    size_t count = std::min(kMaxPolyPoints, p.size());
    Record r(META_POLYGON);
    r.word(static_cast<int32_t>(count));
    mf_.add(points(r, p, 0, count));
}

void Painter::polyPolygon(const std::vector<std::vector<IPoint>>& parts) {
    std::vector<const std::vector<IPoint>*> kept;
    size_t total = 0;
    for (const auto& part : parts) {
        // A part that would pass the limit is skipped whole, and later ones are still tried: sizes
        // 10000, 7000 and 5000 keep the first and the third.
        if (part.size() < 2 || total + part.size() > kMaxPolyPoints) continue;
        kept.push_back(&part);
        total += part.size();
    }
    if (kept.empty()) return;
    if (kept.size() == 1) {
        polygon(*kept[0]);
        return;
    }
    Record r(META_POLYPOLYGON);
    r.word(static_cast<int32_t>(kept.size()));
    // The record's layout wants the point counts of the parts together, ahead of the first point.
    for (const auto* part : kept) r.word(static_cast<int32_t>(part->size()));
    for (const auto* part : kept) points(r, *part, 0, part->size());
    mf_.add(r);
}

void Painter::rectangle(const IRect& b) {
    // Metafile records hold the arguments of the GDI call in reverse order, hence bottom first and
    // left last.
    mf_.add(Record(META_RECTANGLE).word(b.bottom).word(b.right).word(b.top).word(b.left));
}

void Painter::roundRect(const IRect& b, int16_t width, int16_t height) {
    mf_.add(Record(META_ROUNDRECT).word(height).word(width).word(b.bottom).word(b.right).word(b.top).word(b.left));
}

void Painter::ellipse(const IRect& b) {
    mf_.add(Record(META_ELLIPSE).word(b.bottom).word(b.right).word(b.top).word(b.left));
}

// Arc, pie and chord records share this parameter layout, so function alone selects the shape.
void Painter::arc(uint16_t function, const IRect& b, const IPoint& start, const IPoint& end) {
    mf_.add(Record(function)
                .word(end.y)
                .word(end.x)
                .word(start.y)
                .word(start.x)
                .word(b.bottom)
                .word(b.right)
                .word(b.top)
                .word(b.left));
}

void Painter::moveTo(const IPoint& p) { mf_.add(Record(META_MOVETO).word(p.y).word(p.x)); }

void Painter::text(const IPoint& at, const std::string& s) {
    if (s.empty()) return;
    std::string t = s.substr(0, 8000);
    Record r(META_EXTTEXTOUT);
    // The count is that of the text without its padding byte. The zero is the options word, and
    // with no option set no rectangle follows.
    r.word(at.y).word(at.x).word(static_cast<int32_t>(t.size())).word(0).text(t);
    mf_.add(r);
}

void Painter::stretchDib(const IRect& d, int16_t srcWidth, int16_t srcHeight, const std::vector<uint8_t>& dib) {
    mf_.add(Record(META_SETSTRETCHBLTMODE).word(STRETCH_COLORONCOLOR));
    Record r(META_STRETCHDIB);
    // The two zeros are the source y and x, so the copy starts at the bitmap's origin.
    r.dword(SRCCOPY).word(DIB_RGB_COLORS).word(srcHeight).word(srcWidth).word(0).word(0);
    r.word(d.bottom - d.top).word(d.right - d.left).word(d.top).word(d.left);
    r.bytes(dib.data(), dib.size());
    mf_.add(r);
}

}  // namespace pvgdi::wmf
