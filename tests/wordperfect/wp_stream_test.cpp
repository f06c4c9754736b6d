// The WordPerfect stream layer over an in-memory stream table, and the
// unit conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

// Each fixed-width read's value, or -1 when it failed.
int B(CWPStream& s) {
    uint8_t v = 0;
    return s.ReadByte(&v) ? v : -1;
}
long W(CWPStream& s) {
    uint16_t v = 0;
    // The wider return type keeps a word of 0xFFFF, which is 65535, apart from the -1 of a failed
    // read.
    return s.ReadWord(&v) ? v : -1;
}
int64_t D(CWPStream& s) {
    uint32_t v = 0;
    // Sixty-four bits are needed here: in 32 bits the valid value 0xFFFFFFFF would look the same
    // as -1.
    return s.ReadDword(&v) ? static_cast<int64_t>(v) : -1;
}

// The stream object handed to the callbacks.
struct MemFile {
    std::vector<uint8_t> data;
    // May lie beyond the end of data, since SeekCb sets no upper limit; ReadCb and WriteCb both
    // allow for that.
    size_t pos = 0;
    int16_t openAnswer = 0;
    uint16_t openFlags = 0;
    uint32_t readChunk = 0;   // at most this many bytes per read (0: no limit)
    uint32_t overReport = 0;  // added to the count a read reports
    bool failReads = false;
    // Makes PositionCb fail while the seeks go on working, so a test can fail the position query
    // alone.
    bool failPosition = false;
    // Counts the calls that reach the host, refused seeks included. Tests compare it before and
    // after to prove that a seek was served without the host.
    int seeks = 0;
    int closes = 0;
    int removes = 0;
};

// The stream layer passes the handle back untyped. The cast is valid because the tests hand over
// the address of a MemFile or null, and null must not reach a callback.
MemFile* M(HostStream s) { return static_cast<MemFile*>(s); }

// The flags are recorded before the answer is given, so a test can check them for a refused open
// as well.
int16_t OpenCb(HostStream s, uint16_t flags) {
    M(s)->openFlags = flags;
    return M(s)->openAnswer;
}
int16_t CloseCb(HostStream s) {
    ++M(s)->closes;
    return 0;
}
int16_t RemoveCb(HostStream s) {
    ++M(s)->removes;
    return 0;
}
// Returns 0 for success and 1 for a target before the start, in which case the position stays
// where it was. The sum is made in 64 bits so that it cannot overflow.
int16_t SeekCb(HostStream s, int32_t offset, int16_t origin) {
    MemFile* m = M(s);
    ++m->seeks;
    // An origin other than the end or the current position counts from the start of the data.
    const int64_t base = origin == kSeekEnd ? static_cast<int64_t>(m->data.size())
                         : origin == kSeekCur ? static_cast<int64_t>(m->pos)
                                              : 0;
    if (base + offset < 0) return 1;
    m->pos = static_cast<size_t>(base + offset);
    return 0;
}
int16_t SeekEndCb(HostStream s) { return SeekCb(s, 0, kSeekEnd); }
int16_t PositionCb(HostStream s, uint32_t* at) {
    if (M(s)->failPosition) return 1;
    *at = static_cast<uint32_t>(M(s)->pos);
    return 0;
}
// Copies what is left from the position on, cut to readChunk when that is set. Reaching the end is
// not an error: the call succeeds with a count of 0, and just failReads makes it fail.
int16_t ReadCb(HostStream s, void* buffer, uint32_t count, uint32_t* got) {
    MemFile* m = M(s);
    *got = 0;
    if (m->failReads) return 1;
    if (m->readChunk != 0) count = std::min(count, m->readChunk);
    // Without the comparison a position beyond the end would make the unsigned subtraction wrap to
    // a huge count.
    const size_t left = m->pos < m->data.size() ? m->data.size() - m->pos : 0;
    const size_t n = std::min<size_t>(count, left);
    if (n > 0) std::memcpy(buffer, m->data.data() + m->pos, n);
    // The position moves by the bytes really copied, while the count reported next may be larger
    // by overReport.
    m->pos += n;
    *got = static_cast<uint32_t>(n) + (n > 0 ? m->overReport : 0);
    return 0;
}
// Overwrites in place and grows the data just when the write passes its end, so back-patching
// keeps what follows. A gap left by a seek beyond the end is filled with zeros by resize.
int16_t WriteCb(HostStream s, const void* buffer, uint32_t count) {
    MemFile* m = M(s);
    if (m->pos + count > m->data.size()) m->data.resize(m->pos + count);
    if (count > 0) std::memcpy(m->data.data() + m->pos, buffer, count);
    m->pos += count;
    return 0;
}

