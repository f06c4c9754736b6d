// CMyFileIO over an in-memory stream table and over the host's streams.
#include "celsiokq3/file_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/globals.h"
#include "host/qphost.h"
#include "tests/celsiokq3/fake_streams.h"
#include "win16/win16.h"

using namespace kq3;
using wsfake::MemStream;

namespace {

// One byte read through GetNumberOfBytes; 0 (and a failure) when none is left.
uint8_t ReadByte(CMyFileIO& io) {
    uint8_t b = 0;
    EXPECT_EQ(io.GetNumberOfBytes(&b, 1), 1);
    return b;
}

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return v;
}

// A global block holding a copy of the table, as the host hands it over.
struct TableHandle {
    explicit TableHandle(const STREAMCALLBACKS& t) {
        h = GlobalAlloc(GHND, sizeof t);
        auto* p = static_cast<STREAMCALLBACKS*>(GlobalLock(h));
        *p = t;
        GlobalUnlock(h);
    }
    ~TableHandle() { GlobalFree(h); }
    uint8_t LockCount() const { return static_cast<uint8_t>(GlobalFlags(h) & 0xFF); }
    HGLOBAL h;
};

TEST(MyFileIOOpen, CheckFileOutAnswers) {
    CMyFileIO none(static_cast<HGLOBAL>(0));
    EXPECT_EQ(none.CheckFileOut(), 3);

    struct Case {
        int16_t openAnswer;
        int16_t expected;
    } cases[] = {{0, 0}, {12, 3}, {1, 3}};
    for (const Case& c : cases) {
        MemStream doc;
        doc.openAnswer = c.openAnswer;
        STREAMCALLBACKS t = wsfake::Table(&doc);
        TableHandle handle(t);
        {
            CMyFileIO io(handle.h);
            EXPECT_EQ(io.CheckFileOut(), c.expected) << c.openAnswer;
            EXPECT_EQ(doc.openMode, 0x20);
            EXPECT_EQ(handle.LockCount(), 1);  // held while the object lives
        }
        EXPECT_EQ(handle.LockCount(), 0);
        // Closed only when it was opened; never removed.
        EXPECT_EQ(doc.closes, c.expected == 0 ? 1 : 0);
        EXPECT_EQ(doc.removes, 0);
    }
}

TEST(MyFileIOOpen, SideFile) {
    MemStream doc, side;
    STREAMCALLBACKS t = wsfake::Table(&doc);
    {
        CMyFileIO io(&t, &doc);
        EXPECT_EQ(io.GetAFormatFile(), nullptr);  // the host has none
        EXPECT_EQ(doc.siblingExtension, ".tz3");

        doc.sibling = &side;
        side.openAnswer = 12;
        EXPECT_EQ(io.GetAFormatFile(), nullptr);  // not opened
        EXPECT_EQ(side.closes, 0);

        side.openAnswer = 0;
        side.data = {1, 2, 3};
        CMyFileIO* file = io.GetAFormatFile();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(side.openMode, 0);
        EXPECT_FALSE(file->IsTempFile());
        EXPECT_EQ(file->GetCallBack(), &t);
        EXPECT_EQ(ReadByte(*file), 1);
        delete file;
        EXPECT_EQ(side.closes, 1);
        EXPECT_EQ(side.removes, 0);
    }
}

TEST(MyFileIORead, PiecesAcrossRefillsAndShortReads) {
    const std::vector<uint8_t> data = Pattern(5000);
    // The host may deliver fewer bytes than asked for.
    for (uint32_t chunk : {0u, 1u, 3u, 1000u, 2047u}) {
        MemStream m;
        m.data = data;
        m.readChunk = chunk;
        STREAMCALLBACKS t = wsfake::Table(&m);
        CMyFileIO io(&t, &m);
        std::vector<uint8_t> got;
        size_t step = 0;
        while (got.size() < data.size()) {
            switch (step++ % 5) {
                case 0:
                    got.push_back(ReadByte(io));
                    break;
                case 1: {
                    if (got.size() + 2 > data.size()) break;
                    uint8_t w[2];
                    EXPECT_EQ(io.GetNumberOfBytes(w, 2), 2);
                    got.insert(got.end(), w, w + 2);
                    break;
                }
                default: {
                    uint8_t buf[2044];
                    const uint16_t want = static_cast<uint16_t>(step * 131 % 2044 + 1);
                    const uint16_t n = io.GetNumberOfBytes(buf, want);
                    EXPECT_EQ(n, io.NumberOfBytesSent());
                    EXPECT_EQ(n, std::min<size_t>(want, data.size() - got.size()));
                    got.insert(got.end(), buf, buf + n);
                }
            }
        }
        EXPECT_EQ(got, data) << chunk;
        EXPECT_TRUE(io.IsAtEndOfFile());
        uint8_t buf[4];
        EXPECT_EQ(io.GetNumberOfBytes(buf, 4), 0);
        EXPECT_EQ(io.NumberOfBytesSent(), 0);
    }
}

