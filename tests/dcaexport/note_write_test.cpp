// The note control and reference mark written for a footnote reference,
// against the hand-written goldens: the reference names the text unit of
// the n-th note text, the host's number is only the mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dca/export.h"
#include "tests/dcaexport/export_goldens.h"
#include "tests/dcaexport/export_state.h"

namespace {

using dcaexport::B;
using dcaexport::ExportState;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(DcaNoteReference, ControlAndMarkAsTheLayoutGivesThem) {
    const auto g = dcagoldens::Goldens();
    struct Case {
        const char* what;
        bool rft;
        uint32_t number, sequence;
        const char* control;
        std::vector<uint8_t> mark;
    } cases[] = {
        {"first note, RFT", true, 1, 1, "rft.note_1", B({0xF1})},
        {"first note, DW", false, 1, 1, "dw.note_1", B({0xF1})},
        // The host numbered the note 12; it is the second reference written.
        {"second note marked 12, DW", false, 12, 2, "dw.note_2", B({0xF1, 0xF2})},
        {"second note marked 12, RFT", true, 12, 2, nullptr, B({0xF1, 0xF2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportState e(c.rft);
        ASSERT_EQ(WriteFootnoteReference(c.number, c.sequence), 0);
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
        std::vector<uint8_t> control;
        if (c.control != nullptr) {
            control = Bytes(g.at(c.control).bytes);
        } else {
            // RFT always writes the six digits: 900001.
            control = Bytes(g.at("rft.note_1").bytes);
            control[25] = 0xF1;
        }
        std::vector<uint8_t> want = control;
        for (const std::vector<uint8_t>& part :
             {Bytes(g.at("bft_note").bytes), B({0x09}), c.mark, B({0x38}),
              Bytes(g.at(c.rft ? "rft.bft_end" : "dw.bft_end").bytes), B({0x06})})
            want.insert(want.end(), part.begin(), part.end());
        EXPECT_EQ(e.Flushed(), want);
    }
}

TEST(DcaNoteReference, ANoteTextPastTheLastUnitIsRefused) {
    for (const bool rft : {true, false}) {
        {
            // One export state at a time: it sets the filter's globals.
            ExportState e(rft);
            // 899,999 + 100,000 is the last text unit.
            EXPECT_EQ(WriteFootnoteReference(100000, 100000), 0);
            ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
            const std::vector<uint8_t> last = e.Flushed();
            // RFT six digits, DW dotted as 9.9.9999.
            const std::vector<uint8_t> tail = rft ? B({0x08, 0x04, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9, 0xF9})
                                                  : B({0x0A, 0x04, 0xF9, 0x4B, 0xF9, 0x4B, 0xF9, 0xF9, 0xF9, 0xF9});
            EXPECT_NE(std::search(last.begin(), last.end(), tail.begin(), tail.end()), last.end());
        }
        ExportState past(rft);
        EXPECT_EQ(WriteFootnoteReference(100001, 100001), 10);
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
        EXPECT_EQ(past.Flushed(), B({0x06}));
    }
}

}  // namespace
