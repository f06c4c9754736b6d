// KQ4 presentation: the entry and font questions and their tables, the
// 4070/4080 records kept in temporary files and looked up by handle, named
// styles, the profile's currency symbols, and the presentation given to
// data cells and to formatted empty cells.
#include "celsiokq3/kq4_presentation.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/font.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/cell_format.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/kq4_attributes.h"
#include "celsiokq3/record.h"
#include "celsiokq3/table_info.h"
#include "tests/blackbox/fake_host.h"
#include "tests/celsiokq3/fake_streams.h"
#include "tests/common/temp_dir.h"
#include "win16/win16.h"

using namespace kq3;
using wsfake::MemStream;
using Bytes = std::vector<uint8_t>;

namespace {

// ---- record builders ----------------------------------------------------------------------

void Word(Bytes& v, uint16_t w) {
    // Low byte first: 4070 (0x0FE6) becomes E6 0F. The offsets named in the builders below count
    // these bytes.
    v.push_back(static_cast<uint8_t>(w & 0xFF));
    v.push_back(static_cast<uint8_t>(w >> 8));
}

// Low word first, so with Word the four bytes run from least to most significant: 0xFF becomes FF
// 00 00 00.
void Long(Bytes& v, uint32_t w) {
    Word(v, static_cast<uint16_t>(w & 0xFFFF));
    Word(v, static_cast<uint16_t>(w >> 16));
}

// A 15-byte 4070 entry: its number and the bytes set (entry offsets).
Bytes Entry(uint8_t number, std::initializer_list<std::pair<int, uint8_t>> bytes) {
    // Offsets count the number byte as 0. The attribute tests hand SetCellFormat 14 bytes without
    // that number, so offset 6 here is entry[5] there.
    Bytes e(15, 0);
    e[0] = number;
    for (const auto& b : bytes) e[b.first] = b.second;
    return e;
}

// Builds the payload of a 4070 record: the type word at 0, zeros up to 10, the group word at 10,
// then the 15-byte entries from 12 on. A handle joins both numbers, group in the high byte and
// entry in the low byte: entry 3 of group 1 is looked up as 0x0103.
Bytes Presentation(uint16_t group, const std::vector<Bytes>& entries) {
    Bytes p;
    Word(p, 4070);
    p.resize(10, 0);
    Word(p, group);
    for (const Bytes& e : entries) p.insert(p.end(), e.begin(), e.end());
    return p;
}

// Input of Font. The handle is what an entry's bytes 1-2 refer to, and a color of 0 also leaves
// the flag in byte 13 clear, so palette index 0 can't be asked for as a set colour.
struct FontSpec {
    uint16_t handle;
    uint16_t points;
    uint8_t pitchFamily;  // byte 15
    uint8_t attributes;   // byte 16
    uint8_t underline;    // byte 17
    uint8_t color;        // byte 13 bit 0 and the palette index at 20
    std::string face;
    size_t length;  // the record's length (0: as long as the face needs)
};

// Builds the payload of a 4080 record: type at 0, handle at 2, points at 4, and the
// zero-terminated face from 21. The resize to 21 has to come before the indexed writes, which
// would otherwise run past the end of the vector.
Bytes Font(const FontSpec& f) {
    Bytes p;
    Word(p, 4080);
    Word(p, f.handle);
    Word(p, f.points);
    p.resize(21, 0);
    p[13] = f.color != 0 ? 1 : 0;
    p[15] = f.pitchFamily;
    p[16] = f.attributes;
    p[17] = f.underline;
    p[20] = f.color;
    p.insert(p.end(), f.face.begin(), f.face.end());
    p.push_back(0);
    // A nonzero length pads with zeros or cuts the record, and a cut can take the face's
    // terminating zero with it.
    if (f.length != 0) p.resize(f.length, 0);
    return p;
}

// Builds the payload of a 13031 record: slot at 2, format word at 4, name from 24 with its
// terminating zero. The gap is filled with 'x' instead of zeros, so a name read from too early an
// offset shows up in the comparisons.
Bytes Style(uint16_t slot, uint32_t format, const std::string& name) {
    Bytes p;
    Word(p, 13031);
    Word(p, slot);
    Long(p, format);
    p.resize(24, 'x');
    p.insert(p.end(), name.begin(), name.end());
    p.push_back(0);
    return p;
}

// A format word with a presentation handle and a low byte.
uint32_t Handle(uint16_t handle, uint8_t low = 0x02) { return (static_cast<uint32_t>(handle) << 14) | low; }

// Builds a row's format record: worksheet, a zero byte, the row, then one 4-byte word per column
// starting at column 0. Bit 31 is cleared in the words; a word from Handle doesn't reach it, since
// a 16-bit handle shifted by 14 ends at bit 29. Handle(0x0103), for example, is 0x40C002.
Bytes RowFormat(uint8_t ws, uint16_t row, const std::vector<uint32_t>& words) {
    Bytes p = {ws, 0};
    Word(p, row);
    for (uint32_t w : words) Long(p, w & 0x7FFFFFFFu);
    return p;
}

// A null string reads as empty, so a symbol or name that was not set can be compared with "".
std::string Str(const uint8_t* s) { return s != nullptr ? reinterpret_cast<const char*>(s) : ""; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts the trace lines that contain the part, not its occurrences: a line holding it twice adds
// one.
size_t Count(const bbfake::FakeHost& host, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : host.Trace())
        if (Contains(line, part)) ++n;
    return n;
}

// ---- temporary streams and the profile --------------------------------------------------------

std::deque<MemStream>& TempStreams() {
    // NewTemp hands out pointers to the elements. A deque keeps them valid when another stream is
    // appended at the back, where a vector could move its elements. The container is static and
    // outlives a test, so SetUp empties it.
    static std::deque<MemStream> streams;
    return streams;
}

int gTempsLeft = -1;  // temporary streams still to be had (-1: any number)

HostStream NewTemp() {
    // Null stands for a host that can't create the stream. With gTempsLeft at 2, two calls succeed
    // and the third gets null; a negative count is not decremented and so never reaches this case.
    if (gTempsLeft == 0) return nullptr;
    if (gTempsLeft > 0) --gTempsLeft;
    TempStreams().emplace_back();
    return &TempStreams().back();
}

// The worksheet stream whose table hands out the temporary streams, and a
// configuration directory of its own holding the profile text given.
class KQ4Test : public ::testing::Test {
protected:
    // The table is assigned as a whole, so CreateTempStream must be replaced after that assignment
    // or it would be overwritten. The streams and the counter are reset here because both are
    // globals that a preceding test may have changed.
    void SetUp() override {
        TempStreams().clear();
        gTempsLeft = -1;
        table = wsfake::Table(&sheet);
        table.CreateTempStream = NewTemp;
        W16_SetConfigDir(config.path().c_str());
    }
    // Takes the directory back while the config member still exists; the fixture's members are
    // destroyed after TearDown.
    void TearDown() override { W16_SetConfigDir(nullptr); }

