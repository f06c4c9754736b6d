// The canonical dump (host/model/DUMP.md).
#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "host/codec/trace_format.h"
#include "host/model/store.h"

namespace qphost {
namespace {

// A segment with the name of its kind.
std::string SegmentLine(uint16_t kind, const std::string& segment) {
    const char* name = KindName(kind);
    return *name != '\0' ? segment + ' ' + name : segment;
}

// A kind outside the listed ones leaves the switch and is written as "frib".
const char* FribWord(FribKind kind) {
    switch (kind) {
    case FribKind::Text: return "text";
    case FribKind::ParaEnd: return "end";
    case FribKind::Tab: return "tab";
    case FribKind::HardSpace: return "hard-space";
    case FribKind::Break: return "break";
    case FribKind::Embed: return "embed";
    case FribKind::SpecialTab: return "special-tab";
    case FribKind::Mark: return "mark";
    case FribKind::Unicode: return "unicode";
    case FribKind::PageNumber: return "page-number";
    case FribKind::DocVariable: return "doc-variable";
    case FribKind::OutlineNumber: return "outline-number";
    case FribKind::Dde: return "dde";
    }
    return "frib";
}

}  // namespace

// Writes one dump of a store. The constructor first collects the compact cells into extra_ and
// textAt_; Write then walks the node tree and the content slots and looks both maps up on the way,
// so compact and whole cells come out in the same shape. The maps hold pointers into the store,
// which must not change between construction and the end of Write.
class DumpWriter {
public:
    explicit DumpWriter(const Store& store) : s_(store), paths_(store.Tree().Paths()) {
        // Compact cells are written where their whole form would stand: the
        // cell's node under its table's content, the node that selected its
        // text by name, its text at its place among the contents.
        s_.EachCompactCell([this](const Table& t, const CellPlace& place, const CompactCell& cell) {
            Child node;
            node.kind = kKindLayout;
            node.segment = GridSegment(kPartCell, place.row, place.col);
            node.table = &t;
            node.place = place;
            extra_[t.contentNode].push_back(std::move(node));
            // A cell without a text has its own node but no entry among the contents, and no node
            // that selected the text.
            if (cell.textNumber == 0) return;
            const std::string text = TextName(cell);
            textAt_.emplace(cell.contentSlot, std::make_pair(&t, place));
            const uint32_t alias = s_.CompactLook(place).alias;
            // The alias is one more than the index of its site, so that 0 can mean none: alias 1
            // reads aliasSites[0].
            if (alias == 0) return;
            const AliasSite& site = t.aliasSites[alias - 1];
            Child selected;
            selected.kind = site.kind;
            // The segment is built from the site's kind and the cell's text name. The child gets
            // neither node nor table, which makes WriteChild write just the content line for it.
            selected.segment = std::to_string(site.kind) + ':' + text;
            selected.parentObject = site.parentObject;
            selected.content = text;
            extra_[site.parent].push_back(std::move(selected));
        });
    }

    std::string Write() {
        Line(0, "qphost-dump 1");
        Line(0, "roots");
        for (const RootEntry& r : s_.Roots()) {
            Line(1, "root " + std::to_string(r.kind) + ' ' + FormatTraceValue(Value::String(r.name)));
        }
        Line(0, "objects");
        WriteNodeBody(s_.RootNode(), 1);
        WriteNamed();
        Line(0, "contents");
        // The slots give the creation order. An empty slot may be the place of a compact cell's
        // text, which is then written there; a slot with neither is passed over without a line.
        for (size_t slot = 0; slot < s_.Contents().size(); ++slot) {
            if (const Content* c = s_.Contents()[slot]) {
                WriteContent(*c, 1);
                continue;
            }
            auto compact = textAt_.find(slot);
            if (compact != textAt_.end()) WriteCompactText(*compact->second.first, compact->second.second, 1);
        }
        // Without noted entries the heading is left out too, so an absent section means none were
        // noted.
        if (!s_.Unmodelled().empty()) {
            Line(0, "unmodelled");
            for (const std::string& u : s_.Unmodelled()) {
                Line(1, FormatTraceValue(Value::String(u)));
            }
        }
        return out_.str();
    }

private:
    // A node below another: a tree node, a compact cell's node, or a node
    // that stands for a compact cell's text (and holds nothing else).
    struct Child {
        uint16_t kind = 0;
        std::string segment;
        // The object of the parent node this child hangs from; kSelf puts it directly below the
        // node. WriteObjects compares it with its prefix to find where the child is written.
        PathId parentObject = PathTable::kSelf;
        // WriteChild tests node first, then table; with both null it takes content as the name to
        // write.
        const Node* node = nullptr;
        const Table* table = nullptr;  // a compact cell of this table, at `place`
        CellPlace place;
        std::string content;
    };

