// The 6.x header/footer code as the export writes it: 14 bytes in the
// document area, the text in a sub-document packet of its own whose length
// and size are patched once the text is written.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/wp6notes/export_state.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_writer.h"

namespace {

using Blob = std::vector<uint8_t>;

using Export = wp6notes::ExportState;

TEST(Wp6HeaderExport, CodeInTheBodyTextInItsPacket) {
    const struct {
        const char* what;
        uint8_t subfunction;
        uint8_t occurrence;
        uint8_t written;  // the occurrence byte, by hand
    } cases[] = {
        {"header A on odd pages", 0, FilterHeaderFooterOccurrences().cOdd, 1},
        {"footer B on even pages", 3, FilterHeaderFooterOccurrences().cEven, 2},
        {"header A on every page", 0, FilterHeaderFooterOccurrences().cEvery, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Export e;
        CWPWriter writer;
        const uint16_t packet = BeginHeaderFooterCode(&writer, c.subfunction, c.occurrence);
        ASSERT_EQ(packet, 1);
        ASSERT_TRUE(WriteBodyBytes(reinterpret_cast<const uint8_t*>("Head"), 4));
        EndHeaderFooterCode(&writer, c.subfunction, c.occurrence, packet);
        EXPECT_EQ(writer.cbWriteFailed, 0);
        // The body: D6, subfunction, 14, flags 0x80, one ID, packet 1, the
        // word 1, the occurrence, 14, D6.
        EXPECT_EQ(e.Written(e.state.cpStream),
                  Blob({0xD6, c.subfunction, 14, 0, 0x80, 1, 1, 0, 1, 0, c.written, 14, 0, 0xD6}));
        // The packet: the word 1, the text at 10, 4 bytes long, the text.
        EXPECT_EQ(e.Written(e.state.cpPacketStream), Blob({1, 0, 10, 0, 0, 0, 4, 0, 0, 0, 'H', 'e', 'a', 'd'}));
        const CWPPacket* descriptor = LookupPacket(&e.state, 1);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->cType, 8);
        EXPECT_EQ(descriptor->cSize, 14u);
        EXPECT_EQ(descriptor->cFlags, 2);
        // The body stream is the body again.
        ASSERT_TRUE(WriteBodyBytes(reinterpret_cast<const uint8_t*>("x"), 1));
        EXPECT_EQ(e.Written(e.state.cpStream).back(), 'x');
    }
}

TEST(Wp6HeaderExport, SwitchedOffCodeHasNoPacket) {
    Export e;
    CWPWriter writer;
    const uint8_t off = FilterHeaderFooterOccurrences().cOff;
    const uint16_t packet = BeginHeaderFooterCode(&writer, 1, off);
    EXPECT_EQ(packet, 0);
    EndHeaderFooterCode(&writer, 1, off, packet);
    EXPECT_EQ(writer.cbWriteFailed, 0);
    EXPECT_EQ(e.Written(e.state.cpStream), Blob({0xD6, 1, 14, 0, 0x80, 1, 0, 0, 1, 0, 0, 14, 0, 0xD6}));
    EXPECT_EQ(e.state.cPacketCount, 0);
}

}  // namespace