    // Writes the profile into this test's own directory. The stream closes when the function
    // returns, so the text is on disk before the caller builds the record that uses it.
    void Profile(const std::string& text) {
        std::ofstream out(config.file("Celsior5.ini"));
        out << text;
    }

    // A source record for AddNewRecordToFile.
    CCelsioRecord* Source(uint16_t type, const Bytes& payload) {
        // Source and Worksheet share one file object, made by whichever is called first. The
        // record is shared too: the returned pointer stays the same and the next call of Source
        // replaces its contents, so use a record before building the next one.
        if (!io) io = std::make_unique<CMyFileIO>(&table, &sheet);
        if (!source) source = std::make_unique<CCelsioRecord>(io.get());
        source->SetRecord(type, payload.data(), static_cast<uint16_t>(payload.size()));
        return source.get();
    }

    CMyFileIO* Worksheet() {
        if (!io) io = std::make_unique<CMyFileIO>(&table, &sheet);
        return io.get();
    }

    // The order of the members matters: they are destroyed from last to first, so the record and
    // the file object go before the table and the stream whose addresses they were built with.
    qptest::TempDir config;
    MemStream sheet;
    STREAMCALLBACKS table{};
    std::unique_ptr<CMyFileIO> io;
    std::unique_ptr<CCelsioRecord> source;
};

// ---- the attributes' questions ------------------------------------------------------------------

TEST(KQ4Attributes, PaletteHoldsTheScreenColours) {
    // Colours have red in the low byte: 129 is red (0x0000FF), 68 is green (0x00FF00) and 168 is
    // blue (0xFF0000).
    const struct {
        int index;
        uint32_t rgb;
    } picks[] = {{0, 0xFFFFFF},   {1, 0xCEEFFF},   {47, 0xEFEFEF},  {68, 0x00FF00},
                 {129, 0x0000FF}, {159, 0x808080}, {168, 0xFF0000}, {209, 0x102252},
                 {226, 0x6AB0D2}, {247, 0x604110}, {255, 0x000000}};
    for (const auto& p : picks) EXPECT_EQ(SCREENCOLORPALETTE[p.index], p.rgb) << p.index;
}

TEST(KQ4Attributes, BorderKindsAndColours) {
    // The mapping is not one to one: 1 and 3 both give a solid line, 4 and 5 both give short
    // dashes. Kinds from 9 up must give no line instead of an arbitrary style.
    const struct {
        uint8_t kind;
        CFLine::style host;
    } kinds[] = {{0, CFLine::NO_LINE},      {1, CFLine::LINE_SOLID},   {2, CFLine::LINE_DOUBLE1},
                 {3, CFLine::LINE_SOLID},   {4, CFLine::LINE_SDASH},   {5, CFLine::LINE_SDASH},
                 {6, CFLine::LINE_LDASH},   {7, CFLine::LINE_LSDASH},  {8, CFLine::LINE_LSSDASH},
                 {9, CFLine::NO_LINE},      {15, CFLine::NO_LINE},     {200, CFLine::NO_LINE}};
    for (const auto& k : kinds) EXPECT_EQ(CKQ4PresentationAttributes::GetHostLineType(k.kind), k.host) << int(k.kind);

    // The index field can hold 5 bits, but 1 to 15 are the indexes expected to give a colour; 16
    // and above are answered like 0.
    const struct {
        uint8_t color;
        uint32_t rgb;  // 0: the colour stays unset
    } colors[] = {{0, 0},         {1, 0xFFFFFF}, {2, 0x0000FF}, {4, 0xFF0000}, {8, 0x000080},
                  {15, 0xC0C0C0}, {16, 0},       {31, 0},       {32, 0},       {255, 0}};
    for (const auto& c : colors)
        EXPECT_EQ(CKQ4PresentationAttributes::GetRGBLineColor(c.color), c.rgb) << int(c.color);

    // Packed fields: bottom 2, top 9, right 13, left 27; kinds bottom 4
    // (byte 10 bits 2-5), right 2, top 1, left 6.
    uint8_t entry[14] = {};
    // The array starts at entry byte 1, so entry[n] is byte n + 1. The left colour is split over
    // two bytes: 3 in the top three bits of byte 9 plus 3 in the low two bits of byte 10 gives 3 +
    // (3 << 3) = 27. In byte 11 the low half is the right kind and the high half the top kind.
    entry[6] = 0x40;               // byte 7: bottom colour low bits (2 << 5)
    entry[7] = 0x24;               // byte 8: top colour 9 << 2
    entry[8] = 0x0D | (3 << 5);    // byte 9: right 13, left low bits 3
    entry[9] = 0x03 | (4 << 2);    // byte 10: left high bits 3, bottom kind 4
    entry[10] = 0x12;              // byte 11: right kind 2, top kind 1
    entry[11] = 0x06;              // byte 12: left kind 6
    CKQ4PresentationAttributes a;
    a.SetCellFormat(entry);
    EXPECT_EQ(a.GetBottomLineColor(), 2);
    EXPECT_EQ(a.GetTopLineColor(), 9);
    EXPECT_EQ(a.GetRightLineColor(), 13);
    EXPECT_EQ(a.GetLeftLineColor(), 27);
    EXPECT_EQ(a.GetBottomLineType(), 4);
    EXPECT_EQ(a.GetRightLineType(), 2);
    EXPECT_EQ(a.GetTopLineType(), 1);
    EXPECT_EQ(a.GetLeftLineType(), CKQ4PresentationAttributes::DASHED);
    EXPECT_EQ(CKQ4PresentationAttributes::GetHostLineType(a.GetLeftLineType()), CFLine::LINE_LDASH);
}

TEST(KQ4Attributes, AlignmentBackgroundAndCurrencyType) {
    // Bits 2 to 4 of byte 6 decide. 0x04, 0x08, 0x0C and 0x14 select an alignment, while 0x10
    // selects none. 0xE3 sets just the bits around the field and must count as none; 0xEC has the
    // same high bits with 0x0C inside and is centred.
    const struct {
        uint8_t byte6;
        int left, right, center, justify;
    } aligns[] = {{0x00, 0, 0, 0, 0}, {0x04, 1, 0, 0, 0}, {0x08, 0, 1, 0, 0}, {0x0C, 0, 0, 1, 0},
                  {0x14, 0, 0, 0, 1}, {0x10, 0, 0, 0, 0}, {0xE3, 0, 0, 0, 0}, {0xEC, 0, 0, 1, 0}};
    for (const auto& c : aligns) {
        uint8_t entry[14] = {};
        entry[5] = c.byte6;
        CKQ4PresentationAttributes a;
        a.SetCellFormat(entry);
        EXPECT_EQ(a.IsLeftAlign(), c.left) << int(c.byte6);
        EXPECT_EQ(a.IsRightAlign(), c.right) << int(c.byte6);
        EXPECT_EQ(a.IsCenterAlign(), c.center) << int(c.byte6);
        EXPECT_EQ(a.IsJustifyAlign(), c.justify) << int(c.byte6);
        EXPECT_EQ(a.HasAlignment(), c.left || c.right || c.center || c.justify) << int(c.byte6);
    }
    // Types 1 to 44 are kept. Zero and anything above 44 are answered as 44, which keeps the type
    // within the range of the currency symbols.
    const struct {
        uint8_t byte13;
        uint8_t type;
    } types[] = {{0, 44}, {1, 1}, {11, 11}, {44, 44}, {45, 44}, {200, 44}};
    for (const auto& t : types) {
        uint8_t entry[14] = {};
        entry[12] = t.byte13;
        CKQ4PresentationAttributes a;
        a.SetCellFormat(entry);
        EXPECT_EQ(a.GetCurrencyType(), t.type) << int(t.byte13);
    }
    uint8_t entry[14] = {};
    // The palette index alone doesn't give the cell a colour. The flag in byte 5 has to be set as
    // well, so that an index left in an unflagged entry is not applied.
    entry[3] = 68;  // byte 4: palette index
    CKQ4PresentationAttributes a;
    a.SetCellFormat(entry);
    EXPECT_EQ(a.HaveCellColor(), 0);
    entry[4] = 0x01;  // byte 5 bit 0
    a.SetCellFormat(entry);
    EXPECT_EQ(a.HaveCellColor(), 1);
    EXPECT_EQ(a.GetCellColor(), 0x00FF00u);
    EXPECT_EQ(a.HasCellFormat(), 1);
    a.Clear();
    EXPECT_EQ(a.HasCellFormat(), 0);
    EXPECT_EQ(a.HaveCellColor(), 0);
}

TEST(KQ4Attributes, FontQuestions) {
    // Entry byte 2 is shared: its low bits belong to the font handle, while 0x20 means underline
    // and 0x40 double underline. Underlining can come from the entry or from the font, and double
    // underline counts as underline too. The have column is 1 when at least one of the other four
    // is.
    struct Case {
        const char* what;
        uint16_t entryFont;  // entry bytes 1-2
        uint8_t entryUnder;  // entry byte 2 high bits
        uint16_t handle;     // FormatHandle
        uint8_t attributes;  // font byte 16
        uint8_t underline;   // font byte 17
        int have, bold, italic, under, dbl;
    } cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"font bold and italic", 0, 0, 0, 0x03, 0, 1, 1, 1, 0, 0},
        {"font underline", 0, 0, 0, 0x04, 0, 1, 0, 0, 1, 0},
        {"font double underline", 0, 0, 0, 0x04, 0x02, 1, 0, 0, 1, 1},
        {"entry underline", 0, 0x20, 0, 0, 0, 1, 0, 0, 1, 0},
        {"entry double underline", 0, 0x40, 0, 0, 0, 1, 0, 0, 1, 1},
        // The handle's low bits number entries: no bold or italic from them.
        {"odd handle with a font", 0x21, 0, 0x0103, 0, 0, 0, 0, 0, 0, 0},
        {"odd handle, bold font", 0x21, 0, 0x0103, 0x01, 0, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t entry[14] = {};
        entry[0] = static_cast<uint8_t>(c.entryFont & 0xFF);
        entry[1] = static_cast<uint8_t>((c.entryFont >> 8) | c.entryUnder);
        uint8_t font[30] = {};
        font[16] = c.attributes;
        font[17] = c.underline;
        CKQ4PresentationAttributes a;
        a.SetCellFormat(entry);
        a.SetFontFormat(font, sizeof font);
        a.SetFormatHandle(c.handle);
        // The underline bits share a byte with the handle, so they must be masked out: with
        // entryUnder 0x40 and entryFont 0 the answer has to be 0, not 0x4000.
        EXPECT_EQ(a.GetFontHandle(), c.entryFont) << c.what;
        // Both sides are reduced to zero or nonzero, so these questions may answer with any
        // nonzero value, such as a masked bit.
        EXPECT_EQ(a.HaveFontAttributes() != 0, c.have != 0) << c.what;
        EXPECT_EQ(a.IsBold() != 0, c.bold != 0) << c.what;
        EXPECT_EQ(a.IsItalic() != 0, c.italic != 0) << c.what;
        EXPECT_EQ(a.IsUnderline() != 0, c.under != 0) << c.what;
        EXPECT_EQ(a.IsDoubleUnder() != 0, c.dbl != 0) << c.what;
    }
}