    // A compact cell keeps just the number of its text, so the name is built anew at each use. A
    // number of 0 stands for no text and has to be ruled out beforehand.
    static std::string TextName(const CompactCell& cell) {
        return NameRegistry::Numbered("Text", cell.textNumber);
    }

    static std::string Quoted(const std::string& s) { return FormatTraceValue(Value::String(s)); }

    // Each name brings its own leading space, so the result can follow a word directly and an
    // empty list adds nothing.
    static std::string Names(const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& n : names) text += ' ' + Quoted(n);
        return text;
    }

    // The registry of named objects (DUMP.md): styles, every object the host
    // named in creation order, user fields, bookmarks, marks on objects.
    void WriteNamed() {
        // Marks on a named object are written with that object, or with its cell in the grid. What
        // remains are marks on nodes without a name, which get lines of their own at the end of
        // the section.
        std::vector<const Node*> markedOthers;
        for (const auto& m : s_.MarksOn()) {
            if (s_.NamedOf(m.first) == nullptr) markedOthers.push_back(m.first);
        }
        if (s_.StyleOrder().empty() && s_.NamedObjects().empty() && s_.UserFields().empty() &&
            s_.Bookmarks().empty() && markedOthers.empty()) {
            return;
        }
        Line(0, "named");
        for (const auto& st : s_.StyleOrder()) {
            const Node* node = s_.FindStyle(st.first);
            // A style stored with 39 is a character style, any other number makes it a paragraph
            // style. If its node is not found the line still appears, with an empty path.
            Line(1, "style " + Quoted(st.first) + (st.second == 39 ? " character" : " paragraph") +
                        " @ " + (node != nullptr ? s_.Tree().PathOf(node) : std::string()));
        }
        for (const auto& n : s_.NamedObjects()) {
            if (n->role != NamedRole::Cell) WriteNamedObject(*n);  // with their table
        }
        for (const UserField& f : s_.UserFields()) {
            // The value of a user field is the content property of its node's own object. A
            // missing object and a missing property both show as an empty quoted string, the same
            // as a field set to an empty text.
            const ObjectData* data = f.node->objects.Find(PathTable::kSelf);
            const Value* contents = nullptr;
            if (data != nullptr && data->props.count(kPropContent) != 0) contents = &data->props.at(kPropContent);
            Line(1, "user-field " + Quoted(f.name) + " = " +
                        (contents != nullptr ? FormatTraceValue(*contents) : Quoted("")));
        }
        for (const Bookmark& b : s_.Bookmarks()) {
            Line(1, "bookmark " + Quoted(b.name) + " mark " + Quoted(b.mark));
        }
        // Sorted by path so that the order of the lines does not depend on the node addresses that
        // key the marks.
        std::sort(markedOthers.begin(), markedOthers.end(), [this](const Node* a, const Node* b) {
            return s_.Tree().PathOf(a) < s_.Tree().PathOf(b);
        });
        for (const Node* node : markedOthers) {
            Line(1, "marks @ " + s_.Tree().PathOf(node) + Names(s_.MarksOn().at(node)));
        }
    }

