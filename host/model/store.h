// The generic document store that command blocks build: a tree of objects
// keyed by selection path, each with a kind (object number), a property
// store (typed values, arrays by index) and the commands it does not model;
// text contents holding fribs; the ordered root list; the selection stack.
//
// Selection: SELECT pushes the object named by its arguments under the one
// selected (created on demand); DESELECT pops. SELECT of a text content (18
// or 106) by an unknown name fails but still pushes a level that absorbs
// every command until its DESELECT (each answered 0).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/codec/command.h"
#include "host/model/host_defaults.h"
#include "host/qphost.h"

namespace qphost {

class Store {
public:
    using Responses = std::vector<Value>;
    using FailureSink = std::function<void(const std::string&)>;

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Where check failures (misuse by the filter) are reported.
    void SetFailureSink(FailureSink sink) { fail_ = std::move(sink); }
    void SetBaseFoundry(uint16_t baseFoundry) { defaults_.SetBaseFoundry(baseFoundry); }

    // Executes one command, appending its responses; returns the answer.
    uint16_t Execute(const Command& command, Responses* responses);

    size_t Depth() const { return stack_.size(); }
    void ResetSelection() { stack_.clear(); }
    // Path of the innermost selected object ("" when nothing is selected).
    std::string CurrentPath() const;
    void Clear();

    // Read access.
    std::vector<std::string> ContentNames() const;
    const std::vector<Frib>* ContentFribs(const std::string& name) const;
    const std::vector<RootEntry>& Roots() const { return roots_; }
    std::vector<std::string> Paths() const;
    const Value* Property(const std::string& path, uint16_t property) const;
    std::map<uint16_t, Value> Properties(const std::string& path) const;
    const Value* ArrayProperty(const std::string& path, uint16_t property, uint16_t index) const;
    const std::vector<std::string>& Unmodelled() const { return unmodelled_; }

    // Verb handlers (the verb table in verb_table.cpp names them).
    uint16_t DoSelect(const Command& c, Responses* r);
    uint16_t DoDeselect(const Command& c, Responses* r);
    uint16_t DoSetProp(const Command& c, Responses* r);
    uint16_t DoGetProp(const Command& c, Responses* r);
    uint16_t DoWhy(const Command& c, Responses* r);
    uint16_t DoRevert(const Command& c, Responses* r);
    uint16_t DoSetArray(const Command& c, Responses* r);
    uint16_t DoGetArray(const Command& c, Responses* r);
    uint16_t DoSetAll(const Command& c, Responses* r);
    uint16_t DoNamedProp(const Command& c, Responses* r);
    uint16_t DoCreate(const Command& c, Responses* r);
    uint16_t DoRoot(const Command& c, Responses* r);
    uint16_t DoEnum(const Command& c, Responses* r);
    uint16_t DoText(const Command& c, Responses* r);
    uint16_t DoPara(const Command& c, Responses* r);
    uint16_t DoTab(const Command& c, Responses* r);
    uint16_t DoHardSpace(const Command& c, Responses* r);
    uint16_t DoBreak(const Command& c, Responses* r);
    uint16_t DoEmbed(const Command& c, Responses* r);
    uint16_t DoClear(const Command& c, Responses* r);
    uint16_t DoGoToEnd(const Command& c, Responses* r);
    uint16_t DoMark(const Command& c, Responses* r);
    uint16_t DoLogged(const Command& c, Responses* r);
    uint16_t DoGeneric(const Command& c, Responses* r);

private:
    struct Content {
        std::string name;
        std::vector<Frib> fribs;
    };
    struct Node {
        uint16_t kind = 0;
        std::string path;
        std::map<std::string, std::unique_ptr<Node>> children;
        std::map<uint16_t, Value> props;
        std::map<std::pair<uint16_t, uint16_t>, Value> arrays;
        Content* content = nullptr;         // the anonymous content of a 106
        std::vector<std::string> commands;  // stored as they came, unmodelled
    };
    struct Level {
        Node* node;
        Content* content;
        bool failed;
    };

    Node* Current();
    const Node* FindNode(const std::string& path) const;
    Node* Child(Node* parent, uint16_t kind, const std::string& segment);
    Content* FindContent(const std::string& name);
    Content* AddContent(const std::string& name);
    Content* InnermostContent();
    uint16_t AppendFrib(const Command& c, FribKind kind, bool needsText);
    std::string NewName(const std::string& prefix);
    void Fail(const std::string& what);
    void NoteUnmodelled(const std::string& what);

    HostDefaults defaults_;
    FailureSink fail_;
    std::unique_ptr<Node> root_;
    std::map<std::string, Node*> byPath_;
    std::vector<std::unique_ptr<Content>> contents_;
    std::map<std::string, Content*> contentByName_;
    std::vector<RootEntry> roots_;
    std::vector<Level> stack_;
    std::map<std::string, uint32_t> nameCounters_;
    std::vector<std::string> unmodelled_;
    std::set<std::string> unmodelledSeen_;
};

}  // namespace qphost