// ---- the profile and currency symbols --------------------------------------------------------

TEST_F(KQ4Test, ProfileReplacesCurrencySymbols) {
    // The list mixes the types that get a replacement, 11 with blanks around it and 20, with items
    // that must do no harm: a number above 44, a word, an empty item, a zero, a repeat, and 14,
    // which has no symbol line of its own.
    Profile(
        "[SYM_CURRENCIES]\n"
        "Modified_Sym= 11 ;99;abc;14;; 0;11;20\n"
        "Country11_Sym=EUR\n"
        "Country20_Sym=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
        "Country99_Sym=NO\n"
        "[CONFIG]\n"
        "negative=1\n");
    CKQ4PresentationRecord rec(Worksheet(), 0);
    const CKQ4PresentationAttributes& a = *rec.GetAttributes();
    EXPECT_EQ(Str(a.GetModifiedCurrency(11).currencystr), "EUR");
    EXPECT_NE(a.GetModifiedCurrency(11).currencypos, 0) << "a replaced symbol goes after the number";
    EXPECT_EQ(Str(a.GetModifiedCurrency(14).currencystr), "") << "listed but not set";
    // 19 characters and the terminating zero fill a 20-byte buffer, the size used for symbol
    // below.
    EXPECT_EQ(Str(a.GetModifiedCurrency(20).currencystr), "ABCDEFGHIJKLMNOPQRS") << "19 characters";
    EXPECT_EQ(a.IsNegativeParen(), 0);

    // Without a table just the symbol and its position are answered, so the number object keeps
    // its defaults. With one, a replaced symbol goes into the text after the number and the format
    // stays 0: type 11 gives "EUR" and 0. A symbol that was not replaced sets the format to its
    // type instead: 14 gives 14, and type 0 gives 44.
    struct Case {
        uint8_t type;
        bool table;
        const char* symbol;
        int16_t before;
        const char* after;  // the any-number part's text after
        int format;
    } cases[] = {
        {11, false, "EUR", 0, "", 0},   {11, true, "EUR", 0, "EUR", 0},   {14, false, " DM", 0, "", 0},
        {14, true, " DM", 0, "", 14},   {43, true, "$", 1, "", 43},       {0, true, "OTH", 1, "", 44},
        {6, false, "\x9C", 1, "", 0},
    };
    for (const Case& c : cases) {
        uint8_t entry[14] = {};
        entry[12] = c.type;
        rec.GetAttributes()->SetCellFormat(entry);
        // A fresh object per case, so that a format or text set by one case can't satisfy the
        // next.
        CFTableNumbers numbers;
        uint8_t symbol[20];
        EXPECT_EQ(rec.GetAttributes()->GetCurrencySymbol(symbol, sizeof symbol, c.table ? &numbers : nullptr), c.before)
            << int(c.type);
        EXPECT_EQ(Str(symbol), c.symbol) << int(c.type) << ": without a code set the bytes stay";
        EXPECT_EQ(Str(numbers.GetAnyNumber()->GetTextAfter()), c.after) << int(c.type);
        EXPECT_EQ(numbers.GetCellFormat(), c.format) << int(c.type);
    }
}

