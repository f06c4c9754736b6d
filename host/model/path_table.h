// Object paths ("" the point itself, "28", "28/53", "37/76/384") as small
// ids: each path is its parent's id and the object number of its last
// segment, made once per store. The ids of one table index every format
// state of its store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qphost {

using PathId = uint32_t;

// The object numbers of a path from the point down: a path named by
// numbers, which the table may hold or not.
using PathKinds = std::vector<uint16_t>;

class PathTable {
public:
    static constexpr PathId kSelf = 0;  // ""

    PathTable() { Clear(); }
    // Holds "" alone again: every id but kSelf is void.
    void Clear();

    // The path `kind` below `parent`, made on first use.
    PathId Child(PathId parent, uint16_t kind);
    // `relative` below `base` (kSelf is the identity).
    PathId Join(PathId base, PathId relative);

    // Lookups that make nothing: a path the table does not hold is below
    // no state's objects.
    std::optional<PathId> FindChild(PathId parent, uint16_t kind) const;
    std::optional<PathId> Find(PathId base, const PathKinds& relative) const;
    // Decimal object numbers joined by '/', as Text writes them.
    std::optional<PathId> Find(std::string_view text) const;
    static std::optional<PathKinds> Spell(std::string_view text);

    PathId Parent(PathId path) const { return entries_[path].parent; }
    // The object number of the last segment (0 for "").
    uint16_t Kind(PathId path) const { return entries_[path].kind; }
    uint32_t Depth(PathId path) const { return entries_[path].depth; }
    PathKinds Kinds(PathId path) const;
    std::string Text(PathId path) const;

    // Whether `path` is `prefix` or below it.
    bool Under(PathId path, PathId prefix) const;
    // The path one segment below `prefix` on the way to `path`; none when
    // `path` is not strictly below `prefix`.
    std::optional<PathId> Below(PathId path, PathId prefix) const;

private:
    struct Entry {
        PathId parent;
        uint16_t kind;
        uint32_t depth;
    };
    static uint64_t Key(PathId parent, uint16_t kind) { return (uint64_t{parent} << 16) | kind; }
    PathId Ancestor(PathId path, uint32_t depth) const;
    void AppendText(PathId path, std::string* text) const;

    std::vector<Entry> entries_;
    std::unordered_map<uint64_t, PathId> children_;
};

}  // namespace qphost
