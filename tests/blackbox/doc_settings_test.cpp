// CFDocumentSettings and its parts against the fake host's trace.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "blackbox/doc_settings.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;

namespace {

using DocSettingsTest = bbfake::ConversionTest;

const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
// Null and empty stay distinguishable: null becomes "(null)" and an empty string stays empty. The
// printer name and removed field contents are checked on that difference.
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// The fields of a list as (name, contents).
std::vector<std::pair<std::string, std::string>> Fields(const CFDocInfo& info) {
    std::vector<std::pair<std::string, std::string>> out;
    // A CFDocInfo that has never had a field holds no list at all, which counts as no fields here.
    if (!info.cpFieldList) return out;
    for (CFStrNode* n = info.cpFieldList->FirstStr(); n; n = n->Next())
        out.emplace_back(Str(n->cpString1), Str(n->cpString2));
    return out;
}

// Each top-level selection of the trace with the line that follows it.
Lines Blocks(const Lines& trace) {
    Lines out;
    // Nested lines begin with blanks, so a prefix test at position 0 picks the outermost
    // selections. The following line keeps its indentation, which explains the two blanks after
    // the slash in the expected values. Comparing i + 1 with the size covers an empty trace and a
    // last line with no successor.
    for (size_t i = 0; i + 1 < trace.size(); ++i)
        if (trace[i].rfind("SELECT", 0) == 0) out.push_back(trace[i] + " /" + trace[i + 1]);
    return out;
}

TEST(DocSettingsDefaults, AreTheConstructionOnes) {
    CFDocumentSettings s;
    EXPECT_EQ(s.GetPrinterName(), nullptr);
    EXPECT_EQ(s.IsDefaultPrinter(), 0);
    const CFDocInfo& info = *s.GetDocInfo();
    EXPECT_EQ(info.cCreateTime + info.cRevisionTime, 0u);
    EXPECT_EQ(info.cpDescription, nullptr);
    EXPECT_EQ(info.cpKeywords, nullptr);
    EXPECT_EQ(info.cNumFields, 0);
    EXPECT_EQ(info.cpFieldList, nullptr);
    const CFLineNumbers& lines = *s.GetLineNumbers();
    EXPECT_EQ(lines.cNumbering, CFLineNumbers::NO_NUMBERS);
    EXPECT_EQ(lines.cLineCount, 1);
    EXPECT_EQ(lines.cbReset, 0);
    EXPECT_EQ(lines.cSpacing, 0);
    EXPECT_EQ(lines.cDistanceX, 0);
    EXPECT_EQ(s.GetRevision()->GetMode(), CFRevision::REV_MODE_OFF);
    EXPECT_EQ(s.GetRevision()->GetUsername(), nullptr);
    EXPECT_EQ(s.GetLanguage()->cLanguage, BB_SYSTEM);
    const CFTypographicOptions& t = *s.GetTypographicOptions();
    // The zones 5 and 3 and the limit of 2 lines are real values, not blanks: Send writes them
    // along with changed options, so a zone left alone shows up as 3 in the typographic tests
    // below.
    EXPECT_EQ(t.cHyphZoneBefore, 5);
    EXPECT_EQ(t.cHyphZoneAfter, 3);
    EXPECT_EQ(t.cbHyphPara + t.cbHyphColPage + t.cbWidowOrphan + t.cbAutoHyphen + t.cbIgnoreSoftHyphen, 0);
    EXPECT_EQ(t.cMaxHyphenLines, 2);
    EXPECT_EQ(s.GetFootnoteOptions()->cFootnoteNumbering.cStartNumber, 1);
    // The parts have different types, so each pointer is cast to the common base to fit in one
    // list. A new part must count as unchanged, since Send of the whole settings skips unchanged
    // parts.
    for (const CFBaseChange* part : {static_cast<const CFBaseChange*>(&s), static_cast<const CFBaseChange*>(&info),
                                     static_cast<const CFBaseChange*>(&lines),
                                     static_cast<const CFBaseChange*>(s.GetRevision()),
                                     static_cast<const CFBaseChange*>(&t)}) {
        EXPECT_EQ(part->cbChanged, 0);
        EXPECT_EQ(part->cbRevertToStyle, 1);
    }
}

// ---- document information -----------------------------------------------------------

TEST_F(DocSettingsTest, InfoSendUpdatesKnownFieldsAndCreatesTheOthers) {
    // These are the fields the host already has. Send enumerates them once and then decides for
    // each of its own fields: a name found is selected and gets its contents through property 106,
    // any other is created with VERB7. "Subject" is not in the list being sent and stays
    // untouched.
    conv.host.SetEnumNames({"Author", "Subject"});
    CFDocInfo info;
    info.SetDescription(U("Desc"));
    info.SetField(U("Author"), U("Ann"));
    info.SetField(U("author"), U("bob"));  // another field: names match exactly
    info.SetField(U("Typist"), U("Tia"));
    info.SetCreateTime(5);
    // The setters mark the part as changed; no separate SetChangeOn is needed after them.
    EXPECT_EQ(info.cbChanged, 1);
    EXPECT_EQ(info.GetNumFields(), 3);
    info.Send();
    // The keywords and the revision time were not set, so properties 197 and 211 are missing. Each
    // field gets a selection of 643 of its own, and the create time follows after the fields.
    EXPECT_EQ(Trace(), (Lines{"SELECT 2",
                              "  SELECT 210",
                              "    SETPROP 162 \"Desc\"",
                              "    SELECT 643",
                              "      ENUM 604 -> \"Author\" \"Subject\"",
                              "      DESELECT",
                              "    SELECT 643",
                              "      SELECT 604 \"Author\"",
                              "        SETPROP 106 \"Ann\"",
                              "        DESELECT",
                              "      DESELECT",
                              "    SELECT 643",
                              "      VERB7 \"author\" \"bob\" 0",
                              "      DESELECT",
                              "    SELECT 643",
                              "      VERB7 \"Typist\" \"Tia\" 0",
                              "      DESELECT",
                              "    SETPROP 198 5L",
                              "    DESELECT",
                              "  DESELECT"}));
}

TEST_F(DocSettingsTest, InfoSendWithoutFieldsOrTimesSendsOnlyTheStrings) {
    CFDocInfo info;
    info.SetKeywords(U("k1 k2"));
    // The top bit is set on purpose: the time must arrive as 2147483648 and not as a negative
    // number. The create time is still 0 and is left out, and without a field list there is no
    // selection of 643 and no enumeration.
    info.SetRevisionTime(0x80000000u);
    info.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 2", "  SELECT 210", "    SETPROP 197 \"k1 k2\"", "    SETPROP 211 2147483648L",
                              "    DESELECT", "  DESELECT"}));
}