TEST_F(KQ4Test, WithoutProfileNothingIsReplaced) {
    CKQ4PresentationRecord rec(Worksheet(), 0);
    for (uint8_t t = 1; t <= 44; ++t) EXPECT_EQ(Str(rec.GetAttributes()->GetModifiedCurrency(t).currencystr), "");
    EXPECT_EQ(rec.GetAttributes()->IsNegativeParen(), 1);
}

// ---- keeping and finding records --------------------------------------------------------------

TEST_F(KQ4Test, HandlesFindTheirEntryAndFont) {
    CKQ4PresentationRecord rec(Worksheet(), 0);
    ASSERT_NE(rec.GetPresentationFile(), nullptr);
    ASSERT_NE(rec.GetFontFile(), nullptr);
    // Entry 3 carries everything the later checks need: font 0x22, centring (0x0C) and currency
    // type 11.
    Bytes group1 = Presentation(1, {Entry(2, {{6, 0x04}}), Entry(3, {{1, 0x22}, {6, 0x0C}, {13, 11}})});
    // The seven bytes are all 7, so if the cut entry were taken it would have number 7. The lookup
    // of 0x0107 below checks that it is not.
    group1.resize(group1.size() + 7, 7);  // an entry cut by the record's end
    EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, group1), nullptr), 1);
    EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, Presentation(0, {Entry(5, {{6, 0x08}})})), nullptr), 1);
    EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, Presentation(1, {Entry(9, {{6, 0x14}})})), nullptr), 1)
        << "a group may go on in another record";
    EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, Font({0x21, 10, 0x21, 0, 0, 0, "Arial", 0})), nullptr), 1);
    // Longer than 54 bytes: the typeface is cut at byte 54.
    EXPECT_EQ(rec.AddNewRecordToFile(
                  Source(0x1B, Font({0x22, 18, 0x12, 0x01, 0, 168, std::string(40, 'T'), 0})), nullptr),
              1);
    Bytes other;
    // A subtype the record store doesn't keep, and then another record type altogether, are both
    // answered with 0, so the caller can tell that nothing was stored.
    Word(other, 2007);
    EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, other), nullptr), 0);
    EXPECT_EQ(rec.AddNewRecordToFile(Source(0x16, other), nullptr), 0);

    // The misses cover a number missing from an existing group (0x0104), a group that doesn't
    // exist (0x0203) and the cut entry (0x0107). 0x0109 comes from the second record of group 1,
    // so a search must not stop after the first record of a group.
    const struct {
        uint16_t handle;
        int16_t found;
        int center, justify, right, left;
    } lookups[] = {{0x0103, 1, 1, 0, 0, 0}, {0x0102, 1, 0, 0, 0, 1}, {0x0005, 1, 0, 0, 1, 0},
                   {0x0109, 1, 0, 1, 0, 0}, {0x0104, 0, 0, 0, 0, 0}, {0x0203, 0, 0, 0, 0, 0},
                   {0x0107, 0, 0, 0, 0, 0}};
    for (const auto& l : lookups) {
        EXPECT_EQ(rec.GetFormatString(l.handle), l.found) << std::hex << l.handle;
        const CKQ4PresentationAttributes& a = *rec.GetAttributes();
        // A failed lookup must also clear the attributes. 0x0104 is looked up right after the
        // justified 0x0109, so an entry left over from that hit would show here.
        EXPECT_EQ(a.GetFormatHandle(), l.found ? l.handle : 0) << std::hex << l.handle;
        EXPECT_EQ(a.HasCellFormat(), l.found) << std::hex << l.handle;
        EXPECT_EQ(a.IsCenterAlign(), l.center) << std::hex << l.handle;
        EXPECT_EQ(a.IsJustifyAlign(), l.justify) << std::hex << l.handle;
        EXPECT_EQ(a.IsRightAlign(), l.right) << std::hex << l.handle;
        EXPECT_EQ(a.IsLeftAlign(), l.left) << std::hex << l.handle;
    }

    // Entry 3 names font 0x22; entry 2 names none (the first font).
    ASSERT_EQ(rec.GetFormatString(0x0103), 1);
    EXPECT_EQ(rec.GetAttributes()->GetCurrencyType(), 11);
    ASSERT_EQ(rec.GetFontString(0), 1);
    uint8_t face[64];
    // The face starts at byte 21 and ends at byte 54, which leaves 54 - 21 = 33 of the 40
    // characters.
    EXPECT_EQ(Str(rec.GetAttributes()->GetFontName(face, sizeof face)), std::string(33, 'T'));
    EXPECT_EQ(rec.GetAttributes()->GetFontPoints(), 18);
    EXPECT_EQ(rec.GetAttributes()->IsBold(), 1);
    EXPECT_EQ(rec.GetAttributes()->IsFamilyRoman(), 1);
    EXPECT_EQ(rec.GetAttributes()->IsPitchVariable(), 1);
    EXPECT_EQ(rec.GetAttributes()->GetFontColor(), 0xFF0000u);
    ASSERT_EQ(rec.GetFontString(1), 1);
    EXPECT_EQ(Str(rec.GetAttributes()->GetFontName(face, sizeof face)), "Arial") << "the first font";
    ASSERT_EQ(rec.GetFormatString(0x0102), 1);
    ASSERT_EQ(rec.GetFontString(0), 1);
    EXPECT_EQ(Str(rec.GetAttributes()->GetFontName(face, sizeof face)), "Arial");
    // A font handle no record has.
    ASSERT_EQ(rec.GetFormatString(0x0005), 1);
    // Overwrites the low byte of the font handle in the current entry, so it names font 0x30. An
    // unknown nonzero handle must fail; falling back to the first font is for entries that name
    // none.
    rec.GetAttributes()->CellFormat[0] = 0x30;
    EXPECT_EQ(rec.GetFontString(0), 0);
}

