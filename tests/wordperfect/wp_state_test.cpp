// The filter state's construction and teardown, the box options and the
// border tests, and the packet registry.
#include "wordperfect/wp_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "blackbox/basic_layout.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/record_store.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_stream.h"

using wp5test::TestHost;

namespace {

// Host lengths of the border widths in twips (t * 65536 / 20).
constexpr int32_t k1Twip = 3276;
// The fractions are cut off, not rounded: 19 * 65536 / 20 is 62259.2 and gives 62259, while 56
// twips are 183500.8 and give 183500.
constexpr int32_t k19Twips = 62259;
constexpr int32_t k56Twips = 183500;
constexpr int32_t k91Twips = 298188;
constexpr int32_t k180Twips = 589824;
// The value matches none of the border widths, so finding it after a call proves that the width
// was not written.
constexpr int32_t kUntouched = 777;

struct LineWant {
    CFLine::style style;
    int32_t width;
};

TEST(BoxOptions, ApplyBoxOptionsTable) {
    // The border word holds one style per four bits, in the order left, right, top, bottom from
    // the highest. 0x2345 gives the left side style 2 and the bottom style 5; 0x0055 leaves left
    // and right without a line. The grey is 255 * (100 - shading) / 100, cut off: shading 10 gives
    // 229 and 50 gives 127.
    struct Case {
        const char* what;
        uint16_t kind;
        // The two fields are wider than the values they pass on, so -1 can stand for the default
        // without clashing with a real shading or border word.
        int shading;     // -1: the default
        int32_t borders; // -1: the default
        uint8_t grey;
        int16_t transparent;
        LineWant left, right, top, bottom;
    } cases[] = {
        {"kind 2 default", 2, -1, -1, 229, 0,
         {CFLine::NO_LINE, kUntouched}, {CFLine::NO_LINE, kUntouched},
         {CFLine::LINE_SOLID, k91Twips}, {CFLine::LINE_SOLID, k91Twips}},
        {"kind 0 default", 0, -1, -1, 255, 0,
         {CFLine::LINE_SOLID, k19Twips}, {CFLine::LINE_SOLID, k19Twips},
         {CFLine::LINE_SOLID, k19Twips}, {CFLine::LINE_SOLID, k19Twips}},
        {"shading 100", 3, 100, 0, 0, 1,
         {CFLine::NO_LINE, kUntouched}, {CFLine::NO_LINE, kUntouched},
         {CFLine::NO_LINE, kUntouched}, {CFLine::NO_LINE, kUntouched}},
        {"shading above 100 is clamped", 3, 150, 0, 0, 1,
         {CFLine::NO_LINE, kUntouched}, {CFLine::NO_LINE, kUntouched},
         {CFLine::NO_LINE, kUntouched}, {CFLine::NO_LINE, kUntouched}},
        {"styles 2 to 5", 4, 50, 0x2345, 127, 0,
         {CFLine::LINE_DOUBLE1, k56Twips}, {CFLine::LINE_LDASH, k19Twips},
         {CFLine::LINE_SDASH, k19Twips}, {CFLine::LINE_SOLID, k91Twips}},
        {"styles 8 and 15 are the single line, 6 and 7 their widths", 1, 0, 0x8F67, 255, 0,
         {CFLine::LINE_SOLID, k19Twips}, {CFLine::LINE_SOLID, k19Twips},
         {CFLine::LINE_SOLID, k180Twips}, {CFLine::LINE_SOLID, k1Twip}},
        {"0x1111", 4, 0, 0x1111, 255, 0,
         {CFLine::LINE_SOLID, k19Twips}, {CFLine::LINE_SOLID, k19Twips},
         {CFLine::LINE_SOLID, k19Twips}, {CFLine::LINE_SOLID, k19Twips}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWPInitialStyle options(nullptr);
        // The setters run just for given values. Otherwise the entry keeps what the constructor of
        // CWPInitialStyle put there, which is how the default rows test the defaults.
        if (c.shading >= 0) SetBoxShading(c.kind, static_cast<uint8_t>(c.shading), &options);
        if (c.borders >= 0) SetBoxBorder(c.kind, static_cast<uint16_t>(c.borders), &options);
        CFBasicLayout layout;
        CFLine* lines[4] = {&layout.cBorder.cLeft, &layout.cBorder.cRight, &layout.cBorder.cTop,
                            &layout.cBorder.cBottom};
        // The widths are filled beforehand because a side without a line is expected to keep its
        // old width and change its style alone.
        for (CFLine* line : lines) line->cWidth = kUntouched;
        ApplyBoxOptions(&options, &layout, c.kind);

        EXPECT_EQ(layout.cColor.cRed, c.grey);
        EXPECT_EQ(layout.cColor.cGreen, c.grey);
        EXPECT_EQ(layout.cColor.cBlue, c.grey);
        EXPECT_EQ(layout.cColor.cbTransparent, c.transparent);
        EXPECT_EQ(layout.cColor.cbChanged, 1);
        const LineWant want[4] = {c.left, c.right, c.top, c.bottom};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lines[i]->cLine, want[i].style) << "side " << i;
            EXPECT_EQ(lines[i]->cWidth, want[i].width) << "side " << i;
        }
    }
}

