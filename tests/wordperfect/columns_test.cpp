// Text columns of the 5.x filter: the column definition in force
// (CWPColumns), newspaper and parallel columns read from code bytes (as a
// code string and from the input) into the host's document model, their
// codes written on export, and the way back from the host's page columns
// and parallel-columns tables to the codes they came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/globals.h"
#include "blackbox/page_layout.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

using Bytes = std::vector<uint8_t>;
using wp5test::Cat;
using wp5test::Chars;
using wp5test::W16;

// The column definition 0xD2 1 as the format lays it out: length word 198,
// 194 data bytes (the type at 97, the edge pairs from 98, zeros
// elsewhere), the length word, subfunction and code again. Edges in WP
// units.
Bytes ColumnDef(uint8_t type, const std::vector<std::pair<uint16_t, uint16_t>>& edges) {
    // Data offset 98 + 4 * 24 = 194 is the end of the block, so at most 24 edge pairs fit. The
    // loop below has no bound of its own and relies on its callers to stay under that.
    Bytes data(194, 0);
    data[97] = type;
    for (size_t i = 0; i < edges.size(); ++i) {
        // Edges go in low byte first, left before right: 1200 is 0x04B0 and lands as B0 04 at 98
        // and 99, its partner 4800 as C0 12 at 100 and 101.
        data[98 + 4 * i] = static_cast<uint8_t>(edges[i].first & 0xFF);
        data[99 + 4 * i] = static_cast<uint8_t>(edges[i].first >> 8);
        data[100 + 4 * i] = static_cast<uint8_t>(edges[i].second & 0xFF);
        data[101 + 4 * i] = static_cast<uint8_t>(edges[i].second >> 8);
    }
    Bytes out = {0xD2, 0x01};
    // The length counts what follows it: 194 data bytes plus the 4 closing ones (length word,
    // subfunction, code). The whole code is therefore 202 bytes long.
    W16(out, 198);
    out.insert(out.end(), data.begin(), data.end());
    W16(out, 198);
    out.push_back(0x01);
    out.push_back(0xD2);
    return out;
}

const Bytes kOn = {0x87};
const Bytes kOff = {0x88};
// The hard page code. Between column on and column off the reader takes it as the end of the
// current column, so the tests use it to step from one column or cell to the next.
const Bytes kBreak = {0x0C};

// Two columns 1"-4" and 4.5"-7.5" (WP units 1200-4800, 5400-9000).
const std::vector<std::pair<uint16_t, uint16_t>> kTwoColumns = {{1200, 4800}, {5400, 9000}};

// Reads bytes through the reader into text, with a state as the filter's
// open leaves it (font list, page settings, text columns over them); from
// the input (the test host's document) or as a code string. after(state)
// runs before the state goes.
void ReadInto(CFText* text, const Bytes& bytes, bool fromInput, wp5test::TestHost& input,
              const std::function<void(CWPState*)>& after = {}) {
    CWPState* state = QpNew<CWPState>(BLACKBOX->GetFiltInfo(), CWPState::kModeImport);
    // The fatal assertions return from the enclosing function, which is why this helper returns
    // void and hands its results out through after().
    ASSERT_NE(state, nullptr);
    state->cpBlackBox = BLACKBOX;
    state->cFontList.Reset(QpNew<CWPFontList>());
    // The page settings have to exist before the columns, which keep working from the CWPPage they
    // are given. A page that the state already has is kept.
    if (!state->cPage) state->SetPage(QpNew<CWPPage>(nullptr, nullptr));
    if (!state->cColumns) state->cColumns.Reset(QpNew<CWPColumns>(state->cPage.Get()));
    ASSERT_TRUE(state->cColumns);
    STREAMCALLBACKS* streams = nullptr;
    if (fromInput) {
        // The bytes must be in the host's document before Open. The stream that the state came
        // with is thrown away for one over the locked callbacks of the test host.
        input.document->data = bytes;
        streams = static_cast<STREAMCALLBACKS*>(GlobalLock(input.streamHandle));
        delete state->cpStream;
        state->cpStream = QpNew<CWPStream>(streams, CWPStream::kModeImport, input.document);
        state->cpStream->Open();
    }
    // The reader finds its state through this global, so it is set before the read and cleared
    // before the state is deleted. Otherwise it would point at freed memory.
    SetWPState(state);
    // A null pointer with length -1 selects the state's input stream, anything else a code string
    // of the given length. Both ways go through the same reader, so most import tests run once
    // with each.
    ReadDocumentArea(text, fromInput ? -1 : static_cast<int32_t>(bytes.size()), fromInput ? nullptr : bytes.data());
    text->Send();
    if (after) after(state);
    SetWPState(nullptr);
    delete state;
    // Unlocked last, because the stream inside the state was built on the locked pointer and goes
    // away with the state.
    if (streams != nullptr) GlobalUnlock(input.streamHandle);
}

// One import into the main body of a host model of its own.
class ColumnRun {
public:
    std::vector<std::string> Run(const Bytes& bytes, bool fromInput,
                                 const std::function<void(CWPState*)>& after = {}) {
        // Reading takes place in the callback, while the main body's text is open. What comes back
        // is the list of failures the import met, and an empty list means a good run.
        return modeltest::ImportMainBody(host, [&](CFText* text) { ReadInto(text, bytes, fromInput, input, after); });
    }

    std::string Main() const { return modeltest::RootContent(host); }
    // The main text's fribs in short: text, "|" paragraph end, "<B w>" a
    // break, "<E>" an embedded object, "<T>" a tab, "<ST p>" a special tab.
    std::string Fribs() const { return FribsOf(Main()); }
    std::string FribsOf(const std::string& content) const {
        const std::vector<qphost::Frib>* fribs = host.ContentFribs(content);
        if (fribs == nullptr) return "(none)";
        std::string s;
        for (const qphost::Frib& f : *fribs) {
            // A break or a special tab shows its first word only. The guard gives "0" for a frib
            // that has no words, so words[0] is not read from an empty vector.
            const std::string word = f.words.empty() ? "0" : std::to_string(f.words[0]);
            switch (f.kind) {
            case qphost::FribKind::Text: s += f.text; break;
            case qphost::FribKind::ParaEnd: s += "|"; break;
            case qphost::FribKind::Break: s += "<B " + word + ">"; break;
            case qphost::FribKind::Embed: s += "<E>"; break;
            case qphost::FribKind::Tab: s += "<T>"; break;
            case qphost::FribKind::SpecialTab: s += "<ST " + word + ">"; break;
            // An unexpected kind still leaves a mark, so a stray frib makes the string comparison
            // in a test fail and does not vanish from it.
            default: s += "<?>"; break;
            }
        }
        return s;
    }
    // A property of a named object, "" when it has none.
    std::string Prop(const std::string& path, uint16_t property) const {
        // A missing property and an empty string both come back as "", so a comparison with
        // EXPECT_NE also passes when the property is not there.
        const qphost::Value* v = host.Property(path, property);
        if (v == nullptr) return "";
        return v->type == qphost::Value::Type::String ? v->text : std::to_string(v->number);
    }