STREAMCALLBACKS MakeTable() {
    // Value-initialised, so a callback that is not assigned below is null and not garbage.
    STREAMCALLBACKS t{};
    t.OpenStream = OpenCb;
    t.CloseStream = CloseCb;
    t.SeekStream = SeekCb;
    t.SeekToEndStream = SeekEndCb;
    t.GetPositionStream = PositionCb;
    t.RemoveStream = RemoveCb;
    t.ReadStream = ReadCb;
    t.WriteStream = WriteCb;
    return t;
}

// GoogleTest builds the fixture anew for each test, so file starts out empty with its counters at
// 0.
class WPStreamTest : public ::testing::Test {
protected:
    STREAMCALLBACKS table = MakeTable();
    MemFile file;
};

using Bytes = std::vector<uint8_t>;

}  // namespace

// Whatever nonzero answer the host gives, 12 or 5, the caller sees 3. A stream without a host
// handle gives the same 3.
TEST_F(WPStreamTest, OpenPassesTheModesFlagsAndMapsFailureToThree) {
    struct Case {
        int16_t mode;
        int16_t answer;
        uint16_t flags;
        int16_t result;
    };
    const Case cases[] = {
        {CWPStream::kModeImport, 0, 0x20, 0},
        {CWPStream::kModeExport, 0, 0x1022, 0},
        {CWPStream::kModeImport, 12, 0x20, 3},
        {CWPStream::kModeExport, 5, 0x1022, 3},
    };
    for (const Case& c : cases) {
        MemFile f;
        f.openAnswer = c.answer;
        CWPStream s(&table, c.mode, &f);
        EXPECT_EQ(s.Open(), c.result) << c.mode << " " << c.answer;
        EXPECT_EQ(f.openFlags, c.flags);
    }
    CWPStream none(&table, CWPStream::kModeImport, nullptr);
    EXPECT_EQ(none.Open(), 3);
}

TEST_F(WPStreamTest, ReadsLittleEndianAndCountsThePosition) {
    file.data = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFE};
    CWPStream s(&table, CWPStream::kModeImport, &file);
    EXPECT_EQ(B(s), 0x01);
    EXPECT_EQ(W(s), 0x0302);
    // The reads sit at offsets 1 and 3, so the values are put together without regard to
    // alignment: 04 05 06 07 becomes 0x07060504.
    EXPECT_EQ(D(s), 0x07060504u);
    EXPECT_EQ(s.Tell(), 7u);
    EXPECT_EQ(B(s), 0xFE);
    // Taking the last byte does not set the flag. It takes a further read that finds nothing.
    EXPECT_EQ(s.IsAtEnd(), 0);
    EXPECT_EQ(s.Tell(), 8u);
}

