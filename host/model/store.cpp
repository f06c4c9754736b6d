/*
 * Dispatches each command to its verb's handler and answers reads of the resulting model by name
 * or by path. Objects live in two forms: whole ones in the tree and the content list, and compact
 * table cells, which are looked up through their table instead. Path and name reads combine both
 * forms. Verbs act through the selection stack, while the path reads need no selection.
 */
#include "host/model/store.h"

#include <algorithm>
#include <charconv>

#include "host/codec/trace_format.h"
#include "host/model/command_args.h"
#include "host/model/verb_table.h"

namespace qphost {

Store::Store() { Clear(); }
Store::~Store() = default;

// Runs from the constructor too, so a new store already has its page layout. The selection goes
// first because its levels point at nodes and contents that the later steps drop. The exporting
// flag, the defaults and the keep-cells-whole setting are left as they were.
void Store::Clear() {
    stack_.Clear();
    work_.clear();
    activeWork_ = 0;
    names_.Clear();
    tree_.Clear();
    contents_.Clear();
    states_.Clear();
    roots_.clear();
    checks_.Clear();
    cellPlaces_.Clear();
    textByNumber_.clear();
    grid_.Clear();
    looks_.clear();
    lookIndex_.clear();
    PlacementChanged();
    // A new document has a page layout, the root of kind 6.
    Node* page = tree_.Child(&tree_.Root(), PathTable::kSelf,
                             "6:" + std::string(kDefaultPageLayout), kKindLayout);
    AddNamed(NamedRole::PageLayout, kCreatePage, kDefaultPageLayout, page);
    roots_.push_back(RootEntry{kKindLayout, kDefaultPageLayout});
}

void Store::ResetSelection() {
    stack_.Clear();
    // Must follow the clearing of the stack: only work that no selection reaches is ended here.
    EndIdleWork();
}

void Store::BeginConversion(bool exporting) {
    ResetSelection();
    exporting_ = exporting;
    for (Content* c : contents_.All()) {
        if (c == nullptr) continue;  // a compact cell's text: it has no cursor
        c->cursor.reset();
        c->cursorPinned = false;
    }
}

std::string Store::CurrentPath() const { return stack_.Path(tree_); }

Content* Store::FindContent(const std::string& name) {
    if (Content* c = contents_.Find(name)) return c;
    CellPlace place;
    if (!CompactTextNamed(name, &place)) return nullptr;
    // Looking up a compact cell's text changes the store: the cell is put to work and its text
    // taken out, so that the caller can edit it.
    return TextOf(Work(place));
}

const Content* Store::FindContent(const std::string& name) const {
    if (const Content* c = contents_.Find(name)) return c;
    return WorkText(name);
}

Content* Store::AddContent(const std::string& name) {
    Content* c = contents_.Add(name);
    NoteNameTaken(c->name);
    return c;
}

void Store::AttachContent(Node* node, Content* content) {
    node->content = content;
    if (std::find(content->aliases.begin(), content->aliases.end(), node) == content->aliases.end()) {
        content->aliases.push_back(node);
    }
}

std::string Store::NewName(std::string_view prefix) {
    return NameRegistry::Numbered(prefix, NewNumber(prefix, UINT32_MAX));
}

uint32_t Store::NewNumber(std::string_view prefix, uint32_t limit) {
    return names_.NewNumber(prefix, [this](const std::string& name) { return NameTakenElsewhere(name); }, limit);
}

void Store::NoteNameTaken(const std::string& name) { names_.NoteTaken(name); }

uint16_t Store::Execute(const Command& command, Responses* responses) {
    // SELECT and DESELECT still pass, since it takes a DESELECT to pop the failed level, and a
    // SELECT nested inside it needs a level of its own for its DESELECT.
    if (!stack_.Empty() && stack_.Top().failed() && command.verb != kVerbSelect &&
        command.verb != kVerbDeselect) {
        return 0;  // absorbed by a failed selection
    }
    const VerbEntry* entry = FindVerb(command.verb);
    const uint16_t answer =
        entry == nullptr ? checks_.Generic(command, responses) : entry->handler(owners_, command, responses);
    if (activeWork_ != 0 && stack_.Empty()) EndIdleWork();  // a cell reached with nothing selected
    return answer;
}

// ---- read access -----------------------------------------------------------------

std::vector<std::string> Store::ContentNames() const {
    // A compact cell's text by its place among the contents.
    std::vector<std::string> names(contents_.Slots());
    for (size_t slot = 0; slot < names.size(); ++slot) {
        if (const Content* c = contents_.InSlot(slot)) names[slot] = c->name;
    }
    EachCompactCell([&names](const Table&, const CellPlace&, const CompactCell& cell) {
        // The loop above left this slot empty. A cell with contentSlot 5 and textNumber 12 sets
        // names[5] to "Text12"; a textNumber of 0 means the cell has no text.
        if (cell.textNumber != 0) names[cell.contentSlot] = NameRegistry::Numbered(kTextPrefix, cell.textNumber);
    });
    return names;
}

// ContentFribs is in store_text.cpp.

std::vector<std::string> Store::Paths() const {
    std::vector<std::string> paths;
    auto add = [&](const FormatState& objects, const std::string& path) {
        for (const auto& object : objects.objects()) {
            if (!object.second.Empty()) {
                paths.push_back(JoinPath(path, tree_.Paths().Text(object.first)));
            }
        }
    };
    tree_.Walk([&add](const Node& n, const std::string& path) { add(n.objects, path); });
    EachCompactCell([&](const Table& t, const CellPlace& place, const CompactCell&) {
        const CellLook look = CompactLook(place);
        if (look.objects != nullptr) add(*look.objects, CompactCellPath(t, place));
    });
    // Compact cells are gathered after the whole tree, so it takes the sort to bring their paths
    // into place among the others.
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool Store::CompactObjectAt(const std::string& path, const ObjectData** found) const {
    for (const auto& t : grid_.All()) {
        if (t->compactCount == 0) continue;
        const std::string cells = tree_.PathOf(t->contentNode) + "/6(25,";
        // With the table's content at T, the path T/6(25,2,3)/x gives row 2, column 3 and the
        // object x below the cell. A number too large for 16 bits fails the parse, and this table
        // is passed over.
        if (path.compare(0, cells.size(), cells) != 0) continue;
        // "r,c)" and what follows.
        const char* p = path.data() + cells.size();
        const char* end = path.data() + path.size();
        uint16_t row = 0, col = 0;
        auto r = std::from_chars(p, end, row);
        if (r.ec != std::errc() || r.ptr == end || *r.ptr != ',') continue;
        auto c = std::from_chars(r.ptr + 1, end, col);
        if (c.ec != std::errc() || c.ptr == end || *c.ptr != ')') continue;
        const CompactCell* cell = CompactAt(*t, row, col);
        const std::string rest(c.ptr + 1, end);
        if (cell == nullptr || (!rest.empty() && rest[0] != '/')) continue;
        // Its own text's node holds nothing.
        const std::string object = rest.empty() ? rest : rest.substr(1);
        const std::string own = std::to_string(kKindContent);
        // The match has to end at a slash or at the end of the path, so a longer segment that
        // merely starts with the same digits is not taken for the text.
        if (cell->textNumber != 0 && object.compare(0, own.size(), own) == 0 &&
            (object.size() == own.size() || object[own.size()] == '/')) {
            *found = nullptr;
            // True with a null object tells ObjectAt that the path lies in a compact cell but
            // holds nothing, so it does not go on to search the tree.
            return true;
        }
        const CellLook look = CompactLook(CellPlace{t->number, row, col});
        *found = look.objects != nullptr ? look.objects->Find(tree_.Paths().Find(object)) : nullptr;
        return true;
    }
    return false;
}

std::string Store::CompactCellPath(const Table& t, const CellPlace& place) const {
    return JoinPath(tree_.PathOf(t.contentNode), GridSegment(kPartCell, place.row, place.col));
}

// The object at a full path: below the node of the longest path that is a
// prefix of it (at a '/'), the rest of the path.
const ObjectData* Store::ObjectAt(const std::string& path) const {
    const ObjectData* compact = nullptr;
    if (CompactObjectAt(path, &compact)) return compact;
    const Node* best = nullptr;
    size_t bestLength = 0;
    tree_.Walk([&](const Node& n, const std::string& nodePath) {
        // A node with an empty path matches everything and serves when nothing deeper does. The
        // slash test keeps 6:A from matching 6:AB.
        const bool prefix = nodePath.empty() ||
                            (path.compare(0, nodePath.size(), nodePath) == 0 &&
                             (path.size() == nodePath.size() || path[nodePath.size()] == '/'));
        if (prefix && (best == nullptr || nodePath.size() >= bestLength)) {
            best = &n;
            bestLength = nodePath.size();
        }
    });
    if (best == nullptr) return nullptr;
    // With nodes at 6:A and 6:A/106, the path 6:A/106/35 picks the second: bestLength is 7, and
    // substr(8) leaves 35 as the object below it. An exact match leaves the empty path, which is
    // the node itself.
    const std::string object = bestLength == path.size() ? std::string()
                               : bestLength == 0          ? path
                                                          : path.substr(bestLength + 1);
    return best->objects.Find(tree_.Paths().Find(object));
}

const Value* Store::Property(const std::string& path, uint16_t property) const {
    const ObjectData* data = ObjectAt(path);
    if (data == nullptr) return nullptr;
    auto it = data->props.find(property);
    return it == data->props.end() ? nullptr : &it->second;
}

std::map<uint16_t, Value> Store::Properties(const std::string& path) const {
    const ObjectData* data = ObjectAt(path);
    return data == nullptr ? std::map<uint16_t, Value>() : data->props.ToMap();
}

// Array elements are stored apart from the plain properties, keyed by property and index together,
// so element 0 is not the plain property of the same number.
const Value* Store::ArrayProperty(const std::string& path, uint16_t property,
                                  uint16_t index) const {
    const ObjectData* data = ObjectAt(path);
    if (data == nullptr) return nullptr;
    auto it = data->arrays.find(std::make_pair(property, index));
    return it == data->arrays.end() ? nullptr : &it->second;
}

}  // namespace qphost
