// The import range: range texts, macro parameters, named ranges of the
// worksheet, the in-range test and message 1022.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/messages.h"
#include "celsiokq3/range_choice.h"
#include "celsiokq3/record.h"
#include "filtlib/char_set.h"
#include "filtlib/double_list.h"
#include "filtlib/instance.h"
#include "host/qphost.h"
#include "win16/win16.h"

namespace {

using kq3::CCell;
using kq3::CRangeDefinition;

// The functions under test take text as unsigned char, so literals and string data are cast here.
// Nothing is copied, so the pointer lives only as long as the text passed in.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
std::string Name(const CRangeDefinition& r) { return reinterpret_cast<const char*>(r.GetName()); }

// The six numbers of a range, worksheet before row before column for each corner. They are
// zero-based: cell B:C4 is worksheet 1, row 3, column 2.
struct Box {
    int w1, r1, c1, w2, r2, c2;
};
Box Corners(const CRangeDefinition& r) {
    return {r.FirstCell.GetWorksheet(), r.FirstCell.GetRow(), r.FirstCell.GetColumn(),
            r.LastCell.GetWorksheet(),  r.LastCell.GetRow(),  r.LastCell.GetColumn()};
}
// Comparing corners as text needs no equality operator for Box, and a failed check prints all six
// numbers of both sides at once.
std::string Show(const Box& b) {
    return "(" + std::to_string(b.w1) + "," + std::to_string(b.r1) + "," + std::to_string(b.c1) +
           ")-(" + std::to_string(b.w2) + "," + std::to_string(b.r2) + "," + std::to_string(b.c2) +
           ")";
}
// A new range spans everything.
const Box kEverything{0, 0, 0, 255, 65535, 255};
// No worksheet given: first 255, last 0.
constexpr int N = kq3::kNoWorksheet;

// ---- range texts -----------------------------------------------------------------

struct RangeCase {
    // The text is also the expected name: the test compares GetName with its first 15 characters.
    const char* text;
    bool name;  // taken as a range name (match flag set, corners as before)
    // For names and malformed texts this is kEverything, since the test parses into a new range
    // and such texts leave the corners alone.
    Box box;
};

// Letters count as a base-26 number without a zero, so AA is column 26 and IV is 9 * 26 + 22 - 1 =
// 255, the last column. Rows lose one: IV8193 gives row 8192, and A8194 is already taken as a
// name. Where the corners lie on one worksheet, or name none, rows and columns are sorted
// separately, so a text may start at any corner of the block.
const RangeCase kRanges[] = {
    // Two cells, no worksheet: rows and columns each in order.
    {"A1..C3", false, {N, 0, 0, 0, 2, 2}},
    {"C3..A1", false, {N, 0, 0, 0, 2, 2}},
    {"B5..A9", false, {N, 4, 0, 0, 8, 1}},  // mixed: rows 5-9, columns A-B
    {"A9..B5", false, {N, 4, 0, 0, 8, 1}},
    {"a5..c1", false, {N, 0, 0, 0, 4, 2}},
    {"b3..d9", false, {N, 2, 1, 0, 8, 3}},
    {"A1.C3", false, {N, 0, 0, 0, 2, 2}},   // any run of dots separates
    {"A1...C3", false, {N, 0, 0, 0, 2, 2}},
    {"AA1..IV8193", false, {N, 0, 26, 0, 8192, 255}},
    {"Z2..AB2", false, {N, 1, 25, 0, 1, 27}},
    // A single cell is both corners.
    {"D7", false, {N, 6, 3, 0, 6, 3}},
    {"B:C4", false, {1, 3, 2, 1, 3, 2}},
    // Worksheets.
    {"A:A1..B:C5", false, {0, 0, 0, 1, 4, 2}},
    {"B:C5..A:A1", false, {0, 0, 0, 1, 4, 2}},
    {"A:C5..B:A1", false, {0, 4, 2, 1, 0, 0}},  // corners of two worksheets stay whole
    {"A:C5..A:B1", false, {0, 0, 1, 0, 4, 2}},
    {"A:A1..C5", false, {0, 0, 0, 0, 4, 2}},     // one worksheet given: both corners
    {"A1..B:C5", false, {1, 0, 0, 1, 4, 2}},
    {"C:", false, {2, 0, 0, 2, 65535, 255}},
    {"c", false, {2, 0, 0, 2, 65535, 255}},
    {"A:..C:", false, {0, 0, 0, 2, 65535, 255}},
    {"C:..A:", false, {0, 0, 0, 2, 65535, 255}},
    {"A:B2..C:", false, {0, 1, 1, 2, 65535, 255}},
    {"C:..A:B2", false, {0, 1, 1, 2, 65535, 255}},
    {"B:..B:C3", false, {1, 0, 0, 1, 65535, 255}},
    {"IV:A1", false, {255, 0, 0, 255, 0, 0}},
    // Names.
    {"IW1..A1", true, kEverything},  // a column past IV
    {"A1..IW1", true, kEverything},
    {"IW:A1", true, kEverything},
    {"ZZ9", true, kEverything},
    {"Profits", true, kEverything},
    {"TAX", true, kEverything},
    {"A0", true, kEverything},
    {"ABC1", true, kEverything},
    {"A8194", true, kEverything},
    {"A99999999999", true, kEverything},
    {"12", true, kEverything},   // a row without a column
    {"A1..5", true, kEverything},
    // Malformed.
    {"A1..", true, kEverything},
    {"..A1", true, kEverything},
    {"..", true, kEverything},
    {"A1..B2..C3", true, kEverything},
    {"$A$1", true, kEverything},
    {"A 1", true, kEverything},
    {"A1:", true, kEverything},
    {":A1", true, kEverything},
    {"A:B:C1", true, kEverything},
    {"A1..C3x", true, kEverything},
};

// The return value is 0 for cell ranges and names alike, so a caller can tell them apart only by
// the match flag.
TEST(GetRangeFromBuffer, RangeTexts) {
    for (const RangeCase& c : kRanges) {
        // A range per case matters: a name leaves the corners as they were, so a shared object
        // would carry over those of the previous case.
        CRangeDefinition range;
        EXPECT_EQ(kq3::GetRangeFromBuffer(U(c.text), &range), 0) << c.text;
        EXPECT_EQ(range.NeedToMatchName() != 0, c.name) << c.text;
        EXPECT_EQ(Show(Corners(range)), Show(c.box)) << c.text;
        // The raw text is stored as the name even when it parsed as cells: D7 sets both corners
        // and also the name "D7".
        EXPECT_EQ(Name(range), std::string(c.text).substr(0, 15)) << c.text;
    }
}

// The 21 letters are cut to 15, which drops the "s" of Profits and the whole of Total. The
// shortened text still sets the match flag.
TEST(GetRangeFromBuffer, NamesKeepFifteenCharacters) {
    CRangeDefinition range;
    kq3::GetRangeFromBuffer(U("QuarterlyProfitsTotal"), &range);
    EXPECT_EQ(Name(range), "QuarterlyProfit");
    EXPECT_TRUE(range.NeedToMatchName());
}

TEST(GetRangeFromBuffer, EmptyOrNullTextLeavesTheRange) {
    CRangeDefinition range;
    // Name, flag and first corner get values a new range does not have, so a call that reset them
    // to defaults would be noticed.
    range.SetName(U("Before"));
    range.SetNeedToMatchName(1);
    range.FirstCell.SetCell(1, 2, 3);
    for (const unsigned char* text : {U(""), static_cast<const unsigned char*>(nullptr)}) {
        EXPECT_EQ(kq3::GetRangeFromBuffer(text, &range), 0);
        EXPECT_EQ(Name(range), "Before");
        EXPECT_TRUE(range.NeedToMatchName());
        // The first corner is the one set above, the last is still that of a new range.
        EXPECT_EQ(Show(Corners(range)), Show({1, 2, 3, 255, 65535, 255}));
    }
    // A null range is accepted too and gives the same 0.
    EXPECT_EQ(kq3::GetRangeFromBuffer(U("A1"), nullptr), 0);
}

// One object may be parsed into repeatedly. The second text must undo the flag of the first, or a
// later ResolveRangeName would look for a name "A1..B2".
TEST(GetRangeFromBuffer, ARangeAfterANameClearsTheMatchFlag) {
    CRangeDefinition range;
    kq3::GetRangeFromBuffer(U("Profits"), &range);
    ASSERT_TRUE(range.NeedToMatchName());
    kq3::GetRangeFromBuffer(U("A1..B2"), &range);
    EXPECT_FALSE(range.NeedToMatchName());
    EXPECT_EQ(Show(Corners(range)), Show({N, 0, 0, 0, 1, 1}));
}

// ---- cells in range --------------------------------------------------------------

struct HoldCase {
    // Corners are stored exactly as given, without passing through OrderRangeCorners, so they must
    // already be in order.
    Box range;
    int w, r, c;
    bool in;
};

// On the first worksheet of a longer range a cell needs at least the row and the column of the
// first corner; on the last worksheet at most those of the last corner. Row and column are tested
// separately, not in reading order: with last corner (1,4,2) the cell (1,0,3) is out, though its
// row 0 comes before row 4, because column 3 is past 2. Worksheets in between have no row or
// column limit.
const HoldCase kHolds[] = {
    // One worksheet: B3..D9.
    {{0, 2, 1, 0, 8, 3}, 0, 2, 1, true},
    {{0, 2, 1, 0, 8, 3}, 0, 8, 3, true},
    {{0, 2, 1, 0, 8, 3}, 0, 5, 2, true},
    {{0, 2, 1, 0, 8, 3}, 0, 1, 2, false},
    {{0, 2, 1, 0, 8, 3}, 0, 9, 2, false},
    {{0, 2, 1, 0, 8, 3}, 0, 5, 0, false},
    {{0, 2, 1, 0, 8, 3}, 0, 5, 4, false},
    {{0, 2, 1, 0, 8, 3}, 1, 5, 2, false},
    // A:A1..B:C5: worksheet 0 from A1 on, worksheet 1 up to C5.
    {{0, 0, 0, 1, 4, 2}, 0, 100, 200, true},
    {{0, 0, 0, 1, 4, 2}, 1, 4, 2, true},
    {{0, 0, 0, 1, 4, 2}, 1, 5, 0, false},
    {{0, 0, 0, 1, 4, 2}, 1, 0, 3, false},
    {{0, 0, 0, 1, 4, 2}, 2, 0, 0, false},
    // Three worksheets: the middle one whole.
    {{0, 3, 2, 2, 1, 1}, 1, 65535, 255, true},
    {{0, 3, 2, 2, 1, 1}, 0, 2, 5, false},
    {{0, 3, 2, 2, 1, 1}, 0, 3, 1, false},
    {{0, 3, 2, 2, 1, 1}, 0, 3, 2, true},
    {{0, 3, 2, 2, 1, 1}, 2, 1, 1, true},
    {{0, 3, 2, 2, 1, 1}, 2, 2, 0, false},
    // A new range holds every cell.
    {kEverything, 255, 65535, 255, true},
    {kEverything, 0, 0, 0, true},
};

TEST(RangeHoldsCell, Cells) {
    for (const HoldCase& h : kHolds) {
        CRangeDefinition range;
        range.FirstCell.SetCell(h.range.w1, h.range.r1, h.range.c1);
        range.LastCell.SetCell(h.range.w2, h.range.r2, h.range.c2);
        CCell cell(0);
        cell.SetCell(h.w, h.r, h.c);
        EXPECT_EQ(kq3::RangeHoldsCell(range, cell) != 0, h.in)
            << Show(h.range) << " cell " << h.w << "," << h.r << "," << h.c;
    }
}

// On one worksheet rows and columns are sorted independently, so (8,1)-(4,3) becomes (4,1)-(8,3),
// two corners that were not in the input. Across worksheets the cells are swapped whole:
// (2,1,1)-(0,5,5) becomes (0,5,5)-(2,1,1), with row 5 still ahead of row 1. Sorting rows there
// would change which cells the outer worksheets contribute.
TEST(OrderRangeCorners, WorksheetsWholeRowsAndColumnsEachOnOne) {
    const struct {
        Box in, out;
    } cases[] = {
        {{0, 8, 1, 0, 4, 3}, {0, 4, 1, 0, 8, 3}},
        {{0, 4, 3, 0, 8, 1}, {0, 4, 1, 0, 8, 3}},
        {{2, 1, 1, 0, 5, 5}, {0, 5, 5, 2, 1, 1}},
        {{0, 5, 5, 2, 1, 1}, {0, 5, 5, 2, 1, 1}},
    };
    for (const auto& c : cases) {
        CRangeDefinition range;
        range.FirstCell.SetCell(c.in.w1, c.in.r1, c.in.c1);
        range.LastCell.SetCell(c.in.w2, c.in.r2, c.in.c2);
        kq3::OrderRangeCorners(&range);
        EXPECT_EQ(Show(Corners(range)), Show(c.out)) << Show(c.in);
    }
}

// ---- macro parameters ------------------------------------------------------------

TEST(GetMacroField, FieldsEndAtOneOrNul) {
    // The length 19 is given because the text holds a NUL, at which a plain literal would end: 5 +
    // 1 + 6 + 1 + 5 + 1. The literal is split after \x01 since the hex escape would otherwise
    // swallow the following "A1".
    const std::string params("range\x01" "A1..C5\0third\x01", 19);
    unsigned char field[32];
    // Fields count from 1. Index 0 and an index past the last field give an empty text and length
    // 0, so a caller can't tell a missing field from an empty one.
    const struct {
        uint16_t index;
        const char* text;
    } cases[] = {{1, "range"}, {2, "A1..C5"}, {3, "third"}, {4, ""}, {9, ""}, {0, ""}};
    for (const auto& c : cases) {
        // The result is the field's length without its closing NUL, hence the comparison with
        // strlen.
        EXPECT_EQ(kq3::GetMacroField(U(params.data()), static_cast<uint16_t>(params.size()), c.index,
                                     field, sizeof field),
                  std::strlen(c.text))
            << c.index;
        EXPECT_STREQ(reinterpret_cast<char*>(field), c.text) << c.index;
    }
}

// Two limits apply, and the smaller wins: a field keeps at most 27 characters, and the buffer must
// have room for the NUL. With 64 bytes 40 letters become 27, with 5 bytes they become 4.
TEST(GetMacroField, FieldsAreCutAndBounded) {
    const std::string longField(40, 'x');
    unsigned char field[64];
    EXPECT_EQ(kq3::GetMacroField(U(longField.data()), 40, 1, field, sizeof field), 27);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field)), std::string(27, 'x'));
    EXPECT_EQ(kq3::GetMacroField(U(longField.data()), 40, 1, field, 5), 4);
    EXPECT_STREQ(reinterpret_cast<char*>(field), "xxxx");
    // No end byte inside the size: the field ends with the bytes.
    const char bytes[] = {'m', 'e', 'r', 'g', 'e', 'Z'};
    // The size passed is 5, so the Z behind it must not show up in the field.
    EXPECT_EQ(kq3::GetMacroField(U(bytes), 5, 1, field, sizeof field), 5);
    EXPECT_STREQ(reinterpret_cast<char*>(field), "merge");
    EXPECT_EQ(kq3::GetMacroField(U(bytes), 5, 2, field, sizeof field), 0);
}

