// The page settings of the WordPerfect import: construction from the
// profile, occurrences, relative tab stops, the page layout sent to the
// host's document model, and header and footer texts read from the input
// into host streams that the layout's frames name.
#include "wordperfect/wp_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/frame.h"
#include "blackbox/globals.h"
#include "blackbox/page_layout.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/wordperfect/wp5_import_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The product stays within 32 unsigned bits for each 16-bit twip value: 65535 * 65536 is
// 4294901760, just below 2^32. The division truncates, so 720 twips give 2359296 and 1 twip gives
// 3276.
int32_t Host(uint32_t twips) { return static_cast<int32_t>(twips * 65536u / 20u); }

// ---- construction -----------------------------------------------------------

// The profile words a test answers; a key it does not hold gives the default.
std::map<std::string, uint16_t>& ProfileWords() {
    // The words live in a function static because the callback is a plain function pointer that
    // carries no context of the test. AnswerWord and ProfileTable therefore share them.
    static std::map<std::string, uint16_t> words;
    return words;
}
std::vector<std::string>& ProfileFiles() {
    static std::vector<std::string> files;
    return files;
}

// The file name is recorded before the lookup, so the list grows by one entry per question,
// whether or not the key is held. A null file name is stored as an empty string, because
// std::string must not be built from null.
uint16_t AnswerWord(const char* section, const char* key, int32_t def, uint16_t, const char* file) {
    ProfileFiles().push_back(file ? file : "");
    auto it = ProfileWords().find(std::string(section) + "/" + key);
    return it != ProfileWords().end() ? it->second : static_cast<uint16_t>(def);
}

// A command table with only the profile word under a handle.
class ProfileTable {
public:
    // Building a table replaces the words and clears the recorded files, so one case cannot see
    // another's answers. It follows that two tables must not be in use at once.
    explicit ProfileTable(std::map<std::string, uint16_t> words) {
        ProfileWords() = std::move(words);
        ProfileFiles().clear();
        CMDBLKCALLBACKS table = {};
        table.CBIniGetWord = AnswerWord;
        // GHND gives zeroed, moveable memory, so the handle has to be locked to get an address for
        // the copy and unlocked again afterwards. The callbacks other than CBIniGetWord stay null.
        handle = GlobalAlloc(GHND, sizeof table);
        std::memcpy(GlobalLock(handle), &table, sizeof table);
        GlobalUnlock(handle);
    }
    ~ProfileTable() { GlobalFree(handle); }
    // The destructor frees the handle, so a copy would free the same memory a second time.
    ProfileTable(const ProfileTable&) = delete;
    ProfileTable& operator=(const ProfileTable&) = delete;
    HGLOBAL handle;
};