TEST_F(DocSettingsTest, SetFieldReplacesTheContentsOfTheSameName) {
    CFDocInfo info;
    info.SetField(U("Author"), U("Ann"));
    info.SetField(U("Author"), U("Ben"));
    // A null name is ignored and adds no field, so the count stays at 1.
    info.SetField(nullptr, U("ignored"));
    EXPECT_EQ(Fields(info), (std::vector<std::pair<std::string, std::string>>{{"Author", "Ben"}}));
    EXPECT_EQ(info.GetNumFields(), 1);
}

TEST_F(DocSettingsTest, InfoFetchReplacesTheFieldListWithTheHostsFields) {
    conv.host.SetEnumNames({"Author", "Title"});
    // The fake host keeps one value per property number, so both fields come back with the
    // contents "X".
    conv.host.SetStringProperty(106, "X");
    conv.host.SetStringProperty(162, "D");
    conv.host.SetStringProperty(197, "K");
    conv.host.SetLongProperty(198, 9);
    conv.host.SetLongProperty(211, 10);
    CFDocInfo info;
    info.SetField(U("Old"), U("o"));
    // Puts the cursor on "Old". Fetch drops that entry, so it has to reset the cursor as well, or
    // GetCurrentFieldName() would read from a list that is gone.
    info.GetNextField();
    info.Fetch();
    // Unlike Send, Fetch reads the fields inside the selection of 643 that it enumerates in.
    EXPECT_EQ(Trace(), (Lines{"SELECT 2",
                              "  SELECT 210",
                              "    GETPROP 162 -> 162 \"D\"",
                              "    GETPROP 197 -> 197 \"K\"",
                              "    SELECT 643",
                              "      ENUM 604 -> \"Author\" \"Title\"",
                              "      SELECT 604 \"Author\"",
                              "        GETPROP 106 -> 106 \"X\"",
                              "        DESELECT",
                              "      SELECT 604 \"Title\"",
                              "        GETPROP 106 -> 106 \"X\"",
                              "        DESELECT",
                              "      DESELECT",
                              "    GETPROP 198 -> 198 9L",
                              "    GETPROP 211 -> 211 10L",
                              "    DESELECT",
                              "  DESELECT"}));
    EXPECT_EQ(Fields(info), (std::vector<std::pair<std::string, std::string>>{{"Author", "X"}, {"Title", "X"}}));
    EXPECT_EQ(info.GetNumFields(), 2);
    EXPECT_EQ(Str(info.GetDescription()), "D");
    EXPECT_EQ(Str(info.GetKeywords()), "K");
    EXPECT_EQ(info.GetCreateTime(), 9u);
    EXPECT_EQ(info.GetRevisionTime(), 10u);
    EXPECT_EQ(info.GetCurrentFieldName(), nullptr) << "the cursor does not point into the old list";
    // With the cursor reset, the first step lands on the first of the new fields.
    ASSERT_EQ(info.GetNextField(), 1);
    EXPECT_EQ(Str(info.GetCurrentFieldName()), "Author");

    // A host without fields leaves the list as it was.
    conv.host.SetEnumNames({});
    info.Fetch();
    // The old list is replaced when the host names at least one field; an empty enumeration does
    // not clear it. An info object used for several fetches can therefore still hold fields from
    // an earlier one.
    EXPECT_EQ(Fields(info).size(), 2u);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST(DocInfoFields, GetFieldContentsWithRemoveHandsOverACopyOnce) {
    CFDocInfo info;
    EXPECT_EQ(info.GetFieldContents(U("Author"), 0), nullptr);
    info.SetField(U("Author"), U("Ann"));
    info.SetField(U("Title"), nullptr);
    // With remove at 0 the result points into the list: the caller must not free it, and must not
    // use it after the field has been removed.
    const uint8_t* owned = info.GetFieldContents(U("Author"), 0);
    EXPECT_EQ(owned, info.cpFieldList->FirstStr()->cpString2) << "without remove: the list's own contents";
    EXPECT_EQ(info.GetFieldContents(U("author"), 0), nullptr);

    // With remove at 1 the field leaves the list and the caller gets a copy to free with
    // QpFreeString. A second call for the same name finds nothing and returns null.
    uint8_t* copy = info.GetFieldContents(U("Author"), 1);
    EXPECT_EQ(Str(copy), "Ann");
    QpFreeString(copy);
    EXPECT_EQ(info.GetFieldContents(U("Author"), 1), nullptr);
    EXPECT_EQ(info.GetNumFields(), 1);

    uint8_t* empty = info.GetFieldContents(U("Title"), 1);
    // "Title" was stored with null contents, yet removal returns an empty string. Null is thus
    // left to mean that there is no such field, and the returned string has to be freed like any
    // other.
    EXPECT_EQ(Str(empty), "");
    QpFreeString(empty);
    EXPECT_EQ(info.GetNumFields(), 0);
}

TEST(DocInfoFields, CursorWalksTheFieldsAndSurvivesRemovingTheCurrentOne) {
    CFDocInfo info;
    // On an empty list the step answers 0 and the current contents are null, so a loop over the
    // fields needs no check beforehand.
    EXPECT_EQ(info.GetNextField(), 0);
    EXPECT_EQ(info.GetCurrentFieldContents(), nullptr);
    for (const char* name : {"A", "B", "C"}) info.SetField(U(name), U(name));
    std::string seen;
    while (info.GetNextField()) seen += Str(info.GetCurrentFieldName()) + Str(info.GetCurrentFieldContents());
    // Name and contents are the same letter, so each field adds it twice. The step that returns 0
    // ends the loop and also rewinds the cursor.
    EXPECT_EQ(seen, "AABBCC");

    ASSERT_EQ(info.GetNextField(), 1);  // after the end it starts again
    ASSERT_EQ(info.GetNextField(), 1);
    EXPECT_EQ(Str(info.GetCurrentFieldName()), "B");
    // "B" is the current field when it is removed. The cursor must neither keep pointing at it nor
    // skip a field: the next step has to give "C".
    QpFreeString(info.GetFieldContents(U("B"), 1));
    ASSERT_EQ(info.GetNextField(), 1);
    EXPECT_EQ(Str(info.GetCurrentFieldName()), "C");

    // "A" lies before the cursor and "C" is under it. With both gone the list is empty, and the
    // cursor answers as it did at the start.
    QpFreeString(info.GetFieldContents(U("A"), 1));
    QpFreeString(info.GetFieldContents(U("C"), 1));
    EXPECT_EQ(info.GetCurrentFieldName(), nullptr);
    EXPECT_EQ(info.GetNextField(), 0);
}

// ---- line numbers, revision, typographic options ------------------------------------

TEST_F(DocSettingsTest, LineNumbersSendAndFetchTheSameProperties) {
    CFLineNumbers n;
    n.SetNumbering(CFLineNumbers::NUMBER_TEXTONLY);
    n.SetLineCount(5);
    n.SetReset(3);
    n.SetSpacing(65536);
    n.SetDistanceX(-1);
    n.Send();
    // The reset value 3 is sent as 1, as it is a flag. The distance -1 appears as 4294967295, the
    // same 32 bits read as unsigned.
    EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 538", "    SETPROP 234 1", "    SETPROP 229 5",
                              "    SETPROP 174 65536L", "    SETPROP 143 4294967295L", "    SETPROP 141 2",
                              "    DESELECT", "  DESELECT"}));

    conv.host.ClearTrace();
    n.cNumbering = static_cast<CFLineNumbers::number_opts>(3);
    n.Send();
    // The full trace has nine lines: two selections, five properties and two deselections. Leaving
    // out property 141 makes eight, and the other four properties are still sent.
    EXPECT_EQ(Trace().size(), 8u) << "an unknown numbering is not sent";

    struct Case {
        uint16_t answer;
        CFLineNumbers::number_opts expected;
    };
    const Case cases[] = {{0, CFLineNumbers::NO_NUMBERS},
                          {1, CFLineNumbers::NUMBER_ALL},
                          {2, CFLineNumbers::NUMBER_TEXTONLY},
                          {3, CFLineNumbers::NUMBER_ALL}};  // kept
    // The reset answer 2 is neither 0 nor 1, so it shows that Fetch compares with 1 instead of
    // testing for non-zero.
    conv.host.SetWordProperty(234, 2);
    conv.host.SetWordProperty(229, 10);
    conv.host.SetLongProperty(174, 7);
    conv.host.SetLongProperty(143, 8);
    for (const Case& c : cases) {
        CFLineNumbers f;
        // Both fields start with values that Fetch has to overcome: answers 0 and 2 must replace
        // NUMBER_ALL, an unknown 3 must leave it, and the reset flag must fall back to 0.
        f.cNumbering = CFLineNumbers::NUMBER_ALL;
        f.cbReset = 1;
        conv.host.SetWordProperty(141, c.answer);
        conv.host.ClearTrace();
        f.Fetch();
        EXPECT_EQ(f.cNumbering, c.expected) << c.answer;
        EXPECT_EQ(f.cbReset, 0) << "only 1 means reset";
        EXPECT_EQ(f.cLineCount, 10);
        EXPECT_EQ(f.cSpacing, 7);
        EXPECT_EQ(f.cDistanceX, 8);
        EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 538", "    GETPROP 234 -> 234 2", "    GETPROP 229 -> 229 10",
                                  "    GETPROP 174 -> 174 7L", "    GETPROP 143 -> 143 8L",
                                  "    GETPROP 141 -> 141 " + std::to_string(c.answer), "    DESELECT", "  DESELECT"}));
    }
}

