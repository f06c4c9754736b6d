// Hand-built RFT documents through qpddca.so, one control or field each:
// the text view they give, or the error that ends them cleanly.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <string>

#include "tests/dca/dca_doc.h"
#include "tests/dca/dca_import.h"

namespace {

using dcadoc::Bytes;
using dcadoc::Control;
using dcadoc::Document;
using dcadoc::Ebcdic;
using dcadoc::Field;
using dcadoc::ParaValues;
using dcadoc::Pmf;

// With adjust at 0 the soft line end 0x15 closes its paragraph, so "Abc", 0x15, "def" reads as two
// lines. With the default values the same byte becomes a space inside the paragraph.
ParaValues Unadjusted() {
    ParaValues p;
    p.adjust = 0;
    return p;
}

// The second number is the code page to switch to. Byte 0x4F reads as "|" before this control and
// as "!" after it, so one such byte on each side shows whether the switch took effect.
std::string ScgTo500() { return Control(0xD1, 0x01, Bytes().u16(697).u16(500).b); }

// More characters than the parser holds before handing them over: a word
// longer than its buffer, then words whose spaces fall past its mark.
std::string LongRun() {
    // The run has 1200 + 500 * 3 = 2700 characters. It ends in a letter, so there is no space for
    // the paragraph end to drop, and the expected text is the input plus one line end.
    std::string text(1200, 'a');
    for (int i = 0; i < 500; ++i) text += " bc";
    return text;
}

// Each document mixes encoded text with raw control bytes: 0x15 is the soft line end, 0x06 the
// required carrier return, 0x05 the tab, 0x39 the indent tab and 0x40 a space. A last paragraph
// without a closing 0x06 is still expected to end in a line end, as in "A B\n".
TEST(DcaImport, TextUnitsGiveTheirText) {
    struct Case {
        const char* what;
        std::string document;
        std::string text;
    } cases[] = {
        {"a soft line end runs on with one space",
         Document(Pmf(), {Ebcdic("Abc def") + "\x15" + Ebcdic("ghi") + "\x06"}), "Abc def ghi\n"},
        {"a line end after a space adds none",
         Document(Pmf(), {Ebcdic("Abc ") + "\x15" + Ebcdic("def") + "\x06"}), "Abc def\n"},
        {"unadjusted lines end their paragraphs",
         Document(Pmf(Unadjusted()), {Ebcdic("Abc") + "\x15" + Ebcdic("def") + "\x06"}), "Abc\ndef\n"},
        {"a required carrier return ends the paragraph and drops a space before it",
         Document(Pmf(), {Ebcdic("Abc ") + "\x06" + Ebcdic("def") + "\x06"}), "Abc\ndef\n"},
        {"an index return ends the paragraph", Document(Pmf(), {Ebcdic("Abc") + "\x33" + Ebcdic("def")}),
         "Abc\ndef\n"},
        {"paragraphs run across text units", Document(Pmf(), {Ebcdic("Abc"), Ebcdic(" def") + "\x06"}),
         "Abc def\n"},
        {"a run longer than the parser's buffer", Document(Pmf(), {Ebcdic(LongRun()) + "\x06"}), LongRun() + "\n"},
        {"a tab before the last stop", Document(Pmf(ParaValues(), {{0, 2880}}), {Ebcdic("A") + "\x05" + Ebcdic("B")}),
         "A\tB\n"},
        {"a right stop beyond 32767 twips in a style",
         Document(Pmf(ParaValues(), {{4, 40000}}), {Ebcdic("A") + "\x05" + Ebcdic("B")}), "A\tB\n"},
        {"leading spaces are dropped while an indent tab is in force, kept after its paragraph",
         Document(Pmf(ParaValues(), {{0, 720}, {0, 1440}}),
                  {"\x39\x40\x40" + Ebcdic("Abc") + "\x06\x40\x40" + Ebcdic("def") + "\x06"}),
         "Abc\n  def\n"},
        {"a tab with no stops is a space", Document(Pmf(), {Ebcdic("A") + "\x05" + Ebcdic("B")}), "A B\n"},
        {"SCG switches the code page", Document(Pmf(), {std::string("\x4F") + ScgTo500() + "\x4F"}), "|!\n"},
        {"IEG gives one character of its own page",
         Document(Pmf(), {Ebcdic("A") + Control(0xD1, 0x15, Bytes().u16(500).u8(0x4F).b) + Ebcdic("B")}),
         "A!B\n"},
        {"a centred line drops the spaces after its control",
         Document(Pmf(), {Control(0xD4, 0x0F, "\x01") + "\x40\x40\x40" + Ebcdic("Abc") + "\x06"}), "Abc\n"},
        {"a number field of the notes ends the main text",
         Document(Pmf(), {Ebcdic("Abc") + "\x06"},
                  Field(0xE1, 0x04, Ebcdic("900000")) + Field(0xE8, 0x07, Ebcdic("Note"))),
         "Abc\n"},
        {"a BFT range is skipped, across text units",
         Document(Pmf(), {Ebcdic("Ab") + Control(0xD8, 0x6A, std::string("\x00\x07", 2)) + Ebcdic("xx"),
                          Ebcdic("yy") + Control(0xD8, 0x6E, "\x07") + Ebcdic("c")}),
         "Abc\n"},
        {"a use of an unread master keeps the format in force",
         Document(Pmf(), {Ebcdic("Ab")}, Field(0xE3, 0x02, "") + Field(0xE8, 0x07, Ebcdic("c"))), "Abc\n"},
    };
    // Both checks are expectations, not assertions, so one failing row does not hide the rows
    // after it. The stage and code in the message tell where the import stopped.
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(c.document);
        EXPECT_TRUE(r.result.success) << c.what << ": " << r.result.stage << " " << r.result.code;
        EXPECT_EQ(r.text, c.text) << c.what;
    }
}

