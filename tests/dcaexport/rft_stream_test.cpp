// The RFT document stream on export: lengths written back into the
// introducers, empty text fields dropped, long text spread over text units
// cut between controls, format units kept inside one block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dca/field_writers.h"
#include "tests/dcaexport/export_host.h"

namespace {

using dcaexport::B;
using dcaexport::ExportHost;
using dcaexport::WriteSizes;

const uint8_t kFormatUnit[5] = {0x00, 0x05, 0xE2, 0x04, 0x00};
const uint8_t kOtherField[5] = {0x00, 0x08, 0xE7, 0x33, 0x00};

uint16_t Put(ExportHost& h, const std::vector<uint8_t>& bytes) {
    return h.stream->Write(bytes.data(), static_cast<uint16_t>(bytes.size()));
}

struct Field {
    size_t at;
    uint16_t length;
    uint8_t cls, type;
};

// The fields of a file by their lengths; fails the test on a length that
// leaves the file.
std::vector<Field> Fields(const std::vector<uint8_t>& file) {
    std::vector<Field> out;
    size_t at = 0;
    while (at + 5 <= file.size()) {
        const uint16_t length = static_cast<uint16_t>(file[at] << 8 | file[at + 1]);
        EXPECT_GE(length, 5) << "at " << at;
        EXPECT_LE(at + length, file.size()) << "at " << at;
        if (length < 5 || at + length > file.size()) return out;
        out.push_back({at, length, file[at + 2], file[at + 3]});
        at += length;
    }
    EXPECT_EQ(at, file.size());
    return out;
}

TEST(DcaRftStream, LengthsWrittenBack) {
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        std::vector<uint8_t> file;
    } cases[] = {
        {"a text unit, closed by the number field after it", B({0xC1, 0xC2, 0xC3}),
         B({0x00, 0x08, 0xE8, 0x07, 0x00, 0xC1, 0xC2, 0xC3,
            0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF0, 0xF0, 0xF0, 0xF1, 0xF0, 0xF0})},
        {"an empty text unit leaves the output", B({}),
         B({0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF0, 0xF0, 0xF0, 0xF1, 0xF0, 0xF0})},
    };
    for (const Case& c : cases) {
        ExportHost h;
        // Past the format unit, as after the document start.
        ASSERT_EQ(WriteNumberField(h.stream.get(), true, 99, true), 0);
        ASSERT_EQ(h.stream->Sync(), 0);
        h.host.document->data.clear();
        h.host.document->pos = 0;
        ASSERT_EQ(WriteTextUnitIntroducer(h.stream.get()), 0);
        ASSERT_EQ(Put(h, c.body), c.body.size());
        ASSERT_EQ(WriteNumberField(h.stream.get(), true, 100, true), 0);
        EXPECT_EQ(h.Flushed(), c.file) << c.what;
    }
}

TEST(DcaRftStream, FormatUnitGrowsUntilTheNumberField) {
    ExportHost h;
    ASSERT_EQ(h.stream->BeginField(kFormatUnit), 0);
    ASSERT_EQ(Put(h, B({0x01, 0x02})), 2u);
    // A field of its own inside the unit (code 49) makes the unit longer.
    ASSERT_EQ(h.stream->BeginField(kOtherField), 0);
    ASSERT_EQ(Put(h, B({0xAA, 0xBB, 0xCC})), 3u);
    EXPECT_TRUE(h.host.document->data.empty());
    ASSERT_EQ(WriteNumberField(h.stream.get(), true, 100, true), 0);
    // The number field wrote the block out with the unit's final length.
    const std::vector<uint8_t> want = B({0x00, 0x0F, 0xE2, 0x04, 0x00, 0x01, 0x02, 0x00, 0x08, 0xE7, 0x33, 0x00, 0xAA,
                                         0xBB, 0xCC});
    ASSERT_GE(h.host.document->data.size(), want.size());
    EXPECT_EQ(std::vector<uint8_t>(h.host.document->data.begin(), h.host.document->data.begin() + 15), want);
}