    qphost::Host host{wp5export::Options()};
    wp5test::TestHost input;
};



// The host keeps lengths as points with 16 fraction bits: 1440 twips are 72 points, 72 * 65536 =
// 4718592. Multiplying first keeps the fraction, and the product fits in 32 bits as long as twips
// stays below 65536.
std::string HostLong(uint32_t twips) { return std::to_string(twips * 65536u / 20u); }

// Object paths in the host model. The tests append further steps to reach a part, such as "/43(2)"
// for the second column of a layout.
const char kLayout1[] = "84/18:Text1/84/6:Layout1";
const char kLayout2[] = "84/18:Text1/84/6:Layout2";
const char kColumns1[] = "84/18:Text1/522/84/6:Columns1";

// ---- the definition in force ----------------------------------------------------------------------

TEST(ColumnDefinition, DefaultColumnsFollowThePage) {
    struct Case {
        uint16_t width, left, right;
        std::vector<uint16_t> edges;  // left, right of column 0, then of column 1
        uint16_t gutter, rightMargin, leftMargin;
    } cases[] = {
        {12240, 1440, 1440, {1440, 5760, 6480, 10800}, 720, 360, 360},
        {15840, 720, 720, {720, 7560, 8280, 15120}, 720, 360, 360},
        // A page narrower than the gutter: edges stay within a word.
        {500, 1440, 1440, {1440, 0, 610, 0}, 610, 305, 305},
    };
    for (const Case& c : cases) {
        // The defaults are two equal columns with a 720 twip gutter. For the first case 12240 -
        // 1440 - 1440 = 9360, less 720 leaves 8640, so each column is 4320 wide: 1440 to 5760 and
        // 6480 to 10800.
        CWPPage page(nullptr, nullptr);
        page.cWidth = c.width;
        page.cLeftMargin = c.left;
        page.cRightMargin = c.right;
        CWPColumns columns(&page);
        ASSERT_EQ(columns.cCount, 2);
        // Fatal, since the entries are dereferenced on the next line.
        ASSERT_NE(columns.cpEntries, nullptr);
        const CWPColumnEntry* e = columns.cpEntries;
        EXPECT_EQ((std::vector<uint16_t>{e[0].cLeftEdge, e[0].cRightEdge, e[1].cLeftEdge, e[1].cRightEdge}), c.edges)
            << c.width;
        // The gutter belongs to the column on its left and is split evenly into the margins facing
        // it: 720 gives 360 and 360, and on the narrow page 610 - 0 = 610 gives 305 and 305. The
        // outer sides and the last column's gutter stay 0.
        EXPECT_EQ(e[0].cGutter, c.gutter) << c.width;
        EXPECT_EQ(e[0].cRightMargin, c.rightMargin) << c.width;
        EXPECT_EQ(e[1].cLeftMargin, c.leftMargin) << c.width;
        EXPECT_EQ(e[0].cLeftMargin, 0) << c.width;
        EXPECT_EQ(e[1].cRightMargin, 0) << c.width;
        EXPECT_EQ(e[1].cGutter, 0) << c.width;
        // Columns turned on without a usable definition are therefore parallel ones. The import
        // test with a definition of no columns depends on this.
        EXPECT_EQ(columns.cbParallel, 1) << "parallel at construction";
    }
}

// SetPageDefaults recomputes the edges from the page until Define has succeeded once. From then on
// the definition read from the file wins over later margin changes.
TEST(ColumnDefinition, MarginsMoveTheDefaultsUntilADefinitionIsRead) {
    CWPPage page(nullptr, nullptr);
    CWPColumns columns(&page);
    page.cLeftMargin = 720;
    columns.SetPageDefaults();
    EXPECT_EQ(columns.cpEntries[0].cLeftEdge, 720);
    const uint8_t edges[8] = {0xB0, 0x04, 0xC0, 0x12, 0x18, 0x15, 0x28, 0x23};  // 1200-4800, 5400-9000
    ASSERT_EQ(columns.Define(0x02, edges, sizeof edges), 1);
    // A margin unlike both earlier ones: if the defaults were still applied the edge would become
    // 2880, while the definition's 1200 WP units give 1200 * 6 / 5 = 1440 twips.
    page.cLeftMargin = 2880;
    columns.SetPageDefaults();
    EXPECT_EQ(columns.cpEntries[0].cLeftEdge, 1440) << "a definition was read";
}

