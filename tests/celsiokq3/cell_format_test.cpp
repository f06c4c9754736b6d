// CFormat and CFormatRecord: 0x13 records turned into the temporary file of
// row records, cells positioned on their rows, and the format questions.
#include "celsiokq3/cell_format.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "celsiokq3/cell.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/record.h"
#include "celsiokq3/table_info.h"
#include "tests/celsiokq3/fake_streams.h"

using namespace kq3;
using wsfake::MemStream;
using wsfake::PutRecord;

namespace {

// Temporary streams handed out by the table (CreateTempStream takes no
// argument); cleared by each fixture.
std::deque<MemStream>& TempStreams() {
    // A deque is used because emplace_back leaves the addresses of its earlier elements valid.
    // NewTemp hands those addresses out, and a vector would move its streams when it grows.
    static std::deque<MemStream> streams;
    return streams;
}

// The deque keeps ownership of the stream, so a test can still look at its data and its count of
// removes after the store is gone.
HostStream NewTemp() {
    TempStreams().emplace_back();
    return &TempStreams().back();
}

// Appends the low byte first, so 0x0102 becomes 02 01.
void Word(std::vector<uint8_t>& v, uint16_t w) {
    v.push_back(static_cast<uint8_t>(w & 0xFF));
    v.push_back(static_cast<uint8_t>(w >> 8));
}

// The low word goes first, so 0x80000022 becomes 22 00 00 80 and bit 31 lands in the last byte.
void Long(std::vector<uint8_t>& v, uint32_t w) {
    Word(v, static_cast<uint16_t>(w & 0xFFFF));
    Word(v, static_cast<uint16_t>(w >> 16));
}

// A row record: each entry a word and, for bit 31, a repeat byte.
struct Entry {
    uint32_t word;
    // Counts the columns after the first one: 0x80000022 with 3 covers four columns.
    uint8_t repeat;
};

// The payload is the worksheet, the kind byte 0, the row and then the entries, which take the
// columns from 0 upwards. An entry is four bytes long, or five when bit 31 is set, so a reader has
// to look at each word to find the next.
std::vector<uint8_t> RowRecord(uint8_t ws, uint16_t row, const std::vector<Entry>& entries) {
    std::vector<uint8_t> p = {ws, 0};
    Word(p, row);
    for (const Entry& e : entries) {
        Long(p, e.word);
        if (e.word & 0x80000000u) p.push_back(e.repeat);
    }
    return p;
}

// Kind byte 1 marks a global format; the first byte selects the worksheet it applies to.
std::vector<uint8_t> GlobalRecord(uint8_t slot, uint32_t format, uint16_t align) {
    std::vector<uint8_t> p = {slot, 1, 0, 0};
    Long(p, format);
    Word(p, align);
    return p;
}

// Kind byte 2 marks a copy. The target comes before the source, and the source worksheet takes a
// whole word where the target worksheet takes a byte.
std::vector<uint8_t> CopyRecord(uint8_t ws, uint16_t row, uint16_t srcWs, uint16_t srcRow) {
    std::vector<uint8_t> p = {ws, 2};
    Word(p, row);
    Word(p, srcWs);
    Word(p, srcRow);
    return p;
}

// Cell records begin with the row, unlike the format records, which begin with the worksheet. The
// ten zero bytes are the value.
std::vector<uint8_t> NumberCell(uint8_t ws, uint16_t row, uint8_t col) {
    std::vector<uint8_t> p;
    Word(p, row);
    p.push_back(ws);
    p.push_back(col);
    for (int i = 0; i < 10; ++i) p.push_back(0);
    return p;
}

class CellFormatTest : public ::testing::Test {
protected:
    void SetUp() override { TempStreams().clear(); }

