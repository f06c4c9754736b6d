#include "host/model/ruler_verbs.h"

#include <algorithm>
#include <string>

#include "host/model/check_log.h"
#include "host/model/command_args.h"
#include "host/model/footnote_order.h"
#include "host/model/property_verbs.h"
#include "host/model/selection_stack.h"
#include "host/model/table_verbs.h"
#include "host/model/text_verbs.h"

namespace qphost {

// Verb 5: tabs under a ruler (l position, w alignment, w leader, w, w per
// tab), added in position order, replacing a tab at the same position;
// rows or columns inserted into a table (w24|43, w, w count, w after, w);
// a Unicode character in the text (a 2-byte string, w, w); anything else
// is unmodelled.
uint16_t RulerVerbs::Insert(const Command& c, Responses* r) {
    Level root = properties_.RootLevel();
    Level& level = stack_.Empty() ? root : stack_.Top();
    if (!level.contentLevel && properties_.KindAt(level) == kKindRuler) {
        if (c.args.size() % 5 != 0 ||
            !std::all_of(c.args.begin(), c.args.end(), [](const Value& v) { return IsNumber(v); })) {
            checks_.Fail("tab list of " + std::to_string(c.args.size()) + " arguments");
            return 0;
        }
        PropertyVerbs::Target t = properties_.MakeTarget(level);
        if (!properties_.Writable(t, "tab list")) return 0;
        ObjectData& data = t.state->At(t.objectPath);
        if (!data.tabs) data.tabs.emplace();
        for (size_t i = 0; i < c.args.size(); i += 5) {
            const TabStop tab{c.args[i].number, WordOf(c.args[i + 1]), WordOf(c.args[i + 2]),
                              WordOf(c.args[i + 3]), WordOf(c.args[i + 4])};
            auto at = std::find_if(data.tabs->begin(), data.tabs->end(),
                                   [&](const TabStop& x) {
                                       return static_cast<int32_t>(x.position) >=
                                              static_cast<int32_t>(tab.position);
                                   });
            if (at != data.tabs->end() && at->position == tab.position) {
                *at = tab;
            } else {
                data.tabs->insert(at, tab);
            }
        }
        PropertyVerbs::Changed(level);
        return 1;
    }
    if (Table* table = host_.TableAt(level)) {
        const bool insertForm =
            c.args.size() == 5 && std::all_of(c.args.begin(), c.args.end(), [](const Value& v) {
                return v.type == Value::Type::Word;
            }) && (c.args[0].number == kPartRow || c.args[0].number == kPartColumn);
        if (insertForm) return tables_.Insert(*table, c, r);
    }
    if (!c.args.empty() && c.args[0].type == Value::Type::String) {
        return text_.Append(c, FribKind::Unicode, true);
    }
    return checks_.Generic(c, r);
}

// Verb 61 under a ruler: (w first, w count) lists the tabs in force, five
// responses each (l position, w alignment, w leader, w, w).
uint16_t RulerVerbs::List(const Command& c, Responses* r) {
    Level root = properties_.RootLevel();
    Level& level = stack_.Empty() ? root : stack_.Top();
    if (level.contentLevel || properties_.KindAt(level) != kKindRuler) {
        return checks_.Generic(c, r);
    }
    if (c.args.size() != 2 || !IsWord(c.args, 0) || !IsWord(c.args, 1)) {
        checks_.Fail("tab listing needs a first tab and a count");
        return 0;
    }
    const std::vector<TabStop>* tabs = properties_.RulerInForce(properties_.MakeTarget(level));
    const size_t first = WordOf(c.args[0]);
    const size_t count = WordOf(c.args[1]);
    for (size_t i = first; tabs != nullptr && i < tabs->size() && i < first + count; ++i) {
        const TabStop& tab = (*tabs)[i];
        r->push_back(Value::Long(tab.position));
        r->push_back(Value::Word(tab.alignment));
        r->push_back(Value::Word(tab.leader));
        r->push_back(Value::Word(tab.extra1));
        r->push_back(Value::Word(tab.extra2));
    }
    return 1;
}

// Verb 62: (34) clears the text of the innermost content; with no argument
// under a ruler, its tabs (the ruler stays, with no tab).
uint16_t RulerVerbs::Clear(const Command& c, Responses* r) {
    Level root = properties_.RootLevel();
    Level& level = stack_.Empty() ? root : stack_.Top();
    if (c.args.empty() && !level.contentLevel && properties_.KindAt(level) == kKindRuler) {
        PropertyVerbs::Target t = properties_.MakeTarget(level);
        if (!properties_.Writable(t, "tab clear")) return 0;
        t.state->At(t.objectPath).tabs.emplace();
        PropertyVerbs::Changed(level);
        return 1;
    }
    if (c.args.size() != 1 || !IsWord(c.args, 0) || c.args[0].number != kClearText) {
        return checks_.Generic(c, r);
    }
    const Level* at = stack_.InnermostContent();
    if (at == nullptr) {
        checks_.Fail("CLEAR with no text content selected");
        return 0;
    }
    if (at->reading) {
        checks_.Fail("CLEAR at a content opened for reading");
        return 0;
    }
    Content& content = *at->content;
    content.fribs.clear();
    content.charAt.clear();
    content.EmptyStates();
    footnotes_.Changed();
    return 1;
}

}  // namespace qphost
