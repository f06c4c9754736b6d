/*
 * Searches the selection stack from the innermost level outwards, passing over failed levels, for
 * a level with a content or for the path of the selected object.
 */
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

std::string SelectionStack::Path(const ObjectTree& tree) const {
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        // With a failed level on top, the path is that of the nearest level below that succeeded.
        if (!it->failed()) {
            return JoinPath(tree.PathOf(it->node), tree.Paths().Text(it->objectPath));
        }
    }
    return std::string();
}

}  // namespace qphost
