// CFFont and its parts: the values, the commands of Send and Fetch, and the
// font in a change chain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/change.h"
#include "blackbox/font.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;

namespace {

// Sizes are 16.16 fixed-point numbers, so one point is 65536 and 10 points show in the trace as
// 655360L.
constexpr int32_t kPt = 65536;
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
// Turns null into text, because building a std::string from a null pointer is undefined. A missing
// name then shows up as an ordinary mismatch.
std::string S(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

class FontTest : public bbfake::ConversionTest {
protected:
    // The commands between SELECT 28 1 and its DESELECT, unindented.
    Lines Body() const {
        const Lines& t = Trace();
        // ASSERT_GE cannot be used in a function that returns a value, so the failure is recorded
        // here and the early return below keeps front() and back() off an empty trace.
        EXPECT_GE(t.size(), 2u);
        if (t.size() < 2) return {};
        EXPECT_EQ(t.front(), "SELECT 28 1");
        EXPECT_EQ(t.back(), "  DESELECT");
        Lines body;
        // Leaves out the outer SELECT and DESELECT and cuts two spaces from each line between
        // them. Commands in a nested selection keep two spaces, as in "  SETPROP 80 0".
        for (size_t i = 1; i + 1 < t.size(); ++i) body.push_back(t[i].substr(2));
        return body;
    }
    // Sends, then settles as the chain does.
    Lines SendBody(CFFont& font, uint8_t context = 1, int16_t all = 0) {
        // Clearing first limits the result to this one send. SetChangeOff has to come after Send:
        // it makes the values just sent the settled ones, so the next call shows only later
        // changes.
        conv.host.ClearTrace();
        font.Send(context, all);
        font.SetChangeOff();
        return Body();
    }
};

TEST_F(FontTest, SendsEveryChangedPart) {
    CFFont font;
    font.SetTypeface(U("Arial"), 1);
    font.SetPoints(10 * kPt, 1);
    // Tightness travels as its difference from 100 in a 16-bit word: 90 gives -10, which the trace
    // shows as 65526.
    font.SetTightness(90);
    font.SetBold(1);
    font.SetItalic(0);
    font.SetUnderline(1);
    font.Set(CFFont::ALLCAPS, 1, 1);
    font.SetOverstrike('x');
    // Each 8-bit channel is widened to 16 bits, so 255 is sent as 65535. The colour goes out in
    // its own selection, 53, and the background in 99.
    font.cColor.SetRGB(255, 0, 0, 1);
    font.cBackgroundColor.SetTransparent(1);
    // Must be asked before SendBody, which settles the font and turns the flag off.
    EXPECT_EQ(font.ChangeOn(), 1);
    EXPECT_EQ(font.IsRevertToStyle(), 0);
    EXPECT_EQ(SendBody(font), (Lines{"SETPROP 30 655360L", "SETPROP 29 \"Arial\"", "SETPROP 174 65526",
                                     "SETPROP 31 1", "SETPROP 32 0", "SETPROP 33 1", "SETPROP 167 2",
                                     "SETPROP 178 120L", "SELECT 53", "  SETPROP 80 0", "  SETPROP 77 65535",
                                     "  SETPROP 78 0", "  SETPROP 79 0", "  DESELECT", "SELECT 99",
                                     "  SETPROP 80 100", "  DESELECT"}));
    EXPECT_EQ(font.ChangeOn(), 0);
    // Nothing changed: only the selection.
    EXPECT_EQ(SendBody(font), Lines{});
    // A depth of zero means that each selection opened by the sends was closed again.
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(FontTest, AllSendsEveryPartAndAStyleRevertsNothing) {
    // The underline kinds share a single REVERT 33 and the case kinds a single REVERT 167. The
    // other attributes revert one by one, and the colours inside their own selections.
    const Lines kReverts = {"REVERT 30", "REVERT 29", "REVERT 174", "REVERT 31", "REVERT 32", "REVERT 44",
                            "REVERT 179", "REVERT 180", "REVERT 172", "REVERT 33", "REVERT 167", "REVERT 178",
                            "SELECT 53", "  REVERT", "  DESELECT", "SELECT 99", "  REVERT", "  DESELECT"};
    CFFont fresh;
    // Nothing was set on this font, so without the second argument there would be nothing to send.
    // With it, each part goes out as a revert.
    EXPECT_EQ(SendBody(fresh, 1, 1), kReverts);

    // In a style definition the reverting parts send their values, the
    // attributes go whole, and there is no overstrike.
    CFFont styled;
    styled.SetTypeface(U("Courier"), 1);
    styled.SetBold(1);
    styled.Set(CFFont::SUBSCRIPT, 0, 1);
    styled.SetOverstrike('/');
    styled.SetPoints(14 * kPt, 1);
    // Marks the size as reverting after it was set to 14 points. The number is kept, and in
    // context 25 it is sent as 14 * 65536 = 917504 instead of a REVERT.
    styled.MySetDescRevertToStyle(CFFontDesc::SIZE);
    EXPECT_EQ(SendBody(styled, 25, 0),
              (Lines{"SETPROP 30 917504L", "SETPROP 29 \"Courier\"", "SETPROP 31 1", "SETPROP 180 0"}));
    // Asking for all adds the tightness that was never set: 100 - 100 = 0. Bold and subscript
    // appear again although the previous call settled them, and the overstrike is left out both
    // times.
    EXPECT_EQ(SendBody(styled, 25, 1), (Lines{"SETPROP 30 917504L", "SETPROP 29 \"Courier\"", "SETPROP 174 0",
                                              "SETPROP 31 1", "SETPROP 180 0"}));
}

TEST_F(FontTest, AttributeGroupsResolveOnSend) {
    struct Case {
        const char* name;
        // What this sets is sent and settled, so it becomes the state that act is compared with.
        void (*before)(CFFont&);  // sent first
        void (*act)(CFFont&);
        Lines body;
    };
    // Underlines and case modes are groups in which one command replaces the rest: lowercase after
    // all caps is just "SETPROP 167 3". Superscript and subscript are separate properties, so
    // switching on one also needs a revert of the other.
    const Case cases[] = {
        {"underline after double underline", [](CFFont& f) { f.SetDblUnderline(1); },
         [](CFFont& f) { f.SetUnderline(1); }, {"SETPROP 33 1"}},
        {"word underline wins over double", [](CFFont&) {},
         [](CFFont& f) {
             // The last argument is 0 here, unlike in the other cases. Both underlines are asked
             // for, yet Send must put out a single one, 170, and no command for 168.
             f.Set(CFFont::DBLUNDERLINE, 1, 0);
             f.Set(CFFont::WORDUNDERLINE, 1, 0);
         },
         {"SETPROP 170 1"}},
        {"underline off", [](CFFont&) {}, [](CFFont& f) { f.Set(CFFont::WORDDBLUNDERLINE, 0, 1); },
         {"SETPROP 171 0"}},
        {"underline back to the style", [](CFFont& f) { f.SetUnderline(1); },
         [](CFFont& f) { f.SetAttrRevertToStyle(CFFont::UNDERLINE); }, {"REVERT 33"}},
        {"superscript after subscript", [](CFFont& f) { f.Set(CFFont::SUBSCRIPT, 1, 1); },
         [](CFFont& f) { f.Set(CFFont::SUPERSCRIPT, 1, 1); }, {"SETPROP 179 1", "REVERT 180"}},
        {"lowercase after all caps", [](CFFont& f) { f.Set(CFFont::ALLCAPS, 1, 1); },
         [](CFFont& f) { f.Set(CFFont::LOWERCASE, 1, 1); }, {"SETPROP 167 3"}},
        {"initial caps", [](CFFont&) {}, [](CFFont& f) { f.Set(CFFont::INITIALCAPS, 1, 1); }, {"SETPROP 167 4"}},
        {"case off", [](CFFont&) {}, [](CFFont& f) { f.Set(CFFont::INITIALCAPS, 0, 1); }, {"SETPROP 167 1"}},
        {"strike-through ends the overstrike", [](CFFont& f) { f.SetOverstrike('x'); },
         [](CFFont& f) { f.Set(CFFont::STRIKETHRU, 1, 1); }, {"SETPROP 44 1", "REVERT 178"}},
        {"overstrike off", [](CFFont& f) { f.SetOverstrike('x'); }, [](CFFont& f) { f.SetOverstrike(0); },
         {"REVERT 178"}},
        {"same overstrike", [](CFFont& f) { f.SetOverstrike('x'); }, [](CFFont& f) { f.SetOverstrike('x'); },
         {}},
        {"bold twice", [](CFFont& f) { f.SetBold(1); }, [](CFFont& f) { f.SetBold(1); }, {}},
        {"bold then off", [](CFFont& f) { f.SetBold(1); }, [](CFFont& f) { f.SetBold(0); }, {"SETPROP 31 0"}},
        {"small caps", [](CFFont&) {}, [](CFFont& f) { f.Set(CFFont::SMALLCAPS, 1, 1); }, {"SETPROP 172 1"}},
    };
    for (const Case& c : cases) {
        CFFont font;
        c.before(font);
        // The returned lines are not needed, but the call is: without it the second send would mix
        // the commands of before and act.
        SendBody(font);
        c.act(font);
        // An empty body is a real expectation: setting bold twice, or the same overstrike again,
        // must send nothing.
        EXPECT_EQ(SendBody(font), c.body) << c.name;
    }
}

TEST_F(FontTest, DescriptionParts) {
    struct Case {
        const char* name;
        void (*act)(CFFont&);
        Lines body;
    };
    // Each starts from a font whose description was set and sent.
    const Case cases[] = {
        {"same values", [](CFFont& f) {
             // Values equal to the settled ones send nothing even though the calls ask for them to
             // be marked as changed.
             f.SetTypeface(U("Arial"), 1);
             f.SetPoints(10 * kPt, 1);
             f.SetTightness(100);
         }, {}},
        {"unmarked values", [](CFFont& f) {
             // With 0 as the last argument the new values are stored without being marked as
             // changed, so Send passes them over.
             f.SetTypeface(U("Times"), 0);
             f.SetPoints(9 * kPt, 0);
         }, {}},
        {"a null typeface is dropped, not sent", [](CFFont& f) {
             // The null replaces the pending "Times", so neither a name nor a REVERT 29 goes out.
             f.SetTypeface(U("Times"), 1);
             f.SetTypeface(nullptr, 1);
         }, {}},
        {"each part back to the style", [](CFFont& f) { f.SetDescRevertToStyle(); },
         {"REVERT 30", "REVERT 29", "REVERT 174"}},
        {"tightness", [](CFFont& f) { f.SetTightness(130); }, {"SETPROP 174 30"}},
    };
    for (const Case& c : cases) {
        CFFont font;
        font.SetTypeface(U("Arial"), 1);
        font.SetPoints(10 * kPt, 1);
        font.SetTightness(100);
        // Settles Arial, 10 points and tightness 100 as the starting point, so the expected lines
        // show the effect of act alone.
        SendBody(font);
        c.act(font);
        EXPECT_EQ(SendBody(font), c.body) << c.name;
    }
    CFFont font;
    font.SetTypeface(U("Arial"), 1);
    // An empty name counts as no name: the stored pointer becomes null and not a pointer to an
    // empty string.
    font.SetTypeface(U(""), 1);
    EXPECT_EQ(font.cpTypeface, nullptr);
    font.SetTypeface(U("Arial"), 1);
    // Without a buffer GetTypeface hands out the stored name itself. SetTypeface must therefore
    // not free the old name before it has copied the new one, or it would read freed memory.
    font.SetTypeface(font.GetTypeface(nullptr, 0), 1);  // its own name
    EXPECT_EQ(S(font.cpTypeface), "Arial");
}

TEST(FontDesc, GetTypefaceTruncatesToTheBuffer) {
    CFFontDesc desc;
    unsigned char buffer[8];
    // The filler makes it visible which bytes a call wrote and which it left alone.
    std::memset(buffer, 'z', sizeof buffer);
    // Without a typeface the result depends on the buffer: an empty string is written when there
    // is one, and null is returned when there is none.
    EXPECT_EQ(S(desc.GetTypeface(buffer, sizeof buffer)), "");  // none
    EXPECT_EQ(desc.GetTypeface(nullptr, 0), nullptr);
    desc.SetTypeface(U("Times New Roman"), 1);
    EXPECT_EQ(S(desc.GetTypeface(nullptr, 0)), "Times New Roman");
    std::memset(buffer, 'z', sizeof buffer);
    // A size of 6 holds five characters and the NUL, so "Times New Roman" becomes "Times" and the
    // byte behind it keeps its filler.
    EXPECT_EQ(desc.GetTypeface(buffer, 6), buffer);
    EXPECT_EQ(S(buffer), "Times");
    EXPECT_EQ(buffer[6], 'z');
    buffer[0] = 'q';
    // With size 0 not even a NUL may be written. With size 1, below, the NUL is all that fits.
    desc.GetTypeface(buffer, 0);
    EXPECT_EQ(buffer[0], 'q');
    desc.GetTypeface(buffer, 1);
    EXPECT_EQ(buffer[0], 0);
}

TEST(FontDesc, CopyAndCompare) {
    CFFontDesc a;
    a.SetTypeface(U("Arial"), 1);
    // Gives the old typeface a value too, so that the copy has two strings to duplicate.
    a.SetOldFontToNewFont();
    a.SetPoints(11 * kPt, 1);
    CFFontDesc b;
    b = a;
    EXPECT_TRUE(a == b);
    // Equal text at different addresses: each object needs its own strings, or changing or
    // destroying one would leave the other with a dangling pointer.
    EXPECT_NE(b.cpTypeface, a.cpTypeface);
    EXPECT_NE(b.cpTypefaceOld, a.cpTypefaceOld);
    EXPECT_EQ(b.cChangeFlag, a.cChangeFlag);
    EXPECT_EQ(b.cRevertFlag, a.cRevertFlag);
    CFFontDesc c(a);
    EXPECT_TRUE(c == a);
    // Typeface names are compared with regard to case, so "arial" differs from "Arial".
    c.SetTypeface(U("arial"), 1);
    EXPECT_FALSE(c == a);
    // Makes the two equal again, so that the pitch is the sole difference in the next comparison.
    c = a;
    c.SetPitch(CFFontDesc::FIXED);
    EXPECT_FALSE(c == a);
    // Clearing is not the same as going back to the style: the name and size are gone, but no part
    // is flagged as reverting.
    c.SetClearFont();
    EXPECT_EQ(c.cpTypeface, nullptr);
    EXPECT_EQ(c.cPoints, 0);
    EXPECT_EQ(c.cRevertFlag, 0);
}

TEST(FontAttributes, RevertAndChanged) {
    CFFontAttributes a;
    a.SetBold(1);
    a.SetItalic(0);
    a.SetOverstrike('o');
    EXPECT_EQ(a.Changed(CFFontAttributes::BOLD), 1);
    EXPECT_EQ(a.Changed(CFFontAttributes::OVERSTRIKE), 1);
    EXPECT_EQ(a.Changed(CFFontAttributes::SMALLCAPS), 0);
    // Nothing was sent before this, so it is the revert itself that moves the current on and off
    // sets into the Old ones. They record which attributes had a value to give up.
    a.SetAttrRevertToStyle(CFFontAttributes::ALL);
    EXPECT_EQ(a.cAttrOn, 0);
    EXPECT_EQ(a.cAttrOff, 0);
    EXPECT_EQ(a.cAttrOnOld, CFFontAttributes::BOLD | CFFontAttributes::OVERSTRIKE);
    EXPECT_EQ(a.cAttrOffOld, CFFontAttributes::ITALIC);
    EXPECT_EQ(a.cOverstrikeChar, 0);

    CFFontAttributes b;
    b.Set(CFFontAttributes::SUPERSCRIPT, 1, 1);
    // Switching on subscript takes superscript out of the on set, as a character cannot have both.
    b.Set(CFFontAttributes::SUBSCRIPT, 1, 1);
    EXPECT_EQ(b.cAttrOn, CFFontAttributes::SUBSCRIPT);
    // The bit moves from the on set to the off set, and the superscript replaced earlier does not
    // come back.
    b.Set(CFFontAttributes::SUBSCRIPT, 0, 1);
    EXPECT_EQ(b.cAttrOn, 0);
    EXPECT_EQ(b.cAttrOff, CFFontAttributes::SUBSCRIPT);
    b.SetOverstrike('o');
    EXPECT_EQ(b.cAttrOn, CFFontAttributes::OVERSTRIKE);
    // The character has to go together with its bit, or a later read of cOverstrikeChar would find
    // a leftover 'o'.
    b.SetAttrRevertToStyle(CFFontAttributes::OVERSTRIKE);
    EXPECT_EQ(b.cOverstrikeChar, 0);
    EXPECT_EQ(b.cAttrOn, 0);
}

TEST_F(FontTest, FetchTextReadsTheLocalViewThenWhatIsInForce) {
    // The value 2 means that the run has no setting of its own, so these attributes must end up
    // neither on nor off. For case that value is 7, for a colour's property 80 it is 99, and for
    // the typeface an empty name.
    for (uint16_t p : {33, 168, 170, 171, 172, 180, 44}) conv.host.SetWordProperty(p, 2);
    conv.host.SetWordProperty(31, 1);
    conv.host.SetWordProperty(32, 0);
    conv.host.SetWordProperty(179, 1);
    conv.host.SetWordProperty(167, 7);
    conv.host.SetLongProperty(178, 2);
    conv.host.SetLongProperty(30, 10 * kPt);
    conv.host.SetStringProperty(29, "");
    conv.host.SetWordProperty(80, 99);
    conv.host.SetWordProperty(141, 0x31);
    conv.host.SetWordProperty(221, 4);
    CFFont font;
    font.Fetch(int16_t{0});
    // The read makes two passes. Selection 543 gives the local view, which decides what reverts;
    // then the font itself is asked for the typeface and colour in force, and selection 40 for the
    // metrics. The size is not asked again because 10 points was local.
    const Lines expected = {
        "SELECT 28",
        "  SELECT 543",
        "    GETPROP 31 -> 31 1",
        "    GETPROP 32 -> 32 0",
        "    GETPROP 33 -> 33 2",
        "    GETPROP 168 -> 168 2",
        "    GETPROP 170 -> 170 2",
        "    GETPROP 171 -> 171 2",
        "    GETPROP 167 -> 167 7",
        "    GETPROP 172 -> 172 2",
        "    GETPROP 179 -> 179 1",
        "    GETPROP 180 -> 180 2",
        "    GETPROP 44 -> 44 2",
        "    GETPROP 178 -> 178 2L",
        "    GETPROP 30 -> 30 655360L",
        "    GETPROP 29 -> 29 \"\"",
        "    WHY 174",
        "    SELECT 53",
        "      GETPROP 80 -> 80 99",
        "      DESELECT",
        "    SELECT 99",
        "      GETPROP 80 -> 80 99",
        "      DESELECT",
        "    DESELECT",
        "  GETPROP 29 -> 29 \"\"",
        "  SELECT 53",
        "    GETPROP 80 -> 80 99",
        "    DESELECT",
        "  GETPROP 36 -> 36",
        "  GETPROP 45 -> 45",
        "  GETPROP 58 -> 58",
        "  GETPROP 11 -> 11",
        "  SELECT 40",
        "    GETPROP 27 -> 27",
        "    GETPROP 32 -> 32 0",
        "    GETPROP 217 -> 217",
        "    GETPROP 216 -> 216",
        "    GETPROP 96 -> 96",
        "    GETPROP 172 -> 172 2",
        "    GETPROP 221 -> 221 4",
        "    GETPROP 141 -> 141 49",
        "    DESELECT",
        "  DESELECT",
    };
    EXPECT_EQ(Trace(), expected);
    // Properties 31 and 179 answered 1 and are on, 32 answered 0 and is off. The ones that
    // answered 2 are in neither set.
    EXPECT_EQ(font.cAttrOn, CFFont::BOLD | CFFont::SUPERSCRIPT);
    EXPECT_EQ(font.cAttrOff, CFFont::ITALIC);
    EXPECT_EQ(font.cPoints, 10 * kPt);
    // The typeface reverts because its local name was empty, the tightness because its WHY got no
    // answer. The size was found locally and is not flagged.
    EXPECT_EQ(font.cRevertFlag, CFFontDesc::TYPEFACE | CFFontDesc::TIGHTNESS);
    EXPECT_EQ(font.cWeight, CFFont::WEIGHT_BOLD);
    // Property 141 was 0x31: the low digit 1 is the fixed pitch and the high digit 3 the modern
    // family.
    EXPECT_EQ(font.cPitch, CFFontDesc::FIXED);
    EXPECT_EQ(font.cFamily, CFFontDesc::MODERN);
    EXPECT_TRUE(font.cColor.IsRevertToStyle());
    // One local attribute or size is enough to keep the whole font from counting as reverting.
    EXPECT_EQ(font.IsRevertToStyle(), 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(FontTest, FetchStyleReadsTheFontItselfAndKeepsOnlyWhatIsOn) {
    for (uint16_t p : {31, 32, 33, 168, 170, 171, 172, 179, 180, 44}) conv.host.SetWordProperty(p, 0);
    conv.host.SetWordProperty(170, 1);
    conv.host.SetWordProperty(167, 1);
    // The extra 0x100 checks that only the low byte is taken as the overstrike character, leaving
    // 'v'.
    conv.host.SetLongProperty(178, 'v' | 0x100);
    conv.host.SetLongProperty(30, 0);
    conv.host.SetStringProperty(29, "Serif");
    conv.host.SetWordProperty(80, 0);
    CFFont font;
    // Puts bold into the off set beforehand, so that the empty off set checked below proves that
    // the read starts afresh.
    font.SetBold(0);  // cleared by the style read
    font.Fetch(int16_t{1});
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], "SELECT 28");
    EXPECT_EQ(t[1], "  GETPROP 31 -> 31 0");
    // A style read must not enter the local view, since it wants the values of the font itself.
    for (const std::string& line : t) EXPECT_EQ(line.find("543"), std::string::npos);
    EXPECT_EQ(font.cAttrOn, CFFont::WORDUNDERLINE | CFFont::OVERSTRIKE);
    // Many properties answered 0, but a style read records what is on and does not turn a 0 into
    // an explicit off.
    EXPECT_EQ(font.cAttrOff, 0);
    EXPECT_EQ(font.cOverstrikeChar, 'v');
    EXPECT_EQ(S(font.cpTypeface), "Serif");
    // A size of 0 is treated as no size and so reverts. The typeface was found and does not.
    EXPECT_EQ(font.cRevertFlag, CFFontDesc::SIZE | CFFontDesc::TIGHTNESS);
    EXPECT_EQ(font.cColor.IsRevertToStyle(), 0);
    EXPECT_EQ(font.cBackgroundColor.IsRevertToStyle(), 0);

    // Read again where there is no overstrike: none is left over.
    conv.host.SetLongProperty(178, 2);
    // The same object is read a second time, so the 'v' from the first read has to be removed by
    // the read itself.
    font.Fetch(int16_t{1});
    EXPECT_EQ(font.cAttrOn, CFFont::WORDUNDERLINE);
    EXPECT_EQ(font.cOverstrikeChar, 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(FontTest, MetricsPitchAndFamily) {
    struct Case {
        // The low hex digit is the pitch and the high one the family: 0x12 is variable and roman.
        // In 0x53 the pitch 3 is out of range and leaves the old one, while family 5 is accepted;
        // in 0x60 it is the family that is kept.
        uint16_t pitchAndFamily, weight;
        CFFontDesc::pitch pitch;
        CFFontDesc::family family;
        CFFont::fntweight cWeight;
    };
    // The font starts VARIABLE, SCRIPT, WEIGHT_LIGHT: values outside the
    // enumerations leave them.
    const Case cases[] = {
        {0x00, 0, CFFontDesc::DEFAULT, CFFontDesc::DONTCARE, CFFont::WEIGHT_EXTRALIGHT},
        {0x12, 7, CFFontDesc::VARIABLE, CFFontDesc::ROMAN, CFFont::WEIGHT_ULTRABLACK},
        {0x21, 3, CFFontDesc::FIXED, CFFontDesc::SWISS, CFFont::WEIGHT_DEMIBOLD},
        {0x53, 8, CFFontDesc::VARIABLE, CFFontDesc::DECORATIVE, CFFont::WEIGHT_LIGHT},
        {0x60, 0xFFFF, CFFontDesc::DEFAULT, CFFontDesc::SCRIPT, CFFont::WEIGHT_LIGHT},
    };
    conv.host.SetLongProperty(36, 9 * kPt);
    // The width is stored as an unsigned 32-bit value but must be read as signed, so that -65536
    // comes back negative.
    conv.host.SetLongProperty(11, static_cast<uint32_t>(-kPt));
    conv.host.SetWordProperty(27, 1);
    for (const Case& c : cases) {
        conv.host.SetWordProperty(141, c.pitchAndFamily);
        conv.host.SetWordProperty(221, c.weight);
        CFFont font;
        // These starting values show whether an unknown number left the field alone or overwrote
        // it.
        font.SetPitch(CFFontDesc::VARIABLE);
        font.SetFamily(CFFontDesc::SCRIPT);
        font.cWeight = CFFont::WEIGHT_LIGHT;
        font.Fetch(int16_t{1});
        EXPECT_EQ(font.cPitch, c.pitch) << c.pitchAndFamily;
        EXPECT_EQ(font.cFamily, c.family) << c.pitchAndFamily;
        EXPECT_EQ(font.cWeight, c.cWeight) << c.weight;
        EXPECT_EQ(font.cAscent, 9 * kPt);
        EXPECT_EQ(font.cWidth, -kPt);
        EXPECT_EQ(font.cbTrueType, 1);
    }
}

TEST_F(FontTest, InAChain) {
    CFChangeChain chain;
    // The chain takes over the node, so the test does not delete it. The pointer returned by
    // AddNode stays usable for as long as the node is in the chain.
    auto* font = static_cast<CFFont*>(chain.AddNode(CFChangeChain::CreateNode(changekind::kFont, nullptr)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->WhatIsIt(), changekind::kFont);
    EXPECT_EQ(font->IsParaAttribute(), 0);
    font->SetBold(1);
    font->cColor.SetRGB(1, 2, 3, 1);
    conv.host.ClearTrace();
    chain.SendChange(0, 1);
    // One line for bold and six for the colour: its SELECT, four SETPROPs and the DESELECT.
    EXPECT_EQ(Body().size(), 7u);
    EXPECT_EQ(chain.GetNode(changekind::kFont), font);

    // A copy sends everything it holds.
    CFChangeNode* copy = CFChangeChain::CreateNode(changekind::kFont, font);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*static_cast<CFFont*>(copy) == *font);
    conv.host.ClearTrace();
    // The three description parts come first when everything is sent, so bold is at index 3.
    copy->Send(1, 1);
    EXPECT_EQ(Body()[3], "SETPROP 31 1");
    // This copy was never added to a chain and still belongs to the test.
    delete copy;

    // Back to the style: the bold is reverted once, then the node is gone.
    font->SetRevertToStyle(1);
    EXPECT_EQ(font->IsRevertToStyle(), 1);
    conv.host.ClearTrace();
    chain.SendChange(0, 1);
    // Only what had been set is reverted: bold and the text colour. The background and the other
    // attributes were never touched, so no commands are sent for them.
    EXPECT_EQ(Body(), (Lines{"REVERT 31", "SELECT 53", "  REVERT", "  DESELECT"}));
    // A node that has gone back to the style entirely is removed once it is sent, so font must not
    // be used from here on.
    EXPECT_EQ(chain.GetNode(changekind::kFont), nullptr);
    EXPECT_EQ(chain.cChangeFlag, 0u);
}

TEST_F(FontTest, CheckOverrideKeepsOnlyALocalFont) {
    for (uint16_t p : {31, 32, 33, 168, 170, 171, 172, 179, 180, 44}) conv.host.SetWordProperty(p, 2);
    conv.host.SetWordProperty(167, 7);
    conv.host.SetLongProperty(178, 2);
    conv.host.SetLongProperty(30, 0);
    conv.host.SetStringProperty(29, "");
    conv.host.SetWordProperty(80, 99);
    CFChangeChain chain;
    // All the answers set above mean that nothing is local, so the font read by the check is not
    // kept in the chain.
    chain.CheckOverride(changekind::kFont);
    EXPECT_EQ(chain.GetNode(changekind::kFont), nullptr);
    conv.host.SetWordProperty(32, 1);
    chain.CheckOverride(changekind::kFont);
    auto* font = static_cast<CFFont*>(chain.GetNode(changekind::kFont));
    ASSERT_NE(font, nullptr);
    // The single local answer, italic, brings the font into the chain. The attributes that
    // answered 2 are not taken along.
    EXPECT_EQ(font->cAttrOn, CFFont::ITALIC);
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- against the host's document model ---------------------------------------------

constexpr uint32_t kReverting = 0xFFFFFFFF;
// Real colours use the low 24 bits, so neither this value nor kReverting can be mistaken for one.
constexpr uint32_t kTransparent = 0xFFFFFFFE;
const char kDefaultTypeface[] = "Times New Roman";

// The path lists the selections from the outside in: "28/53" is selection 53 within 28. The value
// is text and ends in the word telling where it came from.
struct ModelValue {
    const char* path;
    uint16_t property;
    std::string value;
};

struct FontModelCase {
    const char* name;
    void (*set)(CFFont&);
    std::vector<ModelValue> model;  // at the run, all local
    // What a text read gives back there.
    uint16_t on, off;
    const char* typeface;  // null: the default, reverting
    int32_t points;        // 0: the default, reverting
    uint16_t tightness;    // 100: reverting
    uint16_t overstrike;
    uint32_t color, background;
};

// Reverting is checked first, because a reverting colour can still hold the values in force, which
// must not be reported as its own.
uint32_t ColorOf(const CFColor& c) {
    if (c.cbRevertToStyle) return kReverting;
    return c.cbTransparent ? kTransparent : c.GetRGBL();
}

const FontModelCase kFontModelCases[] = {
    {"description",
     [](CFFont& f) {
         f.SetTypeface(U("Arial"), 1);
         f.SetPoints(10 * kPt, 1);
         // Sent as 80 - 100 = -20, which the model shows as the 16-bit word 65516.
         f.SetTightness(80);
     },
     {{"28", 29, "\"Arial\" local"}, {"28", 30, "655360L local"}, {"28", 174, "65516 local"}},
     0, 0, "Arial", 10 * kPt, 80, 0, kReverting, kReverting},
    {"single attributes",
     [](CFFont& f) {
         f.SetBold(1);
         f.SetItalic(0);
         f.Set(CFFont::STRIKETHRU, 1, 1);
         f.Set(CFFont::SUPERSCRIPT, 1, 1);
         f.Set(CFFont::SMALLCAPS, 1, 1);
         // Turning subscript off after superscript was switched on must leave superscript alone,
         // so the run holds 179 as on and 180 as off.
         f.Set(CFFont::SUBSCRIPT, 0, 1);
     },
     {{"28", 31, "1 local"}, {"28", 32, "0 local"}, {"28", 44, "1 local"}, {"28", 179, "1 local"},
      {"28", 172, "1 local"}, {"28", 180, "0 local"}},
     CFFont::BOLD | CFFont::STRIKETHRU | CFFont::SUPERSCRIPT | CFFont::SMALLCAPS, CFFont::ITALIC | CFFont::SUBSCRIPT,
     nullptr, 0, 100, 0, kReverting, kReverting},
    {"underline replaces double underline",
     [](CFFont& f) {
         // Just the underline is sent in the end, yet the model also holds 168 as a local 0, set
         // by the host. The read still expects an empty off set, so that 0 is not reported as an
         // attribute switched off.
         f.SetDblUnderline(1);
         f.SetUnderline(1);
     },
     {{"28", 33, "1 local"}, {"28", 168, "0 local"}}, CFFont::UNDERLINE, 0, nullptr, 0, 100, 0, kReverting,
     kReverting},
    {"word double underline", [](CFFont& f) { f.Set(CFFont::WORDDBLUNDERLINE, 1, 1); },
     {{"28", 171, "1 local"}}, CFFont::WORDDBLUNDERLINE, 0, nullptr, 0, 100, 0, kReverting, kReverting},
    {"lowercase", [](CFFont& f) { f.Set(CFFont::LOWERCASE, 1, 1); }, {{"28", 167, "3 local"}}, CFFont::LOWERCASE,
     0, nullptr, 0, 100, 0, kReverting, kReverting},
    {"case off", [](CFFont& f) { f.Set(CFFont::ALLCAPS, 0, 1); }, {{"28", 167, "1 local"}}, 0,
     CFFont::kCaseGroup, nullptr, 0, 100, 0, kReverting, kReverting},
    {"overstrike", [](CFFont& f) { f.SetOverstrike('x'); }, {{"28", 178, "120L local"}}, CFFont::OVERSTRIKE, 0,
     nullptr, 0, 100, 'x', kReverting, kReverting},
    {"colours",
     [](CFFont& f) {
         // The green 128 is stored as 128 * 257 = 32896. GetRGBL has red in the lowest byte, so
         // 255, 128, 0 reads back as 0x0080FF and the blue background as 0xFF0000.
         f.cColor.SetRGB(255, 128, 0, 1);
         f.cBackgroundColor.SetRGB(0, 0, 255, 1);
     },
     {{"28/53", 80, "0 local"}, {"28/53", 77, "65535 local"}, {"28/53", 78, "32896 local"},
      {"28/53", 79, "0 local"}, {"28/99", 79, "65535 local"}},
     0, 0, nullptr, 0, 100, 0, 0x0080FF, 0xFF0000},
    {"transparent background", [](CFFont& f) { f.cBackgroundColor.SetTransparent(1); },
     {{"28/99", 80, "100 local"}}, 0, 0, nullptr, 0, 100, 0, kReverting, kTransparent},
};

TEST(FontModel, SendFetchAndRevert) {
    for (const FontModelCase& c : kFontModelCases) {
        SCOPED_TRACE(c.name);
        modeltest::ModelDoc doc;
        // Writes two runs into one document: "a" with the attributes of the case and "b" after a
        // revert. An empty list is expected back from the import.
        EXPECT_EQ(doc.Import([&](CFText* text) {
            auto* font = static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
            // In a lambda ASSERT_NE leaves only the lambda, and the test goes on after the import.
            ASSERT_NE(font, nullptr);
            // The font is changed before the text is added and sent, so the change applies to "a".
            // The revert further down likewise comes before "b".
            c.set(*font);
            modeltest::AddText(text, "a");
            text->Send();
            font->SetRevertToStyle(1);
            modeltest::AddText(text, "b");
            text->Send();
        }),
                  std::vector<std::string>{});
        for (const ModelValue& m : c.model) {
            EXPECT_EQ(doc.Character(0, m.path, m.property), m.value) << m.path << " " << m.property;
            // The second run follows the defaults again.
            const std::string after = doc.Character(1, m.path, m.property);
            // Searches for the word instead of comparing the full text, because the inherited
            // value differs from property to property.
            EXPECT_NE(after.find(" inherited"), std::string::npos) << m.path << " " << m.property << ": " << after;
        }

        CFFont local, style, reverted;
        // Both reads look at the same first run: the text read tells local values from inherited
        // ones, the style read takes what is in force.
        EXPECT_EQ(doc.Read(0, [&] {
            local.Fetch(int16_t{0});
            style.Fetch(int16_t{1});
        }),
                  std::vector<std::string>{});
        EXPECT_EQ(doc.Read(1, [&] { reverted.Fetch(int16_t{0}); }), std::vector<std::string>{});

        EXPECT_EQ(local.cAttrOn, c.on);
        // Switching off all caps is expected to read back as the whole case group being off,
        // because the case modes share property 167 and its value 1 does not say which was meant.
        EXPECT_EQ(local.cAttrOff, c.off);
        EXPECT_EQ(S(local.cpTypeface), c.typeface ? c.typeface : kDefaultTypeface);
        // A reverting size is not left at 0: the read fills in the 12 points in force, and
        // cRevertFlag alone tells that it is not local.
        EXPECT_EQ(local.cPoints, c.points ? c.points : 12 * kPt);
        EXPECT_EQ(local.cTightness, c.tightness);
        // Derives the flags from the table's markers. The "description" case sets all three parts
        // and expects 0; the others set none of them and expect all three flags.
        const uint8_t reverts = static_cast<uint8_t>((c.typeface ? 0 : CFFontDesc::TYPEFACE) |
                                                     (c.points ? 0 : CFFontDesc::SIZE) |
                                                     (c.tightness != 100 ? 0 : CFFontDesc::TIGHTNESS));
        EXPECT_EQ(local.cRevertFlag, reverts);
        EXPECT_EQ(local.cOverstrikeChar, c.overstrike);
        EXPECT_EQ(ColorOf(local.cColor), c.color);
        EXPECT_EQ(ColorOf(local.cBackgroundColor), c.background);
        EXPECT_EQ(local.IsRevertToStyle(), 0);
        EXPECT_EQ(local.cPitch, CFFontDesc::VARIABLE);  // from the host's metrics

        // The font itself, as a style reads it: what is on, the values in force.
        EXPECT_EQ(style.cAttrOn, c.on);
        // Italic and subscript are off in "single attributes", but a style read does not report
        // them.
        EXPECT_EQ(style.cAttrOff, 0);
        EXPECT_EQ(S(style.cpTypeface), c.typeface ? c.typeface : kDefaultTypeface);

        // After the revert: nothing local, the defaults in force.
        EXPECT_EQ(reverted.IsRevertToStyle(), 1);
        EXPECT_EQ(reverted.cAttrOn | reverted.cAttrOff, 0);
        EXPECT_EQ(S(reverted.cpTypeface), kDefaultTypeface);
        EXPECT_EQ(reverted.cPoints, 12 * kPt);
    }
}

TEST(FontModel, CheckOverrideFindsTheLocalRunOnly) {
    modeltest::ModelDoc doc;
    EXPECT_EQ(doc.Import([](CFText* text) {
        modeltest::AddText(text, "plain");
        // Sent before the font node is requested, so this first run has no formatting of its own.
        text->Send();
        auto* font = static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
        ASSERT_NE(font, nullptr);
        font->SetItalic(1);
        modeltest::AddText(text, "italic");
        text->Send();
    }),
              std::vector<std::string>{});
    for (size_t frib : {0, 1}) {
        // A new chain for each run, so that a node found for one cannot be taken for the other's.
        CFChangeChain chain;
        EXPECT_EQ(doc.Read(frib, [&] { chain.CheckOverride(changekind::kFont); }), std::vector<std::string>{});
        auto* font = static_cast<CFFont*>(chain.GetNode(changekind::kFont));
        if (frib == 0) {
            // The plain run has a font in force too, but an inherited one, and that must not
            // create a node.
            EXPECT_EQ(font, nullptr);
        } else {
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->cAttrOn, CFFont::ITALIC);
            // Copied into a new chain and sent whole, it gives the same text.
            CFChangeNode* copy = CFChangeChain::CreateNode(changekind::kFont, font);
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(*static_cast<CFFont*>(copy) == *font);
            // The comparison is done on the copy alone. It never joined the chain, so it is
            // deleted here, while the chain keeps the original.
            delete copy;
        }
    }
}

}  // namespace
