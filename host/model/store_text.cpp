// A content's fribs for reading, and roots.
#include <memory>

#include "host/model/command_args.h"
#include "host/model/store.h"

namespace qphost {

// ---- fribs --------------------------------------------------------------------------

const std::vector<Frib>* Store::ContentFribs(const std::string& name) const {
    if (const Content* c = FindContent(name)) {
        if (c->wholeView == nullptr) {
            c->wholeView = std::make_unique<std::vector<Frib>>(c->fribs.Whole());
        } else if (c->wholeGeneration != c->fribs.Generation()) {
            *c->wholeView = c->fribs.Whole();
        }
        c->wholeGeneration = c->fribs.Generation();
        return c->wholeView.get();
    }
    // A compact cell's text, read where it is.
    CellPlace place;
    if (!CompactTextNamed(name, &place)) return nullptr;
    const Table& t = *grid_.Numbered(place.table);
    const CompactCell& cell = t.compact[place.row][place.col];
    std::unique_ptr<std::vector<Frib>>& view = t.compactViews[cell.cellNumber];
    if (view == nullptr) view = std::make_unique<std::vector<Frib>>();
    view->clear();
    if (cell.LoneRun()) {
        Frib run;
        run.text = std::string(Fribs().CharsAt(cell.fribFirst, cell.fribCount));
        view->push_back(std::move(run));
    } else {
        for (uint32_t i = 0; i < cell.fribCount; ++i) view->push_back(Fribs()[cell.fribFirst + i]);
    }
    return view.get();
}

// ---- roots ----------------------------------------------------------------------

uint16_t Store::DoRoot(const Command& c, Responses*) {
    if (c.args.size() < 2 || !IsWord(c.args, 0) || c.args[1].type != Value::Type::String) {
        Fail("ROOT needs a kind and a name");
        return 0;
    }
    const RootEntry entry{static_cast<uint16_t>(c.args[0].number), c.args[1].text};
    PlacementChanged();
    // The document has one page layout: a new one takes the old one's place.
    // A fixed frame is a root of the same kind beside it.
    const Named* named = entry.kind == kKindLayout ? FindNamed(kKindLayout, entry.name) : nullptr;
    const bool frame = named != nullptr && named->role == NamedRole::Frame;
    if (entry.kind == kKindLayout && !frame) {
        for (RootEntry& root : roots_) {
            if (root.kind != kKindLayout) continue;
            const Named* old = FindNamed(kKindLayout, root.name);
            if (old != nullptr && old->role == NamedRole::Frame) continue;
            root = entry;
            return 1;
        }
    }
    roots_.push_back(entry);
    return 1;
}

}  // namespace qphost
