/*
 * Packs elements one after another into bytes and unpacks them in the same order. A record is the
 * element number, a flag byte, then the lists that are not empty: ints, reals, points, strings,
 * bytes, each led by its count. Records carry no length and there is no index, so a reader has to
 * go forwards from the start. ElementStore::append and Reader::next must therefore agree on order
 * and encoding, and a change to one needs the same change in the other.
 */
#include "pvgdi/element_store.h"

#include <cmath>
#include <cstring>

namespace pvgdi {

namespace {

// A list bit is set when that list has entries, so an empty list costs no bytes, not even a count.
// kFailed has no data behind it.
enum : uint8_t {
    kFailed = 1,
    kInts = 2,
    kReals = 4,
    kPoints = 8,
    kStrings = 16,
    kBytes = 32,
};

// Coordinates: a whole number w with |w| < 2^40 as the varint of
// zigzag(w) << 1; anything else as the byte 1 and its eight bytes.
constexpr double kWholeLimit = 1099511627776.0;  // 2^40

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 becomes AC
// 02. A full 64-bit value takes ten bytes.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// Moves the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Cast directly, -1 would take ten bytes.
uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}

// Undoes zigzag: 3 gives 1 ^ -1 = -2.
int64_t unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

void putReal(std::vector<uint8_t>& out, double v) {
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.insert(out.end(), b, b + sizeof b);
}

void putCoordinate(std::vector<uint8_t>& out, double v) {
    if (std::isfinite(v) && std::fabs(v) < kWholeLimit && v == std::floor(v) && !(v == 0 && std::signbit(v))) {
        putVarint(out, zigzag(static_cast<int64_t>(v)) << 1);
        return;
    }
    out.push_back(1);
    putReal(out, v);
}

void putCount(std::vector<uint8_t>& out, size_t n) { putVarint(out, static_cast<uint64_t>(n)); }

}  // namespace

void ElementStore::append(const Element& e) {
    std::vector<uint8_t>& out = scratch_;
    out.clear();
    putVarint(out, e.number);
    uint8_t flags = (e.failed ? kFailed : 0) | (e.ints.empty() ? 0 : kInts) | (e.reals.empty() ? 0 : kReals) |
                    (e.points.empty() ? 0 : kPoints) | (e.strings.empty() ? 0 : kStrings) |
                    (e.bytes.empty() ? 0 : kBytes);
    out.push_back(flags);
    if (flags & kInts) {
        putCount(out, e.ints.size());
        for (int32_t v : e.ints) putVarint(out, zigzag(v));
    }
    if (flags & kReals) {
        putCount(out, e.reals.size());
        for (double v : e.reals) putReal(out, v);
    }
    if (flags & kPoints) {
        putCount(out, e.points.size());
        for (const Point& p : e.points) {
            putCoordinate(out, p.x);
            putCoordinate(out, p.y);
        }
    }
    if (flags & kStrings) {
        putCount(out, e.strings.size());
        for (const std::string& s : e.strings) {
            putCount(out, s.size());
            out.insert(out.end(), s.begin(), s.end());
        }
    }
    if (flags & kBytes) {
        putCount(out, e.bytes.size());
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    }
    // Up to here just scratch_ has changed, so running out of memory while encoding leaves the
    // store as it was. The count follows once the bytes are in.
    bytes_.append(out.data(), out.size());
    ++count_;
    // A large element leaves no large scratch behind.
    if (out.capacity() > 4096) std::vector<uint8_t>().swap(out);
}

void ElementStore::clear() {
    bytes_.clear();
    std::vector<uint8_t>().swap(scratch_);
    count_ = 0;
}

std::vector<Element> ElementStore::elements() const {
    std::vector<Element> all;
    all.reserve(count_);
    Reader r(const_cast<ElementStore&>(*this), false);  // a reader that keeps the bytes changes nothing
    Element e;
    while (r.next(e)) all.push_back(e);
    return all;
}

// A consuming reader empties the store even when it stops early, because chunks it has passed are
// already gone. The store must outlive its reader.
ElementStore::Reader::~Reader() {
    if (consume_) s_.clear();
}

// Ten groups of seven bits cover 64 bits; if the tenth byte still asks for more, the result is
// false.
bool ElementStore::Reader::varint(uint64_t& v) {
    v = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        uint8_t b = 0;
        if (!in_.get(b)) return false;
        v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

bool ElementStore::Reader::real(double& v) {
    uint8_t b[sizeof v];
    if (!in_.read(b, sizeof b)) return false;
    std::memcpy(&v, b, sizeof v);
    return true;
}

bool ElementStore::Reader::coordinate(double& v) {
    uint64_t u = 0;
    if (!varint(u)) return false;
    // An odd number is the marker byte 1, and the eight bytes of the double follow it.
    if (u & 1) return real(v);
    v = static_cast<double>(unzigzag(u >> 1));
    return true;
}

// Returns false at the end of the store and also when a record breaks off, in which case e may be
// partly filled. The lists are cleared and not replaced, so their capacity serves the next
// element.
bool ElementStore::Reader::next(Element& e) {
    uint64_t number = 0, n = 0;
    uint8_t flags = 0;
    if (in_.done() || !varint(number) || !in_.get(flags)) return false;
    e.number = static_cast<uint16_t>(number);
    e.failed = (flags & kFailed) != 0;
    e.ints.clear();
    e.reals.clear();
    e.points.clear();
    e.strings.clear();
    e.bytes.clear();
    if (flags & kInts) {
        if (!varint(n)) return false;
        e.ints.resize(static_cast<size_t>(n));
        for (int32_t& v : e.ints) {
            uint64_t u = 0;
            if (!varint(u)) return false;
            v = static_cast<int32_t>(unzigzag(u));
        }
    }
    if (flags & kReals) {
        if (!varint(n)) return false;
        e.reals.resize(static_cast<size_t>(n));
        for (double& v : e.reals) {
            if (!real(v)) return false;
        }
    }
    if (flags & kPoints) {
        if (!varint(n)) return false;
        e.points.resize(static_cast<size_t>(n));
        for (Point& p : e.points) {
            if (!coordinate(p.x) || !coordinate(p.y)) return false;
        }
    }
    if (flags & kStrings) {
        if (!varint(n)) return false;
        e.strings.resize(static_cast<size_t>(n));
        for (std::string& s : e.strings) {
            uint64_t len = 0;
            if (!varint(len)) return false;
            s.resize(static_cast<size_t>(len));
            if (len && !in_.read(reinterpret_cast<uint8_t*>(&s[0]), s.size())) return false;
        }
    }
    if (flags & kBytes) {
        if (!varint(n)) return false;
        e.bytes.resize(static_cast<size_t>(n));
        if (n && !in_.read(e.bytes.data(), e.bytes.size())) return false;
    }
    return true;
}

}  // namespace pvgdi
