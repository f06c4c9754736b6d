#include "host/model/selection_stack.h"

#include "host/model/object_tree.h"

namespace qphost {

const Level* SelectionStack::InnermostContent() const {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        if (!it->failed() && it->content != nullptr) return &*it;
    }
    return nullptr;
}

const Level* SelectionStack::InnermostContent(const std::string& name) const {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        if (!it->failed() && it->content != nullptr && it->content->name == name) return &*it;
    }
    return nullptr;
}

std::string SelectionStack::Path() const {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        if (!it->failed()) return JoinPath(ObjectTree::PathOf(it->node), it->objectPath);
    }
    return std::string();
}

}  // namespace qphost