// A note control (2B D9 LL 85) whose type-8 triplet holds the reference
// sub-control (2B D9 L2 81) with the six digits of the note's text unit.
std::string NoteControl(const std::string& digits) {
    // The length 0x0A counts from its own byte: itself, 0x81, 0x08, 0x04 and six digits make 10.
    // It is fixed, so digits must hold exactly six characters; another count would make the length
    // disagree with the bytes.
    const std::string sub = Bytes().raw({0x2B, 0xD9, 0x0A, 0x81, 0x08, 0x04}).raw(Ebcdic(digits)).b;
    // The triplet's length covers its length byte and its type byte as well, hence the + 2. The
    // sub-control is 12 bytes long, so the triplet starts with 14 and 8.
    return Control(0xD9, 0x85, Bytes().u8(static_cast<unsigned>(sub.size() + 2)).u8(0x08).raw(sub).b);
}

// A note's text is an ordinary text unit behind a number field, and only the number ties it to its
// control. Callers pass the result as the last argument of Document, behind the main text. The
// unit is taken as encoded bytes, so it can hold controls too, even a note control.
std::string NoteText(const std::string& digits, const std::string& unit) {
    return Field(0xE1, 0x04, Ebcdic(digits)) + Field(0xE8, 0x07, unit);
}

// The text view puts note texts after the main text, in the order of their references and not of
// their number fields. The second document refers to 900001 and then to 900000 but stores 900000
// first, so "Second" has to come out before "First".
TEST(DcaImport, NotesTakeTheTextOfTheirNumber) {
    const std::string main = Ebcdic("Ab") + NoteControl("900000") + Ebcdic("c") + "\x06";
    const auto r = dcatest::ImportBytes(Document(Pmf(), {main}, NoteText("900000", Ebcdic("Note text"))));
    ASSERT_TRUE(r.result.success) << r.result.stage << " " << r.result.code;
    EXPECT_EQ(r.text, "Abc\nNote text\n");
    // The text view shows a note as just another line, so the dump has to prove that a footnote
    // object was made.
    EXPECT_NE(r.dump.find("footnote \"Footnote1\""), std::string::npos);
    // The second note is found from the first one's number field on.
    const std::string two = Ebcdic("A") + NoteControl("900001") + Ebcdic("b") + NoteControl("900000") + "\x06";
    const auto t = dcatest::ImportBytes(
        Document(Pmf(), {two}, NoteText("900000", Ebcdic("First")) + NoteText("900001", Ebcdic("Second"))));
    ASSERT_TRUE(t.result.success);
    EXPECT_EQ(t.text, "Ab\nSecond\nFirst\n");
}

