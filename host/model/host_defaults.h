// Host-only facts that a filter reads and no import sets: what a GETPROP of
// an unset property answers, by the kind of the selected object. One table;
// the base foundry comes from the options.
//
//   object  property  value
//   1       84        base foundry, a word (default 522: a document with divisions)
//   18      11        text width, a long: 6.5 in = 468 pt = 30,670,848 (1/65536 pt)
//   45      9         default paragraph style name, "Normal"
//   45      151       default outline sequence name, "Outline"
#pragma once

#include <cstdint>

#include "host/qphost.h"

namespace qphost {

constexpr uint16_t kDefaultBaseFoundry = 522;
constexpr uint32_t kDefaultTextWidth = 468u * 65536u;
constexpr const char* kDefaultParagraphStyle = "Normal";
constexpr const char* kDefaultOutlineSequence = "Outline";

class HostDefaults {
public:
    explicit HostDefaults(uint16_t baseFoundry = kDefaultBaseFoundry);
    void SetBaseFoundry(uint16_t baseFoundry);
    // The default of `property` on an object of kind `object`, or null.
    const Value* Find(uint16_t object, uint16_t property) const;

private:
    struct Entry {
        uint16_t object;
        uint16_t property;
        Value value;
    };
    Entry entries_[4];
};

}  // namespace qphost
