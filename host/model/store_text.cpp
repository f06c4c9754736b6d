// A content's fribs for reading.
#include <memory>

#include "host/model/command_args.h"
#include "host/model/store.h"

namespace qphost {

// ---- fribs --------------------------------------------------------------------------

const std::vector<Frib>* Store::ContentFribs(const std::string& name) const {
    if (const Content* c = FindContent(name)) {
        // The view is built on first reading and later refilled in the same vector, so a pointer
        // handed out earlier stays good while its elements may be replaced.
        if (c->wholeView == nullptr) {
            c->wholeView = std::make_unique<std::vector<Frib>>(c->fribs.Whole());
        } else if (c->wholeGeneration != c->fribs.Generation()) {
            *c->wholeView = c->fribs.Whole();
        }
        // Records the generation the view matches; until it changes, later calls skip Whole().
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
    // No generation is compared for a compact cell, so each call refills its view.
    view->clear();
    // For a lone run, fribFirst and fribCount measure characters, not fribs: a fribCount of 5
    // gives one frib of five characters.
    if (cell.LoneRun()) {
        Frib run;
        run.text = std::string(Fribs().CharsAt(cell.fribFirst, cell.fribCount));
        view->push_back(std::move(run));
    } else {
        for (uint32_t i = 0; i < cell.fribCount; ++i) view->push_back(Fribs()[cell.fribFirst + i]);
    }
    return view.get();
}

}  // namespace qphost
