// CFBreak: the two masks and the name, the commands of a send and a fetch
// against the fake host's trace, and the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/para_break.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/para_model.h"

using Lines = std::vector<std::string>;

namespace {

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

using BreakTest = bbfake::AnsweringTest;

// One node goes through all the steps without a reset, so each row's masks build on the rows above
// it, and a row put in or moved changes what the later ones must expect. After row three BEFORE is
// on and KEEPNEXT off; row four moves BEFORE across, which leaves the on mask 0 and both bits in
// the off mask.
TEST(BreakValue, ABitIsInOneMaskOnly) {
    struct Step {
        uint16_t bit;
        int16_t on;
        uint16_t breakOn, breakOff;
        // 1 only when the call altered a mask. Setting a bit that is already on gives 0, and so
        // does NOBREAK, which touches neither mask.
        int16_t changed;
    };
    const Step steps[] = {
        {CFBreak::BEFORE, 1, CFBreak::BEFORE, 0, 1},
        {CFBreak::BEFORE, 1, CFBreak::BEFORE, 0, 0},  // already on
        {CFBreak::KEEPNEXT, 0, CFBreak::BEFORE, CFBreak::KEEPNEXT, 1},
        {CFBreak::BEFORE, 0, 0, CFBreak::KEEPNEXT | CFBreak::BEFORE, 1},  // moves to off
        {CFBreak::KEEPNEXT, 1, CFBreak::KEEPNEXT, CFBreak::BEFORE, 1},    // and back to on
        {CFBreak::KEEPNEXT, 1, CFBreak::KEEPNEXT, CFBreak::BEFORE, 0},
        {CFBreak::NOBREAK, 1, CFBreak::KEEPNEXT, CFBreak::BEFORE, 0},
    };
    CFBreak b;
    EXPECT_EQ(b.IsRevertToStyle(), 1);
    for (const Step& s : steps) {
        // Lowers the flag left by the step before, so ChangeOn below speaks for this Set alone.
        b.SetChangeOff();
        b.Set(s.bit, s.on);
        EXPECT_EQ(b.cBreakOn, s.breakOn) << s.bit << " " << s.on;
        EXPECT_EQ(b.cBreakOff, s.breakOff) << s.bit << " " << s.on;
        EXPECT_EQ(b.ChangeOn(), s.changed) << s.bit << " " << s.on;
    }
    EXPECT_EQ(b.IsRevertToStyle(), 0);
    b.SetRevertToStyle(1);  // the masks stay
    EXPECT_EQ(b.cBreakOn, CFBreak::KEEPNEXT);
}

TEST(BreakValue, NextTagNameIsAnOwnedCopyOrNone) {
    CFBreak b;
    char name[] = "Body";
    b.SetNextTagName(U(name));
    // Overwriting the caller's buffer would show through if the node had kept the pointer.
    name[0] = 'X';
    ASSERT_NE(b.cpNextTagName, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(b.cpNextTagName), "Body");
    EXPECT_EQ(b.ChangeOn(), 1);
    EXPECT_EQ(b.IsRevertToStyle(), 0);
    // Null and the empty string both clear the name. By the second round the name is already null,
    // yet the call still raises the change flag, unlike a Set that alters nothing.
    for (const unsigned char* none : {static_cast<const unsigned char*>(nullptr), U("")}) {
        b.SetChangeOff();
        b.SetNextTagName(none);
        EXPECT_EQ(b.cpNextTagName, nullptr);
        EXPECT_EQ(b.ChangeOn(), 1);
    }
}

// In contexts 1 and 24 the off bits go out as 0, and in context 1 a reverting node sends a single
// REVERT. In context 25 off bits are left out, and a reverting node sends its on bits and its name
// instead.
TEST_F(BreakTest, SendByMasksAndContext) {
    struct Case {
        const char* name;
        uint16_t on, off;
        const char* next;
        int16_t reverts;
        uint8_t context;
        Lines inside;  // between SELECT 414 and DESELECT
    };
    const uint16_t every = 0xFF;
    const Case cases[] = {
        {"every bit on, in order", every, 0, nullptr, 0, 1,
         {"SETPROP 241 1", "SETPROP 242 1", "SETPROP 243 1", "SETPROP 244 1", "SETPROP 245 1", "SETPROP 246 1",
          "SETPROP 247 1", "SETPROP 249 1"}},
        {"off from a text stream", CFBreak::AFTER, CFBreak::KEEPNEXT, nullptr, 0, 1,
         {"SETPROP 242 1", "SETPROP 246 0"}},
        {"off not sent in a style", CFBreak::AFTER, CFBreak::KEEPNEXT, nullptr, 0, 25, {"SETPROP 242 1"}},
        {"name", 0, CFBreak::WITHIN, "Next", 0, 24, {"SETPROP 243 0", "SETPROP 240 \"Next\""}},
        {"reverts", CFBreak::AFTER, 0, "Next", 1, 1, {"REVERT"}},
        {"reverts in a style: its values", CFBreak::AFTER, 0, "Next", 1, 25,
         {"SETPROP 242 1", "SETPROP 240 \"Next\""}},
        {"nothing given", 0, 0, nullptr, 0, 1, {}},
    };
    for (const Case& c : cases) {
        CFBreak b;
        // Writing the masks directly skips Set, so a row fills them without touching the change or
        // revert flags.
        b.cBreakOn = c.on;
        b.cBreakOff = c.off;
        if (c.next) b.SetNextTagName(U(c.next));
        // This has to follow SetNextTagName, which turns reverting off; set earlier, the two
        // reverting rows would lose their flag.
        b.cbRevertToStyle = c.reverts;
        Lines expected = {"SELECT 414"};
        for (const std::string& line : c.inside) expected.push_back("  " + line);
        expected.push_back("  DESELECT");
        // Both values of all must give the same trace: what goes out here depends on the masks,
        // the name, the revert flag and the context. The second round also shows that Send leaves
        // these in place on the node.
        for (int16_t all = 0; all <= 1; ++all) {
            conv.host.ClearTrace();
            b.Send(c.context, all);
            EXPECT_EQ(Trace(), expected) << c.name << " all " << all;
        }
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(BreakTest, FetchCommandsAndMasks) {
    // Gives each of the eight flags a known answer before some are changed. 240 stays unset, so
    // the first fetch meets a host without a name.
    for (uint16_t p : {241, 242, 243, 244, 245, 246, 247, 249}) conv.host.SetWordProperty(p, 0);
    conv.host.SetWordProperty(241, 1);
    conv.host.SetWordProperty(246, 1);
    conv.host.SetWordProperty(245, 7);  // not 1: off
    answers.SetWhy(415, bbfake::kLocal);

    CFBreak b;
    b.Set(CFBreak::AFTER, 1);  // held before: the fetch starts from empty masks
    b.Set(CFBreak::BEFORE, 0);
    b.SetNextTagName(U("Old"));
    b.Fetch(int16_t{0});
    // The order of reading differs from that of sending: 246 and 247 come before 244 and 245, and
    // the name is read last instead of being skipped when there is none.
    EXPECT_EQ(Trace(), (Lines{"SELECT 414", "  WHY 415", "  GETPROP 241 -> 241 1", "  GETPROP 242 -> 242 0",
                              "  GETPROP 243 -> 243 0", "  GETPROP 246 -> 246 1", "  GETPROP 247 -> 247 0",
                              "  GETPROP 244 -> 244 0", "  GETPROP 245 -> 245 7", "  GETPROP 249 -> 249 0",
                              "  GETPROP 240 -> 240", "  DESELECT"}));
    EXPECT_EQ(b.cBreakOn, CFBreak::BEFORE | CFBreak::KEEPNEXT);
    // Each flag not read as 1 lands in the off mask, so after a fetch the two masks together fill
    // 0xFF. AFTER, held as on before, is off here, and so is COLAFTER, whose property 245 answered
    // 7.
    EXPECT_EQ(b.cBreakOff, 0xFF & ~(CFBreak::BEFORE | CFBreak::KEEPNEXT));
    ASSERT_NE(b.cpNextTagName, nullptr);  // none on the host: ""
    // An empty name from the host is kept as an empty string, whereas SetNextTagName turns one
    // into null.
    EXPECT_EQ(b.cpNextTagName[0], 0);
    EXPECT_EQ(b.IsRevertToStyle(), 0);

    conv.host.SetStringProperty(240, "Body");
    for (uint16_t why : {0, 1}) {  // anything but "inherited" reads the values
        answers.SetWhy(415, why);
        CFBreak c;
        c.Fetch(int16_t{0});
        EXPECT_STREQ(reinterpret_cast<const char*>(c.cpNextTagName), "Body") << why;
    }

    conv.host.ClearTrace();
    answers.SetWhy(415, bbfake::kInherited);
    // An inherited answer ends the fetch at once: no property is read, the node stays reverting
    // and its name stays null.
    CFBreak d;
    d.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 414", "  WHY 415", "  DESELECT"}));
    EXPECT_EQ(d.IsRevertToStyle(), 1);
    EXPECT_EQ(d.cpNextTagName, nullptr);
    d.Fetch(int16_t{1});  // a style: no question asked
    // The host still answers inherited, so these bits can only come from reading the properties.
    EXPECT_EQ(d.cBreakOn, CFBreak::BEFORE | CFBreak::KEEPNEXT);
}

TEST(BreakValue, CopyAndEquality) {
    CFBreak src;
    src.Set(CFBreak::COLBEFORE, 1);
    src.Set(CFBreak::KEEPPREV, 0);
    src.SetNextTagName(U("Heading"));
    // With the source's flag cleared, the 1 expected on the target shows that assignment raises
    // the change flag itself rather than copying it.
    src.SetChangeOff();
    CFBreak dst;
    dst = src;
    EXPECT_TRUE(dst == src);
    EXPECT_EQ(dst.ChangeOn(), 1);
    EXPECT_EQ(dst.IsRevertToStyle(), 0);
    EXPECT_NE(dst.cpNextTagName, src.cpNextTagName);

    src.SetRevertToStyle(1);  // a reverting source gives a reverting copy
    CFBreak again;
    again = src;
    EXPECT_EQ(again.IsRevertToStyle(), 1);

    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case names[] = {{nullptr, nullptr, true}, {"X", "X", true}, {"X", "Y", false}, {"X", nullptr, false}};
    for (const Case& c : names) {
        CFBreak x, y;
        // Assigned past SetNextTagName, which would also alter the flags, so the two nodes differ
        // in the name alone. Each gets a duplicate of its own rather than the literal.
        x.cpNextTagName = c.a ? QpStrDup(U(c.a)) : nullptr;
        y.cpNextTagName = c.b ? QpStrDup(U(c.b)) : nullptr;
        EXPECT_EQ(x == y, c.equal) << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
    }
    CFBreak x, y;
    x.Set(CFBreak::WITHIN, 1);
    y.Set(CFBreak::WITHIN, 0);
    EXPECT_FALSE(x == y);
}

}  // namespace

// ---- against the document model -------------------------------------------------

namespace {

TEST(BreakModel, SentBitsAreHeldByTheParagraphAndFetchedBack) {
    // The two arrays run in parallel: index k links a property to its mask bit, such as 246 to
    // KEEPNEXT. Both must change together, along with the 8 in the loop below.
    const uint16_t properties[] = {241, 242, 243, 244, 245, 246, 247, 249};
    const uint16_t bits[] = {CFBreak::BEFORE,   CFBreak::AFTER,    CFBreak::WITHIN,   CFBreak::COLBEFORE,
                             CFBreak::COLAFTER, CFBreak::KEEPNEXT, CFBreak::KEEPPREV, CFBreak::USE_NEXT_STY};
    struct Case {
        const char* name;
        uint16_t on, off;
        const char* next;
    };
    const Case cases[] = {
        {"page break before, keep with next", CFBreak::BEFORE | CFBreak::KEEPNEXT, 0, nullptr},
        {"explicitly off", CFBreak::COLAFTER, CFBreak::WITHIN | CFBreak::KEEPPREV, nullptr},
        {"next style", CFBreak::USE_NEXT_STY, 0, "Body Text"},
    };
    for (const Case& c : cases) {
        qphost::Host host;
        const modeltest::ModelDocument doc =
            modeltest::ImportTwoParagraphs(host, changekind::kBreak, [&](CFChangeNode* node) {
                auto* b = static_cast<CFBreak*>(node);
                for (uint16_t bit : bits) {
                    if (c.on & bit) b->Set(bit, 1);
                    if (c.off & bit) b->Set(bit, 0);
                }
                if (c.next) b->SetNextTagName(U(c.next));
            });
        EXPECT_EQ(doc.failures, std::vector<std::string>{}) << c.name;
        for (size_t k = 0; k < 8; ++k) {
            const auto held = host.ParagraphValue(doc.content, 0, "414", properties[k]);
            ASSERT_TRUE(held.has_value()) << c.name << " " << properties[k];
            // A flag is local when the node named it in either mask, but its value is 1 only for
            // an on bit. In the second row 243 is local with 0, while 241 is also 0 but not local.
            EXPECT_EQ(held->local, ((c.on | c.off) & bits[k]) != 0) << c.name << " " << properties[k];
            EXPECT_EQ(held->value, qphost::Value::Word((c.on & bits[k]) ? 1 : 0)) << c.name << " " << properties[k];
            const auto reverted = host.ParagraphValue(doc.content, 1, "414", properties[k]);
            ASSERT_TRUE(reverted.has_value());
            EXPECT_FALSE(reverted->local) << c.name << " " << properties[k];
        }
        const auto name = host.ParagraphValue(doc.content, 0, "414", 240);
        ASSERT_TRUE(name.has_value());
        // A paragraph that was sent no name still answers for 240, with an empty string.
        EXPECT_EQ(name->value, qphost::Value::String(c.next ? c.next : "")) << c.name;

        std::vector<std::string> failures;
        CFBreak first, second;
        modeltest::ReadAt(host, doc.content, 0, [&] { first.Fetch(int16_t{0}); }, &failures);
        modeltest::ReadAt(host, doc.content, doc.secondParagraphFrib, [&] { second.Fetch(int16_t{0}); }, &failures);
        EXPECT_EQ(failures, std::vector<std::string>{}) << c.name;
        // The effective on-bits come back; every other bit reads as off.
        EXPECT_EQ(first.cBreakOn, c.on) << c.name;
        // The off mask does not come back as sent. Row two sends only WITHIN and KEEPPREV as off,
        // yet seven bits return, all but COLAFTER, because Fetch files a 0 as off whether or not
        // it is local.
        EXPECT_EQ(first.cBreakOff, 0xFF & ~c.on) << c.name;
        ASSERT_NE(first.cpNextTagName, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(first.cpNextTagName), c.next ? c.next : "") << c.name;
        EXPECT_EQ(first.IsRevertToStyle(), 0) << c.name;
        EXPECT_EQ(second.IsRevertToStyle(), 1) << c.name;
    }
}

}  // namespace
