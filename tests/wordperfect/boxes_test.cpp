// Graphics boxes, graphics lines, box options, border widths, embedded
// text and cell styles of the 5.x import: codes written as hand bytes, read
// from the input by their handlers and imported into the host's document
// model through the black box.
#include "wordperfect/wp5/boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/frame.h"
#include "blackbox/globals.h"
#include "blackbox/table.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/instance.h"
#include "host/qphost.h"
#include "tests/wordperfect/wp5_import_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Host lengths of twips (t * 65536 / 20) and of WordPerfect units (1200 a
// inch: 1200 units are 1440 twips).
uint32_t Host(uint32_t twips) { return static_cast<uint32_t>(static_cast<uint64_t>(twips) * 65536u / 20u); }

// The test program as a module with the strings the box import loads and a
// dialog for the box dialog's procedure.
const W16StringEntry kStrings[] = {{401, "WPTable"}, {450, "InitialStyle"}};
const W16ControlTemplate kBoxControls[] = {
    {1, W16_BUTTON, BS_DEFPUSHBUTTON, "OK", 10, 10, 40, 14},
    {2, W16_BUTTON, 0, "Cancel", 60, 10, 40, 14},
};
constexpr uint16_t kTestDialog = 777;
const W16DialogTemplate kDialogs[] = {{kTestDialog, "Box", 10, 10, 120, 40, "Helv", 8, kBoxControls, 2}};

HINSTANCE TestInstance() {
    static HINSTANCE instance = [] {
        HINSTANCE h = W16_RegisterModule(reinterpret_cast<const void*>(&TestInstance));
        W16_RegisterStrings(h, kStrings, 2);
        W16_RegisterDialogs(h, kDialogs, 1);
        return h;
    }();
    HINSTANCE_LIB = instance;
    return instance;
}

using wp5test::Append;
using wp5test::Chars;
using wp5test::PutWord;
using wp5test::Var;

// The fields of a box's fixed block, in WordPerfect units.
struct Box {
    uint8_t anchor = 0;
    uint8_t flags = 0;  // offset 3
    uint16_t width = 2400, height = 1200, x = 600, y = 300;
    uint16_t outside[4] = {0, 0, 0, 0};  // left, right, top, bottom
    uint16_t inside[4] = {0, 0, 0, 0};
    uint8_t content = 16;
    uint16_t page = 0;
    bool wp50 = false;
};

// The fixed block as hand bytes: 117 bytes (122 for 5.0) with the fields at
// their offsets; the word at 115 (120) is the block length.
Bytes FixedBlock(const Box& b, uint16_t blockLength) {
    Bytes f(b.wp50 ? 122 : 117, 0);
    f[2] = b.anchor;
    f[3] = b.flags;
    PutWord(f, 4, b.width);
    PutWord(f, 6, b.height);
    PutWord(f, 8, b.x);
    PutWord(f, 10, b.y);
    for (size_t i = 0; i < 4; ++i) {
        PutWord(f, 12 + 2 * i, b.outside[i]);
        PutWord(f, 20 + 2 * i, b.inside[i]);
    }
    f[48] = b.content;
    PutWord(f, b.wp50 ? 104 : 99, b.page);
    PutWord(f, b.wp50 ? 120 : 115, blockLength);
    return f;
}

// A box code of kind: the fixed block, the block B, the contents.
Bytes BoxCode(uint8_t kind, const Box& b, const Bytes& block, const Bytes& contents, int32_t lengthWord = -1) {
    Bytes data = FixedBlock(b, static_cast<uint16_t>(block.size()));
    Append(data, block);
    Append(data, contents);
    return Var(0xDA, kind, data, lengthWord);
}

// A graphics line code: width, height, position, shading and page.
Bytes LineCode(uint8_t sub, uint16_t width, uint16_t height, uint16_t x, uint16_t y, uint8_t shading, uint16_t page) {
    Bytes d(117, 0);
    PutWord(d, 4, width);
    PutWord(d, 6, height);
    PutWord(d, 8, x);
    PutWord(d, 10, y);
    d[32] = shading;
    PutWord(d, 99, page);
    return Var(0xDA, sub, d);
}

// ---- decoding -----------------------------------------------------------------------------------