    // Writes the head line with name and path, then one level deeper whatever details the object
    // has. Each detail line depends on its own test, so an object with none of them gives a single
    // line.
    void WriteNamedObject(const Named& n) {
        std::string head = std::string(NamedKind(n.role).word) + ' ' + Quoted(n.name);
        if (n.role == NamedRole::LayoutStyle) head += ' ' + std::to_string(n.createKind);
        Line(1, head + " @ " + s_.Tree().PathOf(n.node));
        // The owner is named together with the page object the link goes through; a page of kSelf
        // means the owner itself and is not written.
        if (n.owner != nullptr) {
            Line(2, "of " + Quoted(n.owner->name) +
                        (n.page == PathTable::kSelf ? "" : " page " + paths_.Text(n.page)));
        }
        if (IsLayoutRole(n.role)) {
            std::string content;
            // The content property set on the layout wins. Just when it is absent is the name of
            // the content the layout owns used, and with neither the line ends after the kind.
            if (const ObjectData* data = n.node->objects.Find(PathTable::kSelf)) {
                auto it = data->props.find(kPropContent);
                if (it != data->props.end()) content = FormatTraceValue(it->second);
            }
            if (content.empty()) {
                if (const Content* own = s_.OwnContent(n.node)) content = Quoted(own->name);
            }
            Line(2, "kind " + Quoted(s_.ContentKind(n)) +
                        (content.empty() ? "" : " content " + content));
            WriteHeadFoot(n);
            if (!n.frames.empty()) Line(2, "frames" + Names(n.frames));
            if (n.table != nullptr) WriteGrid(*n.table);
        }
        if (n.content != nullptr) Line(2, "text " + Quoted(n.content->name));
        if (n.role == NamedRole::Footnote) {
            // The number comes from the store's answer for property 151; when there is no answer,
            // no number line is written.
            if (std::optional<Value> number = s_.FootnoteAnswer(n, 151)) {
                Line(2, "number " + std::to_string(number->number));
            }
        }
        if (n.pictureSent) {
            Line(2, "file " + Quoted(n.pictureFile) + (n.pictureCopied ? " copied" : " linked"));
        }
        auto marks = s_.MarksOn().find(n.node);
        if (marks != s_.MarksOn().end()) Line(2, "marks" + Names(marks->second));
    }

    // A table's grid: its size, then every cell the import reached (row by
    // row) with its layout name, text, formula and marks, the joins and the
    // range marks (first row and column, then rows and columns).
    void WriteGrid(const Table& t) {
        Line(2, "grid " + std::to_string(t.rows) + " rows " + std::to_string(t.cols) + " columns" +
                    (t.parallel ? " parallel" : ""));
        // The whole cells and the compact ones, row by row.
        auto whole = t.cells.begin();
        auto writeWhole = [&](const GridObject& cell) {
            Line(3, "cell " + std::to_string(cell.row) + ' ' + std::to_string(cell.col) + ' ' +
                        Quoted(cell.layout->name) + Covered(t, cell.row, cell.col));
            CellPlace other;
            // A whole cell's text is either a content of its own or still kept compactly. In the
            // second case CellCompactText fills `other` with the place that holds it, which can be
            // in another table, so the table is looked up by the number in that place.
            if (const Content* text = s_.CellText(cell)) {
                Line(4, "text " + Quoted(text->name));
            } else if (s_.CellCompactText(cell, &other)) {
                const Table& at = *s_.Tables().Numbered(other.table);
                Line(4, "text " + Quoted(TextName(at.compact[other.row][other.col])));
            }
            if (!cell.formula.empty()) Line(4, "formula " + Quoted(cell.formula));
            auto marks = s_.MarksOn().find(cell.node);
            if (marks != s_.MarksOn().end()) Line(4, "marks" + Names(marks->second));
        };
        // The count spares a scan of the grid when the table has no compact cells; the last loop
        // then writes every whole cell.
        for (size_t row = 0; row < t.compact.size() && t.compactCount != 0; ++row) {
            for (size_t col = 0; col < t.compact[row].size(); ++col) {
                const CompactCell& cell = t.compact[row][col];
                // A cell number of 0 marks a place without a compact cell; a whole cell there
                // comes from the other list.
                if (cell.cellNumber == 0) continue;
                const GridKey key(static_cast<uint16_t>(row), static_cast<uint16_t>(col));
                // Whole cells that come before this compact one go first. With whole cells at (0,
                // 1) and (2, 0) and a compact one at (1, 0), this writes (0, 1), then the compact
                // cell follows, and (2, 0) is left for a later turn or the loop after the scan.
                for (; whole != t.cells.end() && whole->first < key; ++whole) writeWhole(*whole->second);
                Line(3, "cell " + std::to_string(row) + ' ' + std::to_string(col) + ' ' +
                            Quoted(NameRegistry::Numbered("Cell", cell.cellNumber)) +
                            Covered(t, key.first, key.second));
                if (cell.textNumber != 0) Line(4, "text " + Quoted(TextName(cell)));
            }
        }
        for (; whole != t.cells.end(); ++whole) writeWhole(*whole->second);
        auto range = [](const GridRange& g) {
            return std::to_string(g.row) + ' ' + std::to_string(g.col) + " rows " +
                   std::to_string(g.rows) + " columns " + std::to_string(g.cols);
        };
        for (const GridRange& g : t.joins) Line(3, "join " + range(g));
        for (const auto& m : t.marks) Line(3, "range-mark " + Quoted(m->name) + ' ' + range(m->range));
    }

