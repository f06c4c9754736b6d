#include "blackbox/tab_set.h"

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

// Host numbers of the ruler.
constexpr uint16_t kObjRuler = 152;
constexpr uint16_t kPropLocalRuler = 93;  // of the paragraph: 1 = it holds its own ruler
constexpr uint16_t kPropTabCount = 151;
constexpr uint16_t kVerbSetTabs = 5;    // (long position, word alignment, word leader, 0, 0) per tab
constexpr uint16_t kVerbListTabs = 61;  // (0, count): five responses per tab
constexpr uint16_t kResponsesPerTab = 5;

}  // namespace

void CFTabSet::DestroyRuler() {
    cRuler.Destroy();
    cpCurrentTab = nullptr;
}

void CFTabSet::Unlink(CFTab* tab) {
    if (cpCurrentTab == tab) cpCurrentTab = nullptr;
    cRuler.Remove(tab);
}

void CFTabSet::ClearValues() {
    DestroyRuler();
    cNumber = kNotSet;
}

void CFTabSet::Empty() {
    if (cNumber != 0 && cNumber != kNotSet) SetChangeOn();
    DestroyRuler();
    cNumber = 0;
}

void CFTabSet::CutAfter(uint16_t count) {
    if (count == 0) {
        Empty();
        return;
    }
    CFTab* last = FirstTab();
    for (uint16_t i = 1; last && i < count; ++i) last = last->NextTab();
    if (!last) return;
    while (CFTab* tab = last->NextTab()) {
        Unlink(tab);
        delete tab;
        if (cNumber != 0 && cNumber != kNotSet) --cNumber;
        SetChangeOn();
    }
}

int16_t CFTabSet::Add(int32_t position, CFTab::alignStyle a, CFTab::leaderStyle l, int16_t check) {
    // The cap is tested first: at 22 tabs even a replacement is refused.
    if (check && cNumber != kNotSet && cNumber + 1 > kMaxTabs) return 0;
    // Unchecked, the count stops short of the value that means "not set".
    if (cNumber == kNotSet - 1) return 0;
    CFTab* before = nullptr;
    if (check) {
        before = FirstTab();
        while (before && before->cPosition < position) before = before->NextTab();
        if (before && before->cPosition == position) {
            if (before->cAlignment != a || before->cLeader != l) {
                before->cAlignment = a;
                before->cLeader = l;
                SetChangeOn();
                SetRevertToStyle(0);
            }
            return 1;
        }
    }
    CFTab* tab = QpNew<CFTab>(position, a, l);
    if (!tab) return 0;
    if (before)
        cRuler.AddBefore(tab, before);
    else
        cRuler.AddLast(tab);
    cNumber = cNumber == kNotSet ? 1 : static_cast<uint16_t>(cNumber + 1);
    SetChangeOn();
    SetRevertToStyle(0);
    return 1;
}

CFTab* CFTabSet::FindTab(int32_t position, CFTab::alignStyle a, CFTab::leaderStyle l, int16_t any,
                         uint16_t* index) {
    if (index) *index = 0;
    uint16_t place = 1;
    CFTab* tab = FirstTab();
    for (; tab && tab->cPosition < position; tab = tab->NextTab()) ++place;
    if (!tab || tab->cPosition != position) return nullptr;
    if (!any && (tab->cAlignment != a || tab->cLeader != l)) return nullptr;
    if (index) *index = place;
    return tab;
}

int16_t CFTabSet::DeleteTab(int32_t position) {
    CFTab* tab = FindTab(position, CFTab::LEFT, CFTab::NONE, 1, nullptr);
    if (!tab) return 0;
    Unlink(tab);
    delete tab;
    if (cNumber != 0 && cNumber != kNotSet) --cNumber;
    SetChangeOn();
    return 1;
}

void CFTabSet::ClearTabs() {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kClear);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

void CFTabSet::SendTabs(uint8_t context, int32_t) {
    // From a text stream: a paragraph holding its own ruler is cleared first.
    const bool clearFirst = context == sendcontext::kChain && GETSIMPLEPROPERTY(kPropLocalRuler) == 1;
    if (!clearFirst) {
        if (cNumber == kNotSet) return;
        AddTabRack();
    }
    SELECT(kObjRuler);
    if (clearFirst || context == sendcontext::kStyleMember || context == sendcontext::kLayout) ClearTabs();
    // A set not given follows the style: the paragraph's own (now empty)
    // ruler goes, or it would hide the style's tabs.
    if (cNumber == kNotSet) {
        SENDREVERT(0);
    } else {
        CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbSetTabs);
        // A list that lost an argument for want of memory is not sent.
        bool complete = block != nullptr;
        for (CFTab* tab = FirstTab(); complete && tab; tab = tab->NextTab()) {
            complete = block->PutLongArgument(static_cast<uint32_t>(tab->cPosition)) == 1 &&
                       block->PutWordArgument(tab->GetEngineAlignment()) == 1 &&
                       block->PutWordArgument(tab->GetEngineLeader()) == 1 &&
                       block->PutWordArgument(0) == 1 && block->PutWordArgument(0) == 1;
        }
        if (complete) SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    DESELECT();
}