    // Builds the store over the bytes (format records first).
    void Build(const std::vector<uint8_t>& bytes, int16_t kq4 = 0) {
        // Tears down in reverse order of construction, because the store was given the reader and
        // the file object, and the reader the file object. This has to come before the sheet is
        // replaced, as a test may call Build twice.
        formats.reset();
        reader.reset();
        io.reset();
        sheet = MemStream();
        sheet.data = bytes;
        table = wsfake::Table(&sheet);
        // The line before replaces the whole table, so the callback must be set after it, and
        // before the store is constructed, which is when the temporary file gets written.
        table.CreateTempStream = NewTemp;
        io = std::make_unique<CMyFileIO>(&table, &sheet);
        reader = std::make_unique<CCelsioRecord>(io.get());
        // The constructor itself reads the run of format records. Afterwards the reader stands
        // before the first record that is not part of the run.
        formats = std::make_unique<CFormat>(reader.get(), io.get(), kq4, nullptr, nullptr, &builder);
    }

    // SetRecordTo takes the row first, while these helpers and GetFormat take the worksheet first.
    // The result is null when the store met no format records at all.
    CFormatRecord* At(uint8_t ws, uint16_t row, uint8_t col) { return formats->SetRecordTo(row, ws, col); }
    uint32_t WordAt(uint8_t ws, uint16_t row, uint8_t col) {
        CFormatRecord* r = At(ws, row, col);
        // 0xDEAD differs from the words the tests expect, so a null record shows up as a failed
        // comparison instead of a crash.
        return r ? r->GetFormat(ws, row, col) : 0xDEADu;
    }

    // Members are destroyed from the last to the first, so the store goes before the builder, the
    // reader, the file object and the streams it was built on.
    MemStream sheet;
    STREAMCALLBACKS table{};
    std::unique_ptr<CMyFileIO> io;
    std::unique_ptr<CCelsioRecord> reader;
    CCelsioTableInformation builder;
    std::unique_ptr<CFormat> formats;
};

// ---- building the store -----------------------------------------------------------

TEST_F(CellFormatTest, RepeatBytesExpandAndUnformattedColumnsTakeTheGlobal) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, GlobalRecord(0, 0x41, 0));
    // The entries cover column 0, columns 1 to 4 (one plus three repeats), column 5 and column 6,
    // seven in all. The first five columns therefore share 0x22.
    PutRecord(f, 0x13, RowRecord(0, 3, {{0x22, 0}, {0x80000022u, 3}, {0xFF, 0}, {0x12, 0}}));
    PutRecord(f, 0x17, NumberCell(0, 3, 0));
    PutRecord(f, 0x01, {});
    Build(f);
    ASSERT_NE(formats->GetFormatFile(), nullptr);
    for (uint8_t col = 0; col <= 4; ++col) {
        CFormatRecord* r = At(0, 3, col);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->IsCurrency(0, 3, col)) << int(col);
        EXPECT_EQ(r->GetDecimalCount(0, 3, col), 2) << int(col);
        EXPECT_EQ(r->GetFormat(0, 3, col), 0x22u) << "bit 31 is not kept";
    }
    EXPECT_EQ(WordAt(0, 3, 5), 0x41u) << "0xFF takes the global format";
    EXPECT_EQ(WordAt(0, 3, 6), 0x12u);
    EXPECT_EQ(WordAt(0, 3, 7), 0x41u) << "beyond the count";
    EXPECT_EQ(WordAt(0, 4, 0), 0x41u) << "a row without a row record";
    EXPECT_EQ(At(0, 4, 0)->GlobalAlign(), 39u) << "alignment 0 becomes the apostrophe";
    // The cell record that ended the run is still to be read.
    EXPECT_EQ(reader->NextRecordType(), 0x17);
}

TEST_F(CellFormatTest, RowRecordsInTheTemporaryFile) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, RowRecord(2, 0x0102, {{0x80000031u, 1}}));
    PutRecord(f, 0x01, {});
    Build(f);
    ASSERT_EQ(TempStreams().size(), 1u);
    // The bytes are worksheet 2, row 0x0102, a count of 2 and then one full word per column. The
    // repeat is already expanded here and bit 31 is cleared, so the file holds no repeat bytes.
    const std::vector<uint8_t> expect = {2, 0x02, 0x01, 2, 0, 0x31, 0, 0, 0, 0x31, 0, 0, 0};
    EXPECT_EQ(TempStreams().front().data, expect);
    formats.reset();
    EXPECT_EQ(TempStreams().front().removes, 1) << "the store deletes its file";
}