TEST_F(WPStreamTest, EndFlagStaysUntilTheNextSeek) {
    file.data = {0x11, 0x22, 0x33};
    CWPStream s(&table, CWPStream::kModeImport, &file);
    s.SetIndexAreaOffset(1);
    // A seek to exactly the size of the file is allowed; the read after it is the one that meets
    // the end.
    EXPECT_EQ(s.Seek(3), 1);
    EXPECT_EQ(B(s), -1);
    EXPECT_NE(s.IsAtEnd(), 0);
    EXPECT_EQ(s.Tell(), 3u);
    EXPECT_EQ(s.Skip(-2), 1);
    EXPECT_NE(s.IsAtEnd(), 0) << "Skip keeps the flag";
    EXPECT_EQ(s.SeekToIndexArea(), 1);
    EXPECT_NE(s.IsAtEnd(), 0) << "SeekToIndexArea keeps the flag";
    EXPECT_EQ(s.Tell(), 1u);
    // The flag does not block reading: with it still set, the byte at offset 1 is delivered.
    // Callers that loop on IsAtEnd need a Seek to clear it first.
    EXPECT_EQ(B(s), 0x22);
    EXPECT_EQ(s.Seek(0), 1);
    EXPECT_EQ(s.IsAtEnd(), 0);
    EXPECT_EQ(B(s), 0x11);
}

// A value cut off by the end of the file fails as a whole, yet the bytes that were there are
// consumed. A word read from the single byte 0xAB returns 0 and leaves the position at 1, so a
// retry would not see that byte again.
TEST_F(WPStreamTest, ShortFixedWidthReadFailsAndSetsTheEndFlag) {
    struct Case {
        Bytes data;
        int width;
        uint32_t position;
    };
    const Case cases[] = {
        {{}, 1, 0},
        {{0xAB}, 2, 1},
        {{0x01, 0x02, 0x03}, 4, 3},
        {{}, 4, 0},
    };
    for (const Case& c : cases) {
        MemFile f;
        f.data = c.data;
        CWPStream s(&table, CWPStream::kModeImport, &f);
        // The value is left as it was: nothing of the file is taken for it.
        uint8_t b = 0x5A;
        uint16_t w = 0x5A5A;
        uint32_t d = 0x5A5A5A5Au;
        const int16_t read = c.width == 1 ? s.ReadByte(&b) : c.width == 2 ? s.ReadWord(&w) : s.ReadDword(&d);
        EXPECT_EQ(read, 0) << c.width;
        EXPECT_EQ(b, 0x5A);
        EXPECT_EQ(w, 0x5A5A);
        EXPECT_EQ(d, 0x5A5A5A5Au);
        EXPECT_NE(s.IsAtEnd(), 0) << c.width;
        EXPECT_EQ(s.Tell(), c.position);
    }
}

// A host may return fewer bytes than asked without being at the end, so a short answer must lead
// to another host read and not to a failure.
TEST_F(WPStreamTest, FixedWidthReadsGatherFromAHostThatGivesOneByteAtATime) {
    file.data = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB};
    file.readChunk = 1;
    CWPStream s(&table, CWPStream::kModeImport, &file);
    EXPECT_EQ(D(s), 0x12345678u);
    EXPECT_EQ(W(s), 0xABCD);
    EXPECT_EQ(s.IsAtEnd(), 0);
    EXPECT_EQ(s.Tell(), 6u);
}

TEST_F(WPStreamTest, ReadCountsWhatTheHostGave) {
    file.data = {1, 2, 3, 4, 5};
    CWPStream s(&table, CWPStream::kModeImport, &file);
    uint8_t buffer[8] = {};
    // Asking for nothing returns 0 just as the end does, so the flag is what tells the two apart.
    EXPECT_EQ(s.Read(buffer, 0), 0u);
    EXPECT_EQ(s.IsAtEnd(), 0) << "a count of 0 is not the end";
    EXPECT_EQ(s.Read(buffer, 3), 3u);
    // Five bytes are asked for and two are left. The flag stays clear until the next read, which
    // gets none.
    EXPECT_EQ(s.Read(buffer + 3, 8 - 3), 2u);
    EXPECT_EQ(s.IsAtEnd(), 0) << "a short read still read something";
    EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.Tell(), 5u);
    EXPECT_EQ(s.Read(buffer, 4), 0u);
    EXPECT_NE(s.IsAtEnd(), 0);
    EXPECT_EQ(s.Tell(), 5u);
}

