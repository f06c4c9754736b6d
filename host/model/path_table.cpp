/*
 * Interns object paths, so that two equal paths in one table have the same id and compare as
 * integers. Child is where entries are added, and Join builds on it; FindChild and the Find
 * overloads look up without adding. A parent is made before its children, so following Parent ends
 * at kSelf, and the stored depth tells Under and Below how far to climb.
 */
#include "host/model/path_table.h"

#include <algorithm>
#include <charconv>

namespace qphost {

void PathTable::Clear() {
    entries_.assign(1, Entry{kSelf, 0, 0});
    children_.clear();
}

PathId PathTable::Child(PathId parent, uint16_t kind) {
    // The new id is the index the entry is about to get, so the map and the vector must grow
    // together. A known path leaves both as they are.
    auto made = children_.try_emplace(Key(parent, kind), static_cast<PathId>(entries_.size()));
    if (made.second) entries_.push_back(Entry{parent, kind, entries_[parent].depth + 1});
    return made.first->second;
}

PathId PathTable::Join(PathId base, PathId relative) {
    // Recursion rebuilds `relative` from its top: joining "37/76" to "28" makes "28/37" first,
    // then "28/37/76".
    if (relative == kSelf) return base;
    return Child(Join(base, Parent(relative)), Kind(relative));
}

std::optional<PathId> PathTable::FindChild(PathId parent, uint16_t kind) const {
    auto it = children_.find(Key(parent, kind));
    if (it == children_.end()) return std::nullopt;
    return it->second;
}

std::optional<PathId> PathTable::Find(PathId base, const PathKinds& relative) const {
    PathId at = base;
    for (uint16_t kind : relative) {
        std::optional<PathId> next = FindChild(at, kind);
        if (!next) return std::nullopt;
        at = *next;
    }
    return at;
}

std::optional<PathId> PathTable::Find(std::string_view text) const {
    std::optional<PathKinds> kinds = Spell(text);
    if (!kinds) return std::nullopt;
    return Find(kSelf, *kinds);
}

std::optional<PathKinds> PathTable::Spell(std::string_view text) {
    PathKinds kinds;
    if (text.empty()) return kinds;
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        // Digits without a leading zero (the number 0 alone excepted).
        if (p == end || *p < '0' || *p > '9' || (*p == '0' && p + 1 != end && p[1] != '/')) {
            return std::nullopt;
        }
        uint16_t kind = 0;
        auto read = std::from_chars(p, end, kind);
        // Numbers above 65535 do not fit an object number and are refused here.
        if (read.ec != std::errc()) return std::nullopt;
        kinds.push_back(kind);
        p = read.ptr;
        if (p == end) return kinds;
        if (*p != '/') return std::nullopt;
        // After a trailing '/', as in "28/", the loop starts again at the end and refuses the
        // text.
        ++p;
    }
}

PathKinds PathTable::Kinds(PathId path) const {
    PathKinds kinds(Depth(path));
    for (size_t i = kinds.size(); i-- > 0; path = Parent(path)) kinds[i] = Kind(path);
    return kinds;
}

std::string PathTable::Text(PathId path) const {
    std::string text;
    AppendText(path, &text);
    return text;
}

void PathTable::AppendText(PathId path, std::string* text) const {
    if (path == kSelf) return;
    AppendText(Parent(path), text);
    if (!text->empty()) text->push_back('/');
    // An object number has at most five digits, so the conversion cannot run out of room.
    char digits[8];
    text->append(digits, std::to_chars(digits, digits + sizeof digits, Kind(path)).ptr);
}

PathId PathTable::Ancestor(PathId path, uint32_t depth) const {
    while (Depth(path) > depth) path = Parent(path);
    return path;
}

bool PathTable::Under(PathId path, PathId prefix) const {
    return Depth(path) >= Depth(prefix) && Ancestor(path, Depth(prefix)) == prefix;
}

std::optional<PathId> PathTable::Below(PathId path, PathId prefix) const {
    if (Depth(path) <= Depth(prefix)) return std::nullopt;
    // For "37/76/384" and prefix "37" this is "37/76"; its parent must be the prefix, or the path
    // lies in another branch.
    const PathId next = Ancestor(path, Depth(prefix) + 1);
    if (Parent(next) != prefix) return std::nullopt;
    return next;
}

}  // namespace qphost