// In the second row the note's text refers to the note itself; following that reference would go
// on without end, so the import has to stop with an error. The last row has a well-formed triplet
// of 6 bytes, but its inner control is of type 0x80 where a reference has 0x81.
TEST(DcaImport, NotesThatCannotBeReadEndTheImport) {
    struct Case {
        const char* what;
        std::string document;
    } cases[] = {
        {"no number field of the note",
         Document(Pmf(), {Ebcdic("A") + NoteControl("900005")}, NoteText("900000", Ebcdic("x")))},
        {"a note whose text holds itself",
         Document(Pmf(), {Ebcdic("A") + NoteControl("900000")}, NoteText("900000", NoteControl("900000")))},
        {"a note control without parameters", Document(Pmf(), {Ebcdic("A") + Control(0xD9, 0x85)})},
        {"a reference that is not a sub-control",
         Document(Pmf(), {Ebcdic("A") + Control(0xD9, 0x85, Bytes().raw({0x06, 0x08, 0x2B, 0xD9, 0x02, 0x80}).b)})},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(c.document);
        EXPECT_FALSE(r.result.success) << c.what;
        EXPECT_EQ(r.result.code, 4) << c.what;
        // An error text would mean that the import ended in some other way than by the filter's
        // own code, so it has to stay empty even though the import failed.
        EXPECT_TRUE(r.result.error.empty()) << c.what << ": " << r.result.error;
    }
}

// A page end 0x0C counts only once more main text follows it, whether in the same unit or the
// next. The text view shows the break as an empty line, as in "Abc\n\ndef\n". At the end of the
// main text, or before a use of the master format, the break is dropped but the paragraph end
// stays.
TEST(DcaImport, PageEndsBreakPagesWhereTextFollows) {
    struct Case {
        const char* what;
        std::string document;
        std::string text;
        bool pageBreak;
    } cases[] = {
        {"text after the page end in its own unit",
         Document(Pmf(), {Ebcdic("Abc") + "\x06\x0C" + Ebcdic("def") + "\x06"}), "Abc\n\ndef\n", true},
        {"a page end closing its unit before more text",
         Document(Pmf(), {Ebcdic("Abc") + "\x06\x0C", Ebcdic("def") + "\x06"}), "Abc\n\ndef\n", true},
        {"a page end before the end of the document", Document(Pmf(), {Ebcdic("Abc") + "\x06\x0C"}), "Abc\n", false},
        {"a page end before the texts of the notes, where the main text ends",
         Document(Pmf(), {Ebcdic("Abc") + NoteControl("900000") + "\x06\x0C"}, NoteText("900000", Ebcdic("x") + "\x06")),
         "Abc\nx\n", false},
        {"a page end before a use of the PMF keeps its paragraph end",
         Document(Pmf(), {Ebcdic("Abc") + "\x06\x0C"}, Field(0xE3, 0x01, "") + Field(0xE8, 0x07, Ebcdic("def") + "\x06")),
         "Abc\ndef\n", false},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(c.document);
        ASSERT_TRUE(r.result.success) << c.what;
        EXPECT_EQ(r.text, c.text) << c.what;
        // The comparison works both ways: a row that expects no break fails if the dump has one.
        // The leading spaces and the trailing one tie the match to an entry of the dump, not to
        // the word inside some text.
        EXPECT_EQ(r.dump.find("      break ") != std::string::npos, c.pageBreak) << c.what;
    }
}