// A host error looks like the end of the file to the caller: a count of 0, the flag set and the
// position unmoved.
TEST_F(WPStreamTest, FailedHostReadCountsNothingAndSetsTheEndFlag) {
    file.data = {1, 2, 3};
    file.failReads = true;
    CWPStream s(&table, CWPStream::kModeImport, &file);
    uint8_t buffer[3] = {9, 9, 9};
    EXPECT_EQ(s.Read(buffer, 3), 0u);
    EXPECT_NE(s.IsAtEnd(), 0);
    EXPECT_EQ(s.Tell(), 0u);
    EXPECT_EQ(W(s), -1);
}

TEST_F(WPStreamTest, HostReportingMoreThanAskedIsClamped) {
    file.data = {1, 2, 3, 4, 5, 6};
    file.overReport = 100;
    CWPStream s(&table, CWPStream::kModeImport, &file);
    // The last two bytes are guards beyond the three asked for. If the host's inflated count were
    // believed, they could be overwritten and the position would run ahead of the data.
    uint8_t buffer[5] = {0, 0, 0, 0xEE, 0xEE};
    EXPECT_EQ(s.Read(buffer, 3), 3u);
    EXPECT_EQ(buffer[3], 0xEE);
    EXPECT_EQ(s.Tell(), 3u);
    // Reading goes on at offset 3 with the bytes 04 05, so the excess count has not shifted the
    // stream.
    EXPECT_EQ(W(s), 0x0504);
    EXPECT_EQ(s.Tell(), 5u);
}

// The host takes a signed 32-bit offset, so 0x80000000 and above would arrive negative. From
// position 4, Skip(-5) would end at -1. Both are refused with the position kept, while Skip(-4) to
// exactly 0 is allowed.
TEST_F(WPStreamTest, SeeksThatWouldWrapAreRefusedWithoutAHostCall) {
    file.data = Bytes(16, 0);
    CWPStream s(&table, CWPStream::kModeImport, &file);
    ASSERT_EQ(s.Seek(4), 1);
    const int seeks = file.seeks;
    EXPECT_EQ(s.Skip(-5), 0);
    EXPECT_EQ(s.Seek(0x80000000u), 0);
    EXPECT_EQ(s.Seek(0xFFFFFFFFu), 0);
    s.SetIndexAreaOffset(0x90000000u);
    EXPECT_EQ(s.SeekToIndexArea(), 0);
    EXPECT_EQ(file.seeks, seeks);
    EXPECT_EQ(s.Tell(), 4u);
    EXPECT_EQ(file.pos, 4u);

    EXPECT_EQ(s.Skip(-4), 1);
    EXPECT_EQ(s.Tell(), 0u);
    EXPECT_EQ(s.Skip(10), 1);
    EXPECT_EQ(s.Tell(), 10u);
    EXPECT_EQ(file.pos, 10u);
}

TEST_F(WPStreamTest, SeekToDocumentAreaAndToEndCacheThePosition) {
    file.data = {0, 0, 0, 0, 0xAA, 0xBB};
    CWPStream s(&table, CWPStream::kModeImport, &file);
    EXPECT_EQ(s.SeekToEnd(), 1);
    EXPECT_EQ(s.Tell(), 6u);
    // Reads at the end just to set the flag, so that the next seek can be seen to clear it.
    // SeekToDocumentArea does so, unlike SeekToIndexArea.
    B(s);
    ASSERT_NE(s.IsAtEnd(), 0);
    s.SetDocumentAreaOffset(4);
    EXPECT_EQ(s.SeekToDocumentArea(), 1);
    EXPECT_EQ(s.IsAtEnd(), 0);
    EXPECT_EQ(B(s), 0xAA);

    file.failPosition = true;
    // The host's seek itself works here. SeekToEnd still fails, because it cannot learn where the
    // end is without the position.
    EXPECT_EQ(s.SeekToEnd(), 0);
    EXPECT_EQ(s.GetPosition(), CWPStream::kNoPosition);
}

