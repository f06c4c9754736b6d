// The 6.x output file: the prefix and index header as written, the index
// entries with each packet's bytes at its offset (a packet added while a
// text packet is written included), the document area behind them, and the
// refusals: a short read, more packets than the count word holds.
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/mem_host.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Export {
    Export() : state(&host.info, CWPState::kModeExport) {
        SetWPState(&state);
        EXPECT_EQ(OpenExportStreams(&state), 1);
    }
    ~Export() { SetWPState(nullptr); }
    qptest::TestHost host;
    CWPState state;
};

Bytes Entry(uint8_t flags, uint8_t type, uint16_t use, uint32_t size, uint32_t offset) {
    Bytes e = {flags, type};
    qptest::W16(e, use);
    qptest::W16(e, 0);
    qptest::W32(e, size);
    qptest::W32(e, offset);
    return e;
}

// Prefix and index header as written, with the document-area offset and
// the entry count patched.
Bytes Prefix(uint32_t documentArea, uint16_t entries) {
    Bytes p = {0xFF, 'W', 'P', 'C'};
    qptest::W32(p, documentArea);
    qptest::Bytes(p, {1, 10, 2, 0, 0, 0, 0, 0, 2, 0});
    qptest::W16(p, entries);
    p.resize(30, 0);
    return p;
}

TEST(Wp6Assembly, NoPacketsIsTheTemplateAndTheDocumentArea) {
    Export e;
    ASSERT_EQ(WritePrefix(&e.state), 1);
    ASSERT_EQ(e.state.cpStream->Write("Hi\xCC", 3), 1);
    ASSERT_EQ(AssembleDocument(&e.state), 1);
    EXPECT_EQ(e.host.document->data, qptest::Cat({Prefix(30, 1), {'H', 'i', 0xCC}}));
}

TEST(Wp6Assembly, EachPacketLiesWholeAtItsIndexOffset) {
    Export e;
    ASSERT_EQ(WritePrefix(&e.state), 1);
    ASSERT_EQ(AddPacket(&e.state, 18, 3, "sum", 1, 0), 1);
    // A sub-document text, and inside it a bookmark added: the bookmark
    // does not land in the document area nor inside the text.
    ASSERT_EQ(AddPacket(&e.state, 8, 0, nullptr, 1, 0), 2);
    e.state.cpStream->Write("te", 2);
    ASSERT_EQ(AddPacket(&e.state, 9, 2, "BK", 2, 0), 3);
    e.state.cpStream->Write("xt", 2);
    ASSERT_EQ(EndPacketText(&e.state, 2), 1);
    ASSERT_EQ(e.state.cpStream->Write("A", 1), 1);
    ASSERT_EQ(AssembleDocument(&e.state), 1);
    // Entries from 30, three of 14 bytes; the packets from 72 in the order
    // their bytes were complete: "sum", "BK", "text"; the document area at 81.
    const Bytes want = qptest::Cat({Prefix(81, 4), Entry(8, 18, 1, 3, 72), Entry(2, 8, 1, 4, 77),
                                    Entry(0, 9, 2, 2, 75), qptest::Chars("sumBKtext"), {'A'}});
    EXPECT_EQ(e.host.document->data, want);
}

TEST(Wp6Assembly, RefusesAShortReadAnOpenTextAndTooManyPackets) {
    {
        Export e;
        ASSERT_EQ(AddPacket(&e.state, 18, 3, "sum", 1, 0), 1);
        e.host.Temporaries()[0]->data.resize(1);  // the packet stream lost bytes
        EXPECT_EQ(AssembleDocument(&e.state), 0);
    }
    {
        Export e;
        ASSERT_EQ(AddPacket(&e.state, 8, 0, nullptr, 1, 0), 1);
        EXPECT_EQ(AssembleDocument(&e.state), 0);
    }
    {
        // The count word at 18 holds the packets and the header.
        Export e;
        e.state.cPacketCount = 65533;
        EXPECT_EQ(AddPacket(&e.state, 9, 2, "BK", 2, 0), 65534);
        EXPECT_EQ(AddPacket(&e.state, 9, 2, "BK", 2, 0), 0);
        EXPECT_EQ(e.state.cPacketCount, 65534);
    }
}

}  // namespace