TEST_F(KQ4Test, TemporaryFilesAreRemovedOnce) {
    // The presentation file is created first and the font file second. With one stream available
    // the entries are therefore still kept while the fonts are dropped, and with none the record
    // object must still work.
    for (int temps : {2, 1, 0}) {
        TempStreams().clear();
        gTempsLeft = temps;
        {
            CKQ4PresentationRecord rec(Worksheet(), 0);
            EXPECT_EQ(rec.GetPresentationFile() != nullptr, temps >= 1);
            EXPECT_EQ(rec.GetFontFile() != nullptr, temps >= 2);
            // Records of a missing file are dropped; lookups find nothing.
            EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, Font({0x21, 10, 0, 0, 0, 0, "Arial", 0})), nullptr),
                      temps >= 2 ? 1 : 0);
            EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, Presentation(0, {Entry(1, {})})), nullptr),
                      temps >= 1 ? 1 : 0);
            // Handle 1 is entry 1 of group 0. Its other 14 bytes are zero, and it must be found
            // all the same.
            EXPECT_EQ(rec.GetFormatString(1), temps >= 1 ? 1 : 0);
            EXPECT_EQ(rec.GetFontString(1), temps >= 2 ? 1 : 0);
        }
        // The record object has been destroyed at the end of the block above, which is when its
        // streams are removed. With no streams the loop has nothing to check, and this count is
        // the whole test.
        ASSERT_EQ(TempStreams().size(), static_cast<size_t>(temps));
        for (const MemStream& m : TempStreams()) EXPECT_EQ(m.removes, 1) << temps;
    }
}

// ---- named styles -------------------------------------------------------------------------------