// The writes come to 1 + 2 + 4 + 3 + 2 = 12 bytes, low byte first: 74565 is 0x00012345 and is
// stored as 45 23 01 00. Tell returns 12 from the host, while cPosition is still 0.
TEST_F(WPStreamTest, ExportTellAsksTheHostAndWritesLeaveTheCachedPosition) {
    CWPStream s(&table, CWPStream::kModeExport, &file);
    s.WriteByte(0xFF);
    s.WriteWord(0x1234);
    s.WriteDword(74565);
    EXPECT_EQ(s.WriteZeros(3), 3);
    const uint8_t tail[] = {0xDE, 0xAD};
    EXPECT_EQ(s.Write(tail, 2), 1);
    EXPECT_EQ(file.data, (Bytes{0xFF, 0x34, 0x12, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0xDE, 0xAD}));
    EXPECT_EQ(s.Tell(), 12u);
    EXPECT_EQ(s.cPosition, 0u);

    CWPStream importing(&table, CWPStream::kModeImport, &file);
    importing.WriteByte(1);
    // On import Tell answers from the cached position, which a write does not advance.
    EXPECT_EQ(importing.Tell(), 0u);
}

// The start for the skip must come from the host, as the cached position stays 0 during writes.
// From 4, going back 5 is refused and going back 2 lands on 2.
TEST_F(WPStreamTest, ExportSkipBacksUpFromTheHostsPosition) {
    CWPStream s(&table, CWPStream::kModeExport, &file);
    s.WriteDword(0);
    EXPECT_EQ(s.Skip(-5), 0);
    EXPECT_EQ(s.Skip(-2), 1);
    EXPECT_EQ(s.Tell(), 2u);
}

TEST_F(WPStreamTest, BackPatchWordFillsTheLengthAndReturnsToTheEnd) {
    CWPStream s(&table, CWPStream::kModeExport, &file);
    s.WriteByte(0xD4);
    s.WriteWord(0);  // length, filled in below
    s.WriteByte(0x11);
    s.WriteByte(0x22);
    // Goes back 4 from position 5 to offset 1, stores the 4 there as a word and returns to the
    // end. The length thus counts the word itself and the two bytes after it, but not the leading
    // 0xD4.
    s.BackPatchWord(4);
    s.WriteByte(0xD4);
    EXPECT_EQ(file.data, (Bytes{0xD4, 0x04, 0x00, 0x11, 0x22, 0xD4}));

    // A length beyond the start writes nothing.
    s.BackPatchWord(100);
    EXPECT_EQ(file.data, (Bytes{0xD4, 0x04, 0x00, 0x11, 0x22, 0xD4}));
    EXPECT_EQ(file.pos, 6u);
}

// Each stream closes its host file once. Removal needs the temporary flag in either mode, or the
// decrypted flag on import, and having both still removes once.
TEST_F(WPStreamTest, DestructorClosesAndRemovesTemporariesAndDecryptedCopies) {
    struct Case {
        int16_t mode;
        int16_t decrypted;
        int16_t temporary;
        int closes;
        int removes;
    };
    const Case cases[] = {
        {CWPStream::kModeExport, 0, 1, 1, 1},  // body or packet temporary
        {CWPStream::kModeExport, 0, 0, 1, 0},  // the output file
        {CWPStream::kModeImport, 0, 0, 1, 0},  // the document
        {CWPStream::kModeImport, 1, 0, 1, 1},  // decrypted copy
        {CWPStream::kModeExport, 1, 0, 1, 0},  // the copy flag counts on import only
        {CWPStream::kModeImport, 1, 1, 1, 1},  // removed once
    };
    for (const Case& c : cases) {
        MemFile f;
        {
            CWPStream s(&table, c.mode, &f);
            s.SetDecryptedCopy(c.decrypted);
            s.SetTemporary(c.temporary);
        }
        EXPECT_EQ(f.closes, c.closes) << c.mode << c.decrypted << c.temporary;
        EXPECT_EQ(f.removes, c.removes) << c.mode << c.decrypted << c.temporary;
    }
    MemFile f;
    {
        CWPStream noStream(&table, CWPStream::kModeExport, nullptr);
        // Marked as temporary so that the destructor has a reason to remove something. With the
        // handle or the table missing it must make no host call.
        noStream.SetTemporary(1);
        CWPStream noTable(nullptr, CWPStream::kModeExport, &f);
        noTable.SetTemporary(1);
        EXPECT_EQ(B(noTable), -1);
        EXPECT_NE(noTable.IsAtEnd(), 0);
        EXPECT_EQ(noTable.Seek(0), 0);
        EXPECT_EQ(noTable.Write("x", 1), 0);
    }
    EXPECT_EQ(f.closes + f.removes, 0);
}