// Two paragraphs follow the switch to page 999, yet one warning is expected: it belongs to the
// switch and is not repeated for the text read afterwards.
TEST(DcaImport, AMissingCodePageIsReadAs256AfterAWarning) {
    const auto r = dcatest::ImportBytes(
        Document(Pmf(), {Control(0xD1, 0x01, Bytes().u16(0).u16(999).b) + Ebcdic("Abc") + "\x06" + Ebcdic("d")}));
    ASSERT_TRUE(r.result.success);
    EXPECT_EQ(r.text, "Abc\nd\n");
    int warnings = 0;
    // Each message adds 0 or 1. Both the caption and the page number have to match, so other
    // messages do not disturb the count.
    for (const auto& m : r.result.messages) warnings += m.caption == "Warning" && m.text.find("999") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// This is the counterpart of the fallback test: the directory of links has every other table, so
// the two rows separate a page that has its own table from one that depends on page 256.
TEST(DcaImport, WithoutTable256AMissingPageEndsTheImport) {
    // The application directory without the table of page 256.
    qptest::TempDir app;
    DIR* dir = opendir(QP_APP_DIR);
    ASSERT_NE(dir, nullptr);
    for (dirent* e = readdir(dir); e != nullptr; e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "qpd256.cst") continue;
        // A link stores its target as given, so QP_APP_DIR has to be an absolute path for the
        // links to resolve from the temporary directory. A link that can't be made ends the test,
        // since a second table absent by accident would make the rows below prove nothing.
        ASSERT_EQ(symlink((std::string(QP_APP_DIR) + "/" + name).c_str(), app.file(name).c_str()), 0) << name;
    }
    closedir(dir);
    qptest::TempDir config;
    const std::string path = config.file("doc.rft");
    struct Case {
        const char* what;
        std::string text;
        bool imports;
    } cases[] = {
        {"page 500 still converts", Control(0xD1, 0x01, Bytes().u16(697).u16(500).b) + "\x4F", true},
        {"page 999 has nothing to fall back to",
         Control(0xD1, 0x01, Bytes().u16(0).u16(999).b) + Ebcdic("Abc") + "\x06", false},
    };
    for (const Case& c : cases) {
        qptest::WriteFile(path, Document(Pmf(), {c.text}));
        qphost::HostOptions options = dcatest::Options(config.path());
        // The options come with an application directory of their own; this has to replace it
        // before the import, and it is why the test calls the host itself and not ImportBytes.
        options.appDir = app.path();
        const auto r = qptest::ImportThroughHost(options, path, "qpddca");
        EXPECT_EQ(r.result.success, c.imports) << c.what;
        int warnings = 0;
        for (const auto& m : r.result.messages) warnings += m.caption == "Warning" && m.text.find("999") != std::string::npos;
        if (c.imports) {
            // The expected text is written here and not in the table because one row imports.
            // Another importing row would need its own text.
            EXPECT_EQ(r.text, "!\n") << c.what;
        } else {
            EXPECT_EQ(r.result.code, 4) << c.what;
            // The failed fallback is still announced: the warning about page 999 comes first, then
            // the import ends with code 4.
            EXPECT_EQ(warnings, 1) << c.what;
        }
    }
}

// The bodies share one layout, and each row puts a single value out of range: the interval is the
// third byte, the start number the first 16-bit value, the blank lines the byte after the second
// one. Column numbers are the last byte of a longer body. The text has to come through unchanged.
TEST(DcaImport, OutOfRangeLineNumberingWarnsAndGoesOn) {
    struct Case {
        const char* what;
        std::string body;
        const char* warning;
    } cases[] = {
        {"interval 13", Bytes().raw({0, 0, 13, 0}).u16(1).u16(1).u8(0).b, "LN:SetInterval: Invalid"},
        {"start number 1001", Bytes().raw({0, 0, 1, 0}).u16(1001).u16(1).u8(0).b, "LN:SetStartNum- Invalid StartNum"},
        {"three blank lines", Bytes().raw({0, 0, 1, 0}).u16(1).u16(1).u8(3).b, "LN:SetBlankLines-Invalid num of blanks"},
        {"column numbers 2", Bytes().raw({0, 0, 1, 0}).u16(1).u16(1).u8(0).u16(720).u16(0).u8(2).b,
         "LN:SetColumnNumbers- Invalid"},
    };
    for (const Case& c : cases) {
        // Pmf gives the body of the master format without its own introducer, so a field added to
        // it is nested inside the master format.
        const auto r = dcatest::ImportBytes(Document(Pmf() + Field(0xE6, 0x03, c.body), {Ebcdic("Abc")}));
        EXPECT_TRUE(r.result.success) << c.what;
        EXPECT_EQ(r.text, "Abc\n") << c.what;
        int warnings = 0;
        for (const auto& m : r.result.messages) warnings += m.text == c.warning && m.caption == "Warning";
        EXPECT_EQ(warnings, 1) << c.what;
    }
}

