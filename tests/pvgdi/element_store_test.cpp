// The packed element store of the library: every value comes back bit for
// bit, across chunk boundaries, and a consuming read leaves it empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "pvgdi/chunked_bytes.h"
#include "pvgdi/element_store.h"

namespace {

using pvgdi::ChunkedBytes;
using pvgdi::Element;
using pvgdi::ElementStore;
using pvgdi::Point;

// Checks that elements put into the packed store, and bytes put into the chunked buffer, come back
// unchanged. One list of awkward elements feeds all the store tests: they append it, read it back
// through a Reader into a single reused Element and compare every field. The Reader's flag selects
// between a read that keeps the content and one that uses it up. The buffer is tested on its own
// with runs sized around its chunk length.
uint64_t bitsOf(double v) {
    uint64_t b = 0;
    // Comparing with == would take 0.0 and -0.0 as equal and a NaN as different from itself. The
    // copied bits avoid both, and memcpy reads them without breaking the aliasing rules.
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Equal, with reals compared by their bits (so -0 and NaN count).
void expectSame(const Element& a, const Element& b, const std::string& what) {
    EXPECT_EQ(a.number, b.number) << what;
    EXPECT_EQ(a.failed, b.failed) << what;
    EXPECT_EQ(a.ints, b.ints) << what;
    // Fatal because the loop below indexes both lists by the length of the first. It leaves only
    // this function, so the calling test carries on with its next element.
    ASSERT_EQ(a.reals.size(), b.reals.size()) << what;
    for (size_t i = 0; i < a.reals.size(); ++i) EXPECT_EQ(bitsOf(a.reals[i]), bitsOf(b.reals[i])) << what << " real " << i;
    ASSERT_EQ(a.points.size(), b.points.size()) << what;
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_EQ(bitsOf(a.points[i].x), bitsOf(b.points[i].x)) << what << " x " << i;
        EXPECT_EQ(bitsOf(a.points[i].y), bitsOf(b.points[i].y)) << what << " y " << i;
    }
    EXPECT_EQ(a.strings, b.strings) << what;
    EXPECT_EQ(a.bytes, b.bytes) << what;
}

struct Case {
    const char* what;
    Element e;
};

// The order matters to the callers: the last case must be the one with every list filled, and
// all[2] is used as a plain sample with integers.
std::vector<Case> cases() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = 1099511627776.0;  // 2^40
    std::vector<Case> v;
    auto add = [&v](const char* what, Element e) { v.push_back(Case{what, std::move(e)}); };
    Element e;
    add("nothing but the number", e);
    // add received a copy, so e still holds the previous case. Without a fresh Element its lists
    // would leak into this one.
    e = Element{};
    e.number = 0xFFFF;
    e.failed = true;
    add("a failed element with the largest number", e);
    e = Element{};
    e.number = 1284;
    // Values on both sides of the usual width limits: 63 and -64 still fit in seven signed bits
    // and 64 does not, 127 fits in eight while 128 and -129 do not. The 16-bit and 32-bit extremes
    // follow.
    e.ints = {0, 1, -1, 63, -64, 64, 127, 128, -129, 32767, -32768, std::numeric_limits<int32_t>::max(),
              std::numeric_limits<int32_t>::min()};
    add("integers at every length", e);
    e = Element{};
    e.number = 513;
    // 5e-324 is the smallest positive double, which would turn into 0 if a value passed through a
    // narrower type.
    e.reals = {0.0, -0.0, 0.0211667, -1e300, 5e-324, inf, -inf, nan};
    add("reals kept as they are", e);
    e = Element{};
    e.number = 1025;
    // big - 1 and big are both whole and exact in a double, so they test either side of 2^40
    // without any rounding of their own.
    e.points = {Point{0, 0}, Point{-0.0, 1}, Point{12000, -9600}, Point{0.25, -2.5}, Point{big - 1, -(big - 1)},
                Point{big, -big}, Point{1e20, -1e-20}, Point{inf, nan}, Point{-inf, 3}};
    add("coordinates whole, fractional, huge and not finite", e);
    e = Element{};
    e.number = 4098;
    // The explicit length 3 is needed because a string built from the literal alone would stop at
    // the NUL and hold only "a".
    e.strings = {"", "abc", std::string("a\0b", 3), std::string(70000, 'x')};
    add("strings, empty, with a NUL and longer than a chunk", e);
    e = Element{};
    e.number = 1540;
    e.ints = {8, 8, 1};
    e.bytes.resize(200000);
    // The cast keeps the low eight bits, so i = 37 gives 260 - 256 = 4. The pattern repeats only
    // after 256 bytes, and data shifted by less than that would not match.
    for (size_t i = 0; i < e.bytes.size(); ++i) e.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    add("bytes over several chunks", e);
    e = Element{};
    e.number = 1042;
    e.ints = {2};
    e.reals = {1.5};
    e.points = {Point{1, 2}};
    e.strings = {"s"};
    e.bytes = {9};
    add("every list at once", e);
    return v;
}

