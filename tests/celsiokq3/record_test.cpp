// CCelsioRecord: hand-built record bytes, damaged records, temporary files
// written and read back, and the sample worksheets read record by record.
#include "celsiokq3/record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "celsiokq3/file_io.h"
#include "tests/celsiokq3/fake_streams.h"

using namespace kq3;
using wsfake::MemStream;
using wsfake::PutRecord;

namespace {

// A reader over bytes in memory; the stream and table outlive it.
struct Reader {
    // The stream gets its bytes before anything is built on it. The file object is handed the
    // addresses of t and m, and the record reader that of the file object, so a Reader has to stay
    // where it was built. Members are destroyed in reverse order, so rec goes before the io it
    // points at.
    explicit Reader(std::vector<uint8_t> bytes, uint32_t chunk = 0) {
        m.data = std::move(bytes);
        m.readChunk = chunk;
        t = wsfake::Table(&m);
        io = std::make_unique<CMyFileIO>(&t, &m);
        rec = std::make_unique<CCelsioRecord>(io.get());
    }
    MemStream m;
    STREAMCALLBACKS t;
    std::unique_ptr<CMyFileIO> io;
    std::unique_ptr<CCelsioRecord> rec;
};

// Values count up from first and wrap at 256, so with the default start index 254 holds 255 and
// index 255 holds 0.
std::vector<uint8_t> Bytes(size_t n, uint8_t first = 1) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}

// Records of a type with fixed fields that are shorter than those fields
// are passed over whole; other types and long enough records are read.
TEST(CelsioRecordRead, ShortRecordsOfFixedFieldsArePassedOver) {
    // Each entry pairs a record type with the payload length its fixed fields need: 4 bytes for
    // 0x16, 14 for 0x17.
    const CRecordFields fields[] = {{0x16, 4}, {0x17, 14}};
    std::vector<uint8_t> file;
    PutRecord(file, 0x16, {1, 0, 2});                 // short: passed over
    PutRecord(file, 0x16, {7, 0, 2, 3});              // exactly its fields
    PutRecord(file, 0x17, {1, 2, 3, 4, 5, 6, 7, 8});  // short
    PutRecord(file, 0x30, {});                        // no fields listed
    PutRecord(file, 0x17, {1, 2, 3});                 // short, last
    Reader r(file);
    r.rec->SetFieldLengths(fields, 2);
    // One call passes over the 3-byte record and returns the next one. The word 7 below shows
    // which was read, since the short record starts with 1.
    ASSERT_EQ(r.rec->GetNextRecord(), 1);
    EXPECT_EQ(r.rec->GetRecordType(), 0x16);
    EXPECT_EQ(r.rec->GetWordFromInformation(0), 7);
    // The 8-byte 0x17 is passed over here. The empty 0x30 is still returned, because the table
    // sets no length for its type.
    ASSERT_EQ(r.rec->GetNextRecord(), 1);
    EXPECT_EQ(r.rec->GetRecordType(), 0x30);
    // Passing over the last short record runs into the end of the data. That counts as a normal
    // end, so the state stays kReadOk.
    EXPECT_EQ(r.rec->GetNextRecord(), 0);
    EXPECT_EQ(r.rec->GetRecordType(), CCelsioRecord::kEndOfFile);
    EXPECT_EQ(r.rec->GetReadState(), CCelsioRecord::kReadOk);
}

