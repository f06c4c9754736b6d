#include "tools/wp6gen/wp6_documents.h"

#include <algorithm>
#include <string>

#include "tools/wp6gen/wp6_records.h"
#include "tools/wp6gen/wp6_header_fixtures.h"
#include "tools/wp6gen/wp6_style_fixtures.h"
#include "tools/wp6gen/wp6_table_fixtures.h"

namespace wp6rec {

namespace {

constexpr uint16_t kInch = 1200;  // WordPerfect units
const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t kYellow[3] = {255, 255, 0};
const uint8_t kLightBlue[3] = {192, 224, 255};

uint16_t SubDocumentPacket(Document& doc, const Body& text) { return doc.add(kSubDocumentPacket, SubDocument(text)); }

// ---- the fixtures ------------------------------------------------------------------

// A 2 x 2 table with a border style, line-style IDs on every cell, a table
// fill, row 0's first cell joined across both columns (the second covered)
// and a filled cell in row 1.
std::vector<uint8_t> TableJoinBordersFill() {
    Document doc;
    Body b = Page(doc);
    const uint16_t line = doc.add(kLineStylePacket, LineStylePacket(10, 0, 0, 255), 8);
    const uint16_t border = doc.add(kBorderStylePacket, BorderStylePacket(line));
    const uint16_t fill = doc.add(kFillStylePacket, FillStylePacket(-9, kYellow, kWhite), 2);
    TableDefinition t;
    t.tablePacket = doc.add(kTablePacket, TablePacket());
    t.borderStyle = border;
    t.namePacket = doc.add(kTableNamePacket, TableNamePacket("TABLE A"));
    t.fillStyle = fill;
    std::copy(kLightBlue, kLightBlue + 3, t.foreground);
    std::copy(kWhite, kWhite + 3, t.background);
    t.widths = {2 * kInch, 2 * kInch};
    b.line("Before the table.");
    WriteTableDefinition(b, t);
    Cell joined;
    joined.rowStart = true;
    joined.lines[0] = joined.lines[1] = joined.lines[2] = joined.lines[3] = line;
    joined.columnSpan = 2;
    joined.rowSpan = 1;
    WriteCell(b, joined).text("Joined heading");
    Cell covered;
    covered.columnSpan = 0x81;
    covered.rowSpan = 1;
    WriteCell(b, covered);
    Cell left;
    left.rowStart = true;
    left.lines[1] = left.lines[2] = line;
    WriteCell(b, left).text("Plain cell");
    Cell filled;
    filled.lines[2] = filled.lines[3] = line;
    filled.fill = fill;
    filled.fillColours = true;
    std::copy(kYellow, kYellow + 3, filled.foreground);
    std::copy(kWhite, kWhite + 3, filled.background);
    WriteCell(b, filled).text("Filled cell");
    b.single(kTableOff).line("After the table.");
    return doc.assemble(b);
}

// Footnotes numbered by the characters "*" (method 5), then a footnote and
// an endnote, each with its number codes and number part before its text.
std::vector<uint8_t> NotesNumberStyle() {
    Document doc;
    Body b = Page(doc);
    Body foot;
    foot.noteNumber(false, 1).noteNumberEnd().text(" Footnote text.");
    Body end;
    end.noteNumber(true, 1).noteNumberEnd().text(" Endnote text.");
    const uint16_t footPacket = SubDocumentPacket(doc, foot);
    const uint16_t endPacket = SubDocumentPacket(doc, end);
    b.numberingMethod(false, 5, "*");
    b.text("A claim").note(false, footPacket).text(" and a source").note(true, endPacket).line(".");
    return doc.assemble(b);
}

// Header A on every page ("Running head") and footer B on even pages only
// ("Even footer").
std::vector<uint8_t> HeaderEvenFooter() {
    Document doc;
    Body b = Page(doc);
    const uint16_t head = SubDocumentPacket(doc, Body().line("Running head"));
    const uint16_t foot = SubDocumentPacket(doc, Body().line("Even footer"));
    b.headerFooter(kHeaderA, kOccurAllPages, head).headerFooter(kFooterB, kOccurEvenPages, foot);
    b.line("Body of the page.");
    return doc.assemble(b);
}

// A paragraph text box 3" x 2" holding "Outer box" and, inside it, a
// character box 1" x 0.5" holding "Inner box".
std::vector<uint8_t> BoxInTextBox() {
    Document doc;
    Body b = Page(doc);
    BoxStyle innerStyle;
    innerStyle.anchor = 2;
    innerStyle.width = kInch;
    innerStyle.height = kInch / 2;
    const uint16_t inner = doc.add(kBoxStylePacket, BoxStylePacket(innerStyle));
    const uint16_t innerText = SubDocumentPacket(doc, Body().line("Inner box"));
    Body outerBody;
    outerBody.text("Outer box ");
    WriteBox(outerBody, inner, innerText).hardReturn();
    BoxStyle outerStyle;
    outerStyle.anchor = 1;
    outerStyle.x = kInch / 2;
    outerStyle.y = kInch / 4;
    outerStyle.width = 3 * kInch;
    outerStyle.height = 2 * kInch;
    const uint16_t outer = doc.add(kBoxStylePacket, BoxStylePacket(outerStyle));
    const uint16_t outerText = SubDocumentPacket(doc, outerBody);
    b.text("Before ");
    WriteBox(b, outer, outerText).line("after the box.");
    return doc.assemble(b);
}

// A page border (border style of red lines, a grey fill block, the four
// sides named by the mask) and a paragraph border of blue lines on its left
// and right.
std::vector<uint8_t> PageParagraphBorder() {
    Document doc;
    Body b = Page(doc);
    const uint16_t red = doc.add(kLineStylePacket, LineStylePacket(12, 255, 0, 0), 5);
    const uint16_t blue = doc.add(kLineStylePacket, LineStylePacket(8, 0, 0, 255), 2);
    const uint16_t pageStyle = doc.add(kBorderStylePacket, BorderStylePacket(red));
    const uint8_t grey[3] = {192, 192, 192};
    const uint16_t fill = doc.add(kFillStylePacket, FillStylePacket(-9, grey, kWhite));
    Border page;
    page.borderStyle = pageStyle;
    page.fillStyle = fill;
    page.sideLines = {red, red, red, red};
    page.sideMask = 0x0F;
    page.fillColours = true;
    std::copy(grey, grey + 3, page.foreground);
    std::copy(kWhite, kWhite + 3, page.background);
    WriteBorder(b, true, page);
    b.line("Page with a border.");
    Border para;
    para.sideLines = {blue, blue};
    para.sideMask = 0x03;
    WriteBorder(b, false, para);
    b.line("Paragraph with side lines.");
    return doc.assemble(b);
}

// A bookmark pair "Mark" around "marked words".
std::vector<uint8_t> BookmarkPair() {
    Document doc;
    Body b = Page(doc);
    const uint16_t mark = doc.add(kBookmarkPacket, BookmarkPacket("Mark"), 2);
    b.text("Some ").bookmark(true, mark).text("marked words").bookmark(false, mark).line(" here.");
    return doc.assemble(b);
}

// A comment "Hidden remark" between "Seen " and "text.".
std::vector<uint8_t> Comment() {
    Document doc;
    Body b = Page(doc);
    const uint16_t remark = SubDocumentPacket(doc, Body().text("Hidden remark"));
    b.text("Seen ").comment(remark).line("text.");
    return doc.assemble(b);
}

// A paragraph style "Heading" (bold, centred) around "Styled title", a
// character style "Emph" (italic) around "stressed", in a document area
// that begins with the initial style code naming a third style.
std::vector<uint8_t> Style() {
    Document doc;
    Body b0 = Page(doc);
    Body headingOn;
    headingOn.justification(2).attributeOn(kAttrBold);
    Body headingOff;
    headingOff.attributeOff(kAttrBold);
    Body emphOn;
    emphOn.attributeOn(kAttrItalic);
    Body emphOff;
    emphOff.attributeOff(kAttrItalic);
    const uint16_t initial = doc.add(kStylePacket, StylePacket(3, "Initial", "", Body(), Body()));
    const uint16_t heading = doc.add(kStylePacket, StylePacket(3, "Heading", "A title", headingOn, headingOff), 3);
    const uint16_t emph = doc.add(kStylePacket, StylePacket(2, "Emph", "", emphOn, emphOff), 2);
    Body b;
    b.initialStyle(initial).raw(b0);
    b.paragraphStyleOn(heading, headingOn).text("Styled title").paragraphStyleEnd(heading, headingOff);
    b.text("Some ").characterStyleOn(emph, emphOn).text("stressed").characterStyleOff(emph, emphOff);
    b.line(" words.");
    return doc.assemble(b);
}

// A summary: descriptive name, keywords, author, subject, a creation date
// (a tag neither read nor written), an abstract (a long text field) and a
// field of the document's own.
std::vector<uint8_t> Summary() {
    Document doc;
    Body b = Page(doc);
    Bytes s;
    s.raw(SummaryRecord(17, "", "Fixture summary"));
    s.raw(SummaryRecord(26, "", "summary, fixture"));
    s.raw(SummaryRecord(5, "", "Ann Author"));
    s.raw(SummaryRecord(46, "", "Testing"));
    s.raw(SummaryRecord(14, "", "1994-03-11"));
    s.raw(SummaryRecord(1, "", "A short abstract."));
    s.raw(SummaryRecord(101, "Reviewer", "Ben"));
    doc.add(kSummaryPacket, s);
    b.line("Document with a summary.");
    return doc.assemble(b);
}

// A tab set of a left stop at 1440 and a repeat entry (0x85, 720) giving
// five more stops (2160 ... 5040); a tab to the first and the third stop,
// their positions from the page's edge (the 1" margin added).
std::vector<uint8_t> RepeatingTabSet() {
    Document doc;
    Body b = Page(doc);
    b.tabSet({{0, 1440}, {0x85, 720}});
    b.tab(0x11, kInch + 1440).text("one").tab(0x11, kInch + 2880).line("three");
    return doc.assemble(b);
}

// Two newspaper columns of 3" with a 0.5" gutter, a column break between
// "Left column" and "Right column", then columns off for "After".
std::vector<uint8_t> NewspaperColumns() {
    Document doc;
    Body b = Page(doc);
    b.columns(0, {3 * kInch, 3 * kInch}, kInch / 2);
    b.line("Left column").single(kColumnBreak).line("Right column");
    b.columns(0, {6 * kInch + kInch / 2}, 0).line("After");
    return doc.assemble(b);
}

// Two parallel columns of 3" with a 0.5" gutter, two rows of blocks
// separated by column breaks, then columns off for "After".
std::vector<uint8_t> ParallelColumns() {
    Document doc;
    Body b = Page(doc);
    b.columns(2, {3 * kInch, 3 * kInch}, kInch / 2);
    b.line("Left one").single(kColumnBreak).line("Right one").single(kColumnBreak);
    b.line("Left two").single(kColumnBreak).line("Right two");
    b.columns(0, {6 * kInch + kInch / 2}, 0).line("After");
    return doc.assemble(b);
}

// An undo group in the body ("Kept " "undone " "text."), and a header whose
// text ends inside an undo group that is never closed ("Head " "lost"); the
// body after the header is kept.
std::vector<uint8_t> UndoGroups() {
    Document doc;
    Body b = Page(doc);
    Body head;
    head.text("Head ").undoStart(2).line("lost");
    const uint16_t headPacket = SubDocumentPacket(doc, head);
    b.headerFooter(kHeaderA, kOccurAllPages, headPacket);
    b.text("Kept ").undoStart(1).text("undone ").undoEnd(1).line("text.");
    b.line("Still kept after the header.");
    return doc.assemble(b);
}

}  // namespace

// ---- the example letter ----------------------------------------------------------------

std::vector<uint8_t> Letter() {
    Document doc;
    Body b = Page(doc);
    const uint16_t head = SubDocumentPacket(doc, Body().text("Quillpad Filters ").extendedChar(4, 34).line(" Example Letter"));
    b.headerFooter(kHeaderA, kOccurAllPages, head);

    b.justification(3).line("11 March 1994").justification(0).hardReturn();
    b.line("Harrow & Finch Stationers Ltd");
    b.line("Unit 7, Mill Lane Trading Estate");
    b.line("Northbridge NB4 2QT").hardReturn();
    b.line("Dear Ms Okafor,").hardReturn();

    Body note;
    note.noteNumber(false, 1).noteNumberEnd().text(" Our warehouse opens from 8 am to 5 pm, Monday to Friday.");
    const uint16_t notePacket = SubDocumentPacket(doc, note);
    b.text("Thank you for your order of 2 March. We are pleased to confirm that ")
        .with(kAttrBold, "all three items")
        .text(" are in stock and will leave our warehouse")
        .note(false, notePacket)
        .text(" on ")
        .with(kAttrItalic, "Friday")
        .line(".")
        .hardReturn();

    b.line("The table below lists the items with their amounts.").hardReturn();
    const uint16_t line = doc.add(kLineStylePacket, LineStylePacket(10, 0, 0, 0), 9);
    TableDefinition t;
    t.tablePacket = doc.add(kTablePacket, TablePacket());
    t.borderStyle = doc.add(kBorderStylePacket, BorderStylePacket(line));
    t.namePacket = doc.add(kTableNamePacket, TableNamePacket("TABLE A"));
    t.widths = {3 * kInch, kInch + kInch / 2, kInch + kInch / 2};
    WriteTableDefinition(b, t);
    const char* rows[3][3] = {
        {"Item", "Quantity", "Amount"},
        {"Ruled notebooks, A4", "40", "86.00"},
        {"Archive boxes", "12", "54.60"},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            Cell cell;
            cell.rowStart = c == 0;
            cell.lines[2] = line;
            if (r == 0) cell.lines[0] = line;
            WriteCell(b, cell);
            if (r == 0) {
                b.with(kAttrBold, rows[r][c]);
            } else {
                b.text(rows[r][c]);
            }
        }
    }
    b.single(kTableOff).hardReturn();

