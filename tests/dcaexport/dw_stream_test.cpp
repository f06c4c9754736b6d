// The DW document stream: header blocks, records in numbered blocks and the
// record index as the file layout gives them, read back through the index,
// and hand-built files whose blocks or index are broken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dca/dw_stream.h"
#include "dca/field_writers.h"
#include "tests/dcaexport/dw_file.h"
#include "tests/dcaexport/export_host.h"

namespace {

using dcaexport::B;
using dcaexport::DwFile;
using dcaexport::ExportHost;

// The range is not checked: at + n must lie within v, which is why the tests assert the file's
// size before they slice it.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t at, size_t n) {
    return std::vector<uint8_t>(v.begin() + at, v.begin() + at + n);
}

uint16_t Put(CDWStreamBuf& s, const std::vector<uint8_t>& bytes) {
    return s.Write(bytes.data(), static_cast<uint16_t>(bytes.size()));
}

// Opens a stream for writing on the host's document. The header blocks go out first and take
// blocks 0 to 3, so the first record lands in block 4.
std::unique_ptr<CDWStreamBuf> Writer(ExportHost& h) {
    auto s = std::make_unique<CDWStreamBuf>(h.callbacks.get(), true);
    EXPECT_EQ(s->Attach(h.callbacks.get(), 0x9001), 0);
    EXPECT_EQ(s->WriteHeaderBlocks(), 0);
    return s;
}

// The result of ReadIndex goes to the caller instead of being expected here, because the broken
// files below need it to fail.
std::unique_ptr<CDWStreamBuf> Reader(ExportHost& h, int16_t* result) {
    auto s = std::make_unique<CDWStreamBuf>(h.callbacks.get(), false);
    EXPECT_EQ(s->Attach(h.callbacks.get(), 0x8020), 0);
    *result = s->ReadIndex();
    return s;
}

// GetByte gives a 16-bit value, which keeps the end mark -1 apart from a data byte 0xFF.
std::vector<uint8_t> ReadAll(CDWStreamBuf& s) {
    std::vector<uint8_t> out;
    for (int16_t b = s.GetByte(); b != -1; b = s.GetByte()) out.push_back(static_cast<uint8_t>(b));
    return out;
}

TEST(DcaDwStream, HeaderBlocks) {
    ExportHost h;
    auto dw = Writer(h);
    const std::vector<uint8_t>& f = h.host.document->data;
    ASSERT_EQ(f.size(), 4u * 512);
    EXPECT_EQ(Slice(f, 0, 35), B({0x80, 0x00, 0x00, 0x09, 0x20, 0x00, 0x4F, 0x7B, 0x4A, 0x5D, 0x18, 0x00, 0x14, 0x60,
                                  0x00, 0x00, 0x80, 0, 0, 0, 0, 0x01, 0x00, 0x06, 0x00, 0x01, 0x00, 0x14, 0, 0, 0, 0,
                                  0x30, 0xA0, 0x00}));
    EXPECT_EQ(Slice(f, 35, 44), std::vector<uint8_t>(44, 0x40));
    // This stretch of block 0 stays zero until Finish puts the record index at offset 79.
    EXPECT_EQ(Slice(f, 79, 433), std::vector<uint8_t>(433, 0x00));
    EXPECT_EQ(Slice(f, 512, 40), B({0x80, 0x01, 0x00, 0x28, 0x40, 0x01, 0xFF, 0xFF, 0x00, 0xD6, 0xC2, 0xF0, 0xF0, 0xF0,
                                    0xF0, 0xF0, 0xF0, 0x08, 0xD6, 0xC2, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xFF, 0x00,
                                    0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x1C, 0x00, 0x02, 0x00, 0x02, 0x1C}));
    std::vector<uint8_t> block2(512, 0x00);
    const std::vector<uint8_t> head2 = B({0x00, 0x02, 0x00, 0x09, 0x20, 0x01, 0x4F, 0x7B, 0x4A, 0x5D, 0xFF, 0x00, 0x76, 0x60, 0x01});
    std::copy(head2.begin(), head2.end(), block2.begin());
    std::fill(block2.begin() + 33, block2.begin() + 77, 0x40);
    block2[82] = 0x30, block2[83] = 0xA0, block2[84] = 0x01;
    block2[130] = 0x07, block2[131] = 0xB0, block2[132] = 0x01, block2[133] = 0xFF, block2[134] = 0xFF;
    EXPECT_EQ(Slice(f, 1024, 512), block2);
    EXPECT_EQ(Slice(f, 1536, 26), B({0x00, 0x03, 0x00, 0x1C, 0xD0, 0x00, 0xD6, 0xC2, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                     0xF0, 0xF0, 0xF0, 0xF0, 0xF1, 0xF0, 0xF0, 0x00, 0x00, 0x03, 0x00, 0x12, 0x02}));
    EXPECT_EQ(Slice(f, 1562, 486), std::vector<uint8_t>(486, 0x00));
}

