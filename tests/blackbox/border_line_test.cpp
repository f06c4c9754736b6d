// CFBorderLine: the four sides under the border object and the side mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/border_line.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;

namespace {

// Checks the border's commands against the fake host's trace, then writes a document through
// ModelDoc and reads the stored borders back. The side objects under 76 are 384 left, 385 top, 386
// right and 387 bottom, but the mask in property 100 counts left 1, right 2, top 4, bottom 8.
// Sides are sent in the mask's order, so 386 comes before 385. Widths count 65536 to the point.
constexpr int32_t kPt = 65536;

using BorderLineTest = bbfake::ConversionTest;

// A solid black side of 1 pt, inside its object at depth 2.
Lines SolidSide(const std::string& object) {
    return {"  SELECT " + object, "    SETPROP 42 20", "    SETPROP 11 65536L", "    SELECT 53",
            "      SETPROP 80 0", "      SETPROP 77 0", "      SETPROP 78 0", "      SETPROP 79 0",
            "      DESELECT", "    DESELECT"};
}
Lines NoSide(const std::string& object) {
    // A side without a line still sends its kind and width, both 0, but leaves out the colour
    // object 53.
    return {"  SELECT " + object, "    SETPROP 42 0", "    SETPROP 11 0L", "    DESELECT"};
}
void Solid(CFLine& line) {
    // With 0 as the second argument the width is set by hand. With 1, used further down, Set
    // supplies one: 32768 for a solid line and 131072 for a double one.
    line.Set(CFLine::LINE_SOLID, 0);
    line.cWidth = kPt;
}

TEST_F(BorderLineTest, SendsExactlyTheChangedSidesAndNamesThem) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*act)(CFBorderLine&);
        uint8_t context;
        int16_t all;
        Lines sides;
        uint16_t mask;
    };
    // In the second case the bottom is changed before the top, yet the top is expected first: the
    // order comes from Send, not from the changes. Its mask is 4 + 8 = 12.
    const Case cases[] = {
        {"left only", [](CFBorderLine& b) { Solid(b.cLeft); }, 1, 0, SolidSide("384"), 1},
        {"top and bottom", [](CFBorderLine& b) { Solid(b.cBottom); Solid(b.cTop); }, 27, 0,
         [] { Lines l = SolidSide("385"); Lines r = SolidSide("387"); l.insert(l.end(), r.begin(), r.end()); return l; }(), 12},
        // A side taken away is sent as no line, and named.
        {"right removed", [](CFBorderLine& b) { b.cRight.Set(CFLine::NO_LINE, 1); }, 1, 0, NoSide("386"), 2},
        // A cell does not fold the host's mask in: the host keeps what is not named.
        {"in a cell", [](CFBorderLine& b) { Solid(b.cLeft); }, 24, 0, SolidSide("384"), 1},
        {"nothing changed", [](CFBorderLine&) {}, 1, 0, {}, 0},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        // A new border for each case, so that no change flag carries over from the one before.
        CFBorderLine border;
        c.act(border);
        border.Send(c.context, c.all);
        Lines expected = {"SELECT 76"};
        expected.insert(expected.end(), c.sides.begin(), c.sides.end());
        // The mask follows the sides and is sent even when none changed, then as 0.
        expected.push_back("  SETPROP 100 " + std::to_string(c.mask));
        expected.push_back("  DESELECT");
        EXPECT_EQ(Trace(), expected) << c.name;
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(BorderLineTest, AllSendsEverySideInOrder) {
    CFBorderLine border;
    Solid(border.cTop);
    Solid(border.cLeft);
    // Clears the change flags, so the sides can only be sent because of the second argument of
    // Send. The two without a line are included, and the mask is 1 + 2 + 4 + 8 = 15.
    border.SetChangeOff();
    border.Send(1, 1);
    Lines expected = {"SELECT 76"};
    for (const Lines& side : {SolidSide("384"), NoSide("386"), SolidSide("385"), NoSide("387")})
        expected.insert(expected.end(), side.begin(), side.end());
    expected.push_back("  SETPROP 100 15");
    expected.push_back("  DESELECT");
    EXPECT_EQ(Trace(), expected);
}

TEST_F(BorderLineTest, FetchReadsTheSidesTheMaskNames) {
    conv.host.SetWordProperty(100, 5);  // left and top
    conv.host.SetWordProperty(42, 21);
    conv.host.SetLongProperty(11, 3 * kPt);
    conv.host.SetWordProperty(80, 2);
    CFBorderLine border;
    // The right side gets a line beforehand and is not in the mask, which shows that Fetch resets
    // the sides the mask leaves out.
    Solid(border.cRight);
    border.Fetch(int16_t{0});
    // Once property 80 answers 2, the colour parts 77 to 79 are not asked for, and the colour
    // reads as 0xFFFFFF below.
    const std::vector<std::string> side = {"GETPROP 42 -> 42 21", "GETPROP 11 -> 11 196608L", "SELECT 53",
                                           "  GETPROP 80 -> 80 2", "  DESELECT", "DESELECT"};
    Lines expected = {"SELECT 76", "  GETPROP 100 -> 100 5"};
    for (const char* object : {"384", "385"}) {
        expected.push_back(std::string("  SELECT ") + object);
        for (const std::string& line : side) expected.push_back("    " + line);
    }
    expected.push_back("  DESELECT");
    EXPECT_EQ(Trace(), expected);
    for (const CFLine* line : {&border.cLeft, &border.cTop}) {
        EXPECT_EQ(line->cLine, CFLine::LINE_DOUBLE1);
        EXPECT_EQ(line->cWidth, 3 * kPt);
        EXPECT_EQ(line->GetRGBL(), 0xFFFFFFu);
    }
    EXPECT_EQ(border.cRight.cLine, CFLine::NO_LINE);
    EXPECT_EQ(border.cBottom.cLine, CFLine::NO_LINE);
}

TEST(BorderLine, FlagsActOnAllFourLines) {
    CFBorderLine border;
    EXPECT_EQ(border.IsRevertToStyle(), 1);
    EXPECT_EQ(border.ChangeOn(), 0);
    Solid(border.cBottom);
    // One side with its own line is enough to end the revert state of the whole border and to
    // report a change.
    EXPECT_EQ(border.IsRevertToStyle(), 0);
    EXPECT_EQ(border.ChangeOn(), 1);
    border.SetChangeOff();
    EXPECT_EQ(border.cBottom.ChangeOn(), 0);
    // Going back to the style removes the lines and itself counts as a change, so ChangeOn is 1
    // again after SetChangeOff.
    border.SetRevertToStyle(1);
    EXPECT_EQ(border.IsRevertToStyle(), 1);
    EXPECT_EQ(border.cBottom.cLine, CFLine::NO_LINE);
    EXPECT_EQ(border.ChangeOn(), 1);

    CFBorderLine a;
    Solid(a.cLeft);
    a.cTop.SetRGB(5, 6, 7, 1);
    CFBorderLine b;
    b = a;
    EXPECT_TRUE(a == b);
    // Assignment copies the change and revert flags along with the line values.
    EXPECT_EQ(b.cLeft.ChangeOn(), 1);
    EXPECT_EQ(b.cTop.IsRevertToStyle(), 0);
    b.cTop.SetBlue(8);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.Side(CFBorderLine::kBottomBit), &a.cBottom);
    // Side takes a single bit; 3 is left and right together, names no one side and gives null.
    EXPECT_EQ(a.Side(3), nullptr);
}