TEST(CelsioRecordRead, KindsAndPayloadValues) {
    std::vector<uint8_t> file;
    PutRecord(file, 0x00, {0x00, 0x10, 0x04, 0x00});                 // BOF, KQ3
    // The first word is 0x2C + 0x01 * 256 = 300. Four leading bytes and ten more give the length
    // of 14 checked below.
    PutRecord(file, 0x17, {0x2C, 0x01, 0x02, 0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    PutRecord(file, 0x1B, {0xB0, 0x36, 0x03, 0x00, 'A', 'B', 0});    // 14000
    PutRecord(file, 0x01, {});
    Reader r(file);
    CCelsioRecord& rec = *r.rec;
    // Looking ahead does not consume anything: the following GetNextRecord still delivers this
    // same record.
    EXPECT_EQ(rec.NextRecordType(), 0x00);
    ASSERT_EQ(rec.GetNextRecord(), 1);
    EXPECT_EQ(rec.GetRecordType(), CCelsioRecord::kBOF);
    EXPECT_EQ(rec.GetWordFromInformation(0), 0x1000);
    // The BOF is still the current record while the type of the next one is reported.
    EXPECT_EQ(rec.NextRecordType(), 0x17);
    ASSERT_EQ(rec.GetNextRecord(), 1);
    EXPECT_EQ(rec.GetRecordLength(), 14);
    EXPECT_EQ(rec.GetWordFromInformation(0), 300);
    EXPECT_EQ(rec.GetByteFromInformation(2), 2);
    EXPECT_EQ(rec.GetByteFromInformation(3), 5);
    EXPECT_EQ(rec.GetLongFromInformation(4), 0x04030201u);
    ASSERT_EQ(rec.GetNextRecord(), 1);
    EXPECT_EQ(rec.GetWordFromInformation(0), CCelsioRecord::kExtWorksheetName);
    uint8_t name[16];
    // The copy stops at the NUL in the payload, and the returned count leaves the NUL out.
    EXPECT_EQ(rec.GetStringFromInformation(4, name, sizeof name), 2);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "AB");
    // An end-of-file record is itself delivered with a result of 1. The call after it returns 0
    // with the same type, so the result tells a stored end record from having nothing left to
    // read.
    ASSERT_EQ(rec.GetNextRecord(), 1);
    EXPECT_EQ(rec.GetRecordType(), CCelsioRecord::kEndOfFile);
    EXPECT_FALSE(rec.HaveMoreRecords());
    EXPECT_EQ(rec.GetNextRecord(), 0);
    EXPECT_EQ(rec.GetRecordType(), CCelsioRecord::kEndOfFile);
    EXPECT_EQ(rec.GetReadState(), CCelsioRecord::kReadOk);
    EXPECT_FALSE(rec.HadReadError());
}

// A value must fit in the payload with all its bytes; otherwise the getter gives 0. With 6 bytes,
// a word at 4 uses bytes 4 and 5 and is read, while a word at 5 would need byte 6. Offsets 0xFFFF
// and 0xFFFE catch a bounds check done in 16 bits, where 0xFFFF + 2 wraps to 1 and would seem to
// lie inside.
TEST(CelsioRecordRead, ValuesMustLieInsideTheRecord) {
    std::vector<uint8_t> file;
    PutRecord(file, 0x30, {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF});
    Reader r(file);
    ASSERT_EQ(r.rec->GetNextRecord(), 1);
    const CCelsioRecord& rec = *r.rec;
    struct Case {
        char kind;
        uint16_t offset;
        // 64 bits hold both the unsigned long 0xFFFE0403 and the signed -2, so one field serves
        // every kind of getter.
        int64_t expected;
    } cases[] = {
        {'b', 0, 0x01},         {'b', 5, 0xFF},         {'b', 6, 0},
        {'w', 4, 0xFFFE},       {'w', 5, 0},            {'w', 0xFFFF, 0},
        {'s', 4, -2},           {'s', 5, 0},
        {'l', 2, 0xFFFE0403},   {'l', 3, 0},            {'l', 0xFFFE, 0},
    };
    for (const Case& c : cases) {
        int64_t got = 0;
        switch (c.kind) {
            case 'b': got = rec.GetByteFromInformation(c.offset); break;
            case 'w': got = rec.GetWordFromInformation(c.offset); break;
            case 's': got = rec.GetSignedWordFromInformation(c.offset); break;
            default: got = rec.GetLongFromInformation(c.offset); break;
        }
        EXPECT_EQ(got, c.expected) << c.kind << " at " << c.offset;
    }
}

// The copy is limited by both the end of the record and the size of the destination, and is
// terminated even when the payload has no NUL.
TEST(CelsioRecordRead, StringsAreBoundedAndTerminated) {
    std::vector<uint8_t> file;
    PutRecord(file, 0x16, {0, 0, 0, 0, '\'', 'a', 'b', 'c', 'd'});  // no NUL in the record
    Reader r(file);
    ASSERT_EQ(r.rec->GetNextRecord(), 1);
    // A byte after the record in the payload buffer must not be read.
    r.rec->cRecordInfo[9] = 'X';
    // The size includes the terminator: 3 leaves room for "ab" and 1 for nothing but the NUL.
    // Offset 9 is just past the 9-byte payload and 200 far past it; both give an empty string.
    struct Case {
        uint16_t offset;
        uint16_t size;
        const char* expected;
    } cases[] = {{5, 16, "abcd"}, {5, 3, "ab"}, {5, 1, ""}, {9, 16, ""}, {200, 16, ""}};
    for (const Case& c : cases) {
        uint8_t dest[16];
        // Filling the buffer with a nonzero byte makes a missing terminator show up in the string
        // comparison.
        std::memset(dest, 'Z', sizeof dest);
        const uint16_t n = r.rec->GetStringFromInformation(c.offset, dest, c.size);
        EXPECT_STREQ(reinterpret_cast<char*>(dest), c.expected) << c.offset << "/" << c.size;
        EXPECT_EQ(n, std::strlen(c.expected));
    }
}

// 2044 bytes is the longest payload the reader accepts. One more byte ends reading for good, so
// the 0x01 record written last is never reached.
TEST(CelsioRecordRead, LongestRecordAndOneByteMore) {
    std::vector<uint8_t> file;
    PutRecord(file, 0x1B, Bytes(2044));
    PutRecord(file, 0x16, Bytes(2045));
    PutRecord(file, 0x01, {});
    // The results must be the same for both readChunk settings of the stream.
    for (uint32_t chunk : {0u, 5u}) {
        Reader r(file, chunk);
        ASSERT_EQ(r.rec->GetNextRecord(), 1);
        EXPECT_EQ(r.rec->GetRecordLength(), 2044);
        EXPECT_EQ(r.rec->GetByteFromInformation(2043), static_cast<uint8_t>(1 + 2043));
        // Bytes 2040 to 2043 hold 2041 to 2044 modulo 256, that is F9 FA FB FC, read with the low
        // byte first.
        EXPECT_EQ(r.rec->GetLongFromInformation(2040), 0xFCFBFAF9u);
        // The oversized record ends reading as if the file ended.
        EXPECT_EQ(r.rec->GetNextRecord(), 0);
        EXPECT_EQ(r.rec->GetRecordType(), CCelsioRecord::kEndOfFile);
        EXPECT_EQ(r.rec->GetRecordLength(), 0);
        EXPECT_EQ(r.rec->GetReadState(), CCelsioRecord::kReadTooLong);
        EXPECT_TRUE(r.rec->HadReadError());
        EXPECT_EQ(r.rec->GetNextRecord(), 0);  // and stays ended
        EXPECT_EQ(r.rec->GetRecordType(), CCelsioRecord::kEndOfFile);
        EXPECT_EQ(r.rec->NextRecordType(), CCelsioRecord::kEndOfFile);
        EXPECT_FALSE(r.rec->HaveMoreRecords());
        // The payload of the last good record, whose byte 0 was 1, can no longer be read after the
        // failure.
        EXPECT_EQ(r.rec->GetByteFromInformation(0), 0);
    }
}

// Every damaged ending looks like the end of the file to a caller; the read state alone tells the
// cases apart. Data that stops exactly between two records is not an error, even without an
// end-of-file record. A header takes 4 bytes, so 2 or 3 of them count as truncated.
TEST(CelsioRecordRead, DamagedEndings) {
    std::vector<uint8_t> good;
    PutRecord(good, 0x17, Bytes(14));
    struct Case {
        const char* what;
        std::vector<uint8_t> tail;
        CCelsioRecord::read_state state;
    } cases[] = {
        {"no end-of-file record", {}, CCelsioRecord::kReadOk},
        {"half a header", {0x16, 0x00}, CCelsioRecord::kReadTruncated},
        {"three header bytes", {0x16, 0x00, 0x08}, CCelsioRecord::kReadTruncated},
        {"payload cut short", {0x16, 0x00, 0x08, 0x00, 1, 2, 3}, CCelsioRecord::kReadTruncated},
        {"length 0xFFFF", {0x16, 0x00, 0xFF, 0xFF, 1, 2}, CCelsioRecord::kReadTooLong},
    };
    // Each tail follows one whole record, which must still be read normally. In the 0xFFFF case
    // the payload is also cut short, yet the expected state is kReadTooLong, so the length limit
    // takes precedence over the missing bytes.
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        Reader r(file);
        ASSERT_EQ(r.rec->GetNextRecord(), 1) << c.what;
        EXPECT_EQ(r.rec->GetRecordType(), 0x17);
        EXPECT_EQ(r.rec->GetNextRecord(), 0) << c.what;
        EXPECT_EQ(r.rec->GetRecordType(), CCelsioRecord::kEndOfFile) << c.what;
        EXPECT_EQ(r.rec->GetReadState(), c.state) << c.what;
        // Loops that wait for an end-of-file record end.
        EXPECT_EQ(r.rec->SkipToNextRecord(0x99, 0x98), CCelsioRecord::kEndOfFile);
    }
}