TEST_F(DocSettingsTest, RevisionSendsOnlyAModeThatIsOnOrLocked) {
    struct SendCase {
        // A plain number instead of the enum, so that the table can hold 5, a mode that does not
        // exist. It is treated like off and sends nothing.
        uint16_t mode;
        Lines expected;
    };
    // On and locked use different properties, 196 and 291, and one send writes just one of them.
    const SendCase sends[] = {{CFRevision::REV_MODE_OFF, {}},
                              {CFRevision::REV_MODE_ON, {"SELECT 2", "  SETPROP 196 1", "  DESELECT"}},
                              {CFRevision::REV_MODE_LOCKED, {"SELECT 2", "  SETPROP 291 1", "  DESELECT"}},
                              {5, {}}};
    for (const SendCase& c : sends) {
        CFRevision r;
        r.SetMode(static_cast<CFRevision::rev_mode>(c.mode));
        r.SetUsername(U("me"));  // never sent
        conv.host.ClearTrace();
        r.Send();
        EXPECT_EQ(Trace(), c.expected) << c.mode;
    }

    struct FetchCase {
        uint16_t locked, on;
        CFRevision::rev_mode expected;
    };
    // The lock is decided first and only 1 counts, so {1, 1} is locked while {2, 0} is off. For
    // property 196 any non-zero value will do, as the 3 shows.
    const FetchCase fetches[] = {{0, 0, CFRevision::REV_MODE_OFF},
                                 {0, 3, CFRevision::REV_MODE_ON},
                                 {1, 1, CFRevision::REV_MODE_LOCKED},
                                 {2, 0, CFRevision::REV_MODE_OFF}};
    for (const FetchCase& c : fetches) {
        CFRevision r;
        // Mode and user name are filled in beforehand so that the off cases and the null name
        // prove that Fetch overwrites them.
        r.SetMode(CFRevision::REV_MODE_ON);
        r.SetUsername(U("me"));
        conv.host.SetWordProperty(291, c.locked);
        conv.host.SetWordProperty(196, c.on);
        r.Fetch();
        EXPECT_EQ(r.GetMode(), c.expected) << c.locked << " " << c.on;
        EXPECT_EQ(r.GetUsername(), nullptr);
    }
}