struct MacroCase {
    // A std::string, since one case has a NUL between its fields and its size must count past it.
    std::string params;
    int16_t request;
    bool merge;
    bool name;
    // Corners after the call, starting from a new range. kEverything means the call left them
    // alone.
    Box box;
};

// The first field picks the request, compared without regard to case but as a whole word, so
// "merged" is MACRO_OTHER. The second field is used for a range request only. A text without
// worksheet gets the active one in both corners: "B5..A9" parses to (255,4,0)-(0,8,1) and ends as
// (3,4,0)-(3,8,1). A worksheet in the text wins over the active one, and a name keeps the corners
// of a new range.
TEST(ApplyMacroParams, MergeAndRange) {
    using std::string;
    // Not 0 and not a worksheet named in a case, so a 3 in the corners can only come from this
    // argument.
    const uint8_t active = 3;
    const MacroCase cases[] = {
        {"merge", kq3::MACRO_MERGE, true, false, kEverything},
        {"MERGE", kq3::MACRO_MERGE, true, false, kEverything},
        {"Merge\x01" "A1..B2", kq3::MACRO_MERGE, true, false, kEverything},
        {"merged", kq3::MACRO_OTHER, false, false, kEverything},
        {"print\x01" "A1..C5", kq3::MACRO_OTHER, false, false, kEverything},
        {"range\x01" "A1..C5", kq3::MACRO_RANGE, false, false, {3, 0, 0, 3, 4, 2}},
        {string("RANGE\0b3..d9", 12), kq3::MACRO_RANGE, false, false, {3, 2, 1, 3, 8, 3}},
        {"range\x01" "B5..A9", kq3::MACRO_RANGE, false, false, {3, 4, 0, 3, 8, 1}},
        {"range\x01" "B:A1..B:C3", kq3::MACRO_RANGE, false, false, {1, 0, 0, 1, 2, 2}},
        {"range\x01" "Profits", kq3::MACRO_RANGE, false, true, kEverything},
        {"range\x01" "IW1..A1", kq3::MACRO_RANGE, false, true, kEverything},
        {"range", kq3::MACRO_RANGE, false, false, kEverything},
        {"range\x01", kq3::MACRO_RANGE, false, false, kEverything},
    };
    for (const MacroCase& c : cases) {
        CRangeDefinition range;
        // Cleared for each case, so a request other than merge must leave it 0 or the check below
        // fails.
        int16_t merge = 0;
        EXPECT_EQ(kq3::ApplyMacroParams(U(c.params.data()), static_cast<uint16_t>(c.params.size()),
                                        active, &range, &merge),
                  c.request)
            << c.params;
        EXPECT_EQ(merge != 0, c.merge) << c.params;
        EXPECT_EQ(range.NeedToMatchName() != 0, c.name) << c.params;
        EXPECT_EQ(Show(Corners(range)), Show(c.box)) << c.params;
    }
}