TEST(ColumnDefinition, TypeByteGivesCountKindAndProtection) {
    // Three columns: 1200-3600, 4200-6600, 7200-9600 WP units.
    Bytes edges;
    // Six words make 12 bytes, and a column takes 4 of them (left and right edge). Define limits
    // the count to whole pairs: 9 bytes hold 2 columns, 3 bytes hold none.
    for (uint16_t w : {1200, 3600, 4200, 6600, 7200, 9600}) W16(edges, w);
    struct Case {
        // In the type byte the low bits give the number of columns, 0x40 marks parallel columns
        // and 0x80 parallel columns with block protection. With neither bit the columns are
        // newspaper columns, as in 0x03.
        uint8_t type;
        uint32_t available;
        // Expected both as Define's return value and as cbDefined afterwards, so a refused
        // definition does not count as one that was read.
        int16_t taken;
        uint8_t count;
        int16_t parallel, protect;
    } cases[] = {
        {0x43, 12, 1, 3, 1, 0},
        {0x83, 12, 1, 3, 1, 1},
        {0x03, 12, 1, 3, 0, 0},
        {0x02, 12, 1, 2, 0, 0},
        // More columns than the data holds: the ones it holds.
        {0x0F, 12, 1, 3, 0, 0},
        {0x43, 9, 1, 2, 1, 0},
        // No column: the definition in force stays.
        {0x40, 12, 0, 2, 1, 0},
        {0x43, 3, 0, 2, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so that a refused definition shows the construction
        // values: two parallel columns without protection.
        CWPPage page(nullptr, nullptr);
        CWPColumns columns(&page);
        EXPECT_EQ(columns.Define(c.type, edges.data(), c.available), c.taken) << std::hex << int(c.type);
        EXPECT_EQ(columns.cCount, c.count) << std::hex << int(c.type);
        EXPECT_EQ(columns.cbParallel, c.parallel) << std::hex << int(c.type);
        EXPECT_EQ(columns.cbBlockProtect, c.protect) << std::hex << int(c.type);
        EXPECT_EQ(columns.cbDefined, c.taken) << std::hex << int(c.type);
    }

    CWPPage page(nullptr, nullptr);
    CWPColumns columns(&page);
    ASSERT_EQ(columns.Define(0x43, edges.data(), 12), 1);
    // Twips 1440-4320, 5040-7920, 8640-11520; gutters 720; parallel widths
    // hold the margins around each column.
    const uint16_t widths[3] = {2880 + 360, 2880 + 720, 2880 + 360};
    // The middle column has a gutter on both sides and gains two halves, 2880 + 360 + 360 = 3600.
    // The outer ones gain one half each and come to 3240.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns.cpEntries[i].cWidth, widths[i]) << i;
    // The same object is defined again, so the parallel widths must be replaced and not added to.
    // Newspaper widths are the bare distance between the edges.
    ASSERT_EQ(columns.Define(0x03, edges.data(), 12), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(columns.cpEntries[i].cWidth, 2880) << "newspaper " << i;
}

TEST(ColumnDefinition, EdgesOfTheCurrentColumn) {
    CWPPage page(nullptr, nullptr);
    CWPColumns columns(&page);
    // With columns off the two methods return the page's margin settings. With columns on they
    // return positions across the page, so the right value changes its meaning from a margin to an
    // edge such as 5760.
    EXPECT_EQ(columns.ColumnLeft(), 1440) << "off: the page's margin";
    EXPECT_EQ(columns.ColumnRight(), page.cRightMargin);
    columns.cbColumnsOn = 1;
    struct Case {
        uint16_t current, left, right;
    } cases[] = {{0, 1440, 5760}, {1, 6480, 10800}, {7, 6480, 10800}};  // beyond the count: the last
    for (const Case& c : cases) {
        // The index may run past the columns that exist. It is held to the last entry, so 7 with a
        // count of 2 reads entry 1 and stays inside the array.
        columns.cCurrentColumn = c.current;
        EXPECT_EQ(columns.ColumnLeft(), c.left) << c.current;
        EXPECT_EQ(columns.ColumnRight(), c.right) << c.current;
    }
}

// ---- the scan to a column's end --------------------------------------------------------------------

TEST(ColumnScan, CountsTheBytesBeforeTheNextBoundary) {
    // The count leaves the boundary byte itself out. Multi-byte codes are stepped over whole: in
    // a, C3 0C C3, b the inner 0C is data and the count is 1 + 3 + 1 = 5.
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t count;
    } cases[] = {
        {"hard page", Cat({Chars("ab"), kBreak, Chars("c")}), 2},
        {"column off", Cat({Chars("abc"), kOff}), 3},
        {"the other column-off codes", Cat({Chars("a"), {0xAF}, Chars("b")}), 1},
        {"", Cat({{0xB0}, Chars("b")}), 0},
        {"a fixed code holding a boundary byte", Cat({Chars("a"), {0xC3, 0x0C, 0xC3}, Chars("b"), kBreak}), 5},
        {"a variable code holding one", Cat({{0xD0, 0x01, 8, 0, 0x88, 0x0C, 0, 0, 8, 0, 0x01, 0xD0}, kOff}), 12},
        // Closed by another byte, the code is none: the reader passes its
        // first byte and meets the boundary inside it, and so does the scan.
        {"a fixed code closed by another byte", Cat({Chars("a"), {0xC3, 0x0C, 0xC4}, Chars("b")}), 2},
        {"a variable code closed by another subfunction",
         Cat({{0xD0, 0x0C, 8, 0, 'w', 'x', 'y', 'z', 8, 0, 0x0D, 0xD0}, kOff}), 1},
        {"the end of the data", Chars("abcd"), 4},
    };
    for (const Case& c : cases) {
        // First form of the scan: a pointer and a length, with no state involved.
        EXPECT_EQ(ScanToColumnEnd(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.count) << c.name;
        // From the input, at its current position, which stays.
        wp5test::TestHost input;
        input.document->data = c.bytes;
        // The callbacks' memory stays locked for as long as the state on the next line uses its
        // stream.
        GlobalLock(input.streamHandle);
        CWPState state(&input.info, CWPState::kModeImport);
        ASSERT_TRUE(state.IsUsable());
        ASSERT_EQ(state.cpStream->Open(), 0);
        SetWPState(&state);
        // Null and 0 make the scan read from the current state's stream, which is why SetWPState
        // comes first.
        EXPECT_EQ(ScanToColumnEnd(nullptr, 0), c.count) << c.name << " (input)";
        EXPECT_EQ(state.cpStream->Tell(), 0u) << c.name;
        // The case that scans to the end of the data reaches the end of the stream. The scan has
        // to undo that mark along with the position, or the reader would then stop before the
        // column's text.
        EXPECT_FALSE(state.cpStream->IsAtEnd()) << c.name;
        // The state is a local of this loop pass, so the global must let go of it before the pass
        // ends.
        SetWPState(nullptr);
        GlobalUnlock(input.streamHandle);
    }
}

TEST(ColumnScan, ACodeCutShortEndsTheScan) {
    // A variable code whose length word runs past the end.
    const Bytes cut = Cat({Chars("ab"), {0xD0, 0x01, 0x40, 0x00, 1, 2}});
    // In a code string the rest is the column's (the reader stops at it).
    EXPECT_EQ(ScanToColumnEnd(cut.data(), static_cast<int32_t>(cut.size())), static_cast<int32_t>(cut.size()));
    // From the input the column ends before it.
    wp5test::TestHost input;
    input.document->data = cut;
    GlobalLock(input.streamHandle);
    CWPState state(&input.info, CWPState::kModeImport);
    ASSERT_EQ(state.cpStream->Open(), 0);
    SetWPState(&state);
    // Here the answer is 2, the "ab" in front of the broken code, and the position still goes back
    // to 0 although the scan failed part of the way through.
    EXPECT_EQ(ScanToColumnEnd(nullptr, 0), 2);
    EXPECT_EQ(state.cpStream->Tell(), 0u);
    SetWPState(nullptr);
    GlobalUnlock(input.streamHandle);
    // A string that stops at a 0 byte.
    const Bytes zero = Cat({Chars("ab"), {0}, Chars("cd"), kBreak});
    // The 0 byte ends a code string before its given length is used up. The break at offset 5 is
    // not reached and the count stays 2.
    EXPECT_EQ(ScanToColumnEnd(zero.data(), static_cast<int32_t>(zero.size())), 2);
}

// ---- import into the host ----------------------------------------------------------------------------

TEST(ColumnImport, ParallelColumnsBecomeATableOfCells) {
    // Each break moves to the next cell, and after the last column to the first cell of a new row.
    // Four texts in two columns thus give a grid of two rows.
    for (bool fromInput : {false, true}) {
        ColumnRun run;
        const std::vector<std::string> failures =
            run.Run(Cat({ColumnDef(0x42, kTwoColumns), kOn, Chars("left"), kBreak, Chars("right"), kBreak, Chars("l2"),
                         kBreak, Chars("r2"), kOff, Chars("after")}),
                    fromInput);
        const char* how = fromInput ? "input" : "string";
        EXPECT_TRUE(failures.empty()) << how << ::testing::PrintToString(failures);
        const std::string dump = run.host.Dump();
        EXPECT_NE(dump.find("parallel-columns \"Columns1\""), std::string::npos) << how;
        EXPECT_NE(dump.find("grid 2 rows 2 columns parallel"), std::string::npos) << how;
        EXPECT_EQ(run.host.TextView(), "left\tright\nl2\tr2\n\nafter\n") << how;
        // In the main text the whole set of columns is one embedded object followed by a paragraph
        // end, so "after" starts a paragraph of its own.
        EXPECT_EQ(run.Fribs(), "<E>|after") << how;
        // Widths hold the half gutters (4320 + 360 twips); the gutter is
        // shared out as cell margins.
        EXPECT_EQ(run.Prop(std::string(kColumns1) + "/106/6(43,0)", 11), HostLong(4680)) << how;
        EXPECT_EQ(run.Prop(std::string(kColumns1) + "/106/6(43,1)", 11), HostLong(4680)) << how;
        EXPECT_EQ(run.Prop(std::string(kColumns1) + "/106/6(25,1,0)", 16), HostLong(360)) << how;
        EXPECT_EQ(run.Prop(std::string(kColumns1) + "/106/6(25,1,1)", 14), HostLong(360)) << how;
        // Rows may break across pages unless the columns are block-protected.
        EXPECT_EQ(run.Prop(kColumns1, 382), "1") << how;
    }
    ColumnRun kept;
    // Type 0x82 differs from the 0x42 above in the protection bit alone, so a change in this
    // property comes from that bit.
    kept.Run(Cat({ColumnDef(0x82, kTwoColumns), kOn, Chars("a"), kBreak, Chars("b"), kOff}), false);
    EXPECT_NE(kept.Prop(kColumns1, 382), "1") << "block protect keeps rows on one page";
}

TEST(ColumnImport, ParallelColumnsStillOnAtTheEndOfTheInputAreClosed) {
    ColumnRun run;
    // No column-off code comes here. The end of the input has to close the open cell, row and
    // table, or the host would be left with an unfinished object. It is read from the input
    // because the end of a code string does not close columns.
    const std::vector<std::string> failures =
        run.Run(Cat({ColumnDef(0x42, kTwoColumns), kOn, Chars("a"), kBreak, Chars("b")}), true);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_NE(run.host.Dump().find("grid 1 rows 2 columns parallel"), std::string::npos);
    EXPECT_EQ(run.host.TextView(), "a\tb\n\n");
}

TEST(ColumnImport, NewspaperColumnsGoIntoThePageLayout) {
    for (bool fromInput : {false, true}) {
        ColumnRun run;
        const std::vector<std::string> failures = run.Run(
            Cat({ColumnDef(0x02, kTwoColumns), kOn, Chars("a"), kBreak, Chars("b"), kBreak, Chars("c"), kOff, Chars("d")}),
            fromInput);
        const char* how = fromInput ? "input" : "string";
        EXPECT_TRUE(failures.empty()) << how << ::testing::PrintToString(failures);
        // A column break, past the last column a page break, and at the
        // end a column break out of the first column; then a page layout
        // of one column.
        EXPECT_EQ(run.Fribs(), "a<B 43>b<B 7>c<B 43><E>d") << how;
        EXPECT_EQ(run.Prop(kLayout1, 86), "2") << how;
        EXPECT_EQ(run.Prop(std::string(kLayout1) + "/43(1)", 11), HostLong(4320)) << how;
        // The gutter is the space between the edges: (5400 - 4800) * 6 / 5 = 720 twips.
        EXPECT_EQ(run.Prop(std::string(kLayout1) + "/43(1)", 68), HostLong(720)) << how;
        EXPECT_EQ(run.Prop(std::string(kLayout1) + "/43(2)", 11), HostLong(4320)) << how;
        // The text after column off needs a layout of its own. Changing the first one would take
        // the columns away from the text already placed in it.
        EXPECT_EQ(run.Prop(kLayout2, 86), "1") << how;
    }
}

TEST(ColumnImport, NewspaperColumnsSetThePagesMargins) {
    // Three columns from 0.5" to 8": 600-3000, 3600-6000, 6600-9600 WP.
    ColumnRun run;
    run.Run(Cat({ColumnDef(0x03, {{600, 3000}, {3600, 6000}, {6600, 9600}}), kOn, Chars("a"), kBreak, Chars("b"),
                 kBreak, Chars("c"), kOff}),
            false);
    EXPECT_EQ(run.Prop(kLayout1, 86), "3");
    // The outermost edges become the page's margins: 600 WP units are 720 twips on the left, and
    // 9600 are 11520 twips, which leaves 12240 - 11520 = 720 on the right.
    EXPECT_EQ(run.Prop(kLayout1, 14), HostLong(720));
    EXPECT_EQ(run.Prop(kLayout1, 16), HostLong(12240 - 11520));
    // Columns need not be equally wide: the third runs from 6600 to 9600, 3000 WP units or 3600
    // twips, against 2880 for the first two.
    EXPECT_EQ(run.Prop(std::string(kLayout1) + "/43(3)", 11), HostLong(3600));
    // Ended in the last column: no column break after it.
    EXPECT_EQ(run.Fribs(), "a<B 43>b<B 43>c");
}

TEST(ColumnImport, TabsAreMeasuredFromTheColumnsEdge) {
    // A right tab (flags 0x60) at 2400 WP (2880 twips) in the first column
    // and at 6600 WP (7920 twips) in the second: both 1440 twips from the
    // column's left edge (1440 and 6480 twips).
    const Bytes tab1 = {0xC1, 0x60, 0, 0, 0x60, 0x09, 0, 0, 0xC1};
    // The position is stored low byte first at offsets 4 and 5: C8 19 is 0x19C8 = 6600, and 60 09
    // in the tab above is 0x0960 = 2400.
    const Bytes tab2 = {0xC1, 0x60, 0, 0, 0xC8, 0x19, 0, 0, 0xC1};
    const Bytes left = {0xC1, 0x60, 0, 0, 0xB0, 0x04, 0, 0, 0xC1};  // 1200 WP: left of the second column
    ColumnRun run;
    run.Run(Cat({ColumnDef(0x02, kTwoColumns), kOn, Chars("a"), tab1, Chars("b"), kBreak, Chars("c"), tab2, Chars("d"),
                 left, Chars("e"), kOff}),
            false);
    const std::string inch = HostLong(1440);
    // The two absolute positions differ, yet both come out as 1440 twips: 2880 - 1440 and 7920 -
    // 6480. The third tab lies before its column's edge, where no distance can be given, and
    // becomes a plain tab.
    EXPECT_EQ(run.Fribs(), "a<ST " + inch + ">b<B 43>c<ST " + inch + ">d<T>e");
    // Without columns a tab is measured from the page's margin.
    ColumnRun page;
    // The same tab gives the same distance here because the first column begins at the page's left
    // margin, 1440 twips.
    page.Run(Cat({Chars("a"), tab1, Chars("b")}), false);
    EXPECT_EQ(page.Fribs(), "a<ST " + inch + ">b");
}

TEST(ColumnImport, ASoftPageStaysInItsParallelColumn) {
    ColumnRun run;
    // A soft page (0x0B) is no boundary, unlike the hard page 0x0C. It reads as a space, and a and
    // b stay together in the first cell.
    run.Run(Cat({ColumnDef(0x42, kTwoColumns), kOn, Chars("a"), {0x0B}, Chars("b"), kBreak, Chars("c"), kOff}), true);
    EXPECT_NE(run.host.Dump().find("grid 1 rows 2 columns parallel"), std::string::npos);
    EXPECT_EQ(run.host.TextView(), "a b\tc\n\n");
}

TEST(ColumnImport, BadColumnCodesImportCleanly) {
    const Bytes def = ColumnDef(0x42, kTwoColumns);
    // 60 bytes of a code whose length word promises 198 more, so its closing bytes are missing.
    Bytes cutDef(def.begin(), def.begin() + 60);
    // The type byte 0x40 asks for parallel columns but for none of them. Define refuses it, and
    // the default two columns stay in force for the column-on code that follows.
    Bytes zeroDef = ColumnDef(0x40, {});
    Bytes manyRows;
    // 300 texts, each closed by a break, fill 150 rows of two columns.
    for (int i = 0; i < 300; ++i) manyRows.insert(manyRows.end(), {'x', 0x0C});
    // A table in the first column whose cell holds a column break: the
    // break belongs to the cell, not to the columns around it.
    wp5rec::Body tableInColumn;
    tableInColumn.tableDefinition({2000, 2000}, 0, false).tableRow(2, 0).tableCell(0).text("w").raw(kBreak).text("t");
    tableInColumn.tableCell(1).text("z").tableOff();
    // A case passes when the import reports no failure and the word is in the text. For "column on
    // twice" the word is "wv": the second 0x87 opens no new cell, so both letters share one.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* word;  // text that must reach the document
        bool asString;     // a code string too (its end does not close the columns: the main text's does)
    } cases[] = {
        {"a definition cut short", Cat({Chars("w"), cutDef}), "w", true},
        {"no column in the definition, then the default parallel columns",
         Cat({zeroDef, kOn, Chars("w"), kBreak, Chars("v"), kOff}), "w\tv", true},
        {"column on twice", Cat({def, kOn, Chars("w"), kOn, Chars("v"), kOff}), "wv", true},
        {"column off without on", Cat({kOff, Chars("w"), kOff}), "w", true},
        {"a code cut short in a column", Cat({def, kOn, Chars("w"), {0xD0, 0x01, 0x40, 0x00, 1}}), "w", false},
        {"many rows", Cat({def, kOn, manyRows, kOff}), "x\tx", true},
        {"a narrower definition while columns are on",
         Cat({def, kOn, Chars("w"), ColumnDef(0x41, {{1200, 9000}}), kBreak, Chars("v"), kBreak, Chars("u"), kOff}), "u",
         true},
        {"a table in a column, a break in its cell",
         Cat({def, kOn, tableInColumn.bytes, kBreak, Chars("v"), kOff}), "v", false},
    };
    for (const Case& c : cases) {
        for (bool fromInput : {false, true}) {
            // Cases that leave a column or a table open at the end of a code string are run from
            // the input alone.
            if (!fromInput && !c.asString) continue;
            ColumnRun run;
            const std::vector<std::string> failures = run.Run(c.bytes, fromInput);
            EXPECT_TRUE(failures.empty()) << c.name << ::testing::PrintToString(failures);
            EXPECT_NE(run.host.TextView().find(c.word), std::string::npos)
                << c.name << (fromInput ? " (input)" : "") << ": " << run.host.TextView();
        }
    }
}

TEST(ColumnImport, ParallelColumnsOfAHeaderEndWithIt) {
    // The header's text starts parallel columns and never ends them.
    wp5rec::Body header;
    // The header ends without a column-off code, so its own end must close the columns. If they
    // stayed on, "main" would be read into one of their cells.
    header.raw(Cat({ColumnDef(0x42, kTwoColumns), kOn, Chars("h"), kBreak, Chars("i")}));
    wp5rec::Body body;
    body.headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, header).text("main");
    ColumnRun run;
    const std::vector<std::string> failures = run.Run(body.bytes, true);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    const std::string view = run.host.TextView();
    EXPECT_NE(view.find("h\ti"), std::string::npos) << view;
    // A table that leaked out of the header would show up here as an <E> in front of the text.
    EXPECT_EQ(run.Fribs(), "main") << "nothing of the header's columns in the main text";
}

