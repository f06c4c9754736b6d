// The verbs of the name registry: creates (v21), enumerations (v32), items
// added to bookmarks, user fields and a layout's frames (v7), style queries
// (v30), mark look-ups (v93), marks (v68) and their lists (v110), and a
// graphic's picture (v13, v102) and its size in its frame (v104).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/codec/command.h"
#include "host/model/named.h"

namespace qphost {

class CheckLog;
class TableVerbs;
class NameRegistry;
class ObjectTree;
class SelectionStack;
class TextVerbs;
struct Content;
struct Level;
struct Node;

class NameVerbs {
public:
    using Responses = std::vector<Value>;

    // What the verbs need of the rest of the model.
    class Host {
    public:
        // A new name from `prefix`, past every name taken.
        virtual std::string NewName(std::string_view prefix) = 0;
        // The footnotes in document order.
        virtual std::vector<std::string> FootnoteOrder() const = 0;
        // The table a level is (its content or its layout), or null.
        virtual Table* TableAt(const Level& level) const = 0;
        // A new content of that name; a node made to stand for a content.
        virtual Content* AddContent(const std::string& name) = 0;
        virtual void AttachContent(Node* node, Content* content) = 0;
        // A named object added to the registry (into *holder when given).
        virtual Named* AddNamed(NamedRole role, uint16_t createKind, const std::string& name,
                                Node* node, std::unique_ptr<Named>* holder) = 0;
        virtual Named* FindNamed(uint16_t selectKind, const std::string& name) = 0;
        // The grid of a new table or set of parallel columns.
        virtual Table* MakeTable(Named* named, bool parallel) = 0;

    protected:
        ~Host() = default;
    };

    NameVerbs(NameRegistry& names, const SelectionStack& stack, ObjectTree& tree,
              const std::vector<RootEntry>& roots, CheckLog& checks, TextVerbs& text,
              TableVerbs& tables, Host& host)
        : names_(names), stack_(stack), tree_(tree), roots_(roots), checks_(checks), text_(text),
          tables_(tables), host_(host) {}

    uint16_t Create(const Command& c, Responses* r);
    uint16_t Enum(const Command& c, Responses* r);
    uint16_t AddItem(const Command& c, Responses* r);
    uint16_t QueryStyle(const Command& c, Responses* r);
    uint16_t Lookup(const Command& c, Responses* r);
    uint16_t Mark(const Command& c, Responses* r);
    uint16_t ListMarks(const Command& c, Responses* r);
    // Verbs 13 and 102 at a graphic: recorded, and kept for the linked-file
    // answers (379, 380).
    uint16_t Picture(const Command& c, Responses* r);
    // Verb 104 (w code, l pct, l, l, w ratio): longs 0, 1 = the picture's
    // width and height.
    uint16_t PictureSize(const Command& c, Responses* r);

private:
    // The node and object path a create hangs its object from.
    Node* CreateParent(PathId* objectPath);
    // The creates the registry knows; 0 (nothing done) for any other form.
    uint16_t CreateNamed(const Command& c, Responses* r);
    // The frame of the selection below stack_.At(index): the nearest layout
    // level under it.
    const Named* FrameBelow(size_t index) const;
    // A picture's width and height in `frame` by size code (and percent).
    static std::pair<uint32_t, uint32_t> FrameSize(const Named* frame, uint16_t code,
                                                   uint32_t percent);

    NameRegistry& names_;
    const SelectionStack& stack_;
    ObjectTree& tree_;
    const std::vector<RootEntry>& roots_;
    CheckLog& checks_;
    TextVerbs& text_;
    TableVerbs& tables_;  // the table forms of v93 and v68
    Host& host_;
};

}  // namespace qphost