TEST(DcaRftStream, LongTextSpreadOverTextUnitsBetweenControls) {
    ExportHost h;
    ASSERT_EQ(WriteNumberField(h.stream.get(), true, 100, true), 0);
    // 10,000 bytes of text and seven-byte controls (2B D1 05 ...), written
    // in lines of uneven length, so that controls meet block ends.
    std::vector<uint8_t> text;
    ASSERT_EQ(WriteTextUnitIntroducer(h.stream.get()), 0);
    uint32_t n = 0;
    while (text.size() < 10000) {
        std::vector<uint8_t> line;
        for (uint32_t i = 0; i < 37 + n % 11; ++i) line.push_back(static_cast<uint8_t>(0xC1 + i % 9));
        const std::vector<uint8_t> control = B({0x2B, 0xD1, 0x05, 0x15, 0x01, 0x03, static_cast<uint8_t>(0xC1 + n % 9)});
        line.insert(line.end(), control.begin(), control.end());
        ASSERT_EQ(Put(h, line), line.size());
        text.insert(text.end(), line.begin(), line.end());
        ++n;
    }
    ASSERT_EQ(WriteEndPrefix(h.stream.get(), true), 0);
    const std::vector<uint8_t> file = h.Flushed();
    const std::vector<Field> fields = Fields(file);
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(fields.front().cls, 0xE1);
    EXPECT_EQ(fields.back().cls, 0xE1);
    EXPECT_EQ(fields.back().type, 0x06);
    std::vector<uint8_t> joined;
    for (size_t f = 1; f + 1 < fields.size(); ++f) {
        ASSERT_EQ(fields[f].cls, 0xE8);
        ASSERT_LE(fields[f].length, 4092);
        const std::vector<uint8_t> body(file.begin() + fields[f].at + 5, file.begin() + fields[f].at + fields[f].length);
        // Each text unit holds whole controls.
        size_t at = 0;
        while (at < body.size()) at += body[at] == 0x2B ? 2u + body[at + 2] : 1u;
        EXPECT_EQ(at, body.size()) << "text unit " << f;
        joined.insert(joined.end(), body.begin(), body.end());
    }
    EXPECT_EQ(joined, text);
    // Every write to the host ends where a field ends.
    size_t written = 0;
    for (uint32_t size : WriteSizes()) {
        written += size;
        bool atFieldEnd = false;
        for (const Field& f : fields) atFieldEnd = atFieldEnd || f.at + f.length == written;
        EXPECT_TRUE(atFieldEnd) << "a write ends at " << written;
    }
}

TEST(DcaRftStream, ControlAtABlockEndGoesToTheNextTextUnit) {
    ExportHost h;
    ASSERT_EQ(WriteNumberField(h.stream.get(), true, 100, true), 0);
    ASSERT_EQ(WriteTextUnitIntroducer(h.stream.get()), 0);
    // The block holds 4,092 bytes: the number field, the introducer, 4,072
    // bytes of text and four bytes of room.
    ASSERT_EQ(Put(h, std::vector<uint8_t>(4072, 0xC1)), 4072u);
    const std::vector<uint8_t> control = B({0x2B, 0xD1, 0x05, 0x15, 0x01, 0x03, 0xC2, 0xC3});
    ASSERT_EQ(Put(h, control), control.size());
    ASSERT_EQ(WriteEndPrefix(h.stream.get(), true), 0);
    const std::vector<uint8_t> file = h.Flushed();
    const std::vector<Field> fields = Fields(file);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1].length, 5 + 4072);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + fields[2].at, file.end() - 5),
              B({0x00, 0x0D, 0xE8, 0x07, 0x00, 0x2B, 0xD1, 0x05, 0x15, 0x01, 0x03, 0xC2, 0xC3}));
}

TEST(DcaRftStream, FormatUnitStartsItsOwnBlock) {
    ExportHost h;
    ASSERT_EQ(WriteNumberField(h.stream.get(), true, 100, true), 0);
    ASSERT_EQ(WriteTextUnitIntroducer(h.stream.get()), 0);
    ASSERT_EQ(Put(h, std::vector<uint8_t>(4000, 0xC1)), 4000u);
    ASSERT_EQ(h.stream->BeginField(kFormatUnit), 0);
    // 200 bytes would have crossed the block's end after the text.
    ASSERT_EQ(Put(h, std::vector<uint8_t>(200, 0x07)), 200u);
    ASSERT_EQ(WriteNumberField(h.stream.get(), true, 101, true), 0);
    const std::vector<uint8_t> file = h.Flushed();
    const std::vector<Field> fields = Fields(file);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1].length, 4005);
    EXPECT_EQ(fields[2].length, 205);
    EXPECT_EQ(fields[2].cls, 0xE2);
}

TEST(DcaRftStream, FormatUnitLongerThanABlockIsRefused) {
    ExportHost h;
    ASSERT_EQ(h.stream->BeginField(kFormatUnit), 0);
    EXPECT_LT(Put(h, std::vector<uint8_t>(5000, 0x07)), 5000u);
}

TEST(DcaRftStream, FinishBelongsToTheDwStream) {
    ExportHost h;
    W16_MessageBoxReset();
    EXPECT_EQ(h.stream->Finish(), 1);
    ASSERT_EQ(W16_MessageBoxCount(), 1);
    EXPECT_STREQ(W16_MessageBoxAt(0)->text, "Shouldn't execute");
}

TEST(DcaRftStream, FailingHostWrite) {
    ExportHost h;
    ASSERT_EQ(WriteNumberField(h.stream.get(), true, 100, true), 0);
    h.host.document->failWrites = true;
    ASSERT_EQ(WriteTextUnitIntroducer(h.stream.get()), 0);
    // The block cannot go out: the write stops short.
    EXPECT_LT(Put(h, std::vector<uint8_t>(6000, 0xC1)), 6000u);
    EXPECT_NE(h.stream->Sync(), 0);
}

}  // namespace
