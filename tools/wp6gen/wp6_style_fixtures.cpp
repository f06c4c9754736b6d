// Fixtures of a paragraph style around codes that end its paragraph
// themselves.
#include "tools/wp6gen/wp6_style_fixtures.h"

#include "tools/wp6gen/wp6_records.h"

namespace wp6rec {

namespace {

constexpr uint16_t kInch = 1200;

}  // namespace

std::vector<uint8_t> ParallelColumnsStyle() {
    Document doc;
    Body b = Page(doc);
    Body on;
    on.attributeOn(kAttrBold);
    Body off;
    off.attributeOff(kAttrBold);
    const uint16_t heading = doc.add(kStylePacket, StylePacket(3, "Heading", "", on, off), 3);
    b.paragraphStyleOn(heading, on);
    b.columns(2, {3 * kInch, 3 * kInch}, kInch / 2);
    b.text("Left one").single(kColumnBreak).text("Right one");
    b.columns(0, {6 * kInch + kInch / 2}, 0).paragraphStyleEnd(heading, off);
    b.line("After");
    return doc.assemble(b);
}

}  // namespace wp6rec