TEST(BoxOptions, DefaultsAndKindsOutOfRange) {
    CWPInitialStyle options(nullptr);
    const uint8_t shading[5] = {0, 0, 10, 0, 0};
    // Read by four bits, 0x1111 is a single line on all four sides, and 0x0055 is style 5 at the
    // top and bottom with nothing at the sides.
    const uint16_t borders[5] = {0x1111, 0x0055, 0x0055, 0, 0};
    for (uint16_t k = 0; k < 5; ++k) {
        EXPECT_EQ(options.cEntries[k].cShading, shading[k]) << k;
        EXPECT_EQ(options.cEntries[k].cBorders, borders[k]) << k;
    }
    // The index is the style number. Styles 5, 6 and 7 are solid lines like style 1 and differ
    // from it in width alone: 91, 180 and 1 twips against 19.
    const uint16_t widths[9] = {0, 19, 56, 19, 19, 91, 180, 1, 19};
    for (uint8_t s = 0; s < 9; ++s) EXPECT_EQ(options.LineWidth(s), widths[s]) << int(s);

    // Kind 5 does not exist: nothing is stored and the layout stays as it was.
    SetBoxShading(5, 40, &options);
    SetBoxBorder(5, 0x1111, &options);
    // A new layout has its change flags at 0, so a flag of 1 after the call would show that the
    // kind out of range had been applied.
    CFBasicLayout layout;
    ApplyBoxOptions(&options, &layout, 5);
    EXPECT_EQ(layout.cColor.cbChanged, 0);
    EXPECT_EQ(layout.cBorder.cLeft.cbChanged, 0);
}

TEST(BoxOptions, BorderLineStyleTable) {
    // Sixteen entries cover what four bits can hold, so no border word can lead outside the table.
    // Styles without a line type of their own fall back to the solid line.
    const uint16_t want[16] = {CFLine::NO_LINE,    CFLine::LINE_SOLID, CFLine::LINE_DOUBLE1, CFLine::LINE_LDASH,
                               CFLine::LINE_SDASH, CFLine::LINE_SOLID, CFLine::LINE_SOLID,   CFLine::LINE_SOLID,
                               CFLine::LINE_SOLID, CFLine::LINE_SOLID, CFLine::LINE_SOLID,   CFLine::LINE_SOLID,
                               CFLine::LINE_SOLID, CFLine::LINE_SOLID, CFLine::LINE_SOLID,   CFLine::LINE_SOLID};
    for (uint8_t s = 0; s < 16; ++s) EXPECT_EQ(BorderLineStyle(s), want[s]) << int(s);
}

