/*
 * Builds a fixed list of small test documents in two dialects, each paired with a file name and a
 * note that says what it holds and often what an import should make of it. Byte helpers at the
 * bottom produce big-endian pairs, controls and note references; above them, helpers write a
 * complete document around text units, either behind the standard opening or with a hand-made one.
 * Build strings these together, first one plain case per feature, then cases whose lengths,
 * counts, nesting or order are unusual. Many of those odd bytes are the point of their case, so a
 * tidier value would make the document test nothing. There is no shared state: a document is
 * written front to back and its end prefix comes after the last text.
 */
#include "tools/dcagen/dca_fixtures.h"

#include <functional>

namespace dcagen {

namespace {

const uint8_t kRcr = 0x06;  // required carrier return: a paragraph end

// Takes ints so that brace lists can mix hex literals with computed lengths without a narrowing
// error. Only the low eight bits of each value survive the cast, so a computed length above 255
// would wrap silently. Bytes are appended one at a time, so zero bytes are kept, as they would not
// be from a C string.
std::string B(std::initializer_list<int> bytes) {
    std::string out;
    for (const int b : bytes) out += static_cast<char>(b);
    return out;
}

// A document of the dialect: the standard opening, the text units `body`
// writes, the end prefix.
Doc Make(Dialect d, const std::function<void(Doc&)>& body) {
    Doc doc(d);
    doc.Open();
    body(doc);
    doc.EndPrefix();
    return doc;
}

// The lambda holds the unit by reference, which is sound because Make runs it before returning.
Doc One(Dialect d, const Unit& unit) {
    return Make(d, [&](Doc& doc) { doc.TextUnit(unit); });
}

// Four bytes, the character set first and then the code page, both high byte first: (337, 256)
// gives 01 51 01 00. Swapping the arguments still compiles, as both are plain 16-bit numbers.
std::string Cgcsgid(uint16_t cgcs, uint16_t cpgid) { return Be16(cgcs) + Be16(cpgid); }

// The note control of an RFT document for the note text numbered `number`.
std::string RftNote(uint32_t number) {
    // The three lengths are constants, so they hold only while NumberTail gives eight bytes, as a
    // six-digit number does: two bytes of length and type, then six digits. The inner control is 4
    // + 4 + 2 + 8 = 18 (X'12'), the triplet around it adds 4 for 22 (X'16'), and the whole control
    // is 2 + 22 + 12 = 36 (X'24'). A number with more or fewer digits needs all three changed.
    return B({0x2B, 0xD9, 0x24, 0x85, 0x16, 0x08, 0x2B, 0xD9, 0x12, 0x81, 0x06, 0x01}) + Cgcsgid(337, 256) +
           B({0x02, 0x03}) + NumberTail(number, false) + B({0x03, 0x05, 0x01, 0x06, 0x01}) + Cgcsgid(337, 256) +
           B({0x03, 0x11, 0x01});
}

// The same for DW: the tail of the reference is dotted from 900,000 on.
std::string DwNote(uint32_t number) {
    // The tail varies in size here, so the lengths are computed from it. The inner control counts
    // 10 bytes before the tail; its triplet adds its own length and type and the two bytes 2B D9,
    // hence 4. The outer length adds 14: two for its own length and type, six for the character
    // set triplet and six for the two short triplets. With a tail of 8 bytes these come to 18, 22
    // and 36. Unlike the RFT form, the reference comes last.
    const std::string tail = NumberTail(number, true);
    const uint8_t l2 = static_cast<uint8_t>(10 + tail.size()), t = static_cast<uint8_t>(l2 + 4);
    return B({0x2B, 0xD9, t + 14, 0x85, 0x06, 0x01}) + Cgcsgid(337, 256) + B({0x03, 0x05, 0x01, 0x03, 0x11, 0x01}) +
           B({t, 0x08, 0x2B, 0xD9, l2, 0x81, 0x06, 0x01}) + Cgcsgid(337, 256) + B({0x02, 0x03}) + tail;
}

// Writes the main text with all its references first, then the note texts as numbered units of
// their own. Both loops derive the number from n in the same way, 900000 + n - 1, so reference and
// text meet only while the two sums agree. With a count of 11 the numbers run to 900010, and the
// visible marks reach two digits.
Doc Notes(Dialect d, int count) {
    return Make(d, [&](Doc& doc) {
        Unit main;
        main.Text("Notes follow");
        for (int n = 1; n <= count; ++n) {
            const uint32_t number = 900000 + static_cast<uint32_t>(n - 1);
            // The mark follows its control as ordinary text, so the reader finds the visible
            // number right after the reference.
            main.Text(" word").Bytes(d == Dialect::kRft ? RftNote(number) : DwNote(number),
                                      "note control, text in " + std::to_string(number));
            main.Text(std::to_string(n));
        }
        main.Byte(kRcr, "required carrier return");
        doc.TextUnit(main);
        for (int n = 1; n <= count; ++n) {
            doc.NumberField(900000 + static_cast<uint32_t>(n - 1));
            doc.TextUnit(Unit().Text("Note " + std::to_string(n) + " text.").Byte(kRcr, "required carrier return"));
        }
    });
}

// A DMCT control: count columns of width `columnWidth`, gap 720, of the
// DMCT type; a table (type-5 triplet with one entry per column) when asked.
std::string Dmct(uint8_t count, uint8_t type, bool table, uint16_t columnWidth) {
    // Three triplets that each count their own length byte: the column count, the gap, and the
    // type. They are present in every control built here, whatever the other arguments are.
    std::string p = B({0x03, 0x02, count, 0x04, 0x03}) + Be16(720) + B({0x04, 0x04, type, 0x00});
    if (table && count > 1) {
        // The length covers five fixed bytes and six for each column, so three columns give 23. It
        // must fit one byte, which holds up to 41 columns. Without the table flag, or with one
        // column, the triplet is left out and columnWidth has no effect.
        p += B({6 * count + 5, 0x05, 0x00, 0x00, 0x00});
        // Each entry holds a running offset and not a width: with 2880 the three entries are 2880,
        // 5760 and 8640. The cast to 16 bits means that width times count must stay below 65536.
        for (uint8_t i = 0; i < count; ++i) p += B({0x00, 0x00}) + Be16(static_cast<uint16_t>(columnWidth * (i + 1))) + B({0x00, 0x00});
    }
    return p;
}

// The type byte of a control of class X'D8', passed to Control with no parameters. It is not a
// one-byte text code like kRcr.
const uint8_t kEndOfColumn = 0x51;

// One line of text ended by a required carrier return.
Unit Line(const std::string& text) { return Unit().Text(text).Byte(kRcr, "required carrier return"); }

// An RFT document whose PMF holds `extra` after its page and paragraph
// groups, with a document comment before it when one is given, and one
// paragraph "Body.".
Doc WithPmf(const std::vector<Nested>& extra, const std::string& comment) {
    // Writes the opening by hand because the master format here differs from the standard one. The
    // order matters: the comment goes in before the master format, and the master format before
    // the first numbered text that relies on it. An empty comment writes no comment field at all.
    const Dialect R = Dialect::kRft;
    Doc doc(R);
    doc.BeginPrefix();
    doc.E205();
    if (!comment.empty()) doc.Comment(comment);
    // Page and paragraph groups stay in front, and the extra groups are appended in the order
    // given, so a case only adds to a complete format.
    std::vector<Nested> nested = {PageImage(R, 12240, 15840, 1440, 14400), Paragraph(R, 11, 144, 1440, 10800)};
    nested.insert(nested.end(), extra.begin(), extra.end());
    doc.Master(0x01, nested);
    doc.NumberField(100);
    doc.TextUnit(Line("Body."));
    doc.EndPrefix();
    return doc;
}

std::vector<Fixture> Build() {
    // Both dialects go through the same helpers. The dialect given to a parameter builder such as
    // TabParams must match that of the document, since the two measure differently.
    const Dialect R = Dialect::kRft, W = Dialect::kDw;
    std::vector<Fixture> f;
    // An entry is a file name, a note and the finished document. The extension follows the
    // dialect, .rft for R and .dw for W, and must be kept in step by hand, as nothing here derives
    // one from the other.
    f.push_back({"minimal.rft", "one paragraph, \"Hello world.\"",
                 One(R, Unit().Text("Hello world.").Byte(kRcr, "required carrier return"))});
    f.push_back({"minimal.dw", "one paragraph, \"Hello world.\"",
                 One(W, Unit().Text("Hello world.").Byte(kRcr, "required carrier return"))});
    // The two brackets go in as raw codes because their meaning hangs on the switch just before
    // them. The switch back is needed too, or the words after them would be read in page 500.
    f.push_back({"scg.rft", "a code-page switch to 500 (CGCS 697) and back: X'4A' X'5A' are [ ] in 500",
                 One(R, Unit()
                            .Text("Brackets ")
                            .Control(0xD1, 0x01, Cgcsgid(697, 500), "SCG: CGCS 697, code page 500")
                            .Bytes(B({0x4A, 0x5A}), "[ ] in page 500")
                            .Control(0xD1, 0x01, Cgcsgid(337, 256), "SCG: back to 337/256")
                            .Text(" done.")
                            .Byte(kRcr, "required carrier return"))});
    // Unlike a code page switch, this control carries the character itself after the page number
    // and covers just that one. The text after it therefore needs no switch back.
    f.push_back({"ieg.rft", "one character of code page 500 (X'4A', [) by IEG, in text of 256",
                 One(R, Unit()
                            .Text("Bracket ")
                            .Control(0xD1, 0x15, Be16(500) + B({0x4A}), "IEG: code page 500, X'4A'")
                            .Text(" done.")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"unicode.rft", "a byte with no host character (X'B3' of page 437, U+2502) after a switch to 437",
                 One(R, Unit()
                            .Text("Line ")
                            .Control(0xD1, 0x01, Cgcsgid(919, 437), "SCG: CGCS 919, code page 437")
                            .Byte(0xB3, "box line, U+2502")
                            .Control(0xD1, 0x01, Cgcsgid(337, 256), "SCG: back to 337/256")
                            .Text(" done.")
                            .Byte(kRcr, "required carrier return"))});
    // The switch is spelled out as raw bytes but has the same layout as the others: length 6
    // counts itself, the type and four bytes, and 01 54 01 03 are 340 and 259. All three bytes
    // between the switches belong to page 259, so the sequence has to stay unbroken between them.
    f.push_back({"cp259_dash.rft", "X'AD' of code page 259 between two X'8B': an em dash",
                 One(R, Unit()
                            .Text("Dash")
                            .Bytes(B({0x2B, 0xD1, 0x06, 0x01, 0x01, 0x54, 0x01, 0x03}), "SCG: CGCS 340, code page 259")
                            .Bytes(B({0x8B, 0xAD, 0x8B}), "X'8B' X'AD' X'8B'")
                            .Control(0xD1, 0x01, Cgcsgid(337, 256), "SCG: back to 337/256")
                            .Text("done.")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"tabs.rft", "text, a tab, text, a tab, text",
                 One(R, Unit().Text("one").Byte(0x05, "tab").Text("two").Byte(0x05, "tab").Text("three").Byte(kRcr, "required carrier return"))});
    // Both tabs stand before the first text of the paragraph. The new line breaks the line without
    // ending the paragraph, so the second line tests that the indent holds, and the text after the
    // carrier return tests that it is gone.
    f.push_back({"indent_tabs.rft", "two indent tabs, then a paragraph of two lines",
                 One(R, Unit()
                            .Byte(0x39, "indent tab")
                            .Byte(0x39, "indent tab")
                            .Text("indented text")
                            .Byte(0x15, "new line")
                            .Text("second line")
                            .Byte(kRcr, "required carrier return")
                            .Text("Back at the margin.")
                            .Byte(kRcr, "required carrier return"))});
    // The underscore is sent as its code X'6D', right behind the backspace, so that it lands on
    // the letter. This differs from the underscore controls, which mark a stretch of text.
    f.push_back({"backspace.rft", "a letter, a backspace, an underscore character: overprinted",
                 One(R, Unit().Text("a").Byte(0x16, "backspace").Bytes(B({0x6D}), "underscore character").Text(" b").Byte(kRcr, "required carrier return"))});
    // The control stands after the first carrier return, so the first paragraph keeps the margins
    // of the master format and only the second shows the change.
    f.push_back({"para_control.rft", "a Para control (margins 2880-9360, Courier 12) before the second paragraph",
                 One(R, Unit()
                            .Text("Before.")
                            .Byte(kRcr, "required carrier return")
                            .Control(0xD4, 0x05, ParagraphParams(R, 86, 120, 2880, 9360), "Para: FGID 86, margins 2880-9360")
                            .Text("After.")
                            .Byte(kRcr, "required carrier return"))});
    // Each stop is a pair of alignment and position: 0 is left, 3 centre and 4 right. Three stops
    // and three tabs match one to one, so each word tests one alignment.
    f.push_back({"tp_control.rft", "a TP control (left 1440, centre 4320, right 7200), then a tab to each",
                 One(R, Unit()
                            .Control(0xD2, 0x01, TabParams(R, {{0, 1440}, {3, 4320}, {4, 7200}}), "TP: three stops")
                            .Byte(0x05, "tab")
                            .Text("left")
                            .Byte(0x05, "tab")
                            .Text("centre")
                            .Byte(0x05, "tab")
                            .Text("right")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"page_end_text.rft", "a paragraph ending in a page end, then a text unit on the next page",
                 Make(R, [](Doc& doc) {
                     doc.TextUnit(Unit().Text("Page one.").Byte(kRcr, "required carrier return").Byte(0x0C, "page end"));
                     doc.TextUnit(Unit().Text("Page two.").Byte(kRcr, "required carrier return"));
                 })});
    // The format unit goes between the page end and the next text, so the new margins start with
    // the second page. It holds a paragraph group alone, with no page image.
    f.push_back({"page_end_format.rft", "a page end, then a format unit (margins 2880-9360) and text",
                 Make(R, [](Doc& doc) {
                     doc.TextUnit(Unit().Text("Page one.").Byte(kRcr, "required carrier return").Byte(0x0C, "page end"));
                     doc.Master(0x04, {Paragraph(R, 11, 144, 2880, 9360)});
                     doc.TextUnit(Unit().Text("Page two.").Byte(kRcr, "required carrier return"));
                 })});
    {
        // The list is four leading bytes and then five for each column: a byte, the left edge and
        // the right edge. Two columns make 14 bytes, and the count in the first byte has to agree
        // with the entries that follow. The second column starts 360 after the first one ends.
        std::string list = B({0x02, 0x00, 0x00, 0x00});  // two columns, flag, two kept bytes
        list += B({0x00}) + Be16(1440) + Be16(5400) + B({0x00}) + Be16(5760) + Be16(10800);
        f.push_back({"column_list.rft", "a column list of two (1440-5400, 5760-10800), two rows of two cells",
                     One(R, Unit()
                                .Control(0xD4, 0x02, "", "begin format change")
                                .Control(0xD8, 0x62, list, "column list, two columns")
                                .Text("a1").Byte(0x05, "tab").Text("b1").Byte(kRcr, "required carrier return")
                                .Text("a2").Byte(0x05, "tab").Text("b2").Byte(kRcr, "required carrier return")
                                .Control(0xD8, 0x66, "", "end of column list")
                                .Control(0xD4, 0x06, "", "end format change")
                                .Text("After.").Byte(kRcr, "required carrier return"))});
    }
    // End-of-column controls separate the cells, and the carrier return ends the row, so three
    // columns take two separators. The table is not closed by an end control but by the next DMCT,
    // which asks for a single column.
    f.push_back({"dmct_table.rft", "a DMCT table of three columns, one row, then a DMCT of one column",
                 One(R, Unit()
                            .Control(0xD8, 0x50, Dmct(3, 3, true, 2880), "DMCT: table, three columns")
                            .Text("c1").Control(0xD8, kEndOfColumn, "", "end of column")
                            .Text("c2").Control(0xD8, kEndOfColumn, "", "end of column")
                            .Text("c3").Byte(kRcr, "required carrier return")
                            .Control(0xD8, 0x50, Dmct(1, 3, false, 0), "DMCT: one column, ends the table")
                            .Text("After.").Byte(kRcr, "required carrier return"))});
    // Type 1 with no table triplet makes these flowing columns. The paragraphs end in carrier
    // returns and the column end is a separate control, whereas in the table case a cell has no
    // return of its own before the column end.
    f.push_back({"newspaper.rft", "balanced newspaper columns (DMCT type 1, two columns), a column end, back to one",
                 One(R, Unit()
                            .Control(0xD8, 0x50, Dmct(2, 1, false, 0), "DMCT: balanced newspaper, two columns")
                            .Text("First column.").Byte(kRcr, "required carrier return")
                            .Control(0xD8, kEndOfColumn, "", "end of column")
                            .Text("Second column.").Byte(kRcr, "required carrier return")
                            .Control(0xD8, 0x50, Dmct(1, 1, false, 0), "DMCT: one column")
                            .Text("After.").Byte(kRcr, "required carrier return"))});
    f.push_back({"notes.rft", "eleven footnotes, texts numbered 900000-900010", Notes(R, 11)});
    f.push_back({"notes.dw", "eleven footnotes, texts numbered 900000-900010 (dotted references)", Notes(W, 11)});
    f.push_back({"page_number.rft", "\"Page \" and a page-number control",
                 One(R, Unit().Text("Page ").Control(0xD4, 0x63, "", "page number").Byte(kRcr, "required carrier return"))});
    f.push_back({"margin_one.rft", "one heading and one footing text in the PMF",
                 WithPmf({MarginText(0x01, Line("Heading"), "heading, placement 0"),
                          MarginText(0x04, Line("Footing"), "footing, placement 0")},
                         "")});
    // The first argument of MarginText tells the four texts apart: 1 and 4 are the single heading
    // and footing of the case before, 2 and 3 the pair of headings, 5 and 6 the pair of footings.
    // The descriptions must follow the same scheme.
    f.push_back({"margin_two.rft", "two heading and two footing texts in the PMF",
                 WithPmf({MarginText(0x02, Line("Odd heading"), "heading, placement 1"),
                          MarginText(0x03, Line("Even heading"), "heading, placement 2"),
                          MarginText(0x05, Line("Odd footing"), "footing, placement 1"),
                          MarginText(0x06, Line("Even footing"), "footing, placement 2")},
                         "")});
    // The first control ends after the width and one more byte, five bytes in all. The second
    // gives width 0 and appends a height, seven bytes in all, so a reader has to go by the
    // control's length to know whether a height is there.
    f.push_back({"typestyle.rft", "a typestyle control to FGID 86 (Courier 12) and one to X'2130' (Times 12 pt)",
                 One(R, Unit()
                            .Control(0xD1, 0x05, Be16(86) + Be16(120) + B({0x01}), "typestyle: FGID 86, width 120")
                            .Text("Twelve pitch. ")
                            .Control(0xD1, 0x05, Be16(0x2130) + Be16(0) + B({0x03}) + Be16(240), "typestyle: FGID X'2130', height 240")
                            .Text("Roman.")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"emphasis.rft", "emphasis around one word",
                 One(R, Unit().Text("An ").Control(0xD1, 0x8A, "", "begin emphasis").Text("emphasised").Control(0xD1, 0x8E, "", "end emphasis").Text(" word.").Byte(kRcr, "required carrier return"))});
    // The first half brackets its text with a begin and an end control. The word underscore is a
    // single byte that comes after the word it applies to, so moving it in front would mark a
    // different word.
    f.push_back({"underscore.rft", "a begin and end underscore (type 1), then word underscore (X'23')",
                 One(R, Unit()
                            .Control(0xD4, 0x0A, B({0x01, 0x00}), "begin underscore, type 1")
                            .Text("under")
                            .Control(0xD4, 0x0E, "", "end underscore")
                            .Text(" and word")
                            .Byte(0x23, "word underscore")
                            .Text(" end.")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"overstrike.rft", "overstrike with '/' (RFT: CGCSGID, character, option 1)",
                 One(R, Unit()
                            .Control(0xD4, 0x72, Cgcsgid(337, 256) + B({0x61, 0x01}), "begin overstrike with '/'")
                            .Text("struck")
                            .Control(0xD4, 0x76, "", "end overstrike")
                            .Text(" clear.")
                            .Byte(kRcr, "required carrier return"))});
    // The triplet length 4 counts itself, the type and a two-byte colour. The three values cover a
    // low number, one in the X'FF00' range and one meant to return to plain text.
    f.push_back({"colour.rft", "text colour 11 (navy), then X'FF02' (red), then 8",
                 One(R, Unit()
                            .Control(0xD1, 0x75, B({0x04, 0x01}) + Be16(11), "STC: colour 11")
                            .Text("navy ")
                            .Control(0xD1, 0x75, B({0x04, 0x01}) + Be16(0xFF02), "STC: colour X'FF02'")
                            .Text("red ")
                            .Control(0xD1, 0x75, B({0x04, 0x01}) + Be16(8), "STC: colour 8")
                            .Text("plain.")
                            .Byte(kRcr, "required carrier return"))});
    // Three type bytes come first, then one triplet for each level, whose length includes its two
    // leading bytes: 7 for the five letters of Apple, 5 for Red. The second entry has no triplet
    // of type 3, so it must not pick up Red from the first.
    f.push_back({"index_entry.rft", "an index entry Apple / Red and one of Apple alone",
                 One(R, Unit()
                            .Text("Fruit")
                            .Control(0xD9, 0x6D, B({0x00, 0x00, 0x00, 0x07, 0x02}) + Ebcdic("Apple") + B({0x05, 0x03}) + Ebcdic("Red"),
                                     "index entry: Apple, Red")
                            .Control(0xD9, 0x6D, B({0x00, 0x00, 0x00, 0x07, 0x02}) + Ebcdic("Apple"), "index entry: Apple")
                            .Text(" here.")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"dps.rft", "a DPS control holding the text DATE",
                 One(R, Unit().Text("Today ").Control(0xD4, 0x90, Ebcdic("DATE"), "DPS: DATE").Byte(kRcr, "required carrier return"))});
    f.push_back({"comment.rft", "a document comment E9 07, \"Fixture comment\"", WithPmf({}, "Fixture comment")});
    {
        Doc doc = One(W, Unit().Text("Body.").Byte(kRcr, "required carrier return"));
        // The comment lives in the header block and not in a record, so it can be set after the
        // document is finished. The text is exactly 44 characters long, and a rewording has to
        // keep that length to go on testing the full field.
        doc.HeaderComment("A DW comment that fills all 44 of its places");
        f.push_back({"comment.dw", "the comment \"A DW comment that fills all 44 of its places\" in the header block: the description",
                     doc});
    }
    // The type byte 7 appears in both the begin and the end control. The carrier return inside the
    // range is part of what is skipped, so only the two outer paragraphs should remain.
    f.push_back({"bft.rft", "a BFT range of a help document (type 7), skipped, between two paragraphs",
                 One(R, Unit()
                            .Text("Before.")
                            .Byte(kRcr, "required carrier return")
                            .Control(0xD8, 0x6A, B({0x01, 0x07}), "BFT: paragraph end, help document")
                            .Text("Help text.")
                            .Byte(kRcr, "required carrier return")
                            .Control(0xD8, 0x6E, B({0x07}), "end of BFT")
                            .Text("After.")
                            .Byte(kRcr, "required carrier return"))});
    {
        std::string words;
        // Each word takes six characters, and the loop stops at the first size of 700 or more: 117
        // words, 702 characters. That is over the 510 bytes of one block and under the 1020 of
        // two. Lowering the limit to 510 or less would leave a single block.
        for (int i = 0; words.size() < 700; ++i) words += "word" + std::to_string(i % 10) + " ";
        f.push_back({"two_block.dw", "a text record of more than 510 bytes: two blocks",
                     One(W, Unit().Text(words).Byte(kRcr, "required carrier return"))});
    }
    // The count is what matters: 1 + 1 + 58 + 1 = 61, one more than an index block holds. The loop
    // writes numbers 200 to 5800 for texts 2 to 58, while the first text relies on the number
    // written by the standard opening. Adding or dropping a text moves the split.
    f.push_back({"index61.dw", "61 records (E2 05, PMF, 58 numbered texts, end): an index of 60 in block 0 and 1 in a block of its own",
                 Make(W, [](Doc& doc) {
                     doc.TextUnit(Unit().Text("Record 1.").Byte(kRcr, "required carrier return"));
                     for (uint32_t n = 2; n <= 58; ++n) {
                         doc.NumberField(100 * n);
                         doc.TextUnit(Unit().Text("Record " + std::to_string(n) + ".").Byte(kRcr, "required carrier return"));
                     }
                 })});

    // One fixture per sound behaviour that a plain reading of the layouts
    // would get wrong; the note says what the import makes of it.
    f.push_back({"table_open_at_end.rft", "a DMCT table still open when the notes' number field (900000) ends the "
                 "main text: the table is closed before the body, nothing of it read after",
                 Make(R, [](Doc& doc) {
                     doc.TextUnit(Unit()
                                      .Control(0xD8, 0x50, Dmct(2, 3, true, 2880), "DMCT: table, two columns")
                                      .Text("cell one")
                                      .Control(0xD8, kEndOfColumn, "", "end of column")
                                      .Text("cell two")
                                      .Bytes(RftNote(900000), "note control, text in 900000")
                                      .Text("1"));
                     doc.NumberField(900000);
                     doc.TextUnit(Line("The note."));
                 })});
    // Nesting goes from columns to table to note, so a reader must restore each outer state as the
    // inner one ends. One DMCT of type 3 with a single column follows the row, and none of type 1
    // is written for the outer columns.
    f.push_back({"three_levels.rft", "containers three deep: newspaper columns, a DMCT table in them, a note in a "
                 "cell; the body goes on after all three end",
                 Make(R, [](Doc& doc) {
                     doc.TextUnit(Unit()
                                      .Control(0xD8, 0x50, Dmct(2, 1, false, 0), "DMCT: newspaper, two columns")
                                      .Text("Column text. ")
                                      .Control(0xD8, 0x50, Dmct(2, 3, true, 2160), "DMCT: table, two columns")
                                      .Text("cell")
                                      .Bytes(RftNote(900000), "note control, text in 900000")
                                      .Text("1")
                                      .Control(0xD8, kEndOfColumn, "", "end of column")
                                      .Text("cell two")
                                      .Byte(kRcr, "required carrier return")
                                      .Control(0xD8, 0x50, Dmct(1, 3, false, 0), "DMCT: one column")
                                      .Text("Body again.")
                                      .Byte(kRcr, "required carrier return"));
                     doc.NumberField(900000);
                     doc.TextUnit(Line("The note."));
                 })});
    // The standard opening supplies a format, so there is something to keep when the field asks
    // for one that was never given. The paragraphs on both sides show that reading goes on past
    // it.
    f.push_back({"unread_master.rft", "a use-alternate-master field (E3 02) with no alternate master read: the "
                 "format in force stays, the text imports",
                 Make(R, [](Doc& doc) {
                     doc.TextUnit(Line("Before."));
                     doc.Field(0xE3, 0x02, 0x00, "", "use the alternate master format (none read)");
                     doc.TextUnit(Line("After."));
                 })});
    {
        // Built without Make because the standard opening includes a master format. The sequence
        // is otherwise the usual one, so the absent format is the only difference that can cause
        // the refusal.
        Doc doc(R);
        doc.BeginPrefix();
        doc.E205();
        doc.NumberField(100);
        doc.TextUnit(Line("No format."));
        doc.EndPrefix();
        f.push_back({"no_format.rft", "a text unit with no master format read: refused with 16", doc});
    }
    // Only the page number is unknown; the character set is the usual 337. There is no switch
    // back, so the whole paragraph is read under the fallback.
    f.push_back({"missing_page.rft", "a switch to code page 9999, which has no table: a Warning, the text read in "
                 "page 256",
                 One(R, Unit()
                            .Control(0xD1, 0x01, Cgcsgid(337, 9999), "SCG: code page 9999")
                            .Text("Fallback.")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"tab_no_stops.rft", "a TP control with no stops, then a tab: a space",
                 One(R, Unit()
                            .Control(0xD2, 0x01, TabParams(R, {}), "TP: no stops")
                            .Text("a")
                            .Byte(0x05, "tab")
                            .Text("b")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"indent_beyond.rft", "stops at 2160, 2880, 3600 with the margin at 1440: two indent tabs go to "
                 "2160, then the first stop beyond it, 2880",
                 One(R, Unit()
                            .Control(0xD2, 0x01, TabParams(R, {{0, 2160}, {0, 2880}, {0, 3600}}), "TP: three stops")
                            .Byte(0x39, "indent tab")
                            .Byte(0x39, "indent tab")
                            .Text("indented")
                            .Byte(kRcr, "required carrier return"))});
    // The parentheses in the string constructor matter: three copies of X'40', the EBCDIC space.
    // With braces the same arguments would give two characters, X'03' and X'40'.
    f.push_back({"leading_space_indent.rft", "an indent tab, then leading spaces: dropped and counted off, the text "
                 "that follows intact",
                 One(R, Unit()
                            .Byte(0x39, "indent tab")
                            .Bytes(std::string(3, 0x40), "three spaces")
                            .Text("Text after spaces.")
                            .Byte(kRcr, "required carrier return"))});
    // All of this is one text unit, in contrast to page_end_text.rft, where the page end is the
    // last byte of its unit and the second page starts in another.
    f.push_back({"page_end_then_text.rft", "a page end followed by more text in its own text unit: the page end is "
                 "emitted, the text after it kept",
                 One(R, Unit()
                            .Text("Page one.")
                            .Byte(kRcr, "required carrier return")
                            .Byte(0x0C, "page end")
                            .Text("Page two.")
                            .Byte(kRcr, "required carrier return"))});
    // The unit has no carrier return after the spaces, so the skip runs right up to its end. A
    // return there would stop the skip early, and the boundary would go untested. The second unit
    // shows that nothing of it was swallowed.
    f.push_back({"centre_spaces_at_end.rft", "text alignment centre as the last bytes of a text unit, spaces after "
                 "it: the space skip stops at the unit's end",
                 Make(R, [](Doc& doc) {
                     doc.TextUnit(Unit().Text("Left.").Byte(kRcr, "required carrier return").Control(0xD4, 0x0F, B({0x01}), "text alignment centre").Bytes(std::string(2, 0x40), "two spaces"));
                     doc.TextUnit(Line("Next unit."));
                 })});
    f.push_back({"dmct_13.rft", "a DMCT of 13 columns: bounded at 12",
                 One(R, Unit()
                            .Control(0xD8, 0x50, Dmct(13, 1, false, 0), "DMCT: newspaper, 13 columns")
                            .Text("Many columns.")
                            .Byte(kRcr, "required carrier return")
                            .Control(0xD8, 0x50, Dmct(1, 1, false, 0), "DMCT: one column"))});
    {
        // The count is decimal 51, not the X'51' of kEndOfColumn. At five bytes an entry it would
        // call for 4 + 255 = 259 bytes, while the list holds 14, so the bound has to come from the
        // control's length and not from the count alone.
        std::string list = B({51, 0x00, 0x00, 0x00});  // a count of 51, two entries given
        list += B({0x00}) + Be16(1440) + Be16(5400) + B({0x00}) + Be16(5760) + Be16(10800);
        f.push_back({"column_list_51.rft", "a column list whose count byte says 51 over two entries: bounded, "
                     "nothing read past the control",
                     One(R, Unit()
                                .Control(0xD8, 0x62, list, "column list, count 51")
                                .Text("a")
                                .Byte(0x05, "tab")
                                .Text("b")
                                .Byte(kRcr, "required carrier return")
                                .Control(0xD8, 0x66, "", "end of column list"))});
    }
    // The bytes are those of a good triplet for colour 11 (X'000B') with the length lowered from 4
    // to 1, too short to cover even its own length and type.
    f.push_back({"colour_triplet_short.rft", "an STC whose triplet length is 1: the import ends cleanly with 4",
                 One(R, Unit().Text("a").Control(0xD1, 0x75, B({0x01, 0x01, 0x00, 0x0B}), "STC: triplet length 1").Text("b"))});
    // The first entry ends before any triplet. The second has a triplet of length 2, which is just
    // length and type and so an empty text, followed by a normal one of length 5 that must still
    // be found.
    f.push_back({"index_entry_short.rft", "an index entry of its three type bytes only, and one with an empty first "
                 "text: read, the missing texts empty",
                 One(R, Unit()
                            .Text("Index")
                            .Control(0xD9, 0x6D, B({0x00, 0x00, 0x00}), "index entry: type bytes only")
                            .Control(0xD9, 0x6D, B({0x00, 0x00, 0x00, 0x02, 0x02, 0x05, 0x03}) + Ebcdic("Red"), "index entry: empty first text, Red")
                            .Byte(kRcr, "required carrier return"))});
    f.push_back({"note_digits_9.rft", "a note reference whose number triplet holds 9 digit bytes: at most 8 read",
                 Make(R, [](Doc& doc) {
                     // RftNote has fixed lengths for six digits, so this reference is written out.
                     // Three X'F0' bytes follow the six digits, which makes the triplet 2 + 9 = 11
                     // (X'0B') and the inner control 4 + 4 + 4 + 9 = 21 (X'15'). All the lengths
                     // agree with the bytes; only the digit count is beyond the usual.
                     const std::string ref = B({0x2B, 0xD9, 0x15, 0x81, 0x06, 0x01}) + Cgcsgid(337, 256) + B({0x02, 0x03, 0x0B, 0x04}) +
                                             Digits(900000) + B({0xF0, 0xF0, 0xF0});
                     doc.TextUnit(Unit()
                                      .Text("Note")
                                      .Control(0xD9, 0x85, B({static_cast<int>(ref.size() + 2), 0x08}) + ref, "note control, 9 digit bytes")
                                      .Text("1")
                                      .Byte(kRcr, "required carrier return"));
                     doc.NumberField(900000);
                     doc.TextUnit(Line("The note."));
                 })});
    // Both references name 900000, and the second sits in the text with that very number, so
    // following it would never end. The visible mark is the same in both places.
    f.push_back({"note_in_itself.rft", "a note text that holds a note control naming that same text: refused with 16",
                 Make(R, [](Doc& doc) {
                     doc.TextUnit(Unit().Text("Note").Bytes(RftNote(900000), "note control, text in 900000").Text("1").Byte(kRcr, "required carrier return"));
                     doc.NumberField(900000);
                     doc.TextUnit(Unit().Text("Again").Bytes(RftNote(900000), "note control, text in 900000 again").Text("1").Byte(kRcr, "required carrier return"));
                 })});
    {
        const std::string continued = Ebcdic("(Footnote Continued)");
        // The continuation text is 20 characters, so each of its two triplets has length 22
        // (X'16'). That length is a constant, so a change of the text must change it in both
        // places.
        const std::string nfp = B({0x06, 0x01}) + Cgcsgid(337, 256) + B({0x05, 0x04, 0x6D, 0x00, 0x14}) +
                                B({0x08, 0x07, 0x01, 0x01, 0x00, 0x60, 0x00, 0x02}) +
                                B({0x04, 0x10, 0x05, 0x09, 0x03, 0x11, 0x38, 0x03, 0x13, 0x09, 0x03, 0x14, 0x38}) +
                                B({0x16, 0x09}) + continued + B({0x16, 0x19}) + continued;
        f.push_back({"note_format.rft", "a PMF holding the note format (E9 03) and flag (E9 0F) parameters: skipped, "
                     "the body imports",
                     WithPmf({{0xE9, 0x03, nfp, "note format parameters", {}},
                              {0xE9, 0x0F, B({0x03, 0x02, 0x40}), "flag parameter", {}}},
                             "")});
    }
    // Each note text holds the note of the next, `depth` texts deep.
    const auto nestedNotes = [&](int depth) {
        return Make(R, [depth](Doc& doc) {
            doc.TextUnit(Unit().Text("Deep").Bytes(RftNote(900000), "note control, text in 900000").Byte(kRcr, "required carrier return"));
            for (int n = 0; n < depth; ++n) {
                const uint32_t number = 900000 + static_cast<uint32_t>(n);
                doc.NumberField(number);
                Unit text;
                text.Text("Level " + std::to_string(n + 1));
                if (n + 1 < depth) text.Bytes(RftNote(number + 1), "note control, text in " + std::to_string(number + 1));
                doc.TextUnit(text.Byte(kRcr, "required carrier return"));
            }
        });
    };
    f.push_back({"notes_nested_8.rft", "notes nested eight deep, each note text holding the next: all read",
                 nestedNotes(8)});
    f.push_back({"notes_nested_9.rft", "notes nested nine deep: the ninth is refused with 16", nestedNotes(9)});
    {
        Doc doc(R);
        doc.BeginPrefix();
        doc.E205();
        // The field is written raw so that its second triplet can claim length 1, although length,
        // type and one character take 3. The triplet before it is well formed, and so is all that
        // follows, which leaves this length as the only cause of the stop.
        doc.Field(0xE9, 0x07, 0x00, B({0x06, 0x01}) + Cgcsgid(337, 256) + B({0x01, 0x02}) + Ebcdic("x"),
                  "document comment, text triplet of length 1");
        doc.Master(0x01, {PageImage(R, 12240, 15840, 1440, 14400), Paragraph(R, 11, 144, 1440, 10800)});
        doc.NumberField(100);
        doc.TextUnit(Line("Body."));
        doc.EndPrefix();
        f.push_back({"comment_triplet_short.rft", "a document comment whose text triplet has length 1: the import "
                     "ends cleanly with 4", doc});
    }
    // These are the first two triplets that Dmct would write for two columns, except that the gap
    // triplet (720 is X'02D0') has length 0 instead of 4. A walk that steps forward by the length
    // would stay on the same byte for ever, which is what this case guards against.
    f.push_back({"dmct_triplet_0.rft", "a DMCT whose second triplet has length 0: the import ends cleanly with 4",
                 One(R, Unit().Text("a").Control(0xD8, 0x50, B({0x03, 0x02, 0x02, 0x00, 0x03, 0x02, 0xD0}),
                                                 "DMCT: two columns, then a triplet of length 0").Text("b"))});
    // Stops in this dialect are given as columns, not as positions like the 1440 of the RFT cases.
    // Column 0 lies below the first column, so a conversion that subtracts one must not go
    // negative.
    f.push_back({"dw_column_0.dw", "a DW TP control with a stop at column 0: position 0",
                 One(W, Unit()
                            .Control(0xD2, 0x01, TabParams(W, {{0, 0}, {0, 21}}), "TP: columns 0 and 21")
                            .Byte(0x05, "tab")
                            .Text("x")
                            .Byte(kRcr, "required carrier return"))});
    return f;
}

}  // namespace

// Builds the whole list anew on each call and hands it to the caller, so a caller that needs it
// more than once may prefer to keep the result.
std::vector<Fixture> Fixtures() { return Build(); }

}  // namespace dcagen
