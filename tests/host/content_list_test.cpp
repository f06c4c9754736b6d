// The contents of a document: by name, in creation order, with places held
// for a content put there later.
#include "host/model/content_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qphost::Content;
using qphost::ContentList;

std::vector<std::string> Names(const ContentList& list) {
    std::vector<std::string> names;
    for (const Content* c : list.All()) names.push_back(c == nullptr ? "-" : c->name);
    return names;
}

TEST(ContentListTest, ContentsKeepTheirPlacesThroughRemovesAndHeldPlaces) {
    ContentList list;
    Content* one = list.Add("Text1");
    const size_t held = list.Reserve();
    Content* three = list.Add("Text3");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Text1", "-", "Text3"}));
    EXPECT_EQ(list.Find("Text3"), three);
    EXPECT_EQ(list.Find("Text2"), nullptr);
    EXPECT_TRUE(list.Holds(one));

    one->fribs.AppendRun(qphost::FribKind::Text, "abc", nullptr);
    list.Remove(one);
    EXPECT_EQ(list.Find("Text1"), nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"-", "-", "Text3"}));

    // A content put into the held place: found by its name, in its place.
    auto made = std::make_unique<Content>();
    Content* two = made.get();
    two->name = "Text2";
    two->slot = held;
    list.Put(std::move(made));
    EXPECT_EQ(list.Find("Text2"), two);
    EXPECT_TRUE(list.Holds(two));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"-", "Text2", "Text3"}));

    // The next content made (from the one removed) starts empty, at the end.
    Content* four = list.Add("Text4");
    EXPECT_TRUE(four->fribs.empty());
    EXPECT_EQ(four->slot, 3u);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"-", "Text2", "Text3", "Text4"}));
}

}  // namespace