TEST_F(WPStreamTest, ImportReadsAheadAndSeeksInsideTheWindowWithoutAHostCall) {
    // Three full windows and a part of 123 bytes, so the run crosses each boundary and also ends
    // in a short window.
    Bytes data(3 * CWPStream::kReadAhead + 123);
    // The i / 251 term breaks the repeat every 256 bytes that i * 7 alone would have: index 0
    // holds 0 and index 256 holds 1. Bytes taken from the wrong window would otherwise pass
    // unseen.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    // Runs with no limit, one byte and 1000 bytes per host read, since the window has to be filled
    // the same way however little the host gives at a time.
    for (uint32_t chunk : {0u, 1u, 1000u}) {
        SCOPED_TRACE(chunk);
        file = MemFile();
        file.data = data;
        file.readChunk = chunk;
        CWPStream s(&table, CWPStream::kModeImport, &file);
        // Byte by byte across every window boundary, to the end.
        bool same = true;
        // The results are gathered into one flag, which gives a single failure instead of
        // thousands. After a mismatch the && stops further reads.
        for (size_t i = 0; i < data.size(); ++i) same = same && B(s) == data[i];
        EXPECT_TRUE(same);
        EXPECT_EQ(s.IsAtEnd(), 0);
        EXPECT_EQ(s.Tell(), data.size());

        // Back into the last window and forward again: no host seek.
        const int seeks = file.seeks;
        // The last window holds 123 bytes, so 100 back from the end is still inside it and needs
        // no host seek.
        ASSERT_EQ(s.Seek(static_cast<uint32_t>(data.size() - 100)), 1);
        EXPECT_EQ(W(s), static_cast<uint16_t>(data[data.size() - 100] | (data[data.size() - 99] << 8)));
        ASSERT_EQ(s.Skip(-2), 1);
        EXPECT_EQ(B(s), data[data.size() - 100]);
        EXPECT_EQ(file.seeks, seeks);
        ASSERT_EQ(s.Seek(static_cast<uint32_t>(data.size())), 1);
        EXPECT_EQ(B(s), -1);
        EXPECT_NE(s.IsAtEnd(), 0);
        EXPECT_EQ(s.Tell(), data.size());

        // Outside the window: the host is moved, and the bytes are the file's.
        ASSERT_EQ(s.Seek(5), 1);
        // The top byte is widened before the shift, because shifting a set high bit into an int's
        // sign would not be sound arithmetic.
        EXPECT_EQ(D(s), static_cast<uint32_t>(data[5] | (data[6] << 8) | (data[7] << 16) |
                                                       (static_cast<uint32_t>(data[8]) << 24)));
        // The dword has left the position at 9, so the skip ends at 9 + kReadAhead, past what a
        // single window starting at 5 can hold.
        ASSERT_EQ(s.Skip(static_cast<int32_t>(CWPStream::kReadAhead)), 1);
        EXPECT_EQ(B(s), data[9 + CWPStream::kReadAhead]);
        EXPECT_EQ(s.Tell(), 10 + CWPStream::kReadAhead);

        // A read larger than the window, from inside it, straight through.
        Bytes big(2 * CWPStream::kReadAhead + 7);
        ASSERT_EQ(s.Seek(3), 1);
        // Reading one byte first puts data in the window, so the large read has to join buffered
        // bytes to those that come from the host.
        ASSERT_EQ(B(s), data[3]);
        EXPECT_EQ(s.Read(big.data(), static_cast<uint32_t>(big.size())), big.size());
        EXPECT_TRUE(std::equal(big.begin(), big.end(), data.begin() + 4));
        EXPECT_EQ(s.Tell(), 4 + big.size());
        // The byte after the large read proves that host and stream still agree on the position.
        EXPECT_EQ(B(s), data[4 + big.size()]);
    }
}