TEST(CelsioRecordRead, SkipToRecord) {
    std::vector<uint8_t> file;
    for (uint16_t type : {0x00, 0x13, 0x16, 0x17, 0x16, 0x01}) PutRecord(file, type, {0, 0, 0, 0});
    Reader r(file);
    CCelsioRecord& rec = *r.rec;
    // Makes the 0x00 record current, which the first search then finds without moving on.
    rec.GetNextRecord();
    EXPECT_EQ(rec.SkipToRecord(0x00, 0x16), 0x00);  // the current record counts
    // Passes over 0x13 and stops at the first 0x16.
    EXPECT_EQ(rec.SkipToNextRecord(0x16, 0x17), 0x16);
    // The search starts after the current record; if the current 0x16 counted, it would be
    // returned again.
    EXPECT_EQ(rec.SkipToNextRecord(0x16, 0x17), 0x17);
    // The 0x13 record lies behind the current position and searches do not go back, so this one
    // passes the second 0x16 and stops at the end record.
    EXPECT_EQ(rec.SkipToNextRecord(0x13, 0x13), CCelsioRecord::kEndOfFile);
}

// A reader without a file object answers every call as if at the end of the file; the state
// kReadNoStream sets this apart from a normal end.
TEST(CelsioRecordRead, WithoutStream) {
    CCelsioRecord rec(nullptr);
    EXPECT_FALSE(rec.HaveFile());
    EXPECT_EQ(rec.GetRecordType(), CCelsioRecord::kEndOfFile);
    EXPECT_EQ(rec.GetRecordLength(), 0);
    EXPECT_EQ(rec.GetRecordInformation(), nullptr);
    EXPECT_EQ(rec.NextRecordType(), CCelsioRecord::kEndOfFile);
    EXPECT_EQ(rec.GetNextRecord(), 0);
    EXPECT_EQ(rec.GetReadState(), CCelsioRecord::kReadNoStream);
    EXPECT_EQ(rec.WriteRecordToFile(nullptr), 0);
    EXPECT_EQ(rec.GetNewFile(), nullptr);
    EXPECT_FALSE(rec.HaveMoreRecords());
}

