// wp5gen: writes the project's example WordPerfect 5.1 document,
// examples/letter.wp.
//
//   wp5gen OUT.wp
//
// A one-page business letter: a header on every page, one-inch margins, the
// date set right, an address block, two body paragraphs with bold and
// italic words and a footnote, a three-by-three table of items with a
// header row, a closing with a tab, and a document summary. The committed
// file is what `make demo` converts; a test checks that this program still
// writes exactly those bytes, so a change here goes together with a new
// examples/letter.wp.
#include <cstdio>
#include <vector>

#include "tools/wp5gen/wp5_records.h"

namespace {

using wp5rec::Body;

constexpr uint16_t kInch = 1200;  // WordPerfect units
constexpr uint8_t kTypographicSet = 4;
constexpr uint8_t kEmDash = 34;

Body Header() {
    Body h;
    h.text("Quillpad Filters ").extendedChar(kTypographicSet, kEmDash).text(" Example Letter").hardReturn();
    return h;
}

Body Footnote() {
    Body n;
    n.text("Our warehouse opens from 8 am to 5 pm, Monday to Friday.");
    return n;
}

void Table(Body& b) {
    const std::vector<uint16_t> widths = {3 * kInch, kInch + kInch / 2, kInch + kInch / 2};
    const char* rows[3][3] = {
        {"Item", "Quantity", "Amount"},
        {"Ruled notebooks, A4", "40", "86.00"},
        {"Archive boxes", "12", "54.60"},
    };
    b.tableDefinition(widths, 1, false);
    for (int r = 0; r < 3; ++r) {
        b.tableRow(3, 0x0909);  // single lines left, top, right, bottom
        for (int c = 0; c < 3; ++c) {
            b.tableCell(static_cast<uint8_t>(c));
            if (r == 0) {
                b.with(wp5rec::kAttrBold, rows[r][c]);
            } else {
                b.text(rows[r][c]);
            }
        }
    }
    b.tableOff().hardReturn();
}

std::vector<uint8_t> Letter() {
    Body b;
    b.leftRightMargins(kInch, kInch).topBottomMargins(kInch, kInch);
    b.headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, Header());

    b.justification(wp5rec::kJustifyRight).line("11 March 1994").justification(wp5rec::kJustifyLeft).hardReturn();

    b.line("Harrow & Finch Stationers Ltd");
    b.line("Unit 7, Mill Lane Trading Estate");
    b.line("Northbridge NB4 2QT").hardReturn();

    b.line("Dear Ms Okafor,").hardReturn();

    b.text("Thank you for your order of 2 March. We are pleased to confirm that ")
        .with(wp5rec::kAttrBold, "all three items")
        .text(" are in stock and will leave our warehouse")
        .footnote(1, Footnote())
        .text(" on ")
        .with(wp5rec::kAttrItalic, "Friday")
        .text(".")
        .hardReturn()
        .hardReturn();

    b.text("The table below lists the items with their amounts. Please check the figures against your ")
        .with(wp5rec::kAttrItalic, "purchase order")
        .text(" and tell us of any difference within ")
        .with(wp5rec::kAttrBold, "fourteen days")
        .text(".")
        .hardReturn()
        .hardReturn();

    Table(b);
    b.hardReturn();

    b.line("Yours sincerely,").hardReturn().hardReturn();
    b.line("Tomas Reiner");
    b.line("Order Office, Quillpad Supplies").hardReturn();
    b.text("Enclosure:").tab(kInch + 2 * kInch).line("delivery note");

    wp5rec::Summary s;
    s.name = "Example letter";
    s.type = "Letter";
    s.subject = "Order confirmation";
    s.author = "Tomas Reiner";
    s.typist = "Order Office";
    s.abstract = "Confirms an order of three items and lists them in a table.";
    s.account = "QP-0042";
    s.keywords = "example, letter, table";
    return wp5rec::Assemble({{wp5rec::kSummaryPacket, wp5rec::SummaryPacket(s)}}, b);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wp5gen OUT.wp\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = Letter();
    FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "wp5gen: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "wp5gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