// A null pointer with a nonzero size and a zero size with real text both count as no parameters,
// and the merge flag stays as it was.
TEST(ApplyMacroParams, NoParameters) {
    CRangeDefinition range;
    int16_t merge = 0;
    EXPECT_EQ(kq3::ApplyMacroParams(nullptr, 5, 0, &range, &merge), kq3::MACRO_NONE);
    EXPECT_EQ(kq3::ApplyMacroParams(U("merge"), 0, 0, &range, &merge), kq3::MACRO_NONE);
    EXPECT_EQ(merge, 0);
}

// Parser, worksheet filling and in-range test are run together. Without the filling, the corners
// 255 and 0 would describe no usable worksheet span.
TEST(ApplyMacroParams, TheMixedRangeHoldsItsBlockOnTheActiveWorksheet) {
    CRangeDefinition range;
    const std::string params = "range\x01" "B5..A9";
    // The merge output is optional: a range request runs with a null pointer there.
    kq3::ApplyMacroParams(U(params.data()), static_cast<uint16_t>(params.size()), 2, &range, nullptr);
    // The block is A5..B9 on worksheet 2. The cells probe two corners, the inside, one step past
    // the right and bottom edges, and the same cell on both neighbouring worksheets.
    const struct {
        int w, r, c;
        bool in;
    } cells[] = {{2, 4, 0, true}, {2, 8, 1, true}, {2, 6, 1, true}, {2, 6, 2, false},
                 {2, 9, 0, false}, {1, 6, 1, false}, {3, 6, 1, false}};
    for (const auto& x : cells) {
        CCell cell(0);
        cell.SetCell(x.w, x.r, x.c);
        EXPECT_EQ(kq3::RangeHoldsCell(range, cell) != 0, x.in) << x.w << "," << x.r << "," << x.c;
    }
}