// A temporary file of records (owned by its reader), written, rewound and
// read back; records appended while it is being read are read too.
TEST(CelsioRecordTemp, WrittenAndReadBackInOrder) {
    // The stream and its table are declared outside the inner block because the reader's
    // destructor still uses them to remove the file, and the removal is counted afterwards.
    MemStream m;
    STREAMCALLBACKS t = wsfake::Table(&m);
    auto* file = new CMyFileIO(&t, &m);
    // This mark is what hands the file object over to the reader, which deletes it; without it the
    // object stays with its creator.
    file->SetTempFile(1);
    {
        CCelsioRecord temp(file);
        // Records of another reader, flushed each.
        std::vector<uint8_t> source;
        PutRecord(source, 0x1B, {0xD7, 0x07, 1, 2, 3});
        PutRecord(source, 0x13, Bytes(2044));
        PutRecord(source, 0x1B, {0xD7, 0x07, 4});
        Reader src(source);
        while (src.rec->GetNextRecord()) EXPECT_EQ(temp.WriteRecordToFile(src.rec.get()), 1);
        // And one of its own, buffered.
        const uint8_t own[] = {9, 8, 7};
        temp.SetRecord(0x40, own, 3);
        // A null argument writes the reader's own current record, here the one just set.
        EXPECT_EQ(temp.WriteRecordToFile(nullptr), 1);

        std::vector<uint8_t> expected = source;
        PutRecord(expected, 0x40, {9, 8, 7});
        EXPECT_EQ(temp.RewindRecordFile(), 1);
        // The reader's own record was buffered, so the stream is compared after the rewind. Copied
        // records must match their source byte for byte, headers included.
        EXPECT_EQ(m.data, expected);

        ASSERT_TRUE(temp.HaveMoreRecords());
        ASSERT_EQ(temp.GetNextRecord(), 1);
        EXPECT_EQ(temp.GetRecordType(), 0x1B);
        EXPECT_EQ(temp.GetRecordLength(), 5);
        // Appended while reading: goes to the end, reading goes on.
        const uint8_t late[] = {5, 5};
        // SetRecord replaces the current record, so the one just read is checked before this.
        temp.SetRecord(0x41, late, 2);
        EXPECT_EQ(temp.WriteRecordToFile(nullptr), 1);

        std::vector<uint16_t> types, lengths;
        // Whenever HaveMoreRecords says yes, the read that follows must succeed.
        while (temp.HaveMoreRecords()) {
            ASSERT_EQ(temp.GetNextRecord(), 1);
            types.push_back(temp.GetRecordType());
            lengths.push_back(temp.GetRecordLength());
        }
        // The first 0x1B was read before the loop, and the late record comes after everything
        // written earlier.
        EXPECT_EQ(types, (std::vector<uint16_t>{0x13, 0x1B, 0x40, 0x41}));
        EXPECT_EQ(lengths, (std::vector<uint16_t>{2044, 3, 3, 2}));
        EXPECT_EQ(temp.GetNextRecord(), 0);
        EXPECT_FALSE(temp.HadReadError());

        // Rewound, it reads the same again.
        temp.RewindRecordFile();
        int count = 0;
        while (temp.GetNextRecord()) ++count;
        // Three copied records, the reader's own and the late one.
        EXPECT_EQ(count, 5);
    }
    EXPECT_EQ(m.removes, 1);  // the reader deleted its temporary file
}