// The rows put their fields together by hand, because each needs a structure that is broken in one
// place. Strings with zero bytes carry an explicit length, as a plain literal would end at its
// first zero. The nested field is cut to 20 bytes after its length was written, so it claims more
// than its master format holds.
TEST(DcaImport, BadDataEndsTheImportCleanly) {
    const std::string head = Field(0xE1, 0x03, "") + Field(0xE2, 0x05, Bytes().u16(697).u16(37).b);
    // This is the valid beginning up to the first text unit. Rows about a field that comes before
    // any master format use head instead.
    const std::string start = head + Field(0xE2, 0x01, Pmf()) + Field(0xE1, 0x04, Ebcdic("000100"));
    const std::string end = Field(0xE1, 0x06, "");
    struct Case {
        const char* what;
        std::string document;
    } cases[] = {
        {"no end prefix", start + Field(0xE8, 0x07, Ebcdic("Abc"))},
        {"a field shorter than its introducer", start + std::string("\x00\x03\xE8\x07\x00", 5) + end},
        {"a class byte outside E1..E9", start + std::string("\x00\x05\xEA\x07\x00", 5) + end},
        {"a text unit before any master format", head + Field(0xE8, 0x07, Ebcdic("Abc")) + end},
        {"a number field before any master format", head + Field(0xE1, 0x04, Ebcdic("000100")) + end},
        {"a control length below 2", start + Field(0xE8, 0x07, Ebcdic("A") + "\x2B\xD4\x01\x0F") + end},
        {"a control past its text unit", start + Field(0xE8, 0x07, Ebcdic("A") + "\x2B\xD4\x05\x0F\x01") + end},
        {"a colour triplet of length 0", start + Field(0xE8, 0x07, Control(0xD1, 0x75, std::string("\x00\x01", 2))) + end},
        {"a colour triplet past its control", start + Field(0xE8, 0x07, Control(0xD1, 0x75, std::string("\x06\x01\x00\x02", 4))) + end},
        {"a column list of 51 columns",
         start + Field(0xE8, 0x07, Control(0xD8, 0x62, Bytes().u8(51).u8(0).u16(0).raw(std::string(255, '\x01')).b)) + end},
        {"a DMCT of 13 columns",
         start + Field(0xE8, 0x07, Control(0xD8, 0x50, std::string("\x03\x02\x0D", 3))) + end},
        {"a nested field past its master format",
         head + Field(0xE2, 0x01, Field(0xE6, 0x01, dcadoc::ParaParams(ParaValues())).substr(0, 20)) +
             Field(0xE1, 0x04, Ebcdic("000100")) + end},
        {"an unknown control byte", start + Field(0xE8, 0x07, std::string("\x01", 1)) + end},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(c.document);
        EXPECT_FALSE(r.result.success) << c.what;
        // Refusal is the answer to a file of another format. These files are recognised as RFT and
        // break later, so they must fail without being refused.
        EXPECT_FALSE(r.result.refused) << c.what;
        EXPECT_EQ(r.result.code, 4) << c.what << ": stage " << r.result.stage;
        EXPECT_TRUE(r.result.error.empty()) << c.what << ": " << r.result.error;
    }
}

// The failure alone would not show which check was reached, so this test looks for the message as
// well.
TEST(DcaImport, ANumberFieldBeforeThePMFWarns) {
    const std::string doc = Field(0xE1, 0x03, "") + Field(0xE2, 0x05, Bytes().u16(697).u16(37).b) +
                            Field(0xE1, 0x04, Ebcdic("000100")) + Field(0xE1, 0x06, "");
    const auto r = dcatest::ImportBytes(doc);
    EXPECT_FALSE(r.result.success);
    bool warned = false;
    // The flag gathers over all messages, so neither their order nor other messages matter.
    for (const auto& m : r.result.messages) warned |= m.text == "PMF pointer is NULL" && m.caption == "Warning";
    EXPECT_TRUE(warned);
}

// The colour data is one triplet: length 4, type 1, then the colour number 2 in two bytes. The
// dump is searched as a whole, so a row proves that the attribute is set somewhere, not where it
// starts or ends.
TEST(DcaImport, AppearanceControlsSetAttributes) {
    struct Case {
        const char* what;
        std::string unit;
        std::string inDump;
    } cases[] = {
        {"emphasis is bold", Control(0xD1, 0x8A) + Ebcdic("Abc") + Control(0xD1, 0x8E), "31 bold = 1"},
        {"underscore type 2 is double", Control(0xD4, 0x0A, std::string("\x02\x00", 2)) + Ebcdic("Abc"), "double-underline = 1"},
        {"colour 2 is red", Control(0xD1, 0x75, std::string("\x04\x01\x00\x02", 4)) + Ebcdic("Abc"), "77 red = 65535"},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(Document(Pmf(), {c.unit}));
        ASSERT_TRUE(r.result.success) << c.what;
        EXPECT_NE(r.dump.find(c.inDump), std::string::npos) << c.what;
    }
}