TEST_F(KQ4Test, NamedStylesGoToTheHost) {
    bbfake::Conversion conv;
    CKQ4PresentationRecord rec(Worksheet(), 0);
    // Entry 7 of group 0: centred, font 0x22 (Swiss 18 pt bold "Arial").
    rec.AddNewRecordToFile(Source(0x1B, Presentation(0, {Entry(7, {{1, 0x22}, {6, 0x0C}})})), conv.bb);
    // Courier is added ahead of Arial on purpose: a style that ignored its entry's font handle and
    // took the first font would put Courier into the trace.
    rec.AddNewRecordToFile(Source(0x1B, Font({0x21, 10, 0x20, 0, 0, 0, "Courier", 0})), conv.bb);
    rec.AddNewRecordToFile(Source(0x1B, Font({0x22, 18, 0x20, 0x01, 0, 0, "Arial", 0})), conv.bb);
    // Fixed with 2 decimals and negative red, handle 7.
    EXPECT_EQ(rec.AddNewRecordToFile(Source(0x1B, Style(7, Handle(7, 0x02) | 0x100, "Heading 1")), conv.bb), 1);
    // Percent with 1 decimal, a name longer than 13 characters.
    rec.AddNewRecordToFile(Source(0x1B, Style(4, Handle(4, 0x31), "Percentage of total")), conv.bb);
    // These five must not reach the host: a format byte 0x71 whose handle 12 has no entry, a
    // format word of zero, an empty name, and the slots 17 and 0xFFFF. The last two also check
    // that a slot number from the record is not used unchecked as an index.
    rec.AddNewRecordToFile(Source(0x1B, Style(12, Handle(12, 0x71), "Undefined")), conv.bb);
    rec.AddNewRecordToFile(Source(0x1B, Style(13, 0, "NoFormat")), conv.bb);
    rec.AddNewRecordToFile(Source(0x1B, Style(14, Handle(14, 0x71), "")), conv.bb);
    rec.AddNewRecordToFile(Source(0x1B, Style(17, Handle(1, 0x71), "Slot17")), conv.bb);
    rec.AddNewRecordToFile(Source(0x1B, Style(0xFFFF, Handle(1, 0x71), "SlotFFFF")), conv.bb);

    EXPECT_EQ(Str(rec.GetStyle(7).cName), "Heading 1");
    EXPECT_EQ(Str(rec.GetStyle(4).cName), "Percentage of");
    EXPECT_EQ(Str(rec.GetStyle(13).cName), "") << "a zero format ends it";
    // The trace is taken once the styles are stored and before any cell text exists, so the names
    // and fonts found in it come from the styles alone.
    const std::string trace = conv.host.TraceText();
    EXPECT_TRUE(Contains(trace, "\"Heading 1\"")) << trace;
    EXPECT_TRUE(Contains(trace, "\"Percentage of\"")) << trace;
    for (const char* name : {"Undefined", "NoFormat", "Slot17", "SlotFFFF", "\"\""})
        EXPECT_FALSE(Contains(trace, name)) << name << "\n" << trace;
    EXPECT_TRUE(Contains(trace, "\"Arial\"")) << "the entry's font\n" << trace;
    EXPECT_FALSE(Contains(trace, "\"Courier\"")) << trace;

    CFTableNumbers* heading = conv.bb->FindNumericFormat(reinterpret_cast<const uint8_t*>("Heading 1"));
    ASSERT_NE(heading, nullptr);
    // The low four bits of the format byte are the decimals and the bits above them the kind: 0x02
    // is fixed with 2 decimals, 0x31 is percent with 1. The extra 0x100 of the heading gives
    // negative numbers the colour 255, which is red.
    EXPECT_EQ(heading->GetCellFormat(), CFTableNumbers::CELL_FMT_FIXED);
    EXPECT_EQ(heading->GetDecimalPlaces(), 2);
    EXPECT_EQ(heading->GetNegativeNumbers()->GetColor()->GetRGBL(), 255u);
    // The host knows the style by its shortened name, so a search must use the 13 characters and
    // not the name from the record.
    CFTableNumbers* percent = conv.bb->FindNumericFormat(reinterpret_cast<const uint8_t*>("Percentage of"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->GetCellFormat(), CFTableNumbers::CELL_FMT_PERCENT);
    EXPECT_EQ(percent->GetDecimalPlaces(), 1);
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_EQ(conv.host.Depth(), 0) << trace;

    // A named style's handle names the style on the cell text.
    CFText text(CFText::kCell);
    // Adds the style to the text as a paragraph style node holding its name. Without a usable
    // style the text must stay untouched, as the two calls on the other text check.
    rec.SetTagName(&text, 7);
    CFChangeNode* node = text.ObjectExists(changekind::kParagraphStyle);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Str(static_cast<CFTag*>(node)->Get()), "Heading 1");
    CFText other(CFText::kCell);
    rec.SetTagName(&other, 12);  // "Undefined" was never sent
    rec.SetTagName(&other, 40);
    EXPECT_EQ(other.ObjectExists(changekind::kParagraphStyle), nullptr);
}

// ---- cells ------------------------------------------------------------------------------------------

// A KQ4 worksheet's leading records: the format store reads them and hands
// the presentation records on.
class KQ4CellTest : public KQ4Test {
protected:
    KQ4CellTest() { conv.host.SetStringProperty(29, "Cell"); }

    // Fills the worksheet stream and then builds the objects that read it, so a test calls this
    // first, then Extents, the cells, and Finish at the end. The records are in the order the
    // format store meets them: global format, entries, fonts, the style that refers to them, and
    // the row formats, followed by a label and the closing record.
    void Build(const std::vector<Bytes>& rows) {
        Bytes& f = sheet.data;
        f.clear();
        Bytes global = {0, 1, 0, 0};
        Long(global, 0xFF);
        Word(global, 0);
        wsfake::PutRecord(f, 0x13, global);
        // Entry 5 is the rich one: palette 68 with its flag gives background 0x00FF00, byte 9 =
        // 0x40 gives left colour 0x40 >> 5 = 2 (red), and byte 12 gives left kind 6, long dashes.
        // In entry 6, byte 10 = 0x20 gives bottom kind 0x20 >> 2 = 8, and byte 11 = 0x31 gives
        // right kind 1 and top kind 3.
        wsfake::PutRecord(
            f, 0x1B,
            Presentation(1, {Entry(3, {{1, 0x22}, {6, 0x0C}}), Entry(4, {{6, 0x14}}),
                             Entry(5, {{4, 68}, {5, 0x01}, {9, 0x40}, {12, 0x06}, {13, 14}}),
                             Entry(6, {{10, 0x20}, {11, 0x31}})}));
        wsfake::PutRecord(f, 0x1B, Presentation(0, {Entry(2, {{6, 0x0C}, {11, 0x02}})}));
        wsfake::PutRecord(f, 0x1B, Font({0x21, 10, 0x20, 0, 0, 0, "Courier", 0}));
        wsfake::PutRecord(f, 0x1B, Font({0x22, 18, 0x20, 0x01, 0, 0, "Arial", 0}));
        // Handle 2 is entry 2 of group 0, stored above, so this style has a presentation although
        // its format byte is 0x71.
        wsfake::PutRecord(f, 0x1B, Style(2, Handle(2, 0x71), "Total"));
        for (const Bytes& r : rows) wsfake::PutRecord(f, 0x13, r);
        wsfake::PutRecord(f, 0x16, {0, 0, 0, 0, '\'', 'x', 0});
        wsfake::PutRecord(f, 0x01, {});
        // The presentation record has to exist before the format store, whose constructor receives
        // it.
        pres = std::make_unique<CKQ4PresentationRecord>(Worksheet(), 0);
        reader = std::make_unique<CCelsioRecord>(Worksheet());
        formats = std::make_unique<CFormat>(reader.get(), Worksheet(), 1, pres.get(), conv.bb, &t);
        t.SetBBox(conv.bb);
        main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    }