TEST(DcaDwStream, RecordsFillNumberedBlocks) {
    ExportHost h;
    auto dw = Writer(h);
    ASSERT_EQ(Put(*dw, std::vector<uint8_t>(510, 0xC1)), 510u);
    // Sync closes the record, so the bytes put next start a new block and get an index entry of
    // their own.
    ASSERT_EQ(dw->Sync(), 0);
    ASSERT_EQ(Put(*dw, std::vector<uint8_t>(511, 0xC2)), 511u);
    ASSERT_EQ(dw->Sync(), 0);
    ASSERT_EQ(dw->Finish(), 0);
    const std::vector<uint8_t>& f = h.host.document->data;
    ASSERT_EQ(f.size(), 7u * 512);
    // 510 bytes take block 4; 511 take blocks 5 and 6, the second holding
    // one byte and zeros.
    EXPECT_EQ(Slice(f, 4 * 512, 3), B({0x00, 0x04, 0xC1}));
    EXPECT_EQ(f[4 * 512 + 511], 0xC1);
    EXPECT_EQ(Slice(f, 5 * 512, 3), B({0x00, 0x05, 0xC2}));
    std::vector<uint8_t> last(512, 0x00);
    last[1] = 0x06;
    last[2] = 0xC2;
    EXPECT_EQ(Slice(f, 6 * 512, 512), last);
    EXPECT_EQ(dw->NextBlock(), 7);
    // The index in block 0: its length, marker, no next block, two entries,
    // no last kind, then first block, length and kind of each.
    EXPECT_EQ(Slice(f, 79, 26), B({0x00, 0x18, 0x40, 0x00, 0xFF, 0xFF, 0x02, 0xFF, 0xFF, 0xFF, 0x00, 0x04, 0x01, 0xFE,
                                   0xAA, 0xAA, 0xAA, 0x00, 0x05, 0x01, 0xFF, 0xAA, 0xAA, 0xAA, 0x00, 0x00}));
    int16_t result = 0;
    auto reader = Reader(h, &result);
    ASSERT_EQ(result, 0);
    // Reading joins the records without block numbers or padding: 510 + 511 = 1021 bytes out of
    // three blocks.
    std::vector<uint8_t> want(510, 0xC1);
    want.insert(want.end(), 511, 0xC2);
    EXPECT_EQ(ReadAll(*reader), want);
}