// The control 0x23 follows the word it underlines, so the filter has to reach back to where that
// word began. In the third row bold splits "Cd" into two runs, and the underline still starts at
// "C". In the last row the required space 0x41 does not end the word, so the start is "Ab".
TEST(DcaImport, WordUnderscoreStartsAtTheLastWordBeforeIt) {
    // The run that the underline starts with, and the attribute it takes.
    struct Case {
        const char* what;
        std::string unit;
        std::string run;
        const char* attribute;
    } cases[] = {
        {"one word", Ebcdic("Abc") + "\x23" + Ebcdic(" d"), "text \"Abc\" own-font", "170 word-underline = 1"},
        {"the word after the last space", Ebcdic("Ab Cd") + "\x23" + Ebcdic(" e"), "text \"Cd\" own-font",
         "170 word-underline = 1"},
        {"a control inside the word", Ebcdic("Ab C") + Control(0xD1, 0x8A) + Ebcdic("d") + "\x23",
         "text \"C\" own-font", "170 word-underline = 1"},
        {"a required space makes it continuous", Ebcdic("Ab") + "\x41" + Ebcdic("c") + "\x23",
         "text \"Ab\" own-font", "33 underline = 1"},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(Document(Pmf(), {c.unit + "\x06"}));
        ASSERT_TRUE(r.result.success) << c.what;
        const size_t run = r.dump.find(c.run);
        ASSERT_NE(run, std::string::npos) << c.what << "\n" << r.dump;
        const size_t next = r.dump.find("      text ", run + 1);
        const size_t attribute = r.dump.find(c.attribute, run);
        // The attribute has to stand between the run and the next text entry, or it belongs to
        // another run. When no entry follows, next is npos, the largest value, and the comparison
        // still holds.
        EXPECT_TRUE(attribute != std::string::npos && attribute < next) << c.what << "\n" << r.dump;
    }
}

// The dump prints these lengths as unsigned 32-bit numbers. An indent of -471859 therefore appears
// as 4294967296 - 471859 = 4294495437.
TEST(DcaImport, IndentTabsAndBackspacesSetTheIndent) {
    // Stops at 720 and 1440 twips; the typestyle is 144 twips wide.
    const auto pmf = Pmf(ParaValues(), {{0, 720}, {0, 1440}});
    struct Case {
        const char* what;
        std::string unit;
        std::string inDump;
    } cases[] = {
        // 1440 twips are 4718592 in 1/65536 point.
        {"two indent tabs indent to the second stop", std::string("\x39\x39") + Ebcdic("Abc") + "\x06",
         "114 left = 4718592L local"},
        // One character width (144 twips, 471859) out to the left, the
        // other lines in by as much.
        {"a backspace at the start outdents by a character", "\x16" + Ebcdic("Abc") + "\x06",
         "114 left = 4294495437L local\n        115 first = 0L local\n        117 rest = 471859L local"},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(Document(pmf, {c.unit}));
        ASSERT_TRUE(r.result.success) << c.what;
        EXPECT_NE(r.dump.find(c.inDump), std::string::npos) << c.what;
    }
}

TEST(DcaImport, AMissingPrinterSectionIsReportedOnce) {
    // A font profile of the user's without the printer's section (the
    // shipped one has it).
    qptest::TempDir dir;
    // The profile is written into the directory that is later passed to ImportFile as the
    // configuration directory, so the import finds this one.
    qptest::WriteFile(dir.file("qpddca.ini"), "[Other Printer]\nHELVETICA=X'1130'\n");
    qptest::WriteFile(dir.file("doc.rft"), Document(Pmf(), {Ebcdic("A")}));
    const auto r = dcatest::ImportFile(dir.file("doc.rft"), dir.path());
    ASSERT_TRUE(r.result.success);
    // This has to be an assertion, because the next lines index the first message. The exact size
    // also catches a message that is repeated.
    ASSERT_EQ(r.result.messages.size(), 1u);
    EXPECT_EQ(r.result.messages[0].text, "Default Printer printer is not in QpdDCA.INI");
    EXPECT_EQ(r.result.messages[0].caption, "Quillpad");
}