TEST(CelsioRecordTemp, OtherStreamsStayWithTheirOwner) {
    MemStream m;
    STREAMCALLBACKS t = wsfake::Table(&m);
    // This object is on the stack and not marked as temporary, so the reader must neither delete
    // it nor remove its stream.
    CMyFileIO file(&t, &m);
    { CCelsioRecord rec(&file); }
    EXPECT_EQ(file.GetCallBack(), &t);  // still alive and usable
    EXPECT_EQ(m.removes, 0);
}

// ---- the sample worksheets ----

std::vector<uint8_t> ReadFile(const std::string& path) {
    // Binary mode keeps line-end bytes unchanged. If the file cannot be opened the result is
    // empty, which the size check in the test catches.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CelsioRecordSamples, EveryWorksheetReadsToItsEnd) {
    struct Case {
        const char* file;
        uint16_t version;  // BOF u16 at 0; 0 for the side file
    } cases[] = {
        {"kq3/small.kq3", 0x1000},     {"kq3/written.kq3", 0x1000},
        {"kq3/formatted.kq3", 0x1000}, {"kq3/generated.kq3", 0x1000},
        {"kq4/small.kq4", 0x1002},     {"kq4/written.kq4", 0x1002},
        {"kq3/formatted.tz3", 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = ReadFile(std::string(QP_SAMPLES_DIR) + "/" + c.file);
        ASSERT_GT(bytes.size(), 20u) << c.file;
        for (uint32_t chunk : {0u, 333u}) {
            Reader r(bytes, chunk);
            CCelsioRecord& rec = *r.rec;
            ASSERT_EQ(rec.GetNextRecord(), 1) << c.file;
            EXPECT_EQ(rec.GetRecordType(), CCelsioRecord::kBOF);
            if (c.version != 0) {
                EXPECT_EQ(rec.GetWordFromInformation(0), c.version) << c.file;
            }
            // The BOF has already been read and counts as the first record.
            size_t count = 1;
            bool sawEnd = false;
            while (rec.GetNextRecord()) {
                ++count;
                // Stopping at a stored end record, not at a result of 0, proves that the worksheet
                // has one and did not simply run out of data.
                if (rec.GetRecordType() == CCelsioRecord::kEndOfFile) {
                    sawEnd = true;
                    break;
                }
            }
            EXPECT_TRUE(sawEnd) << c.file;
            EXPECT_FALSE(rec.HadReadError()) << c.file;
            EXPECT_GT(count, 10u) << c.file;
            // Whatever follows the worksheet (a KQ4 file carries more), the
            // reader ends without reading past its buffers.
            size_t more = 0;
            while (rec.GetNextRecord() && more < bytes.size()) ++more;
            EXPECT_EQ(rec.GetRecordType(), CCelsioRecord::kEndOfFile) << c.file;
            // These files must end right at their end record. For version 0x1002 neither the
            // number of further records nor the final state is checked.
            if (c.version == 0x1000 || c.version == 0) {
                EXPECT_EQ(more, 0u) << c.file;
                EXPECT_EQ(rec.GetReadState(), CCelsioRecord::kReadOk) << c.file;
            }
        }
    }
}

}  // namespace