TEST_F(DocSettingsTest, TypographicOptionsGoToWidowAndHyphenationObjects) {
    CFTypographicOptions t;
    t.SetWidowOrphan(2);
    t.SetHyphZoneBefore(7);
    t.SetHyphColPage(-1);
    t.SetIgnoreSoftHyphen(1);
    t.SetMaxHyphenLines(4);
    t.Send();
    // Once the part is sent, options nobody touched go along with their current values, such as
    // 242 with 3 and 35 with 0. Flags are reduced to 0 or 1: the 2 and the -1 both arrive as 1.
    // Note that 132 is a property under object 130 and also an object under 131.
    EXPECT_EQ(Trace(), (Lines{"SELECT 2", "  SELECT 130", "    SETPROP 132 1", "    DESELECT", "  DESELECT",
                              "SELECT 522", "  SELECT 131", "    SELECT 132", "      SETPROP 241 7",
                              "      SETPROP 242 3", "      SETPROP 35 0", "      SETPROP 43 1",
                              "      SETPROP 424 0", "      SETPROP 131 1", "      SETPROP 37 4", "      DESELECT",
                              "    DESELECT", "  DESELECT"}));

    for (uint16_t p : {132, 35, 43, 424, 131}) conv.host.SetWordProperty(p, 9);
    conv.host.SetWordProperty(241, 11);
    conv.host.SetWordProperty(242, 12);
    conv.host.SetWordProperty(37, 13);
    CFTypographicOptions f;
    conv.host.ClearTrace();
    f.Fetch();
    EXPECT_EQ(f.cbWidowOrphan, 1);
    EXPECT_EQ(f.cHyphZoneBefore, 11);
    EXPECT_EQ(f.cHyphZoneAfter, 12);
    // Each of the four properties answers 9 and must be stored as 1, so the sum is 4; raw values
    // would give 36.
    EXPECT_EQ(f.cbHyphPara + f.cbHyphColPage + f.cbAutoHyphen + f.cbIgnoreSoftHyphen, 4);
    EXPECT_EQ(f.cMaxHyphenLines, 13);
    // Five lines for the widow object and thirteen for hyphenation: three selections, seven
    // properties and three deselections.
    EXPECT_EQ(Trace().size(), 18u);
}