TEST_F(CellFormatTest, WordsForColumnsBeyond254AreIgnored) {
    std::vector<uint8_t> f;
    // The first entry fills columns 0 to 200. The second would run from 201 to 301, but is cut off
    // after column 254, which leaves 255 columns.
    PutRecord(f, 0x13, RowRecord(0, 0, {{0x80000002u, 200}, {0x80000013u, 100}}));
    PutRecord(f, 0x01, {});
    Build(f);
    EXPECT_EQ(WordAt(0, 0, 200), 0x02u);
    EXPECT_EQ(WordAt(0, 0, 201), 0x13u);
    EXPECT_EQ(WordAt(0, 0, 254), 0x13u);
    EXPECT_EQ(At(0, 0, 0)->NumberOfColumns(), 255);
}

TEST_F(CellFormatTest, NoFormatRecords) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x17, NumberCell(0, 0, 0));
    PutRecord(f, 0x01, {});
    Build(f);
    // Null means there is no format information anywhere. A worksheet that merely lacks a format
    // still gets a record, whose word is 0xFF.
    EXPECT_EQ(At(0, 0, 0), nullptr);
    EXPECT_FALSE(formats->HasFormatRecords());
    EXPECT_TRUE(formats->IsThru());
    EXPECT_TRUE(TempStreams().empty());
    EXPECT_EQ(reader->NextRecordType(), 0x17);

    CCell cell(0);
    // A number built over such a store has no row format, so code using GetRowFormat must expect
    // null.
    CNumber number(formats.get(), &cell);
    EXPECT_EQ(number.GetRowFormat(), nullptr);
}

TEST_F(CellFormatTest, OnlyGlobalRecordsAnswerTheGlobalEverywhere) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, GlobalRecord(1, 0x32, '"'));
    PutRecord(f, 0x13, GlobalRecord(255, 0x13, '^'));  // no slot: ignored
    PutRecord(f, 0x01, {});
    Build(f);
    // The temporary file was created but stayed empty of rows. The store then answers from the
    // global formats alone and still hands out a record for any cell asked here.
    EXPECT_EQ(formats->GetFormatFile(), nullptr) << "no row written: the file is deleted";
    ASSERT_EQ(TempStreams().size(), 1u);
    EXPECT_EQ(TempStreams().front().removes, 1);
    CFormatRecord* r = At(1, 7, 9);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsPercent(1, 7, 9));
    EXPECT_EQ(r->GlobalAlign(), static_cast<uint32_t>('"'));
    // Worksheet 0 has no slot record: no format of its own.
    r = At(0, 7, 9);
    // 0xFF stands for no format and must not be split into kind and decimals: its low four bits
    // would give 15 decimals, yet the count is 0.
    EXPECT_EQ(r->GetFormat(0, 7, 9), 0xFFu);
    EXPECT_FALSE(r->IsFixed(0, 7, 9));
    EXPECT_FALSE(r->IsDecimalNumber(0, 7, 9));
    EXPECT_EQ(r->GetDecimalCount(0, 7, 9), 0);
    // Worksheet 255 keeps the defaults.
    r = At(255, 0, 0);
    EXPECT_EQ(r->GetFormat(255, 0, 0), 0xFFu);
    EXPECT_EQ(r->GlobalAlign(), 39u);
    EXPECT_EQ(formats->GetGlobal(255).format, 0xFFu);
}

// ---- positioning -------------------------------------------------------------------