TEST(BoxFields, FixedBlocksOfBothVersions) {
    for (bool wp50 : {false, true}) {
        SCOPED_TRACE(wp50 ? "5.0" : "5.1");
        Box b;
        b.anchor = 0xFE;  // only the low two bits count
        b.flags = 0x80;
        b.width = 1200;
        b.height = 5;
        b.x = 9;
        b.y = 10;
        b.outside[0] = 1;
        b.outside[3] = 65535;
        b.inside[1] = 12;
        b.inside[2] = 120;
        b.content = 2;
        b.page = 7;
        b.wp50 = wp50;
        Bytes f = FixedBlock(b, 33);
        // What lies at the other version's page and block offsets is not read.
        if (wp50) {
            PutWord(f, 99, 0xAAAA);
            PutWord(f, 115, 0xBBBB);
        }
        CWPBoxFields got;
        ASSERT_EQ(DecodeBoxFields(f.data(), static_cast<uint16_t>(f.size()), &got), 1);
        EXPECT_EQ(got.cAnchor, 2);
        EXPECT_EQ(got.cbFlowThrough, 1);
        EXPECT_EQ(got.cWidth, 1440);
        EXPECT_EQ(got.cHeight, 6);
        EXPECT_EQ(got.cX, 11);  // 10.8 twips, to the nearest
        EXPECT_EQ(got.cY, 12);
        EXPECT_EQ(got.cOutside[0], 1);
        EXPECT_EQ(got.cOutside[3], 65535);  // capped at 16 bits
        EXPECT_EQ(got.cInside[1], 14);
        EXPECT_EQ(got.cInside[2], 144);
        EXPECT_EQ(got.cContentType, 2);
        EXPECT_EQ(got.cPageNumber, 7);
        EXPECT_EQ(got.cBlockLength, 33);
    }
    Bytes other(118, 0);
    CWPBoxFields got;
    EXPECT_EQ(DecodeBoxFields(other.data(), 118, &got), 0);
}

TEST(BoxFields, FrameTypeByAnchorAndFlow) {
    const struct {
        uint8_t anchor;
        uint8_t flow;
        uint16_t type;
    } cases[] = {
        {0, 0, CFFrame::ANCHORED},  {0, 1, CFFrame::SAME_PAGE}, {1, 0, CFFrame::SAME_PAGE},
        {1, 1, CFFrame::SAME_PAGE}, {2, 0, CFFrame::CHARACTER}, {2, 1, CFFrame::CHARACTER},
        {3, 0, CFFrame::SAME_PAGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << int(c.anchor) << " flow " << int(c.flow));
        CWPBoxFields box = {};
        box.cAnchor = c.anchor;
        box.cbFlowThrough = c.flow;
        EXPECT_EQ(BoxFrameType(box), c.type);
    }
}

TEST(BoxFields, GraphicsLineShadingIsClampedAndShortDataRefused) {
    const Bytes code = LineCode(5, 1200, 12, 600, 6, 250, 3);
    const Bytes data(code.begin() + 4, code.end());  // after the length word
    CWPGraphicsLine line;
    ASSERT_EQ(DecodeGraphicsLine(data.data(), static_cast<uint32_t>(data.size()), &line), 1);
    EXPECT_EQ(line.cWidth, 1440);
    EXPECT_EQ(line.cHeight, 14);
    EXPECT_EQ(line.cX, 720);
    EXPECT_EQ(line.cY, 7);
    EXPECT_EQ(line.cShading, 100);
    EXPECT_EQ(line.cPageNumber, 3);
    EXPECT_EQ(DecodeGraphicsLine(data.data(), 100, &line), 0);
}

// ---- imports into the host's model -------------------------------------------------------------

// One import on a host of its own: the codes of the input are handed to
// their handlers one by one from inside the main text stream; the input
// position after each code is recorded.
class BoxImport : public ::testing::Test, protected wp5import::StateImport {
protected:
    using Handler = std::function<void(CWPVarCode*)>;

    void SetUp() override { TestInstance(); }

    // Reads one variable-length code byte from the input and hands the code
    // to handler; the code's text is the main text.
    // setup runs before the first code, check after the last, both with the
    // state and the main text.
    void Import(const Bytes& input, const std::vector<Handler>& handlers, uint16_t filterNumber = 0,
                const Step& setup = nullptr, const Step& check = nullptr) {
        positions.clear();
        RunImport(
            input, nullptr,
            [&](CWPState& state, CFText* body) {
                if (setup) setup(state, body);
                for (const Handler& handle : handlers) {
                    CWPVarCode code(static_cast<uint8_t>(wp5test::NextByte(state.cpStream)), 0);
                    code.cpText = body;
                    handle(&code);
                    positions.push_back(state.cpStream->Tell());
                }
                if (check) check(state, body);
            },
            filterNumber);
    }

