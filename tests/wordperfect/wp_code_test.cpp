// Function-code objects: the length tables, the write format against
// hand-written bytes, and reading data from the input and from code
// strings, whole, short or unallocatable.
#include "wordperfect/wp_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/wordperfect/wp5_test_host.h"
#include "win16/win16.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using wp5test::TestHost;
using Blob = std::vector<uint8_t>;

namespace {

// A conversion of the given mode whose first stream is open; the state is
// the module's while the fixture lives.
struct Conversion {
    // The comma expression fills the document before the state is given the host's info. It relies
    // on host being declared before state, because members are built in that order. Open must come
    // before SetWPState only in so far as tests expect both done.
    Conversion(int16_t mode, const Blob& document = {}) : host(), state((host.document->data = document, &host.info), mode) {
        EXPECT_EQ(state.cpStream->Open(), 0);
        SetWPState(&state);
    }
    ~Conversion() {
        // Both settings outlive the fixture unless undone. An armed allocation failure would hit a
        // later test, and the module would keep pointing at a state that is destroyed right after
        // this body.
        W16_FailAllocationAfter(0);
        SetWPState(nullptr);
    }
    // What the body temporary holds (export).
    const Blob& Written() const { return host.Temporaries().at(1)->data; }

    TestHost host;
    CWPState state;
};

// The data length counts what follows the code byte, the closing copy of the code included: C3
// takes three bytes, code, attribute and code again, so its length is 2.
TEST(CodeLengths, FixedCodesHaveTheirTotalLengthLessOne) {
    const struct {
        uint8_t code;
        uint16_t dataLength;
    } cases[] = {
        {0xC0, 3}, {0xC1, 8}, {0xC2, 10}, {0xC3, 2}, {0xC4, 2}, {0xC5, 4},
        {0xC6, 5}, {0xC7, 6}, {0xC8, 1}, {0xCC, 1}, {0xCF, 1},
    };
    for (const auto& c : cases) {
        CWPFixedCode code(c.code);
        SetFixedCodeLength(&code);
        EXPECT_EQ(code.cDataLength, c.dataLength) << std::hex << int(c.code);
    }
}

TEST(CodeLengths, VariableCodesTakeTheirGroupsDefault) {
    // The length word counts the data plus four closing bytes: the length again, the subfunction
    // and the code. So 4 means no data, and D0/0 with 8 has four data bytes. Length 0 goes with
    // later = 1, a length still to be worked out.
    const struct {
        uint8_t code, subfunction;
        uint16_t length;
        int16_t later;
    } cases[] = {
        {0xD0, 0, 8, 0},    {0xD0, 4, 208, 0},  {0xD0, 11, 247, 0}, {0xD0, 12, 4, 0},
        {0xD1, 1, 35, 0},   {0xD2, 0, 212, 0},  {0xD2, 11, 0, 1},   {0xD2, 17, 57, 0},
        {0xD2, 30, 4, 0},   {0xD3, 7, 7, 0},    {0xD3, 18, 64, 0},  {0xD3, 19, 4, 0},
        {0xD4, 3, 6, 0},    {0xD4, 5, 8, 0},    {0xD5, 2, 0, 1},    {0xD6, 1, 0, 1},
        {0xD6, 2, 4, 0},    {0xD7, 5, 19, 0},   {0xD9, 4, 20, 0},   {0xDA, 6, 121, 0},
        {0xDB, 3, 5, 0},    {0xDC, 3, 4, 0},    {0xDD, 0, 4, 0},    {0xDD, 1, 0, 1},
        {0xDE, 0, 4, 0},    {0xDF, 9, 4, 0},    {0xE0, 0, 4, 0},    {0xFF, 200, 4, 0},
    };
    for (const auto& c : cases) {
        CWPVarCode code(c.code, c.subfunction);
        // A value that is neither 0 nor 1, so the check below shows the flag is written in both
        // cases and not merely left as it was.
        code.cbLengthLater = 7;
        SetVarCodeLength(&code);
        EXPECT_EQ(code.cDataLength, c.length) << std::hex << int(c.code) << "/" << std::dec << int(c.subfunction);
        EXPECT_EQ(code.cbLengthLater, c.later) << std::hex << int(c.code) << "/" << std::dec << int(c.subfunction);
    }
}

// ---- writing -----------------------------------------------------------------------------------

TEST(WriteCode, EachKindWritesItsLayout) {
    uint8_t fixedData[] = {12, 0xC3};
    uint8_t varData[] = {0x11, 0x22, 0x33, 0x44};
    // Longer than the lengths it is used with, so bytes copied beyond the limit would show in the
    // output.
    uint8_t longData[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct Case {
        const char* what;
        int kind;  // 1 var, 2 fixed, 3 single
        uint8_t code, subfunction;
        // For a variable code the output is this length plus 4, the leading code, subfunction and
        // length word: a length of 8 gives 12 bytes.
        uint16_t length;
        uint8_t* data;
        Blob want;
    } cases[] = {
        {"fixed attribute on", 2, 0xC3, 0, 2, fixedData, {0xC3, 0x0C, 0xC3}},
        {"variable with four data bytes", 1, 0xD0, 2, 8, varData,
         {0xD0, 0x02, 0x08, 0x00, 0x11, 0x22, 0x33, 0x44, 0x08, 0x00, 0x02, 0xD0}},
        {"variable writes only length - 4 data bytes", 1, 0xD3, 1, 6, longData,
         {0xD3, 0x01, 0x06, 0x00, 1, 2, 0x06, 0x00, 0x01, 0xD3}},
        {"variable without data writes zeros", 1, 0xD0, 6, 6, nullptr,
         {0xD0, 0x06, 0x06, 0x00, 0, 0, 0x06, 0x00, 0x06, 0xD0}},
        {"variable of length 4 has no data", 1, 0xDE, 0, 4, nullptr, {0xDE, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0xDE}},
        {"single byte", 3, 0x0A, 0, 0, nullptr, {0x0A}},
        {"fixed of data length 1 has no data", 2, 0xC8, 0, 1, longData, {0xC8, 0xC8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conversion conv(CWPState::kModeExport);
        CWPSingleCode single(c.code);
        CWPFixedCode fixed(c.code);
        CWPVarCode var(c.code, c.subfunction, c.data);
        // All three objects are built for each case and only the one of the wanted kind is
        // written. The casts give the arms a common pointer type.
        CWPCode* code = c.kind == 1 ? static_cast<CWPCode*>(&var) : c.kind == 2 ? static_cast<CWPCode*>(&fixed) : &single;
        if (c.kind == 2 && c.data) code->SetCallersData(c.data, c.length);
        // Set last, so that the case's length is what WriteCode sees, whatever the constructor or
        // SetCallersData left there.
        code->cDataLength = c.length;
        EXPECT_EQ(WriteCode(code), 1);
        EXPECT_EQ(conv.Written(), c.want);
    }
}

TEST(WriteCode, PreparedCodesAreZeroFilledToTheirDefaultLength) {
    Conversion conv(CWPState::kModeExport);
    CWPVarCode margins(0xD0, 1);
    ASSERT_EQ(margins.PrepareWrite(), 1);
    EXPECT_EQ(margins.cDataLength, 12);
    ASSERT_NE(margins.cpData, nullptr);
    margins.cpData[0] = 0xAB;
    // Length 12 leaves eight data bytes, so index 7 is the last one that reaches the output as
    // data. WriteCode makes the four closing bytes itself.
    margins.cpData[7] = 0xCD;
    CWPFixedCode tab(0xC1);
    ASSERT_EQ(tab.PrepareWrite(), 1);
    EXPECT_EQ(tab.cDataLength, 8);
    tab.cpData[0] = 0x40;
    EXPECT_EQ(WriteCode(&margins), 1);
    EXPECT_EQ(WriteCode(&tab), 1);
    const Blob want = {0xD0, 0x01, 0x0C, 0x00, 0xAB, 0, 0, 0, 0, 0, 0, 0xCD, 0x0C, 0x00, 0x01, 0xD0,
                       0xC1, 0x40, 0, 0, 0, 0, 0, 0, 0xC1};
    EXPECT_EQ(conv.Written(), want);

    // A length computed later prepares no buffer and says so.
    CWPVarCode table(0xD2, 11);
    // Success does not promise a buffer: with the length left for later, cpData stays null, and a
    // writer has to look at cbLengthLater before storing anything.
    EXPECT_EQ(table.PrepareWrite(), 1);
    EXPECT_EQ(table.cDataLength, 0);
    EXPECT_EQ(table.cbLengthLater, 1);
    EXPECT_EQ(table.cpData, nullptr);
}

TEST(WriteCode, ALengthPastTheOwnedBufferIsPaddedWithZeros) {
    Conversion conv(CWPState::kModeExport);
    CWPVarCode code(0xD3, 7);  // default length 7: a buffer of 7
    ASSERT_EQ(code.PrepareWrite(), 1);
    for (int i = 0; i < 7; ++i) code.cpData[i] = static_cast<uint8_t>(0x10 + i);
    // 14 - 4 asks for ten data bytes. The buffer supplies its seven, and three zeros follow
    // instead of whatever lies behind it in memory.
    code.cDataLength = 14;  // a writer's length beyond the buffer
    EXPECT_EQ(WriteCode(&code), 1);
    const Blob want = {0xD3, 0x07, 0x0E, 0x00, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0, 0,
                       0x0E, 0x00, 0x07, 0xD3};
    EXPECT_EQ(conv.Written(), want);
}

TEST(WriteCode, WithoutAStateNothingIsWritten) {
    // Clears the module's state explicitly, so the result does not depend on which test ran
    // before.
    SetWPState(nullptr);
    CWPSingleCode code(0x0A);
    EXPECT_EQ(WriteCode(&code), 0);
    EXPECT_EQ(WriteCode(nullptr), 0);
}

TEST(PrepareWrite, AFailedAllocationIsReported) {
    Conversion conv(CWPState::kModeExport);
    CWPVarCode code(0xD0, 4);
    // Counts from here: 1 makes the very next allocation fail. It is armed after the conversion
    // and the code are built, so that only the buffer of PrepareWrite is hit.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(code.PrepareWrite(), 0);
    EXPECT_EQ(code.cpData, nullptr);
    EXPECT_EQ(code.HasData(1), 0);
}

// ---- reading -----------------------------------------------------------------------------------

// A variable code's bytes after its code byte: subfunction, length, data,
// the closing bytes.
Blob VarTail(uint8_t code, uint8_t subfunction, const Blob& data) {
    Blob out;
    // Four data bytes give a length of 8 and a tail of 11 bytes: 1 for the subfunction, 2 for the
    // length, 4 of data, then 2, 1 and 1 to close.
    const uint16_t length = static_cast<uint16_t>(data.size() + 4);
    out.push_back(subfunction);
    wp5test::W16(out, length);
    out.insert(out.end(), data.begin(), data.end());
    wp5test::W16(out, length);
    out.push_back(subfunction);
    out.push_back(code);
    return out;
}

TEST(ReadData, FromTheInput) {
    const struct Case {
        const char* what;
        int kind;  // 1 var, 2 fixed
        uint8_t code;
        Blob input;  // after the code byte
        int16_t result;
        uint8_t subfunction;
        uint16_t length;
        Blob data;       // the first bytes of the data, when result is 1
        // A whole variable code ends at 3 + length, here 3 + 8 = 11. One cut short has used up the
        // input, while a length word below 4 stops the reading after the three header bytes.
        uint32_t after;  // the input position afterwards
    } cases[] = {
        {"variable whole", 1, 0xD0, VarTail(0xD0, 2, {1, 2, 3, 4}), 1, 2, 8, {1, 2, 3, 4, 8, 0, 2, 0xD0}, 11},
        {"variable of length 4", 1, 0xDE, VarTail(0xDE, 9, {}), 1, 9, 4, {4, 0, 9, 0xDE}, 7},
        {"variable cut in its data", 1, 0xD0, {2, 8, 0, 1, 2}, 0, 2, 8, {}, 5},
        {"variable cut in its header", 1, 0xD0, {2, 8}, 0, 0, 0, {}, 2},
        {"variable length word below 4", 1, 0xD0, {2, 3, 0, 'a', 'b'}, 0, 2, 3, {}, 3},
        {"fixed whole", 2, 0xC3, {12, 0xC3, 'x'}, 1, 0, 2, {12, 0xC3}, 2},
        {"fixed C8 is two bytes", 2, 0xC8, {0xC8, 'x'}, 1, 0, 1, {0xC8}, 1},
        {"fixed cut", 2, 0xC1, {0, 0, 0}, 0, 0, 8, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Conversion conv(CWPState::kModeImport, c.input);
        CWPFixedCode fixed(c.code);
        CWPVarCode var(c.code, 0);
        CWPCode& code = c.kind == 1 ? static_cast<CWPCode&>(var) : fixed;
        EXPECT_EQ(code.ReadData(), c.result);
        // The flag says that reading the data was tried, not that it worked: the code cut in its
        // data has 1 here and still returns 0. A cut header or a length below 4 never gets that
        // far.
        EXPECT_EQ(code.cbDataRead, c.kind == 2 || c.length >= 4 ? 1 : 0);
        EXPECT_EQ(code.cSubfunction, c.subfunction);
        EXPECT_EQ(code.cDataLength, c.length);
        EXPECT_EQ(conv.state.cpStream->Tell(), c.after);
        EXPECT_EQ(code.HasData(1), c.result);
        if (c.result == 1) {
            ASSERT_TRUE(code.HasData(static_cast<uint32_t>(c.data.size())));
            EXPECT_EQ(Blob(code.cpData, code.cpData + c.data.size()), c.data);
            // HasData is bounded by the data length, so asking for one byte more than the code
            // owns is refused.
            EXPECT_EQ(code.HasData(code.cDataLength + 1u), 0);
        }
        // Read once: a second call reads nothing more.
        EXPECT_EQ(code.ReadData(), c.result);
        EXPECT_EQ(conv.state.cpStream->Tell(), c.after);
    }
}

TEST(ReadData, FromACodeStringTheDataIsUsedInPlace) {
    const struct Case {
        const char* what;
        int kind;
        uint8_t code;
        Blob string;  // after the code byte
        // A whole variable string here needs 11 bytes: with 10 the header is still understood but
        // the data is refused, and with 2 not even the header is.
        uint32_t available;
        int16_t result;
        uint8_t subfunction;
        uint16_t length;
        uint32_t dataOffset;  // where the data starts in the string
    } cases[] = {
        {"variable whole", 1, 0xD0, VarTail(0xD0, 2, {1, 2, 3, 4}), 11, 1, 2, 8, 3},
        {"variable past the string", 1, 0xD0, VarTail(0xD0, 2, {1, 2, 3, 4}), 10, 0, 2, 8, 3},
        {"variable header past the string", 1, 0xD0, VarTail(0xD0, 2, {1, 2, 3, 4}), 2, 0, 0, 0, 0},
        {"variable length word below 4", 1, 0xD0, {5, 2, 0, 0, 0}, 5, 0, 5, 2, 3},
        {"fixed whole", 2, 0xC3, {12, 0xC3}, 2, 1, 0, 2, 0},
        {"fixed past the string", 2, 0xC2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xC2}, 9, 0, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two input bytes are a decoy: had ReadData gone to the stream instead of the string,
        // Tell below would not be 0.
        Conversion conv(CWPState::kModeImport, Blob{'z', 'z'});
        Blob string = c.string;
        {
            // The inner block destroys the code objects before the string is compared, which shows
            // that their destructors leave the caller's memory alone.
            CWPFixedCode fixed(c.code);
            CWPVarCode var(c.code, 0);
            CWPCode& code = c.kind == 1 ? static_cast<CWPCode&>(var) : fixed;
            code.SetCallersData(string.data(), c.available);
            EXPECT_EQ(code.ReadData(), c.result);
            EXPECT_EQ(code.cSubfunction, c.subfunction);
            EXPECT_EQ(code.cDataLength, c.length);
            EXPECT_EQ(code.HasData(1), c.result);
            if (c.result == 1) {
                // For a variable code cpData moves past the subfunction and the length word, three
                // bytes into the string. A fixed code has no header and starts at 0.
                EXPECT_EQ(code.cpData, string.data() + c.dataOffset);
                EXPECT_EQ(code.cbCallersData, 1);
            }
        }
        // The input was not touched; the string outlives the code intact.
        EXPECT_EQ(conv.state.cpStream->Tell(), 0u);
        EXPECT_EQ(string, c.string);
    }
}

TEST(ReadData, AnUnallocatableBufferIsNoData) {
    // Blob(8, 7) is eight bytes of value 7, so the length word is 8 + 4 = 12. The header is read
    // before the buffer is needed, which is why subfunction and length are known in spite of the
    // failure.
    Conversion conv(CWPState::kModeImport, VarTail(0xD0, 1, Blob(8, 7)));
    CWPVarCode code(0xD0, 0);
    W16_FailAllocationAfter(1);
    EXPECT_EQ(code.ReadData(), 0);
    EXPECT_EQ(code.cSubfunction, 1);
    EXPECT_EQ(code.cDataLength, 12);
    EXPECT_EQ(code.cpData, nullptr);
    // Without a buffer even a request for zero bytes is refused, so a true answer means that
    // cpData can be used.
    EXPECT_EQ(code.HasData(0), 0);
}

TEST(ReadData, ExportModeReadsNoVariableData) {
    Conversion conv(CWPState::kModeExport);
    CWPVarCode code(0xD0, 1);
    EXPECT_EQ(code.ReadData(), 0);
    // Unlike a short read in import mode, this refusal does not mark the data as read.
    EXPECT_EQ(code.cbDataRead, 0);
    // A fixed code in export mode is zero-filled.
    CWPFixedCode fixed(0xC2);
    EXPECT_EQ(fixed.ReadData(), 1);
    ASSERT_TRUE(fixed.HasData(10));
    EXPECT_EQ(Blob(fixed.cpData, fixed.cpData + 10), Blob(10, 0));
}

TEST(ReadVarHeader, AKnownSubfunctionIsNotReadAgain) {
    // A code built with its subfunction reads only the length word.
    Conversion conv(CWPState::kModeImport, Blob{0x06, 0x00, 0xAA, 0xBB, 0x06, 0x00, 0x03, 0xD1});
    // Built with subfunction 3, while the codes built with 0 above took theirs from the input. The
    // two length bytes bring the position to 2, and six more, two of data and four closing, to 8.
    CWPVarCode code(0xD1, 3);
    EXPECT_EQ(ReadVarHeader(&code), 1);
    EXPECT_EQ(code.cSubfunction, 3);
    EXPECT_EQ(code.cDataLength, 6);
    EXPECT_EQ(ReadVarHeader(&code), 1);  // once
    EXPECT_EQ(conv.state.cpStream->Tell(), 2u);
    EXPECT_EQ(code.ReadData(), 1);
    EXPECT_EQ(code.cpData[0], 0xAA);
    EXPECT_EQ(conv.state.cpStream->Tell(), 8u);
}

}  // namespace