TEST_F(CellFormatTest, EarlierRowRewindsAndReadsFromTheStart) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, GlobalRecord(0, 0x02, 0));
    PutRecord(f, 0x13, RowRecord(0, 5, {{0x21, 0}}));
    PutRecord(f, 0x13, RowRecord(0, 10, {{0x33, 0}}));
    PutRecord(f, 0x01, {});
    Build(f);
    // Reading goes forward past row 5 to reach row 10. No read has failed yet, so the store does
    // not count as being through.
    EXPECT_EQ(WordAt(0, 10, 0), 0x33u);
    EXPECT_FALSE(formats->IsThru());
    EXPECT_EQ(WordAt(0, 5, 0), 0x21u);
    // After row 5 the next record is for row 10, which lies beyond the cell, so the global format
    // answers. Row 10 must still be found by the next question.
    EXPECT_EQ(WordAt(0, 7, 0), 0x02u) << "between two row records";
    EXPECT_EQ(WordAt(0, 10, 0), 0x33u);
    EXPECT_EQ(WordAt(0, 11, 0), 0x02u);
    EXPECT_TRUE(formats->IsThru()) << "the last read found nothing";
    // Row 0 lies before the first row record. Asking for it after the end was reached also has to
    // leave row 5 findable.
    EXPECT_EQ(WordAt(0, 0, 0), 0x02u);
    EXPECT_EQ(WordAt(0, 5, 0), 0x21u);
}

TEST_F(CellFormatTest, RowsAreKeyedOnWorksheetAndRow) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, GlobalRecord(1, 0x04, 0));
    PutRecord(f, 0x13, RowRecord(0, 5, {{0x21, 0}}));
    PutRecord(f, 0x13, RowRecord(1, 2, {{0x42, 0}}));
    PutRecord(f, 0x13, RowRecord(1, 5, {{0x13, 0}}));
    PutRecord(f, 0x01, {});
    Build(f);
    EXPECT_EQ(WordAt(0, 5, 0), 0x21u);
    // Comparing rows alone would keep the record of worksheet 0 here and give 0x21.
    EXPECT_EQ(WordAt(1, 5, 0), 0x13u) << "same row, next worksheet";
    EXPECT_EQ(WordAt(1, 2, 0), 0x42u) << "earlier row of a later worksheet";
    EXPECT_EQ(WordAt(1, 3, 0), 0x04u);
    EXPECT_EQ(WordAt(0, 5, 0), 0x21u) << "back to the earlier worksheet";
}

TEST_F(CellFormatTest, CopiedRowsKeepTheirFormats) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, RowRecord(0, 1, {{0x22, 0}, {0x0131, 0}}));
    // Each source is the row before, which from row 3 on is itself a copy, so a copied row must be
    // usable as a source as soon as it is read.
    for (uint16_t row = 2; row <= 6; ++row) PutRecord(f, 0x13, CopyRecord(0, row, 0, row - 1));
    PutRecord(f, 0x13, RowRecord(0, 8, {{0x12, 0}}));
    // The source is not the row written last, which is row 8, so the store has to look for row 3
    // among the earlier ones.
    PutRecord(f, 0x13, CopyRecord(1, 0, 0, 3));  // to another worksheet
    PutRecord(f, 0x13, CopyRecord(1, 4, 0, 7));  // row 7 was never written
    PutRecord(f, 0x17, NumberCell(0, 1, 0));
    PutRecord(f, 0x01, {});
    Build(f);
    for (uint16_t row = 1; row <= 6; ++row) {
        EXPECT_EQ(WordAt(0, row, 0), 0x22u) << row;
        EXPECT_EQ(WordAt(0, row, 1), 0x0131u) << row;
    }
    EXPECT_EQ(WordAt(0, 8, 0), 0x12u);
    EXPECT_EQ(WordAt(1, 0, 1), 0x0131u);
    EXPECT_EQ(WordAt(1, 4, 0), 0xFFu) << "a copy of an unwritten row changes nothing";
    EXPECT_EQ(reader->NextRecordType(), 0x17);
}