void CFTabSet::Fetch(int16_t option) {
    if (option) {
        Empty();
    } else if (GETSIMPLEPROPERTY(kPropLocalRuler) != 1) {
        SetRevertToStyle(1);
        return;
    }
    SELECT(kObjRuler);
    const uint16_t count = GETSIMPLEPROPERTY(kPropTabCount);
    CCmdLog* block = nullptr;
    if (count) {
        block = NEWCOMMAND(cmdblock::kCommand, kVerbListTabs);
        if (block && (block->PutWordArgument(0) != 1 || block->PutWordArgument(count) != 1 ||
                      SENDCOMMAND(block) != 1)) {
            FREECOMMAND(block);
            block = nullptr;
        }
    }

    // Reading the paragraph in force (option 0), the tabs held stay as long
    // as they equal the host's, in order; from the first difference on, the
    // ruler is the host's.
    bool comparing = option == 0;
    uint16_t matched = 0;
    CFTab* held = FirstTab();
    // The count bounds the walk, and so do the responses actually present.
    for (uint32_t i = 0; block && i < count; ++i) {
        const uint32_t first = i * kResponsesPerTab;
        if (first + 2 > 0xFFFF) break;
        uint32_t position = 0;
        uint16_t alignment = 0, leader = 0;
        if (!block->GetLongResponse(static_cast<uint16_t>(first), &position) ||
            !block->GetWordResponse(static_cast<uint16_t>(first + 1), &alignment) ||
            !block->GetWordResponse(static_cast<uint16_t>(first + 2), &leader))
            break;
        const int32_t at = static_cast<int32_t>(position);
        const CFTab::alignStyle a = CFTab::ConvertEngineAlignment(alignment);
        const CFTab::leaderStyle l = CFTab::ConvertEngineLeader(leader);
        if (comparing) {
            if (held && held->cPosition == at && held->cAlignment == a && held->cLeader == l) {
                ++matched;
                held = held->NextTab();
                continue;
            }
            comparing = false;
            CutAfter(matched);
        }
        // At the cap nothing more goes in.
        if (!Add(at, a, l, 1) && cNumber >= kMaxTabs) break;
    }
    if (option == 0) {
        // Tabs held beyond the host's are not the paragraph's; an empty
        // local ruler is a ruler of its own all the same.
        if (comparing) CutAfter(matched);
        SetRevertToStyle(0);
    }
    FREECOMMAND(block);
    cpCurrentTab = FirstTab();
    DESELECT();
}

CFTabSet& CFTabSet::operator=(const CFTabSet& src) {
    if (this == &src) return *this;
    const uint16_t before = cNumber;
    ClearValues();
    if (src.cNumber == 0) {
        cNumber = 0;
        if (before != 0) SetChangeOn();
        // An empty ruler is a value of its own, not the style's.
        SetRevertToStyle(0);
    } else if (src.cNumber != kNotSet) {
        for (CFTab* tab = src.FirstTab(); tab; tab = tab->NextTab())
            Add(tab->cPosition, tab->cAlignment, tab->cLeader, 1);
    }
    return *this;
}

void CFTabSet::Copy(const CFTabSet* src) {
    if (!src || src == this) return;
    if (src->cNumber == 0) {
        *this = *src;
        return;
    }
    SetRevertToStyle(1);
    ClearValues();  // also when it was reverting already
    if (src->cNumber == kNotSet) return;
    for (CFTab* tab = src->FirstTab(); tab; tab = tab->NextTab())
        Add(tab->cPosition, tab->cAlignment, tab->cLeader, 1);
}

bool CFTabSet::operator==(const CFTabSet& other) const {
    if (cNumber != other.cNumber) return false;
    const CFTab* a = FirstTab();
    const CFTab* b = other.FirstTab();
    for (; a && b; a = a->NextTab(), b = b->NextTab())
        if (*a != *b) return false;
    return !a && !b;
}
