// The elements of a picture in call order, packed into bytes: integers as
// variable-length numbers, coordinates that are small whole numbers in one
// to five bytes, other reals as their eight bytes. Reading them back gives
// the same values, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pvgdi/chunked_bytes.h"
#include "pvgdi/picture_model.h"

namespace pvgdi {

class ElementStore {
public:
    // Throws std::bad_alloc when out of memory (nothing is added then).
    void append(const Element& e);
    size_t count() const { return count_; }
    void clear();

    // Decodes the elements in order into one Element, reusing its lists.
    // A consuming reader frees the bytes as it goes and empties the store.
    class Reader {
    public:
        Reader(ElementStore& store, bool consume) : s_(store), in_(store.bytes_, consume), consume_(consume) {}
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        bool next(Element& e);

    private:
        bool varint(uint64_t& v);
        bool real(double& v);
        bool coordinate(double& v);
        ElementStore& s_;
        ChunkedBytes::Reader in_;
        bool consume_;
    };

    std::vector<Element> elements() const;  // all of them, decoded

private:
    ChunkedBytes bytes_;
    std::vector<uint8_t> scratch_;  // one element, encoded
    size_t count_ = 0;
};

}  // namespace pvgdi
