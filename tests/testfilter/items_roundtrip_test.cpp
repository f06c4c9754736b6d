// Import -> host -> export for the text items: the paragraph of
// tests/fixtures/testfilter/items.tfs (a date field, a page number, a
// document variable, a bookmark, a DDE link, a Unicode character, an
// outline number, a field of the type "Len" and a footnote with its text)
// goes into the host through the test filter's item actions, and the export
// walk reads each item back from its frib (CFText::Get). What was sent is
// compared with what came back in one table; the rows whose two values
// differ are the known asymmetries of the framework and the host.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/testfilter/listing.h"
#include "tests/testfilter/road_support.h"
#include "tests/testfilter/roundtrip_rows.h"

namespace {

using listing::Record;

const std::string kFixture = std::string(QP_FIXTURES_DIR) + "/testfilter/items.tfs";

class ItemsRoundTrip : public roads::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        const qphost::RoadResult in = host.Import(kFixture, "testfilter");
        ASSERT_TRUE(in.success) << in.error << (in.checkFailures.empty() ? "" : " " + in.checkFailures.front());
        const std::string out = dir.file("out.txt");
        const qphost::RoadResult r = host.Export(out, "testfilter", 0);
        ASSERT_TRUE(r.success) << r.error << (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
        records = listing::Parse(roads::ReadFile(out));
        body = listing::Inside(records, "BODY");
        ASSERT_FALSE(body.empty());
    }

    qphost::Host host{roads::Options()};
    std::vector<Record> records;
    std::vector<Record> body;
};

// One value of an item: what the import script sent (in the listing's
// words) and what the export read back; null back: the field is absent.
struct Row {
    const char* what;
    const char* keyword;  // the item's token, in the body
    const char* word;     // a word the record holds, or null
    size_t n;             // which of the records that match
    size_t depth;         // 1 in the body, 2 in the footnote
    const char* field;
    const char* sent;
    const char* back;
    const char* why;  // why back differs from sent
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

const Row kRows[] = {
    {"date field type", "POWER_FIELD", "start", 0, 1, "type", "23", "23", ""},
    {"date field letter", "POWER_FIELD", "start", 0, 1, "date", "b", "b", ""},
    {"date field kind", "POWER_FIELD", "start", 0, 1, "kind", "3", "3", ""},
    {"date field formula", "POWER_FIELD", "start", 0, 1, "formula", "Now() %Db", "Now() %Db",
     "(the formula the item makes of the type and the letter)"},
    {"field of type Len", "POWER_FIELD", "start", 1, 1, "type", "17", "1",
     "\"Len\" is not among the keywords a fetched formula is tried against: the field comes back as type 1"},
    {"Len field formula", "POWER_FIELD", "start", 1, 1, "formula", "(A1)", "Len (A1)",
     "a type-1 field keeps the whole formula, keyword included"},
    {"page number style", "PAGE_NUMBER", nullptr, 0, 1, "style", "2", "2", ""},
    // The framework sends the base minus 1 and reads back what the host
    // answers; this host answers the number it was sent plus 1
    // (PageNumberBaseGoesZeroBased).
    {"page number base", "PAGE_NUMBER", nullptr, 0, 1, "base", "3", "3", ""},
    {"page number value", "PAGE_NUMBER", nullptr, 0, 1, "value", "1", "1", ""},
    {"page number placements", "PAGE_NUMBER", nullptr, 0, 1, "high", "0", "0", ""},
    {"page number option 4", "PAGE_NUMBER", nullptr, 0, 1, "option4", "1", "1", ""},
    {"page number leading text", "PAGE_NUMBER", nullptr, 0, 1, "before", "[", "[", ""},
    {"page number trailing text", "PAGE_NUMBER", nullptr, 0, 1, "after", "]", "]", ""},
    {"document variable type", "DOC_VARIABLE", nullptr, 0, 1, "type", "14", "14", ""},
    {"document variable name", "DOC_VARIABLE", nullptr, 0, 1, "name", "Client", "Client", ""},
    {"bookmark start", "BOOK_MARK", "start", 0, 1, "name", "Spot", "Spot", ""},
    {"bookmark end", "BOOK_MARK", "end", 0, 1, "name", "Spot", "Spot", ""},
    {"DDE application", "DDE_MARK", "start", 0, 1, "app", "Sheets", "Sheets", ""},
    {"DDE topic", "DDE_MARK", "start", 0, 1, "topic", "Budget", "Budget", ""},
    {"DDE item", "DDE_MARK", "start", 0, 1, "item", "R1C1", "R1C1", ""},
    {"Unicode character", "UNICODE_CHAR", nullptr, 0, 1, "char", "U+20AC", "U+20AC", ""},
    {"outline number kind", "OUTLINE_NUMBER", nullptr, 0, 1, "kind", "2", "2", ""},
    {"footnote placement", "START_FOOTNOTE", nullptr, 0, 1, "placement", "1", "1", ""},
    {"footnote number", "START_FOOTNOTE", nullptr, 0, 1, "number", "(the host's)", "1", "the host numbers the notes"},
    {"footnote text", "TEXT", nullptr, 0, 2, "#0", "The note text.", "The note text.", ""},
};

class ItemsTable : public ItemsRoundTrip, public ::testing::WithParamInterface<Row> {};

TEST_P(ItemsTable, SentAgainstReadBack) {
    const Row& row = GetParam();
    const Record* record = listing::Find(body, row.depth, row.keyword, row.word ? row.word : "", row.n);
    ASSERT_NE(record, nullptr) << "no " << row.keyword << " record";
    roundtrip::ExpectReadBack(*record, row.field, row.sent, row.back, row.why);
}

INSTANTIATE_TEST_SUITE_P(Items, ItemsTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return roundtrip::RowName(info.param.what); });