    // Marks a cell that is still recorded although the grid does not count it as existing at that
    // row and column. Starts with a space, to be appended to the cell's line.
    static const char* Covered(const Table& t, uint16_t row, uint16_t col) {
        return Grid::CellExists(t, row, col) ? "" : " covered";
    }

    // A page layout's headers and footers: per page ("" the layout itself,
    // then 16 and 14), the presence property and the sub-layout.
    void WriteHeadFoot(const Named& n) {
        for (uint16_t pageKind : {uint16_t{0}, uint16_t{kKindRightPage}, uint16_t{kKindLeftPage}}) {
            const std::optional<PathId> page =
                pageKind == 0 ? PathTable::kSelf : paths_.FindChild(PathTable::kSelf, pageKind);
            if (!page) continue;  // nothing was ever set there
            // The same number serves twice: as the kind of the sub-layout's node below the page
            // object, and as the presence property on that object.
            for (uint16_t kind : {uint16_t{107}, uint16_t{108}}) {
                const Named* sub = nullptr;
                // The key joins the page object's path with the segment, so a sub-layout on one
                // page kind is not taken for that of another.
                auto child = n.node->children.find(s_.Tree().Key(*page, std::to_string(kind)));
                if (child != n.node->children.end()) sub = s_.NamedOf(child->second.get());
                const ObjectData* data = n.node->objects.Find(*page);
                const Value* present = nullptr;
                if (data != nullptr && data->props.count(kind) != 0) present = &data->props.at(kind);
                // Either one is enough for a line. A presence property holding 1 without a
                // sub-layout gives "- present"; a sub-layout without the property gives its name
                // and "absent".
                if (sub == nullptr && present == nullptr) continue;
                std::string text = kind == kKindHeader ? "header" : "footer";
                if (pageKind != 0) text += " on " + std::to_string(pageKind);
                text += ' ' + (sub != nullptr ? Quoted(sub->name) : std::string("-"));
                // Only a numeric 1 counts as present: a string, or another number such as 2, is
                // written as absent.
                const bool on = present != nullptr && present->type != Value::Type::String &&
                                present->number == 1;
                Line(2, text + (on ? " present" : " absent"));
            }
        }
    }

    // A value seen at a position: from the position itself or a style.
    struct Source {
        // Must not be null, since the position writers use it untested. It points into the store
        // or a look, and is not owned.
        const FormatState* state;
        std::string style;  // "" for the position itself
    };

    // Two spaces for each level, so depth 3 starts at column 6. All output passes through here,
    // which keeps each call to one line.
    void Line(int depth, const std::string& text) {
        out_ << std::string(static_cast<size_t>(depth) * 2, ' ') << text << '\n';
    }

    // Writes number, name if known, value and origin. `position` selects the catalogue's view of
    // the text position itself for both the name and the unmodelled mark, so it has to match how
    // the number was set; `kind` serves the objects below.
    void Property(int depth, uint16_t kind, bool position, uint16_t number, const Value& value,
                  const std::string& origin) {
        std::string text = std::to_string(number);
        const char* name = PropertyName(kind, number, position);
        if (*name != '\0') text += std::string(" ") + name;
        text += " = " + FormatTraceValue(value) + ' ' + origin;
        if (!IsModelled(kind, number, position)) text += " unmodelled";
        Line(depth, text);
    }

