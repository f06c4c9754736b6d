// The document model that command blocks build: a tree of objects, text
// contents of fribs with positional formatting, roots, and the selection
// stack the verbs act on.
//
// Objects. A SELECT with a name or ids makes (or finds) a tree node under
// the selected object ("522/84/18:Text1", "6(24,3)"); a SELECT of a bare
// object number is a sub-object of the node, kept in the node's FormatState
// under its object path ("2/210" is sub-object "2/210" of the document
// node). The kind catalogue (catalogue.h) says which ids do not address
// (SELECT(28, 1) is "28") and which kinds are views (543).
//
// Text positions. The innermost selection of a content (18 by name, or 106
// of a layout) is its text position. Objects of character scope selected
// there (28, 463, 462, 196 and their sub-objects) act on the content's
// running character state, which every later frib snapshots; objects of
// paragraph scope (146, 118, 174, 414, 37, 152, 432, 355) act on the current
// paragraph, whose state the paragraph end (verb 35) snapshots and the next
// paragraph starts from. Properties 9 and 39 of the position itself are the
// paragraph and character style names.
//
// Reading. A content opened for reading (qphost.h, SetReadCursor) answers
// from the snapshots at its cursor; values in force resolve local, then the
// character style, then the paragraph style, then the document defaults
// (1/45, and 522/131 for the language), then the host defaults.
//
// A SELECT of a content (18 or 106) by an unknown name fails but still
// pushes a level that absorbs every command until its DESELECT (each
// answered 0); so does a SELECT below 64 levels (a check failure).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/codec/command.h"
#include "host/model/catalogue.h"
#include "host/model/host_defaults.h"
#include "host/model/object_data.h"
#include "host/qphost.h"

namespace qphost {

struct Layer;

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
    // A conversion starts: read cursors are dropped; `exporting` makes
    // contents with a cursor selected for reading.
    void BeginConversion(bool exporting);

    // Executes one command, appending its responses; returns the answer.
    uint16_t Execute(const Command& command, Responses* responses);

    size_t Depth() const { return stack_.size(); }
    void ResetSelection() { stack_.clear(); }
    // Path of the innermost selected object ("" when nothing is selected).
    std::string CurrentPath() const;
    void Clear();

    // Read access to the tree.
    std::vector<std::string> ContentNames() const;
    const std::vector<Frib>* ContentFribs(const std::string& name) const;
    const std::vector<RootEntry>& Roots() const { return roots_; }
    std::vector<std::string> Paths() const;
    const Value* Property(const std::string& path, uint16_t property) const;
    std::map<uint16_t, Value> Properties(const std::string& path) const;
    const Value* ArrayProperty(const std::string& path, uint16_t property, uint16_t index) const;
    const std::vector<std::string>& Unmodelled() const { return unmodelled_; }

    // Read access to the model (qphost.h describes them).
    std::optional<PositionValue> CharacterValue(const std::string& content, size_t frib,
                                                const std::string& objectPath,
                                                uint16_t property) const;
    std::optional<PositionValue> ParagraphValue(const std::string& content, size_t paragraph,
                                                const std::string& objectPath,
                                                uint16_t property) const;
    size_t ParagraphCount(const std::string& content) const;
    bool SetReadCursor(const std::string& content, size_t frib);
    std::optional<size_t> ReadCursor(const std::string& content) const;
    ContentAccess Access(const std::string& content) const;
    std::string Dump() const;      // dump.cpp
    std::string TextView() const;  // text_view.cpp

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
    uint16_t DoList(const Command& c, Responses* r);
    uint16_t DoInsert(const Command& c, Responses* r);
    uint16_t DoItem(const Command& c, Responses* r);
    uint16_t DoLogged(const Command& c, Responses* r);
    uint16_t DoGeneric(const Command& c, Responses* r);

    // ---- named objects (store_objects.cpp) ----
    // What a name embedded in a text (verb 55) places there.
    enum class EmbeddedKind : uint8_t {
        Unknown, PageLayout, Frame, Table, ParallelColumns, Footnote, CommentNote
    };
    EmbeddedKind EmbeddedKindOf(const std::string& name) const;
    // ---- end of named objects ----

    // ---- export reading (store_read.cpp) ----
    // ---- end of export reading ----

private:
    struct Node;
    using StatePtr = std::shared_ptr<const FormatState>;

