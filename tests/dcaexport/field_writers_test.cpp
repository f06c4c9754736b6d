// The structured fields that frame a DCA document and the number digits,
// byte for byte as the formats lay them out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dca/field_writers.h"
#include "tests/dcaexport/export_host.h"

namespace {

using dcaexport::B;
using dcaexport::ExportHost;

// Drives the field, number and typestyle writers against a stream on an in-memory document and
// compares the bytes that come out. The table-driven tests follow one path: a fresh ExportHost, a
// writer call on its stream, then Flushed(), which syncs the block and returns the document's
// data. The fresh host matters, since output of an earlier case would otherwise sit in front of
// the next one's bytes. Return codes are checked too: 0 for success, other values for refused
// numbers, failed host writes and streams that were never opened.
TEST(DcaFieldWriters, FieldsByteForByte) {
    CDCAE205 plain;
    CDCAE205 withNotes;
    // The flag byte lands just before the closing F0 F1: 0x02 in the DW case below, 0x00 where
    // plain is written as RFT.
    withNotes.cFlags = 0x02;
    struct Case {
        const char* what;
        // The two E2 05 cases capture plain and withNotes by reference, which a plain function
        // pointer could not hold.
        std::function<int16_t(CDCAStreamBuf*)> write;
        // The first two bytes of a field count the whole field, themselves included: 0x0B is 5
        // introducer bytes plus 6 digits. The E2 05 cases hold two fields, the 5-byte begin prefix
        // and then 0x1A (26) bytes for RFT or 0x0C (12) for DW.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"RFT begin prefix", [](CDCAStreamBuf* s) { return WriteBeginPrefix(s, true); }, B({0x00, 0x05, 0xE1, 0x03, 0x00})},
        {"DW begin prefix", [](CDCAStreamBuf* s) { return WriteBeginPrefix(s, false); }, B({0x00, 0x05, 0xE1, 0x01, 0x01})},
        {"RFT end prefix", [](CDCAStreamBuf* s) { return WriteEndPrefix(s, true); }, B({0x00, 0x05, 0xE1, 0x06, 0x00})},
        {"DW end prefix", [](CDCAStreamBuf* s) { return WriteEndPrefix(s, false); }, B({0x00, 0x05, 0xE1, 0x01, 0x02})},
        {"RFT number field 100", [](CDCAStreamBuf* s) { return WriteNumberField(s, true, 100, true); },
         B({0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF0, 0xF0, 0xF0, 0xF1, 0xF0, 0xF0})},
        {"DW number field 4711", [](CDCAStreamBuf* s) { return WriteNumberField(s, false, 4711, true); },
         B({0x00, 0x0B, 0xE1, 0x01, 0x03, 0xF0, 0xF0, 0xF4, 0xF7, 0xF1, 0xF1})},
        {"first note page", [](CDCAStreamBuf* s) { return WriteNumberField(s, true, 900000, false); },
         B({0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF9, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0})},
        {"last note page", [](CDCAStreamBuf* s) { return WriteNumberField(s, true, 999999, false); },
         B({0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9})},
        {"E5 0B", [](CDCAStreamBuf* s) { return WriteE5_0B(s); }, B({0x00, 0x09, 0xE5, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {"RFT E2 05 after its begin prefix", [&](CDCAStreamBuf* s) { return WriteE205(s, true, plain); },
         B({0x00, 0x05, 0xE1, 0x03, 0x00, 0x00, 0x1A, 0xE2, 0x05, 0x00, 0x01, 0x51, 0x01, 0x00,
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF0, 0xF1})},
        {"DW E2 05 of a document with notes", [&](CDCAStreamBuf* s) { return WriteE205(s, false, withNotes); },
         B({0x00, 0x05, 0xE1, 0x01, 0x01, 0x00, 0x0C, 0xE2, 0x05, 0x00, 0x01, 0x51, 0x01, 0x00, 0x02, 0xF0, 0xF1})},
    };
    for (const Case& c : cases) {
        ExportHost h;
        EXPECT_EQ(c.write(h.stream.get()), 0) << c.what;
        EXPECT_EQ(h.Flushed(), c.bytes) << c.what;
    }
}

TEST(DcaFieldWriters, NumbersThatCannotBeWrittenAreRefused) {
    struct Case {
        uint32_t number;
        // With body true, 900000 and 999999 are refused, though the table above writes both with
        // body false. 1000000 needs a seventh digit and is refused even with body false.
        bool body;
    } cases[] = {{900000, true}, {999999, true}, {1000000, false}};
    for (const Case& c : cases) {
        ExportHost h;
        EXPECT_EQ(WriteNumberField(h.stream.get(), true, c.number, c.body), 10) << c.number;
        // A refusal must come before any output, so not even the introducer may reach the
        // document.
        EXPECT_TRUE(h.Flushed().empty()) << c.number;
    }
    CDCANumber n;
    EXPECT_EQ(n.SetNumber(1000000), 16);
    EXPECT_EQ(n.SetNumberText("1234567"), 16);
    EXPECT_EQ(n.SetNumberText("12a"), 16);
    // The same object takes a valid number after three refusals, so a refusal does not spoil it.
    EXPECT_EQ(n.SetNumber(999999), 0);
    EXPECT_EQ(n.Value(), 999999u);
}

TEST(DcaFieldWriters, ShortWritesFailTheWriters) {
    ExportHost h;
    // Clears boxes left by other tests, so that the count and the last text below belong to this
    // one.
    W16_MessageBoxReset();
    // The two bytes written next are still accepted, because they only go into the block; the
    // failure surfaces when the block has to go out.
    h.host.document->failWrites = true;
    // The number field writes the block out before it.
    ASSERT_EQ(h.stream->Write(reinterpret_cast<const uint8_t*>("xy"), 2), 2);
    EXPECT_EQ(WriteNumberField(h.stream.get(), true, 100, true), 6);
    // A stream that is not open takes nothing.
    CRFTStreamBuf closed(h.callbacks.get(), new uint8_t[CRFTStreamBuf::kBlockSize]);
    EXPECT_EQ(WriteEndPrefix(&closed, true), 6);
    // The code differs from the prefix writer's 6 on the same closed stream, so callers can rely
    // only on nonzero meaning failure.
    EXPECT_EQ(WriteE5_0B(&closed), 1);
    // Guards the index below: with no box, count minus one would wrap to 65535 in the cast.
    ASSERT_GT(W16_MessageBoxCount(), 0);
    EXPECT_STREQ(W16_MessageBoxAt(static_cast<uint16_t>(W16_MessageBoxCount() - 1))->text, "EndPrefix::Write failed");
}

TEST(DcaFieldWriters, NumberControlTails) {
    struct Case {
        uint32_t number;
        bool dotted;
        // The first byte counts the whole tail: 0x08 is itself, the 0x44 passed in and six digits;
        // two 0x4B dots make it 0x0A. The dots set one digit apart, and which one depends on the
        // number: 000125 gives 00.0.125, 900010 gives 900.0.10 and 123456 gives 1.2.3456. The
        // short form drops the last two zeros, so 001200 leaves 0012 and a length of 6.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {125, false, B({0x08, 0x44, 0xF0, 0xF0, 0xF0, 0xF1, 0xF2, 0xF5})},
        {125, true, B({0x0A, 0x44, 0xF0, 0xF0, 0x4B, 0xF0, 0x4B, 0xF1, 0xF2, 0xF5})},
        // Two zeros at the end: the short form, which the reader pads again.
        {1200, true, B({0x06, 0x44, 0xF0, 0xF0, 0xF1, 0xF2})},
        {900000, true, B({0x06, 0x44, 0xF9, 0xF0, 0xF0, 0xF0})},
        // One zero at the end keeps every digit.
        {900010, true, B({0x0A, 0x44, 0xF9, 0xF0, 0xF0, 0x4B, 0xF0, 0x4B, 0xF1, 0xF0})},
        {123456, true, B({0x0A, 0x44, 0xF1, 0x4B, 0xF2, 0x4B, 0xF3, 0xF4, 0xF5, 0xF6})},
    };
    for (const Case& c : cases) {
        ExportHost h;
        CDCANumber n;
        ASSERT_EQ(n.SetNumber(c.number), 0);
        const int16_t result = c.dotted ? n.WriteDottedNumberTail(0x44, 256, h.stream.get())
                                        : n.WriteNumberControlTail(0x44, h.stream.get());
        EXPECT_EQ(result, 0) << c.number;
        EXPECT_EQ(h.Flushed(), c.bytes) << c.number << (c.dotted ? " dotted" : "");
    }
}

TEST(DcaFieldWriters, DigitsInAnotherCodePage) {
    // Needed although the test never names it again: its constructor points gpCodeSet at the code
    // set used to convert digits.
    ExportHost h;
    CDCANumber n;
    // Code page 437 holds the digits where ASCII has them.
    n.SetCGCSGID(919, 437);
    ASSERT_EQ(n.SetNumber(42), 0);
    // 42 is padded to six digits, 000042, hence four 0x30 bytes before 0x34 0x32.
    EXPECT_EQ(std::vector<uint8_t>(n.Digits(), n.Digits() + 6), B({0x30, 0x30, 0x30, 0x30, 0x34, 0x32}));
}

}  // namespace

namespace {

TEST(DcaTypestyleWriters, ControlAndTriplet) {
    struct Case {
        uint16_t fgid, width, attribute, height;
        bool triplet;
        // 4351 and 4352 sit on either side of a cut: the control for 4351 (0x10FF) leaves the
        // height out and counts 7, while 4352 (0x1100) adds 200 as 00 C8 and counts 9. That count
        // starts at its own byte, after 2B D1. The triplet carries the height even for 11.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {4351, 144, 1, 240, false, B({0x2B, 0xD1, 0x07, 0x05, 0x10, 0xFF, 0x00, 0x90, 0x01})},
        {4352, 120, 3, 200, false, B({0x2B, 0xD1, 0x09, 0x05, 0x11, 0x00, 0x00, 0x78, 0x03, 0x00, 0xC8})},
        {11, 144, 1, 240, true, B({0x09, 0x02, 0x00, 0x0B, 0x00, 0x90, 0x01, 0x00, 0xF0})},
    };
    for (const Case& c : cases) {
        ExportHost h;
        CDCATypestyle t;
        t.cFGID = c.fgid, t.cWidth = c.width, t.cAttribute = c.attribute, t.cHeight = c.height;
        EXPECT_EQ(c.triplet ? t.WriteTriplet(h.stream.get(), 2) : t.Write(h.stream.get()), 0) << c.fgid;
        EXPECT_EQ(h.Flushed(), c.bytes) << c.fgid;
    }
    // A stream that takes nothing.
    ExportHost h;
    // This stream is never opened; the host only supplies its callbacks.
    CRFTStreamBuf closed(h.callbacks.get(), new uint8_t[CRFTStreamBuf::kBlockSize]);
    EXPECT_EQ(CDCATypestyle().Write(&closed), 6);
    EXPECT_EQ(CDCATypestyle().WriteTriplet(&closed, 2), 6);
}

}  // namespace