    void Data(int depth, uint16_t kind, bool position, const ObjectData& data,
              const std::string& origin) {
        // Values come first, then array elements as number[index], then the tabs. Array elements
        // carry no name, but are checked for being modelled by their property number, the first
        // half of the key.
        for (const auto& p : data.props) Property(depth, kind, position, p.first, p.second, origin);
        for (const auto& a : data.arrays) {
            std::string text = std::to_string(a.first.first) + '[' + std::to_string(a.first.second) +
                               "] = " + FormatTraceValue(a.second) + ' ' + origin;
            if (!IsModelled(kind, a.first.first, position)) text += " unmodelled";
            Line(depth, text);
        }
        // A tab list that is set but empty still writes "tabs 0", which tells it from a list that
        // was never set.
        if (data.tabs) {
            Line(depth, "tabs " + std::to_string(data.tabs->size()) + ' ' + origin);
            for (const TabStop& t : *data.tabs) {
                Line(depth + 1, "tab " + FormatTraceValue(Value::Long(t.position)) + ' ' +
                                    std::to_string(t.alignment) + ' ' + std::to_string(t.leader) +
                                    ' ' + std::to_string(t.extra1) + ' ' +
                                    std::to_string(t.extra2));
            }
        }
    }

    // Takes just the commands stored at exactly this object, in the order they arrived. Those of
    // deeper objects are left for WriteObjects, which calls this again when it reaches them;
    // passing every object once is what gets each command written once.
    void Commands(int depth, const std::vector<StoredCommand>& commands, PathId objectPath) {
        for (const StoredCommand& c : commands) {
            if (c.objectPath == objectPath) {
                Line(depth, "command " + c.text + (c.unmodelled ? " unmodelled" : ""));
            }
        }
    }

    // The objects of a node below `prefix`, its commands there and the
    // child nodes hanging from there.
    // The objects one segment below `prefix` on the way to `paths`, by
    // object number.
    std::vector<PathId> NextObjects(const std::vector<PathId>& paths, PathId prefix) const {
        // Many deep paths can lead through one object: below the node itself, the paths 5/7 and
        // 5/9 both give 5, which must be written once. Paths that do not lead below `prefix` give
        // nothing, and this is what ends the recursion of the callers.
        std::vector<PathId> next;
        for (PathId path : paths) {
            if (std::optional<PathId> below = paths_.Below(path, prefix)) next.push_back(*below);
        }
        // One prefix has one object per kind, so ordering by kind also puts equal paths side by
        // side, as unique needs to drop them.
        std::sort(next.begin(), next.end(),
                  [this](PathId a, PathId b) { return paths_.Kind(a) < paths_.Kind(b); });
        next.erase(std::unique(next.begin(), next.end()), next.end());
        return next;
    }

    std::string SegmentLineOf(PathId path) const {
        const uint16_t kind = paths_.Kind(path);
        return SegmentLine(kind, std::to_string(kind));
    }

    void WriteObjects(const FormatState& objects, const std::vector<StoredCommand>& commands,
                      const std::vector<Child>& children, PathId prefix, int depth) {
        // An object is written if it has values, or if a child node or a command hangs from it or
        // from something below it. Collecting just the objects with values would lose the children
        // and commands of an otherwise empty object.
        std::vector<PathId> reached;
        for (const auto& o : objects.objects()) {
            if (!o.second.Empty()) reached.push_back(o.first);
        }
        for (const Child& child : children) reached.push_back(child.parentObject);
        for (const StoredCommand& c : commands) reached.push_back(c.objectPath);
        for (PathId path : NextObjects(reached, prefix)) {
            Line(depth, SegmentLineOf(path));
            // An object that is merely on the way to a deeper one may have no data; its line is
            // written all the same, to give the deeper ones their place.
            if (const ObjectData* data = objects.Find(path)) {
                Data(depth + 1, paths_.Kind(path), false, *data, "local");
            }
            Commands(depth + 1, commands, path);
            WriteObjects(objects, commands, children, path, depth + 1);
        }
        // Children hanging from exactly this object follow its sub-objects. Those of deeper
        // objects were written in the recursion above.
        std::vector<const Child*> here;
        for (const Child& child : children) {
            if (child.parentObject == prefix) here.push_back(&child);
        }
        // Equal kinds are ordered by their segments as text, not as numbers: a segment ending in
        // 10 comes before one that differs only in ending in 9.
        std::sort(here.begin(), here.end(), [](const Child* a, const Child* b) {
            return a->kind != b->kind ? a->kind < b->kind : a->segment < b->segment;
        });
        for (const Child* child : here) {
            Line(depth, SegmentLine(child->kind, child->segment));
            WriteChild(*child, depth + 1);
        }
    }

