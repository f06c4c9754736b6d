/*
 * Makes, finds, reuses and walks the nodes of the object tree. A child sits in its parent's map
 * under the text Key builds, and also keeps its parentObject and segment, so PathOf can rebuild
 * going up the path that Walk builds going down. Recycle hands emptied nodes, map entry included,
 * to later Child calls. Nodes hold path ids, so Clear replaces the tree and the path table
 * together.
 */
#include "host/model/object_tree.h"

#include "host/model/object_data.h"

namespace qphost {

void ObjectTree::Clear() {
    root_ = std::make_unique<Node>();
    paths_.Clear();
    spare_.clear();
}

std::string ObjectTree::Key(PathId parentObject, const std::string& segment) const {
    return JoinPath(paths_.Text(parentObject), segment);
}

Node* ObjectTree::Child(Node* parent, PathId parentObject, const std::string& segment,
                        uint16_t kind) {
    const std::string relative = Key(parentObject, segment);
    // lower_bound rather than find, so that the same iterator serves as the insertion hint when
    // the key is missing.
    auto found = parent->children.lower_bound(relative);
    bool made = false;
    if (found == parent->children.end() || found->first != relative) {
        if (spare_.empty()) {
            found = parent->children.emplace_hint(found, relative, nullptr);
        } else {
            NodeMap::node_type spare = std::move(spare_.back());
            spare_.pop_back();
            // A key can be changed only while its entry is outside a map, hence before the insert.
            spare.key() = relative;
            found = parent->children.insert(found, std::move(spare));
        }
        made = true;
    }
    std::unique_ptr<Node>& slot = found->second;
    if (!slot) {
        slot = std::make_unique<Node>();
        made = true;
    }
    // A node that was already there keeps its own kind, whatever `kind` asks for.
    if (made) {
        slot->kind = kind;
        slot->parent = parent;
        slot->parentObject = parentObject;
        slot->segment = segment;
    }
    return slot.get();
}

void ObjectTree::Recycle(NodeMap& children, NodeMap::iterator it) {
    constexpr size_t kSpareNodes = 16;
    if (it == children.end()) return;
    NodeMap::node_type taken = children.extract(it);
    // A node not kept is destroyed on return with all its children.
    if (spare_.size() >= kSpareNodes || !taken.mapped() || !taken.mapped()->children.empty()) return;
    // As a new one, its segment's room kept.
    Node& node = *taken.mapped();
    // Child fills in only kind, parent, parentObject and segment, so whatever else a node holds
    // must be reset here or it would carry over into its next use.
    node.kind = 0;
    node.parent = nullptr;
    node.objects.Clear();
    node.parentObject = PathTable::kSelf;
    node.segment.clear();
    node.content = nullptr;
    node.commands.clear();
    node.named = nullptr;
    node.grid = nullptr;
    spare_.push_back(std::move(taken));
}

std::string ObjectTree::PathOf(const Node* node) const {
    if (node->parent == nullptr) return std::string();
    return JoinPath(PathOf(node->parent), Key(node->parentObject, node->segment));
}

void ObjectTree::Walk(const std::function<void(const Node&, const std::string&)>& visit) const {
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& n,
                                                                   const std::string& path) {
        visit(n, path);
        for (const auto& child : n.children) walk(*child.second, JoinPath(path, child.first));
    };
    walk(*root_, std::string());
}

}  // namespace qphost
