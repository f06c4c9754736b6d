// The 5.x prefix check, the packet search over hand-written index blocks,
// and the byte layout of an assembled file.
#include "wordperfect/wp5/prefix.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using wp5test::Bytes;
using wp5test::TestHost;
using wp5test::W16;
using wp5test::W32;

namespace {

using Blob = std::vector<uint8_t>;

// A prefix with the given bytes 8-11 and document-area offset, no key.
Blob Prefix(uint32_t documentArea, uint8_t product, uint8_t fileType, uint8_t major, uint8_t minor) {
    Blob b = {0xFF, 'W', 'P', 'C'};
    // The offset goes in low byte first. The refusal cases rely on this: changing only b[4] of an
    // EmptyDocument turns its offset of 66 into 15 or 67.
    W32(b, documentArea);
    // Of the four closing zeros, the first two are the key word in bytes 12 and 13; a checksum
    // there would mark the file as encrypted and bring the password into play.
    Bytes(b, {product, fileType, major, minor, 0, 0, 0, 0});
    return b;
}

// An index block header with the given count and next offset; entries follow.
void BlockHeader(Blob& b, uint16_t indexes, uint32_t next, uint16_t marker = 0xFFFB) {
    // The header takes 10 bytes, as many as an entry, and the index count includes it: 5 indexes
    // of 10 bytes make the 50-byte block, which leaves room for four entries.
    W16(b, marker);
    W16(b, indexes);
    W16(b, 50);
    W32(b, next);
}

// The offset counts from the start of the file, not from the block, so callers must work out where
// the packet data will land before they write it.
void Entry(Blob& b, uint16_t type, uint32_t length, uint32_t offset) {
    W16(b, type);
    W32(b, length);
    W32(b, offset);
}

// The size is the length of the whole file so far, prefix included, not a number of bytes to add.
// A size below the current length would cut the blob.
void PadTo(Blob& b, size_t size) { b.resize(size, 0); }

// An empty document: prefix and one empty index block.
Blob EmptyDocument(uint8_t minor = 1) {
    // The 16-byte prefix and one 50-byte block end at 66, which is also the end of the file: the
    // document area exists but holds nothing.
    Blob b = Prefix(66, 1, 10, 0, minor);
    BlockHeader(b, 5, 0);
    PadTo(b, 66);
    return b;
}

// A file under an import stream, without a CWPState. The stream is built on the locked callback
// table, so the table must stay locked for as long as the stream lives.
struct Input {
    explicit Input(const Blob& bytes) {
        host.document->data = bytes;
        table = static_cast<STREAMCALLBACKS*>(GlobalLock(host.streamHandle));
        stream.reset(new CWPStream(table, CWPStream::kModeImport, host.document));
    }
    ~Input() {
        // The stream goes first, while its callback table is still locked; left to the member
        // destructors it would outlive the unlock.
        stream.reset();
        GlobalUnlock(host.streamHandle);
    }
    TestHost host;
    STREAMCALLBACKS* table;
    std::unique_ptr<CWPStream> stream;
};

TEST(ReadPrefix, AcceptsAndRefuses) {
    Blob truncated = EmptyDocument();
    truncated.resize(10);
    Blob badSignature = EmptyDocument();
    badSignature[3] = 'D';
    // One byte short of the 16-byte prefix, the lowest offset a document area can have.
    Blob offsetInPrefix = EmptyDocument();
    offsetInPrefix[4] = 15;
    // The file is 66 bytes long. An offset of 66 is accepted as an empty area, so 67 is the first
    // value that must be refused.
    Blob offsetPastEnd = EmptyDocument();
    offsetPastEnd[4] = 67;
    struct Case {
        const char* what;
        Blob file;
        int16_t want;
    } cases[] = {
        {"5.1", EmptyDocument(1), 0},
        {"5.0", EmptyDocument(0), 0},
        {"minor 2", EmptyDocument(2), 2},
        {"any product byte", [] { Blob b = EmptyDocument(); b[8] = 0xAB; return b; }(), 0},
        {"file type 11", [] { Blob b = EmptyDocument(); b[9] = 11; return b; }(), 2},
        {"major 1", [] { Blob b = EmptyDocument(); b[10] = 1; return b; }(), 2},
        {"signature", badSignature, 2},
        {"truncated prefix", truncated, 2},
        {"empty file", Blob(), 2},
        {"document area inside the prefix", offsetInPrefix, 2},
        {"document area past the end", offsetPastEnd, 2},
        {"document area at the end", EmptyDocument(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input in(c.file);
        EXPECT_EQ(ReadPrefix(in.stream.get()), c.want);
        if (c.want == 0) {
            EXPECT_EQ(in.stream->GetDocumentAreaOffset(), 66u);
        }
        // The open mode is checked for refused files too, as the input has to be opened before
        // anything in it can be judged.
        EXPECT_EQ(in.host.document->lastOpenMode, 0x20);
    }
}

TEST(ReadPrefix, InputThatDoesNotOpen) {
    Input in(EmptyDocument());
    // An input that fails to open gives 3, apart from the 2 of a file that was read and refused. A
    // null stream gives 3 as well.
    in.host.document->openAnswer = 12;
    EXPECT_EQ(ReadPrefix(in.stream.get()), 3);
    EXPECT_EQ(ReadPrefix(nullptr), 3);
}

// ---- FindPacket ---------------------------------------------------------------------------------

// Block 1 at 16 with a type-3 packet of 4 bytes at 66 and a next offset;
// block 2 at 70 (when next is 70) with a type-7 packet of 2 bytes at 120.
Blob TwoBlocks(uint16_t firstIndexes, uint32_t next, uint32_t secondNext = 0) {
    // The parts lie end to end: prefix to 16, block 1 to 66, its data to 70, block 2 to 120, its
    // data to 122. The offsets in the entries and the usual next value of 70 depend on this
    // layout.
    Blob b = Prefix(122, 1, 10, 0, 1);
    BlockHeader(b, firstIndexes, next);
    Entry(b, 3, 4, 66);
    PadTo(b, 66);
    Bytes(b, {'D', 'A', 'T', 'A'});
    BlockHeader(b, 5, secondNext);
    Entry(b, 0xFFFF, 0, 0);  // an unused entry
    Entry(b, 7, 2, 120);
    PadTo(b, 120);
    Bytes(b, {'F', 'N'});
    return b;
}

TEST(FindPacket, OverHandWrittenBlocks) {
    // More than 5 indexes: the block's table of four entries is all that
    // is read, though an entry-shaped record follows it.
    Blob tooMany = Prefix(90, 1, 10, 0, 1);
    BlockHeader(tooMany, 9, 0);
    PadTo(tooMany, 66);
    // This record sits at 66, where a fifth entry would be, and is valid in itself: one byte at 66
    // is inside the 90-byte file. Only the limit of four entries keeps type 7 from being found.
    Entry(tooMany, 7, 1, 66);
    PadTo(tooMany, 90);

    Blob outside = Prefix(66, 1, 10, 0, 1);
    BlockHeader(outside, 5, 0);
    Entry(outside, 7, 4, 5000);  // offset past the end
    Entry(outside, 8, 100, 60);  // length past the end
    // The data ends at 64 + 2 = 66, exactly the file's length, so it is still inside. It falls in
    // the unused fourth entry of the block, hence a first byte of 0.
    Entry(outside, 9, 2, 64);
    PadTo(outside, 66);

    Blob badMarker = TwoBlocks(5, 70);
    // The marker's low byte comes first, so this makes it 0xFFFA. Type 3 is then not found
    // although its entry is intact.
    badMarker[16] = 0xFA;

    struct Case {
        const char* what;
        Blob file;
        uint16_t type;
        uint32_t want;
        int firstByte;  // of the packet data, -1 when not found
    } cases[] = {
        {"match in block 1", TwoBlocks(5, 70), 3, 4, 'D'},
        {"match in block 2", TwoBlocks(5, 70), 7, 2, 'F'},
        {"no such type", TwoBlocks(5, 70), 15, 0, -1},
        {"count not 5 ends the chain", TwoBlocks(4, 70), 7, 0, -1},
        {"next pointing back", TwoBlocks(5, 70, 16), 15, 0, -1},
        {"next pointing to itself", TwoBlocks(5, 16), 7, 0, -1},
        {"next pointing inside the block", TwoBlocks(5, 40), 7, 0, -1},
        {"next outside the file", TwoBlocks(5, 5000), 7, 0, -1},
        {"more than 5 indexes", tooMany, 7, 0, -1},
        {"entries outside the file", outside, 7, 0, -1},
        {"length past the end", outside, 8, 0, -1},
        {"entry inside the file after bad ones", outside, 9, 2, 0},
        {"wrong marker", badMarker, 3, 0, -1},
        {"truncated block", [] { Blob b = TwoBlocks(5, 70); b.resize(30); return b; }(), 3, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input in(c.file);
        // The stream is only opened, not passed through ReadPrefix, so FindPacket meets the cut
        // and damaged files itself.
        ASSERT_EQ(in.stream->Open(), 0);
        EXPECT_EQ(FindPacket(in.stream.get(), c.type), c.want);
        if (c.firstByte >= 0) {
            // A successful search returns the length and leaves the stream at the first byte of
            // the packet's data, ready for reading.
            EXPECT_EQ(wp5test::NextByte(in.stream.get()), c.firstByte);
        }
    }
}

// ---- export -------------------------------------------------------------------------------------

struct Export {
    // All three streams have to be open before packets or text are written. The checks are EXPECT_
    // because gtest's ASSERT_ macros return from the function and cannot be used in a constructor.
    explicit Export(uint16_t filterNumber = 123) : host(0, filterNumber), state(&host.info, CWPState::kModeExport) {
        EXPECT_EQ(state.cpStream->Open(), 0);
        EXPECT_EQ(state.cpPacketStream->Open(), 0);
        EXPECT_EQ(state.cpOutputStream->Open(), 0);
    }
    TestHost host;
    CWPState state;
};

TEST(AssembleDocument, ByteLayoutFor0145Packets) {
    const Blob prefixHead = {0xFF, 'W', 'P', 'C'};
    const Blob prefixTail = {1, 10, 0, 1, 0, 0, 0, 0};
    // The rest begins at file offset 16, so a position in one of the blobs below is 16 less than
    // the offset its entries name.
    auto expected = [&](uint32_t documentArea, const Blob& rest) {
        Blob b = prefixHead;
        W32(b, documentArea);
        b.insert(b.end(), prefixTail.begin(), prefixTail.end());
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };
    auto header = [](Blob& b, uint32_t next) {
        Bytes(b, {0xFB, 0xFF, 0x05, 0x00, 0x32, 0x00});
        W32(b, next);
    };

    Blob none;
    header(none, 0);
    none.resize(50, 0);
    Bytes(none, {'X', 'Y'});

    Blob one;
    header(one, 0);
    Bytes(one, {0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00});
    one.resize(50, 0);
    Bytes(one, {'a', 'b', 'c', 'X', 'Y'});

    // Four packets fill the first block, and an empty second one still follows at 70. The document
    // area therefore starts at 16 + 50 + 4 + 50 = 120.
    Blob four;
    header(four, 70);
    Bytes(four, {0x01, 0x00, 1, 0, 0, 0, 66, 0, 0, 0});
    Bytes(four, {0x00, 0x01, 1, 0, 0, 0, 67, 0, 0, 0});
    Bytes(four, {0x01, 0x01, 1, 0, 0, 0, 68, 0, 0, 0});
    Bytes(four, {0x02, 0x01, 1, 0, 0, 0, 69, 0, 0, 0});
    Bytes(four, {'a', 'b', 'c', 'd'});
    header(four, 0);
    four.resize(4 + 50 + 50, 0);
    Bytes(four, {'X', 'Y'});

    Blob five;
    header(five, 70);
    Bytes(five, {0x01, 0x00, 1, 0, 0, 0, 66, 0, 0, 0});
    Bytes(five, {0x00, 0x01, 1, 0, 0, 0, 67, 0, 0, 0});
    Bytes(five, {0x01, 0x01, 1, 0, 0, 0, 68, 0, 0, 0});
    Bytes(five, {0x02, 0x01, 1, 0, 0, 0, 69, 0, 0, 0});
    Bytes(five, {'a', 'b', 'c', 'd'});
    header(five, 0);
    // The fifth packet goes into the second block, and its data follows that block at 120, which
    // moves the document area to 121.
    Bytes(five, {0x03, 0x01, 1, 0, 0, 0, 120, 0, 0, 0});
    five.resize(4 + 50 + 50, 0);
    Bytes(five, {'e', 'X', 'Y'});

    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, std::string>> packets;
        Blob want;
    } cases[] = {
        {"no packets", {}, expected(66, none)},
        {"one packet", {{1, "abc"}}, expected(69, one)},
        {"four packets", {{1, "a"}, {256, "b"}, {257, "c"}, {258, "d"}}, expected(120, four)},
        {"five packets", {{1, "a"}, {256, "b"}, {257, "c"}, {258, "d"}, {259, "e"}}, expected(121, five)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Export e;
        ASSERT_EQ(WritePrefix(&e.state), 1);
        for (const auto& p : c.packets) {
            ASSERT_NE(AddPacket(&e.state, p.first, static_cast<uint32_t>(p.second.size()), p.second.data(), 1, 0), 0);
        }
        e.state.cpStream->Write("XY", 2);
        EXPECT_EQ(AssembleDocument(&e.state), 1);
        EXPECT_EQ(e.host.document->data, c.want);
    }
}

TEST(AssembleDocument, PacketWrittenAsAText) {
    Export e;
    ASSERT_EQ(WritePrefix(&e.state), 1);
    // With null data the packet is opened as a text: what is written to cpStream belongs to the
    // packet until EndPacketText, after which the same stream takes the document's own text again.
    ASSERT_EQ(AddPacket(&e.state, 1, 3, nullptr, 1, 0), 1);
    e.state.cpStream->Write("abc", 3);  // into the packet's text
    ASSERT_EQ(EndPacketText(&e.state, 1), 1);
    e.state.cpStream->Write("XY", 2);
    ASSERT_EQ(AssembleDocument(&e.state), 1);
    const Blob& out = e.host.document->data;
    // 16 for the prefix, 50 for the block, 3 for the packet and 2 for the text give 71; the
    // document area starts at 69.
    ASSERT_EQ(out.size(), 71u);
    EXPECT_EQ(out[4], 69);
    EXPECT_EQ(Blob(out.begin() + 26, out.begin() + 36), Blob({1, 0, 3, 0, 0, 0, 66, 0, 0, 0}));
    EXPECT_EQ(Blob(out.begin() + 66, out.end()), Blob({'a', 'b', 'c', 'X', 'Y'}));
}

TEST(AssembleDocument, FailsOnShortPacketDataOrAFailedWrite) {
    {
        Export e;
        ASSERT_EQ(AddPacket(&e.state, 1, 3, "abc", 1, 0), 1);
        // The index entry still promises 3 bytes while the packet stream now holds 1, so
        // assembling has to fail instead of writing a short packet.
        e.host.Temporaries()[0]->data.resize(1);  // the packet stream lost bytes
        EXPECT_EQ(AssembleDocument(&e.state), 0);
    }
    {
        Export e;
        ASSERT_EQ(WritePrefix(&e.state), 1);
        e.host.document->failWrites = true;
        EXPECT_EQ(AssembleDocument(&e.state), 0);
        EXPECT_EQ(WritePrefix(&e.state), 0);
    }
}

TEST(WritePrefix, MinorVersionFollowsTheFilterNumber) {
    struct Case {
        uint16_t filterNumber;
        uint8_t minor;
    } cases[] = {{122, 0}, {123, 1}, {0, 1}};
    for (const Case& c : cases) {
        Export e(c.filterNumber);
        ASSERT_EQ(WritePrefix(&e.state), 1);
        // The offset of 76 is only what WritePrefix puts there at first. AssembleDocument writes
        // the real one, which is 66 when there are no packets.
        EXPECT_EQ(e.host.document->data,
                  Blob({0xFF, 'W', 'P', 'C', 76, 0, 0, 0, 1, 10, 0, c.minor, 0, 0, 0, 0}))
            << c.filterNumber;
    }
}

}  // namespace
