// A paragraph's tab stops: a ruler of CFTab kept in position order.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "blackbox/tab.h"
#include "filtlib/double_list.h"

class CFTabSet : public CFChangeNode {
public:
    static constexpr uint16_t kNotSet = 0xFFFF;  // cNumber: no tab set given
    static constexpr uint16_t kMaxTabs = 22;     // the cap of Add with checking

    // Empty ruler, not set; not changed, reverting.
    CFTabSet() : cNumber(kNotSet), cpCurrentTab(nullptr) {}
    ~CFTabSet() override {}

    uint32_t WhatIsIt() override { return changekind::kTabSet; }
    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Every send carries the whole ruler, so Send(context, 1) is the same.
    void Send(uint8_t context) override { SendTabs(context, 0); }
    void Fetch(int16_t option) override;
    int16_t IsParaAttribute() override { return 1; }
    // Destroys the ruler; the set becomes "not set".
    void ClearValues() override;

    // check: keep the ruler ordered, replace a tab at an equal position,
    // refuse a 23rd tab. Without check the tab is appended. 0 = refused.
    int16_t Add(int32_t position, CFTab::alignStyle a, CFTab::leaderStyle l, int16_t check);
    // Deletes the tab at position (any alignment and leader); 1 when found.
    int16_t DeleteTab(int32_t position);
    // The tab at exactly position, looking only at tabs up to it; with any
    // 0 its alignment and leader must also match. index (when given) gets
    // its 1-based place, 0 when not found.
    CFTab* FindTab(int32_t position, CFTab::alignStyle a, CFTab::leaderStyle l, int16_t any,
                   uint16_t* index);
    // No tabs at all (cNumber 0); changed when tabs were held.
    void Empty();
    // The ruler to the host. The second argument is not used.
    void SendTabs(uint8_t context, int32_t);

    CFTabSet& operator=(const CFTabSet& src);
    // As the assignment, except that a set with tabs replaces the whole
    // destination, which reverts first.
    void Copy(const CFTabSet* src);
    bool operator==(const CFTabSet& other) const;
    bool operator!=(const CFTabSet& other) const { return !(*this == other); }

    CFTab* FirstTab() const { return cRuler.chead ? static_cast<CFTab*>(cRuler.chead) : nullptr; }

    uint16_t cNumber;      // tabs on the ruler, or kNotSet
    CFDoubleList cRuler;   // CFTab, ascending by position when added with check
    CFTab* cpCurrentTab;   // the filters' cursor over the ruler

private:
    void ClearTabs();
    void AddTabRack() {}
    void DestroyRuler();
    void Unlink(CFTab* tab);
    // Keeps the first count tabs, deletes the rest.
    void CutAfter(uint16_t count);
};
