// Positional read access for tests and dumps, and the read cursors.
#include "host/model/resolver.h"
#include "host/model/store.h"

namespace qphost {
namespace {

// The scope an object path of a position belongs to (its first object).
Scope ScopeOf(const PathKinds& objectPath) {
    // Only the first object counts, however deep the path goes. An empty path or an unknown kind
    // has no scope, and both callers then answer nothing for it.
    const KindInfo* info = objectPath.empty() ? nullptr : FindKind(objectPath.front());
    return info == nullptr ? Scope::None : info->scope;
}

DefaultView ViewOf(const PathKinds& objectPath) {
    // Objects below a font share the font's view, since only the front of the path is tested.
    return !objectPath.empty() && objectPath.front() == kKindFont ? DefaultView::InForce
                                                                  : DefaultView::Any;
}

}  // namespace

std::optional<PositionValue> Store::CharacterValue(const std::string& content, size_t frib,
                                                   const std::string& objectPath,
                                                   uint16_t property) const {
    // A whole text is looked for first, then a compact one. Both hand a character state and a
    // paragraph state to CharacterValueIn, so the resolving is the same however the text is kept.
    // A path that cannot be spelled, an unknown text or a position past the end gives nullopt.
    const std::optional<PathKinds> path = PathTable::Spell(objectPath);
    if (!path) return std::nullopt;
    if (const Content* c = FindContent(content)) {
        if (frib >= c->fribs.size()) return std::nullopt;
        return CharacterValueIn(c->charAt[frib], ParagraphStateAt(*c, frib), *path, property);
    }
    CellPlace place;
    if (!CompactTextNamed(content, &place)) return std::nullopt;
    const Table& t = *grid_.Numbered(place.table);
    const CompactCell& cell = t.compact[place.row][place.col];
    // For a lone run fribCount is a length, not a number of fribs: a compact text of 5 bytes
    // answers at index 0 only.
    const size_t fribs = cell.LoneRun() ? 1 : cell.fribCount;
    if (frib >= fribs) return std::nullopt;
    // A lone run has its state in the cell's look. Otherwise the states are in the shared list,
    // offset by the cell's first frib: with fribFirst 100, frib 2 reads entry 102.
    const FormatState* chars = cell.LoneRun() ? CompactLook(place).runState
                                              : Fribs().State(cell.fribFirst + frib);
    return CharacterValueIn(chars, CompactParagraphStateAt(place, frib), *path, property);
}

std::optional<PositionValue> Store::CharacterValueIn(const FormatState* chars,
                                                     const FormatState* para,
                                                     const PathKinds& objectPath,
                                                     uint16_t property) const {
    // An empty path asks for what is stored at the character itself, so neither other layers nor
    // defaults are tried.
    if (objectPath.empty()) {
        const ObjectData* self = chars->Find(PathTable::kSelf);
        if (self != nullptr && self->props.count(property) != 0) {
            return PositionValue{self->props.at(property), true};
        }
        return std::nullopt;
    }
    // A paragraph object has no answer here, although the paragraph's state is at hand as a layer.
    if (ScopeOf(objectPath) != Scope::Character) return std::nullopt;
    return Resolve(tree_.Paths(), PositionLayers(chars, para, Scope::Character, false), objectPath,
                   property, ViewOf(objectPath), defaults_);
}

std::optional<PositionValue> Store::ParagraphValue(const std::string& content, size_t paragraph,
                                                   const std::string& objectPath,
                                                   uint16_t property) const {
    const std::optional<PathKinds> path = PathTable::Spell(objectPath);
    if (!path) return std::nullopt;
    const Content* c = FindContent(content);
    CellPlace place;
    if (c == nullptr && !CompactTextNamed(content, &place)) return std::nullopt;
    const size_t ended = c != nullptr ? c->paraStates.size() : 0;
    // paraStates has one entry for each ended paragraph, and the one still open is in paraState.
    // With three ended, 0 to 2 read paraStates, 3 reads paraState, and 4 gives null and thus no
    // answer.
    const FormatState* para = c == nullptr           ? CompactParagraphState(place, paragraph)
                              : paragraph < ended    ? c->paraStates[paragraph]
                              : paragraph == ended ? &c->paraState
                                                   : nullptr;
    if (para == nullptr) return std::nullopt;
    if (path->empty()) {
        // A stored value comes before the two worked-out answers below, which carry false where a
        // stored one carries true.
        const ObjectData* self = para->Find(PathTable::kSelf);
        if (self != nullptr && self->props.count(property) != 0) {
            return PositionValue{self->props.at(property), true};
        }
        if (property == kPropNoLocalFormat) {
            return PositionValue{Value::Word(para->HasAnyObject() ? 0 : 1), false};
        }
        if (property == kPropLocalRuler) {
            // The same rule as Derived uses for a style: a ruler object counts only if it has
            // tabs.
            const ObjectData* ruler =
                para->Find(tree_.Paths().FindChild(PathTable::kSelf, kKindRuler));
            return PositionValue{Value::Word(ruler != nullptr && ruler->tabs ? 1 : 0), false};
        }
        return std::nullopt;
    }
    if (ScopeOf(*path) != Scope::Paragraph) return std::nullopt;
    // No character state takes part, so a paragraph's answer does not depend on the runs in it.
    return Resolve(tree_.Paths(), PositionLayers(nullptr, para, Scope::Paragraph, false), *path,
                   property, DefaultView::Any, defaults_);
}

// Whole and compact texts are both reduced to a range in a frib list, so that one loop can count
// either. An unknown text counts 0.
size_t Store::ParagraphCount(const std::string& content) const {
    const FribList* fribs = nullptr;
    size_t first = 0, count = 0;
    if (const Content* c = FindContent(content)) {
        fribs = &c->fribs.List();
        first = c->fribs.First();
        count = c->fribs.size();
    } else if (CellPlace place; CompactTextNamed(content, &place)) {
        const Table& t = *grid_.Numbered(place.table);
        const CompactCell& cell = t.compact[place.row][place.col];
        // A lone run has no paragraph end, so it is one open paragraph. Its fribCount must not
        // reach the loop, being a length.
        if (cell.LoneRun()) return 1;
        fribs = &Fribs();
        first = cell.fribFirst;
        count = cell.fribCount;
    } else {
        return 0;
    }
    size_t ended = 0;
    bool open = false;
    // Each ParaEnd closes a paragraph, and `open` ends up saying whether anything follows the last
    // one. Text, end, text gives 1 + 1 = 2; text, end gives 1; an empty range gives 0.
    for (size_t i = first; i < first + count; ++i) {
        open = fribs->Kind(i) != FribKind::ParaEnd;
        ended += !open;
    }
    return ended + (open ? 1 : 0);
}

bool Store::SetReadCursor(const std::string& content, size_t frib) {
    Content* c = FindContent(content);
    // A position equal to the size is allowed: the cursor then stands behind the last frib.
    if (c == nullptr || frib > c->fribs.size()) return false;
    c->cursor = frib;
    c->cursorPinned = true;
    EndIdleWork();  // a compact cell's text is whole from now
    return true;
}

std::optional<size_t> Store::ReadCursor(const std::string& content) const {
    const Content* c = FindContent(content);  // a compact cell's text has no cursor
    return c == nullptr ? std::nullopt : c->cursor;
}

ContentAccess Store::Access(const std::string& content) const {
    // If the same text is selected at several levels, the innermost one decides.
    const Level* at = stack_.InnermostContent(content);
    if (at == nullptr) return ContentAccess::None;
    return at->reading ? ContentAccess::Read : ContentAccess::Write;
}

const Node* Store::FindStyle(const std::string& name) const {
    return names_.Style(name);
}

}  // namespace qphost
