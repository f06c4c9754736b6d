/*
 * Records commands as text at the innermost selection, and reports failures and unmodelled verbs
 * with its path. Logged and Generic both store through StoreCommand and answer 1; Generic also
 * notes the verb's name.
 */
#include "host/model/check_log.h"

#include "host/codec/trace_format.h"
#include "host/model/object_tree.h"
#include "host/model/selection_stack.h"
#include "host/model/verb_table.h"

namespace qphost {

void CheckLog::Clear() {
    unmodelled_.clear();
    seen_.clear();
}

void CheckLog::Fail(const std::string& what) const {
    if (sink_) sink_(what + " at \"" + stack_.Path(tree_) + "\"");
}

void CheckLog::NoteUnmodelled(const std::string& what) {
    std::string entry = what + " @ " + stack_.Path(tree_);
    // seen_ decides whether the entry is new; unmodelled_ keeps the order of arrival, which the
    // set loses.
    if (seen_.insert(entry).second) unmodelled_.push_back(entry);
}

namespace {

std::string CommandText(const Command& c) {
    std::string text = VerbName(c.verb);
    for (const Value& v : c.args) text += ' ' + FormatTraceValue(v);
    return text;
}

}  // namespace

void CheckLog::StoreCommand(const Command& c, bool unmodelled) {
    Level root = SelectionStack::LevelOf(&tree_.Root());
    const Level& level = stack_.Empty() ? root : stack_.Top();
    StoredCommand command{level.objectPath, CommandText(c), unmodelled};
    // At a text position the command goes to the content, with the object path beside it; without
    // a content it falls to the node.
    if (level.scope != Scope::None && level.content != nullptr) {
        level.content->commands.push_back(std::move(command));
    } else {
        level.node->commands.push_back(std::move(command));
    }
}

uint16_t CheckLog::Logged(const Command& c, Responses*) {
    StoreCommand(c, false);
    return 1;
}

uint16_t CheckLog::Generic(const Command& c, Responses*) {
    StoreCommand(c, true);
    NoteUnmodelled(VerbName(c.verb));
    return 1;
}

}  // namespace qphost