// ---- the settings as a whole --------------------------------------------------------

TEST_F(DocSettingsTest, SendSendsTheChangedPartsInOrderThenANamedPrinter) {
    CFDocumentSettings s;
    s.Send();
    EXPECT_TRUE(Trace().empty()) << "nothing changed, no printer";

    s.GetTypographicOptions()->SetAutoHyphen(1);
    s.GetLanguage()->cLanguage = BB_FRENCH;
    // The language is written straight into its field, which does not mark the part as changed;
    // without this call Send would skip it.
    s.GetLanguage()->SetChangeOn();
    s.GetRevision()->SetMode(CFRevision::REV_MODE_LOCKED);
    s.GetLineNumbers()->SetLineCount(2);
    // The change is made in a numbering inside the footnote options. They must still be sent, so a
    // check for changes has to look at the members too.
    s.GetFootnoteOptions()->GetEndDocNumbering()->SetStartNumber(4);  // only a member
    s.GetDocInfo()->SetDescription(U("D"));
    s.cpPrinterName = QpStrDup(U("Laser"));
    s.cbDefaultPrinter = 1;
    s.Send();
    // The order is that of Send, not of the calls above: information, language, line numbers,
    // revision, footnotes, typographic options, printer. The typographic options take two blocks,
    // 130 and the second 131; the first 131 belongs to the footnotes.
    EXPECT_EQ(Blocks(Trace()), (Lines{"SELECT 2 /  SELECT 210", "SELECT 2 /  SELECT 451", "SELECT 522 /  SELECT 538",
                                      "SELECT 2 /  SETPROP 291 1", "SELECT 522 /  SELECT 131",
                                      "SELECT 2 /  SELECT 130", "SELECT 522 /  SELECT 131",
                                      "SELECT 2 /  SELECT 91"}));
    // The printer comes last and takes six lines, with the default flag ahead of the name.
    const Lines tail(Trace().end() - 6, Trace().end());
    EXPECT_EQ(tail, (Lines{"SELECT 2", "  SELECT 91", "    SETPROP 98 1", "    SETPROP 29 \"Laser\"", "    DESELECT",
                           "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(DocSettingsTest, FetchReadsEveryPartThenThePrinter) {
    conv.host.SetStringProperty(29, "Printer A");
    // Any non-zero answer makes it the default printer; the 4 is stored as 1.
    conv.host.SetWordProperty(98, 4);
    CFDocumentSettings s;
    s.Fetch();
    // Fetch does not look at the changed marks: a new settings object reads all its parts, in the
    // order Send uses.
    EXPECT_EQ(Blocks(Trace()), (Lines{"SELECT 2 /  SELECT 210", "SELECT 2 /  SELECT 451", "SELECT 522 /  SELECT 538",
                                      "SELECT 2 /  GETPROP 291 -> 291", "SELECT 522 /  SELECT 131",
                                      "SELECT 2 /  SELECT 130", "SELECT 522 /  SELECT 131",
                                      "SELECT 2 /  SELECT 91"}));
    EXPECT_EQ(Str(s.GetPrinterName()), "Printer A");
    EXPECT_EQ(s.IsDefaultPrinter(), 1);
    EXPECT_EQ(conv.host.Depth(), 0);

    conv.host.SetStringProperty(29, "");
    conv.host.SetWordProperty(98, 0);
    // The same object is fetched into again, so the old name "Printer A" and the flag must be
    // replaced, not kept.
    s.Fetch();
    EXPECT_EQ(Str(s.GetPrinterName()), "") << "no printer: an empty name";
    EXPECT_EQ(s.IsDefaultPrinter(), 0);
}

// ---- against the host's document model ------------------------------------------------

namespace model {

using modeltest::InConversion;

// Sends settings built by fill in an import conversion; no check failure.
template <class F>
void Import(qphost::Host& host, F fill) {
    // The settings live only as long as the conversion, so whatever a later import or export sees
    // has come through the host. The flag true asks for an import, false for an export.
    const std::vector<std::string> failures = InConversion(host, true, [&](CFBlackBox&) {
        CFDocumentSettings s;
        fill(s);
        s.Send();
    });
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front());
}

// Fetches the settings in an export conversion into s; no check failure.
void Export(qphost::Host& host, CFDocumentSettings& s) {
    // The caller owns s and reads it after the conversion has ended.
    const std::vector<std::string> failures = InConversion(host, false, [&](CFBlackBox&) { s.Fetch(); });
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front());
}

TEST(DocSettingsModel, DocumentInformationAndUserFieldsComeBack) {
    qphost::Host host;
    Import(host, [](CFDocumentSettings& s) {
        CFDocInfo* info = s.GetDocInfo();
        info->SetDescription(U("A report"));
        info->SetKeywords(U("alpha beta"));
        info->SetCreateTime(1000);
        info->SetField(U("Author"), U("Ann"));
        info->SetField(U("author"), U("lower"));
    });
    // A second import updates the field the host has and adds a new one.
    Import(host, [](CFDocumentSettings& s) {
        s.GetDocInfo()->SetField(U("Author"), U("Ben"));
        s.GetDocInfo()->SetField(U("Typist"), U("Tia"));
        s.GetDocInfo()->SetRevisionTime(2000);
    });

    CFDocumentSettings s;
    Export(host, s);
    const CFDocInfo& info = *s.GetDocInfo();
    EXPECT_EQ(Str(info.GetDescription()), "A report");
    EXPECT_EQ(Str(info.GetKeywords()), "alpha beta");
    EXPECT_EQ(info.GetCreateTime(), 1000u);
    EXPECT_EQ(info.GetRevisionTime(), 2000u);
    // "Author" was updated in place, "author" was left alone as a different name, and "Typist" was
    // added at the end.
    EXPECT_EQ(Fields(info), (std::vector<std::pair<std::string, std::string>>{
                                {"Author", "Ben"}, {"author", "lower"}, {"Typist", "Tia"}}));
    EXPECT_EQ(info.GetNumFields(), 3);
}

TEST(DocSettingsModel, SettingsRoundTripThroughTheHost) {
    qphost::Host host;
    Import(host, [](CFDocumentSettings& s) {
        CFLineNumbers* n = s.GetLineNumbers();
        n->SetNumbering(CFLineNumbers::NUMBER_TEXTONLY);
        n->SetLineCount(5);
        n->SetReset(1);
        // Spacing and lengths are written as multiples of 65536 and fit in 32 bits: 12 * 65536 is
        // 786432. The negative distance travels as an unsigned number and has to come back
        // negative.
        n->SetSpacing(12 * 65536);
        n->SetDistanceX(-65536);
        s.GetRevision()->SetMode(CFRevision::REV_MODE_LOCKED);
        CFTypographicOptions* t = s.GetTypographicOptions();
        t->SetHyphZoneBefore(8);
        t->SetWidowOrphan(1);
        t->SetAutoHyphen(1);
        t->SetMaxHyphenLines(4);
        CFFootnoteOptions* o = s.GetFootnoteOptions();
        o->GetFootnoteNumbering()->SetResetNumbering(CFFootnoteNumbering::RESET_PAGE);
        o->GetFootnoteNumbering()->SetStartNumber(3);
        o->GetFootnoteNumbering()->SetRefBracket(CFFootnoteNumbering::DASH);
        o->GetEndDocNumbering()->SetResetNumbering(CFFootnoteNumbering::RESET_DIVISION);
        o->GetEndDocNumbering()->SetRefSuperscript(0);
        o->GetContinuedSeparator()->SetWidth(CFFootnoteSeparator::CUSTOM);
        o->GetContinuedSeparator()->SetLineLength(144 * 65536);
        o->GetContinuedSeparator()->SetSpaceAbove(65536);
        o->SetContOn(1);
    });

    // A new object, so a value that differs from its default can only have come from the host.
    // Where the expected value equals the default, as with the 3 of the zone after, the check
    // shows that the trip did not disturb it.
    CFDocumentSettings s;
    Export(host, s);
    const CFLineNumbers& n = *s.GetLineNumbers();
    EXPECT_EQ(n.cNumbering, CFLineNumbers::NUMBER_TEXTONLY);
    EXPECT_EQ(n.cLineCount, 5);
    EXPECT_EQ(n.cbReset, 1);
    EXPECT_EQ(n.cSpacing, 12 * 65536);
    EXPECT_EQ(n.cDistanceX, -65536);
    EXPECT_EQ(s.GetRevision()->GetMode(), CFRevision::REV_MODE_LOCKED);
    const CFTypographicOptions& t = *s.GetTypographicOptions();
    EXPECT_EQ(t.cHyphZoneBefore, 8);
    EXPECT_EQ(t.cHyphZoneAfter, 3);
    EXPECT_EQ(t.cbWidowOrphan, 1);
    EXPECT_EQ(t.cbAutoHyphen, 1);
    EXPECT_EQ(t.cbHyphPara, 0);
    EXPECT_EQ(t.cMaxHyphenLines, 4);
    CFFootnoteOptions& o = *s.GetFootnoteOptions();
    EXPECT_EQ(o.GetFootnoteNumbering()->cResetNumbering, CFFootnoteNumbering::RESET_PAGE);
    EXPECT_EQ(o.GetFootnoteNumbering()->cStartNumber, 3);
    // DASH was sent, but Fetch leaves the bracket at its default, so a document exported and
    // imported again does not keep it through these settings.
    EXPECT_EQ(o.GetFootnoteNumbering()->cRefBracket, CFFootnoteNumbering::BRACKET_NONE) << "brackets are not read";
    EXPECT_EQ(o.GetEndDocNumbering()->cResetNumbering, CFFootnoteNumbering::RESET_DIVISION);
    EXPECT_EQ(o.GetEndDocNumbering()->cbRefSuperscript, 0);
    EXPECT_EQ(o.GetContinuedSeparator()->cWidth, CFFootnoteSeparator::CUSTOM);
    EXPECT_EQ(o.GetContinuedSeparator()->cLineLength, 144 * 65536);
    EXPECT_EQ(o.GetContinuedSeparator()->cSpaceAbove, 65536);
    EXPECT_EQ(o.IsContOn(), 1);
    EXPECT_EQ(o.IsContFrom(), 0);
}

TEST(DocSettingsModel, RevisionOffIsNeverSent) {
    qphost::Host host;
    Import(host, [](CFDocumentSettings& s) { s.GetRevision()->SetMode(CFRevision::REV_MODE_ON); });
    // Off produces no call to the host, as the send table above shows. A later import therefore
    // cannot switch off a mode that the host already has, and the export still reads on.
    Import(host, [](CFDocumentSettings& s) { s.GetRevision()->SetMode(CFRevision::REV_MODE_OFF); });
    CFDocumentSettings s;
    Export(host, s);
    EXPECT_EQ(s.GetRevision()->GetMode(), CFRevision::REV_MODE_ON);
}

}  // namespace model

}  // namespace
