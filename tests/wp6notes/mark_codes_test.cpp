// The 6.x note and bookmark codes as the export writes them, against bytes
// written by hand from their layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wp6notes/export_state.h"
#include "wordperfect/wp6/mark_codes_export.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

using Blob = std::vector<uint8_t>;

using Export = wp6notes::ExportState;

const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

TEST(Wp6MarkCodes, NoteCodes) {
    Export e;
    ASSERT_EQ(WriteNoteNumberCodes(false, 12), 1);
    ASSERT_EQ(WriteNoteCode(false, 5), 1);
    ASSERT_EQ(WriteNoteEndCode(true), 1);
    const Blob expected = {
        // number start: flags 3, one non-deletable byte 0, one more byte 0
        0xDA, 14, 12, 0, 3, 1, 0, 0, 0, 12, 0, 0xDA,
        '1', '2',
        // number end: flags 3, no non-deletable bytes
        0xDA, 15, 10, 0, 3, 0, 0, 10, 0, 0xDA,
        // footnote: flags 0x83, one packet ID (5), the word 0
        0xD7, 0, 13, 0, 0x83, 1, 5, 0, 0, 0, 13, 0, 0xD7,
        // endnote end: flags 3, the word 0
        0xD7, 3, 10, 0, 3, 0, 0, 10, 0, 0xD7,
    };
    EXPECT_EQ(e.Written(e.state.cpStream), expected);
}

TEST(Wp6MarkCodes, BookmarkStartRegistersItsPacketAndTheEndFindsIt) {
    Export e;
    ASSERT_EQ(WriteBookmarkCode(U("Mark"), 4, true), 1);
    ASSERT_EQ(WriteBookmarkCode(U("Other"), 5, false), 1);
    ASSERT_EQ(WriteBookmarkCode(U("Mark"), 4, false), 1);
    const std::string longName(50, 'n');
    ASSERT_EQ(WriteBookmarkCode(U(longName.c_str()), 50, true), 1);
    const Blob expected = {
        0xD4, 37, 13, 0, 0x87, 1, 1, 0, 0, 0, 13, 0, 0xD4,  // start, packet 1
        0xD4, 37, 13, 0, 0x86, 1, 0, 0, 0, 0, 13, 0, 0xD4,  // an end without its start: 0
        0xD4, 37, 13, 0, 0x86, 1, 1, 0, 0, 0, 13, 0, 0xD4,  // the end of "Mark"
        0xD4, 37, 13, 0, 0x87, 1, 2, 0, 0, 0, 13, 0, 0xD4,  // start, packet 2
    };
    EXPECT_EQ(e.Written(e.state.cpStream), expected);
    Blob mark(82, 0);
    mark[2] = 24;
    for (int i = 0; i < 4; ++i) mark[4 + 2 * i] = static_cast<uint8_t>("Mark"[i]);
    Blob cut(82, 0);
    cut[2] = 24;
    for (int i = 0; i < 38; ++i) cut[4 + 2 * i] = 'n';
    Blob packets = mark;
    packets.insert(packets.end(), cut.begin(), cut.end());
    EXPECT_EQ(e.Written(e.state.cpPacketStream), packets);
    for (uint16_t n : {1, 2}) {
        const CWPPacket* p = LookupPacket(&e.state, n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->cType, 9);
        EXPECT_EQ(p->cSize, 82u);
        EXPECT_EQ(p->cUseCount, 2);
    }
}

}  // namespace
