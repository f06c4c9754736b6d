// The document model that command blocks build: a tree of objects, text
// contents of fribs with positional formatting, roots, and the selection
// stack the verbs act on. The store holds the model's parts and dispatches
// each verb to the component that owns it (verb_table.cpp), and gives the
// components what crosses them (their Host interfaces). MODEL.md describes
// each verb.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/codec/command.h"
#include "host/model/catalogue.h"
#include "host/model/check_log.h"
#include "host/model/cell_places.h"
#include "host/model/content_list.h"
#include "host/model/footnote_order.h"
#include "host/model/frib_list.h"
#include "host/model/grid.h"
#include "host/model/name_registry.h"
#include "host/model/name_verbs.h"
#include "host/model/named.h"
#include "host/model/tree.h"
#include "host/model/host_defaults.h"
#include "host/model/object_data.h"
#include "host/model/object_tree.h"
#include "host/model/property_verbs.h"
#include "host/model/read_verbs.h"
#include "host/model/ruler_verbs.h"
#include "host/model/select_verbs.h"
#include "host/model/selection_stack.h"
#include "host/model/state_pool.h"
#include "host/model/slot_list.h"
#include "host/model/table_verbs.h"
#include "host/model/text_verbs.h"
#include "host/model/tree_verbs.h"
#include "host/model/verb_table.h"
#include "host/qphost.h"

