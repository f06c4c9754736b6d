// The selection stack the verbs act on: one level a SELECT, each the object
// it selected (a node, an object below it, a text position) or a failed
// selection that absorbs every command until its DESELECT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/model/catalogue.h"
#include "host/model/path_table.h"

namespace qphost {

class ObjectTree;
struct Node;
struct Content;

struct Level {
    Node* node = nullptr;  // null: a failed selection
    PathId objectPath = PathTable::kSelf;
    Content* content = nullptr;  // the content of a text position
    bool contentLevel = false;   // the position itself (the content's selection)
    Scope scope = Scope::None;   // a position object: character or paragraph
    bool reading = false;
    bool localView = false;
    bool maskRead = false;  // the side mask was read at this level
    bool failed() const { return node == nullptr; }
};

class SelectionStack {
public:
    // A level that selects `node` itself.
    static Level LevelOf(Node* node) {
        Level level;
        level.node = node;
        return level;
    }

    // No filter nests this deep; the bound keeps paths short.
    static constexpr size_t kMaxDepth = 64;

    void Clear() { levels_.clear(); }
    size_t Depth() const { return levels_.size(); }
    bool Empty() const { return levels_.empty(); }
    bool Full() const { return levels_.size() >= kMaxDepth; }
    void Push(Level level) { levels_.push_back(std::move(level)); }
    // A failed selection.
    void PushAbsorbing() { levels_.emplace_back(); }
    void Pop() { levels_.pop_back(); }
    // Whether the innermost level is a failed selection.
    bool Absorbing() const { return !levels_.empty() && levels_.back().failed(); }
    Level& Top() { return levels_.back(); }
    const Level& Top() const { return levels_.back(); }
    Level& At(size_t i) { return levels_[i]; }
    const Level& At(size_t i) const { return levels_[i]; }
    std::vector<Level>::iterator begin() { return levels_.begin(); }
    std::vector<Level>::iterator end() { return levels_.end(); }
    std::vector<Level>::const_iterator begin() const { return levels_.begin(); }
    std::vector<Level>::const_iterator end() const { return levels_.end(); }

    // The innermost level of a content (a text position or below), or null;
    // with a name, of the content of that name.
    const Level* InnermostContent() const;
    const Level* InnermostContent(const std::string& name) const;
    // The path of the innermost selected object ("" when nothing is).
    std::string Path(const ObjectTree& tree) const;

private:
    std::vector<Level> levels_;
};

}  // namespace qphost