    void WriteChild(const Child& child, int depth) {
        // Shared empty values, so that children without objects or commands can go through
        // WriteBody like the others. They are static because WriteBody takes references.
        static const FormatState kNoObjects;
        static const std::vector<StoredCommand> kNoCommands;
        if (child.node != nullptr) {
            WriteNodeBody(*child.node, depth);
        } else if (child.table != nullptr) {
            // A compact cell: its values, and its own text's node.
            const CellLook look = s_.CompactLook(child.place);
            const CompactCell& cell = child.table->compact[child.place.row][child.place.col];
            std::vector<Child> own;
            if (cell.textNumber != 0) {
                // The text becomes a child of the cell's node, as in a whole cell. Its
                // parentObject stays kSelf, so it is listed directly below the cell, and having
                // neither node nor table it ends in the last branch here.
                own.emplace_back();
                own.back().kind = kKindContent;
                own.back().segment = std::to_string(kKindContent);
                own.back().content = TextName(cell);
            }
            // No content name is passed: the cell's node stands for a layout, and the name is
            // written by the child above. A look without objects means the cell has no values of
            // its own.
            WriteBody(kKindLayout, nullptr, look.objects != nullptr ? *look.objects : kNoObjects,
                      kNoCommands, own, depth);
        } else {
            WriteBody(child.kind, &child.content, kNoObjects, kNoCommands, {}, depth);
        }
    }

    void WriteNodeBody(const Node& node, int depth) {
        std::vector<Child> children;
        for (const auto& c : node.children) {
            children.emplace_back();
            Child& child = children.back();
            child.kind = c.second->kind;
            child.segment = c.second->segment;
            child.parentObject = c.second->parentObject;
            child.node = c.second.get();
        }
        // Nodes made up for compact cells and their texts join the real children before anything
        // is written. WriteObjects sorts them together, so their order of collection does not
        // show.
        auto extra = extra_.find(&node);
        if (extra != extra_.end()) children.insert(children.end(), extra->second.begin(), extra->second.end());
        WriteBody(node.kind, node.content != nullptr ? &node.content->name : nullptr, node.objects,
                  node.commands, children, depth);
    }

    // A node's body: the content it stands for, its own values and
    // commands, its objects and child nodes.
    void WriteBody(uint16_t kind, const std::string* content, const FormatState& objects,
                   const std::vector<StoredCommand>& commands, const std::vector<Child>& children,
                   int depth) {
        // A node that stands for a content has its own values read as those of a text position,
        // which is why the presence of the name also decides the position flag below.
        if (content != nullptr) Line(depth, "content " + Quoted(*content));
        if (const ObjectData* self = objects.Find(PathTable::kSelf)) {
            Data(depth, kind, content != nullptr, *self, "local");
        }
        Commands(depth, commands, PathTable::kSelf);
        WriteObjects(objects, commands, children, PathTable::kSelf, depth);
    }

    // A position's objects of `scope` below `prefix`, each value with where
    // it comes from. The position's own values ("") come first, local only.
    void WritePosition(const std::vector<Source>& sources, Scope scope, int depth) {
        // The first source has to be the position itself, as SourcesOf builds it. What a style
        // holds at its own level, such as the name of another style, is not shown here.
        if (const ObjectData* self = sources.front().state->Find(PathTable::kSelf)) {
            Data(depth, 0, true, *self, "local");
        }
        WritePositionObjects(sources, scope, PathTable::kSelf, depth);
    }

    void WritePositionObjects(const std::vector<Source>& sources, Scope scope, PathId prefix,
                              int depth) {
        // Collected over all sources, so an object that just a style sets is still written at the
        // position.
        std::vector<PathId> reached;
        for (const Source& src : sources) {
            for (const auto& o : src.state->objects()) {
                if (!o.second.Empty()) reached.push_back(o.first);
            }
        }
        for (PathId path : NextObjects(reached, prefix)) {
            const KindInfo* info = FindKind(paths_.Kind(path));
            // The scope is tested at the top level alone; deeper objects go with the top one they
            // belong to. A kind without an entry in the catalogue, or with another scope, is
            // skipped with everything below it, so a paragraph object does not appear again under
            // each text run.
            if (prefix == PathTable::kSelf && (info == nullptr || info->scope != scope)) continue;
            Line(depth, SegmentLineOf(path));
            WriteValues(sources, path, paths_.Kind(path), depth + 1);
            WritePositionObjects(sources, scope, path, depth + 1);
        }
    }

