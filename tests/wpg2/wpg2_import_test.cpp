// The WPG2 reader as a whole: the samples, the file header, the record
// loop's refusals and bounds, and a clean close after every failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wpg2/wpg2_writer.h"

namespace wpg2test {
namespace {

// GTEST_SKIP leaves the whole test, so if the first sample is missing the second is not tried
// either.
TEST(Wpg2Samples, ImportCleanly) {
    for (const char* name : {"picture.wpg", "vector-map.wpg"}) {
        std::string path = std::string(QP_SAMPLES_DIR) + "/wpg2/" + name;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "samples folder missing: " << path;
        ImportResult r = ImportFile(path);
        EXPECT_EQ(r.result, 0) << name;
        EXPECT_TRUE(r.marks.empty()) << name << ": " << (r.marks.empty() ? "" : r.marks[0]);
        EXPECT_TRUE(r.errors.empty()) << name;
        EXPECT_GE(r.find("5 END PICTURE"), 0) << name;
    }
}

TEST(Wpg2Samples, BitmapPaletteDoesNotRecolourTheText) {
    std::string path = std::string(QP_SAMPLES_DIR) + "/wpg2/picture.wpg";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "samples folder missing";
    ImportResult r = ImportFile(path);
    // The picture's colour table is sent again after each bitmap, before the text.
    int endBitmap = r.find(std::to_string(0x1011) + " END BITMAP");
    ASSERT_GE(endBitmap, 0);
    // The search starts at the END BITMAP line, so a table sent before the bitmap cannot satisfy
    // the test. The text is searched from the beginning, and the final comparison then proves the
    // order bitmap, table, text.
    int table = r.find("1314 COLOUR TABLE 0 ", endBitmap);
    int text = r.find("1028 TEXT");
    ASSERT_GE(table, 0);
    ASSERT_GE(text, 0);
    EXPECT_LT(table, text);
}

// Each case overwrites one byte of an otherwise valid empty picture, so the result depends on that
// byte alone.
TEST(Wpg2Header, ChecksIdentifierProductTypeAndMajorVersion) {
    struct Case {
        size_t offset;
        uint8_t value;
        int16_t result;
    } cases[] = {
        {1, 'X', -23}, {8, 2, -23}, {9, 0x15, -23}, {10, 1, -23}, {11, 7, 0},  // any minor version
    };
    for (const Case& c : cases) {
        Wpg2Writer w;
        w.start().end().headerField(c.offset, c.value);
        ImportResult r = ImportBytes(w.bytes);
        EXPECT_EQ(r.result, c.result) << "offset " << c.offset;
    }
}

// The refused record sits between two valid lines. The first must survive and the second must not
// appear, which shows that the pass ended at the refused type instead of skipping it by its
// length.
TEST(Wpg2RecordLoop, RefusedTypesStopThePassAndKeepWhatWasDrawn) {
    for (uint8_t type : {0x00, 0x07, 0x13, 0x14, 58, 0xFF}) {
        Wpg2Writer w;
        w.start()
            .record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(10, 10))
            .record(type, Bytes().u16(0))
            .record(0x15, Bytes().u16(kFramed).u16(2).pt(20, 20).pt(30, 30))
            .end();
        ImportResult r = ImportBytes(w.bytes);
        // The cast prints the type as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(r.result, -23) << int(type);
        EXPECT_EQ(r.count("1025 POLYLINE"), 1) << int(type);
        EXPECT_TRUE(r.has("1025 POLYLINE 2 (0,0) (10,10)")) << int(type);
        EXPECT_TRUE(r.marks.empty()) << int(type);
    }
}

// 0x13 is a refused type, so it serves as a tripwire: a loop that stepped into the skipped data,
// or read on after End WPG, could meet it and return -23 instead of 0.
TEST(Wpg2RecordLoop, SkipsUnknownRecordsByLengthAndStopsAfterEnd) {
    Wpg2Writer w;
    w.start();
    // Types without a handler, with data that looks like records.
    for (uint8_t type : {0x04, 0x05, 0x06, 0x08, 0x0A, 0x36})
        w.record(type, Bytes().u8(4).u8(0x13).u8(0).u8(0));
    w.record(0x15, Bytes().u16(kFramed).u16(2).pt(1, 2).pt(3, 4)).end();
    w.record(0x13, Bytes());  // after End WPG: never read
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has("1025 POLYLINE 2 (1,2) (3,4)"));
}

