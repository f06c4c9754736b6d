// Header A of each occurrence followed by header B's switched-off code.
#include "tools/wp6gen/wp6_header_fixtures.h"

#include "tools/wp6gen/wp6_records.h"

namespace wp6rec {

namespace {

std::vector<uint8_t> HeaderThenBOff(uint8_t occurrence) {
    Document doc;
    Body b = Page(doc);
    const uint16_t head = doc.add(kSubDocumentPacket, SubDocument(Body().line("Running head")));
    b.headerFooter(kHeaderA, occurrence, head).headerFooter(kHeaderB, 0, 0);
    b.line("Body text.");
    return doc.assemble(b);
}

}  // namespace

std::vector<uint8_t> HeaderOddThenBOff() { return HeaderThenBOff(1); }
std::vector<uint8_t> HeaderEvenThenBOff() { return HeaderThenBOff(2); }
std::vector<uint8_t> HeaderAllThenBOff() { return HeaderThenBOff(3); }

}  // namespace wp6rec