// Buffered shows the window from the read position without reading; what
// is consumed of it is read, and the reads go on after it.
TEST_F(WPStreamTest, BufferedShowsTheWindowFromThePositionAndConsumeReadsIt) {
    Bytes data(CWPStream::kReadAhead + 50);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + 1);
    file.data = data;
    CWPStream s(&table, CWPStream::kModeImport, &file);
    // Starts as some non-null address, which is not read through, so that the null stored by
    // Buffered can be told from a pointer left alone.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&s);
    EXPECT_EQ(s.Buffered(&bytes), 0u) << "nothing read ahead yet";
    EXPECT_EQ(bytes, nullptr);

    ASSERT_EQ(B(s), data[0]);
    // The single-byte read filled a whole window and used one byte of it, which leaves kReadAhead
    // - 1 to show.
    ASSERT_EQ(s.Buffered(&bytes), CWPStream::kReadAhead - 1);
    EXPECT_TRUE(std::equal(bytes, bytes + CWPStream::kReadAhead - 1, data.begin() + 1));
    EXPECT_EQ(s.Tell(), 1u) << "Buffered reads nothing";
    s.Consume(10);
    EXPECT_EQ(s.Tell(), 11u);
    EXPECT_EQ(B(s), data[11]);
    // One byte, ten consumed and one more make 12 taken from the window, so data[12] is the next
    // to show.
    ASSERT_EQ(s.Buffered(&bytes), CWPStream::kReadAhead - 12);
    EXPECT_EQ(bytes[0], data[12]);

    // Consumed to the window's end: nothing shows until a read refills it.
    s.Consume(CWPStream::kReadAhead - 12);
    EXPECT_EQ(s.Buffered(&bytes), 0u);
    EXPECT_EQ(B(s), data[CWPStream::kReadAhead]);
    // The refill gets the remaining 50 bytes of the file, and the read that caused it has already
    // used one.
    EXPECT_EQ(s.Buffered(&bytes), 49u);
    EXPECT_EQ(s.IsAtEnd(), 0);

    // A seek outside the window hides it; an export stream has none.
    ASSERT_EQ(s.Seek(0), 1);
    EXPECT_EQ(s.Buffered(&bytes), 0u);
    CWPStream out(&table, CWPStream::kModeExport, &file);
    // Both streams share one MemFile and so one host position, which the import has moved on. The
    // export stream has to seek for itself before it reads.
    ASSERT_EQ(out.Seek(0), 1);
    EXPECT_EQ(B(out), data[0]);
    EXPECT_EQ(out.Buffered(&bytes), 0u);
}

TEST_F(WPStreamTest, AnImportReopenedOrWrittenReadsTheFileAgain) {
    file.data = {1, 2, 3, 4};
    CWPStream s(&table, CWPStream::kModeImport, &file);
    EXPECT_EQ(B(s), 1);
    // The same stream over a file that changed: a reopen forgets the window.
    file.data = {9, 8, 7, 6};
    ASSERT_EQ(s.Open(), 0);
    // OpenCb does not rewind the file, so the test does it to mimic a newly opened one.
    file.pos = 0;
    // Offset 1 lay inside the old window. Had Open kept that window, the read would give the old 2
    // and not 8.
    ASSERT_EQ(s.Seek(1), 1);
    EXPECT_EQ(B(s), 8);
    // A write through the stream does too.
    ASSERT_EQ(s.Seek(0), 1);
    uint8_t five = 5;
    // Overwrites the first byte. The read after the next seek has to fetch it from the host, or it
    // would still show the 9 read earlier.
    ASSERT_EQ(s.Write(&five, 1), 1);
    ASSERT_EQ(s.Seek(0), 1);
    EXPECT_EQ(B(s), 5);
    EXPECT_EQ(s.GetPosition(), 1u) << "the reader's position, not the host's read-ahead";
}