    // Writes each property once, from the first source that has it. If the position sets 3 and its
    // style sets 3 and 8, the lines are 3 as local and 8 with the style's name; the style's 3 is
    // hidden.
    void WriteValues(const std::vector<Source>& sources, PathId path, uint16_t kind, int depth) {
        bool wroteTabs = false;
        std::set<uint16_t> done;
        for (const Source& src : sources) {
            const ObjectData* data = src.state->Find(path);
            if (data == nullptr) continue;
            const std::string origin =
                src.style.empty() ? "local" : "style " + FormatTraceValue(Value::String(src.style));
            ObjectData shown;
            for (const auto& p : data->props) {
                if (done.insert(p.first).second) shown.props.insert(p);
            }
            // Array elements are shown from the position alone; those of a style are left out.
            if (src.style.empty()) shown.arrays = data->arrays;
            // Tabs are taken as a whole list from the first source that has one and are not
            // merged, so an empty list at the position hides the tabs of a style.
            if (data->tabs && !wroteTabs) {
                shown.tabs = data->tabs;
                wroteTabs = true;
            }
            Data(depth, kind, false, shown, origin);
        }
    }

    // Lists where a value may come from, strongest first: the position, then for text the
    // character style, then the paragraph style. WriteValues lets the earlier source win, so this
    // order decides which origin is shown.
    std::vector<Source> SourcesOf(const FormatState* own, const FormatState* chars,
                                  const FormatState* para, bool character) const {
        std::vector<Source> sources{Source{own, ""}};
        auto style = [&](const FormatState* state, uint16_t property) {
            // The style is named by a property of the state's own object. With no state, no such
            // property or no style of that name, nothing is added and the position is shown
            // without it. Styles named inside a style are not followed.
            const ObjectData* self = state == nullptr ? nullptr : state->Find(PathTable::kSelf);
            if (self == nullptr || self->props.count(property) == 0) return;
            const std::string& name = self->props.at(property).text;
            if (const Node* node = s_.FindStyle(name)) {
                sources.push_back(Source{&node->objects, name});
            }
        };
        if (character) style(chars, kPropCharacterStyle);
        style(para, kPropStyle);
        return sources;
    }

    void WriteContent(const Content& c, int depth) {
        Line(depth, "content " + Quoted(c.name));
        if (c.cursor) Line(depth + 1, "cursor " + std::to_string(*c.cursor));
        // All commands of a content are written here in the order they came, with the object path
        // in front when it is not the position itself, because the paragraphs below do not list
        // them.
        for (const StoredCommand& cmd : c.commands) {
            Line(
                depth + 1,
                "command " +
                    (cmd.objectPath == PathTable::kSelf ? "" : paths_.Text(cmd.objectPath) + ": ") +
                    cmd.text + (cmd.unmodelled ? " unmodelled" : ""));
        }
        // WriteFribs works with indices into the shared list, while ParagraphStateAt is given one
        // counted from the content's start. For a content beginning at frib 100, a paragraph end
        // at 104 is asked for as 4.
        WriteFribs(c.fribs.List(), c.fribs.First(), c.fribs.size(), &c.paraState,
                   [&](size_t end) { return s_.ParagraphStateAt(c, end - c.fribs.First()); }, depth);
    }

    // A compact cell's text, read where its table keeps it.
    void WriteCompactText(const Table& t, const CellPlace& place, int depth) {
        const CompactCell& cell = t.compact[place.row][place.col];
        const CellLook look = s_.CompactLook(place);
        Line(depth, "content " + Quoted(TextName(cell)));
        // For a lone run, fribFirst and fribCount are a range of characters and there is no frib
        // to walk, so this must be decided before WriteFribs would take them as frib indices. The
        // cell is written as one open paragraph holding one text.
        if (cell.LoneRun()) {
            Line(depth + 1, "paragraph 0 open");
            WritePosition(SourcesOf(look.paraState, nullptr, look.paraState, false), Scope::Paragraph,
                          depth + 2);
            WriteText(s_.Fribs().CharsAt(cell.fribFirst, cell.fribCount), look.runState,
                      look.paraState, depth + 2);
            return;
        }
        // Here the two fields are a range of fribs, and the paragraph index is again made relative
        // to the cell's first frib.
        WriteFribs(s_.Fribs(), cell.fribFirst, cell.fribCount, look.paraState,
                   [&](size_t end) { return s_.CompactParagraphStateAt(place, end - cell.fribFirst); }, depth);
    }