TEST_F(CellFormatTest, DamagedRecordEndsTheRun) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, RowRecord(0, 1, {{0x22, 0}}));
    PutRecord(f, 0x13, RowRecord(0, 2, {{0x80000033u, 4}}));
    // The header still promises nine payload bytes and only eight are left. The whole record is
    // dropped, including its readable word, so row 2 has no format.
    f.resize(f.size() - 1);  // the repeat byte is missing: a truncated record
    Build(f);
    EXPECT_EQ(WordAt(0, 1, 0), 0x22u);
    EXPECT_EQ(WordAt(0, 2, 0), 0xFFu);
    EXPECT_TRUE(reader->HadReadError());

    std::vector<uint8_t> g;
    PutRecord(g, 0x13, RowRecord(0, 1, {{0x22, 0}}));
    // The length bytes FF 7F give 32,767. The state afterwards is the one for an overlong record,
    // and row 1, read before it, keeps its format.
    g.insert(g.end(), {0x13, 0x00, 0xFF, 0x7F});  // payload length past 2,044
    g.resize(g.size() + 64, 0);
    Build(g);
    EXPECT_EQ(WordAt(0, 1, 0), 0x22u);
    EXPECT_EQ(reader->GetReadState(), CCelsioRecord::kReadTooLong);
}

TEST_F(CellFormatTest, RepeatByteMissingAtTheEndOfAWholeRecord) {
    // A record whose last word claims a repeat byte the payload lacks.
    std::vector<uint8_t> p = {0, 0, 3, 0};
    // The payload is put together by hand because RowRecord would add the repeat byte. Here the
    // record length is consistent, so only the incomplete entry is lost and column 0 keeps 0x21.
    Long(p, 0x21);
    Long(p, 0x80000012u);
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, p);
    PutRecord(f, 0x01, {});
    Build(f);
    EXPECT_EQ(WordAt(0, 3, 0), 0x21u);
    EXPECT_EQ(WordAt(0, 3, 1), 0xFFu);
}

TEST_F(CellFormatTest, ExtensionRecordsInTheRun) {
    std::vector<uint8_t> heights;
    Word(heights, 2007);
    heights.insert(heights.end(), {0, 0, 0, 0});
    std::vector<uint8_t> other;
    Word(other, 4070);
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, RowRecord(0, 0, {{0x01, 0}}));
    PutRecord(f, 0x1B, heights);
    PutRecord(f, 0x1B, other);
    PutRecord(f, 0x13, RowRecord(0, 1, {{0x02, 0}}));
    PutRecord(f, 0x16, {0, 0, 0, 0, '\'', 'a', 0});
    PutRecord(f, 0x01, {});
    // The two 0x1B records stand between row records and must not end the run; the label record
    // 0x16 does.
    Build(f, 1);
    EXPECT_NE(builder.cRowInformation, nullptr) << "row heights kept by the table builder";
    EXPECT_EQ(WordAt(0, 1, 0), 0x02u) << "the run goes on after 0x1B records";
    EXPECT_EQ(reader->NextRecordType(), 0x16);
}

// ---- questions ------------------------------------------------------------------------

