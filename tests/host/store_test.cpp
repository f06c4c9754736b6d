// The generic store: selection, contents and fribs, roots, properties.
#include "host/model/store.h"

#include <gtest/gtest.h>

namespace {

using qphost::Command;
using qphost::Frib;
using qphost::FribKind;
using qphost::Store;
using qphost::Value;

// Wd and Lg are not interchangeable in expected values: a word 1 and a long 1 count as different
// values, as the format state cases below check.
Value Wd(uint16_t v) { return Value::Word(v); }
Value Lg(uint32_t v) { return Value::Long(v); }
Value St(const char* s) { return Value::String(s); }

// Drives a Store through Execute alone, as a stream of commands would. failures_ gathers misuse
// reports over the whole test, so its expected sizes are running totals, while responses_ holds
// the answers of the latest command only.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        store_.SetFailureSink([this](const std::string& f) { failures_.push_back(f); });
    }
    uint16_t Run(uint16_t verb, std::vector<Value> args = {}) {
        Command c;
        // Select (1) and deselect (2) travel in blocks of type 1; the other verbs, 0x8001
        // included, go in type 2.
        c.blockType = verb == 1 || verb == 2 ? 1 : 2;
        c.verb = verb;
        c.args = std::move(args);
        // Without this, a command that answers nothing would seem to repeat the answers of the one
        // before it.
        responses_.clear();
        return store_.Execute(c, &responses_);
    }
    uint16_t Select(std::vector<Value> args) { return Run(1, std::move(args)); }
    // Expects each deselect to succeed, which holds for absorbing levels too. A deselect that
    // should fail has to go through Run(2) directly.
    void Deselect(int n = 1) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(Run(2), 1);
    }
    std::string NewText() {
        EXPECT_EQ(Run(21, {Wd(18)}), 1);
        EXPECT_EQ(responses_.size(), 1u);
        // The EXPECT above does not stop the test, so an answer that did not come must not be
        // indexed.
        return responses_.empty() ? std::string() : responses_[0].text;
    }

    Store store_;
    std::vector<std::string> failures_;
    std::vector<Value> responses_;
};

TEST_F(StoreTest, SelectionIsAStack) {
    EXPECT_EQ(Select({Wd(522)}), 1);
    EXPECT_EQ(Select({Wd(84)}), 1);
    EXPECT_EQ(Select({Wd(6), Wd(24), Wd(3)}), 1);
    EXPECT_EQ(store_.Depth(), 3u);
    // Arguments after the object number become part of its path segment: 6 with 24 and 3 is
    // spelled 6(24,3).
    EXPECT_EQ(store_.CurrentPath(), "522/84/6(24,3)");
    Deselect(3);
    EXPECT_EQ(store_.Depth(), 0u);
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(Run(2), 0);  // nothing to deselect
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_NE(failures_[0].find("DESELECT with nothing selected"), std::string::npos);

    // Depth is bounded: the level past the bound fails and absorbs.
    for (int i = 0; i < 64; ++i) ASSERT_EQ(Select({Wd(6), Wd(24), Wd(1)}), 1) << i;
    EXPECT_EQ(Select({Wd(28)}), 0);
    // Absorbed by the failed level: it returns 0 but reports nothing, so the count below is the
    // earlier deselect plus the select that went too deep.
    EXPECT_EQ(Run(9, {Wd(31), Wd(1)}), 0);
    ASSERT_EQ(failures_.size(), 2u);
    EXPECT_NE(failures_[1].find("deeper than 64"), std::string::npos) << failures_[1];
    // 64 levels that succeeded and the failed one: that one needs its own deselect as well.
    Deselect(65);
    EXPECT_EQ(store_.Depth(), 0u);
}

TEST_F(StoreTest, FailedNamedSelectAbsorbsUntilItsDeselect) {
    EXPECT_EQ(Select({Wd(18), St("Nope")}), 0);
    // The failed select still pushes a level, so the deselect that pairs with it does not pop
    // somebody else's.
    EXPECT_EQ(store_.Depth(), 1u);
    EXPECT_EQ(Run(9, {Wd(29), St("x")}), 0);
    EXPECT_EQ(Run(16, {St("lost")}), 0);
    EXPECT_EQ(Select({Wd(28)}), 0);  // nested levels are absorbed as well
    EXPECT_EQ(Run(10, {Wd(29)}), 0);
    EXPECT_TRUE(responses_.empty());
    EXPECT_EQ(store_.Depth(), 2u);
    Deselect(2);
    // Neither the property set nor the text sent under the failed level left anything in the
    // store.
    EXPECT_TRUE(store_.Paths().empty());
    EXPECT_TRUE(failures_.empty());  // a failed select is an answer, not misuse

    const std::string name = NewText();
    EXPECT_EQ(Select({Wd(18), St(name.c_str())}), 1);
    Deselect();
    EXPECT_EQ(Select({Wd(106), St("Nope")}), 0);
    Deselect();
}