TEST(DcaDwStream, SixtyOneEntryIndex) {
    ExportHost h;
    auto dw = Writer(h);
    for (uint32_t i = 1; i <= 60; ++i) {
        // No Sync is called in this loop: each page number field starts a new record by itself. A
        // record is the 11-byte field and one byte of text, 12 bytes.
        ASSERT_EQ(WriteNumberField(dw.get(), false, 100 * i, true), 0);
        ASSERT_EQ(Put(*dw, B({0xA7})), 1u);
    }
    ASSERT_EQ(WriteEndPrefix(dw.get(), false), 0);
    ASSERT_EQ(dw->Sync(), 0);
    ASSERT_EQ(dw->Finish(), 0);
    const std::vector<uint8_t>& f = h.host.document->data;
    // 61 one-block records in blocks 4-64, the index block 65.
    ASSERT_EQ(f.size(), 66u * 512);
    // Sixty entries fill the first part: 0x01AE is 10 + 60 x 7 = 430, 0x41 is the index block 65
    // and 0x3C the count. A kind is the page number with two digits to a byte, so 000100 gives 00
    // 01 00 and the last page, 006000, gives 00 60 00.
    EXPECT_EQ(Slice(f, 79, 17), B({0x01, 0xAE, 0x40, 0x00, 0x00, 0x41, 0x3C, 0x00, 0x60, 0x00,
                                   0x00, 0x04, 0x00, 0x0C, 0x00, 0x01, 0x00}));
    EXPECT_EQ(Slice(f, 79 + 10 + 59 * 7, 7), B({0x00, 0x3F, 0x00, 0x0C, 0x00, 0x60, 0x00}));
    // The index block carries its number 65 with the top bit set. Its length 0x11 leaves out the
    // two number bytes: 10 + 7 = 17. The record of the end prefix has no page number, so its kind
    // is FF FF FF.
    EXPECT_EQ(Slice(f, 65 * 512, 19), B({0x80, 0x41, 0x00, 0x11, 0x40, 0x00, 0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0xFF,
                                         0x00, 0x40, 0x00, 0x05, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Slice(f, 64 * 512, 9), B({0x00, 0x40, 0x00, 0x05, 0xE1, 0x01, 0x02, 0x00, 0x00}));

    int16_t result = 0;
    auto reader = Reader(h, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(reader->Index().Count(), 61);
    // The index finds a page by its number.
    ASSERT_EQ(reader->FindNumberField(B({0xF0, 0xF0, 0xF3, 0xF0, 0xF0, 0xF0}).data(), 0), 0);
    uint8_t field[12];
    ASSERT_EQ(reader->Read(field, 12), 12);
    EXPECT_EQ(std::vector<uint8_t>(field, field + 12),
              B({0x00, 0x0B, 0xE1, 0x01, 0x03, 0xF0, 0xF0, 0xF3, 0xF0, 0xF0, 0xF0, 0xA7}));
    uint32_t at = 0;
    ASSERT_EQ(reader->Tell(&at, 1), 0);
    // The position counts record data only: 29 records before this one and the 12 bytes just read
    // make 360, with no block numbers or padding.
    EXPECT_EQ(at, 30u * 12);
    // The pages are multiples of 100, so 003050 is not in the index and the result is 1, not an
    // error code such as 4 or 6.
    EXPECT_EQ(reader->FindNumberField(B({0xF0, 0xF0, 0xF3, 0xF0, 0xF5, 0xF0}).data(), 0), 1);
}

TEST(DcaDwStream, NoteRecordsNumberedFrom900000) {
    ExportHost h;
    auto dw = Writer(h);
    ASSERT_EQ(WriteNumberField(dw.get(), false, 100, true), 0);
    ASSERT_EQ(Put(*dw, B({0xA7})), 1u);
    // Switched on after the last page and before the first note, whose records then carry their
    // 900000 numbers in the index as 90 00 00 and 90 00 01.
    dw->SetNoteNumbering();
    ASSERT_EQ(WriteNumberField(dw.get(), false, 900000, false), 0);
    ASSERT_EQ(Put(*dw, B({0xA8})), 1u);
    ASSERT_EQ(WriteNumberField(dw.get(), false, 900001, false), 0);
    ASSERT_EQ(Put(*dw, B({0xA9})), 1u);
    ASSERT_EQ(dw->Sync(), 0);
    ASSERT_EQ(dw->Finish(), 0);
    int16_t result = 0;
    auto reader = Reader(h, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(reader->Index().Count(), 3);
    EXPECT_EQ(std::vector<uint8_t>(reader->Index().At(1).cKind, reader->Index().At(1).cKind + 3), B({0x90, 0x00, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(reader->Index().At(2).cKind, reader->Index().At(2).cKind + 3), B({0x90, 0x00, 0x01}));
    ASSERT_EQ(reader->FindNumberField(B({0xF9, 0xF0, 0xF0, 0xF0, 0xF0, 0xF1}).data(), 0), 0);
    const std::vector<uint8_t> rest = ReadAll(*reader);
    // Only the last record is left after the search: 11 bytes of number field and the byte 0xA9.
    ASSERT_EQ(rest.size(), 12u);
    EXPECT_EQ(rest.back(), 0xA9);
}

TEST(DcaDwStream, RecordCutAfterItsLastWholeLine) {
    ExportHost h;
    auto dw = Writer(h);
    ASSERT_EQ(WriteNumberField(dw.get(), false, 100, true), 0);
    ASSERT_EQ(WriteTextUnitIntroducer(dw.get()), 0);
    ASSERT_EQ(Put(*dw, B({0xC1, 0xC1, 0xC1, 0xC1})), 4u);
    // The mark is set before the 0x06 that ends the line, yet the cut falls after that byte, so
    // the line end stays with its line.
    dw->MarkBreak();
    ASSERT_EQ(Put(*dw, B({0x06})), 1u);
    ASSERT_EQ(Put(*dw, B({0xC2, 0xC2, 0xC2})), 3u);
    // The flush falls inside the second line: it opens the next record.
    ASSERT_EQ(dw->Sync(), 0);
    ASSERT_EQ(WriteEndPrefix(dw.get(), false), 0);
    ASSERT_EQ(dw->Sync(), 0);
    ASSERT_EQ(dw->Finish(), 0);
    int16_t result = 0;
    auto reader = Reader(h, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(reader->Index().Count(), 3);
    // The first record is the number field and a text unit with one line: 11 + 5 + 4 + 1 = 21. The
    // second opens with a 5-byte prefix and a new text unit introducer for the rest: 5 + 5 + 3 =
    // 13. The unit lengths, 0x0A and 0x08, are set to match the two halves.
    EXPECT_EQ(reader->Index().At(0).cLength, 21);
    EXPECT_EQ(reader->Index().At(1).cLength, 13);
    EXPECT_EQ(reader->Index().At(2).cLength, 5);
    EXPECT_EQ(ReadAll(*reader),
              B({0x00, 0x0B, 0xE1, 0x01, 0x03, 0xF0, 0xF0, 0xF0, 0xF1, 0xF0, 0xF0, 0x00, 0x0A, 0xE8, 0x07, 0x00, 0xC1,
                 0xC1, 0xC1, 0xC1, 0x06, 0x00, 0x05, 0xE1, 0x01, 0x00, 0x00, 0x08, 0xE8, 0x07, 0x00, 0xC2, 0xC2, 0xC2,
                 0x00, 0x05, 0xE1, 0x01, 0x02}));
}

TEST(DcaDwStream, MarginTextsStayBelowTheirLimit) {
    ExportHost h;
    auto dw = Writer(h);
    ASSERT_EQ(WriteNumberField(dw.get(), false, 100, true), 0);
    struct Case {
        uint8_t type;
        uint16_t code;
        uint16_t limit;
    } cases[] = {{0x01, 34, 504}, {0x03, 35, 248}, {0x06, 32, 248}};
    for (const Case& c : cases) {
        const uint8_t introducer[5] = {0x00, 0x05, 0xE8, c.type, 0x00};
        ASSERT_EQ(dw->BeginField(introducer), 0);
        dw->SetFieldLimit(c.code);
        // With the 5-byte introducer the field now stands at limit - 10. Nine more bytes end one
        // below the limit and fit; ten would reach it and don't. For 248: 5 + 233 = 238, then 247
        // fits and 248 does not.
        ASSERT_EQ(Put(*dw, std::vector<uint8_t>(c.limit - 15, 0xC1)), c.limit - 15u);
        EXPECT_EQ(dw->HasRoom(9), 1) << c.code;
        EXPECT_EQ(dw->HasRoom(10), 0) << c.code;
    }
    // Code 1 lifts the small limit from the field that is still open, so that 2000 bytes fit where
    // 10 did not.
    dw->SetFieldLimit(1);
    EXPECT_EQ(dw->HasRoom(2000), 1);
}

TEST(DcaDwStream, FailedBlockWriteFailsTheRecord) {
    ExportHost h;
    auto dw = Writer(h);
    ASSERT_EQ(Put(*dw, std::vector<uint8_t>(100, 0xC1)), 100u);
    // Set only after the header blocks and the Put have succeeded: the 100 bytes fit in one block
    // and are written at the Sync, which is where the failure first shows.
    h.host.document->failWrites = true;
    EXPECT_EQ(dw->Sync(), 6);
    EXPECT_EQ(dw->Finish(), 6);
}

// ---- hand-built files -----------------------------------------------------------


TEST(DcaDwStream, BrokenFilesAreRefusedOrEndEarly) {
    // 600 bytes need two blocks, 510 in block 4 and 90 in block 5, so the cases can spoil the
    // second one alone.
    const std::vector<uint8_t> two(600, 0xC3);
    // index is the result expected from ReadIndex; bytesRead is compared only when that is 0, as a
    // refused index leaves nothing to read.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int16_t index;
        size_t bytesRead;
    } cases[] = {
        {"a two-block record", DwFile({two}), 0, 600},
        {"a second block with another number", [&] {
             auto f = DwFile({two});
             // The index itself is sound, so it is accepted, but the record then gives no bytes at
             // all, not even the 510 from its good first block.
             f[5 * 512 + 1] = 0x09;
             return f;
         }(), 0, 0},
        {"a record cut by the end of the file", [&] {
             auto f = DwFile({two});
             // The file ends 20 bytes into block 5, which again costs the whole record and not
             // just its tail.
             f.resize(5 * 512 + 20);
             return f;
         }(), 0, 0},
        {"more entries than the first part holds", [&] {
             auto f = DwFile({two});
             // Offset 6 of the index holds the count of entries; 60 is the most the first part
             // takes.
             f[79 + 6] = 61;
             return f;
         }(), 4, 0},
        {"entries past the index data", [&] {
             auto f = DwFile({two});
             f[79 + 6] = 60;
             // Sixty entries would need 430 bytes from offset 79, but the file stops after the
             // room for three.
             f.resize(79 + 10 + 7 * 3);
             return f;
         }(), 4, 0},
        {"a record longer than the data area", [&] {
             auto f = DwFile({two});
             // This is the high byte of the first entry's length: 0x0258 becomes 0x0858, so 600
             // turns into 2136.
             f[79 + 10 + 2] = 0x08;
             return f;
         }(), 4, 0},
        {"an index block naming itself", [&] {
             auto f = DwFile(std::vector<std::vector<uint8_t>>(2, B({0xC1})), 1);
             const size_t own = f.size() - 512;
             // Two one-byte records in blocks 4 and 5 and a first part of one entry put the index
             // block at 6. Its next-block field gets its own number, without the top bit, and a
             // reader that followed it would never finish.
             f[own + 6] = f[own], f[own + 7] = f[own + 1];
             f[own + 6] &= 0x7F;
             return f;
         }(), 4, 0},
        {"an index block past the end", [&] {
             auto f = DwFile(std::vector<std::vector<uint8_t>>(2, B({0xC1})), 1);
             // The next index block becomes 0x7F06, while the file has blocks 0 to 6 only.
             f[79 + 4] = 0x7F;
             return f;
         }(), 4, 0},
        {"a record in the header blocks", [&] {
             auto f = DwFile({two});
             // The low byte of the first entry's block number: the record now claims to start in
             // block 1, below the first record block 4.
             f[79 + 11] = 0x01;
             return f;
         }(), 4, 0},
    };
    for (const Case& c : cases) {
        ExportHost h;
        // The bytes must be in place before Reader attaches and reads the index from them.
        h.host.document->data = c.file;
        int16_t result = -1;
        auto reader = Reader(h, &result);
        EXPECT_EQ(result, c.index) << c.what;
        if (result == 0) {
            EXPECT_EQ(ReadAll(*reader).size(), c.bytesRead) << c.what;
        }
    }
}

}  // namespace