TEST(CellFormatQuestions, ExplicitWords) {
    // Each row gives a word and the answer expected from every question about it, so a word that
    // belongs to no kind, such as 0x75, has zeros throughout.
    struct Case {
        uint32_t word;
        bool fixed, sci, currency, percent, comma, plusMinus, dateTime, decimal, red, paren;
        uint16_t decimals;
    };
    // Bits 4 to 6 choose the kind, and for kinds 0 to 4 the low four bits count the decimals.
    // 0x342 is kind 4 with 2 decimals, plus 0x100 for red and 0x200 for parentheses. Bit 7 does
    // not alter the kind: 0x1A2 is currency, as 0x22 is. In kind 7 the low four bits choose the
    // meaning and the decimals are 0.
    const Case cases[] = {
        {0x03, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3},
        {0x1F, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 15},
        {0x22, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2},
        {0x31, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1},
        {0x342, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 2},
        {0x70, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {0xF0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {0x72, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {0x74, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {0x75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x77, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {0x7C, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {0x7D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x1A2, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 2},
    };
    // The record holds no words; the fourth argument of each question supplies the word to judge.
    CFormatRecord r(0);
    for (const Case& c : cases) {
        // The trace prints the word in decimal, so a failure for 0x342 is reported under 834.
        SCOPED_TRACE(c.word);
        EXPECT_EQ(r.IsFixed(0, 0, 0, c.word), c.fixed);
        EXPECT_EQ(r.IsSciDigit(0, 0, 0, c.word), c.sci);
        EXPECT_EQ(r.IsCurrency(0, 0, 0, c.word), c.currency);
        EXPECT_EQ(r.IsPercent(0, 0, 0, c.word), c.percent);
        EXPECT_EQ(r.IsComma(0, 0, 0, c.word), c.comma);
        EXPECT_EQ(r.IsPlusMinus(0, 0, 0, c.word), c.plusMinus);
        EXPECT_EQ(r.IsDateTime(0, 0, 0, c.word), c.dateTime);
        EXPECT_EQ(r.IsDecimalNumber(0, 0, 0, c.word), c.decimal);
        EXPECT_EQ(r.IsNegRed(0, 0, 0, c.word), c.red);
        EXPECT_EQ(r.IsParen(0, 0, 0, c.word), c.paren);
        EXPECT_EQ(r.GetDecimalCount(0, 0, 0, c.word), c.decimals);
    }
}

TEST(CellFormatQuestions, ColumnWordRules) {
    CFormatRecord r(1);
    r.SetWorksheet(0);
    r.SetRow(4);
    r.SetFormat(0, 0x7F);                          // kind 7 default
    r.SetFormat(1, (uint32_t{7} << 14) | 0xFF);    // a handle, no format of its own
    r.SetFormat(2, (uint32_t{0xFFFF} << 14) | 0x22);
    // The handle sits from bit 14 upwards, so this word is 0xC012: format 0x12 with handle 3. Both
    // parts differ from the column words, which shows where an answer came from.
    r.SetGlobalFormat(0x12 | (uint32_t{3} << 14));
    // The swap to the global format happens inside the question. GetFormat, asked next, still
    // returns 0x7F unchanged.
    EXPECT_TRUE(r.IsDecimalNumber(0, 4, 0)) << "0x7F takes the global format";
    EXPECT_EQ(r.GetFormat(0, 4, 0), 0x7Fu);
    EXPECT_EQ(r.GetFormat(0, 4, 1), r.GlobalFormat());
    // The fourth argument of GetFormat is a flag, not a word as in IsFixed and its relatives.
    EXPECT_EQ(r.GetFormat(0, 4, 1, 1), (uint32_t{7} << 14) | 0xFF) << "forced: the column word";
    EXPECT_EQ(r.GetPresentationFormatHandle(0, 4, 1), 7) << "even with the low byte 0xFF";
    EXPECT_EQ(r.GetPresentationFormatHandle(0, 4, 2), 0xFFFF);
    EXPECT_EQ(r.GetPresentationFormatHandle(0, 4, 3), 3) << "beyond the count: the global";
    EXPECT_EQ(r.GetFormat(0, 3, 2), r.GlobalFormat()) << "the record's row is after the cell's";
    r.Reset();
    EXPECT_EQ(r.NumberOfColumns(), 0);
    EXPECT_EQ(r.Row(), 0);
}

// Every word is 255 again after a clear, also one written beyond the count
// a later, narrower row left.
TEST(CellFormatQuestions, ClearingLeavesNoWordBehind) {
    CFormatRecord r(0);
    // The count follows the last column written, not the highest: after column 3 it is 4, and word
    // 200 lies outside it. A clear that stopped at the count would leave 0x12 behind.
    r.SetFormat(200, 0x12);
    r.SetFormat(3, 0x22);
    ASSERT_EQ(r.NumberOfColumns(), 4);
    for (int pass = 0; pass < 2; ++pass) {
        r.ClearFormatData();
        EXPECT_EQ(r.NumberOfColumns(), 0);
        // The array is read directly, because GetFormat answers with the global format for columns
        // beyond the count and would hide a leftover.
        for (uint16_t i = 0; i < CFormatRecord::kColumns; ++i)
            ASSERT_EQ(r.cCurrentFormat[i], CFormatRecord::kNoFormat) << "pass " << pass << ", word " << i;
    }
    r.SetFormat(254, 0x01);
    r.Reset();
    EXPECT_EQ(r.cCurrentFormat[254], CFormatRecord::kNoFormat);
}

// ---- number text over the store ---------------------------------------------------------

TEST_F(CellFormatTest, NumberTextUsesTheCellsFormat) {
    std::vector<uint8_t> f;
    PutRecord(f, 0x13, RowRecord(0, 0, {{0xFF, 0}, {0x22, 0}}));
    PutRecord(f, 0x01, {});
    Build(f);
    CCell cell(0);
    cell.SetCell(0, 0, 1);
    CNumber currency(formats.get(), &cell);
    ASSERT_NE(currency.GetRowFormat(), nullptr);
    currency.SetNumBuff(1234567.25, &cell, nullptr, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(currency.GetNumBuff())), "1,234,567.25");

    cell.SetCell(0, 0, 0);
    CNumber plain(formats.get(), &cell);
    plain.SetNumBuff(1234567.25, &cell, nullptr, 1);
    // Column 0 holds 0xFF and the worksheet has no global format, so the same value comes out
    // without separators.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.GetNumBuff())).find(','), std::string::npos);
}

// ---- a sample worksheet -------------------------------------------------------------------

TEST_F(CellFormatTest, SampleRowsCopiedFromTheRowBefore) {
    // One row record for row 0, then 8,191 rows each a copy of the row before.
    std::ifstream in(std::string(QP_SAMPLES_DIR) + "/kq3/formatted.kq3", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened gives an empty vector, caught by the size check
    // below.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    // Build cannot be used here, since it creates the store at once. The sample has other records
    // first, and the store must start at the first format record.
    sheet.data = bytes;
    table = wsfake::Table(&sheet);
    table.CreateTempStream = NewTemp;
    io = std::make_unique<CMyFileIO>(&table, &sheet);
    reader = std::make_unique<CCelsioRecord>(io.get());
    // NextRecordType only looks ahead, so the loop stops with the format record unread. The
    // assertion inside ends the test on a failed read, which could otherwise keep the loop
    // running.
    while (reader->NextRecordType() != CCelsioRecord::kRowFormat &&
           reader->NextRecordType() != CCelsioRecord::kEndOfFile) {
        ASSERT_EQ(reader->GetNextRecord(), 1);
    }
    formats = std::make_unique<CFormat>(reader.get(), io.get(), 0, nullptr, nullptr, &builder);
    ASSERT_NE(formats->GetFormatFile(), nullptr);
    EXPECT_FALSE(reader->HadReadError());
    const uint16_t next = reader->NextRecordType();
    EXPECT_TRUE(next == CCelsioRecord::kEndOfFile || (next >= 0x14 && next <= 0x1A)) << next;
    for (uint16_t row = 0; row < 8192; ++row) {
        CFormatRecord* r = At(0, row, 1);
        ASSERT_NE(r, nullptr);
        // Comparing the row proves that the row's own record was found. A fallback to the global
        // format would give 0x71 below just the same.
        ASSERT_EQ(r->Row(), row) << "every copied row has its row record";
        ASSERT_EQ(r->NumberOfColumns(), 2) << row;
        ASSERT_EQ(r->GetFormat(0, row, 1, 1), 0xFFu) << row;
        ASSERT_EQ(r->GetFormat(0, row, 1), 0x71u) << "the worksheet's global format";
    }
    // Row 8192 is the first one after the sample's last row, so no row record matches it.
    EXPECT_EQ(At(0, 8192, 0)->Row(), CFormatRecord::kNoRow);
    EXPECT_TRUE(formats->IsThru());
}

}  // namespace