TEST(WPUnits, ConversionsFollowTheIntegerRules) {
    struct Twips {
        uint16_t wp;
        uint16_t twips;
    };
    // The factor is 6/5, rounded to the nearest: 3 gives 3.6 and so 4. 54612 gives 65534.4 and
    // fits; 54613 would round to 65536 and is held at 65535, as is everything above it.
    const Twips toTwips[] = {{0, 0},   {1, 1},       {2, 2},         {3, 4},        {5, 6},
                             {9, 11},  {10, 12},     {1200, 1440},   {54612, 65534}, {54613, 65535},
                             {65535, 65535}};
    for (const Twips& c : toTwips) EXPECT_EQ(WPToTwips(c.wp), c.twips) << c.wp;

    // The way back multiplies by 5/6 and rounds a half up: 3 twips give 2.5 and so 3, and 4 twips
    // give 3.33 and also 3.
    const Twips toWP[] = {{0, 0},  {1, 1},      {2, 2},       {3, 3},         {3, 4},
                          {10, 12}, {1200, 1440}, {54612, 65534}, {54613, 65535}};
    for (const Twips& c : toWP) EXPECT_EQ(TwipsToWP(c.twips), c.wp) << c.twips;

    struct Host {
        uint16_t twips;
        uint32_t host;
    };
    // The factor is 65536 / 20 with the fraction dropped, so 1 twip is 3276 and not 3276.8. The
    // largest twip value still fits into a signed 32-bit length.
    const Host toHost[] = {{0, 0}, {1, 3276}, {20, 65536}, {1440, 4718592}, {65535, 214745088}};
    for (const Host& c : toHost) EXPECT_EQ(TwipsToHost(c.twips), c.host) << c.twips;
    EXPECT_EQ(WPToHost(1200), 4718592u);

    struct Back {
        int32_t host;
        int32_t twips;
    };
    // This direction rounds to the nearest twip, with negative lengths mirroring positive ones.
    // Half a twip is 1638.4, so 1638 gives 0 and 1639 gives 1. The result is not held to 16 bits,
    // as the extremes show.
    const Back toTwipsFromHost[] = {
        {4718592, 1440}, {3276, 1}, {1638, 0}, {1639, 1}, {0, 0}, {-1639, -1}, {-4718592, -1440},
        {INT32_MAX, 655360}, {INT32_MIN, -655360},
    };
    for (const Back& c : toTwipsFromHost) EXPECT_EQ(HostToTwips(c.host), c.twips) << c.host;
}

// A length read from a file and written back is the same word, through
// twips alone and through the host's units; a twip length that came from a
// WordPerfect length keeps its value the other way round.
TEST(WPUnits, LengthsComeBackTheSameThroughTwipsAndHostUnits) {
    // 54612 is the last length that is not held at 65535 twips. From 54614 on the way back would
    // give 54613, so the promise cannot go much further.
    for (uint32_t w = 0; w <= 54612u; ++w) {
        const uint16_t wp = static_cast<uint16_t>(w);
        const uint16_t twips = WPToTwips(wp);
        ASSERT_EQ(TwipsToWP(twips), wp) << w;
        ASSERT_EQ(WPToTwips(TwipsToWP(twips)), twips) << w;
        // Rounding here makes up for the fraction dropped by WPToHost: a length of 3 is 4 twips,
        // stored as 13107 instead of 13107.2, and comes back as 3.9999, rounded to 4.
        ASSERT_EQ(HostToTwips(static_cast<int32_t>(WPToHost(wp))), twips) << w;
    }
}