    // The `count` fribs of `fribs` from `first`, paragraph by paragraph: one
    // closed by the frib `end` has the state paraAt(end), the open last one
    // `open`.
    template <typename ParaAt>
    void WriteFribs(const FribList& fribs, size_t first, size_t count, const FormatState* open,
                    const ParaAt& paraAt, int depth) {
        size_t paragraph = 0;
        size_t i = first;
        const size_t last = first + count;
        while (i < last) {
            // Searches for the frib that closes the paragraph starting at i. For text, end, text
            // this gives paragraph 0 with two fribs and paragraph 1, open, with one. If the last
            // frib is an end, no open paragraph follows, and an empty range writes none.
            size_t end = i;
            while (end < last && fribs.Kind(end) != FribKind::ParaEnd) ++end;
            const bool isOpen = end == last;
            const FormatState* para = isOpen ? open : paraAt(end);
            Line(depth + 1, "paragraph " + std::to_string(paragraph++) + (isOpen ? " open" : ""));
            // The closing frib is part of the paragraph, so it gets its own "end" line. Moving i
            // past it by the same amount is what makes the loop advance, even for a paragraph that
            // holds nothing else.
            WriteParagraph(fribs, para, i, isOpen ? end : end + 1, depth + 2);
            i = isOpen ? end : end + 1;
        }
    }

    void WriteParagraph(const FribList& fribs, const FormatState* para, size_t from, size_t to,
                        int depth) {
        // The paragraph's own objects come before its fribs. No character state is given, so just
        // the position and the paragraph style count as sources.
        WritePosition(SourcesOf(para, nullptr, para, false), Scope::Paragraph, depth);
        for (size_t i = from; i < to; ++i) {
            const FribKind kind = fribs.Kind(i);
            if (kind == FribKind::Text) {
                WriteText(fribs.Text(i), fribs.State(i), para, depth);
                continue;
            }
            const FribList::Numbers words = fribs.Words(i);
            std::string text = FribWord(kind);
            // A mark's first word is its number and the second tells its side: 231 is the start,
            // any other value the end. The words are counted first because both are read; a
            // shorter mark falls to the general form, which lists the arguments as they are.
            if (kind == FribKind::Mark && words.size() >= 2) {
                text += words[1] == 231 ? " start " : " end ";
                text += std::to_string(words[0]) + ' ' + Quoted(std::string(fribs.Text(i)));
            } else {
                for (const Value& v : fribs.Args(i)) text += ' ' + FormatTraceValue(v);
            }
            Line(depth, text);
        }
    }

    // A text run written in `chars` in a paragraph of `para`.
    void WriteText(std::string_view run, const FormatState* chars, const FormatState* para, int depth) {
        std::string text = std::string(FribWord(FribKind::Text)) + ' ' + Quoted(std::string(run));
        // Looks at the run's own state alone, before any style is considered: a font that comes
        // from a style does not give the mark.
        if (chars->HasAnyAt(paths_, paths_.FindChild(PathTable::kSelf, kKindFont))) {
            text += " own-font";
        }
        Line(depth, text);
        // The run's state is passed twice, once as the values of the position and once as the
        // place that names its character style; the paragraph's state gives the paragraph style.
        // The Character scope keeps paragraph objects out.
        WritePosition(SourcesOf(chars, chars, para, true), Scope::Character, depth + 1);
    }

    // Held by reference like the paths below, so the store has to outlive the writer.
    const Store& s_;
    const PathTable& paths_;
    std::ostringstream out_;
    // The compact cells' nodes by the node they hang from; their texts by
    // their place among the contents.
    std::unordered_map<const Node*, std::vector<Child>> extra_;
    // Keyed by slot, and looked up in Write just for slots without a content.
    std::unordered_map<size_t, std::pair<const Table*, CellPlace>> textAt_;
};

// The writer is made anew for each call, so the maps of compact cells match the store as it is
// now.
std::string Store::Dump() const {
    return DumpWriter(*this).Write();
}

}  // namespace qphost
