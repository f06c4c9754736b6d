#include "host/model/tree_verbs.h"

#include "host/model/check_log.h"
#include "host/model/command_args.h"
#include "host/model/footnote_order.h"
#include "host/model/named.h"
#include "host/model/vocabulary.h"

namespace qphost {

uint16_t TreeVerbs::Root(const Command& c, Responses*) {
    if (c.args.size() < 2 || !IsWord(c.args, 0) || c.args[1].type != Value::Type::String) {
        checks_.Fail("ROOT needs a kind and a name");
        return 0;
    }
    const RootEntry entry{static_cast<uint16_t>(c.args[0].number), c.args[1].text};
    footnotes_.Changed();
    // The document has one page layout: a new one takes the old one's place.
    // A fixed frame is a root of the same kind beside it.
    const Named* named = entry.kind == kKindLayout ? host_.FindNamed(kKindLayout, entry.name) : nullptr;
    const bool frame = named != nullptr && named->role == NamedRole::Frame;
    if (entry.kind == kKindLayout && !frame) {
        for (RootEntry& root : roots_) {
            if (root.kind != kKindLayout) continue;
            const Named* old = host_.FindNamed(kKindLayout, root.name);
            if (old != nullptr && old->role == NamedRole::Frame) continue;
            root = entry;
            return 1;
        }
    }
    roots_.push_back(entry);
    return 1;
}

}  // namespace qphost