TEST_F(StoreTest, CreatedNamesRootsAndEnumeration) {
    EXPECT_EQ(NewText(), "Text1");
    EXPECT_EQ(NewText(), "Text2");
    EXPECT_EQ(store_.ContentNames(), (std::vector<std::string>{"Text1", "Text2"}));
    // A new document has its page layout as the root of kind 6.
    ASSERT_EQ(store_.Roots().size(), 1u);
    EXPECT_EQ(store_.Roots()[0].kind, 6);
    EXPECT_EQ(store_.Roots()[0].name, "Page1");
    // Verb 32 with 359 and a kind lists the names of the roots of that kind, one answer per root.
    EXPECT_EQ(Run(32, {Wd(359), Wd(6)}), 1);
    EXPECT_EQ(responses_, std::vector<Value>{St("Page1")});
    EXPECT_EQ(Run(187, {Wd(106), St("Text1")}), 1);
    EXPECT_EQ(Run(187, {Wd(6), St("Page")}), 1);  // takes the default's place
    EXPECT_EQ(Run(187, {Wd(106), St("Text2")}), 1);
    // Three and not four: Page took over Page1's slot at the front, and the two texts were
    // appended.
    ASSERT_EQ(store_.Roots().size(), 3u);
    EXPECT_EQ(store_.Roots()[0].kind, 6);
    EXPECT_EQ(store_.Roots()[0].name, "Page");

    // A fixed frame is a layout root beside the page layout: it takes no
    // page layout's place, and a later page layout does not take its.
    EXPECT_EQ(Run(21, {Wd(6), Wd(8)}), 1);
    ASSERT_EQ(responses_, std::vector<Value>{St("Frame1")});
    EXPECT_EQ(Run(187, {Wd(6), St("Frame1")}), 1);
    EXPECT_EQ(Run(187, {Wd(6), St("Page2")}), 1);
    ASSERT_EQ(store_.Roots().size(), 4u);
    // Page2 replaces Page in slot 0, although Frame1 is also of kind 6 and was added later. The
    // order is now Page2, Text1, Text2, Frame1, and the list of kind 6 below follows it.
    EXPECT_EQ(store_.Roots()[0].name, "Page2");
    EXPECT_EQ(store_.Roots()[3].name, "Frame1");
    EXPECT_EQ(Run(32, {Wd(359), Wd(6)}), 1);
    EXPECT_EQ(responses_, (std::vector<Value>{St("Page2"), St("Frame1")}));

    EXPECT_EQ(Run(32, {Wd(359), Wd(106)}), 1);
    EXPECT_EQ(responses_, (std::vector<Value>{St("Text1"), St("Text2")}));
    // A kind without roots is a valid question with an empty answer, not a failure.
    EXPECT_EQ(Run(32, {Wd(359), Wd(9)}), 1);
    EXPECT_TRUE(responses_.empty());
    EXPECT_EQ(Run(187, {Wd(106)}), 0);  // no name
    EXPECT_EQ(failures_.size(), 1u);

    // A style answers its own name, a layout a made name; creates the model
    // does not know answer a made name too, and show as unmodelled.
    EXPECT_EQ(Run(21, {Wd(6), Wd(7)}), 1);
    EXPECT_EQ(responses_, std::vector<Value>{St("Layout1")});
    EXPECT_EQ(Run(21, {Wd(9), St("Heading"), Wd(35)}), 1);
    EXPECT_EQ(responses_, std::vector<Value>{St("Heading")});
    EXPECT_EQ(Run(21, {Wd(77)}), 1);
    EXPECT_EQ(responses_, std::vector<Value>{St("Object1")});
    // An entry ends with the path selected at the time; nothing is selected here, so it stops
    // after "@ ".
    EXPECT_EQ(store_.Unmodelled(), std::vector<std::string>{"CREATE 77 @ "});
}

