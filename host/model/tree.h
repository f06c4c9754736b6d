// The object tree: nodes, the text contents they stand for, and the verbs
// stored at them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/model/frib_list.h"
#include "host/model/frib_range.h"
#include "host/model/object_data.h"
#include "host/model/state_pool.h"

namespace qphost {

struct Named;
struct GridObject;
struct Node;


// A verb the model only keeps: where it came, as traced, and whether the
// model knows it at all.
struct StoredCommand {
    PathId objectPath;
    std::string text;
    bool unmodelled;
};

// The character state per frib, as an indexable view of the fribs.
class StateView {
public:
    explicit StateView(const FribRange* fribs) : fribs_(fribs) {}
    StateView(const StateView&) = delete;
    StateView& operator=(const StateView&) = delete;
    const FormatState* operator[](size_t i) const { return fribs_->State(i); }
    size_t size() const { return fribs_->size(); }
    void clear() {}  // the fribs' clear empties it
private:
    const FribRange* fribs_;
};

// A text content: fribs, each with the character state it was written
// in, and the paragraph ends with their paragraphs' states; the running
// states; the read cursor. The states are the store's StatePool's. (RecycleContent
// empties every member: a new one is emptied there too.)
struct Content {
    std::string name;
    Node* owner = nullptr;  // the layout whose 106 this is, or null
    FribRange fribs;  // in the contents' list (ContentList)
    StateView charAt{&fribs};  // per frib
    // The fribs as whole Frib values (ContentFribs), built when asked
    // and rebuilt in place when the fribs changed since.
    mutable std::unique_ptr<std::vector<Frib>> wholeView;
    mutable uint64_t wholeGeneration = 0;
    std::vector<size_t> paraEnds;               // the paragraph ends' fribs, in order
    std::vector<const FormatState*> paraStates;  // per paragraph end
    FormatState charState;
    FormatState paraState;
    StatePtr charSnap;  // charState as a snapshot; null when stale
    StatePtr paraSnap;
    std::optional<size_t> cursor;
    bool cursorPinned = false;  // placed by SetReadCursor, not yet opened
    std::vector<StoredCommand> commands;
    size_t slot = 0;             // its place in contents_
    std::vector<Node*> aliases;  // the nodes that stand for it

    // As a new one: every member as Content() has it, its fribs as Bind
    // leaves them.
    void Reset() {
        name.clear();
        owner = nullptr;
        wholeView.reset();
        wholeGeneration = 0;
        EmptyStates();
        cursorPinned = false;
        commands.clear();
        slot = 0;
        aliases.clear();
    }
    // Its paragraph ends, running states and cursor emptied (its fribs
    // are the caller's to empty).
    void EmptyStates() {
        paraEnds.clear();
        paraStates.clear();
        charState.Clear();
        paraState.Clear();
        charSnap.reset();
        paraSnap.reset();
        cursor.reset();
    }
};

// (ObjectTree::Recycle resets every member: a new one is reset there too.)
struct Node {
    uint16_t kind = 0;
    Node* parent = nullptr;
    FormatState objects;                                    // PathTable::kSelf is the node itself
    std::map<std::string, std::unique_ptr<Node>> children;  // by relative path
    PathId parentObject = PathTable::kSelf;  // the object of the parent it hangs from
    std::string segment;       // "18:Text1", "6(24,3)"
    Content* content = nullptr;
    std::vector<StoredCommand> commands;
    Named* named = nullptr;      // the named object this node is, if any
    GridObject* grid = nullptr;  // the row, column or cell of a table it is, if any
};

}  // namespace qphost