    // The path of the named layout (its selection path ends in 6:NAME).
    std::string LayoutPath(const std::string& name) const {
        const std::string tail = "6:" + name;
        for (const std::string& path : host.Paths())
            if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
                (path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/'))
                return path;
        return "";
    }
    int64_t Number(const std::string& path, uint16_t property) const {
        return wp5import::Number(host, path, property);
    }
    std::string String(const std::string& path, uint16_t property) const {
        return wp5import::String(host, path, property);
    }

    std::vector<uint32_t> positions;
    std::vector<int16_t> results;

    Handler Box5() {
        return [this](CWPVarCode* c) { results.push_back(ImportBoxCode(c)); };
    }
};

// Frame layout properties the host keeps.
enum : uint16_t {
    kPage = 7,
    kWidth = 11,
    kLength = 12,
    kInLeft = 14,
    kInTop = 15,
    kInRight = 16,
    kInBottom = 17,
    kExLeft = 63,
    kExTop = 64,
    kExRight = 65,
    kExBottom = 66,
    kWrap = 74,
    kContent = 106,
    kRepeat = 110,
    kPlacement = 141,
    kX = 143,
    kY = 144,
};

TEST_F(BoxImport, TextBoxBecomesAFrameHoldingItsText) {
    Box b;
    b.anchor = 1;  // page
    b.width = 2400;
    b.height = 1200;
    b.x = 600;
    b.y = 300;
    b.outside[0] = 10;
    b.outside[1] = 20;
    b.outside[2] = 30;
    b.outside[3] = 40;
    b.inside[0] = 50;
    b.inside[1] = 60;
    b.inside[2] = 70;
    b.inside[3] = 80;
    b.page = 2;
    Bytes input = BoxCode(2, b, {9, 9, 9}, Chars("Boxed"));
    const uint32_t end = static_cast<uint32_t>(input.size());
    Append(input, Chars("after"));
    Import(input, {Box5()});

    ASSERT_EQ(results, (std::vector<int16_t>{1}));
    EXPECT_EQ(positions, (std::vector<uint32_t>{end}));
    const std::vector<std::string> frames = Embedded();
    ASSERT_EQ(frames.size(), 1u) << host.Dump();
    const std::string path = LayoutPath(frames[0]);
    ASSERT_FALSE(path.empty()) << host.Dump();
    EXPECT_EQ(ContentText(String(path, kContent)), "Boxed") << host.Dump();
    EXPECT_EQ(Number(path, kPlacement), 2);  // same page
    EXPECT_EQ(Number(path, kWrap), 1);       // around
    EXPECT_EQ(Number(path, kX), Host(720));
    EXPECT_EQ(Number(path, kY), Host(360));
    // The host's width and length are the box's; the outside spacing is the
    // external margins.
    EXPECT_EQ(Number(path, kWidth), Host(2880 + 12 + 24) - Host(12) - Host(24));
    EXPECT_EQ(Number(path, kLength), Host(1440 + 36 + 48) - Host(48) - Host(36));
    EXPECT_EQ(Number(path, kExLeft), Host(12));
    EXPECT_EQ(Number(path, kExRight), Host(24));
    EXPECT_EQ(Number(path, kExTop), Host(36));
    EXPECT_EQ(Number(path, kExBottom), Host(48));
    EXPECT_EQ(Number(path, kInLeft), Host(60));
    EXPECT_EQ(Number(path, kInRight), Host(72));
    EXPECT_EQ(Number(path, kInTop), Host(84));
    EXPECT_EQ(Number(path, kInBottom), Host(96));
    // Kind 2: shading 10 (grey 229), top and bottom lines of style 5 (91
    // twips), none at the sides.
    EXPECT_EQ(Number(path + "/81/53", 77), 229 * 257);
    EXPECT_EQ(Number(path + "/81/53", 80), 0);
    EXPECT_EQ(Number(path + "/76/384", 42), 0);
    EXPECT_EQ(Number(path + "/76/385", 11), Host(91));
    EXPECT_EQ(Number(path + "/76/387", 11), Host(91));
    // The box text is in the box kind's style.
    const std::string dump = host.Dump();
    EXPECT_NE(dump.find("39 character-style = \"InitialStyle\""), std::string::npos) << dump;
}

TEST_F(BoxImport, GraphicAndEquationBoxesBecomeEmptyFrames) {
    const struct {
        const char* what;
        uint8_t kind;
        uint8_t content;
    } cases[] = {
        {"figure with a graphic", 0, 2},
        {"equation", 4, 8},
        {"user box with content type 0", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        results.clear();
        Box b;
        b.content = c.content;
        b.width = 1200;
        b.height = 600;
        b.outside[2] = 100;
        // The graphic's bytes look like text: none of it may reach the frame.
        Bytes input = BoxCode(c.kind, b, Bytes(200, 7), Chars("NOT TEXT"));
        const uint32_t end = static_cast<uint32_t>(input.size());
        Import(input, {Box5()});
        ASSERT_EQ(results, (std::vector<int16_t>{1}));
        EXPECT_EQ(positions, (std::vector<uint32_t>{end}));
        const std::vector<std::string> frames = Embedded();
        ASSERT_EQ(frames.size(), 1u);
        const std::string path = LayoutPath(frames[0]);
        EXPECT_EQ(Number(path, kWidth), Host(1440));
        EXPECT_EQ(Number(path, kLength), Host(720 + 120) - Host(120));
        EXPECT_EQ(Number(path, kExTop), Host(120));
        EXPECT_EQ(ContentText(String(path, kContent)), "");
        EXPECT_EQ(host.Dump().find("NOT TEXT"), std::string::npos);
    }
}

TEST_F(BoxImport, ParagraphBoxThatTextFlowsThroughIsOnTheSamePage) {
    const struct {
        const char* what;
        uint8_t anchor;
        uint8_t flags;
        int64_t placement;
        int64_t wrap;
    } cases[] = {
        {"paragraph, flowing through", 0, 0x80, 2, 3},
        {"paragraph", 0, 0x00, 4, 2},  // anchored frames wrap none beside
        {"character", 2, 0x00, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        results.clear();
        Box b;
        b.anchor = c.anchor;
        b.flags = c.flags;
        Import(BoxCode(1, b, {}, Chars("x")), {Box5()});
        const std::vector<std::string> frames = Embedded();
        ASSERT_EQ(frames.size(), 1u);
        const std::string path = LayoutPath(frames[0]);
        EXPECT_EQ(Number(path, kPlacement), c.placement);
        EXPECT_EQ(Number(path, kWrap), c.wrap);
    }
}

// The layout is the document's own, from its prefix's minor version; the
// filter number of the conversion does not choose it.
TEST_F(BoxImport, WP50BoxesHaveTheLongerFixedBlock) {
    const struct {
        const char* what;
        uint8_t minor;
        uint16_t filterNumber;
        bool wp50;
    } cases[] = {
        {"5.0 document", 0, 0, true},
        {"5.0 document, filter number of a 5.1 conversion", 0, 121, true},
        {"5.1 document, filter number of a 5.0 conversion", 1, kWP50FilterNumber, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        results.clear();
        Box b;
        b.wp50 = c.wp50;
        b.width = 1200;
        b.anchor = 1;
        // Block B looks like text: read as the contents, it would show.
        Bytes input = BoxCode(2, b, Chars("BBBB"), Chars("Fifty"));
        const uint32_t end = static_cast<uint32_t>(input.size());
        Import(input, {Box5()}, c.filterNumber,
               [&](CWPState& state, CFText*) { state.cpStream->SetMinorVersion(c.minor); });
        ASSERT_EQ(results, (std::vector<int16_t>{1}));
        EXPECT_EQ(positions, (std::vector<uint32_t>{end}));
        const std::vector<std::string> frames = Embedded();
        ASSERT_EQ(frames.size(), 1u);
        const std::string path = LayoutPath(frames[0]);
        EXPECT_EQ(Number(path, kWidth), Host(1440));
        EXPECT_EQ(ContentText(String(path, kContent)), "Fifty");
    }
}

TEST_F(BoxImport, CodesWhoseLengthsDoNotAddUpArePassedOver) {
    Box b;
    const Bytes fixed = FixedBlock(b, 0);
    // A fixed block whose block length B is larger than what follows.
    Bytes bigB = FixedBlock(b, 500);
    Append(bigB, Bytes(20, 'x'));
    // A block B larger than the fixed block, inside a long enough code.
    Bytes longB = FixedBlock(b, 300);
    Append(longB, Bytes(300, 'y'));
    const struct {
        const char* what;
        Bytes code;
        int16_t result;
        size_t frames;
    } cases[] = {
        {"L below the fixed block and the closing bytes", Var(0xDA, 0, Bytes(100, 0)), 0, 0},
        {"L of the fixed block alone", Var(0xDA, 0, Bytes(fixed.begin(), fixed.end() - 4)), 0, 0},
        {"B beyond L", Var(0xDA, 2, bigB), 0, 0},
        {"B longer than the fixed block", Var(0xDA, 2, longB), 1, 1},
        {"unknown subfunction", Var(0xDA, 9, Bytes(30, 0)), 0, 0},
        {"graphics line without its page word", Var(0xDA, 5, Bytes(96, 0)), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        results.clear();
        Bytes input = c.code;
        const uint32_t end = static_cast<uint32_t>(input.size());
        Append(input, Chars("next"));
        Import(input, {Box5()});
        EXPECT_EQ(results, (std::vector<int16_t>{c.result}));
        EXPECT_EQ(positions, (std::vector<uint32_t>{end}));
        EXPECT_EQ(Embedded().size(), c.frames);
        EXPECT_EQ(host.Dump().find("yyy"), std::string::npos);
    }
}

TEST_F(BoxImport, TruncatedBoxCodesEndCleanly) {
    Box b;
    const Bytes whole = BoxCode(2, b, {5, 5}, Chars("Some text"));
    for (size_t cut : {size_t{3}, size_t{4}, size_t{60}, size_t{121}, size_t{125}, whole.size() - 4}) {
        SCOPED_TRACE(cut);
        host.ClearDocument();
        results.clear();
        Import(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), {Box5()});
        EXPECT_LE(positions.at(0), whole.size());
    }
}

TEST_F(BoxImport, GraphicsLinesAreFixedFramesFilledWithTheirGrey) {
    const struct {
        const char* what;
        uint8_t sub;
        uint8_t shading;
        uint32_t grey;
    } cases[] = {
        {"horizontal, full", 5, 100, 0},
        {"vertical, none", 6, 0, 255},
        {"half", 5, 50, 127},
        {"beyond 100", 6, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        results.clear();
        Bytes input = LineCode(c.sub, 1200, 12, 600, 2400, c.shading, 4);
        const uint32_t end = static_cast<uint32_t>(input.size());
        Import(input, {Box5()});
        EXPECT_EQ(results, (std::vector<int16_t>{1}));
        EXPECT_EQ(positions, (std::vector<uint32_t>{end}));
        // Fixed frames are not embedded; they are roots of kind 6.
        EXPECT_TRUE(Embedded().empty());
        std::string name;
        for (const qphost::RootEntry& r : host.Roots())
            if (r.kind == 6) name = r.name;
        ASSERT_FALSE(name.empty()) << host.Dump();
        const std::string path = LayoutPath(name);
        EXPECT_EQ(Number(path, kRepeat), 1);  // fixed
        EXPECT_EQ(Number(path, kPage), 4);
        EXPECT_EQ(Number(path, kWrap), 3);
        EXPECT_EQ(Number(path, kWidth), Host(1440));
        EXPECT_EQ(Number(path, kLength), Host(14));
        EXPECT_EQ(Number(path, kX), Host(720));
        EXPECT_EQ(Number(path, kY), Host(2880));
        for (const char* side : {"/76/384", "/76/385", "/76/386", "/76/387"})
            EXPECT_EQ(Number(path + side, 42), 0) << side;
        // Host colours are 16-bit: grey * 257; kind 0 is an opaque colour.
        for (uint16_t component : {77, 78, 79}) EXPECT_EQ(Number(path + "/81/53", component), c.grey * 257);
        EXPECT_EQ(Number(path + "/81/53", 80), 0);
    }
}

// ---- box options ---------------------------------------------------------------------------------

// A box-option code: shading at 63, border word at 64.
Bytes BoxOptionCode(uint8_t sub, uint8_t shading, uint16_t borders) {
    Bytes d(124, 0);
    d[63] = shading;
    PutWord(d, 64, borders);
    return Var(0xD2, sub, d);
}

TEST_F(BoxImport, BoxOptionsSetTheirKindsEntry) {
    const std::string longName(40, 'S');
    Bytes input = BoxOptionCode(5, 40, 0x1234);
    Append(input, BoxOptionCode(9, 180, 0xFFFF));
    Append(input, Var(0xD2, 7, Bytes(60, 0)));  // short: nothing changes
    Import(
        input, {SetBoxOptions, SetBoxOptions, SetBoxOptions}, 0,
        [&](CWPState&, CFText* body) {
            auto* tag = dynamic_cast<CFTag*>(body->GetObject(changekind::kParagraphStyle, nullptr));
            ASSERT_NE(tag, nullptr);
            tag->Set(reinterpret_cast<const uint8_t*>(longName.c_str()));
        },
        [&](CWPState& state, CFText*) {
            const CWPBoxOption* e = state.cpBoxOptions->cEntries;
            EXPECT_EQ(e[0].cShading, 40);
            EXPECT_EQ(e[0].cBorders, 0x1234);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(e[0].cStyleName)), std::string(31, 'S'));
            EXPECT_EQ(e[4].cShading, 100);
            EXPECT_EQ(e[4].cBorders, 0xFFFF);
            // The short code for kind 2 leaves its defaults.
            EXPECT_EQ(e[2].cShading, 10);
            EXPECT_EQ(e[2].cBorders, 0x0055);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(e[2].cStyleName)), "InitialStyle");
        });
    EXPECT_EQ(positions.back(), static_cast<uint32_t>(input.size()));
}

TEST_F(BoxImport, BoxOptionsMetBeforeABoxDecideItsLook) {
    // Kind 0: no shading (white, opaque), bottom line double (style 2).
    Bytes input = BoxOptionCode(5, 0, 0x0002);
    Box b;
    b.content = 2;
    Append(input, BoxCode(0, b, {}, {}));
    Import(input, {SetBoxOptions, Box5()});
    const std::vector<std::string> frames = Embedded();
    ASSERT_EQ(frames.size(), 1u);
    const std::string path = LayoutPath(frames[0]);
    // Style 2 is 56 twips wide; the other three sides have no line.
    EXPECT_EQ(Number(path + "/76/387", 11), Host(56));
    EXPECT_NE(Number(path + "/76/387", 42), 0);
    for (const char* side : {"/76/384", "/76/385", "/76/386"}) EXPECT_EQ(Number(path + side, 42), 0) << side;
    EXPECT_EQ(Number(path + "/81/53", 77), 255 * 257);
}

TEST_F(BoxImport, BorderWidthsFillStylesOneToSix) {
    Bytes d(60, 0);
    for (uint16_t i = 0; i < 6; ++i) {
        PutWord(d, 27 + 3 * i, static_cast<uint16_t>(10 * (i + 1)));  // 12, 24, ... twips
        d[27 + 3 * i + 2] = static_cast<uint8_t>(50 + i);
    }
    Bytes input = Var(0xD2, 17, d);
    Append(input, Var(0xD2, 17, Bytes(40, 1)));  // L of 44: one byte short, ignored
    Import(input, {SetBorderWidths, SetBorderWidths}, 0, nullptr, [&](CWPState& state, CFText*) {
        const CWPInitialStyle& o = *state.cpBoxOptions;
        EXPECT_EQ(o.cLineWidths[0].cWidth, 0);
        EXPECT_EQ(o.cLineWidths[0].cByte, 0);
        for (uint16_t i = 1; i <= 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(o.cLineWidths[i].cWidth, 12 * i);
            EXPECT_EQ(o.cLineWidths[i].cByte, 49 + i);
        }
        EXPECT_EQ(o.cFinalWidth, 1);
    });
    EXPECT_EQ(positions.back(), static_cast<uint32_t>(input.size()));
}

// ---- embedded text --------------------------------------------------------------------------------

TEST_F(BoxImport, EmbeddedTextIsReadIntoTheText) {
    const struct {
        const char* what;
        Bytes code;
        int16_t result;
        std::string text;
    } cases[] = {
        {"text", Var(0xD4, 4, {0, 0, 'H', 'e', 'l', 'l', 'o'}), 1, "Hello"},
        {"no text", Var(0xD4, 4, {0, 0}), 1, ""},
        {"shorter than its two bytes", Var(0xD4, 4, {'Z'}), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        results.clear();
        Bytes input = c.code;
        const uint32_t end = static_cast<uint32_t>(input.size());
        Append(input, Chars("tail"));
        Import(input, {[this](CWPVarCode* code) { results.push_back(ImportEmbeddedText(code, nullptr)); }});
        EXPECT_EQ(results, (std::vector<int16_t>{c.result}));
        EXPECT_EQ(positions, (std::vector<uint32_t>{end}));
        EXPECT_EQ(ContentText(main), c.text);
    }
}

// ---- nesting -------------------------------------------------------------------------------------------

// The frames the host named.
size_t FrameCount(const std::string& dump) {
    size_t n = 0;
    for (size_t at = dump.find("\n  frame \""); at != std::string::npos; at = dump.find("\n  frame \"", at + 1)) ++n;
    return n;
}

TEST_F(BoxImport, BoxesInsideBoxesAreFramesInsideFrames) {
    const struct {
        const char* what;
        int depth;
        size_t fewest, most;
        bool core;
    } cases[] = {
        {"three deep", 3, 3, 3, true},
        // With the main text and fifteen frames open, the boxes inside are
        // passed over: the host's selections stay within its depth.
        {"forty deep", 40, 15, 15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        results.clear();
        Bytes input = Chars("core");
        for (int i = 0; i < c.depth; ++i) input = BoxCode(2, Box(), {}, input);
        const uint32_t end = static_cast<uint32_t>(input.size());
        Append(input, Chars("after"));
        Import(input, {Box5()});
        EXPECT_EQ(results, (std::vector<int16_t>{1}));
        EXPECT_EQ(positions, (std::vector<uint32_t>{end}));
        EXPECT_EQ(Embedded().size(), 1u);
        const std::string dump = host.Dump();
        EXPECT_GE(FrameCount(dump), c.fewest) << dump;
        EXPECT_LE(FrameCount(dump), c.most);
        EXPECT_EQ(dump.find("\"core\"") != std::string::npos, c.core);
    }
}

// ---- cell styles --------------------------------------------------------------------------------------

TEST_F(BoxImport, CellStylesAreNumberedPerDocument) {
    std::vector<std::string> names;
    const auto makeTwo = [&](CWPState&, CFText*) {
        for (int i = 0; i < 2; ++i) {
            CFTable table;
            CreateTableCellStyle(&table, 100, 200, 300, 400);
            ASSERT_NE(table.GetDefaultCellStyle(), nullptr);
            names.push_back(reinterpret_cast<const char*>(table.GetDefaultCellStyle()));
        }
    };
    Import({}, {}, 0, nullptr, makeTwo);
    Import({}, {}, 0, nullptr, makeTwo);  // a second document counts from 0 again
    EXPECT_EQ(names, (std::vector<std::string>{"WPTable0", "WPTable1", "WPTable0", "WPTable1"}));
    ASSERT_EQ(names.size(), 4u);
    const std::string path = LayoutPath(names[3]);
    ASSERT_FALSE(path.empty()) << host.Dump();
    EXPECT_EQ(Number(path, kInTop), 100);
    EXPECT_EQ(Number(path, kInBottom), 200);
    EXPECT_EQ(Number(path, kInLeft), 300);
    EXPECT_EQ(Number(path, kInRight), 400);
}

// ---- the box dialog ---------------------------------------------------------------------------------------

TEST(BoxDialog, OkAndCancelEndTheDialog) {
    const HINSTANCE instance = TestInstance();
    const struct {
        const char* answer;
        int16_t result;
    } cases[] = {{nullptr, 1}, {"777=cancel", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "ok");
        W16_ScriptReset();
        if (c.answer) {
            ASSERT_TRUE(W16_ScriptAnswer(c.answer));
        }
        EXPECT_EQ(DialogBox(instance, kTestDialog, 0, &BoxDlgProc), c.result);
        EXPECT_EQ(DialogBox(instance, kTestDialog, 0, &BOXDLGPROC), c.result);
    }
    W16_ScriptReset();
    EXPECT_EQ(BoxDlgProc(0, WM_INITDIALOG, 0, 0), 1);
    EXPECT_EQ(BoxDlgProc(0, WM_COMMAND, 1234, 0), 0);
}

}  // namespace