// In the table \\\" stands for a backslash and a quote: the dump escapes the quotes that the
// field's formula holds.
TEST(DcaImport, FieldsBecomeHostObjects) {
    // Three leading bytes come before the texts. Each text is then a triplet whose length includes
    // its two head bytes: "Apple" gives 5 + 2 = 7 with type 2, "Red" gives 3 + 2 = 5 with type 3.
    // The row with just the three bytes therefore has no text at all.
    const std::string index = Bytes().raw({0, 0, 0, 7, 2}).raw(Ebcdic("Apple")).raw({5, 3}).raw(Ebcdic("Red")).b;
    struct Case {
        const char* what;
        std::string pmf;
        std::string unit;
        std::string inDump;
    } cases[] = {
        {"a page number starts where E5 08 says", Pmf() + Field(0xE5, 0x08, Bytes().u16(5).u8(0).u8(1).u8(1).b),
         Control(0xD4, 0x63), "page-number 5 \"\" \"\" 4 1"},
        {"DPS text is quoted", Pmf(), Control(0xD4, 0x90, Ebcdic("dps")), "(\\\"dps\\\")"},
        {"an index entry of two texts", Pmf(), Control(0xD9, 0x6D, index), "Index (\\\"Apple\\\" # \\\"Red\\\")"},
        {"an index entry of three bytes has an empty text", Pmf(), Control(0xD9, 0x6D, std::string(3, '\0')),
         "Index (\\\"\\\" #)"},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(Document(c.pmf, {Ebcdic("A") + c.unit}));
        ASSERT_TRUE(r.result.success) << c.what;
        EXPECT_NE(r.dump.find(c.inDump), std::string::npos) << c.what << "\n" << r.dump;
    }
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each hit, so a hit is not counted twice.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Cells are named by row and then column, both from 0. Two rows of a two-column list make 4 cells
// and end at "cell 1 1"; the third cell is "cell 1 0".
TEST(DcaImport, ColumnListsAndDMCTsMakeTablesAndColumns) {
    // A left stop at 2880 and a right stop at 5760.
    const auto pmf = Pmf(ParaValues(), {{0, 2880}, {4, 5760}});
    // Four bytes come first, the column count 2 among them, then five bytes for each column. The
    // list of 51 columns among the bad documents follows the same layout with 51 * 5 = 255 bytes.
    const std::string list = Control(0xD8, 0x62, Bytes().raw({2, 0, 0, 0, 1, 0, 1, 0, 10, 1, 0, 11, 0, 20}).b);
    // The data is a row of triplets whose length byte counts itself: 3, 2, 2 is the column count
    // of two. This control and the newspaper one differ only in the values of types 3 and 4, and
    // those decide between a table and text columns.
    const std::string dmctTable = Control(0xD8, 0x50, Bytes().raw({3, 2, 2, 4, 3, 0, 0x90, 4, 4, 3, 0}).b);
    const std::string newspaper = Control(0xD8, 0x50, Bytes().raw({3, 2, 2, 4, 3, 0, 0x02, 4, 4, 1, 0}).b);
    const std::string endOfColumn = Control(0xD8, 0x51);
    struct Case {
        const char* what;
        std::string unit;
        size_t cells;
        // Null means that the text view is not compared and the row rests on the cell count and
        // the dump.
        const char* text;
        const char* inDump;
    } cases[] = {
        {"a column list with a right stop is a table of its columns",
         Ebcdic("x") + "\x06" + list + Ebcdic("a") + "\x05" + Ebcdic("b") + "\x06" + Ebcdic("c") + "\x05" + Ebcdic("d") +
             "\x06" + Control(0xD8, 0x66) + Ebcdic("after") + "\x06",
         4, "x\na\tb\nc\td\nafter\n", "cell 1 1"},
        // The last paragraph end has moved to a third cell, in the next row.
        {"a table still open at the end prefix ends before the main text",
         Ebcdic("x") + "\x06" + list + Ebcdic("a") + "\x05" + Ebcdic("b") + "\x06", 3, nullptr, "cell 1 0"},
        {"an end of column moves to the next cell of a DMCT table",
         Ebcdic("x") + "\x06" + dmctTable + Ebcdic("a") + endOfColumn + Ebcdic("b") + "\x0C", 2, nullptr, "cell 0 1"},
        // A column's line end goes on in its cell, as a space.
        {"a new line inside a DMCT cell stays in that cell",
         Ebcdic("x") + "\x06" + dmctTable + Ebcdic("a") + endOfColumn + Ebcdic("b1") + "\x15" + Ebcdic("b2") + "\x0C",
         2, "x\na\tb1 b2\n\n\n", "cell 0 1"},
        {"a DMCT of newspaper columns sets balanced columns, one column ends them",
         Ebcdic("x") + "\x06" + newspaper + Ebcdic("a") + "\x06" +
             Control(0xD8, 0x50, Bytes().raw({3, 2, 1}).b) + Ebcdic("end"),
         0, "x\na\nend\n", "balance-columns = 1"},
    };
    for (const Case& c : cases) {
        const auto r = dcatest::ImportBytes(Document(pmf, {c.unit}));
        ASSERT_TRUE(r.result.success) << c.what << ": " << r.result.stage << " " << r.result.code;
        // The count has to match exactly, so the newspaper row with 0 also proves that no table
        // was made.
        EXPECT_EQ(Count(r.dump, "      cell "), c.cells) << c.what;
        if (c.text != nullptr) {
            EXPECT_EQ(r.text, c.text) << c.what;
        }
        EXPECT_NE(r.dump.find(c.inDump), std::string::npos) << c.what << "\n" << r.dump;
    }
}

TEST(DcaImport, TheDocumentCommentIsTheDescription) {
    // The body has three triplets: type 1 with length 6, type 2 with length 3 + 2 = 5 for the
    // text, and type 9 with length 3.
    const std::string comment = Bytes().raw({6, 1}).u16(697).u16(37).u8(5).u8(2).raw(Ebcdic("abc")).raw({3, 9, 0}).b;
    std::string doc = Document(Pmf(), {Ebcdic("A")});
    // Offset 14 is 5 bytes for the empty prefix field plus 5 + 4 for the field with two 16-bit
    // values. Any other offset would split a field.
    doc.insert(14, Field(0xE9, 0x07, comment));  // after the prefix and E2 05
    const auto r = dcatest::ImportBytes(doc);
    ASSERT_TRUE(r.result.success);
    EXPECT_NE(r.dump.find("description = \"abc\""), std::string::npos);
    // The triplet of type 9 is skipped with a warning.
    int warnings = 0;
    for (const auto& m : r.result.messages) warnings += m.text == "Performing default in SIP.";
    EXPECT_EQ(warnings, 1);
}

// The rows fix how the places are read: a blank in front of the text stays, blanks behind it go,
// and what follows a zero byte is ignored.
TEST(DcaImport, TheDWHeaderCommentIsTheDescription) {
    // The 44 comment places of block 0 (bytes 35-78) of the minimal DW file.
    const std::string minimal = qptest::ReadFile(std::string(QP_FIXTURES_DIR) + "/dca/minimal.dw");
    ASSERT_GT(minimal.size(), 79u);
    const std::string blanks(44, '\x40');
    struct Case {
        const char* what;
        // Each place has to be exactly 44 bytes, such as 4 + 40 or 2 + 1 + 2 + 39. A shorter or
        // longer one would shift the rest of the file when it is put in.
        std::string place;
        const char* description;  // null: none
    } cases[] = {
        {"blanks after the text are not kept", Ebcdic(" Abc") + std::string(40, '\x40'), " Abc"},
        {"a 00 byte ends the text", Ebcdic("Ab") + std::string(1, '\0') + Ebcdic("cd") + std::string(39, '\x40'), "Ab"},
        {"all places blank: no description", blanks, nullptr},
        {"all places zero: no description", std::string(44, '\0'), nullptr},
    };
    for (const Case& c : cases) {
        std::string doc = minimal;
        doc.replace(35, 44, c.place);
        const auto r = dcatest::ImportBytes(doc, "doc.dw");
        ASSERT_TRUE(r.result.success) << c.what;
        // The body text has to stay the same in each row, which shows that the replaced bytes
        // touch nothing but the description.
        EXPECT_EQ(r.text, "Hello world.\n") << c.what;
        if (c.description == nullptr) {
            // Without a description the attribute must be absent, not present with an empty value,
            // so the search is for its bare name.
            EXPECT_EQ(r.dump.find("description"), std::string::npos) << c.what;
        } else {
            // The closing quote belongs to the search, so blanks kept behind the text would make
            // it fail.
            EXPECT_NE(r.dump.find("162 description = \"" + std::string(c.description) + "\" local"), std::string::npos)
                << c.what;
        }
    }
}

}  // namespace