    // Takes counts, not last indexes: a row with cells in columns 0 to 6 needs 7 columns.
    void Extents(uint32_t rows, uint16_t cols) {
        t.Dimensions[0].row = rows;
        t.Dimensions[0].col = cols;
        t.cbHaveDimensions = 1;
    }

    // The cell becomes the current one, as the record loop does it.
    void Locate(uint8_t ws, uint16_t row, uint8_t col) {
        // The row is stored low byte first, followed by worksheet, column and the label text. The
        // record is a local one, so the fixture's shared source record stays as it is.
        uint8_t payload[7] = {static_cast<uint8_t>(row & 0xFF), static_cast<uint8_t>(row >> 8), ws, col, '\'', 'v', 0};
        CCelsioRecord rec(Worksheet());
        rec.SetRecord(CCelsioRecord::kLabel, payload, sizeof payload);
        t.SetCellLocation(&rec);
    }

    // A data cell's presentation; its host text.
    CFText* Data(uint8_t ws, uint16_t row, uint8_t col) {
        Locate(ws, row, col);
        // SetRecordTo takes the row before the worksheet, unlike Locate and Data.
        CFormatRecord* f = formats->SetRecordTo(row, ws, col);
        pres->SendFormat(&t, f, nullptr);
        CFText* host = t.GetCurrentCell()->GetHostCell();
        // The text is added after the presentation, so that font and alignment are in place before
        // the first character.
        if (host != nullptr) host->Add(reinterpret_cast<const uint8_t*>("v"), 1);
        return host;
    }

    // Closes the table before the text stream it was written into. The tests check afterwards that
    // the host's nesting depth is back at 0.
    void Finish() {
        t.FinishCelsioTable();
        conv.bb->EndTextStream();
    }

    // The conversion is declared first and so destroyed last, after the objects that were given
    // its black box.
    bbfake::Conversion conv;
    CCelsioTableInformation t;
    std::unique_ptr<CKQ4PresentationRecord> pres;
    std::unique_ptr<CCelsioRecord> reader;
    std::unique_ptr<CFormat> formats;
    CFText* main = nullptr;
};

TEST_F(KQ4CellTest, DataCellsGetTheirEntrysPresentation) {
    Build({RowFormat(0, 0, {Handle(0x0103), Handle(0x0104), Handle(0x0105), Handle(0x0199), Handle(2),
                            Handle(0x0106), 0x02})});
    Extents(1, 7);
    // What can be read back from one cell's host text and layout. An alignment of -1 and a face of
    // "(none)" mean that no such node was added, which differs from a node with a default value.
    struct Seen {
        int alignment;
        std::string style;
        std::string face;
        int bold;
        uint16_t left, right, top, bottom;
        uint32_t leftColor;
        uint32_t background;
    };
    struct Case {
        const char* what;
        Seen want;
    } cases[] = {
        {"0x0103: centred, its font", {CFAlignment::CENTER, "", "Arial", 1, 0, 0, 0, 0, 0, 0}},
        {"0x0104: justified, the first font", {CFAlignment::JUSTIFY, "", "Courier", 0, 0, 0, 0, 0, 0, 0}},
        {"0x0105: long-dash red left border, background",
         {-1, "", "Courier", 0, CFLine::LINE_LDASH, 0, 0, 0, 0x0000FF, 0x00FF00}},
        {"0x0199: no entry, no presentation", {-1, "", "(none)", 0, 0, 0, 0, 0, 0, 0}},
        {"2: the named style, its borders, not its alignment",
         {-1, "Total", "(none)", 0, 0, CFLine::LINE_DOUBLE1, 0, 0, 0, 0}},
        {"0x0106: bottom, right and top kinds",
         {-1, "", "Courier", 0, 0, CFLine::LINE_SOLID, CFLine::LINE_SOLID, CFLine::LINE_LSSDASH, 0, 0}},
        {"no handle: no presentation", {-1, "", "(none)", 0, 0, 0, 0, 0, 0, 0}},
    };
    // Columns advance with the cases, so the cases must stay in the order of the words passed to
    // Build.
    uint8_t col = 0;
    for (const Case& c : cases) {
        CFText* host = Data(0, 0, col++);
        ASSERT_NE(host, nullptr) << c.what;
        Seen s{-1, "", "(none)", 0, 0, 0, 0, 0, 0, 0};
        if (auto* a = static_cast<CFAlignment*>(host->ObjectExists(changekind::kAlignment))) s.alignment = a->cAlignment;
        if (CFChangeNode* node = host->ObjectExists(changekind::kParagraphStyle))
            s.style = Str(static_cast<CFTag*>(node)->Get());
        if (auto* font = static_cast<CFFont*>(host->ObjectExists(changekind::kFont))) {
            unsigned char face[64];
            s.face = reinterpret_cast<const char*>(font->GetTypeface(face, sizeof face));
            s.bold = (font->cAttrOn & CFFontAttributes::BOLD) ? 1 : 0;
        }
        CFCell* layout = static_cast<CFCell*>(host->GetLayout());
        ASSERT_NE(layout, nullptr);
        s.left = layout->GetBorder()->cLeft.cLine;
        s.right = layout->GetBorder()->cRight.cLine;
        s.top = layout->GetBorder()->cTop.cLine;
        s.bottom = layout->GetBorder()->cBottom.cLine;
        // A colour is read when it was actually set, and otherwise reported as 0.
        s.leftColor = layout->GetBorder()->cLeft.ChangeOn() ? layout->GetBorder()->cLeft.GetRGBL() : 0;
        s.background = layout->GetColor()->ChangeOn() ? layout->GetColor()->GetRGBL() : 0;
        EXPECT_EQ(s.alignment, c.want.alignment) << c.what;
        EXPECT_EQ(s.style, c.want.style) << c.what;
        EXPECT_EQ(s.face, c.want.face) << c.what;
        EXPECT_EQ(s.bold, c.want.bold) << c.what;
        EXPECT_EQ(s.left, c.want.left) << c.what;
        EXPECT_EQ(s.right, c.want.right) << c.what;
        EXPECT_EQ(s.top, c.want.top) << c.what;
        EXPECT_EQ(s.bottom, c.want.bottom) << c.what;
        // A left colour is compared where the case expects one; the cases without it leave the
        // value open.
        if (c.want.leftColor != 0) {
            EXPECT_EQ(s.leftColor, c.want.leftColor) << c.what;
        }
        EXPECT_EQ(s.background, c.want.background) << c.what;
    }
    Finish();
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_EQ(conv.host.Depth(), 0) << conv.host.TraceText();
}