// State 2 alone gives 0; the rest, an unknown 99 included, give 3. An unexpected state thus ends
// up with the same result as a finished import.
TEST(ImportResultForState, OnlyAFinishedMergeRowCallsAgain) {
    // NO_VALUE, FINISHED, NEED_TO_RETURN, NO_DATA_SENT, MYPASSWORD, unknown.
    const struct {
        int16_t state, result;
    } cases[] = {{0, 3}, {1, 3}, {2, 0}, {3, 3}, {4, 3}, {99, 3}};
    for (const auto& c : cases) EXPECT_EQ(kq3::ImportResultForState(c.state), c.result) << c.state;
}

// ---- named ranges and message 1022 (on the real host) ----------------------------

const int kModuleAnchor = 0;  // registers the test's string module

// Sets up a host, a session and a black box for tests that need a character set or show messages.
// Each object is built from the one before, so the order in SetUp is fixed and TearDown releases
// them backwards.
class NamedRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        qphost::HostOptions options;
        options.appDir = QP_APP_DIR;
        host_ = std::make_unique<qphost::Host>(options);
        session_ = std::make_unique<qphost::Session>(*host_);
        bb_ = std::make_unique<CFBlackBox>(session_->Window(), session_->ParamBlock(), 0, 1);
        ASSERT_TRUE(bb_->IsUsable());
        charSet_ = std::make_unique<CFCharSet>(bb_->GetFiltInfo()->FileCallBackHandle(), WIN_ANSI);
        ASSERT_TRUE(charSet_->IsValid());
        module_ = W16_RegisterModule(&kModuleAnchor);
        ASSERT_NE(module_, 0);
        kq3::RegisterStringTable(module_);
        // HINSTANCE_LIB is shared by the whole process, so the old value is kept and TearDown puts
        // it back for the tests that follow.
        savedInstance_ = HINSTANCE_LIB;
        HINSTANCE_LIB = module_;
        // The message box log outlives a single test. Clearing it lets tests count from 0 and read
        // their first box at index 0.
        W16_MessageBoxReset();
    }
    void TearDown() override {
        // Restored before the module is unregistered, so the global never refers to a module that
        // is gone.
        HINSTANCE_LIB = savedInstance_;
        W16_UnregisterModule(module_);
        charSet_.reset();
        bb_.reset();
        if (session_) {
            // Checked after the character set and the black box are released, while the session
            // still exists.
            EXPECT_TRUE(session_->Finish().empty());
        }
        session_.reset();
    }

    // A current record of the given type and payload.
    void SetRecord(uint16_t type, const std::vector<uint8_t>& payload) {
        record_.SetRecord(type, payload.data(), static_cast<uint16_t>(payload.size()));
    }
    // A 0x09 payload: name of 14 bytes at 2, corners at 18-25.
    static std::vector<uint8_t> NamedRange(const char* name, Box b) {
        // Bytes not written below stay 0, so a name shorter than 14 bytes is padded with NULs and
        // bytes 16 and 17 are 0.
        std::vector<uint8_t> p(26, 0);
        std::memcpy(p.data() + 2, name, std::min<size_t>(std::strlen(name), 14));
        // Rows take two bytes, low byte first, while worksheet and column take one each. The order
        // is row, worksheet, column, unlike Box: row 9 on worksheet 2, column 4 is stored as 9, 0,
        // 2, 4.
        p[18] = static_cast<uint8_t>(b.r1), p[19] = static_cast<uint8_t>(b.r1 >> 8);
        p[20] = static_cast<uint8_t>(b.w1), p[21] = static_cast<uint8_t>(b.c1);
        p[22] = static_cast<uint8_t>(b.r2), p[23] = static_cast<uint8_t>(b.r2 >> 8);
        p[24] = static_cast<uint8_t>(b.w2), p[25] = static_cast<uint8_t>(b.c2);
        return p;
    }
    static std::vector<uint8_t> SheetName(uint8_t worksheet, const std::string& name) {
        // Four bytes of header, the name, and one more zero byte that ends it.
        std::vector<uint8_t> p(4 + name.size() + 1, 0);
        p[0] = 0xB0, p[1] = 0x36, p[2] = worksheet;  // subtype 14000
        std::memcpy(p.data() + 4, name.data(), name.size());
        return p;
    }

    // Members are destroyed in reverse order of declaration, so the host, never reset in TearDown,
    // goes after what was built on it.
    std::unique_ptr<qphost::Host> host_;
    std::unique_ptr<qphost::Session> session_;
    std::unique_ptr<CFBlackBox> bb_;
    std::unique_ptr<CFCharSet> charSet_;
    HINSTANCE module_ = 0;
    HINSTANCE savedInstance_ = 0;
    kq3::CMyFileIO io_{nullptr, nullptr};
    // Holds the address of io_, which therefore has to be declared first.
    kq3::CCelsioRecord record_{&io_};
};