// ---- against the host's document model ---------------------------------------------

// Sends the border as the paragraph-lines object of the current paragraph.
void SendParagraphBorder(CFBorderLine& border) {
    SELECT(37);
    border.Send(1, 0);
    DESELECT();
    // One border object serves all three paragraphs. Clearing the flags after each send makes the
    // next call send only what was changed since.
    border.SetChangeOff();
}

TEST(BorderLineModel, EachParagraphKeepsTheSidesNotSent) {
    // Paragraph 0: left and top. 1: the bottom added. 2: the left taken away.
    modeltest::ModelDoc doc;
    CFBorderLine border;
    std::vector<CFBorderLine> sent;
    EXPECT_EQ(doc.Import([&](CFText* text) {
        border.cLeft.Set(CFLine::LINE_DOUBLE1, 1);
        border.cLeft.SetRGB(255, 0, 0, 1);
        border.cTop.Set(CFLine::LINE_SOLID, 1);
        SendParagraphBorder(border);
        // Stores a copy, as the border goes on changing for the next paragraphs.
        sent.push_back(border);
        modeltest::AddText(text, "zero");
        const uint8_t paraEnd = PARA_END;
        // The paragraph end must be sent before the next border, or that border would still apply
        // to this paragraph.
        text->Add(&paraEnd, 1);
        text->Send();

        border.cBottom.Set(CFLine::LINE_LDASH, 0);
        border.cBottom.cWidth = 3 * kPt;
        SendParagraphBorder(border);
        sent.push_back(border);
        modeltest::AddText(text, "one");
        text->Add(&paraEnd, 1);
        text->Send();

        border.cLeft.Set(CFLine::NO_LINE, 1);
        SendParagraphBorder(border);
        sent.push_back(border);
        modeltest::AddText(text, "two");
        text->Send();
    }),
              std::vector<std::string>{});

    struct Expect {
        size_t paragraph;
        const char* path;
        uint16_t property;
        std::string value;
    };
    // Paragraph 1 was sent only its bottom, yet still has the left line of paragraph 0. The colour
    // part 255 is stored as 65535, and the widths 131072, 32768 and 196608 are 2, 0.5 and 3
    // points.
    const Expect model[] = {
        {0, "37/76/384", 42, "21 local"},   {0, "37/76/384", 11, "131072L local"},
        {0, "37/76/384/53", 77, "65535 local"}, {0, "37/76/385", 42, "20 local"},
        {1, "37/76/384", 42, "21 local"},   {1, "37/76/385", 11, "32768L local"},
        {1, "37/76/387", 42, "31 local"},   {1, "37/76/387", 11, "196608L local"},
        {2, "37/76/384", 42, "0 local"},    {2, "37/76/385", 42, "20 local"},
        {2, "37/76/387", 42, "31 local"},
    };
    for (const Expect& e : model)
        EXPECT_EQ(doc.Paragraph(e.paragraph, e.path, e.property), e.value)
            << e.paragraph << " " << e.path << " " << e.property;

    const std::vector<qphost::Frib>* fribs = doc.host.ContentFribs(doc.content);
    ASSERT_NE(fribs, nullptr);
    const char* texts[] = {"zero", "one", "two"};
    for (size_t p = 0; p < 3; ++p) {
        // The run is looked up by its text, so the test does not depend on how many runs a
        // paragraph makes. The assertion below stops it if the text is not found.
        size_t frib = 0;
        while (frib < fribs->size() && (*fribs)[frib].text != texts[p]) ++frib;
        ASSERT_LT(frib, fribs->size());
        CFBorderLine fetched;
        EXPECT_EQ(doc.Read(frib, [&] {
            SELECT(37);
            fetched.Fetch(int16_t{0});
            DESELECT();
        }),
                  std::vector<std::string>{});
        // A side without a line comes back with width 0.
        CFBorderLine expected = sent[p];
        // Visits 1, 2, 4 and 8, one bit for each side. The cast is there because the shift yields
        // an int.
        for (uint16_t bit = 1; bit <= 8; bit = static_cast<uint16_t>(bit << 1))
            if (expected.Side(bit)->cLine == CFLine::NO_LINE) expected.Side(bit)->cWidth = 0;
        EXPECT_TRUE(fetched == expected) << "paragraph " << p;
        EXPECT_EQ(fetched.cLeft.cLine, p < 2 ? CFLine::LINE_DOUBLE1 : CFLine::NO_LINE) << p;
        EXPECT_EQ(fetched.cBottom.cLine, p > 0 ? CFLine::LINE_LDASH : CFLine::NO_LINE) << p;
        EXPECT_EQ(fetched.cRight.cLine, CFLine::NO_LINE) << p;
    }
}

}  // namespace