TEST(MyFileIORead, WordAtTheVeryEnd) {
    MemStream m;
    m.data = {0x34, 0x12, 0x56};
    STREAMCALLBACKS t = wsfake::Table(&m);
    CMyFileIO io(&t, &m);
    EXPECT_FALSE(io.IsAtEndOfFile());
    uint8_t w[2] = {0xEE, 0xEE};
    EXPECT_EQ(io.GetNumberOfBytes(w, 2), 2);
    EXPECT_EQ(w[0] | (w[1] << 8), 0x1234);
    EXPECT_EQ(io.Available(2), 1);
    w[1] = 0xEE;
    EXPECT_EQ(io.GetNumberOfBytes(w, 2), 1);  // the half that is there, and no more
    EXPECT_EQ(w[0], 0x56);
    EXPECT_EQ(w[1], 0xEE);
    EXPECT_TRUE(io.IsAtEndOfFile());
}

TEST(MyFileIOWrite, BufferedAcrossTheBufferSize) {
    const std::vector<uint8_t> data = Pattern(5001);
    MemStream m;
    STREAMCALLBACKS t = wsfake::Table(&m);
    CMyFileIO io(&t, &m);
    size_t i = 0;
    while (i < data.size()) {
        if (i % 3 == 0) {
            EXPECT_EQ(io.PutByte(data[i]), 1);
            i += 1;
        } else if (i % 3 == 1 && i + 2 <= data.size()) {
            EXPECT_EQ(io.PutWord(static_cast<uint16_t>(data[i] | (data[i + 1] << 8))), 1);
            i += 2;
        } else {
            const uint16_t n = static_cast<uint16_t>(std::min<size_t>(777, data.size() - i));
            EXPECT_EQ(io.PutNumberOfBytes(data.data() + i, n), 1);
            i += n;
        }
        // Nothing reaches the stream before the buffer is full.
        EXPECT_LE(m.data.size(), i);
        EXPECT_GE(m.data.size() + CMyFileIO::kBufferSize, i);
    }
    EXPECT_EQ(io.Flush(), 1);
    EXPECT_EQ(m.data, data);
    EXPECT_EQ(io.Flush(), 1);  // nothing pending: nothing written twice
    EXPECT_EQ(m.data, data);
}