TEST(ElementStore, EveryValueComesBackBitForBit) {
    ElementStore store;
    std::vector<Case> all = cases();
    for (const Case& c : all) store.append(c.e);
    EXPECT_EQ(store.count(), all.size());
    // The reader is given false here, so the read leaves the store's elements in place.
    ElementStore::Reader in(store, false);
    Element got;
    for (const Case& c : all) {
        ASSERT_TRUE(in.next(got)) << c.what;
        expectSame(got, c.e, c.what);
    }
    EXPECT_FALSE(in.next(got)) << "nothing after the last element";
}

TEST(ElementStore, AReusedElementLosesWhatTheLastOneHad) {
    ElementStore store;
    std::vector<Case> all = cases();
    // Each case after the one with every list, so that stale lists would show.
    for (const Case& c : all) {
        store.append(all.back().e);
        store.append(c.e);
    }
    ElementStore::Reader in(store, false);
    Element got;
    for (const Case& c : all) {
        // Reads the element with every list filled into got, purely to leave something behind. The
        // next read must then replace all of it.
        ASSERT_TRUE(in.next(got));
        ASSERT_TRUE(in.next(got)) << c.what;
        expectSame(got, c.e, c.what);
    }
}

TEST(ElementStore, AKeepingReadCanBeRepeatedAndAConsumingOneEmptiesTheStore) {
    ElementStore store;
    std::vector<Case> all = cases();
    // 40 rounds of 8 cases make 320 elements, with more than ten million bytes of string and byte
    // data.
    for (int round = 0; round < 40; ++round) {
        for (const Case& c : all) store.append(c.e);
    }
    // Both copies are taken before the consuming read, the first as the reference and the second
    // to show that elements() took nothing away.
    std::vector<Element> first = store.elements();
    std::vector<Element> second = store.elements();
    ASSERT_EQ(first.size(), all.size() * 40);
    ASSERT_EQ(second.size(), first.size());
    {
        // The braces end this reader before the store is counted and filled again.
        ElementStore::Reader in(store, true);
        Element got;
        for (size_t i = 0; i < first.size(); ++i) {
            ASSERT_TRUE(in.next(got)) << i;
            // The remainder finds the case behind an element: index 10 is 10 % 8 = 2, the
            // integers.
            expectSame(got, first[i], all[i % all.size()].what);
            expectSame(second[i], first[i], all[i % all.size()].what);
        }
        EXPECT_FALSE(in.next(got));
    }
    EXPECT_EQ(store.count(), 0u);
    EXPECT_TRUE(store.elements().empty());
    // The store takes elements again after it was consumed.
    store.append(all[2].e);
    std::vector<Element> again = store.elements();
    ASSERT_EQ(again.size(), 1u);
    expectSame(again[0], all[2].e, all[2].what);
}

TEST(ChunkedBytes, RunsAndReadsCrossChunkBoundaries) {
    struct Step { size_t size; const char* what; } steps[] = {
        {1, "one byte"},
        {ChunkedBytes::kChunkBytes - 2, "up to one byte short of a chunk"},
        {3, "across the first boundary"},
        {ChunkedBytes::kChunkBytes * 2 + 5, "over two whole chunks"},
        {0, "nothing"},
    };
    ChunkedBytes bytes;
    std::vector<uint8_t> expected;
    uint8_t next = 0;
    for (const Step& s : steps) {
        std::vector<uint8_t> part(s.size);
        for (uint8_t& b : part) b = next++;
        // An empty vector may give a null pointer, so a length of 0 has to be accepted whatever
        // the pointer is.
        bytes.append(part.data(), part.size());
        // Every step writes one run and then one single byte, so both ways of writing meet the
        // boundaries. The five steps add up to three chunks and 12 bytes.
        bytes.push(next);
        part.push_back(next++);
        expected.insert(expected.end(), part.begin(), part.end());
        EXPECT_EQ(bytes.size(), expected.size()) << s.what;
    }
    // The keeping pass has to come first, as the releasing one gives up the bytes it has read.
    for (bool release : {false, true}) {
        std::vector<uint8_t> got(expected.size());
        ChunkedBytes::Reader in(bytes, release);
        size_t at = 0;
        uint8_t b = 0;
        ASSERT_TRUE(in.get(b));
        got[at++] = b;
        ASSERT_TRUE(in.read(&got[at], 10));
        at += 10;
        const uint8_t* data = nullptr;
        // run hands out a piece of at most 4096 bytes and returns 0 at the end, which stops the
        // loop. Each piece is copied before the next call is made.
        while (size_t n = in.run(&data, 4096)) {
            ASSERT_LE(n, 4096u);
            std::memcpy(&got[at], data, n);
            at += n;
        }
        EXPECT_TRUE(in.done());
        EXPECT_FALSE(in.get(b));
        EXPECT_FALSE(in.read(&b, 1));
        EXPECT_EQ(at, expected.size());
        EXPECT_EQ(got, expected) << (release ? "releasing" : "keeping");
    }
    bytes.clear();
    EXPECT_EQ(bytes.size(), 0u);
}

}  // namespace
