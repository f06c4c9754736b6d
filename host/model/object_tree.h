// The object tree's nodes: the root, children made on first use by their key
// in the parent, emptied nodes kept for reuse, and node paths.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/model/tree.h"

namespace qphost {

class ObjectTree {
public:
    using NodeMap = std::map<std::string, std::unique_ptr<Node>>;

    ObjectTree() { Clear(); }
    ObjectTree(const ObjectTree&) = delete;
    ObjectTree& operator=(const ObjectTree&) = delete;

    // A new tree: a root alone, no nodes kept for reuse.
    void Clear();
    Node& Root() { return *root_; }
    const Node& Root() const { return *root_; }

    // The object paths of the tree's format states.
    PathTable& Paths() { return paths_; }
    const PathTable& Paths() const { return paths_; }

    // The key of a child in its parent's children: the segment below the
    // node itself, else the object's path joined with it.
    std::string Key(PathId parentObject, const std::string& segment) const;
    // The child of `parent` at (parentObject, segment), made of `kind` when
    // there is none.
    Node* Child(Node* parent, PathId parentObject, const std::string& segment, uint16_t kind);
    // Takes a node out of its parent's children; one without children is
    // kept, emptied, for the next node Child makes (a few are kept).
    void Recycle(NodeMap& children, NodeMap::iterator it);

    // A node's path ("522/84/6:Table1/106"), from its parents' segments.
    std::string PathOf(const Node* node) const;
    // Visits every node with its path, parents first.
    void Walk(const std::function<void(const Node&, const std::string&)>& visit) const;

private:
    std::unique_ptr<Node> root_;
    PathTable paths_;
    std::vector<NodeMap::node_type> spare_;  // emptied nodes, with their map entries
};

}  // namespace qphost