TEST(BoxOptions, BorderIsNoneAndUniform) {
    // Four equal lines are the starting point and one side is altered at a time. The comparison is
    // exact, without tolerance: a width of 65537 beside 65536 is enough to make the border not
    // uniform.
    struct Case {
        const char* what;
        CFLine::style rightStyle;
        int32_t rightWidth;
        uint8_t rightRed;
        int16_t none;
        int16_t uniform;
    } cases[] = {
        {"all equal", CFLine::LINE_SOLID, 65536, 0, 0, 1},
        {"one width of 2 points", CFLine::LINE_SOLID, 131072, 0, 0, 0},
        {"one width a unit off", CFLine::LINE_SOLID, 65537, 0, 0, 0},
        {"one colour", CFLine::LINE_SOLID, 65536, 200, 0, 0},
        {"one style", CFLine::LINE_DOUBLE1, 65536, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFBasicLayout layout;
        CFLine* lines[4] = {&layout.cBorder.cLeft, &layout.cBorder.cRight, &layout.cBorder.cTop,
                            &layout.cBorder.cBottom};
        for (CFLine* line : lines) {
            line->cLine = CFLine::LINE_SOLID;
            line->cWidth = 65536;
        }
        layout.cBorder.cRight.cLine = c.rightStyle;
        layout.cBorder.cRight.cWidth = c.rightWidth;
        layout.cBorder.cRight.cRed = c.rightRed;
        EXPECT_EQ(BorderIsNone(&layout), c.none);
        EXPECT_EQ(BorderIsUniform(&layout), c.uniform);
    }
    CFBasicLayout empty;
    // Four missing lines count as equal, so an empty border is both none and uniform. Code that
    // takes uniform to mean a visible frame has to ask BorderIsNone as well.
    EXPECT_EQ(BorderIsNone(&empty), 1);
    EXPECT_EQ(BorderIsUniform(&empty), 1);
}

// ---- the state ---------------------------------------------------------------------------------

TEST(WPStateLife, ImportStateWrapsTheDocumentAndUnlocksAfterTheStreams) {
    // The host is declared outside the inner block so that it outlives the state and its counters
    // can be read after the state's destructor has run.
    TestHost host;
    {
        CWPState state(&host.info, CWPState::kModeImport);
        EXPECT_TRUE(state.IsUsable());
        ASSERT_NE(state.cpStream, nullptr);
        EXPECT_EQ(state.cpStream->GetHostStream(), host.document);
        EXPECT_EQ(state.cpPacketStream, nullptr);
        EXPECT_EQ(state.cpOutputStream, nullptr);
        EXPECT_NE(state.cpPackets, nullptr);
        EXPECT_NE(state.cpBoxOptions, nullptr);
        EXPECT_EQ(state.cReaderState, 1);
        EXPECT_EQ(state.cbLookAheadArmed, 1);
        EXPECT_EQ(state.cbParagraphStart, 1);
        EXPECT_EQ(state.cbPageBreakMet, 1);
        EXPECT_EQ(state.cPacketCount, 0);
        EXPECT_EQ(host.StreamTableLocks(), 1);
        EXPECT_TRUE(host.Temporaries().empty());
        state.Teardown();
        EXPECT_EQ(host.StreamTableLocks(), 0);
        // Teardown runs here a second time, and the destructor follows at the end of the block.
        // The lock count must stay at 0 and not drop below it.
        state.Teardown();  // once only
        EXPECT_EQ(host.StreamTableLocks(), 0);
    }
    EXPECT_EQ(host.StreamTableLocks(), 0);
    // The state wraps the host's document without owning it, so the document must survive the
    // import.
    EXPECT_EQ(host.document->removes, 0);
}

TEST(WPStateLife, ExportStateMakesTwoTemporariesAndRemovesThem) {
    TestHost host;
    {
        CWPState state(&host.info, CWPState::kModeExport);
        EXPECT_TRUE(state.IsUsable());
        // The test stops here if the count is wrong, because the lines below index the list of
        // temporaries.
        ASSERT_EQ(host.Temporaries().size(), 2u);
        // The packet stream's temporary is made first, then the body's.
        EXPECT_EQ(state.cpPacketStream->GetHostStream(), host.Temporaries()[0]);
        // On export the state's main stream is a temporary and the document sits behind
        // cpOutputStream, whereas on import cpStream is the document itself.
        EXPECT_EQ(state.cpStream->GetHostStream(), host.Temporaries()[1]);
        EXPECT_EQ(state.cpOutputStream->GetHostStream(), host.document);
    }
    for (wp5test::MemFile* temp : host.Temporaries()) EXPECT_EQ(temp->removes, 1);
    EXPECT_EQ(host.document->removes, 0);
    EXPECT_EQ(host.StreamTableLocks(), 0);
}

TEST(WPStateLife, ExportWithoutTemporariesIsNotUsable) {
    TestHost host;
    // The failure has to be switched on before the state is made, because the constructor creates
    // the temporaries. It reports trouble through IsUsable, so callers must ask that first.
    wp5test::ThePool().failTemp = true;
    CWPState state(&host.info, CWPState::kModeExport);
    EXPECT_FALSE(state.IsUsable());
    CWPState none(nullptr, CWPState::kModeImport);
    EXPECT_FALSE(none.IsUsable());
}

// The count is kept outside the object, so it can still be read after the object is gone.
struct Counted {
    explicit Counted(int* deaths) : cDeaths(deaths) {}
    ~Counted() { ++*cDeaths; }
    int* cDeaths;
};

TEST(WPStateLife, OwnedPointerFreesOnceWhateverWasHandedOver) {
    int deaths = 0;
    {
        CWPOwned<Counted> owned;
        owned.Reset(new Counted(&deaths));
        owned.Reset(new Counted(&deaths));  // the first goes
        EXPECT_EQ(deaths, 1);
        // Release hands the object to the caller and leaves the owner empty, so the test deletes
        // it itself. If the owner still held it, the object would die twice and the count would
        // pass 2.
        Counted* kept = owned.Release();
        EXPECT_FALSE(owned);
        delete kept;
        EXPECT_EQ(deaths, 2);
        owned.Reset(new Counted(&deaths));
    }
    // One death came from the replacing Reset, one from the delete and one from the owner's
    // destructor at the end of the block.
    EXPECT_EQ(deaths, 3);
}

// ---- packets ------------------------------------------------------------------------------------

TEST(Packets, NumbersDataAndTexts) {
    TestHost host;
    CWPState state(&host.info, CWPState::kModeExport);
    // Constructing the state does not open the packet stream. Data could not be written without
    // this call, as the next test shows.
    ASSERT_EQ(state.cpPacketStream->Open(), 0);
    CWPStream* body = state.cpStream;
    CWPStream* packets = state.cpPacketStream;

    // Numbers start at 1, which leaves 0 free to report failure.
    EXPECT_EQ(AddPacket(&state, 1, 3, "abc", 1, 0), 1);
    EXPECT_EQ(AddPacket(&state, 256, 0, nullptr, 1, 0), 2);
    // Without data the caller writes the packet through the body stream,
    // which stands for the packet's own text until it ends.
    CWPStream* text = state.cpStream;
    EXPECT_NE(text, body);
    EXPECT_NE(text, packets);
    text->Write("<", 1);
    // A packet added meanwhile goes to the packet stream whole, and so does
    // a text inside the text.
    EXPECT_EQ(AddPacket(&state, 9, 2, "BK", 2, 0), 3);
    EXPECT_EQ(AddPacket(&state, 8, 0, nullptr, 1, 0), 4);
    state.cpStream->Write("inner", 5);
    // Open texts are nested and have to be ended from the inside out. Packet 4 is still open, so
    // ending packet 2 is refused and the streams stay as they are.
    EXPECT_EQ(EndPacketText(&state, 2), 0);  // not the innermost: nothing changes
    EXPECT_EQ(EndPacketText(&state, 4), 1);
    EXPECT_EQ(state.cpStream, text);
    text->Write(">", 1);
    EXPECT_EQ(EndPacketText(&state, 2), 1);
    EXPECT_EQ(state.cpStream, body);
    EXPECT_EQ(state.cpPacketStream, packets);
    EXPECT_EQ(state.cPacketCount, 4);
    // A text reaches the packet stream when it ends, not when it is begun. "abc" lies at 0, "BK"
    // at 3, "inner" at 5, and "<>" follows at 10, as packet 2 is the last to end.
    EXPECT_EQ(host.Temporaries()[0]->data, std::vector<uint8_t>({'a', 'b', 'c', 'B', 'K', 'i', 'n', 'n', 'e', 'r',
                                                                 '<', '>'}));
    // The entries are in the order of the packet numbers, so packet 2 has the highest offset
    // although it was added second. Offsets must not be assumed to rise with the numbers.
    const uint32_t offsets[] = {0, 10, 3, 5};
    const uint32_t sizes[] = {3, 2, 2, 5};
    for (uint16_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(LookupPacket(&state, n)->cOffset, offsets[n - 1]);
        EXPECT_EQ(LookupPacket(&state, n)->cSize, sizes[n - 1]);
    }

    CWPPacket* summary = LookupPacket(&state, 1);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->cType, 1);
    EXPECT_EQ(summary->cFlags, 8);
    EXPECT_EQ(summary->cSize, 3u);
    EXPECT_EQ(LookupPacket(&state, 2)->cFlags, 0);
    EXPECT_EQ(LookupPacket(&state, 5), nullptr);
    EXPECT_EQ(LookupPacket(&state, 0), nullptr);

    // Only data held in memory is handed out.
    EXPECT_EQ(GetPacketData(&state, 1), nullptr);
    summary->cpData = new uint8_t[2]{7, 8};
    summary->cbDataInMemory = 1;
    ASSERT_NE(GetPacketData(&state, 1), nullptr);
    EXPECT_EQ(GetPacketData(&state, 1)[1], 8);
    EXPECT_EQ(GetPacketData(&state, 9), nullptr);
    EXPECT_EQ(GetPacketData(nullptr, 1), nullptr);
}

TEST(Packets, RefusedWithoutRegistryOrWhenTheDataCannotBeWritten) {
    TestHost host;
    CWPState state(&host.info, CWPState::kModeExport);
    // The packet stream is not open: the write fails and the number is given up.
    EXPECT_EQ(AddPacket(&state, 1, 3, "abc", 1, 0), 0);
    // After the failed write the entry is still in the registry, with size 0. That a packet can be
    // looked up does not mean that it has data.
    ASSERT_NE(LookupPacket(&state, 1), nullptr);
    EXPECT_EQ(LookupPacket(&state, 1)->cSize, 0u);

    CWPState none(nullptr, CWPState::kModeExport);
    delete none.cpPackets;
    // The pointer is cleared after the delete so that neither AddPacket nor the state's destructor
    // meets a registry that has already been freed.
    none.cpPackets = nullptr;
    EXPECT_EQ(AddPacket(&none, 1, 0, nullptr, 1, 0), 0);
    EXPECT_EQ(AddPacket(nullptr, 1, 0, nullptr, 1, 0), 0);
}

}  // namespace