TEST_F(KQ4CellTest, FormattedEmptyCellsInTheRangeBecomeCells) {
    const uint32_t f = Handle(0x0105);  // a background and a left border
    Build({RowFormat(0, 0, {f, f, f, 0x22, f}), RowFormat(0, 2, {f, f, f, f}), RowFormat(0, 3, {f})});
    Extents(4, 5);
    // The range ends at row 2, column 2, inside the 4 by 5 extents. Cells such as (2,3) have a
    // format and lie within the extents, so the range is what must keep them out.
    t.GetRange()->LastCell.SetCell(0, 2, 2);
    // Data at (0,1) and (2,1); between them (0,2) and (2,0); after them
    // (2,2) up to the range's end. (0,3) has no handle, (0,4), (2,3) and
    // row 3 lie outside the range.
    Locate(0, 0, 1);
    // The empty cells before the current one are sent first, because cells go to the host in
    // order. The data cell's own row record is fetched after that, since the sweep moves the store
    // to other cells.
    pres->SendNoDataFormats(&t, formats.get(), 0);
    CFormatRecord* own = formats->SetRecordTo(0, 0, 1);
    pres->SendFormat(&t, own, nullptr);
    t.GetCurrentCell()->GetHostCell()->Add(reinterpret_cast<const uint8_t*>("v"), 1);

    Locate(0, 2, 1);
    // Built before the sweep on purpose: it holds a row record that the sweep repositions, and the
    // check below fails if that record is left on another cell.
    CNumber number(formats.get(), t.GetCurrentCell());  // holds the store's row record
    pres->SendNoDataFormats(&t, formats.get(), 0);
    ASSERT_NE(number.GetRowFormat(), nullptr);
    EXPECT_EQ(number.GetRowFormat()->GetPresentationFormatHandle(0, 2, 1), 0x0105)
        << "the row record is back on the current cell";
    pres->SendFormat(&t, number.GetRowFormat(), nullptr);
    t.GetCurrentCell()->GetHostCell()->Add(reinterpret_cast<const uint8_t*>("v"), 1);

    // The end of the import, as the driver does it.
    *t.GetLastUsedCell() = *t.GetCurrentCell();
    // With 1 as the last argument the sweep covers what follows the last data cell. That start
    // comes from the last used cell, so it is set just before: from (2,1) the sweep goes on to
    // (2,2).
    pres->SendNoDataFormats(&t, formats.get(), 1);
    Finish();

    const std::string trace = conv.host.TraceText();
    // The last two numbers are row and column. A count of exactly 1 also rules out a cell being
    // sent twice, once as an empty cell and once with its data.
    for (const char* cell : {"SELECT 6 25 0 1", "SELECT 6 25 0 2", "SELECT 6 25 2 0", "SELECT 6 25 2 1",
                             "SELECT 6 25 2 2"})
        EXPECT_EQ(Count(conv.host, cell), 1u) << cell << "\n" << trace;
    // The trailing blank after row 1 makes that pattern match the whole row, which has no row
    // format and must produce no cells.
    for (const char* cell : {"SELECT 6 25 0 3", "SELECT 6 25 0 4", "SELECT 6 25 2 3", "SELECT 6 25 3 0",
                             "SELECT 6 25 1 "})
        EXPECT_EQ(Count(conv.host, cell), 0u) << cell << "\n" << trace;
    EXPECT_EQ(Count(conv.host, "TEXT \"v\""), 2u) << trace;
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_EQ(conv.host.Depth(), 0) << trace;
}

TEST_F(KQ4CellTest, WithoutRowFormatTheFirstFontIsSent) {
    Build({});
    Extents(1, 1);
    Locate(0, 0, 0);
    // A null format record must still give back attributes and send a font: without an entry to
    // name one, the first font record is used.
    CKQ4PresentationAttributes* a = pres->SendFormat(&t, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->HasCellFormat(), 0);
    CFText* host = t.GetCurrentCell()->GetHostCell();
    ASSERT_NE(host, nullptr);
    auto* font = static_cast<CFFont*>(host->ObjectExists(changekind::kFont));
    ASSERT_NE(font, nullptr);
    unsigned char face[64];
    EXPECT_STREQ(reinterpret_cast<const char*>(font->GetTypeface(face, sizeof face)), "Courier");
    // Points are kept in 1/65536 units, so 10 points are 655360.
    EXPECT_EQ(font->cPoints, 10 * 65536);
    Finish();
    EXPECT_EQ(conv.host.Errors(), 0);
}

}  // namespace
