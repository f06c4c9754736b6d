// The font state: sizes, attributes on and off on the host font node,
// typeface, colour, the whole state re-sent, style attributes, and the font
// list read from packets 7 and 15.
#include "wordperfect/wp_fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/change.h"
#include "blackbox/font.h"
#include "blackbox/text.h"
#include "tests/blackbox/fake_host.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "win16/win16.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

// One point in the unit of the font node's sizes, so 12 pt is 786432.
constexpr int32_t kPt = 65536;
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
std::string S(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// Field by field (the record has padding).
bool SameFontState(const CWPFontState& a, const CWPFontState& b) {
    // The typeface is compared over its whole array, so equal names with different bytes after the
    // terminator count as different. A field added to the state has to be added here too, or a
    // change in it goes unseen.
    return a.cSizeBits == b.cSizeBits && a.cbSizeBitsChanged == b.cbSizeBitsChanged && a.cBaseSize == b.cBaseSize &&
           a.cbSizeSet == b.cbSizeSet && std::memcmp(a.cTypeface, b.cTypeface, sizeof a.cTypeface) == 0 &&
           a.cbTypefaceSet == b.cbTypefaceSet &&
           std::memcmp(a.cAttributeValue, b.cAttributeValue, sizeof a.cAttributeValue) == 0 &&
           std::memcmp(a.cbAttributeSet, b.cbAttributeSet, sizeof a.cbAttributeSet) == 0 && a.cRed == b.cRed &&
           a.cGreen == b.cGreen && a.cBlue == b.cBlue && a.cbColorSet == b.cbColorSet && a.cbCopied == b.cbCopied;
}

// Makes a state the module's state for the test's lifetime.
class ScopedState {
public:
    // Does not nest: the destructor sets the module's state to null and not back to an earlier
    // one. The state is not owned and has to outlive this object.
    explicit ScopedState(CWPState* state) { SetWPState(state); }
    ~ScopedState() { SetWPState(nullptr); }
};

// ---- sizes ------------------------------------------------------------------------------------------

TEST(FontSizes, SizeAttributeBitTable) {
    // The five size attributes 0 to 4 take falling bits, from 0x10 for the largest to 0x01 for the
    // smallest. The other numbers have none, which is how a caller can tell a size attribute.
    const uint8_t want[] = {0x10, 0x08, 0x04, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t a = 0; a < sizeof want; ++a) EXPECT_EQ(SizeAttributeBit(a), want[a]) << int(a);
    EXPECT_EQ(SizeAttributeBit(255), 0);
}

TEST(FontSizes, ScaledFontSizeTable) {
    // The factors are 2, 3/2, 6/5, 4/5 and 3/5 from bit 0x10 down, and the highest bit present
    // decides alone. With 0x12 on a base of 10 pt the result is 20 pt; taking 0x10 away leaves
    // 0x02 and 8 pt.
    struct Case {
        const char* what;
        // 0 means that the state's own base size is used.
        int32_t base;      // argument
        int32_t stateBase;
        uint8_t bits;      // the state's size bits
        // With bit 0 and this flag at 0 the state's bits are ignored, which is why 0x10 in the
        // first row still gives 10 pt.
        int16_t changed;   // the state's size-bits-changed flag
        uint8_t bit;
        int16_t on;
        int32_t want;
    } cases[] = {
        {"no bit, unchanged state: the base", 0, 10 * kPt, 0x10, 0, 0, 0, 10 * kPt},
        {"no bit, changed: the state's bits", 0, 10 * kPt, 0x10, 1, 0, 0, 20 * kPt},
        {"given base wins", 5 * kPt, 10 * kPt, 0x10, 1, 0, 0, 10 * kPt},
        {"very large", 0, 10 * kPt, 0x08, 1, 0, 0, 15 * kPt},
        {"large", 0, 10 * kPt, 0x04, 1, 0, 0, 12 * kPt},
        {"small print", 0, 10 * kPt, 0x02, 1, 0, 0, 8 * kPt},
        {"fine", 0, 10 * kPt, 0x01, 1, 0, 0, 6 * kPt},
        {"truncating division", 0, 7, 0x08, 1, 0, 0, 10},
        {"bit added", 0, 10 * kPt, 0, 0, 0x04, 1, 12 * kPt},
        {"bit removed", 0, 10 * kPt, 0x04, 1, 0x04, 0, 10 * kPt},
        {"extra large and small print: the largest decides", 0, 10 * kPt, 0x12, 1, 0, 0, 20 * kPt},
        {"extra large off leaves small print", 0, 10 * kPt, 0x12, 1, 0x10, 0, 8 * kPt},
        {"no bits left, changed", 0, 10 * kPt, 0, 1, 0, 0, 10 * kPt},
        {"stays within 32 bits", 0x7FFFFFF0, 0, 0x10, 1, 0, 0, INT32_MAX},
        {"negative stays within 32 bits", -0x7FFFFFF0, 0, 0x10, 1, 0, 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWPFontState font;
        font.cBaseSize = c.stateBase;
        font.cSizeBits = c.bits;
        font.cbSizeBitsChanged = c.changed;
        EXPECT_EQ(ScaledFontSize(c.base, c.bit, c.on, &font), c.want);
        // The bit is applied to a copy for the calculation. Recording it in the state is left to
        // the caller.
        EXPECT_EQ(font.cSizeBits, c.bits);  // the state is not changed
    }
    // Without a state there are no bits to apply, and the given base comes back as it is.
    EXPECT_EQ(ScaledFontSize(3 * kPt, 0, 0, nullptr), 3 * kPt);
}

// ---- attributes on the host font -------------------------------------------------------------------

class FontImportTest : public bbfake::ConversionTest {
protected:
    // Members are destroyed in reverse order, so the text goes while the module's state is still
    // set, and scoped clears that pointer before the state itself dies.
    FontImportTest() : state(nullptr, CWPState::kModeImport), scoped(&state), text(CFText::kFootnote) {}
    // The node returned here is used without a null check, even for texts that were sent nothing.
    // A test that has to show no node was made asks ObjectExists instead.
    CFFont* Node(CFText& t) { return static_cast<CFFont*>(t.GetObject(changekind::kFont, nullptr)); }
    CFFont* Node() { return Node(text); }

    CWPState state;
    ScopedState scoped;
    CFText text;
    CWPFontState font;
};

TEST_F(FontImportTest, AttributeCodesSetTheHostMasks) {
    struct Step {
        uint8_t attribute;
        int16_t value;
    };
    struct Case {
        const char* what;
        // Bold has two sources, attributes 12 and 18, and italic has 8 and 19. The host's bit goes
        // off only when neither source is on: after 18 on, 12 on and 12 off it is still bold, and
        // only 18 off moves the bit to the off mask.
        std::vector<Step> steps;
        uint16_t underlineMode;
        uint16_t on;
        uint16_t off;
    } cases[] = {
        {"bold on", {{12, 1}}, 0, CFFont::BOLD, 0},
        {"bold on and off", {{12, 1}, {12, 0}}, 0, 0, CFFont::BOLD},
        {"a bold font survives bold off", {{18, 1}, {12, 0}}, 0, CFFont::BOLD, 0},
        {"explicit bold survives the font's bold off", {{12, 1}, {18, 0}}, 0, CFFont::BOLD, 0},
        {"both bolds off", {{18, 1}, {12, 1}, {12, 0}, {18, 0}}, 0, 0, CFFont::BOLD},
        {"an italic font survives italic off", {{19, 1}, {8, 0}}, 0, CFFont::ITALIC, 0},
        {"explicit italic survives the font's italic off", {{8, 1}, {19, 0}}, 0, CFFont::ITALIC, 0},
        {"both italics off", {{19, 1}, {8, 1}, {19, 0}, {8, 0}}, 0, 0, CFFont::ITALIC},
        {"any value but 0 is on", {{12, 7}}, 0, CFFont::BOLD, 0},
        {"underline", {{14, 1}}, 0, CFFont::UNDERLINE, 0},
        {"underline of words only", {{14, 1}}, 1, CFFont::WORDUNDERLINE, 0},
        {"double underline", {{11, 1}}, 0, CFFont::DBLUNDERLINE, 0},
        {"superscript", {{5, 1}}, 0, CFFont::SUPERSCRIPT, 0},
        {"subscript off", {{6, 0}}, 0, 0, CFFont::SUBSCRIPT},
        {"small caps", {{15, 1}}, 0, CFFont::SMALLCAPS, 0},
        {"outline, shadow, unused and unknown numbers", {{7, 1}, {9, 1}, {16, 1}, {17, 1}, {20, 1}, {128, 1}, {255, 1}},
         0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFText t(CFText::kFootnote);
        CWPFontState f;
        // The state is shared by the cases, so the mode is set in each of them and the 1 of the
        // words-only case does not leak into the next.
        state.cUnderlineMode = c.underlineMode;
        for (const Step& s : c.steps) ImportAttribute(&t, s.attribute, s.value, &f);
        EXPECT_EQ(Node(t)->cAttrOn, c.on);
        EXPECT_EQ(Node(t)->cAttrOff, c.off);
        for (const Step& s : c.steps) {
            // Numbers from 20 up are not recorded and must not be used as an index here. Those
            // below are recorded even if they give the node nothing, such as outline (7).
            if (s.attribute >= 20) continue;
            EXPECT_EQ(f.cbAttributeSet[s.attribute], 1) << int(s.attribute);
        }
    }
}

TEST_F(FontImportTest, NumbersOutsideTheTableAreNotRecorded) {
    CWPFontState before;
    // The counter is 16 bits wide because a uint8_t could never reach 256 and the loop would not
    // end.
    for (uint16_t a = 20; a < 256; ++a) ImportAttribute(&text, static_cast<uint8_t>(a), 1, &font);
    EXPECT_TRUE(SameFontState(before, font));
    EXPECT_EQ(Node()->cAttrOn, 0);
    EXPECT_EQ(Node()->ChangeOn(), 0);
}

TEST_F(FontImportTest, RedlineAndStrikeoutAreRevisionMarks) {
    struct Case {
        uint8_t attribute;
        int16_t on;
        const char* value;
    } cases[] = {{10, 1, "SETPROP 141 1"}, {10, 0, "SETPROP 141 0"}, {13, 1, "SETPROP 141 2"}, {13, 0, "SETPROP 141 0"}};
    for (const Case& c : cases) {
        // Cleared for each case, so that the expected lines are everything the call sent.
        conv.host.ClearTrace();
        ImportAttribute(&text, c.attribute, c.on, &font);
        // Switching on sends 1 for attribute 10 and 2 for 13, but both send the same 0 when
        // switched off.
        const std::vector<std::string> want = {"SELECT 196", std::string("  ") + c.value, "  DESELECT"};
        EXPECT_EQ(Trace(), want) << int(c.attribute) << " " << c.on;
        EXPECT_EQ(Node()->cAttrOn, 0);  // strikeout is not the font's strike-through here
    }
}

TEST_F(FontImportTest, SizeAttributesScaleTheNodesSize) {
    // The node starts at 12 pt; the first size attribute takes it as base.
    ImportAttribute(&text, 0, 1, &font);
    EXPECT_EQ(font.cBaseSize, 12 * kPt);
    EXPECT_EQ(font.cSizeBits, 0x10);
    EXPECT_EQ(font.cbSizeBitsChanged, 1);
    EXPECT_EQ(Node()->cPoints, 24 * kPt);
    // Now the bits are 0x12. The larger one decides, so the node stays at 24 pt until attribute 0
    // is taken off.
    ImportAttribute(&text, 3, 1, &font);
    EXPECT_EQ(Node()->cPoints, 24 * kPt);
    ImportAttribute(&text, 0, 0, &font);
    EXPECT_EQ(font.cSizeBits, 0x02);
    // The result is four fifths of the remembered 12 pt, not of the 24 pt the node had. Scaling
    // the node's current size would add up errors from one attribute to the next.
    EXPECT_EQ(Node()->cPoints, 12 * kPt * 4 / 5);
    ImportAttribute(&text, 3, 0, &font);
    EXPECT_EQ(Node()->cPoints, 12 * kPt);
    // The flag stays set with no bits left; together with the empty bits it means that the plain
    // base size applies.
    EXPECT_EQ(font.cbSizeBitsChanged, 1);
}

TEST_F(FontImportTest, SetFontFaceAndSizeTable) {
    const std::string longName(40, 'x');
    struct Case {
        const char* what;
        std::string typeface;
        // A std::string cannot stand for a null pointer, so this flag asks for one.
        bool nullFace;
        const char* before;  // the state's typeface before
        uint8_t sizeBits;
        // Twenty twips make a point: 240 gives 12 pt. The largest value, 65535 * 65536 / 20, is
        // 214745088, though the product before the division does not fit 32 bits.
        uint16_t twips;
        std::string wantState;
        int32_t wantPoints;
    } cases[] = {
        {"face and size", "Arial", false, "", 0, 240, "Arial", 12 * kPt},
        {"an empty face keeps the state's", "", false, "Courier", 0, 200, "Courier", 10 * kPt},
        {"a null face keeps the state's", "", true, "Courier", 0, 200, "Courier", 10 * kPt},
        {"a long face is cut to 31 characters", longName, false, "", 0, 200, std::string(31, 'x'), 10 * kPt},
        {"the largest size", "A", false, "", 0, 65535, "A", 214745088},
        {"the size attributes in force apply", "A", false, "", 0x10, 200, "A", 20 * kPt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFText t(CFText::kFootnote);
        CWPFontState f;
        std::strcpy(reinterpret_cast<char*>(f.cTypeface), c.before);
        f.cSizeBits = c.sizeBits;
        // The bits count only when this flag is set with them; without it the last case would give
        // 10 pt instead of 20.
        f.cbSizeBitsChanged = c.sizeBits != 0;
        SetFontFaceAndSize(&t, c.nullFace ? nullptr : U(c.typeface.c_str()), c.twips, nullptr, &f);
        EXPECT_EQ(S(f.cTypeface), c.wantState);
        EXPECT_EQ(f.cbTypefaceSet, 1);
        EXPECT_EQ(f.cbSizeSet, 1);
        EXPECT_EQ(S(Node(t)->cpTypeface), c.wantState.empty() ? "(null)" : c.wantState);
        EXPECT_EQ(Node(t)->cPoints, c.wantPoints);
    }
}

TEST_F(FontImportTest, GivenNodeIsUsedAndTheTextFlushedFirst) {
    text.Add(U("ab"), 2);
    conv.host.ClearTrace();
    CFFont styleFont;
    // The waiting "ab" has to reach the host before the colour changes, or it would be taken for
    // text written after the change. That holds even though the colour goes to the given node and
    // not to one of the text.
    SetFontColor(&text, 1, 2, 3, &styleFont, &font);
    EXPECT_EQ(Trace(), std::vector<std::string>{"TEXT \"ab\""});
    // Red is the lowest byte of the value: 1, 2, 3 becomes 0x030201.
    EXPECT_EQ(styleFont.cColor.GetRGBL(), 0x030201u);
    EXPECT_EQ(text.ObjectExists(changekind::kFont), nullptr);
    // The state records the colour although the host node was the caller's.
    EXPECT_EQ(font.cbColorSet, 1);

    // No text and no node: only the state.
    SetFontFaceAndSize(nullptr, U("Arial"), 240, nullptr, &font);
    EXPECT_EQ(S(font.cTypeface), "Arial");
    EXPECT_EQ(font.cBaseSize, 12 * kPt);
}

TEST_F(FontImportTest, ApplyFontStateResendsWhatWasMet) {
    ImportAttribute(&text, 18, 1, &font);
    ImportAttribute(&text, 12, 0, &font);
    ImportAttribute(&text, 13, 1, &font);
    ImportAttribute(&text, 8, 0, &font);
    ImportAttribute(&text, 14, 1, &font);
    // Redline (10) and outline (7) are recorded as well, but neither adds a bit to the masks
    // expected below.
    ImportAttribute(&text, 10, 1, &font);
    ImportAttribute(&text, 7, 1, &font);
    ImportAttribute(&text, 1, 1, &font);
    SetFontColor(&text, 255, 0, 0, nullptr, &font);
    SetFontFaceAndSize(&text, U("Arial"), 200, nullptr, &font);

    CFText after(CFText::kFootnote);
    // Changed after the underline was imported: the mode in force when the state is sent again
    // decides, so plain underline comes out as underline of words.
    state.cUnderlineMode = 1;
    ApplyFontState(&after, &font);
    CFFont* node = Node(after);
    // Bold is there because 18 is still on, although 12 was recorded as off. Strikeout (13)
    // becomes the font's strike-through here, where ImportAttribute makes it a revision mark.
    EXPECT_EQ(node->cAttrOn, CFFont::BOLD | CFFont::STRIKETHRU | CFFont::WORDUNDERLINE);
    EXPECT_EQ(node->cAttrOff, CFFont::ITALIC);
    EXPECT_EQ(S(node->cpTypeface), "Arial");
    // The last font size is 200 twips, 10 pt, and attribute 1 raises it by 3/2. The size attribute
    // survives a font change.
    EXPECT_EQ(node->cPoints, 15 * kPt);
    EXPECT_EQ(node->cColor.GetRGBL(), 0x0000FFu);

    // A state that met nothing sends nothing.
    CFText empty(CFText::kFootnote);
    CWPFontState nothing;
    ApplyFontState(&empty, &nothing);
    EXPECT_EQ(Node(empty)->ChangeOn(), 0);
}

TEST_F(FontImportTest, CopyCurrentFontStateTakesTheReadersState) {
    CWPFontState target;
    // Left-over content, to show that the target is cleared even when there is no font list to
    // copy from.
    target.cSizeBits = 3;
    CopyCurrentFontState(1, &target);  // no font list yet
    EXPECT_EQ(target.cSizeBits, 0);
    EXPECT_EQ(target.cbCopied, 0);

    state.cFontList.Reset(new CWPFontList());
    CWPFontState& current = state.cFontList->cCurrentFont;
    current.cRed = 9;
    current.cbColorSet = 1;
    current.cAttributeValue[12] = 1;
    current.cbAttributeSet[12] = 1;
    // Without colour the target's colour fields stay cleared and are not taken from the reader,
    // while the attributes are copied both times.
    for (int16_t withColor = 0; withColor <= 1; ++withColor) {
        CopyCurrentFontState(withColor, &target);
        EXPECT_EQ(target.cbCopied, 1);
        EXPECT_EQ(target.cAttributeValue[12], 1);
        EXPECT_EQ(target.cRed, withColor ? 9 : 0);
        EXPECT_EQ(target.cbColorSet, withColor);
    }
    // Only the copy is marked as one; the reader's own state stays as it was.
    EXPECT_EQ(current.cbCopied, 0);
}

TEST_F(FontImportTest, StyleAttributesGoToTheStylesFont) {
    // Compared with ImportAttribute, 11 gives the underline of words here with mode 0 as well, and
    // the font's own bold and italic (18, 19) do nothing.
    struct Case {
        uint8_t attribute;
        uint16_t on;
    } cases[] = {
        {5, CFFont::SUPERSCRIPT}, {6, CFFont::SUBSCRIPT}, {8, CFFont::ITALIC}, {11, CFFont::WORDDBLUNDERLINE},
        {12, CFFont::BOLD},       {14, CFFont::UNDERLINE}, {15, CFFont::SMALLCAPS}, {7, 0}, {10, 0}, {13, 0},
        {18, 0},                  {19, 0},                 {20, 0},                 {128, 0},
    };
    for (const Case& c : cases) {
        CFFont host;
        CWPFontState styleFont;
        ImportStyleAttribute(&styleFont, &host, c.attribute, 1);
        EXPECT_EQ(host.cAttrOn, c.on) << int(c.attribute);
        CWPFontState cleared;
        // The style's state does not record these attributes; they exist only on the host node.
        // Size attributes are the exception shown next.
        EXPECT_TRUE(SameFontState(styleFont, cleared)) << int(c.attribute);
    }
    // Size attributes: the style's own bits and its font's size.
    CFFont host;
    CWPFontState styleFont;
    ImportStyleAttribute(&styleFont, &host, 2, 1);
    EXPECT_EQ(styleFont.cSizeBits, 0x04);
    EXPECT_EQ(styleFont.cbSizeBitsChanged, 1);
    // The node's starting size of 12 pt serves as the base: times 6/5 it is 14.4 pt, and taking
    // the attribute off returns to 12.
    EXPECT_EQ(host.cPoints, 12 * kPt * 6 / 5);
    ImportStyleAttribute(&styleFont, &host, 2, 0);
    EXPECT_EQ(styleFont.cSizeBits, 0);
    EXPECT_EQ(host.cPoints, 12 * kPt);
    // Underline of words only follows the underline mode.
    state.cUnderlineMode = 1;
    CFFont words;
    ImportStyleAttribute(&styleFont, &words, 14, 1);
    EXPECT_EQ(words.cAttrOn, CFFont::WORDUNDERLINE);
}

// ---- the font list ----------------------------------------------------------------------------------

// An 86-byte record with the name offset, the size word and the style byte.
wp5rec::Bytes Record(uint16_t nameOffset, uint16_t size, uint8_t style) {
    // The name offset lands at byte 18, the size word at 18 + 2 + 27 = 47 and the style byte at
    // 49; 36 more zeros fill the record to 86.
    wp5rec::Bytes r;
    r.zeros(18).u16(nameOffset).zeros(47 - 20).u16(size).u8(style).zeros(86 - 50);
    return r;
}

wp5rec::Bytes Pool(const std::vector<std::string>& names) {
    wp5rec::Bytes p;
    // Names end with a zero byte and records point at them by byte offset: after "Courier" with
    // its terminator the next name starts at 8.
    for (const std::string& n : names) p.text(n).u8(0);
    return p;
}

class FontListTest : public ::testing::Test {
protected:
    FontListTest() : state(&host.info, CWPState::kModeImport), scoped(&state) {}
    // A test left early by a failed assertion would otherwise keep the allocation failure armed
    // for the next one.
    ~FontListTest() override { W16_FailAllocationAfter(0); }
    // Can be called again within a test to replace the document and open the stream anew. A failed
    // assertion in here leaves only this helper, not the test that called it.
    void Load(const std::vector<wp5rec::Packet>& packets) {
        host.document->data = wp5rec::Assemble(packets, wp5rec::Body().text("x"));
        ASSERT_EQ(state.cpStream->Open(), 0);
    }

    wp5test::TestHost host;
    CWPState state;
    ScopedState scoped;
};

TEST_F(FontListTest, ReadsBothPacketsAndCountsWholeRecordsOnly) {
    // 86 + 86 + 85 = 257 bytes, which holds two whole records; the rest is not counted.
    wp5rec::Bytes records = Record(0, 300, 0).raw(Record(8, 243, 0x80));
    records.zeros(85);  // less than a third record
    Load({{7, Pool({"Courier", "Roman-WP"})}, {15, records}});
    ASSERT_EQ(LoadFontList(&state), 1);
    CWPFontList* list = state.cFontList.Get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cNamePoolLength, 17u);
    // The names contain zero bytes, so the pool is compared over its full 17 bytes, 8 + 9 with
    // both terminators.
    EXPECT_EQ(std::memcmp(list->cpNamePool, "Courier\0Roman-WP\0", 17), 0);
    EXPECT_EQ(list->cRecordCount, 2);
    EXPECT_EQ(list->cbRecordsPresent, 1);
    EXPECT_EQ(FontRecordSize(0, list), 300);
    EXPECT_EQ(FontRecordSize(1, list), 243);
    EXPECT_EQ(FontRecordSize(2, list), 300);  // beyond the count: record 0
    EXPECT_EQ(FontRecordSize(0, nullptr), 200);
}

TEST_F(FontListTest, DefaultFontTable) {
    struct Case {
        const char* what;
        std::vector<wp5rec::Packet> packets;
        const char* typeface;
        // The numbers fit a fifth of the size word, rounded to nearest and doubled: 243 gives
        // 48.6, 49 and 98, while 242 gives 48.4, 48 and 96. For 300 it is 120.
        uint16_t size;  // 999: the outputs stay as they were
        uint8_t bold;
        uint8_t italic;
    } cases[] = {
        {"no packets", {}, "Courier", 999, 0, 0},
        {"a pool only: its first name", {{7, Pool({"Helve-WP", "Roman-WP"})}}, "Helve-WP", 999, 0, 0},
        {"a record packet shorter than a record counts as none",
         {{7, Pool({"Helve-WP"})}, {15, wp5rec::Bytes().zeros(85)}}, "Helve-WP", 999, 0, 0},
        {"size 243 rounds up to 98 twips, the style group gives bold",
         {{7, Pool({"Courier", "Helve-WP (Bold)"})}, {15, Record(8, 243, 0x88)}}, "Helve-WP", 98, 1, 0},
        {"size 242 gives 96 twips, the record's hints without a group",
         {{7, Pool({"Roman-WP"})}, {15, Record(0, 242, 0xC8)}}, "Roman-WP", 96, 0, 0},
        {"records without a pool: a font without a name keeps Courier", {{15, Record(0, 300, 0)}}, "Courier", 120,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.packets);
        ASSERT_EQ(LoadFontList(&state), 1);
        uint16_t size = 999;
        // 77 is neither on nor off, so the checks show that without a record the style outputs are
        // left alone, just as 999 does for the size.
        uint8_t bold = 77, italic = 77;
        const unsigned char* face = GetDefaultFont(state.cFontList.Get(), &size, &bold, &italic);
        // In the bold case the face comes back without "(Bold)": the style group is cut from the
        // name and reported through the flag instead.
        EXPECT_EQ(S(face), c.typeface);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(bold, c.size == 999 ? 77 : c.bold);
        EXPECT_EQ(italic, c.size == 999 ? 77 : c.italic);
    }
}

TEST_F(FontListTest, DefaultFontIsComputedOnce) {
    Load({{7, Pool({"Roman-WP"})}, {15, Record(0, 300, 0)}});
    ASSERT_EQ(LoadFontList(&state), 1);
    CWPFontList* list = state.cFontList.Get();
    uint16_t size = 0;
    // The two style outputs may be null when the caller does not want them.
    EXPECT_EQ(S(GetDefaultFont(list, &size, nullptr, nullptr)), "Roman-WP");
    EXPECT_EQ(size, 120);
    // Byte 47 is the low half of the size word: 300 is 0x012C, so this makes it 256. Computing the
    // font again would give another size as well as a name beginning with 'X'.
    list->cpRecords[47] = 0;  // a later change of the record is not seen
    list->cpNamePool[0] = 'X';
    EXPECT_EQ(S(GetDefaultFont(list, &size, nullptr, nullptr)), "Roman-WP");
    EXPECT_EQ(size, 120);
}

TEST_F(FontListTest, FailedAllocationsLeaveTheirPacketAbsent) {
    struct Case {
        // The number of the allocation to fail, counted from the call: 1 is the list itself, 2 the
        // name pool and 3 the records. 0 lets them all succeed.
        uint32_t failAt;
        int16_t made;
        bool pool;
        bool records;
    } cases[] = {{1, 0, false, false}, {2, 1, false, true}, {3, 1, true, false}, {0, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        Load({{7, Pool({"Roman-WP"})}, {15, Record(0, 300, 0)}});
        // Armed only after Load, so that building and opening the document does not use up the
        // count.
        W16_FailAllocationAfter(c.failAt);
        EXPECT_EQ(LoadFontList(&state), c.made);
        W16_FailAllocationAfter(0);
        CWPFontList* list = state.cFontList.Get();
        ASSERT_EQ(list != nullptr, c.made == 1);
        if (list == nullptr) continue;
        // A packet that could not be stored is treated as absent without spoiling the other: with
        // the pool lost the records are still there, and the reverse.
        EXPECT_EQ(list->cpNamePool != nullptr, c.pool);
        EXPECT_EQ(list->cbRecordsPresent, c.records ? 1 : 0);
        EXPECT_EQ(list->cRecordCount, c.records ? 1 : 0);
    }
}

TEST_F(FontListTest, PacketsCutByTheFileEndAreNotRead) {
    // A record packet whose length runs past the end of the file.
    std::vector<uint8_t> file = wp5rec::Assemble({{15, Record(0, 300, 0)}}, wp5rec::Body().text("x"));
    // The first entry's length word (block at 16: 10 header bytes, type, then length).
    file[16 + 10 + 2] = 0xFF;
    file[16 + 10 + 3] = 0xFF;
    host.document->data = file;
    ASSERT_EQ(state.cpStream->Open(), 0);
    // A packet that runs past the end of the file does not make the loading fail; the list is made
    // without it.
    ASSERT_EQ(LoadFontList(&state), 1);
    EXPECT_EQ(state.cFontList->cbRecordsPresent, 0);
    // Without records the size falls back to 200. The 300 from the cut packet must not show up.
    EXPECT_EQ(FontRecordSize(0, state.cFontList.Get()), 200);
}

}  // namespace