TEST(PageSettings, ConstructionFromTheProfile) {
    // The right margin follows from the width: what is left after the left margin of 1440 and a
    // text width of 9360. 12240 gives 1440 and 15840 gives 5040. A width of 9000 would give -1800
    // and is held at 0, since the field is unsigned.
    const struct {
        const char* what;
        std::map<std::string, uint16_t> words;
        uint16_t length, width, right;
    } cases[] = {
        {"no keys", {}, 15840, 12240, 1440},
        {"wide page", {{"Layout/Width", 15840}}, 15840, 15840, 5040},
        {"legal length", {{"Layout/Length", 20160}}, 20160, 12240, 1440},
        {"narrower than the base", {{"Layout/Width", 9000}}, 15840, 9000, 0},
        {"keys of another section", {{"FontMap/Width", 15840}}, 15840, 12240, 1440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileTable table(c.words);
        CWPIniAccess ini(0, table.handle);
        CWPPage page("qpd4wp.ini", &ini);
        EXPECT_EQ(page.cLength, c.length);
        EXPECT_EQ(page.cWidth, c.width);
        EXPECT_EQ(page.cRightMargin, c.right);
        EXPECT_EQ(page.cLeftMargin, 1440);
        EXPECT_EQ(page.cTopMargin, 1440);
        EXPECT_EQ(page.cBottomMargin, 1440);
        EXPECT_EQ(page.cOrientation, CFPageLayout::PORTRAIT);
        EXPECT_EQ(page.cTabSet.cNumber, CFTabSet::kNotSet);
        // The settings start out as changed, so the first SendPageLayout sends a layout even if no
        // code of the document has touched the page.
        EXPECT_EQ(page.cbChanged, 1);
        EXPECT_EQ(page.cbTabSetChanged, 0);
        EXPECT_EQ(page.cbTabsRelative, 0);
        EXPECT_EQ(page.cCenterPage, 0);
        for (const CWPHeaderFooterSlot& slot : page.cSlots) {
            EXPECT_EQ(slot.cpContentName, nullptr);
            // A slot starts with the margins of the page, the computed right margin included, so a
            // wide page gives its slots 5040 as well.
            EXPECT_EQ(slot.cLeftMargin, 1440);
            EXPECT_EQ(slot.cRightMargin, c.right);
            EXPECT_EQ(slot.cOccurrence, kOccurNone);
        }
        for (const std::string& file : ProfileFiles()) EXPECT_EQ(file, "qpd4wp.ini");
        // One question for the length and one for the width, in the case without keys too: a
        // missing key is answered by the default and not skipped.
        EXPECT_EQ(ProfileFiles().size(), 2u);
    }
}

TEST(PageSettings, WithoutProfileAccessTheDefaults) {
    CWPPage page(nullptr, nullptr);
    EXPECT_EQ(page.cLength, 15840);
    EXPECT_EQ(page.cWidth, 12240);
    EXPECT_EQ(page.cRightMargin, 1440);
}

TEST(PageSettings, OccurrenceOfTheCodesValue) {
    // Codes 0, 1, 2 and 4 replace the occurrence, whatever it was. The other values tried here
    // keep the current one: 3 on a slot for odd pages leaves it on odd pages, and 5 on an unused
    // slot leaves it unused.
    const struct {
        uint8_t code, current, want;
    } cases[] = {
        {0, kOccurEveryPage, kOccurNone},      {1, kOccurNone, kOccurEveryPage},
        {2, kOccurNone, kOccurOddPages},       {4, kOccurNone, kOccurEvenPages},
        {3, kOccurOddPages, kOccurOddPages},   {5, kOccurNone, kOccurNone},
        {0xFF, kOccurEvenPages, kOccurEvenPages},
    };
    for (const auto& c : cases) EXPECT_EQ(SlotOccurrence(c.code, c.current), c.want) << int(c.code);
}

TEST(PageSettings, SlotsByNumberAndFacingPages) {
    CWPPage page(nullptr, nullptr);
    for (uint8_t n = 0; n < 4; ++n) EXPECT_EQ(page.Slot(n), &page.cSlots[n]);
    // Slot numbers come as a whole byte while the page has four slots, so callers have to be ready
    // for null from 4 upwards.
    EXPECT_EQ(page.Slot(4), nullptr);
    EXPECT_EQ(page.Slot(255), nullptr);
    EXPECT_EQ(page.HasFacingPages(), 0);
    // A slot used on every page looks the same on left and right pages, so it does not call for
    // facing pages by itself.
    page.cSlots[kSlotFooterB].cOccurrence = kOccurEveryPage;
    EXPECT_EQ(page.HasFacingPages(), 0);
    // A slot on odd or on even pages only keeps the others apart.
    page.cSlots[kSlotFooterB].cOccurrence = kOccurOddPages;
    EXPECT_EQ(page.HasFacingPages(), 1);
    page.cSlots[kSlotFooterB].cOccurrence = kOccurEvenPages;
    EXPECT_EQ(page.HasFacingPages(), 1);
}

TEST(PageSettings, SlotContentNameIsAnOwnCopy) {
    CWPHeaderFooterSlot slot;
    unsigned char name[] = "Text7";
    EXPECT_EQ(slot.SetContentName(name), 1);
    // Changing the caller's buffer after the call shows whether the slot kept the pointer or a
    // copy.
    name[4] = '9';
    EXPECT_STREQ(reinterpret_cast<const char*>(slot.cpContentName), "Text7");
    // Null is a valid argument that clears the name and still reports success, so the result does
    // not tell whether a name is held.
    EXPECT_EQ(slot.SetContentName(nullptr), 1);
    EXPECT_EQ(slot.cpContentName, nullptr);
}

// ---- relative tab stops ------------------------------------------------------

std::vector<int32_t> Positions(const CFTabSet& tabs) {
    std::vector<int32_t> out;
    // The stops are collected in list order, so a comparison with the result checks their sequence
    // as well as their positions.
    for (CFTab* tab = tabs.FirstTab(); tab != nullptr; tab = tab->NextTab()) out.push_back(tab->cPosition);
    return out;
}

TEST(PageSettings, RelativeTabsFollowTheLeftMargin) {
    // The shift is the old left margin minus the new one. From 1440 to 720 it is +720 twips, or
    // 2359296 host units, so a stop at Host(720) lands at 4718592. The margin 40000 arrives as the
    // int16_t -25536 and must be taken as unsigned again. Its shift of -38560 twips exceeds 32
    // signed bits when multiplied by 65536, which is why the expected value is computed in
    // int64_t.
    const struct {
        const char* what;
        int16_t relative;
        uint16_t oldLeft, newLeft;
        bool emptySet;
        std::vector<int32_t> want;
        int16_t changed;
    } cases[] = {
        {"margin moves left", 1, 1440, 720, false, {Host(720) + 2359296, Host(2160) + 2359296}, 1},
        {"margin moves right", 1, 720, 1440, false, {Host(720) - 2359296, Host(2160) - 2359296}, 1},
        {"same margin", 1, 1440, 1440, false, {Host(720), Host(2160)}, 0},
        {"absolute stops", 0, 1440, 720, false, {Host(720), Host(2160)}, 0},
        {"no stops", 1, 1440, 720, true, {}, 0},
        {"margin beyond 32767 twips", 1, 1440, 40000, false,
         {static_cast<int32_t>(Host(720) - int64_t{38560} * 65536 / 20),
          static_cast<int32_t>(Host(2160) - int64_t{38560} * 65536 / 20)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWPPage page(nullptr, nullptr);
        // The old margin is taken from the page itself, so RebaseRelativeTabs has to run before
        // the new left margin is stored there.
        page.cLeftMargin = c.oldLeft;
        page.cbTabsRelative = c.relative;
        // The flag starts at 1 so that the rows expecting 0 show that the call writes it. When
        // nothing is shifted it comes back as 0, and an earlier 1 is lost.
        page.cbTabSetChanged = 1;
        page.cTabSet.Empty();
        if (!c.emptySet) {
            // The stops are added in descending order, yet the expected lists ascend: Add sorts by
            // position, so the first stop found below is the left-aligned one added last.
            page.cTabSet.Add(Host(2160), CFTab::RIGHT, CFTab::DOT, 1);
            page.cTabSet.Add(Host(720), CFTab::LEFT, CFTab::NONE, 1);
        }
        RebaseRelativeTabs(static_cast<int16_t>(c.newLeft), &page);
        EXPECT_EQ(Positions(page.cTabSet), c.want);
        EXPECT_EQ(page.cbTabSetChanged, c.changed);
        if (!c.emptySet) {
            // Alignment and leader go with each stop.
            ASSERT_NE(page.cTabSet.FirstTab(), nullptr);
            EXPECT_EQ(page.cTabSet.FirstTab()->cAlignment, CFTab::LEFT);
            ASSERT_NE(page.cTabSet.FirstTab()->NextTab(), nullptr);
            EXPECT_EQ(page.cTabSet.FirstTab()->NextTab()->cAlignment, CFTab::RIGHT);
            EXPECT_EQ(page.cTabSet.FirstTab()->NextTab()->cLeader, CFTab::DOT);
        }
    }
}

// ---- into the host -----------------------------------------------------------

// One import on a host of its own, with the page settings and the main
// text stream; the document bytes are the input.
class PageImport : public ::testing::Test, protected wp5import::StateImport {
protected:
    void Import(const Bytes& input, const Step& step) {
        // Page settings made without a profile have the default size of 12240 by 15840 twips and
        // margins of 1440. Each step starts from these values and changes what it needs through
        // state.cPage.
        RunImport(input, [](CWPState& state) { state.SetPage(QpNew<CWPPage>(nullptr, nullptr)); }, step);
    }
};

using wp5import::Number;
using wp5import::PathEndingIn;
using wp5import::String;
using wp5test::Chars;

std::string Name(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(none)"; }

TEST_F(PageImport, PageSettingsBecomeTheLayoutOfTheMainText) {
    Import(Bytes{}, [](CWPState& state, CFText* body) {
        CWPPage* page = state.cPage.Get();
        // The four margins and the two page dimensions all differ, so a value that ends up under
        // the wrong property cannot pass unnoticed.
        page->cLeftMargin = 720;
        page->cRightMargin = 2160;
        page->cTopMargin = 360;
        page->cBottomMargin = 1800;
        page->cLength = 12240;
        page->cWidth = 15840;
        page->cOrientation = CFPageLayout::LANDSCAPE;
        page->cCenterPage = 1;
        SendPageLayout(body, CFPageLayout::LAYSTART_THISPAGE, page);
        // Sending takes the change flag back, so a second call without a new change would send
        // nothing.
        EXPECT_EQ(page->cbChanged, 0);
        const uint8_t byte = 'x';
        body->Add(&byte, 1);
    });
    const std::string layout = PathEndingIn(host, "/6:Layout1");
    // An empty path means that the host holds no such layout. The test stops here with a dump, as
    // the property reads below would otherwise fail one by one without showing why.
    ASSERT_FALSE(layout.empty()) << host.Dump();
    EXPECT_EQ(Number(host, layout, 11), Host(15840));
    EXPECT_EQ(Number(host, layout, 12), Host(12240));
    EXPECT_EQ(Number(host, layout, 40), 1);
    EXPECT_EQ(Number(host, layout + "/603", 231), CFPageLayout::LAYSTART_THISPAGE);
    // One page: the page's values lie on the layout itself.
    EXPECT_EQ(Number(host, layout, 127), -1);
    EXPECT_EQ(Number(host, layout, 14), Host(720));
    EXPECT_EQ(Number(host, layout, 16), Host(2160));
    EXPECT_EQ(Number(host, layout, 15), Host(360));
    EXPECT_EQ(Number(host, layout, 17), Host(1800));
    EXPECT_EQ(Number(host, layout, 86), 1);
    // The layout is the document's.
    bool root = false;
    // A layout that is merely reachable from the text is not enough: it must also be listed among
    // the roots of the document under its kind and name.
    for (const qphost::RootEntry& r : host.Roots()) root = root || (r.kind == 6 && r.name == "Layout1");
    EXPECT_TRUE(root);
}

// The layout object the main text holds after SendPageLayout.
CFPageLayout* LocalPageLayout(CFText* text) {
    // The cast gives null both when the text has no local layout and when the layout is of another
    // class. The callers rely on this to tell whether a page layout was sent.
    return dynamic_cast<CFPageLayout*>(text->cpLocalLayout);
}

TEST_F(PageImport, WhenAndWhereTheLayoutIsSent) {
    // The change flag is looked at first: at 0 the pending break stays pending. With a layout
    // sent, both flags are cleared, and a pending break turns start 2 into 1 but leaves 3 as it
    // is. Note and header streams leave both flags alone, so the change still waits for the main
    // text. A frame stream clears both without getting a layout.
    const struct {
        const char* what;
        int16_t changed;
        int16_t pendingBreak;
        uint8_t streamType;  // 0: the main text
        int16_t kind;
        bool wantLayout;
        int16_t wantStart;
        int16_t wantChanged;
        int16_t wantPendingBreak;
    } cases[] = {
        {"unchanged settings send nothing", 0, 1, 0, 2, false, 0, 0, 1},
        {"this page", 1, 0, 0, 2, true, 2, 0, 0},
        {"a pending break makes it the next page", 1, 1, 0, 2, true, 1, 0, 0},
        {"next odd page keeps its kind", 1, 1, 0, 3, true, 3, 0, 0},
        {"a note stream has no page layout", 1, 1, CFText::kFootnote, 2, false, 0, 1, 1},
        {"a header stream has no page layout", 1, 0, CFText::kHeaderAll, 2, false, 0, 1, 0},
        {"a frame stream takes none and is done", 1, 1, CFText::kFrame, 2, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Import(Bytes{}, [&](CWPState& state, CFText* body) {
            CWPPage* page = state.cPage.Get();
            // Each case sets the flag itself because new page settings start with 1, which would
            // hide the case of unchanged settings.
            page->cbChanged = c.changed;
            state.cbPendingPageBreak = c.pendingBreak;
            CFText* text = body;
            // A note is made in the host (option 0); a header or frame gets a
            // text content of its own (option 1).
            const uint16_t option = c.streamType == CFText::kFootnote ? 0 : 1;
            // The main text is used as it is, while another type opens a stream of its own. That
            // stream has to be closed with EndTextStream below, after the checks have looked at
            // its text.
            if (c.streamType != 0) text = state.cpBlackBox->StartTextStream(c.streamType, 0, option, nullptr, 0);
            ASSERT_NE(text, nullptr);
            SendPageLayout(text, c.kind, page);
            CFPageLayout* layout = LocalPageLayout(text);
            EXPECT_EQ(layout != nullptr, c.wantLayout);
            if (layout) {
                EXPECT_EQ(layout->GetStart(), c.wantStart);
            }
            EXPECT_EQ(page->cbChanged, c.wantChanged);
            EXPECT_EQ(state.cbPendingPageBreak, c.wantPendingBreak);
            if (c.streamType != 0) state.cpBlackBox->EndTextStream();
            // Some cases leave the break pending on purpose. It is cleared here so that the end of
            // the import does not find a break that belongs to the test.
            state.cbPendingPageBreak = 0;
        });
    }
}

TEST_F(PageImport, PageChangeCodesStartOnOddOrEvenPages) {
    for (int16_t odd : {1, 0}) {
        Import(Bytes{}, [&](CWPState& state, CFText* body) {
            CWPPage* page = state.cPage.Get();
            // The flag is 0 and a layout is still expected: a page change code forces one, unlike
            // SendPageLayout, which sends nothing for unchanged settings. The flag is 0 again
            // afterwards.
            page->cbChanged = 0;
            SendPageLayoutChange(body, odd, page);
            CFPageLayout* layout = LocalPageLayout(body);
            ASSERT_NE(layout, nullptr);
            EXPECT_EQ(layout->GetStart(), odd ? CFPageLayout::LAYSTART_NEXTODDPAGE : CFPageLayout::LAYSTART_NEXTEVENPAGE);
            EXPECT_EQ(page->cbChanged, 0);
        });
    }
}

TEST_F(PageImport, HostPageGetsMarginsAlignmentStopsAndOneColumn) {
    Import(Bytes{}, [](CWPState& state, CFText* body) {
        CWPPage* page = state.cPage.Get();
        page->cLeftMargin = 100;
        page->cCenterPage = 1;
        SendPageLayout(body, 2, page);
        CFPageLayout* layout = LocalPageLayout(body);
        ASSERT_NE(layout, nullptr);
        CFPage* right = layout->GetRightPage();
        EXPECT_EQ(right->cMargins.GetLeft(), Host(100));
        EXPECT_EQ(right->cMargins.GetRight(), Host(1440));
        EXPECT_EQ(right->GetVerticalAlign(), CFBasicLayout::ALIGN_CENTER);
        std::vector<int32_t> want;
        // The page's own tab set was not filled, so the host page gets default stops every 720
        // twips from 0 to 10800, both ends included. That makes 16 stops.
        for (uint32_t t = 0; t <= 10800; t += 720) want.push_back(Host(t));
        EXPECT_EQ(Positions(*right->GetTabSet()), want);
        EXPECT_EQ(right->cColumns.GetNumCols(), 1);
        ASSERT_NE(right->cColumns.FirstColumn(), nullptr);
        EXPECT_EQ(right->cColumns.FirstColumn()->GetGutter(), 792985);
        // No slot is limited to odd or even pages here, so the layout has a right page and no left
        // one.
        EXPECT_EQ(layout->GetLeftPage(), nullptr);

        page->cCenterPage = 0;
        // The first send cleared the flag. Without setting it again the second send would do
        // nothing and the old centred layout would still be found.
        page->cbChanged = 1;
        SendPageLayout(body, 2, page);
        // The layout is fetched again, because the second send may have put another object in
        // place of the one the old pointer names.
        layout = LocalPageLayout(body);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetRightPage()->GetVerticalAlign(), CFBasicLayout::ALIGN_TOP);
    });
}

TEST_F(PageImport, RebuiltTabSetGoesIntoTheText) {
    Import(Bytes{}, [](CWPState& state, CFText* body) {
        CWPPage* page = state.cPage.Get();
        page->cTabSet.Empty();
        page->cTabSet.Add(Host(1000), CFTab::CENTER, CFTab::NONE, 1);
        page->cbTabSetChanged = 1;
        CFTabSet* tabs = static_cast<CFTabSet*>(body->GetObject(changekind::kTabSet, nullptr));
        ASSERT_NE(tabs, nullptr);
        // The text already has a stop at 3000 twips before the page is sent. It has to be gone
        // afterwards, which shows that the rebuilt set replaces the text's stops and is not merged
        // into them.
        tabs->Add(Host(3000), CFTab::LEFT, CFTab::NONE, 1);
        SendPageLayout(body, 2, page);
        // The pointer was taken before the send and is read after it: the stops are replaced
        // inside the text's own set object.
        EXPECT_EQ(Positions(*tabs), std::vector<int32_t>{Host(1000)});
        EXPECT_EQ(tabs->FirstTab()->cAlignment, CFTab::CENTER);
    });
}

// ---- header and footer frames ------------------------------------------------

TEST(HeaderFooterLayouts, SlotsGoToTheFramesOfTheirPages) {
    // Each slot's content is named after it: "HA", "HB", "FA", "FB"; B's
    // shared text (A's paragraphs, then B's) "HAB" and "FAB". A frame shows
    // the slots that name its pages and no other.
    const char* names[] = {"HA", "HB", "FA", "FB"};
    const char* shared[] = {nullptr, "HAB", nullptr, "FAB"};
    // The occurrences are listed as header A, header B, footer A, footer B. Take header A on even
    // pages and header B on every page: the right page shows B alone, "HB", while the left page
    // needs both and gets the shared "HAB". Facing is decided over all four slots, so an even
    // footer also makes a header for every page appear on both sides.
    const struct {
        const char* what;
        uint8_t occurrence[4];
        const char* rightHeader;
        const char* leftHeader;  // "-": no left page
        const char* rightFooter;
        const char* leftFooter;
    } cases[] = {
        {"header A on every page", {kOccurEveryPage, kOccurNone, kOccurNone, kOccurNone}, "HA", "-", "", "-"},
        {"header B takes what A leaves", {kOccurNone, kOccurEveryPage, kOccurNone, kOccurNone}, "HB", "-", "", "-"},
        {"both on every page share the frame", {kOccurEveryPage, kOccurEveryPage, kOccurNone, kOccurNone}, "HAB", "-", "", "-"},
        {"odd and even headers", {kOccurOddPages, kOccurEvenPages, kOccurNone, kOccurNone}, "HA", "HB", "", ""},
        {"B even beside A on every page", {kOccurEveryPage, kOccurEvenPages, kOccurNone, kOccurNone}, "HA", "HAB", "", ""},
        {"B on every page beside an even A", {kOccurEvenPages, kOccurEveryPage, kOccurNone, kOccurNone}, "HB", "HAB", "", ""},
        // Two even headers: neither goes to the odd pages.
        {"two even headers", {kOccurEvenPages, kOccurEvenPages, kOccurNone, kOccurNone}, "", "HAB", "", ""},
        {"two odd footers", {kOccurNone, kOccurNone, kOccurOddPages, kOccurOddPages}, "", "", "FAB", ""},
        {"an even footer makes the header facing", {kOccurEveryPage, kOccurNone, kOccurNone, kOccurEvenPages}, "HA", "HA", "", "FB"},
        {"an odd footer alone is not on the left page", {kOccurNone, kOccurNone, kOccurOddPages, kOccurNone}, "", "", "FA", ""},
        {"nothing", {kOccurNone, kOccurNone, kOccurNone, kOccurNone}, "", "-", "", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWPPage page(nullptr, nullptr);
        page.cTopMargin = 700;
        page.cBottomMargin = 900;
        for (uint8_t n = 0; n < 4; ++n) {
            page.cSlots[n].cOccurrence = c.occurrence[n];
            page.cSlots[n].SetContentName(reinterpret_cast<const unsigned char*>(names[n]));
            // The A slots get a null shared name. The joined text belongs to slot B, which is the
            // later of the two and can hold both.
            page.cSlots[n].SetSharedContentName(reinterpret_cast<const unsigned char*>(shared[n]));
            // Margins that differ by slot number show which slot a frame took them from: header A
            // has 100 and 200, footer B has 103 and 203.
            page.cSlots[n].cLeftMargin = static_cast<uint16_t>(100 + n);
            page.cSlots[n].cRightMargin = static_cast<uint16_t>(200 + n);
        }
        CFPageLayout layout;
        // The left page does not exist until InitLeftFacingPage has made it, so this has to come
        // before the frames are filled.
        if (page.HasFacingPages()) {
            ASSERT_EQ(layout.InitLeftFacingPage(), 1);
        }
        SendHeaderFooterLayouts(&layout, &page);
        // A frame without a name gives an empty string, so the table can tell an empty frame ("")
        // from a missing left page ("-").
        auto content = [](CFFrame* f) { return f->GetContentName() ? std::string(reinterpret_cast<char*>(f->GetContentName())) : std::string(); };
        EXPECT_EQ(content(layout.GetRightPage()->GetHeader()), c.rightHeader);
        EXPECT_EQ(content(layout.GetRightPage()->GetFooter()), c.rightFooter);
        CFPage* left = layout.GetLeftPage();
        EXPECT_EQ(left ? content(left->GetHeader()) : "-", c.leftHeader);
        EXPECT_EQ(left ? content(left->GetFooter()) : "-", c.leftFooter);
        // A placed slot brings its margins and grows away from the page edge.
        for (CFPage* p : {layout.GetRightPage(), left}) {
            if (p == nullptr) continue;
            for (uint8_t n = 0; n < 4; ++n) {
                const bool header = n < 2;
                CFFrame* f = header ? p->GetHeader() : p->GetFooter();
                // Frames that are empty or hold a shared text match no slot's own name and are
                // skipped, so these checks cover single slots. The shared texts are checked
                // further down.
                if (content(f) != names[n]) continue;
                EXPECT_EQ(f->cMargins.GetLeft(), Host(100 + n));
                EXPECT_EQ(f->cMargins.GetRight(), Host(200 + n));
                // The page's top margin goes to a header and its bottom margin to a footer; the
                // opposite side is 0. The frame may grow towards the body of the page, a header
                // downwards and a footer upwards.
                EXPECT_EQ(f->cMargins.GetTop(), header ? Host(700) : 0);
                EXPECT_EQ(f->cMargins.GetBottom(), header ? 0 : Host(900));
                EXPECT_EQ(f->IsGrowableDown(), header ? 1 : 0);
                EXPECT_EQ(f->IsGrowableUp(), header ? 0 : 1);
            }
            // A shared text keeps A's margins.
            for (uint8_t n : {kSlotHeaderB, kSlotFooterB}) {
                CFFrame* f = n == kSlotHeaderB ? p->GetHeader() : p->GetFooter();
                if (content(f) == shared[n]) {
                    // In both pairs the A slot is the one just before B: 1 leads to 0 and 3 leads
                    // to 2. A shared header is therefore expected with a left margin of 100, and a
                    // shared footer with 102.
                    EXPECT_EQ(f->cMargins.GetLeft(), Host(100 + n - 1));
                }
            }
        }
    }
}

TEST_F(PageImport, TwoEvenHeadersShareTheLeftPagesHeader) {
    // Header A and header B both on even pages: the left page's header
    // holds A's paragraph and then B's, the right page none of them.
    const Bytes input = Chars("AlphaBravo");
    std::string aName, bName, shared;
    Import(input, [&](CWPState& state, CFText* body) {
        CWPPage* page = state.cPage.Get();
        // The two calls read the input one after the other, five bytes each, and A must come
        // first: B's shared text is built from A's paragraphs followed by its own.
        ImportHeaderFooterText(page, 5, kOccurEvenPages, kSlotHeaderA);
        EXPECT_EQ(state.cpStream->Tell(), 5u);
        ImportHeaderFooterText(page, 5, kOccurEvenPages, kSlotHeaderB);
        EXPECT_EQ(state.cpStream->Tell(), 10u);
        // The names are copied into strings of the test, as the page and its slots belong to the
        // import while the checks run after it has ended.
        aName = Name(page->cSlots[kSlotHeaderA].cpContentName);
        bName = Name(page->cSlots[kSlotHeaderB].cpContentName);
        shared = Name(page->cSlots[kSlotHeaderB].cpSharedContentName);
        SendPageLayout(body, 2, page);
        const uint8_t byte = 'x';
        body->Add(&byte, 1);
    });
    EXPECT_EQ(ContentText(aName), "Alpha");
    EXPECT_EQ(ContentText(bName), "Bravo");
    // Two paragraphs: "Alpha", then "Bravo".
    std::string paragraphs;
    // If the host has no content under the shared name, the string stays empty and the comparison
    // below fails. A bar marks the end of a paragraph, so texts joined without a break would read
    // "AlphaBravo".
    if (const auto* fribs = host.ContentFribs(shared))
        for (const qphost::Frib& f : *fribs) paragraphs += f.kind == qphost::FribKind::ParaEnd ? std::string("|") : f.text;
    EXPECT_EQ(paragraphs, "Alpha|Bravo");
    const std::string layout = PathEndingIn(host, "/6:Layout1");
    ASSERT_FALSE(layout.empty()) << host.Dump();
    EXPECT_EQ(String(host, layout + "/14/107", 106), shared);
    const std::string right = String(host, layout + "/16/107", 106);
    // With both headers on even pages the right page's header must hold none of the three texts,
    // neither a single one nor the joined one.
    EXPECT_NE(right, aName);
    EXPECT_NE(right, bName);
    EXPECT_NE(right, shared);
}

TEST_F(PageImport, HeaderOnEvenPagesMakesTheLayoutFacing) {
    const Bytes input = Chars("Even head");
    std::string slotName;
    Import(input, [&](CWPState& state, CFText* body) {
        CWPPage* page = state.cPage.Get();
        page->cLeftMargin = 1000;
        page->cRightMargin = 1100;
        // The flag is cleared first so that the 1 checked below can come from nothing but the
        // header text. Without that 1, SendPageLayout would not send the new header.
        page->cbChanged = 0;
        ImportHeaderFooterText(page, static_cast<uint32_t>(input.size()), kOccurEvenPages, kSlotHeaderA);
        EXPECT_EQ(state.cpStream->Tell(), input.size());
        const CWPHeaderFooterSlot& slot = page->cSlots[kSlotHeaderA];
        slotName = Name(slot.cpContentName);
        EXPECT_EQ(slot.cOccurrence, kOccurEvenPages);
        // The slot takes over the page margins in force when its text is read, so margin changes
        // made later need not affect this header.
        EXPECT_EQ(slot.cLeftMargin, 1000);
        EXPECT_EQ(slot.cRightMargin, 1100);
        EXPECT_EQ(page->cbChanged, 1);
        SendPageLayout(body, 2, page);
        const uint8_t byte = 'x';
        body->Add(&byte, 1);
    });
    EXPECT_EQ(ContentText(slotName), "Even head");
    const std::string layout = PathEndingIn(host, "/6:Layout1");
    ASSERT_FALSE(layout.empty()) << host.Dump();
    // This property is 1 for facing pages, where the layout of a single page has -1. The frames
    // then lie under the two page nodes and no longer on the layout itself.
    EXPECT_EQ(Number(host, layout, 127), 1);
    EXPECT_EQ(String(host, layout + "/14/107", 106), slotName);
    EXPECT_NE(String(host, layout + "/16/107", 106), slotName);
}

TEST_F(PageImport, HeaderAndFooterTextsThatArePassedOver) {
    // Each reads nothing into a stream and leaves the input after the text.
    const struct {
        const char* what;
        uint8_t occurrence;
        uint8_t slot;
        uint8_t slotBefore;
    } cases[] = {
        {"slot beyond footer B", 1, 4, kOccurNone},
        {"occurrence 3 on a slot that had none", 3, kSlotFooterA, kOccurNone},
        {"discontinued", 0, kSlotHeaderB, kOccurEveryPage},
    };
    const Bytes input = Chars("hidden text");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is kept over the three cases and gathers contents, so the count is taken anew
        // before each import.
        const size_t contentsBefore = host.ContentNames().size();
        Import(input, [&](CWPState& state, CFText*) {
            CWPPage* page = state.cPage.Get();
            // Slot 4 lies outside the array, so its case must neither set nor read an entry.
            if (c.slot < 4) page->cSlots[c.slot].cOccurrence = c.slotBefore;
            page->cbChanged = 0;
            // The code is translated first, as the import function expects an occurrence. Code 3
            // on an unused slot becomes kOccurNone, so the text has no page to appear on and is
            // skipped. Its five bytes are still consumed, or the reader would take them for main
            // text.
            ImportHeaderFooterText(page, 5, SlotOccurrence(c.occurrence, c.slotBefore), c.slot);
            EXPECT_EQ(state.cpStream->Tell(), 5u);
            EXPECT_EQ(page->cbChanged, 0);
            if (c.slot < 4) {
                EXPECT_EQ(page->cSlots[c.slot].cpContentName, nullptr);
            }
        });
        // The main text's content only.
        EXPECT_LE(host.ContentNames().size(), contentsBefore + 1);
        for (const std::string& name : host.ContentNames()) EXPECT_EQ(ContentText(name).find("hidden"), std::string::npos);
    }
}

TEST_F(PageImport, HeaderTextEndsAtItsLengthWhateverItHolds) {
    // A code inside the text claims more bytes than the text has; the input
    // goes on after the text all the same, and the text after it is the
    // main text's.
    Bytes input = Chars("Top");
    const Bytes greedy = {0xD1, 0x01, 0xF0, 0x00, 0x00};
    input.insert(input.end(), greedy.begin(), greedy.end());
    // The length is taken before "After" is appended: three letters and the five bytes of the code
    // make 8. The stream has to stand at 8 afterwards, although five more bytes could have been
    // read.
    const uint32_t length = static_cast<uint32_t>(input.size());
    const Bytes after = Chars("After");
    input.insert(input.end(), after.begin(), after.end());
    std::string slotName;
    Import(input, [&](CWPState& state, CFText*) {
        CWPPage* page = state.cPage.Get();
        ImportHeaderFooterText(page, length, kOccurEveryPage, kSlotFooterB);
        EXPECT_EQ(state.cpStream->Tell(), length);
        slotName = Name(page->cSlots[kSlotFooterB].cpContentName);
        EXPECT_EQ(page->cSlots[kSlotFooterB].cOccurrence, kOccurEveryPage);
    });
    EXPECT_EQ(ContentText(slotName), "Top");
}

TEST_F(PageImport, HeaderCodeOfTheDocumentAreaReachesItsFrame) {
    const Bytes code =
        wp5rec::Body().headerFooter(wp5rec::kFooterA, wp5rec::kOccurEveryPage, wp5rec::Body().text("Page foot")).bytes;
    Bytes input = code;
    // One byte beyond the code lets the position check tell a reader that stops at the end of the
    // code from one that runs on.
    input.push_back('Z');
    std::string slotName;
    Import(input, [&](CWPState& state, CFText* body) {
        // The code byte itself is read here to construct the object, and ProcessVarCode reads the
        // rest from the stream. The two together must consume exactly the bytes of the code.
        CWPVarCode var(static_cast<uint8_t>(wp5test::NextByte(state.cpStream)), 0);
        var.cpText = body;
        ProcessVarCode(&var, -1, 0, 1);
        EXPECT_EQ(state.cpStream->Tell(), code.size());
        CWPPage* page = state.cPage.Get();
        slotName = Name(page->cSlots[kSlotFooterA].cpContentName);
        SendPageLayout(body, 2, page);
        const uint8_t byte = 'x';
        body->Add(&byte, 1);
    });
    EXPECT_EQ(ContentText(slotName), "Page foot");
    const std::string layout = PathEndingIn(host, "/6:Layout1");
    ASSERT_FALSE(layout.empty()) << host.Dump();
    // The footer is on every page, so there are no facing pages and the frame lies directly under
    // the layout, without a page node in between.
    EXPECT_EQ(String(host, layout + "/108", 106), slotName);
}

}  // namespace
