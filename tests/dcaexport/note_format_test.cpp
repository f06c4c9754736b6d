// The note format and flag parameters that end an exported master format,
// byte for byte, and the results of their short writes.
#include <gtest/gtest.h>

#include <vector>

#include "dca/master.h"
#include "dca/note_format.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "tests/dcaexport/export_host.h"

namespace {

using dcaexport::B;

// A document stream that takes a budget of bytes, then refuses the rest.
class BudgetStream : public CDCAStreamBuf {
public:
    // The base class gets no callbacks; both overrides keep their bytes in memory and need no
    // host.
    explicit BudgetStream(size_t budget) : CDCAStreamBuf(nullptr), cBudget(budget) {}
    // Returns how many bytes were taken, which falls below count once the budget is used up. The
    // bytes that did fit stay in the record.
    uint16_t Write(const uint8_t* buffer, uint16_t count) override {
        uint16_t n = 0;
        while (n < count && bytes.size() < cBudget) bytes.push_back(buffer[n++]);
        return n;
    }
    // A short introducer gives 6, the code that the short-write cases expect for budget 4.
    int16_t BeginField(const uint8_t* introducer) override { return Write(introducer, 5) == 5 ? 0 : 6; }
    std::vector<uint8_t> bytes;

private:
    size_t cBudget;
};

// The dialect in force while a test makes and writes its master format.
class Dialect {
public:
    // gpVersion points into this object, so the object must outlive whatever reads the dialect.
    // The destructor sets the pointer to null and doesn't restore an earlier one.
    explicit Dialect(int16_t version) {
        cVersion.cVersion = version;
        gpVersion = &cVersion;
    }
    ~Dialect() { gpVersion = nullptr; }

private:
    CDCAVersion cVersion;
};

const std::vector<uint8_t> kContinued = {0x4D, 0xC6, 0x96, 0x96, 0xA3, 0x95, 0x96, 0xA3, 0x85, 0x40,
                                         0xC3, 0x96, 0x95, 0xA3, 0x89, 0x95, 0xA4, 0x85, 0x84, 0x5D};

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The announced length X'51' is 81: 39 bytes, then 20, 2 and 20. The entries starting X'16' count
// their two head bytes and 20 of text, 22 in all.
std::vector<uint8_t> RFTField() {
    return Cat({B({0x00, 0x51, 0xE9, 0x03, 0x00, 0x06, 0x01, 0x01, 0x51, 0x01, 0x00, 0x05, 0x04, 0x6D, 0x00, 0x14,
                   0x08, 0x07, 0x01, 0x01, 0x00, 0x60, 0x00, 0x02, 0x04, 0x10, 0x05, 0x09, 0x03, 0x11, 0x38, 0x03,
                   0x13, 0x09, 0x03, 0x14, 0x38, 0x16, 0x09}),
                kContinued, B({0x16, 0x19}), kContinued});
}

// Here the two 22-byte entries come before the short ones, and a nine-byte sub-vector starting 09
// 12 is added, hence X'5A' = 90 against 81 for RFT.
std::vector<uint8_t> DWField() {
    return Cat({B({0x00, 0x5A, 0xE9, 0x03, 0x00, 0x06, 0x01, 0x01, 0x51, 0x01, 0x00, 0x05, 0x04, 0x6D, 0x00, 0x14,
                   0x08, 0x07, 0x01, 0x01, 0x00, 0x60, 0x00, 0x02, 0x16, 0x09}),
                kContinued, B({0x16, 0x19}), kContinued,
                B({0x04, 0x10, 0x05, 0x09, 0x03, 0x11, 0x38, 0x09, 0x12, 0x00, 0x0B, 0x00, 0x90, 0x01, 0x00, 0xF0,
                   0x03, 0x13, 0x09, 0x03, 0x14, 0x38})});
}

TEST(DcaNoteFormat, MasterFormatsEndWithTheBuiltInFields) {
    // The versions sit on both sides of the boundary: 10 and 18 write the RFT field, 1 and 9 the
    // DW one, whichever of the two kinds the master has.
    struct Case {
        int16_t version;
        uint16_t kind;
        std::vector<uint8_t> field;
    } cases[] = {
        {18, CDCAMasterFormat::kPMF, RFTField()},
        {10, CDCAMasterFormat::kAlternate, RFTField()},
        {9, CDCAMasterFormat::kPMF, DWField()},
        {1, CDCAMasterFormat::kAlternate, DWField()},
    };
    for (const Case& c : cases) {
        // Must stand before NewMasterFormat, as the master is made and written under the dialect
        // in force.
        Dialect dialect(c.version);
        int16_t made = -1;
        CDCAMasterFormat* master = NewMasterFormat(c.kind, &made);
        ASSERT_EQ(made, 0);
        ASSERT_NE(master->NoteFormat(), nullptr);
        // A budget far above the 98 bytes of the longer case, so no write comes up short.
        BudgetStream s(1000);
        EXPECT_EQ(master->NoteFormat()->Write(&s), 0) << c.version;
        EXPECT_EQ(WriteFlagParam(&s, master->cFlagParam), 0);
        const std::vector<uint8_t> expected = Cat({c.field, B({0x00, 0x08, 0xE9, 0x0F, 0x00, 0x03, 0x02, 0x40})});
        EXPECT_EQ(s.bytes, expected) << c.version;
        // The announced length is what was written.
        EXPECT_EQ(c.field[1], c.field.size()) << c.version;
        delete master;
    }
}

TEST(DcaNoteFormat, AFormatUnitSharesItsMastersNoteFormats) {
    Dialect dialect(18);
    int16_t made = -1;
    CDCAMasterFormat* master = NewMasterFormat(CDCAMasterFormat::kPMF, &made);
    ASSERT_EQ(made, 0);
    CDCAMasterFormat* const saved = gpCurMaster;
    // A format unit finds its note formats through gpCurMaster, so the master has to be current
    // while the unit is made and asked.
    gpCurMaster = master;
    CDCAMasterFormat* unit = NewMasterFormat(CDCAMasterFormat::kFormatUnit, &made);
    ASSERT_EQ(made, 0);
    EXPECT_EQ(unit->NoteFormat(), master->NoteFormat());
    // The unit holds no note format of its own; it goes first, while the master that it shares
    // with still exists.
    EXPECT_EQ(unit->cpNoteFmt, nullptr);
    delete unit;
    gpCurMaster = saved;
    delete master;
}

TEST(DcaNoteFormat, ShortWritesAndUnknownDialects) {
    // Budgets end inside the introducer, the code-page sub-vector, 05 04,
    // 08 07, the first entry (RFT) and the typestyle sub-vector (DW).
    struct Case {
        int16_t version;
        size_t budget;
        int16_t result;
    } cases[] = {
        {18, 4, 6}, {18, 7, 6}, {18, 12, 4}, {18, 20, 4}, {18, 26, 6}, {18, 81, 0},
        {9, 78, 6}, {9, 90, 0}, {0, 1000, 16}, {19, 1000, 16},
    };
    // For version 18 the pieces end at 5, 11, 16 and 24 bytes. Budget 12 therefore stops one byte
    // into 05 04 and gives 4, as does 20 inside 08 07, while 7 and 26 stop in pieces that give 6.
    // Budget 81 is the exact length and succeeds. In DW, 78 ends three bytes into the sub-vector
    // that starts at 75. Versions 0 and 19 lie just outside the known range and give 16 whatever
    // the budget.
    for (const Case& c : cases) {
        Dialect dialect(c.version);
        CDCANoteFormat nfp;
        ASSERT_EQ(nfp.MakeFont(), 0);
        BudgetStream s(c.budget);
        EXPECT_EQ(nfp.Write(&s), c.result) << c.version << " " << c.budget;
    }
    // Four bytes end inside the introducer and seven one byte short of the full eight; both give
    // 6.
    for (size_t budget : {4u, 7u}) {
        BudgetStream s(budget);
        EXPECT_EQ(WriteFlagParam(&s, 0x40), 6) << budget;
    }
}

TEST(DcaNoteFormat, EntriesAreCutToTheirLimit) {
    Dialect dialect(9);
    CDCANoteFormatEntry entry(9);
    EXPECT_EQ(entry.cLimit, 45);
    // The limit counts the two head bytes as well, which leaves room for three bytes of text.
    entry.cLimit = 5;
    BudgetStream s(1000);
    EXPECT_EQ(entry.Write(&s), 0);
    EXPECT_EQ(s.bytes, B({0x16, 0x09, 0x4D, 0xC6, 0x96}));
    // An entry with nothing to write succeeds and adds no byte, so the count below stays at 5.
    const CDCANoteFormatEntry none(35);
    EXPECT_EQ(none.Write(&s), 0);
    EXPECT_EQ(s.bytes.size(), 5u);
    EXPECT_EQ(CDCANoteFormatEntry(17).cLimit, 12);
    // Takes over from the DW dialect for the rest of the test, since a limit is fixed when its
    // entry is made.
    Dialect rft(18);
    EXPECT_EQ(CDCANoteFormatEntry(25).cLimit, 240);
    EXPECT_EQ(CDCANoteFormatEntry(19).cLimit, 60);
}

}  // namespace