// Type 0x09 brings its own corners, which come out ordered; type 0x1B with subtype 14000 spans its
// whole worksheet, rows 0-65535 and columns 0-255. Names are converted by the character set: in
// group 1 byte 0x82 becomes 0xE9, and the 0x01 before it is dropped. Sheet names are cut to 15
// characters. A payload one byte short, another subtype or another type gives null, even when the
// remaining bytes look like a range.
TEST_F(NamedRangeTest, FromRecords) {
    const struct {
        uint16_t type;
        std::vector<uint8_t> payload;
        uint8_t group;
        const char* name;  // null: no range
        Box box;
    } cases[] = {
        {0x09, NamedRange("Sales", {0, 1, 1, 0, 9, 4}), 0, "Sales", {0, 1, 1, 0, 9, 4}},
        {0x09, NamedRange("Back", {0, 9, 1, 0, 1, 4}), 0, "Back", {0, 1, 1, 0, 9, 4}},
        {0x09, NamedRange("Sheets", {2, 0, 0, 1, 7, 7}), 0, "Sheets", {1, 7, 7, 2, 0, 0}},
        {0x09, NamedRange("FourteenChars!", {0, 0, 0, 0, 0, 0}), 0, "FourteenChars!", {0, 0, 0, 0, 0, 0}},
        {0x09, NamedRange("Caf\x01\x82", {0, 0, 0, 0, 0, 0}), 1, "Caf\xE9", {0, 0, 0, 0, 0, 0}},
        {0x1B, SheetName(2, "Budget"), 0, "Budget", {2, 0, 0, 2, 65535, 255}},
        {0x1B, SheetName(1, "Very long sheet name"), 0, "Very long sheet", {1, 0, 0, 1, 65535, 255}},
        {0x1B, SheetName(4, "\x82t\x82"), 1, "\xE9t\xE9", {4, 0, 0, 4, 65535, 255}},
        {0x09, std::vector<uint8_t>(25, 0), 0, nullptr, {}},           // short
        {0x1B, {0xD7, 0x07, 0, 0, 'x', 0}, 0, nullptr, {}},            // row heights
        {0x16, NamedRange("Label", {0, 0, 0, 0, 0, 0}), 0, nullptr, {}},
    };
    for (const auto& c : cases) {
        SetRecord(c.type, c.payload);
        // The caller owns the returned range, so it goes straight into a unique_ptr.
        std::unique_ptr<CRangeDefinition> range(kq3::NewNamedRange(record_, *charSet_, c.group));
        if (c.name == nullptr) {
            EXPECT_EQ(range, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(range, nullptr) << c.name;
        EXPECT_EQ(Name(*range), c.name);
        // A range read from the file already has its cells. The flag belongs to ranges still
        // waiting for a lookup.
        EXPECT_FALSE(range->NeedToMatchName()) << c.name;
        EXPECT_EQ(Show(Corners(*range)), Show(c.box)) << c.name;
    }
}

TEST_F(NamedRangeTest, ListLookupAndMatch) {
    // Starts null: AddNamedRangeTo creates the list with the first range it adds, which is why it
    // takes the pointer's address. A record without a range returns 0 and creates nothing.
    CFDoubleList* list = nullptr;
    SetRecord(0x16, {});
    EXPECT_EQ(kq3::AddNamedRangeTo(&list, record_, *charSet_, 0), 0);
    EXPECT_EQ(list, nullptr) << "no list for nothing";
    SetRecord(0x09, NamedRange("Sales", {0, 1, 1, 0, 9, 4}));
    EXPECT_EQ(kq3::AddNamedRangeTo(&list, record_, *charSet_, 0), 1);
    SetRecord(0x1B, SheetName(2, "Budget"));
    EXPECT_EQ(kq3::AddNamedRangeTo(&list, record_, *charSet_, 0), 1);
    ASSERT_NE(list, nullptr);
    // Ownership is taken after the last add, since those calls work through the raw pointer.
    std::unique_ptr<CFDoubleList> owner(list);

    EXPECT_EQ(Name(*kq3::FindNamedRange(list, U("SALES"))), "Sales");
    EXPECT_EQ(Name(*kq3::FindNamedRange(list, U("budget"))), "Budget");
    // Case is ignored, but the whole name has to match; a leading part is not enough.
    EXPECT_EQ(kq3::FindNamedRange(list, U("Sale")), nullptr);
    EXPECT_EQ(kq3::FindNamedRange(nullptr, U("Sales")), nullptr);

    CRangeDefinition range;
    kq3::GetRangeFromBuffer(U("sales"), &range);
    // On a match the corners of the listed range are taken over and the flag is cleared, so the
    // range can be used like one typed as cells.
    EXPECT_EQ(kq3::ResolveRangeName(&range, list, bb_.get()), 1);
    EXPECT_FALSE(range.NeedToMatchName());
    EXPECT_EQ(Show(Corners(range)), Show({0, 1, 1, 0, 9, 4}));
    EXPECT_EQ(W16_MessageBoxCount(), 0);

    // A range that is no name: nothing to match.
    CRangeDefinition cells;
    kq3::GetRangeFromBuffer(U("A1..B2"), &cells);
    // Without the flag the call returns 1 and touches nothing; even the corners' missing worksheet
    // stays 255 and 0.
    EXPECT_EQ(kq3::ResolveRangeName(&cells, list, bb_.get()), 1);
    EXPECT_EQ(Show(Corners(cells)), Show({N, 0, 0, 0, 1, 1}));
    EXPECT_EQ(W16_MessageBoxCount(), 0);
}

// A null list behaves like one without the name: the result is 0 and one box appears. Since the
// corners are still those of a new range, the import covers everything.
TEST_F(NamedRangeTest, AnUnknownNameShowsMessage1022AndKeepsTheRange) {
    CRangeDefinition range;
    kq3::GetRangeFromBuffer(U("Profits"), &range);
    EXPECT_EQ(kq3::ResolveRangeName(&range, nullptr, bb_.get()), 0);
    ASSERT_EQ(W16_MessageBoxCount(), 1);
    const W16MessageBoxRecord* box = W16_MessageBoxAt(0);
    // The blank before the closing quote belongs to the message text, as the unfilled "%s " in
    // MessageTexts shows.
    EXPECT_STREQ(box->text, "Can not import range. Named range \"Profits \" does not exist.");
    EXPECT_STREQ(box->caption, "Celsio Import");
    EXPECT_EQ(box->style, static_cast<uint16_t>(MB_ICONSTOP));
    EXPECT_EQ(Show(Corners(range)), Show(kEverything)) << "the whole file is imported";
    EXPECT_FALSE(range.NeedToMatchName()) << "the name is looked up once";
    // With the flag cleared by the failed lookup, a second call counts as nothing to match: it
    // returns 1 and shows no further box.
    EXPECT_EQ(kq3::ResolveRangeName(&range, nullptr, bb_.get()), 1);
    EXPECT_EQ(W16_MessageBoxCount(), 1);
}

// The name replaces %s, and the result is cut to the buffer: size 40 leaves 39 characters, 35 up
// to the opening quote and then ABCD. Without a name %s stays as it is, a text without %s ignores
// the name, and an unknown id gives an empty text of length 0.
TEST_F(NamedRangeTest, MessageTexts) {
    CRangeDefinition range;
    range.SetName(U("ABCDEFGHIJKLMNO"));
    unsigned char text[200];
    const struct {
        uint16_t id;
        const CRangeDefinition* range;
        uint16_t size;
        const char* text;
    } cases[] = {
        {1022, &range, 200, "Can not import range. Named range \"ABCDEFGHIJKLMNO \" does not exist."},
        {1022, &range, 40, "Can not import range. Named range \"ABCD"},
        {1022, nullptr, 200, "Can not import range. Named range \"%s \" does not exist."},
        {1001, &range, 200, "Can not import a password protected spreadsheet."},
        {1018, nullptr, 200, " "},
        {1012, nullptr, 200, "Nov"},
        {999, &range, 200, ""},
    };
    for (const auto& c : cases) {
        // Filling the buffer with x means the closing NUL has to come from the call itself, not
        // from earlier contents.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(kq3::BuildMessageText(c.id, c.range ? c.range->GetName() : nullptr, text, c.size), std::strlen(c.text)) << c.id;
        EXPECT_STREQ(reinterpret_cast<char*>(text), c.text) << c.id;
    }
}

TEST_F(NamedRangeTest, NoMessageWithoutABlackBox) {
    EXPECT_EQ(kq3::DoMessageBox(1001, 1000, 0, nullptr, nullptr), 0);
    EXPECT_EQ(W16_MessageBoxCount(), 0);
    // The same id with a black box does show its text, so the silence above comes from the null
    // pointer and not from the id.
    kq3::DoMessageBox(1001, 1000, 0, bb_.get(), nullptr);
    ASSERT_EQ(W16_MessageBoxCount(), 1);
    EXPECT_STREQ(W16_MessageBoxAt(0)->text, "Can not import a password protected spreadsheet.");
}

}  // namespace
