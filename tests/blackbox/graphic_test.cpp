// CFGraphic and CFOle: creating pictures and OLE objects, their layout,
// loading the picture file, and reading them back, against the fake host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/commands.h"
#include "blackbox/graphic.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {


using bbfake::kPt;
using bbfake::S;
using bbfake::Str;
using bbfake::U;
using Answers = bbfake::ScriptedAnswers;

class GraphicTest : public bbfake::ConversionTest {
protected:
    // Empties the recorded trace, so that the next Trace comparison covers only the commands sent
    // after this call.
    void Clear() { conv.host.ClearTrace(); }
};

TEST_F(GraphicTest, Defaults) {
    // A fresh object of each class is read before any setter runs, so these are the constructors'
    // own values. The two classes differ in scaling: original size for the picture, fit in frame
    // for the OLE object.
    CFGraphic g;
    EXPECT_EQ(g.IsGraphic(), 1);
    EXPECT_EQ(g.GetFileType(), CFGraphic::GR_BMP);
    EXPECT_EQ(g.GetScaleType(), CFGraphic::GR_ORIGINAL);
    EXPECT_EQ(g.IsMaintainRatio(), 1);
    EXPECT_EQ(g.IsCopyImage(), 1);
    EXPECT_EQ(g.GetName(), nullptr);
    EXPECT_EQ(g.GetLinkedFileName(), nullptr);
    EXPECT_EQ(g.GetFileSize(), 0u);
    EXPECT_EQ(g.GetPercentSize(), 0);
    EXPECT_EQ(g.IsValidWMFPictInfo(), 0);

    CFOle ole;
    EXPECT_EQ(ole.IsGraphic(), 1) << "an OLE object answers as a picture";
    EXPECT_EQ(ole.GetScaleType(), CFGraphic::GR_FITINFRAME);
    EXPECT_EQ(ole.IsMaintainRatio(), 1);
    EXPECT_EQ(ole.IsOle1(), 0);
    EXPECT_EQ(ole.GetObjectName(), nullptr);

    // Names are owned copies; null or empty clears.
    uint8_t name[] = "Pic";
    g.SetName(name);
    // Changing the caller's buffer tells a copy from a kept pointer: an object that stored the
    // pointer would now answer "Xic".
    name[0] = 'X';
    EXPECT_EQ(Str(g.GetName()), "Pic");
    g.SetName(S(""));
    EXPECT_EQ(g.GetName(), nullptr);
    ole.SETOBJECTNAME(S("Obj"));
    EXPECT_EQ(Str(ole.GetObjectName()), "Obj");
    ole.SETOBJECTNAME(nullptr);
    EXPECT_EQ(ole.GetObjectName(), nullptr);
    // Construction, the getters and the name setters send the host nothing; commands belong to
    // Create, SendGraphicLayout, ActivateGraphic and the fetches.
    EXPECT_EQ(Trace(), Lines{});
}

TEST_F(GraphicTest, FormatStrings) {
    struct Case {
        uint16_t type;
        const char* ext;
    };
    // The last three rows have no extension: code 2 lies inside the range of the others, 0 and 17
    // just outside it. They must still give an empty string, not null.
    const Case cases[] = {{1, ".bmp"},  {3, ".box"},  {4, ".tex"},  {5, ".sdw"},  {6, ".eps"}, {7, ".tif"},
                          {8, ".wmf"},  {9, ".cht"},  {10, ".dxf"}, {11, ".cgm"}, {12, ".wpg"}, {13, ".jpg"},
                          {14, ".cdr"}, {15, ".pcd"}, {16, ".ppt"}, {2, ""},      {0, ""},     {17, ""}};
    for (const Case& c : cases) {
        CFGraphic g;
        g.SetFileType(static_cast<CFGraphic::graphtype>(c.type));
        Clear();
        uint8_t* s = g.GetFormatString();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Str(s), c.ext) << c.type;
        // The string belongs to the caller, the empty one included, so each pass has to release
        // it.
        QpFreeString(s);
        // The box format names itself to the host as well.
        EXPECT_EQ(Trace(), c.type == 3 ? Lines{"SETPROP 375 \".box\""} : Lines{}) << c.type;
    }

    struct Back {
        const char* ext;
        uint16_t type;
    };
    // The match is exact: upper case and a longer string that merely begins with ".bmp" both fail.
    // Since each pass starts from WPG, which is 12, a row expecting 12 shows that GetFormat left
    // the type alone.
    const Back back[] = {{".bmp", 1}, {".sdw", 5}, {".eps", 6}, {".tif", 7}, {".wmf", 8},
                         // Only those five map back; the type stays.
                         {".tex", 12}, {".wpg", 12}, {".BMP", 12}, {"", 12}, {".bmpx", 12}};
    for (const Back& b : back) {
        CFGraphic g;
        g.SetFileType(CFGraphic::GR_WPG);
        g.GetFormat(S(b.ext));
        EXPECT_EQ(g.GetFileType(), b.type) << b.ext;
    }
    CFGraphic g;
    // Null is accepted and, like an unknown extension, leaves the type at its default.
    g.GetFormat(nullptr);
    EXPECT_EQ(g.GetFileType(), CFGraphic::GR_BMP);
}

