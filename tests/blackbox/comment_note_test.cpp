// CFCOMMENTNOTE against the fake host's trace.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "blackbox/cmd_buff.h"
#include "blackbox/comment_note.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;

namespace {

using CommentNoteTest = bbfake::ConversionTest;

// The library takes strings as unsigned bytes, so literals need this cast.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
// Turns null into visible text, since building a std::string from a null pointer is undefined.
// Tests on real names therefore compare against "(null)" to rule out a missing one.
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// The defaults matter to sending: a date of 0 and null strings count as not set, and the change
// mark starts off, so an untouched note sends nothing.
TEST(CommentNoteDefaults, APageTagWithoutNamesAndABlackColour) {
    CFCOMMENTNOTE note;
    EXPECT_EQ(note.GetLayoutType(), CFLayoutTag::PAGE);
    EXPECT_EQ(note.GetLayoutName(), nullptr);
    EXPECT_EQ(note.GetContentName(), nullptr);
    EXPECT_EQ(note.GetTagName(), nullptr);
    EXPECT_EQ(note.GetUserName(), nullptr);
    EXPECT_EQ(note.GetInitials(), nullptr);
    EXPECT_EQ(note.GetDate(), 0);
    EXPECT_EQ(note.GetColor()->GetRGBL(), 0u);
    EXPECT_EQ(note.GetColor()->cbTransparent, 0);
    EXPECT_EQ(note.GetColor()->cColorContext, 0);
    EXPECT_EQ(note.ChangeOn(), 0);
}

// The base foundry decides which container is selected before the note is made: 522 leads to
// object 84, and 332 to object 332.
TEST_F(CommentNoteTest, CreateMakesTheNoteInTheContainerAndReturnsItsTextName) {
    struct Case {
        uint16_t baseFoundry;
        const char* container;
    };
    for (const Case& c : {Case{522, "SELECT 84"}, Case{332, "SELECT 332"}}) {
        conv.bb->GetCmdbuff()->cBaseFoundry = c.baseFoundry;
        // Property 29, read inside object 18 of the new note, is the text name that Create
        // returns.
        conv.host.SetStringProperty(29, "Body");
        conv.host.ClearTrace();
        CFCOMMENTNOTE note;
        CFLayoutTag* tag = &note;  // the black box reaches it as a layout tag
        uint8_t* text = tag->Create();
        EXPECT_EQ(Str(text), "Body");
        // The caller owns the returned string and must free it; Str has already made its copy for
        // the comparison.
        QpFreeString(text);
        const std::string name = Str(note.GetLayoutName());
        // An rfind from position 0 that returns 0 is a prefix test. Only "Text" is fixed in the
        // generated name, so the expected trace is built from the name the note reports.
        EXPECT_EQ(name.rfind("Text", 0), 0u) << name;
        EXPECT_EQ(Trace(), (Lines{c.container, "  CREATE 6 17 -> \"" + name + "\"", "  SELECT 17 \"" + name + "\"",
                                  "    SELECT 18", "      GETPROP 29 -> 29 \"Body\"", "      DESELECT", "    DESELECT",
                                  "  DESELECT"}));
    }
}

// The host makes the note but reports no name, so there is nothing to select it by. The container
// must still be deselected, or later commands would land inside it.
TEST_F(CommentNoteTest, CreateWithoutANameFromTheHostSkipsTheNote) {
    conv.host.SetCreateGivesName(false);
    CFCOMMENTNOTE note;
    EXPECT_EQ(note.CREATE(), nullptr);
    EXPECT_EQ(note.GetLayoutName(), nullptr);
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  CREATE 6 17", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);

    // A note that has no name sends nothing into it either.
    conv.host.ClearTrace();
    // Setting the initials marks the note as changed, so SEND does open the container, but without
    // a name it selects no note and the initials stay unsent.
    note.SETINITIALS(U("ab"));
    note.SEND();
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  DESELECT"}));
}

// The properties go out in a fixed order: date, initials, user name, then the colour in its own
// object 53. The date is sent as an unsigned 32-bit value, so -2 appears as 4294967294.
TEST_F(CommentNoteTest, SendSendsWhatIsSetOnlyWhenSomethingChanged) {
    struct Case {
        const char* name;
        int32_t date;
        const char* initials;  // null: not set
        const char* user;
        bool colour;
        Lines body;
    };
    const Case cases[] = {
        {"nothing changed", 0, nullptr, nullptr, false, {}},
        {"date 0 is not sent", 0, "JS", nullptr, false, {"    SETPROP 51 \"JS\""}},
        {"empty initials clear and mark", 0, "", nullptr, false, {}},
        {"everything", -2, "JS", "Jo Smith", true,
         {"    SETPROP 198 4294967294L", "    SETPROP 51 \"JS\"", "    SETPROP 29 \"Jo Smith\"", "    SELECT 53",
          "      SETPROP 80 0", "      SETPROP 77 65535", "      SETPROP 78 0", "      SETPROP 79 0",
          "      DESELECT"}},
        {"only the colour", 0, nullptr, nullptr, true,
         {"    SELECT 53", "      SETPROP 80 0", "      SETPROP 77 65535", "      SETPROP 78 0",
          "      SETPROP 79 0", "      DESELECT"}},
    };
    for (const Case& c : cases) {
        CFCOMMENTNOTE note;
        note.SetLayoutName(U("Note1"));
        // The setters run only for what the row sets, because a call can mark the note as changed.
        // Empty initials are a non-null pointer, so that row does make the call.
        if (c.date) note.SetDate(c.date);
        if (c.initials) note.SETINITIALS(U(c.initials));
        if (c.user) note.SetUserName(U(c.user));
        if (c.colour) note.GetColor()->SetRGB(255, 0, 0, 1);
        conv.host.ClearTrace();
        CFLayoutTag* tag = &note;
        tag->Send();
        Lines expected;
        // The pointers are tested, not the text: empty initials count as a change, so the
        // container and the note are selected and left again with nothing sent between.
        const bool changed = c.date || c.initials || c.user || c.colour;
        if (changed) {
            expected = {"SELECT 84", "  SELECT 17 \"Note1\""};
            expected.insert(expected.end(), c.body.begin(), c.body.end());
            expected.insert(expected.end(), {"    DESELECT", "  DESELECT"});
        }
        EXPECT_EQ(Trace(), expected) << c.name;
    }
}

// Later initials replace earlier ones, and an empty string is stored as null. Clearing marks the
// note as changed even when there was nothing left to clear, as the last call with null shows.
TEST_F(CommentNoteTest, SetInitialsReplacesAndEmptyClears) {
    CFCOMMENTNOTE note;
    note.SETINITIALS(U("AB"));
    note.SETINITIALS(U("CD"));
    EXPECT_EQ(Str(note.GetInitials()), "CD");
    note.SetChangeOff();
    note.SETINITIALS(U(""));
    EXPECT_EQ(note.GetInitials(), nullptr);
    EXPECT_EQ(note.ChangeOn(), 1);
    note.SetChangeOff();
    note.SETINITIALS(nullptr);
    EXPECT_EQ(note.ChangeOn(), 1);
}

// Properties 77 and 79 are not set on the host, so their GETPROP lines carry no value and red and
// blue come out as 0. With 0xFFFF for property 78 the colour is pure green, 0x00FF00.
TEST_F(CommentNoteTest, FetchObjectReadsTheNoteAndItsTextName) {
    conv.host.SetLongProperty(198, 77);
    conv.host.SetStringProperty(51, "JS");
    conv.host.SetStringProperty(29, "Jo");  // user name and text name share the number
    conv.host.SetWordProperty(80, 0);
    conv.host.SetWordProperty(78, 0xFFFF);
    CFCOMMENTNOTE note;
    CFLayoutTag* tag = &note;
    tag->FetchObject(U("Note3"));
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  SELECT 17 \"Note3\"", "    GETPROP 198 -> 198 77L",
                              "    GETPROP 51 -> 51 \"JS\"", "    GETPROP 29 -> 29 \"Jo\"", "    SELECT 53",
                              "      GETPROP 80 -> 80 0", "      GETPROP 77 -> 77", "      GETPROP 78 -> 78 65535",
                              "      GETPROP 79 -> 79", "      DESELECT", "    SELECT 18",
                              "      GETPROP 29 -> 29 \"Jo\"", "      DESELECT", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(Str(note.GetLayoutName()), "Note3");
    EXPECT_EQ(note.GetDate(), 77);
    EXPECT_EQ(Str(note.GetInitials()), "JS");
    EXPECT_EQ(Str(note.GetUserName()), "Jo");
    EXPECT_EQ(Str(note.GetContentName()), "Jo");
    EXPECT_EQ(note.GetColor()->GetRGBL(), 0x00FF00u);

    // Without a name nothing inside the container is asked.
    conv.host.ClearTrace();
    // The note still holds the values fetched above. A fetch without a name must reset them, or
    // the data of the earlier note would pass for that of this one.
    note.FETCHOBJECT(nullptr);
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  DESELECT"}));
    EXPECT_EQ(note.GetLayoutName(), nullptr);
    EXPECT_EQ(note.GetContentName(), nullptr);
    EXPECT_EQ(note.GetDate(), 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- against the host's document model ------------------------------------------------

TEST(CommentNoteModel, ANoteCreatedAndSentReadsBack) {
    // One host serves both conversions, so the second reads back what the first stored in the
    // document.
    qphost::Host host;
    std::string layoutName, textName;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        CFCOMMENTNOTE note;
        // Create's result is kept to be compared with the content name that the fetch finds later.
        uint8_t* text = note.CREATE();
        textName = Str(text);
        QpFreeString(text);
        layoutName = Str(note.GetLayoutName());
        note.SETINITIALS(U("JS"));
        note.SetUserName(U("Jo Smith"));
        note.SetDate(123456);
        note.GetColor()->SetRGB(0, 128, 255, 1);
        note.SEND();
    });
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front());
    // Without these checks a missing name would become the text "(null)" and be used for the fetch
    // as if it were real.
    EXPECT_NE(layoutName, "(null)");
    EXPECT_NE(textName, "(null)");