TEST_F(StoreTest, TextGoesToTheInnermostContent) {
    const std::string name = NewText();
    Select({Wd(84)});
    Select({Wd(18), St(name.c_str())});
    // The font level is now on top but has no content of its own, so the text that follows must
    // reach the content one level below it.
    Select({Wd(28), Wd(1)});  // a font under the content
    EXPECT_EQ(Run(16, {St("Hello")}), 1);
    EXPECT_EQ(Run(48), 1);
    // The byte 0xF6 is expected back unchanged below: text is stored as given, without conversion.
    EXPECT_EQ(Run(16, {St("w\xF6rld")}), 1);
    EXPECT_EQ(Run(64), 1);
    EXPECT_EQ(Run(59, {Wd(1), Wd(2)}), 1);
    EXPECT_EQ(Run(55, {St("Table1"), Wd(429)}), 1);
    EXPECT_EQ(Run(35), 1);
    EXPECT_EQ(Run(37), 1);
    Deselect(3);

    const std::vector<Frib>* fribs = store_.ContentFribs(name);
    ASSERT_NE(fribs, nullptr);
    // Eight commands leave seven fribs: one of the last two, 35 and 37, adds none.
    ASSERT_EQ(fribs->size(), 7u);
    const FribKind kinds[] = {FribKind::Text,  FribKind::Tab,   FribKind::Text,   FribKind::HardSpace,
                              FribKind::Break, FribKind::Embed, FribKind::ParaEnd};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ((*fribs)[i].kind, kinds[i]) << i;
    EXPECT_EQ((*fribs)[0].text, "Hello");
    EXPECT_EQ((*fribs)[2].text, "w\xF6rld");
    EXPECT_EQ((*fribs)[4].words, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ((*fribs)[5].text, "Table1");
    EXPECT_EQ((*fribs)[5].words, std::vector<uint32_t>{429});

    Select({Wd(18), St(name.c_str())});
    // Verb 62 with 34 empties the selected content but keeps the content itself: ContentFribs must
    // still return a list, not null.
    EXPECT_EQ(Run(62, {Wd(34)}), 1);
    Deselect();
    EXPECT_TRUE(store_.ContentFribs(name)->empty());
    EXPECT_TRUE(failures_.empty());

    // The content of a layout, selected without a name.
    EXPECT_EQ(Run(21, {Wd(6), Wd(8)}), 1);
    EXPECT_EQ(responses_, std::vector<Value>{St("Frame1")});
    Select({Wd(6), St("Frame1")});
    Select({Wd(106)});
    EXPECT_EQ(Run(16, {St("in frame")}), 1);
    Deselect(2);
    // A content without a name is found by its path: object 106 below the layout 6:Frame1.
    ASSERT_NE(store_.ContentFribs("6:Frame1/106"), nullptr);
    EXPECT_EQ(store_.ContentFribs("6:Frame1/106")->at(0).text, "in frame");

    // Text with no content selected is lost text: a check failure.
    Select({Wd(18)});
    EXPECT_EQ(Run(16, {St("nowhere")}), 0);
    // Text without its argument fails as well; with the line before it, that makes the two
    // failures counted below.
    EXPECT_EQ(Run(16), 0);
    Deselect();
    EXPECT_EQ(failures_.size(), 2u);
}

TEST_F(StoreTest, PropertiesDefaultsAndLocalValues) {
    struct {
        uint16_t object;
        uint16_t property;
        Value value;
    } defaults[] = {
        {1, 84, Wd(522)},
        {18, 11, Lg(468u * 65536u)},
        {45, 9, St("Normal")},
        {45, 151, St("Outline")},
    };
    for (const auto& d : defaults) {
        Select({Wd(d.object)});
        EXPECT_EQ(Run(10, {Wd(d.property)}), 1);
        // A property read answers the property's number first and then its value. Nothing was set
        // here, so the value is the default.
        EXPECT_EQ(responses_, (std::vector<Value>{Wd(d.property), d.value})) << d.object;
        Deselect();
    }
    // The base foundry feeds the default of property 84 on object 1, which was 522 in the table
    // above and now reads 332.
    store_.SetBaseFoundry(332);
    Select({Wd(1)});
    Run(10, {Wd(84)});
    EXPECT_EQ(responses_, (std::vector<Value>{Wd(84), Wd(332)}));
    Deselect();

    Select({Wd(2)});
    Select({Wd(210)});
    EXPECT_EQ(Run(9, {Wd(162), St("Title")}), 1);
    EXPECT_EQ(Run(9, {Wd(211), Lg(0x10000)}), 1);
    // Verb 74 sets several properties at once from pairs of number and value: 14 to 720 and 416 to
    // 3.
    EXPECT_EQ(Run(74, {Wd(14), Lg(720), Wd(416), Wd(3)}), 1);
    // The list has an odd length, so it fails and adds the one failure of this test. Property 416
    // still holds 3 afterwards, as the map below shows.
    EXPECT_EQ(Run(74, {Wd(14), Lg(720), Wd(416)}), 0);  // a property without a value
    EXPECT_EQ(Run(10, {Wd(211)}), 1);
    EXPECT_EQ(responses_, (std::vector<Value>{Wd(211), Lg(0x10000)}));
    EXPECT_EQ(Run(10, {Wd(77)}), 1);  // unset, no default: the echo only
    EXPECT_EQ(responses_, std::vector<Value>{Wd(77)});
    // Verb 58 tells where a value stands: 1 while it is set on the object itself, 2 once verb 65
    // has reverted it.
    EXPECT_EQ(Run(58, {Wd(162)}), 1);
    EXPECT_EQ(responses_, (std::vector<Value>{Wd(162), Wd(1)}));
    EXPECT_EQ(Run(65, {Wd(162)}), 1);
    EXPECT_EQ(Run(58, {Wd(162)}), 1);
    EXPECT_EQ(responses_, (std::vector<Value>{Wd(162), Wd(2)}));
    // Array values are addressed by property and index, here entry 3 of 250, and the read answers
    // the property and value without the index.
    EXPECT_EQ(Run(69, {Wd(250), Wd(3), Wd(1)}), 1);
    EXPECT_EQ(Run(70, {Wd(250), Wd(3)}), 1);
    EXPECT_EQ(responses_, (std::vector<Value>{Wd(250), Wd(1)}));
    Deselect(2);

    // Object 2 was selected but given no value of its own, so it has no path here.
    EXPECT_EQ(store_.Paths(), std::vector<std::string>{"2/210"});
    // 162 is gone because it was reverted, and 250 is absent because array values are kept apart
    // from the plain ones.
    EXPECT_EQ(store_.Properties("2/210"),
              (std::map<uint16_t, Value>{{14, Lg(720)}, {211, Lg(0x10000)}, {416, Wd(3)}}));
    ASSERT_NE(store_.ArrayProperty("2/210", 250, 3), nullptr);
    EXPECT_EQ(*store_.ArrayProperty("2/210", 250, 3), Wd(1));
    EXPECT_EQ(store_.Property("2", 14), nullptr);

    Select({Wd(2)});
    Select({Wd(210)});
    // Without a property number, the revert also takes the array entry: Paths() is empty
    // afterwards. Verb 58 without one answers 0 in the property's place.
    EXPECT_EQ(Run(65), 1);  // revert of the whole object
    Run(58);
    EXPECT_EQ(responses_, (std::vector<Value>{Wd(0), Wd(2)}));
    Deselect(2);
    EXPECT_TRUE(store_.Paths().empty());
    EXPECT_EQ(failures_.size(), 1u);
    // Properties the catalogue does not list for document information.
    EXPECT_EQ(store_.Unmodelled(),
              (std::vector<std::string>{"SETPROP 14 @ 2/210", "SETPROP 416 @ 2/210",
                                        "GETPROP 77 @ 2/210", "SETPROP 250 @ 2/210"}));
}

TEST_F(StoreTest, UnknownVerbsAreStoredAndReportedOnce) {
    EXPECT_EQ(Run(21, {Wd(9), St("T"), Wd(23)}), 1);  // a table layout style
    // The style was created with kind 9 but is selected through 6, and its path reads 6:T.
    Select({Wd(6), St("T")});
    EXPECT_EQ(Run(45, {Wd(0), Wd(0), Wd(1), Wd(1)}), 1);  // joining cells: not yet
    // Other arguments, yet no second entry: the report goes by verb and path, and the arguments
    // are not part of it.
    EXPECT_EQ(Run(45, {Wd(1), Wd(0), Wd(1), Wd(1)}), 1);
    EXPECT_EQ(Run(62, {Wd(9)}), 1);            // a clear of another form
    EXPECT_EQ(Run(0x8001, {St("macro")}), 1);  // logged, modelled as such
    Deselect();
    EXPECT_EQ(store_.Unmodelled(), (std::vector<std::string>{"VERB45 @ 6:T", "CLEAR @ 6:T"}));
    EXPECT_TRUE(failures_.empty());
}

}  // namespace