TEST_F(GraphicTest, CreateNamesThePictureAndItsFormat) {
    CFGraphic g;
    g.SetFileType(CFGraphic::GR_WMF);
    uint8_t* name = g.Create();
    EXPECT_EQ(Str(name), "Text1");
    // This compares pointers, not text: Create returns the name the object itself holds. A caller
    // that freed it would leave the object with a dangling name.
    EXPECT_EQ(name, g.GetName());
    EXPECT_EQ(Trace(), (Lines{"CREATE 150 -> \"Text1\"", "SELECT 150 \"Text1\"", "  SETPROP 375 \".wmf\"", "  DESELECT"}));

    // The box format is named twice.
    Clear();
    CFGraphic box;
    box.SetFileType(CFGraphic::GR_BOX);
    // GetFormatString sends SETPROP 375 for the box type on its own, as FormatStrings shows, and
    // Create sends the property for the extension as well. That accounts for the two equal lines.
    box.Create();
    EXPECT_EQ(Trace(), (Lines{"CREATE 150 -> \"Text2\"", "SELECT 150 \"Text2\"", "  SETPROP 375 \".box\"",
                              "  SETPROP 375 \".box\"", "  DESELECT"}));

    // A type without an extension sends none.
    Clear();
    CFGraphic other;
    // GetFormatString gives "" for code 2, and Create then leaves SETPROP 375 out instead of
    // sending an empty value. The name is "Text3" because clearing the trace does not restart the
    // host's numbering.
    other.SetFileType(static_cast<CFGraphic::graphtype>(2));
    other.Create();
    EXPECT_EQ(Trace(), (Lines{"CREATE 150 -> \"Text3\"", "SELECT 150 \"Text3\"", "  DESELECT"}));
}

