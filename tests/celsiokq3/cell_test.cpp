// Cells, ranges, labels and numbers decoded from hand-built records.
#include "celsiokq3/cell.h"
#include "celsiokq3/number_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/globals.h"
#include "blackbox/text.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/messages.h"
#include "celsiokq3/record.h"
#include "host/qphost.h"
#include "tests/celsiokq3/fake_streams.h"

using namespace kq3;
using wsfake::PutRecord;

namespace {

// The records of a byte stream, read one after another.
struct Records {
    // The file object is given the addresses of t and m, and the reader that of the file object,
    // so a Records must stay where it was built.
    explicit Records(const std::vector<uint8_t>& bytes) {
        m.data = bytes;
        t = wsfake::Table(&m);
        io = std::make_unique<CMyFileIO>(&t, &m);
        rec = std::make_unique<CCelsioRecord>(io.get());
    }
    // Returns the same reader each time, so a reference from an earlier call now shows the newer
    // record. EXPECT is used because ASSERT needs a function returning void.
    CCelsioRecord& Next() {
        EXPECT_EQ(rec->GetNextRecord(), 1);
        return *rec;
    }
    // The stream and the table are declared first so that they outlive the file object and the
    // reader, which are destroyed before them.
    wsfake::MemStream m;
    STREAMCALLBACKS t;
    std::unique_ptr<CMyFileIO> io;
    std::unique_ptr<CCelsioRecord> rec;
};

// These four bytes open each cell record. The row goes low byte first: 300 becomes 2C 01.
std::vector<uint8_t> Address(uint16_t row, uint8_t worksheet, uint8_t column) {
    return {static_cast<uint8_t>(row & 0xFF), static_cast<uint8_t>(row >> 8), worksheet, column};
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Passing false leaves out the closing zero, for records whose text runs up to the end of the
// payload.
std::vector<uint8_t> Text(const std::string& s, bool nul = true) {
    std::vector<uint8_t> v(s.begin(), s.end());
    if (nul) v.push_back(0);
    return v;
}

// The length comes from cPosition, so the result does not depend on a closing zero in the buffer.
std::string Buffered(const CFText& text) {
    return std::string(reinterpret_cast<const char*>(text.cpTextBuf), text.cPosition);
}

// ObjectExists only looks for a pending alignment. 99 stands for none, which must be told apart
// from NOALIGNMENT, an alignment object that is present.
CFAlignment::alignment PendingAlignment(CFText& text) {
    auto* a = static_cast<CFAlignment*>(text.ObjectExists(changekind::kAlignment));
    return a != nullptr ? a->cAlignment : static_cast<CFAlignment::alignment>(99);
}

// ---- CCell and CRangeDefinition ----

TEST(Cell, AddressFromRecordAndSetters) {
    Records r([] {
        std::vector<uint8_t> f;
        PutRecord(f, 0x16, Cat(Address(300, 2, 5), Text("'x")));
        return f;
    }());
    // The second argument sets the buffered flag. Row 300 needs both row bytes, so a reader taking
    // only the low one would give 44.
    CCell cell(&r.Next(), 1);
    EXPECT_EQ(cell.GetRow(), 300);
    EXPECT_EQ(cell.GetWorksheet(), 2);
    EXPECT_EQ(cell.GetColumn(), 5);
    EXPECT_TRUE(cell.IsCellBuffered());
    EXPECT_EQ(cell.GetHostCell(), nullptr);
    cell.SetColumn(7);
    cell.SetWorksheet(3);
    EXPECT_EQ(cell.GetRow(), 300);  // kept through every setter
    cell.SetRow(65535);
    EXPECT_EQ(cell.GetRow(), 65535);
    EXPECT_EQ(cell.SetCellBuffered(0), 0);

    CCell other(1);
    EXPECT_EQ(other.GetRow(), 0);
    other.SetCellBuffered(1);
    // The two flags differ at this point, 0 in the source and 1 in the target. The target still
    // being buffered afterwards shows that assignment leaves the flag alone.
    other = cell;  // only the address
    EXPECT_EQ(other.GetRow(), 65535);
    EXPECT_EQ(other.GetWorksheet(), 3);
    EXPECT_EQ(other.GetColumn(), 7);
    EXPECT_TRUE(other.IsCellBuffered());
}

TEST(Cell, Order) {
    // Worksheet counts before row and row before column, so worksheet 1, row 0 is greater than
    // worksheet 0, row 65535, column 255. The comparison is strict: equal addresses give 0.
    struct Case {
        uint8_t w1;
        uint16_t r1;
        uint8_t c1;
        uint8_t w2;
        uint16_t r2;
        uint8_t c2;
        int16_t greater;
    } cases[] = {
        {0, 0, 1, 0, 0, 0, 1},       {0, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 0, 1, 0},
        {0, 1, 0, 0, 0, 255, 1},     {0, 300, 0, 0, 301, 0, 0}, {1, 0, 0, 0, 65535, 255, 1},
        {0, 65535, 255, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CCell a(0), b(0);
        a.SetCell(c.w1, c.r1, c.c1);
        b.SetCell(c.w2, c.r2, c.c2);
        EXPECT_EQ(a.IsGreaterThen(&b), c.greater)
            << int(c.w1) << "/" << c.r1 << "/" << int(c.c1) << " vs " << int(c.w2) << "/" << c.r2
            << "/" << int(c.c2);
    }
}

TEST(Cell, LocaleWithoutHostAndFromHost) {
    // BLACKBOX is a global that other tests set too. With null a cell falls back to the point, the
    // comma and a leading dollar sign.
    BLACKBOX = nullptr;
    CCell plain(0);
    EXPECT_EQ(plain.GetDecimalChar(), '.');
    EXPECT_EQ(plain.GetThousandChar(), ',');
    EXPECT_STREQ(reinterpret_cast<const char*>(plain.GetCurrencyString()), "$");
    EXPECT_TRUE(plain.IsLeadingCurrency());

    qphost::Host host;
    qphost::Session session(host, true);
    {
        auto bb = std::make_unique<CFBlackBox>(session.Window(), session.ParamBlock(), 0, 1);
        BLACKBOX = bb.get();
        bb->Init();
        CMDBLKCALLBACKS* t = bb->GetCmdBlkCallBacks();
        ASSERT_NE(t, nullptr);
        // Zeroed buffers with one byte to spare keep the strings terminated. The currency symbol
        // is compared over at most four characters.
        char dec[2] = {}, cur[5] = {}, thou[2] = {};
        t->CBResourceGetDecimalSymbol(dec, 2);
        t->CBResourceGetCurrencySymbol(cur, 5);
        t->CBResourceGetThousandsSymbol(thou, 2);
        CCell cell(0);
        EXPECT_EQ(cell.GetDecimalChar(), static_cast<uint8_t>(dec[0]));
        EXPECT_EQ(cell.GetThousandChar(), static_cast<uint8_t>(thou[0]));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(cell.GetCurrencyString())),
                  std::string(cur, strnlen(cur, 4)));
        EXPECT_EQ(cell.IsLeadingCurrency(), t->CBResourceGetCurrencyPlacement() == 0);
        // Cleared before bb is destroyed at the end of this block, so that no later cell reaches
        // the dead object. The session is finished only after that.
        BLACKBOX = nullptr;
    }
    EXPECT_TRUE(session.Finish().empty());
}

TEST(RangeDefinition, NewRangeAndNames) {
    CRangeDefinition range;
    EXPECT_STREQ(reinterpret_cast<const char*>(range.GetName()), "");
    EXPECT_FALSE(range.NeedToMatchName());
    EXPECT_EQ(range.FirstCell.GetWorksheet(), 0);
    EXPECT_EQ(range.FirstCell.GetRow(), 0);
    EXPECT_EQ(range.FirstCell.GetColumn(), 0);
    // A new range spans the whole address space, from 0/0/0 to the largest worksheet, row and
    // column, until its corners are set.
    EXPECT_EQ(range.LastCell.GetWorksheet(), 255);
    EXPECT_EQ(range.LastCell.GetRow(), 65535);
    EXPECT_EQ(range.LastCell.GetColumn(), 255);
    // A name is cut to 15 characters, so the 20 letters A to T are kept as A to O. The same range
    // is reused, so the empty and null cases also show that the previous name is removed.
    struct Case {
        const char* in;
        const char* kept;
    } cases[] = {{"SALES", "SALES"}, {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
                 {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}, {"", ""}, {nullptr, ""}};
    for (const Case& c : cases) {
        range.SetName(reinterpret_cast<const uint8_t*>(c.in));
        EXPECT_STREQ(reinterpret_cast<const char*>(range.GetName()), c.kept);
    }
    range.SetNeedToMatchName(1);
    EXPECT_TRUE(range.NeedToMatchName());
}

// ---- CLabel ----

TEST(Label, TextAndPrefix) {
    // The first character is taken as the prefix and decides the alignment. A second one of the
    // same kind is dropped too for the apostrophe, caret and quote, but not for the backslash.
    // Text made only of digits, or empty after its prefix, gets a blank appended: ''456 becomes
    // "456 ". A formula string needs no prefix, and 0x27 is then assumed.
    struct Case {
        const char* what;
        uint16_t type;
        std::vector<uint8_t> text;  // payload from offset 4
        const char* label;
        uint8_t alignment;
    } cases[] = {
        {"prefix repeated", 0x16, Text("''456"), "456 ", 0x27},
        {"mixed text", 0x16, Text("'45a"), "45a", 0x27},
        {"caret", 0x16, Text("^^Title"), "Title", 0x5E},
        {"quote", 0x16, Text("\"\"x"), "x", 0x22},
        {"other prefix kept", 0x16, Text("\\\\ab"), "\\ab", 0x5C},
        {"not the prefix", 0x16, Text("'^x"), "^x", 0x27},
        {"empty", 0x16, Text("'"), " ", 0x27},
        {"digits", 0x16, Text("'0123"), "0123 ", 0x27},
        {"no NUL in the record", 0x16, Text("'abc", false), "abc", 0x27},
        {"formula string", 0x1A, Text("42"), "42 ", 0x27},
        {"formula string with apostrophe", 0x1A, Text("'x"), "x", 0x27},
        {"no text at all", 0x16, {}, "", 0x27},
        {"address cut short", 0x16, {}, "", 0x27},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> payload = Cat(Address(1, 0, 2), c.text);
        // Three bytes leave the address without its column. The label must then come out empty,
        // with the default alignment, and read nothing past the payload.
        if (std::string(c.what) == "address cut short") payload.resize(3);
        std::vector<uint8_t> f;
        PutRecord(f, c.type, payload);
        Records r(f);
        // The second argument tells the label that the text is a formula's string result, in which
        // the first character is not necessarily a prefix.
        CLabel label(&r.Next(), c.type == 0x1A);
        EXPECT_STREQ(reinterpret_cast<const char*>(label.GetText()), c.label) << c.what;
        EXPECT_EQ(label.GetAlignment(), c.alignment) << c.what;
        EXPECT_GE(label.GetLength(), std::strlen(c.label)) << c.what;
    }
}

TEST(Label, LongTextsAreBounded) {
    struct Case {
        // The limit is 512 characters without the prefix. 511 digits leave room for the appended
        // blank and reach 512 with it, while 600 letters are cut.
        std::string text;
        size_t kept;
        char last;
    } cases[] = {
        {"'" + std::string(600, 'a'), 512, 'a'},
        {"'" + std::string(512, '7'), 512, '7'},  // no room for the blank
        {"'" + std::string(511, '7'), 512, ' '},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f;
        PutRecord(f, 0x16, Cat(Address(0, 0, 0), Text(c.text)));
        Records r(f);
        CLabel label(&r.Next(), 0);
        const std::string got(reinterpret_cast<const char*>(label.GetText()));
        EXPECT_EQ(got.size(), c.kept);
        EXPECT_EQ(got.back(), c.last);
        // The buffer needs one element beyond the limit, for the closing zero of a full label.
        EXPECT_EQ(label.cLabel[CLabel::kMaxLabel], 0);
    }
}

TEST(Label, SentToTheHostCell) {
    BLACKBOX = nullptr;
    // A label of a single hyphen is sent as two. With merge set no alignment is left pending,
    // whatever the prefix; without it an apostrophe label still leaves an object, holding
    // NOALIGNMENT.
    struct Case {
        std::string text;
        int16_t merge;
        const char* sent;
        int alignment;  // 99: no pending alignment
    } cases[] = {
        {"'-", 0, "--", CFAlignment::NOALIGNMENT},
        {"\"-", 1, "--", 99},
        {"\"right", 0, "right", CFAlignment::RIGHT},
        {"^mid", 0, "mid", CFAlignment::CENTER},
        {"^mid", 1, "mid", 99},
        {"'456", 0, "456 ", CFAlignment::NOALIGNMENT},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f;
        PutRecord(f, 0x16, Cat(Address(0, 0, 0), Text(c.text)));
        Records r(f);
        CLabel label(&r.Next(), 0);
        CFText cellText(CFText::kCell);
        ASSERT_TRUE(cellText.HasBuffer());
        label.SendLabelToHost(&cellText, 1, nullptr, nullptr, c.merge);
        EXPECT_EQ(Buffered(cellText), c.sent) << c.text;
        EXPECT_EQ(PendingAlignment(cellText), c.alignment) << c.text;
    }
    // An alignment already pending is left alone.
    std::vector<uint8_t> f;
    PutRecord(f, 0x16, Cat(Address(0, 0, 0), Text("\"x")));
    Records r(f);
    CLabel label(&r.Next(), 0);
    CFText cellText(CFText::kCell);
    // GetObject supplies the alignment object that ObjectExists would only look up. It has to be
    // set before the label is sent, whose quote prefix would otherwise ask for right alignment.
    static_cast<CFAlignment*>(cellText.GetObject(changekind::kAlignment, nullptr))->SetLeftAlign();
    label.SendLabelToHost(&cellText, 1, nullptr, nullptr, 0);
    EXPECT_EQ(PendingAlignment(cellText), CFAlignment::LEFT);
}

// ---- numbers ----

TEST(SmallNumber, Unpacking) {
    // With bit 0 clear the value is the signed word halved: 0x0030 is 48, giving 24. With bit 0
    // set, bits 1 to 3 choose a factor and the upper 12 bits are a signed multiplier: 0x0033 has
    // multiplier 3 and selector 1, giving 3 x 500. Selectors 0 to 7 mean 5000, 500, 0.05, 0.005,
    // 0.0005, 0.00005, 1/16 and 1/64.
    struct Case {
        uint16_t packed;
        double value;
        int16_t realMode;
    } cases[] = {
        {0x0033, 1500, 1},           // (3) x 500
        {0x0030, 24, 0},             // 48 / 2
        {0xFFF1, -5000, 1},          // (-1) x 5000
        {0xFFFE, -1, 0},
        {0xFFFF, -1.0 / 64, 1},       // bits 1-3 = 7
        {0x0035, 3 * 0.05, 1},
        {0x0037, 3 * 0.005, 1},
        {0x0039, 3 * 0.0005, 1},
        {0x003B, 3 * 0.00005, 1},
        {0x001D, 1.0 / 16, 1},
        {0x004F, 4.0 / 64, 1},
        {0x8001, -2048.0 * 5000, 1},  // the sign is kept by the shift
        {0x7FFE, 16383, 0},
        {0x8000, -16384, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows whether the mode was really written, since it is either 0 or 1. The
        // integer is checked only for words with bit 0 clear.
        int16_t realMode = -1, integer = -1;
        EXPECT_DOUBLE_EQ(kq3::UnpackSmallNumber(c.packed, &realMode, &integer), c.value) << c.packed;
        EXPECT_EQ(realMode, c.realMode) << c.packed;
        if (!c.realMode) {
            EXPECT_EQ(integer, static_cast<int16_t>(c.value));
        }
    }
}

TEST(SmallNumber, FromRecord) {
    BLACKBOX = nullptr;
    // The integer member is filled only for whole-number words and stays 0 in real mode, while the
    // floating member has the value in both cases. The sign is 1 for negative values.
    struct Case {
        uint16_t packed;
        int16_t number;
        double value;
        int16_t realMode;
        int16_t sign;
    } cases[] = {{0x0030, 24, 24, 0, 0}, {0x0033, 0, 1500, 1, 0}, {0xFFF1, 0, -5000, 1, 1},
                 {0xFFFE, -1, -1, 0, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f;
        PutRecord(f, 0x18, Cat(Address(0, 0, 0), {static_cast<uint8_t>(c.packed & 0xFF),
                                                  static_cast<uint8_t>(c.packed >> 8)}));
        Records r(f);
        CCell cell(&*r.rec, 0);
        CSmallNum n(&r.Next(), nullptr, &cell, nullptr, 0);
        EXPECT_EQ(n.cNumber, c.number);
        EXPECT_DOUBLE_EQ(n.cNumberFloat, c.value);
        EXPECT_EQ(n.cRealMode, c.realMode);
        EXPECT_EQ(n.cSign, c.sign);
        EXPECT_EQ(n.GetSpecialCode(), CNumber::kOrdinary);
        // The buffer leaves the minus out because cSign carries it; SendNumberToHost puts it in
        // front of the text.
        EXPECT_NE(n.GetNumBuff()[0], '-');  // the magnitude only
        EXPECT_NE(n.GetNumBuff()[0], 0);
        EXPECT_EQ(n.GetRowFormat(), nullptr);
    }
}

// Ten bytes of an extended real: significand, then sign and exponent.
std::vector<uint8_t> Extended(uint64_t significand, uint16_t signExponent) {
    std::vector<uint8_t> v;
    // Bytes go out from the lowest upwards, so the top byte of the significand ends at index 7,
    // just before the sign and exponent.
    for (int i = 0; i < 8; ++i) v.push_back(static_cast<uint8_t>(significand >> (8 * i)));
    v.push_back(static_cast<uint8_t>(signExponent & 0xFF));
    v.push_back(static_cast<uint8_t>(signExponent >> 8));
    return v;
}

// Copying the bytes gives a double with exactly this pattern, which a decimal literal could not
// guarantee for a value that is deliberately not the nearest one.
double FromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

TEST(FloatNumber, ExtendedToDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    // The exponent is biased by 16383 and the significand has its leading 1 stored. For 1500 the
    // exponent 0x4009 means 10, and 0xBB80 / 0x8000 is 1.46484375, which times 1024 gives 1500.
    struct Case {
        const char* what;
        uint64_t significand;
        uint16_t signExponent;
        int16_t ok;
        double value;
    } cases[] = {
        {"one", 0x8000000000000000ull, 0x3FFF, 1, 1.0},
        {"minus 2.5", 0xA000000000000000ull, 0xC000, 1, -2.5},
        {"zero", 0, 0, 1, 0.0},
        {"1500", 0xBB80000000000000ull, 0x4009, 1, 1500.0},
        // 0.1 rounds up in the extended form; truncation drops that.
        {"0.1 truncated", 0xCCCCCCCCCCCCCCCDull, 0x3FFB, 1, FromBits(0x3FB9999999999999ull)},
        {"past the double's range", 0x8000000000000000ull, 0x7FFE, 1, inf},
        {"negative, past the range", 0x8000000000000000ull, 0xFFFE, 1, -inf},
        {"extended infinity", 0x8000000000000000ull, 0x7FFF, 1, inf},
        {"below the double's range", 0x8000000000000000ull, 0x0001, 1, 0.0},
        {"smallest normal double", 0x8000000000000000ull, 15361, 1,
         std::numeric_limits<double>::min()},
        {"not a number", 0, 0xFFFF, 0, 0.0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Extended(c.significand, c.signExponent);
        // The start value 42 shows whether the result was written. Even when the conversion
        // reports failure, it must have stored 0.
        double value = 42;
        EXPECT_EQ(kq3::ExtendedToDouble(bytes.data(), &value), c.ok) << c.what;
        if (std::isinf(c.value)) {
            EXPECT_EQ(value, c.value) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(value, c.value) << c.what;
            // EXPECT_DOUBLE_EQ tolerates a few units in the last place and would accept 0.1
            // rounded up. Comparing the bytes insists on truncation and also tells 0 from minus 0.
            EXPECT_EQ(std::memcmp(&value, &c.value, sizeof value), 0) << c.what;
        }
    }
}

TEST(FloatNumber, FromRecordAndSpecialCodes) {
    BLACKBOX = nullptr;
    // Sign and exponent 0xFFFF mark a special value, and payload byte 11 says which. That is the
    // top byte of the significand, after the 4 address bytes and 7 lower ones, hence the shift by
    // 56.
    struct Case {
        uint16_t type;
        std::vector<uint8_t> value;
        uint8_t special;
        double number;
    } cases[] = {
        {0x17, Extended(0xBB80000000000000ull, 0x4009), CNumber::kOrdinary, 1500},
        {0x19, Extended(0xA000000000000000ull, 0xC000), CNumber::kOrdinary, -2.5},
        {0x17, Extended(0, 0xFFFF), CNumber::kBlank, 0},  // byte 11 = 0 is a blank
        {0x19, Extended(0xE0ull << 56, 0xFFFF), CNumber::kString, 0},
        {0x19, Extended(0xC0ull << 56, 0xFFFF), CNumber::kError, 0},
        {0x19, Extended(0xD0ull << 56, 0xFFFF), CNumber::kNotAvailable, 0},
        {0x17, {1, 2, 3}, CNumber::kBlank, 0},  // the value cut short
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f;
        PutRecord(f, c.type, Cat(Address(0, 0, 0), c.value));
        Records r(f);
        CCell cell(0);
        CFloatNum n(&r.Next(), nullptr, &cell, nullptr, 0);
        EXPECT_EQ(n.GetSpecialCode(), c.special);
        EXPECT_EQ(n.IsString(), c.special == CNumber::kString);
        if (c.special == CNumber::kOrdinary) {
            EXPECT_DOUBLE_EQ(n.cNumberFloat, c.number);
            EXPECT_EQ(n.cSign, c.number < 0);
        }
    }
}

TEST(FloatNumber, NonFiniteValuesShowAsError) {
    BLACKBOX = nullptr;
    std::vector<uint8_t> f;
    // The exponent 0x7FFE is not the special marker, so the record passes as an ordinary number.
    // It only becomes infinite when narrowed to a double, and the text must catch that.
    PutRecord(f, 0x17, Cat(Address(0, 0, 0), Extended(0x8000000000000000ull, 0x7FFE)));
    Records r(f);
    CCell cell(0);
    CFloatNum n(&r.Next(), nullptr, &cell, nullptr, 1);
    EXPECT_TRUE(std::isinf(n.cNumberFloat));
    EXPECT_STREQ(reinterpret_cast<const char*>(n.GetNumBuff()), "ERR");
}

TEST(Number, FollowedByString) {
    // An empty list in next means that a matching string record is appended, and a single 0xFF
    // that nothing is. Other lists are raw record bytes. A string belongs to the number only if
    // its whole address matches: column 3 after column 2 does not.
    struct Case {
        const char* what;
        uint16_t type;
        std::vector<uint8_t> next;  // record bytes after the number
        int16_t expected;
    } cases[] = {
        {"formula then its string", 0x19, {}, 1},
        {"number then a string", 0x17, {}, 1},
        {"small number then a string", 0x18, {}, 1},
        {"another column", 0x19, {0x1A, 0, 5, 0, 9, 0, 1, 3, 0}, 0},
        {"a label next", 0x19, {0x16, 0, 5, 0, 9, 0, 1, 2, 0}, 0},
        {"string cut short", 0x19, {0x1A, 0, 5, 0, 9, 0}, 0},
        {"nothing after", 0x19, {0xFF}, 0},
        {"a label is no number", 0x16, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f;
        PutRecord(f, c.type, Cat(Address(9, 1, 2), Extended(0, 0xFFFF)));
        if (c.next.empty()) {
            PutRecord(f, 0x1A, Cat(Address(9, 1, 2), Text("abc")));
        } else if (c.next != std::vector<uint8_t>{0xFF}) {
            // Raw bytes are inserted because PutRecord takes a payload, while the case of the
            // short string needs a header that promises 5 bytes with just 2 behind it.
            f.insert(f.end(), c.next.begin(), c.next.end());
        }
        Records r(f);
        r.Next();
        EXPECT_EQ(CNumber::FollowedByString(r.rec.get()), c.expected) << c.what;
        // Looking ahead reads nothing.
        EXPECT_EQ(r.rec->GetRecordType(), c.type);
        if (c.expected) {
            // The string must still be there to be read normally after the look ahead.
            ASSERT_EQ(r.rec->GetNextRecord(), 1);
            EXPECT_EQ(r.rec->GetRecordType(), 0x1A);
        }
    }
    // Without a reader the answer is no, so callers need not check first.
    EXPECT_EQ(CNumber::FollowedByString(nullptr), 0);
}

TEST(Number, SentToTheHostCell) {
    qphost::Host host;
    qphost::Session session(host, true);
    static int anchor;
    const HINSTANCE instance = W16_RegisterModule(&anchor);
    RegisterStringTable(instance);
    {
        auto bb = std::make_unique<CFBlackBox>(session.Window(), session.ParamBlock(), instance, 1);
        BLACKBOX = bb.get();
        bb->Init();
        // Only ordinary numbers outside a merge get right alignment; special values and merged
        // numbers leave none pending. A blank is sent as one space, while a code that is not
        // known, such as 0x12, sends nothing.
        struct Case {
            const char* what;
            std::vector<uint8_t> value;
            int16_t merge;
            const char* starts;  // the text sent begins so
            int alignment;
        } cases[] = {
            {"blank", Extended(0, 0xFFFF), 0, " ", 99},
            {"error", Extended(0xC0ull << 56, 0xFFFF), 0, "ERR", 99},
            {"not available", Extended(0xD0ull << 56, 0xFFFF), 1, "NA", 99},
            {"string", Extended(0xE0ull << 56, 0xFFFF), 0, "String", 99},
            {"unknown code", Extended(0x12ull << 56, 0xFFFF), 0, "", 99},
            {"table number", Extended(0xBB80000000000000ull, 0x4009), 0, "1500", CFAlignment::RIGHT},
            {"negative, merge", Extended(0xA000000000000000ull, 0xC000), 1, "-2.5", 99},
            {"negative, table", Extended(0xA000000000000000ull, 0xC000), 0, "-2.5", CFAlignment::RIGHT},
        };
        for (const Case& c : cases) {
            std::vector<uint8_t> f;
            PutRecord(f, 0x17, Cat(Address(0, 0, 0), c.value));
            Records r(f);
            CCell cell(0);
            // The merge flag is passed both here and to SendNumberToHost, and the two have to
            // agree, since one builds the text and the other sends it.
            CFloatNum n(&r.Next(), nullptr, &cell, bb.get(), c.merge);
            CFText cellText(CFText::kCell);
            n.SendNumberToHost(&cell, &cellText, bb.get(), c.merge, nullptr);
            const std::string sent = Buffered(cellText);
            EXPECT_EQ(sent.substr(0, std::strlen(c.starts)), c.starts) << c.what << ": " << sent;
            // An empty expected start matches any text, so this case needs its own check that
            // nothing was sent.
            if (*c.starts == 0) {
                EXPECT_EQ(sent, "") << c.what;
            }
            EXPECT_EQ(PendingAlignment(cellText), c.alignment) << c.what;
        }
        // The small number sends its value the same way.
        std::vector<uint8_t> f;
        // The word 0x0030 has bit 0 clear and unpacks to 48 / 2, so the text is 24 without
        // decimals.
        PutRecord(f, 0x18, Cat(Address(0, 0, 0), {0x30, 0x00}));
        Records r(f);
        CCell cell(0);
        CSmallNum n(&r.Next(), nullptr, &cell, bb.get(), 1);
        CFText cellText(CFText::kCell);
        n.SendNumberToHost(&cell, &cellText, bb.get(), 1, nullptr);
        EXPECT_EQ(Buffered(cellText), "24");
        // The order of the ending matters: the global is cleared first, then the block's end
        // destroys bb, and only then are the module it was given unregistered and the session
        // finished.
        BLACKBOX = nullptr;
    }
    W16_UnregisterModule(instance);
    EXPECT_TRUE(session.Finish().empty());
}

}  // namespace