// ---- export ------------------------------------------------------------------------------------------

// The export state's text columns, made over its page settings.
CWPColumns* ExportColumns(wp5export::ExportState& state) {
    // The state owns the columns, so the returned pointer is good until the next Reset. The
    // constructor takes its default edges from cPage, so a test that changes the page settings has
    // to do it before this call.
    state.state->cColumns.Reset(QpNew<CWPColumns>(state.state->cPage.Get()));
    return state.state->cColumns.Get();
}

TEST(ColumnExport, DefinitionCodes) {
    struct Case {
        const char* name;
        uint8_t count;
        // onBefore is the on flag before the call. Columns already on must be ended with 0x88
        // before a new definition, which accounts for the extra byte in the second case.
        int16_t parallel, protect, onBefore;
        Bytes expected;
    } cases[] = {
        {"newspaper", 2, 0, 0, 0, Cat({ColumnDef(0x02, kTwoColumns), kOn})},
        {"newspaper while on", 2, 0, 0, 1, Cat({kOff, ColumnDef(0x02, kTwoColumns), kOn})},
        {"parallel", 2, 1, 0, 0, Cat({ColumnDef(0x42, kTwoColumns), kOn})},
        {"parallel with block protect", 2, 1, 1, 0, Cat({ColumnDef(0x82, kTwoColumns), kOn})},
        {"one column while on: only off", 1, 0, 0, 1, kOff},
        {"one column while off: nothing", 1, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        wp5export::Document doc;
        doc.Import([](CFText* text) { wp5export::AddText(text, "x"); });
        Bytes body;
        doc.Export([&](CFBlackBox&, wp5export::ExportState& state) {
            CWPColumns* columns = ExportColumns(state);
            ASSERT_NE(columns, nullptr);
            // The default edges: 1440-5760 and 6480-10800 twips.
            columns->cCount = c.count;
            columns->cbParallel = c.parallel;
            columns->cbBlockProtect = c.protect;
            columns->cbColumnsOn = c.onBefore;
            // Success is also returned when nothing has to be written, as in the last case. With
            // fewer than two columns there is no definition to write, just the end of the columns
            // in force.
            EXPECT_EQ(WriteColumnDef(columns), 1) << c.name;
            EXPECT_EQ(columns->cbColumnsOn, c.count >= 2 ? 1 : 0) << c.name;
            body = state.Body();
        });
        EXPECT_EQ(wp5export::Hex(body), wp5export::Hex(c.expected)) << c.name;
    }
}

TEST(ColumnExport, BreaksAndOffOnlyWhileColumnsAreOn) {
    for (int16_t on : {0, 1}) {
        wp5export::Document doc;
        doc.Import([](CFText* text) { wp5export::AddText(text, "x"); });
        Bytes body;
        doc.Export([&](CFBlackBox&, wp5export::ExportState& state) {
            CWPColumns* columns = ExportColumns(state);
            ASSERT_NE(columns, nullptr);
            columns->cbColumnsOn = on;
            // Starting with columns on, the calls write 0C, then 88 87, 0C and 88. Starting with
            // them off the first break writes nothing, and the restart writes 87 alone because
            // there is nothing to end.
            EXPECT_EQ(WriteColumnBreak(columns), 1);
            EXPECT_EQ(WriteColumnsRestart(columns), 1);
            EXPECT_EQ(WriteColumnBreak(columns), 1);
            EXPECT_EQ(WriteColumnsOff(columns), 1);
            // The call before has cleared the on flag, so this one must add no second 0x88.
            EXPECT_EQ(WriteColumnsOff(columns), 1);
            body = state.Body();
        });
        const Bytes expected = on ? Bytes{0x0C, 0x88, 0x87, 0x0C, 0x88} : Bytes{0x87, 0x0C, 0x88};
        EXPECT_EQ(wp5export::Hex(body), wp5export::Hex(expected)) << "on " << on;
    }
}

TEST(ColumnExport, NewspaperColumnsGoBackToTheirDefinition) {
    struct Case {
        uint8_t type;
        std::vector<std::pair<uint16_t, uint16_t>> edges;
    } cases[] = {
        {0x02, kTwoColumns},
        {0x03, {{600, 3000}, {3600, 6000}, {6600, 9600}}},
    };
    for (const Case& c : cases) {
        wp5export::Document doc;
        wp5test::TestHost input;
        doc.Import([&](CFText* text) {
            ReadInto(text, Cat({ColumnDef(c.type, c.edges), kOn, Chars("a"), kBreak, Chars("b"), kOff}), false, input);
        });
        Bytes body;
        doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
            // The main text is opened first, so that the current layout asked for next is the one
            // its columns were imported into.
            CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
            ASSERT_NE(main, nullptr);
            CFPageLayout* layout = bb.GetCurrentLayout(0);
            ASSERT_NE(layout, nullptr);
            CFPage* page = layout->GetRightPage();
            // The page settings as the page layout's export fills them.
            state.state->cPage->cLeftMargin = static_cast<uint16_t>(HostToTwips(page->cMargins.GetLeft()));
            CWPColumns* columns = ExportColumns(state);
            ASSERT_NE(columns, nullptr);
            columns->SetFromLayout(page->GetColumns(), 0);
            EXPECT_EQ(WriteColumnDef(columns), 1);
            bb.EndTextStreamExport(1);
            body = state.Body();
        });
        EXPECT_EQ(wp5export::Hex(body), wp5export::Hex(Cat({ColumnDef(c.type, c.edges), kOn})))
            << std::hex << int(c.type);
    }
}

