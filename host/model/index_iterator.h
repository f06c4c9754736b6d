// An iterator over a container read by index: *it is container[i].
#pragma once

#include <cstddef>

namespace qphost {

template <typename Container, typename Value>
class IndexIterator {
public:
    IndexIterator(const Container* container, size_t i) : container_(container), i_(i) {}
    Value operator*() const { return (*container_)[i_]; }
    IndexIterator& operator++() {
        ++i_;
        return *this;
    }
    bool operator==(const IndexIterator& o) const { return i_ == o.i_; }
    bool operator!=(const IndexIterator& o) const { return i_ != o.i_; }

private:
    const Container* container_;
    size_t i_;
};

}  // namespace qphost