// The top bit of 0x8001 selects the long form and its other bits are the high half of the length:
// 1 x 65536 + 2 = 65538.
TEST(Wpg2RecordLoop, LongLengthsUseTheThirdForm) {
    // 65538 bytes of data: 0xFF, 0x8001, 0x0002.
    Bytes big;
    // The count of 2 ends the point list, so the zero padding that follows is never drawn.
    big.u16(kFramed).u16(2).pt(5, 6).pt(7, 8);
    while (big.size() < 65538) big.u8(0);
    Wpg2Writer w;
    // The second line can be found only if the long length leads exactly to its first byte.
    w.start().record(0x15, big).record(0x15, Bytes().u16(kFramed).u16(2).pt(9, 9).pt(1, 1)).end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has("1025 POLYLINE 2 (5,6) (7,8)"));
    EXPECT_TRUE(r.has("1025 POLYLINE 2 (9,9) (1,1)"));
}

// Running out of file between two records counts as a normal end with result 0, while a file that
// ends inside a record gives 14.
TEST(Wpg2RecordLoop, NoEndRecordEndsAtTheEndOfTheFile) {
    Wpg2Writer w;
    w.start().record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(1, 1));
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has("1025 POLYLINE 2 (0,0) (1,1)"));
    EXPECT_TRUE(r.marks.empty());
}

// Reads inside a record stop at its end: error 14, a clean close, and what
// came before is delivered.
TEST(Wpg2Bounds, TruncatedRecordsGiveError14) {
    // The file itself is complete in these cases; it is the record's data that is too short for
    // what its handler reads. For example, the first case announces 10 points but holds 2, and the
    // last has one byte of a two-byte pattern number.
    struct Case {
        const char* what;
        Bytes data;
        uint8_t type;
    } cases[] = {
        {"points past the record", Bytes().u16(kFramed).u16(10).pt(0, 0).pt(1, 1), 0x15},
        {"object header cut", Bytes().u8(0), 0x18},
        {"rectangle without radii", Bytes().u16(kFramed).pt(0, 0).pt(9, 9), 0x18},
        {"arc without flags", Bytes().u16(kFramed).pt(5, 5).pt(2, 2).pt(1, 0).pt(0, 1), 0x19},
        {"pen colour cut", Bytes().u8(1).u8(2), 0x25},
        {"brush pattern cut", Bytes().u8(8), 0x35},
    };
    for (const Case& c : cases) {
        Wpg2Writer w;
        // The valid line comes first to show that earlier output is kept. The End record after the
        // short one gives a read that ignored the record's end something to run into, so it would
        // not be stopped by the end of the file.
        w.start().record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(4, 4)).record(c.type, c.data);
        w.end();
        ImportResult r = ImportBytes(w.bytes);
        EXPECT_EQ(r.result, 14) << c.what;
        EXPECT_TRUE(r.has("1025 POLYLINE 2 (0,0) (4,4)")) << c.what;
        EXPECT_GE(r.find("5 END PICTURE"), 0) << c.what;
    }
}

TEST(Wpg2Bounds, FileCutInsideARecord) {
    Wpg2Writer w;
    w.start().record(0x15, Bytes().u16(kFramed).u16(3).pt(0, 0).pt(1, 1).pt(2, 2));
    // No End record was written, so the last 5 bytes belong to the line's points and the cut falls
    // inside its data.
    std::vector<uint8_t> cut(w.bytes.begin(), w.bytes.end() - 5);
    ImportResult r = ImportBytes(cut);
    EXPECT_EQ(r.result, 14);
    // Every cut of a valid picture closes cleanly.
    Wpg2Writer full;
    full.start()
        .record(0x20, Bytes().u16(0).pt(0, 0).pt(100, 100), 1)
        .record(0x15, Bytes().u16(kFramed | kClosed).u16(3).pt(0, 0).pt(1, 1).pt(2, 0))
        .end();
    // The shortest part is the 16-byte file header with no records, and the longest lacks just the
    // last byte. A cut between two records may give 0, as with a missing End record; one inside a
    // record gives 14.
    for (size_t n = 16; n < full.bytes.size(); ++n) {
        std::vector<uint8_t> part(full.bytes.begin(), full.bytes.begin() + static_cast<long>(n));
        ImportResult p = ImportBytes(part);
        EXPECT_TRUE(p.result == 0 || p.result == 14) << n;
        // A cut picture may earn other marks, so only those that report something left open count
        // as a failure here.
        for (const auto& m : p.marks) EXPECT_EQ(m.find("open"), std::string::npos) << n << ": " << m;
    }
}

}  // namespace
}  // namespace wpg2test