// The table of the first parallel columns of the main text, fetched.
CFTable* FetchFirstParallelColumns(CFBlackBox& bb) {
    // The text stream stays open on return, and on success the table fetch does too. The caller
    // ends them with EndTableFetch and then CleanUpTextStreams.
    CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
    // The guard bounds the walk, so a stream that never reports its end fails the test and does
    // not hang it.
    for (int guard = 0; main != nullptr && guard < 1000; ++guard) {
        if (main->cFribType == END_OF_STREAM) return nullptr;
        if (main->cFribType == START_PARALLEL_COLUMNS) return bb.StartTableFetch();
        // Another stream coming back means that the walk has left the main text, and the search
        // gives up with null.
        if (bb.FetchNextObject() != main) return nullptr;
    }
    return nullptr;
}

TEST(ColumnExport, ParallelColumnsGoBackToTheirDefinition) {
    struct Case {
        uint8_t type;
        std::vector<std::pair<uint16_t, uint16_t>> edges;
    } cases[] = {
        {0x42, kTwoColumns},
        {0x82, kTwoColumns},
        {0x43, {{1200, 3000}, {3600, 6600}, {7200, 9600}}},
    };
    for (const Case& c : cases) {
        wp5export::Document doc;
        wp5test::TestHost input;
        Bytes cells;
        // Breaks go between the cells and not before the first: three columns give c 0C c 0C c,
        // one full row.
        for (size_t i = 0; i < c.edges.size(); ++i) cells = Cat({cells, i ? kBreak : Bytes{}, Chars("c")});
        doc.Import([&](CFText* text) {
            ReadInto(text, Cat({ColumnDef(c.type, c.edges), kOn, cells, kOff, Chars("after")}), false, input);
        });
        Bytes body;
        doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
            CFTable* table = FetchFirstParallelColumns(bb);
            ASSERT_NE(table, nullptr);
            CWPColumns* columns = ExportColumns(state);
            ASSERT_NE(columns, nullptr);
            // SetFromTable writes the codes itself, so no WriteColumnDef follows. It has to take
            // the half gutters out of the cell widths again, for kTwoColumns 4680 - 360 = 4320, or
            // the edges would move apart.
            EXPECT_EQ(columns->SetFromTable(table), CWPColumns::kFromTableWritten);
            EXPECT_EQ(columns->cpTable, table);
            bb.EndTableFetch();
            bb.CleanUpTextStreams();
            body = state.Body();
        });
        EXPECT_EQ(wp5export::Hex(body), wp5export::Hex(Cat({ColumnDef(c.type, c.edges), kOn})))
            << std::hex << int(c.type);
    }
}

