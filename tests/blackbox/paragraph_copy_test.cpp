// A text stream that copies another's chain sends, at its first flush,
// exactly what the other's paragraph attributes would have sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/indent.h"
#include "blackbox/para_break.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "tests/blackbox/fake_host.h"

using Lines = std::vector<std::string>;

namespace {

TEST(ParagraphCopy, ACopiedChainSendsWhatTheOriginalSends) {
    bbfake::Conversion conv(522, 1, false);
    CFText original(CFText::kMainBody);

    auto* indent = static_cast<CFIndent*>(original.GetObject(changekind::kIndent, nullptr));
    auto* alignment = static_cast<CFAlignment*>(original.GetObject(changekind::kAlignment, nullptr));
    auto* tabs = static_cast<CFTabSet*>(original.GetObject(changekind::kTabSet, nullptr));
    auto* breaks = static_cast<CFBreak*>(original.GetObject(changekind::kBreak, nullptr));
    ASSERT_TRUE(indent && alignment && tabs && breaks);
    // Only the rest-of-lines indent is given: the other parts follow the style.
    indent->SetVal(&indent->cRest, 720, CFIndent::CHANGE_REST);
    alignment->Set(CFAlignment::NUMERICRIGHT);
    tabs->Add(100, CFTab::RIGHT, CFTab::DOT, 1);
    tabs->Add(50, CFTab::CENTER, CFTab::NONE, 1);
    // Given, then put back to the style.
    breaks->Set(CFBreak::KEEPNEXT, 0);
    breaks->SetNextTagName(reinterpret_cast<const unsigned char*>("Next"));
    breaks->SetRevertToStyle(1);

    CFText copy(CFText::kMainBody);
    copy.CopyChain(&original.cChangeChain);

    conv.host.ClearTrace();
    original.Send();
    const Lines sent = conv.host.Trace();
    ASSERT_FALSE(sent.empty());
    conv.host.ClearTrace();
    copy.Send();
    EXPECT_EQ(conv.host.Trace(), sent);
    EXPECT_EQ(copy.cChangeChain.cbForceSend, 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

}  // namespace