namespace {

// The id of an object path made of its numbers, in one table for the cases.
qphost::PathId P(const std::string& text) {
    // Static, so that states filled by separate edits use ids from one table. Ids from different
    // tables would not be comparable.
    static qphost::PathTable paths;
    const qphost::PathKinds kinds = qphost::PathTable::Spell(text).value();
    qphost::PathId id = qphost::PathTable::kSelf;
    for (uint16_t kind : kinds) id = paths.Child(id, kind);
    return id;
}

// Two format states are the same values when they differ only in objects
// left empty; equal states hash alike.
TEST(FormatStateValues, EqualOnlyWhenEveryValueIsTheSame) {
    using qphost::FormatState;
    using qphost::TabStop;
    using Edit = void (*)(FormatState*);
    // The state that every case is compared with: word 1 in property 31 of object 28, and the text
    // Body in property 9 of the state's own object.
    const Edit base = [](FormatState* s) {
        s->At(P("28")).props[31] = Value::Word(1);
        s->At(P("")).props[9] = Value::String("Body");
    };
    struct Case {
        const char* what;
        Edit other;
        bool same;
    } cases[] = {
        {"the same values",
         [](FormatState* s) {
             // The same two values in the opposite order: the order in which objects are added
             // must not affect equality or the hash.
             s->At(P("")).props[9] = Value::String("Body");
             s->At(P("28")).props[31] = Value::Word(1);
         },
         true},
        {"an empty object more",
         [](FormatState* s) {
             s->At(P("28")).props[31] = Value::Word(1);
             s->At(P("")).props[9] = Value::String("Body");
             // At() creates the object it is asked for, so this call alone leaves 28/53 behind
             // without a value.
             s->At(P("28/53"));
         },
         true},
        {"a word as a long",
         [](FormatState* s) {
             s->At(P("28")).props[31] = Value::Long(1);
             s->At(P("")).props[9] = Value::String("Body");
         },
         false},
        {"another word",
         [](FormatState* s) {
             s->At(P("28")).props[31] = Value::Word(2);
             s->At(P("")).props[9] = Value::String("Body");
         },
         false},
        {"another text",
         [](FormatState* s) {
             s->At(P("28")).props[31] = Value::Word(1);
             s->At(P("")).props[9] = Value::String("Bodz");
         },
         false},
        {"another property",
         [](FormatState* s) {
             s->At(P("28")).props[32] = Value::Word(1);
             s->At(P("")).props[9] = Value::String("Body");
         },
         false},
        {"another object",
         [](FormatState* s) {
             s->At(P("463")).props[31] = Value::Word(1);
             s->At(P("")).props[9] = Value::String("Body");
         },
         false},
        {"a value missing", [](FormatState* s) { s->At(P("28")).props[31] = Value::Word(1); },
         false},
        {"an array entry more",
         [](FormatState* s) {
             s->At(P("28")).props[31] = Value::Word(1);
             s->At(P("")).props[9] = Value::String("Body");
             // Entry 0 of array property 31 is a separate value from the plain property 31, even
             // though both hold word 1.
             s->At(P("28")).arrays[{31, 0}] = Value::Word(1);
         },
         false},
        {"a ruler with no tab",
         [](FormatState* s) {
             s->At(P("28")).props[31] = Value::Word(1);
             s->At(P("")).props[9] = Value::String("Body");
             // Sets the tabs to an empty list, which differs from having no tabs set: the object
             // counts as holding a value, and pruning must keep it.
             s->At(P("152")).tabs.emplace();
         },
         false},
        {"a ruler with a tab",
         [](FormatState* s) {
             s->At(P("28")).props[31] = Value::Word(1);
             s->At(P("")).props[9] = Value::String("Body");
             s->At(P("152")).tabs.emplace(1, TabStop{720, 0, 0, 0, 0});
         },
         false},
    };
    FormatState a;
    base(&a);
    for (const Case& c : cases) {
        FormatState b;
        c.other(&b);
        // Checked both ways round, because a comparison that walks only one side's objects would
        // miss a value that just the other side has.
        EXPECT_EQ(a.SameValues(b), c.same) << c.what;
        EXPECT_EQ(b.SameValues(a), c.same) << c.what;
        // Hashes are compared only for equal states; different states may share a hash by chance.
        if (c.same) {
            EXPECT_EQ(a.ValueHash(), b.ValueHash()) << c.what;
        }
        // Pruned as a copy, so that b keeps its empty objects for the comparison. In the 28/53
        // case the copy loses that object and must still have the same values and hash.
        FormatState pruned = b;
        pruned.Prune();
        EXPECT_TRUE(pruned.SameValues(b)) << c.what;
        EXPECT_EQ(pruned.ValueHash(), b.ValueHash()) << c.what;
    }
}

}  // namespace