TEST(ColumnExport, ATableWiderThanADefinitionIsLeftToTheTableWriter) {
    wp5export::Document doc;
    doc.Import([](CFText* text) {
        // One row of 16 cells, built directly in the host because the test needs more columns than
        // a definition accepts here.
        CFTable* table = text->StartTable(1, 16, 1);
        ASSERT_NE(table, nullptr);
        for (uint16_t col = 0; col < 16; ++col) {
            CFText* cell = table->GetCell(0, col, 0, 0, 0);
            ASSERT_NE(cell, nullptr);
            // Add takes a pointer, so the marker bytes need a variable. Each cell must hold a
            // whole paragraph, begun and ended around its text, before it is sent.
            const uint8_t paraBegin = PARA_BEGIN;
            cell->Add(&paraBegin, 1);
            wp5export::AddText(cell, "c");
            const uint8_t paraStreamEnd = PARA_STREAM_END;
            cell->Add(&paraStreamEnd, 1);
            cell->Send();
        }
        // The table is closed once all 16 cells have been sent.
        text->EndTable();
    });
    Bytes body;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        CFTable* table = FetchFirstParallelColumns(bb);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetNumCols(), 16);
        CWPColumns* columns = ExportColumns(state);
        ASSERT_NE(columns, nullptr);
        // The refusal must leave no trace: count and table pointer as they were, and not one byte
        // in the body. The table writer that takes over would otherwise start behind stray column
        // codes.
        EXPECT_EQ(columns->SetFromTable(table), CWPColumns::kFromTableTooWide);
        EXPECT_EQ(columns->cCount, 2) << "the definition in force stays";
        EXPECT_EQ(columns->cpTable, nullptr);
        bb.EndTableFetch();
        bb.CleanUpTextStreams();
        body = state.Body();
    });
    EXPECT_TRUE(body.empty()) << wp5export::Hex(body);
}