TEST_F(GraphicTest, CreateWithoutANameSelectsNothing) {
    conv.host.SetCreateGivesName(false);
    CFGraphic g;
    g.SetName(S("Old"));
    // With the box type, GetFormatString would add a SETPROP of its own. The single CREATE line
    // below therefore shows that everything after the failed creation is held back, nested sends
    // included.
    g.SetFileType(CFGraphic::GR_BOX);
    EXPECT_EQ(g.Create(), nullptr);
    // The earlier name is dropped although no new one came, so the object cannot go on to select
    // the picture "Old".
    EXPECT_EQ(g.GetName(), nullptr);
    EXPECT_EQ(Trace(), Lines{"CREATE 150"});
    // The skipped level is closed: the next commands go out.
    Clear();
    // An unrelated property serves as a probe: were the skipped level still open, this command
    // would be swallowed too.
    SETSIMPLEPROPERTY(1, 2);
    EXPECT_EQ(Trace(), Lines{"SETPROP 1 2"});

    // And activating it sends nothing.
    Clear();
    // The failed Create left the name null, so there is no picture to select. The probe after it
    // again shows that no skipped level is left open.
    g.ActivateGraphic();
    SETSIMPLEPROPERTY(1, 2);
    EXPECT_EQ(Trace(), Lines{"SETPROP 1 2"});
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(GraphicTest, SendGraphicLayoutByScaling) {
    struct Case {
        CFGraphic::scaletype scaling;
        // The part of the trace that depends on the scaling; the rest is the same for every row
        // and is appended in the loop.
        Lines head;
    };
    // Property 268 carries the scaling code. Percent adds 269 and custom adds the width and height
    // in 270 and 271. Code 9 is outside the known values and sends no scaling property at all.
    const Case cases[] = {
        {CFGraphic::GR_ORIGINAL, {"SETPROP 268 1"}},
        {CFGraphic::GR_FITINFRAME, {"SETPROP 268 2"}},
        {CFGraphic::GR_PERCENT, {"SETPROP 268 3", "SETPROP 269 150L"}},
        {CFGraphic::GR_CUSTOM, {"SETPROP 268 4", "SETPROP 270 " + U(100 * kPt), "SETPROP 271 " + U(-5)}},
        {static_cast<CFGraphic::scaletype>(9), {}},
    };
    for (const Case& c : cases) {
        CFGraphic g;
        g.SetScaleType(c.scaling);
        // Percentage and dimensions are set in every row, so a row without 269 or 270 and 271
        // shows that the scaling mode, not a missing value, kept them out.
        g.SetPercentSize(150);
        g.SetScaleDim(100 * kPt, -5);
        g.SetMaintainRatio(0);
        g.SetRotation(90);
        g.SetGraphicXY(2 * kPt, -3 * kPt);
        Clear();
        g.SendGraphicLayout();
        Lines expected = c.head;
        // Ratio, rotation, x and y follow in this fixed order whatever the scaling, even after the
        // unknown code. Negative offsets are sent as they are.
        for (const std::string& line :
             {std::string("SETPROP 274 0"), std::string("SETPROP 272 90"), "SETPROP 136 " + U(2 * kPt),
              "SETPROP 137 " + U(-3 * kPt)})
            expected.push_back(line);
        EXPECT_EQ(Trace(), expected) << c.scaling;
    }
}

TEST_F(GraphicTest, ActivateLoadsTheFile) {
    struct Case {
        int16_t copy;
        CFGraphic::graphtype type;
        bool validWmf;
        const char* file;
        Lines sent;
    };
    // The copy flag decides both the size argument and VERB102. The picture information needs the
    // metafile type as well as valid data: the EPS row has the data and still sends no VERB209.
    // The trace doubles each backslash, hence four of them in the literal for one in the path.
    const Case cases[] = {
        {1, CFGraphic::GR_BMP, false, "c:\\pic.bmp",
         {"SELECT 150 \"P\"", "  VERB13 \"c:\\\\pic.bmp\" 0L 1234L \"\" 0L 0L", "  VERB102", "  DESELECT"}},
        // A linked picture sends no size and is not copied.
        {0, CFGraphic::GR_BMP, false, "pic.bmp", {"SELECT 150 \"P\"", "  VERB13 \"pic.bmp\" 0L 0L \"\" 0L 0L", "  DESELECT"}},
        // A metafile with its picture information; no file name goes as "".
        {1, CFGraphic::GR_WMF, true, nullptr,
         {"SELECT 150 \"P\"", "  VERB13 \"\" 0L 1234L \"\" 0L 0L", "  VERB102", "  VERB209 8 100 200", "  DESELECT"}},
        {0, CFGraphic::GR_WMF, false, nullptr, {"SELECT 150 \"P\"", "  VERB13 \"\" 0L 0L \"\" 0L 0L", "  DESELECT"}},
        {0, CFGraphic::GR_EPS, true, nullptr, {"SELECT 150 \"P\"", "  VERB13 \"\" 0L 0L \"\" 0L 0L", "  DESELECT"}},
    };
    for (const Case& c : cases) {
        CFGraphic g;
        g.SetName(S("P"));
        g.SetCopyImage(c.copy);
        g.SetFileType(c.type);
        // The size is set in every row, so the 0L of a linked picture is a choice made by
        // ActivateGraphic and not an absent value.
        g.SetFileSize(1234);
        g.SetLinkedFileName(c.file ? S(c.file) : nullptr);
        // Without this call the information stays invalid, which is the default that Defaults
        // checks.
        if (c.validWmf) g.SetWMFPictInfo(8, 100, 200);
        Clear();
        g.ActivateGraphic();
        EXPECT_EQ(Trace(), c.sent) << c.copy << " " << c.type;
    }
}

TEST_F(GraphicTest, FetchReadsLayoutSizesFileAndFormat) {
    // The first argument of Prop is the selection in which the question is asked: 0 for the
    // layout, read before SELECT 106, and 106 for the file properties read inside it.
    Answers answers(conv.host);
    answers.Prop(0, 268, Answers::W(3));
    answers.Prop(0, 269, Answers::L(150));
    answers.Prop(0, 274, Answers::W(0));
    answers.Prop(0, 272, Answers::W(45));
    answers.Prop(0, 136, Answers::L(2 * kPt));
    answers.Prop(0, 137, Answers::L(3 * kPt));
    answers.Prop(106, 379, Answers::W(1));
    answers.Prop(106, 380, Answers::T("c:\\pics\\a.eps"));
    answers.Prop(106, 375, Answers::T(".eps"));
    // One scripted answer serves both VERB104 questions, the size at 150 percent and the natural
    // size. That is why the scaled and the original dimensions both read 300 by 200 points below.
    answers.Verb(104, {Answers::L(300 * kPt), Answers::L(200 * kPt)});

    CFGraphic g;
    g.Fetch(S("Pic1"));
    EXPECT_EQ(Trace(), (Lines{"GETPROP 268 -> 268", "GETPROP 269 -> 269", "GETPROP 274 -> 274", "GETPROP 272 -> 272",
                              "GETPROP 136 -> 136", "GETPROP 137 -> 137", "SELECT 106", "  VERB104 3 150L 0L 0L 0",
                              "  VERB104 1 0L 0L 0L 1", "  GETPROP 379 -> 379", "  GETPROP 380 -> 380",
                              "  GETPROP 375 -> 375", "  DESELECT"}));
    EXPECT_EQ(Str(g.GetName()), "Pic1");
    EXPECT_EQ(g.GetScaleType(), CFGraphic::GR_PERCENT);
    EXPECT_EQ(g.GetPercentSize(), 150);
    EXPECT_EQ(g.IsMaintainRatio(), 0);
    EXPECT_EQ(g.GetRotation(), 45);
    EXPECT_EQ(g.GetGraphicX(), 2 * kPt);
    EXPECT_EQ(g.GetGraphicY(), 3 * kPt);
    EXPECT_EQ(g.GetScaleWidth(), 300 * kPt);
    EXPECT_EQ(g.GetScaleHeight(), 200 * kPt);
    EXPECT_EQ(g.GetOriginalWidth(), 300 * kPt);
    EXPECT_EQ(g.GetOriginalHeight(), 200 * kPt);
    // Property 379 answered 1, meaning linked, and the copy flag is its opposite.
    EXPECT_EQ(g.IsCopyImage(), 0);
    EXPECT_EQ(Str(g.GetLinkedFileName()), "c:\\pics\\a.eps");
    EXPECT_EQ(g.GetFileType(), CFGraphic::GR_EPS);
}

TEST_F(GraphicTest, FetchOfACustomPictureAsksOnlyTheNaturalSize) {
    Answers answers(conv.host);
    // Code 4 is custom scaling. Its width and height come from properties 270 and 271, so VERB104
    // is needed for the natural size only.
    answers.Prop(0, 268, Answers::W(4));
    answers.Prop(0, 270, Answers::L(10 * kPt));
    answers.Prop(0, 271, Answers::L(20 * kPt));
    answers.Prop(0, 274, Answers::W(1));
    answers.Prop(106, 375, Answers::T(".tex"));
    answers.Verb(104, {Answers::L(7), Answers::L(8)});

    CFGraphic g;
    // A type other than the default is set beforehand, so that an extension which does not map
    // back can be seen to leave it alone.
    g.SetFileType(CFGraphic::GR_WPG);
    g.SetLinkedFileName(S("kept"));
    g.Fetch(S("Pic"));
    const std::string text = conv.host.TraceText();
    EXPECT_EQ(text.find("VERB104 4"), std::string::npos) << text;
    EXPECT_NE(text.find("VERB104 1 0L 0L 0L 1"), std::string::npos) << text;
    EXPECT_EQ(g.GetScaleType(), CFGraphic::GR_CUSTOM);
    EXPECT_EQ(g.GetScaleWidth(), 10 * kPt);
    EXPECT_EQ(g.GetScaleHeight(), 20 * kPt);
    EXPECT_EQ(g.GetOriginalWidth(), 7);
    EXPECT_EQ(g.GetOriginalHeight(), 8);
    EXPECT_EQ(g.IsMaintainRatio(), 1);
    EXPECT_EQ(g.IsCopyImage(), 1) << "not linked: copied";
    EXPECT_EQ(g.GetFileType(), CFGraphic::GR_WPG) << ".tex does not map back";
}

TEST_F(GraphicTest, FetchWithoutAnswersGivesZeroSizes) {
    CFGraphic g;
    // The members get nonzero values first; the zeros checked below must then come from the fetch
    // and not from the constructor.
    g.SetScaleType(CFGraphic::GR_FITINFRAME);
    g.SetOriginalSize(5, 6);
    g.SetScaleDim(7, 8);
    g.SetPercentSize(9);
    g.Fetch(nullptr);
    EXPECT_EQ(g.GetName(), nullptr);
    EXPECT_EQ(g.GetScaleType(), CFGraphic::GR_FITINFRAME) << "an unknown code leaves the scaling";
    EXPECT_EQ(g.GetOriginalWidth(), 0);
    EXPECT_EQ(g.GetOriginalHeight(), 0);
    EXPECT_EQ(g.GetScaleWidth(), 0);
    EXPECT_EQ(g.GetPercentSize(), 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(GraphicTest, PercentFromTheHostIsClamped) {
    Answers answers(conv.host);
    answers.Prop(0, 268, Answers::W(3));
    // 70000 does not fit in 16 bits. Plain truncation would give 70000 - 65536 = 4464, a plausible
    // but wrong percentage, so the value stops at 65535.
    answers.Prop(0, 269, Answers::L(70000));
    CFGraphic g;
    g.FetchGraphicLayout();
    EXPECT_EQ(g.GetPercentSize(), 0xFFFF);
}

TEST_F(GraphicTest, OleCreateSendsTheOle2Object) {
    CFOle ole;
    ole.SetOle2(0x12345678);
    ole.SETOBJECTNAME(S("Sheet"));
    // The returned name is the one the host gave the new object. "Sheet" is a separate string that
    // travels as the second argument of VERB204.
    uint8_t* name = ole.Create();
    EXPECT_EQ(Str(name), "Text1");
    EXPECT_EQ(Trace(), (Lines{"CREATE 299 -> \"Text1\"", "SELECT 299 \"Text1\"",
                              "  VERB204 " + std::to_string(0x12345678u) + "L \"Sheet\"", "  DESELECT"}));

    // Without an object name the argument is "".
    Clear();
    CFOle plain;
    // CREATE sends the same sequence as Create.
    plain.CREATE();
    EXPECT_EQ(Trace(), (Lines{"CREATE 299 -> \"Text2\"", "SELECT 299 \"Text2\"", "  VERB204 0L \"\"", "  DESELECT"}));

    // Activation is the picture's.
    Clear();
    // The object was created through 299, yet activation selects it through 150. No file name or
    // size was set, so both go out empty, and the default copy flag adds VERB102.
    ole.ActivateGraphic();
    EXPECT_EQ(Trace(), (Lines{"SELECT 150 \"Text1\"", "  VERB13 \"\" 0L 0L \"\" 0L 0L", "  VERB102", "  DESELECT"}));
}

TEST_F(GraphicTest, Ole1ObjectsAreNeverSent) {
    // The OLE1 form would give the host a pointer into the filter.
    int stream = 0;
    CFOle ole;
    ole.SetName(S("Kept"));
    ole.SetOle1(&stream);
    // Create refuses before any command goes out. Unlike a picture creation that the host leaves
    // unnamed, it keeps the earlier name.
    EXPECT_EQ(ole.Create(), nullptr);
    EXPECT_EQ(Str(ole.GetName()), "Kept");
    // The object still has a name here, so it is the OLE1 form that stops the activation.
    ole.ActivateGraphic();
    EXPECT_EQ(Trace(), Lines{});
}

TEST_F(GraphicTest, OleFetchReadsOnlyTheLayout) {
    Answers answers(conv.host);
    // Only the scaling is answered. The ratio question gets no answer and reads as 0, replacing
    // the default of 1.
    answers.Prop(0, 268, Answers::W(1));
    CFOle ole;
    ole.Fetch(S("Obj1"));
    // There is no SELECT 106 and no VERB104: an OLE fetch asks for neither sizes nor file and
    // format.
    EXPECT_EQ(Trace(), (Lines{"GETPROP 268 -> 268", "GETPROP 274 -> 274", "GETPROP 272 -> 272", "GETPROP 136 -> 136",
                              "GETPROP 137 -> 137"}));
    EXPECT_EQ(Str(ole.GetName()), "Obj1");
    EXPECT_EQ(ole.GetScaleType(), CFGraphic::GR_ORIGINAL);
    EXPECT_EQ(ole.IsMaintainRatio(), 0);
}

}  // namespace