    BoxStyle boxStyle;
    boxStyle.anchor = 1;
    boxStyle.x = 4 * kInch;
    boxStyle.width = 2 * kInch + kInch / 2;
    boxStyle.height = kInch;
    const uint16_t box = doc.add(kBoxStylePacket, BoxStylePacket(boxStyle));
    const uint16_t boxText = SubDocumentPacket(doc, Body().line("Orders over 50.00 are delivered free."));
    WriteBox(b, box, boxText);
    b.line("Yours sincerely,").hardReturn();
    b.line("Tomas Reiner");
    b.line("Order Office, Quillpad Supplies").hardReturn();
    b.text("Enclosure:").tab(0x11, 3 * kInch).line("delivery note");

    Bytes s;
    s.raw(SummaryRecord(17, "", "Example letter"));
    s.raw(SummaryRecord(26, "", "example, letter, table"));
    s.raw(SummaryRecord(5, "", "Tomas Reiner"));
    s.raw(SummaryRecord(46, "", "Order confirmation"));
    s.raw(SummaryRecord(48, "", "Order Office"));
    s.raw(SummaryRecord(1, "", "Confirms an order of three items and lists them in a table."));
    doc.add(kSummaryPacket, s);
    return doc.assemble(b);
}

const std::vector<NamedDocument>& Fixtures() {
    static const std::vector<NamedDocument> kFixtures = {
        {"table_join_borders_fill.wpd", TableJoinBordersFill,
         "a 2 x 2 table: border style, cell lines, table fill, a joined heading cell, a filled cell"},
        {"notes_number_style.wpd", NotesNumberStyle, "a footnote numbered \"*\" (method 5) and an endnote"},
        {"header_even_footer.wpd", HeaderEvenFooter, "header A on every page, footer B on even pages"},
        {"box_in_text_box.wpd", BoxInTextBox, "a character box inside a paragraph text box"},
        {"page_paragraph_border.wpd", PageParagraphBorder,
         "a page border with its style, side lines and fill; a paragraph border left and right"},
        {"bookmark_pair.wpd", BookmarkPair, "a bookmark start and end around two words"},
        {"comment.wpd", Comment, "a comment between two words"},
        {"style.wpd", Style, "an initial style code, a paragraph style and a character style"},
        {"summary.wpd", Summary, "a document summary with standard fields, a date and a field of its own"},
        {"repeating_tab_set.wpd", RepeatingTabSet, "a tab set with a repeat entry, tabs to its stops"},
        {"newspaper_columns.wpd", NewspaperColumns, "two newspaper columns with a column break"},
        {"parallel_columns.wpd", ParallelColumns, "two parallel columns of two rows"},
        {"undo_groups.wpd", UndoGroups, "an undo group in the body, an unclosed one in a header"},
        {"table_cell_bounds.wpd", TableCellBounds,
         "table cells before a row start, past the columns and after a row start in mid-row"},
        {"table_wide.wpd", TableWide, "a table definition with 70 column codes"},
        {"table_side_lines.wpd", TableSideLines, "a table border of a left and a right line by its side mask"},
        {"parallel_columns_style.wpd", ParallelColumnsStyle, "parallel columns inside a paragraph style"},
        {"header_odd_b_off.wpd", HeaderOddThenBOff, "header A on odd pages, then header B switched off"},
        {"header_even_b_off.wpd", HeaderEvenThenBOff, "header A on even pages, then header B switched off"},
        {"header_all_b_off.wpd", HeaderAllThenBOff, "header A on every page, then header B switched off"},
    };
    return kFixtures;
}

}  // namespace wp6rec