// ---- through the filter --------------------------------------------------------------------------------

void WriteFile(const std::string& path, const Bytes& bytes) {
    // Binary mode here and in ReadFile, since a text stream may translate bytes such as 0x0A,
    // which can occur anywhere in these codes.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Holds(const Bytes& haystack, const Bytes& needle) {
    // The needle must appear as one unbroken run, so neighbouring codes are tested together with
    // their order.
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The lines of a dump that describe columns: grids, column counts, widths
// and gutters.
std::string ColumnFacts(const std::string& dump) {
    std::istringstream lines(dump);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        // Layouts of one column are left out on purpose. What remains can be compared between two
        // imports even if other parts of the dumps differ.
        if (line.find("grid ") != std::string::npos || line.find("column-count = 2") != std::string::npos ||
            line.find("column-count = 3") != std::string::npos || line.find("68 gutter") != std::string::npos)
            out += line + "\n";
    }
    return out;
}

TEST(ColumnRoundTrip, ImportExportImportKeepsTheColumns) {
    const std::vector<std::pair<uint16_t, uint16_t>> three = {{1200, 3000}, {3600, 6600}, {7200, 9600}};
    wp5rec::Body body;
    body.line("intro")
        .raw(Cat({ColumnDef(0x43, three), kOn, Chars("one"), kBreak, Chars("two"), kBreak, Chars("three"), kOff}))
        .line("after")
        .raw(Cat({ColumnDef(0x02, kTwoColumns), kOn, Chars("a"), kBreak, Chars("b"), kOff}))
        .line("c");
    qptest::TempDir dir;
    WriteFile(dir.file("in.wp"), wp5rec::Assemble({}, body));

    qphost::Host first(wp5export::Options());
    const qphost::RoadResult in = first.Import(dir.file("in.wp"), "wp5filter");
    ASSERT_TRUE(in.success) << in.error << " " << in.stage << ::testing::PrintToString(in.checkFailures);
    // Parallel cells show with tabs between them. Newspaper breaks do not show in this view, so a,
    // b and the c after the columns run together as "abc".
    EXPECT_EQ(first.TextView(), "intro\none\ttwo\tthree\n\nafter\nabc\n");
    const qphost::RoadResult out = first.Export(dir.file("out.wp"), "wp5filter", 123);
    ASSERT_TRUE(out.success) << out.error << " " << out.stage << ::testing::PrintToString(out.checkFailures);

    // The definitions are written as they were read, each followed by the
    // column-on code.
    const Bytes written = ReadFile(dir.file("out.wp"));
    // The definition, the column-on code and the first cells are searched for as one run, so a
    // hard return or any other code slipped in between would fail.
    EXPECT_TRUE(Holds(written, Cat({ColumnDef(0x43, three), kOn, Chars("one"), kBreak, Chars("two"), kBreak})));
    EXPECT_TRUE(Holds(written, Cat({ColumnDef(0x02, kTwoColumns), kOn})));

    qphost::Host second(wp5export::Options());
    const qphost::RoadResult again = second.Import(dir.file("out.wp"), "wp5filter");
    ASSERT_TRUE(again.success) << again.error << " " << again.stage;
    // The second host read what the first one wrote. Equal facts mean that the grids, widths and
    // gutters survived the trip.
    EXPECT_EQ(ColumnFacts(second.Dump()), ColumnFacts(first.Dump()));
    const std::string view = second.TextView();
    EXPECT_NE(view.find("one\ttwo\tthree\n"), std::string::npos) << view;
    EXPECT_NE(view.find("abc"), std::string::npos) << view;
}