// The paragraph comes back with the same items in the same places: each
// mark as a start and an end, the footnote with its text where it was
// referred to.
TEST_F(ItemsRoundTrip, ItemsInTheirPlaces) {
    std::vector<std::string> tokens;
    for (const Record& r : body) {
        std::string t = std::string(2 * (r.depth - 1), ' ') + r.keyword;
        if (!r.words.empty() && (r.keyword == "TEXT" || r.keyword == "POWER_FIELD" || r.keyword == "BOOK_MARK" ||
                                 r.keyword == "DDE_MARK"))
            t += " " + r.words[0];
        tokens.push_back(t);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{
                          "TEXT Dated",
                          "POWER_FIELD start",
                          "POWER_FIELD end",
                          "TEXT , page",
                          "PAGE_NUMBER",
                          "TEXT , for",
                          "DOC_VARIABLE",
                          "BOOK_MARK start",
                          "BOOK_MARK end",
                          "DDE_MARK start",
                          "DDE_MARK end",
                          "TEXT , price 5",
                          "UNICODE_CHAR",
                          "OUTLINE_NUMBER",
                          "TEXT , length",
                          "POWER_FIELD start",
                          "POWER_FIELD end",
                          "TEXT  and a note",
                          "START_FOOTNOTE",
                          "  TEXT The note text.",
                          "  PARA_END",
                          "  END_FOOTNOTE",
                          "TEXT .",
                          "PARA_END",
                          "END_OF_STREAM",
                      }));
}

// A field ends the mark the host gave its name: both fribs carry it.
TEST_F(ItemsRoundTrip, FieldEndsItsOwnMark) {
    const Record* start = listing::Find(body, 1, "POWER_FIELD", "start");
    const Record* end = listing::Find(body, 1, "POWER_FIELD", "end");
    ASSERT_TRUE(start && end);
    ASSERT_TRUE(start->Field("name") && end->Field("name"));
    EXPECT_FALSE(start->Field("name")->empty());
    EXPECT_EQ(*start->Field("name"), *end->Field("name"));
}

// Verb 152 carries the base 0-based: the host's page number frib holds the
// base minus 1.
TEST_F(ItemsRoundTrip, PageNumberBaseGoesZeroBased) {
    std::string body;
    for (const qphost::RootEntry& root : host.Roots()) {
        if (root.kind == 106) body = root.name;
    }
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(body);
    ASSERT_NE(fribs, nullptr);
    const qphost::Frib* number = nullptr;
    for (const qphost::Frib& f : *fribs) {
        if (f.kind == qphost::FribKind::PageNumber) number = &f;
    }
    ASSERT_NE(number, nullptr);
    // Style code 5 (style 2), base 3 - 1, value 1, flag word 4 (option 4).
    EXPECT_EQ(number->words, (std::vector<uint32_t>{5, 2, 1, 4}));
}

// The character is one character of the text.
TEST_F(ItemsRoundTrip, TextViewShowsTheCharacter) {
    EXPECT_NE(host.TextView().find("price 5\xE2\x82\xAC"), std::string::npos) << host.TextView();
}

}  // namespace