TEST(MyFileIOWrite, UnbufferedWriteKeepsOrder) {
    MemStream m;
    STREAMCALLBACKS t = wsfake::Table(&m);
    CMyFileIO io(&t, &m);
    const uint8_t a[] = {1, 2}, b[] = {3, 4, 5};
    io.PutNumberOfBytes(a, 2);
    EXPECT_EQ(io.WriteToFile(b, 3), 1);
    EXPECT_EQ(m.data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

// The buffer serves reads and writes of one stream in turn.
TEST(MyFileIOInterplay, FlushSeekAppendRead) {
    MemStream m;
    STREAMCALLBACKS t = wsfake::Table(&m);
    CMyFileIO io(&t, &m);
    const uint8_t first[] = {10, 11, 12, 13, 14, 15};
    io.PutNumberOfBytes(first, 6);
    // A seek writes the pending bytes out first.
    EXPECT_EQ(io.SeekToBegin(), 1);
    EXPECT_EQ(m.data.size(), 6u);
    EXPECT_EQ(ReadByte(io), 10);
    EXPECT_EQ(ReadByte(io), 11);

    // Flushing while reading writes nothing (the buffer holds read-ahead).
    EXPECT_EQ(io.Flush(), 1);
    EXPECT_EQ(m.data.size(), 6u);

    // Appending while reading goes to the end; reading goes on where it was.
    const uint8_t more[] = {20, 21, 22};
    io.PutNumberOfBytes(more, 3);
    EXPECT_EQ(ReadByte(io), 12);  // the read writes the appended bytes out first
    EXPECT_EQ(m.data, (std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 20, 21, 22}));
    uint8_t rest[16];
    EXPECT_EQ(io.GetNumberOfBytes(rest, 16), 6);
    EXPECT_EQ(std::vector<uint8_t>(rest, rest + 6), (std::vector<uint8_t>{13, 14, 15, 20, 21, 22}));
    EXPECT_TRUE(io.IsAtEndOfFile());

    // Appended at the end of a stream read to its end: read next.
    io.PutByte(30);
    EXPECT_FALSE(io.IsAtEndOfFile());
    EXPECT_EQ(ReadByte(io), 30);

    // SeekToEnd then write appends; SeekToBegin reads everything again.
    EXPECT_EQ(io.SeekToEnd(), 1);
    io.PutByte(31);
    EXPECT_EQ(io.SeekToBegin(), 1);
    uint8_t all[32];
    EXPECT_EQ(io.GetNumberOfBytes(all, 32), 11);
    EXPECT_EQ(all[10], 31);
}

// SeekTo writes pending bytes out, reads on from the offset, and appending
// after it still goes to the end while reading resumes at the offset.
TEST(MyFileIOInterplay, SeekToAnOffset) {
    MemStream m;
    STREAMCALLBACKS t = wsfake::Table(&m);
    CMyFileIO io(&t, &m);
    const std::vector<uint8_t> data = Pattern(5000);
    io.PutNumberOfBytes(data.data(), 4000);
    EXPECT_EQ(io.SeekTo(3000), 1);
    EXPECT_EQ(m.data.size(), 4000u);
    EXPECT_EQ(ReadByte(io), data[3000]);
    EXPECT_EQ(io.SeekTo(5), 1);  // back, past what was read ahead
    EXPECT_EQ(ReadByte(io), data[5]);
    io.PutNumberOfBytes(data.data() + 4000, 1000);
    EXPECT_EQ(ReadByte(io), data[6]);
    EXPECT_EQ(m.data, data);
    EXPECT_EQ(io.SeekTo(4999), 1);
    EXPECT_EQ(ReadByte(io), data[4999]);
    EXPECT_TRUE(io.IsAtEndOfFile());

    // Without a seek callback it fails.
    t.SeekStream = nullptr;
    EXPECT_EQ(io.SeekTo(0), 0);
}

TEST(MyFileIOInterplay, TemporaryStreamIsRemovedNotClosed) {
    MemStream m;
    STREAMCALLBACKS t = wsfake::Table(&m);
    {
        CMyFileIO io(&t, &m);
        io.SetTempFile(1);
        io.PutByte(1);
    }
    EXPECT_EQ(m.removes, 1);
    EXPECT_EQ(m.closes, 0);
}

// Temporary streams of the real host.
TEST(MyFileIOHost, TemporaryFileRoundTrip) {
    qphost::Host host;
    qphost::Session session(host, true);
    {
        auto bb = std::make_unique<CFBlackBox>(session.Window(), session.ParamBlock(), 0, 1);
        BLACKBOX = bb.get();
        bb->Init();
        CMyFileIO io(bb->GetFiltInfo()->FileCallBackHandle());
        EXPECT_EQ(io.CheckFileOut(), 3);  // the session has no document file
        ASSERT_NE(io.GetCallBack(), nullptr);
        std::unique_ptr<CMyFileIO> temp(io.GetATempFile());
        ASSERT_NE(temp, nullptr);
        EXPECT_TRUE(temp->IsTempFile());
        const std::vector<uint8_t> data = Pattern(4500);
        temp->PutNumberOfBytes(data.data(), 3000);
        EXPECT_EQ(temp->SeekToBegin(), 1);
        uint8_t buf[2044];
        EXPECT_EQ(temp->GetNumberOfBytes(buf, 100), 100);
        temp->PutNumberOfBytes(data.data() + 3000, 1500);  // appended while reading
        std::vector<uint8_t> got(buf, buf + 100);
        for (;;) {
            const uint16_t n = temp->GetNumberOfBytes(buf, sizeof buf);
            if (n == 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        EXPECT_EQ(got, data);
        temp.reset();
        BLACKBOX = nullptr;
    }
    EXPECT_TRUE(session.Finish().empty());
}

}  // namespace