namespace qphost {

struct Layer;

class Store final : private NameVerbs::Host, private ReadVerbs::Host, private PropertyVerbs::Host,
                    private RulerVerbs::Host, private TreeVerbs::Host,
                    private TableVerbs::Host, private SelectVerbs::Host {
public:
    using Responses = std::vector<Value>;
    using FailureSink = CheckLog::FailureSink;

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Where check failures (misuse by the filter) are reported.
    void SetFailureSink(FailureSink sink) { checks_.SetSink(std::move(sink)); }
    void SetBaseFoundry(uint16_t baseFoundry) { defaults_.SetBaseFoundry(baseFoundry); }
    // A conversion starts: read cursors are dropped; `exporting` makes
    // contents with a cursor selected for reading.
    void BeginConversion(bool exporting);

    // Executes one command, appending its responses; returns the answer.
    uint16_t Execute(const Command& command, Responses* responses);
    // Before an export: when every root of kind 106 is a table's content,
    // a new main text holds those tables (root_tables.cpp).
    void PlaceRootTables();

    size_t Depth() const { return stack_.Depth(); }
    void ResetSelection();
    // Path of the innermost selected object ("" when nothing is selected).
    std::string CurrentPath() const;
    void Clear();

    // Read access to the tree.
    std::vector<std::string> ContentNames() const;
    // A content's fribs as whole values, kept on the content (a compact
    // cell's on its table, until the cell is made whole).
    const std::vector<Frib>* ContentFribs(const std::string& name) const;
    const std::vector<RootEntry>& Roots() const { return roots_; }
    std::vector<std::string> Paths() const;
    const Value* Property(const std::string& path, uint16_t property) const;
    std::map<uint16_t, Value> Properties(const std::string& path) const;
    const Value* ArrayProperty(const std::string& path, uint16_t property, uint16_t index) const;
    const std::vector<std::string>& Unmodelled() const { return checks_.Unmodelled(); }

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
    // The plain-text view (text_view.cpp); the symbol typefaces' tables come
    // from appDir (none or empty: from DefaultAppDir()).
    std::string TextView(const std::string& appDir) const;
    // The same view handed to sink in pieces that end at a line's end, so a
    // large document's view is never held whole.
    void WriteTextView(const std::string& appDir, const std::function<void(std::string_view)>& sink) const;
    std::string TextView() const;

    // Read access for the dump and the text view.
    const Node& RootNode() const { return tree_.Root(); }
    // Every content in creation order (a compact cell's text: an empty slot).
    const SlotList<Content>& Contents() const { return contents_.All(); }
    // The fribs of every content and compact cell's text.
    const FribList& Fribs() const { return contents_.Fribs(); }
    const std::vector<std::unique_ptr<Named>>& NamedObjects() const { return names_.All(); }
    // Styles in creation order: name, 35 (paragraph) or 39 (character).
    const std::vector<std::pair<std::string, uint16_t>>& StyleOrder() const { return names_.StyleOrder(); }
    const std::vector<UserField>& UserFields() const { return names_.UserFields(); }
    const std::vector<Bookmark>& Bookmarks() const { return names_.Bookmarks(); }
    // The marks placed on each object (verb 68 with 309).
    const std::map<const Node*, std::vector<std::string>>& MarksOn() const { return names_.MarksOn(); }
    const Grid& Tables() const { return grid_; }
    // A named object or a content by name. The verbs' forms put a compact
    // cell to work when the name is its layout's or its text's; the const
    // forms find whole objects and texts at work only (CompactTextNamed
    // finds the others).
    Named* FindNamed(uint16_t selectKind, const std::string& name) override;
    const Named* FindNamed(uint16_t selectKind, const std::string& name) const override;
    Named* NamedOf(const Node* node) const;
    std::string ContentKind(const Named& named) const;
    Content* OwnContent(const Node* node) const;
    const GridObject* FindGridCell(const Table& t, uint16_t row, uint16_t col) const override;
    // The text content of a cell for reading (dump, text view): null when none.
    const Content* CellText(const GridObject& cell) const;
    // Whether the text a cell's 106 names is a compact cell's: *place, that cell.
    bool CellCompactText(const GridObject& cell, CellPlace* place) const;
    std::optional<Value> FootnoteAnswer(const Named& note, uint16_t property) const;
    // The main body: the first root of kind 106, else the first content.
    const Content* MainContent() const;
    // Whether the main body is a compact cell's text (the first content):
    // *place, that cell.
    bool CompactMain(CellPlace* place) const;
    const ObjectTree& Tree() const { return tree_; }
    Content* FindContent(const std::string& name) override;
    const Content* FindContent(const std::string& name) const;
    const Node* FindStyle(const std::string& name) const;
    const FormatState* ParagraphStateAt(const Content& c, size_t frib) const {
        return qphost::ParagraphStateAt(c, frib);
    }
    // CharacterValue for a frib written in `chars` in a paragraph of `para`.
    std::optional<PositionValue> CharacterValueIn(const FormatState* chars, const FormatState* para,
                                                  const PathKinds& objectPath,
                                                  uint16_t property) const;
    // The compact cell a layout name or a text name belongs to.
    bool CompactCellNamed(const std::string& name, CellPlace* place = nullptr) const;
    bool CompactTextNamed(const std::string& name, CellPlace* place = nullptr) const;
    // The state of paragraph p of a compact cell's text (the open last one
    // at its count; null past it), and of the paragraph its i-th frib is in.
    const FormatState* CompactParagraphState(const CellPlace& place, size_t p) const;
    const FormatState* CompactParagraphStateAt(const CellPlace& place, size_t i) const;
    // The compact cell of a table at (row, col), or null.
    const CompactCell* CompactAt(const Table& t, uint16_t row, uint16_t col) const;
    // What a compact cell holds now (an open one's values as set so far; a
    // text's states never null).
    CellLook CompactLook(const CellPlace& place) const;
    // Every compact cell, table by table, row by row.
    void EachCompactCell(
        const std::function<void(const Table&, const CellPlace&, const CompactCell&)>& visit) const;

    // ---- named objects (store_objects.cpp) ----
    // Named objects: MODEL.md, "Named objects".
    //
    using EmbeddedKind = qphost::EmbeddedKind;
    EmbeddedKind EmbeddedKindOf(const std::string& name) const override;

private:
    using Level = qphost::Level;
    // NameRegistry::Add, and what the placement of objects depends on changed.
    Named* AddNamed(NamedRole role, uint16_t createKind, const std::string& name, Node* node,
                    std::unique_ptr<Named>* holder = nullptr) override;
    // Whether a name is taken outside the registry: a content's, a compact
    // cell's layout or text.
    bool NameTakenElsewhere(const std::string& name) const;
    void NoteNameTaken(const std::string& name);
    std::string LevelContentKind(size_t index) const;
    std::optional<Value> Derived(size_t index, uint16_t property) const override;

    NameRegistry names_;

public:
    // ---- end of named objects ----

    // ---- tables (store_tables.cpp) ----
    // Tables: MODEL.md, "Tables".


private:
    Table* MakeTable(Named* named, bool parallel) override;
    // The table a level is: its content or its layout.
    Table* TableAt(const Level& level) const override;
    // The table of a formula object (318) at the level, or null.
    Table* FormulaTableAt(const Level& level) const override;
    // SELECT (6, 24, r), (6, 43, c), (6, 25, r, c) at a table: pushes the
    // level; 0 when it fails.
    uint16_t SelectGridObject(Table& t, const std::vector<Value>& args) override;
    GridObject* GridRow(Table& t, uint16_t row);
    GridObject* GridColumn(Table& t, uint16_t col);
    GridObject* GridCell(Table& t, uint16_t row, uint16_t col) override;
    // Grows the grid to hold (rows, cols); false beyond the limits.
    bool GrowGrid(Table& t, uint32_t rows, uint32_t cols);
    bool InsertGrid(Table& t, bool rows, uint16_t count, uint16_t after) override;
    void MoveGridNodes(Table& t);
    // The row, column or cell a node is (null for none or no node).
    static GridObject* GridOf(const Node* node) { return node == nullptr ? nullptr : node->grid; }
    // The path segment of a grid object at its place ("6(25,r,c)").
    static std::string GridSegmentOf(const GridObject& g);
    Content* CellContent(GridObject& cell) override;
    // A GET the grid answers (derived), before anything stored.
    std::optional<Value> TableAnswer(size_t index, uint16_t property) override;
    // A default of a grid object, a cell's layers (Get), at level `level`.
    std::optional<Value> GridDefaultOf(const Level& level, uint16_t property) const override;
    void AddCellStyleLayers(const Node* node, std::vector<Layer>* layers) const override;

    Grid grid_;

public:
    // ---- end of tables ----

    // ---- footnotes (store_footnotes.cpp) ----
    // Footnotes: MODEL.md, "Footnotes".
    std::vector<std::string> FootnoteOrder() const override;

private:
    // The text an object placed in the text shows: a note's or footnote's
    // own text, else the content its 106 names, else its own content.
    const Content* PlacedText(const Named& named) const;
    // The footnotes' order, worked out again when it is not current.
    const qphost::FootnoteOrder& CurrentFootnoteOrder() const;
    void PlacementChanged() { footnotes_.Changed(); }

    mutable qphost::FootnoteOrder footnotes_;

public:
    // ---- end of footnotes ----

private:
    using Target = PropertyVerbs::Target;
    using NodeMap = ObjectTree::NodeMap;
    const ObjectData* ObjectAt(const std::string& path) const;
    Content* AddContent(const std::string& name) override;
    // Makes `node` stand for `content` (a selection of it).
    void AttachContent(Node* node, Content* content) override;
    static void Changed(const Level& level) { PropertyVerbs::Changed(level); }
    StatePtr Snapshot(const FormatState& state, StatePtr* cache) {
        return qphost::Snapshot(states_, state, cache);
    }
    std::string NewName(std::string_view prefix) override;
    // The n of NewName's "<prefix><n>"; 0 once the counter has reached `limit`.
    uint32_t NewNumber(std::string_view prefix, uint32_t limit);
    void Fail(const std::string& what) { checks_.Fail(what); }
    void NoteUnmodelled(const std::string& what) { checks_.NoteUnmodelled(what); }

    // The property verbs' values, for the reads and the cells.
    uint16_t SetOne(Target& t, uint16_t property, const Value& value) {
        return props_.SetOne(t, property, value);
    }
    void SetSideEffects(uint16_t kind, uint16_t property) { props_.SetSideEffects(kind, property); }
    std::vector<Layer> PositionLayers(const FormatState* charState, const FormatState* paraState,
                                      Scope scope, bool localView) const {
        return props_.PositionLayers(charState, paraState, scope, localView);
    }

    HostDefaults defaults_;
    bool exporting_ = false;
    bool Exporting() const override { return exporting_; }
    ObjectTree tree_;
    ContentList contents_;  // a compact cell's text leaves its place empty
    StatePool states_;
    std::vector<RootEntry> roots_;
    SelectionStack stack_;
    CheckLog checks_{stack_, tree_};
    // The components that own verbs (verb_table.cpp), on the parts above.
    TextVerbs text_{stack_, states_, footnotes_, checks_};
    TableVerbs tableVerbs_{grid_, stack_, tree_, checks_, *this};
    NameVerbs nameVerbs_{names_, stack_, tree_, roots_, checks_, text_, tableVerbs_, *this};
    PropertyVerbs props_{stack_, tree_, names_, footnotes_, defaults_, checks_, *this};
    RulerVerbs rulers_{stack_, props_, text_, footnotes_, checks_, tableVerbs_, *this};
    ReadVerbs readVerbs_{stack_, tree_.Paths(), checks_, rulers_, tableVerbs_, *this};
    TreeVerbs treeVerbs_{roots_, footnotes_, checks_, *this};
    SelectVerbs selectVerbs_{stack_, tree_, names_, grid_, checks_, *this};
    const VerbOwners owners_{&selectVerbs_, &text_, &nameVerbs_, &readVerbs_, &props_, &rulers_, &checks_, &treeVerbs_, &tableVerbs_};

    // ---- compact cells (store_compact.cpp) ----
    //
    // A table cell is kept compact while no selection reaches it: its
    // values, layout name and text in a CompactCell of its table (the
    // text's fribs where they are in the contents' list), its states in a
    // pool of exact copies. Every read takes it where it is.
public:
    // Whether every cell is kept whole (never compact).
    void SetCellsKeptWhole(bool whole) { keepWhole_ = whole; }
    // How many cells are compact now.
    size_t CompactCellCount() const;

private:
    uint32_t LookOf(const CellLook& look);
    // Where the compact cell of layout "Cell<n>" is (cellPlaces_).
    bool CellPlaceOf(uint32_t n, CellPlace* place) const;
    // The path of a compact cell's node.
    std::string CompactCellPath(const Table& t, const CellPlace& place) const;
    // Whether `path` is at or below a compact cell's node: *found, what is
    // there (null: nothing).
    bool CompactObjectAt(const std::string& path, const ObjectData** found) const;
    // Every compact cell of a table made whole.
    void MaterialiseTable(Table& t);

    // The slot of the compact cell at (row, col), made room for.
    static CompactCell& CompactSlot(Table& t, uint16_t row, uint16_t col);
    // The number of a new name "<prefix><n>" (noted taken), or 0 when the
    // counter is near what NameNumber reads.
    uint32_t NewCompactNumber(std::string_view prefix);
    static constexpr std::string_view kCellPrefix = "Cell";
    static constexpr std::string_view kTextPrefix = "Text";

    bool keepWhole_ = false;
    // The places of cells by the n of "Cell<n>": an entry counts only while
    // the compact cell there has the number.
    CellPlaces cellPlaces_;
    // The n of "Text<n>" of a compact cell whose layout is not "Cell<n>"
    // (the others are found through the cell's number).
    std::unordered_map<uint32_t, CellPlace> textByNumber_;
    std::vector<CellLook> looks_;
    std::map<CellLook, uint32_t> lookIndex_;

    // ---- cells at work (store_cell_work.cpp) ----
    //
    // A compact cell that a verb reaches (by its place in the grid, or by
    // the name of its layout or its text) is worked on whole, every verb as
    // at any object: its grid object, node, layout name and text are made
    // apart from the indexes (its node hangs from the table's content but
    // is not among its children; its names are found through the compact
    // cell, which stays where it is). When no selection reaches it any
    // more, it is compact again, or, when it holds more than a compact cell
    // can, whole in the indexes from then on.
    struct CellWork {
        CellPlace place;
        bool active = false;
        bool textOut = false;  // its text taken out of the compact cell (or made)
        size_t depth = 0;      // the selection's depth when it began
        std::unique_ptr<GridObject> grid;  // its layout name in grid->layoutName
        std::unique_ptr<Node> node;
        Node* own = nullptr;  // the child of `node` its text stands at, from work to work
        std::unique_ptr<Content> text;
        // Where its text is selected by name besides its own place, while
        // that is one place.
        std::unique_ptr<Node> alias;
        bool aliasOut = false;
    };
    Node* NodeNaming(Content* content, Node* parent, PathId parentObject, const std::string& segment,
                     uint16_t kind) override;
    // The work on the compact cell at `place`, begun when there is none.
    CellWork& Work(const CellPlace& place);
    // The work whose grid object `g` is, or null.
    CellWork* WorkOf(const GridObject& g);
    // The text of that name, or at that place among the contents, a work
    // has taken out, or null.
    const Content* WorkText(const std::string& name) const;
    const Content* WorkTextAt(size_t slot) const;
    // A table's whole cells and those at work, row by row.
    std::vector<const GridObject*> CellsInOrder(const Table& t) const;
    // The work's text, taken out of its compact cell, or made (null: no
    // name is left for a new one).
    Content* TextOf(CellWork& w);
    // A compact cell made whole in the indexes (its work's objects).
    GridObject* Materialise(const CellPlace& place);
    GridObject* MakeWhole(CellWork& w);
    bool Reached(const CellWork& w) const;
    // Writes the work back into its compact cell, its objects kept for the
    // next work; false (nothing changed) when it holds more than a compact
    // cell can.
    bool WriteBack(CellWork& w);
    // The work no selection reaches ended: each cell compact again, else
    // whole.
    void EndIdleWork();
    // After a DESELECT: the work no selection reaches ended once the
    // selection it began at is gone. (Until then, or until another cell's
    // work begins, it lasts: a worksheet reaches each cell a few times in
    // a row from there.)
    void Deselected() override;
    std::vector<CellWork> work_;
    size_t activeWork_ = 0;
};

}  // namespace qphost