    // A verb the model only keeps: where it came, as traced, and whether the
    // model knows it at all.
    struct StoredCommand {
        std::string objectPath;
        std::string text;
        bool unmodelled;
    };

    // A text content: fribs, each with the character state it was written
    // in (and a paragraph end with its paragraph's state); the running
    // states; the read cursor.
    struct Content {
        std::string name;
        Node* owner = nullptr;  // the layout whose 106 this is, or null
        std::vector<Frib> fribs;
        std::vector<StatePtr> charAt;
        std::vector<StatePtr> paraAt;  // null but for paragraph ends
        FormatState charState;
        FormatState paraState;
        StatePtr charSnap;  // charState as a snapshot; null when stale
        StatePtr paraSnap;
        std::optional<size_t> cursor;
        bool cursorPinned = false;  // placed by SetReadCursor, not yet opened
        std::vector<StoredCommand> commands;
    };
    struct Node {
        uint16_t kind = 0;
        std::string path;
        FormatState objects;  // "" is the node itself
        std::map<std::string, std::unique_ptr<Node>> children;  // by relative path
        std::string parentObject;  // the object path of the parent it hangs from
        std::string segment;       // "18:Text1", "6(24,3)"
        Content* content = nullptr;
        std::vector<StoredCommand> commands;
    };
    struct Level {
        Node* node = nullptr;  // null: a failed selection
        std::string objectPath;
        Content* content = nullptr;  // the content of a text position
        bool contentLevel = false;   // the position itself (the content's selection)
        Scope scope = Scope::None;   // a position object: character or paragraph
        bool reading = false;
        bool localView = false;
        bool maskRead = false;  // the side mask was read at this level
        bool failed() const { return node == nullptr; }
    };
    // What a property verb acts on.
    struct Target {
        Level* level = nullptr;
        FormatState* state = nullptr;        // where writes go; null: read-only
        const FormatState* local = nullptr;  // local values
        std::string objectPath;
        uint16_t kind = 0;
        bool position = false;  // the text position itself
    };

    Level RootLevel();
    Node* ChildNode(Node* parent, const std::string& parentObject, const std::string& segment,
                    uint16_t kind);
    Content* FindContent(const std::string& name) const;
    Content* AddContent(const std::string& name);
    const Level* InnermostContentLevel() const;
    Target MakeTarget(Level& level);
    bool Writable(const Target& t, const char* verb);
    void Changed(const Level& level);
    static StatePtr Snapshot(const FormatState& state, StatePtr* cache);
    uint16_t AppendFrib(const Command& c, FribKind kind, bool needsText);
    std::string NewName(const std::string& prefix);
    void Fail(const std::string& what);
    void NoteUnmodelled(const std::string& what);
    void NoteProperty(const Target& t, uint16_t property);
    void StoreCommand(Level& level, const std::string& text, bool unmodelled);

    // Properties (store_props.cpp).
    uint16_t SetOne(Target& t, uint16_t property, const Value& value);
    void RevertOne(Target& t, uint16_t property);
    std::optional<PositionValue> Get(const Target& t, uint16_t property) const;
    std::vector<Layer> Layers(const Target& t) const;
    std::vector<Layer> PositionLayers(const FormatState* charState, const FormatState* paraState,
                                      Scope scope, bool localView) const;
    const Node* FindStyle(const std::string& name) const;
    const FormatState* ParagraphStateAt(const Content& c, size_t frib) const;
    const std::vector<TabStop>* RulerInForce(const Target& t) const;

    HostDefaults defaults_;
    FailureSink fail_;
    bool exporting_ = false;
    std::unique_ptr<Node> root_;
    std::map<std::string, Node*> nodes_;  // by path
    std::vector<std::unique_ptr<Content>> contents_;
    std::map<std::string, Content*> contentByName_;
    std::map<std::string, Node*> styles_;  // by name
    std::vector<RootEntry> roots_;
    std::vector<Level> stack_;
    std::map<std::string, uint32_t> nameCounters_;
    std::vector<std::string> unmodelled_;
    std::set<std::string> unmodelledSeen_;

    friend class DumpWriter;
    friend class TextViewWriter;
};

}  // namespace qphost