// Import -> export -> import -> export -> import of a file: the dumps and
// files of every import and export, in order.
struct Trips {
    // With every step successful there is one more dump and view than there are files: files[i]
    // was exported from the import behind dumps[i] and read again for dumps[i + 1].
    std::vector<std::string> dumps;
    std::vector<std::string> views;
    std::vector<Bytes> files;
};

Trips RoundTrips(const Bytes& file, int exports) {
    Trips trips;
    qptest::TempDir dir;
    Bytes next = file;
    // Runs exports + 1 times, and the last pass stops after its import. Two exports give three
    // dumps and two files.
    for (int i = 0; i <= exports; ++i) {
        const std::string in = dir.file("in" + std::to_string(i) + ".wp");
        WriteFile(in, next);
        // A new host for each trip, so nothing but the file carries over from one to the next.
        qphost::Host host(wp5export::Options());
        const qphost::RoadResult r = host.Import(in, "wp5filter");
        EXPECT_TRUE(r.success) << i << " " << r.error << " " << r.stage;
        // A failed step leaves the vectors short, so callers check their size before they index
        // them.
        if (!r.success) break;
        trips.dumps.push_back(host.Dump());
        trips.views.push_back(host.TextView());
        if (i == exports) break;
        const std::string out = dir.file("out" + std::to_string(i) + ".wp");
        const qphost::RoadResult e = host.Export(out, "wp5filter", 123);
        EXPECT_TRUE(e.success) << i << " " << e.error << " " << e.stage;
        if (!e.success) break;
        next = ReadFile(out);
        trips.files.push_back(next);
    }
    return trips;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Moving on by one character counts overlapping matches too, which makes no difference for a
    // text like "grid ".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ColumnRoundTrip, RowsOfParallelColumnsStayOneTableAndNoParagraphIsAdded) {
    const std::vector<std::pair<uint16_t, uint16_t>> three = {{1200, 3000}, {3600, 6600}, {7200, 9600}};
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<std::pair<uint16_t, uint16_t>> edges;
        std::vector<const char*> cells;
        const char* grid;
        const char* view;
        bool padded;  // the export fills the last row with empty cells
    } cases[] = {
        {"two rows of two columns", 0x42, kTwoColumns, {"a1", "b1", "a2", "b2"}, "grid 2 rows 2 columns parallel",
         "intro\na1\tb1\na2\tb2\n\nafter\n", false},
        {"three rows of three block-protected columns, the last row short", 0x83, three,
         {"a1", "b1", "c1", "a2", "b2", "c2", "a3", "b3"}, "grid 3 rows 3 columns parallel",
         "intro\na1\tb1\tc1\na2\tb2\tc2\na3\tb3\t\n\nafter\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes cells;
        for (size_t i = 0; i < c.cells.size(); ++i) cells = Cat({cells, i ? kBreak : Bytes{}, Chars(c.cells[i])});
        wp5rec::Body body;
        body.line("intro").raw(Cat({ColumnDef(c.type, c.edges), kOn, cells, kOff})).line("after");
        const Trips trips = RoundTrips(wp5rec::Assemble({}, body), 2);
        ASSERT_EQ(trips.dumps.size(), 3u);
        // All three imports must agree with the case, so a row split into a table of its own or an
        // added paragraph is caught on the trip where it first appears.
        for (size_t i = 0; i < trips.dumps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Count(trips.dumps[i], "grid "), 1u);
            EXPECT_NE(trips.dumps[i].find(c.grid), std::string::npos);
            EXPECT_EQ(trips.views[i], c.view);
        }
        // One column-on run holds every row, and the column-off code ends
        // the paragraph of the columns: no hard return follows it.
        const Bytes run = Cat({kOn, cells, c.padded ? kBreak : Bytes{}, kOff, Chars("after")});
        EXPECT_TRUE(Holds(trips.files[0], run)) << wp5export::Hex(trips.files[0]);
        // The second round trip gives what the first gave.
        EXPECT_EQ(trips.dumps[2], trips.dumps[1]);
    }
}

}  // namespace