    // Declared outside the lambda so that the fetched values can still be checked after the
    // conversion has ended.
    CFCOMMENTNOTE fetched;
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) { fetched.FETCHOBJECT(U(layoutName.c_str())); });
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front());
    EXPECT_EQ(Str(fetched.GetLayoutName()), layoutName);
    EXPECT_EQ(Str(fetched.GetContentName()), textName);
    EXPECT_EQ(Str(fetched.GetInitials()), "JS");
    EXPECT_EQ(Str(fetched.GetUserName()), "Jo Smith");
    EXPECT_EQ(fetched.GetDate(), 123456);
    // Red 0, green 128 and blue 255 with red in the low byte give 0xFF8000, so each component came
    // through its 16-bit form unchanged.
    EXPECT_EQ(fetched.GetColor()->GetRGBL(), 0xFF8000u);
}

// Both notes are made in one conversion and read back afterwards, so a property written to the
// wrong note would show up as swapped or overwritten initials.
TEST(CommentNoteModel, TwoNotesKeepTheirOwnProperties) {
    qphost::Host host;
    std::string first, second;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        // The first pass stores its name in first, which is still empty then; the second pass
        // finds it filled and stores into second.
        for (const char* initials : {"AA", "BB"}) {
            CFCOMMENTNOTE note;
            QpFreeString(note.CREATE());
            (first.empty() ? first : second) = Str(note.GetLayoutName());
            note.SETINITIALS(U(initials));
            note.SEND();
        }
    });
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front());
    // An assertion that stops the test, because with equal names both fetches below would read the
    // same note and prove nothing.
    ASSERT_NE(first, second);
    using Note = std::pair<std::string, std::string>;
    for (const Note& note : {Note{first, "AA"}, Note{second, "BB"}}) {
        const std::string& name = note.first;
        const std::string& initials = note.second;
        CFCOMMENTNOTE fetched;
        failures = modeltest::InConversion(host, false, [&](CFBlackBox&) { fetched.FETCHOBJECT(U(name.c_str())); });
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front());
        EXPECT_EQ(Str(fetched.GetInitials()), initials) << name;
        // No date was set on either note, so the fetch must give the default 0.
        EXPECT_EQ(fetched.GetDate(), 0) << name;
    }
}

}  // namespace
