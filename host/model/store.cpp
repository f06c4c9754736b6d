#include "host/model/store.h"

#include <algorithm>
#include <charconv>

#include "host/codec/trace_format.h"
#include "host/model/command_args.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

// (6, 24, r), (6, 43, c), (6, 25, r, c): a row, column or cell of a table.
bool IsGridForm(const std::vector<Value>& args) {
    for (const Value& v : args) {
        if (v.type != Value::Type::Word) return false;
    }
    return (args.size() == 3 && (args[1].number == kPartRow || args[1].number == kPartColumn)) ||
           (args.size() == 4 && args[1].number == kPartCell);
}

// The path segment of a SELECT: the object, ":NAME" for a name, "(A,B)" for
// the numbers after it; only the object when the kind ignores ids.
std::string Segment(const std::vector<Value>& args, bool ignoreIds) {
    std::string seg = std::to_string(args[0].number);
    std::string numbers;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].type == Value::Type::String) {
            seg += ':';
            seg += args[i].text;
        } else if (!ignoreIds) {
            if (!numbers.empty()) numbers += ',';
            numbers += std::to_string(args[i].number);
        }
    }
    if (!numbers.empty()) {
        seg += '(';
        seg += numbers;
        seg += ')';
    }
    return seg;
}

}  // namespace

Store::Store() { Clear(); }
Store::~Store() = default;

void Store::Clear() {
    stack_.Clear();
    openCells_.clear();
    names_.Clear();
    tree_.Clear();
    contents_.Clear();
    for (SetMemo& memo : setMemo_) memo = SetMemo();  // its states go next
    std::fill(std::begin(setNext_), std::end(setNext_), uint8_t{0});
    states_.Clear();
    roots_.clear();
    checks_.Clear();
    wholeCells_.clear();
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
    CloseOpenCells();
    stack_.Clear();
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
    if (CompactTextNamed(name, &place)) return Materialise(place)->content;
    return nullptr;
}

const Content* Store::FindContent(const std::string& name) const { return contents_.Find(name); }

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
    return names_.NewName(prefix, [this](const std::string& name) { return NameTakenElsewhere(name); });
}

void Store::NoteNameTaken(const std::string& name) { names_.NoteTaken(name); }

uint16_t Store::Execute(const Command& command, Responses* responses) {
    if (!stack_.Empty() && stack_.Top().open != 0) {
        uint16_t answer = 0;
        if (OpenCommand(command, responses, &answer)) return answer;
        MakeOpenCellsWhole();  // and on as at whole cells
    }
    if (!stack_.Empty() && stack_.Top().failed() && command.verb != kVerbSelect &&
        command.verb != kVerbDeselect) {
        return 0;  // absorbed by a failed selection
    }
    const VerbEntry* entry = FindVerb(command.verb);
    if (entry == nullptr) return checks_.Generic(command, responses);
    return entry->handler(owners_, command, responses);
}

// ---- selection -----------------------------------------------------------------

uint16_t Store::DoSelect(const Command& c, Responses*) {
    if (!stack_.Empty() && stack_.Top().failed()) {
        stack_.PushAbsorbing();
        return 0;
    }
    if (!IsWord(c.args, 0)) {
        Fail("SELECT without an object number");
        stack_.PushAbsorbing();
        return 0;
    }
    if (stack_.Full()) {
        Fail("SELECT deeper than " + std::to_string(SelectionStack::kMaxDepth) + " levels");
        stack_.PushAbsorbing();
        return 0;
    }
    Level root;
    if (stack_.Empty()) root = RootLevel();
    // Read before the one push each way below ends with.
    const Level& top = stack_.Empty() ? root : stack_.Top();
    const uint16_t kind = static_cast<uint16_t>(c.args[0].number);
    const Value* name = FirstString(c.args);
    const bool hasIds = c.args.size() > (name != nullptr ? 2u : 1u);
    const KindInfo* info = FindKind(kind);
    Level level;

    if (kind == kKindDocument && name == nullptr && !hasIds) {
        // The document is one object, whatever is selected around it: its
        // settings sent from inside a text are the ones an export reads.
        level.node = &tree_.Root();
        level.objectPath = tree_.Paths().Child(PathTable::kSelf, kKindDocument);
        stack_.Push(std::move(level));
        return 1;
    }
    if ((kind == kKindText || kind == kKindContent) && name != nullptr) {
        if (c.args.size() == 2 && SelectOpenText(top, kind, name->text)) return 1;
        Content* content = FindContent(name->text);
        if (content == nullptr) {
            stack_.PushAbsorbing();
            return 0;
        }
        level.node = tree_.Child(top.node, top.objectPath, Segment(c.args, false), kind);
        AttachContent(level.node, content);
        level.content = content;
        level.contentLevel = true;
        level.reading = exporting_ && content->cursor.has_value();
        stack_.Push(std::move(level));
        return 1;
    }
    if (kind == kKindContent && !hasIds && top.scope == Scope::None && !top.contentLevel) {
        return SelectLayoutContent(top);  // what the selected layout's 106 names
    }
    if (kind == kKindStyle && name != nullptr) {
        level.node = names_.Style(name->text);
        if (level.node == nullptr) {  // made on select (a paragraph style)
            level.node = tree_.Child(top.node, top.objectPath, Segment(c.args, false), kind);
            names_.AddStyle(name->text, level.node, kCreateParagraphStyle);
        }
        stack_.Push(std::move(level));
        return 1;
    }
    if (name != nullptr && c.args.size() == 2) {
        // Objects the host named: an unknown name fails.
        Node* node = nullptr;
        bool registry = true;
        if (const NamedKindInfo* named = NamedKindSelected(kind)) {
            if (kind == kKindLayout && SelectOpenLayout(name->text)) return 1;
            if (Named* n = FindNamed(kind, name->text)) node = n->node;
            registry = node != nullptr || named->unknownFails;
        } else if (kind == kKindRangeMark) {
            if (const RangeMark* mark = grid_.MarkNamed(name->text)) node = mark->node;
        } else if (kind == kKindUserField) {
            for (const UserField& f : names_.UserFields()) {
                if (f.name == name->text) node = f.node;
            }
        } else {
            registry = false;
        }
        if (registry) {
            level.node = node;
            stack_.Push(std::move(level));
            return node != nullptr ? 1 : 0;
        }
    }
    if (kind == kKindLayout && name == nullptr && IsGridForm(c.args)) {
        // A row, column or cell of a table.
        if (Table* t = TableAt(top)) return SelectGridObject(*t, c.args);
    }
    const bool plainLevel = !top.contentLevel && top.scope == Scope::None && name == nullptr &&
                            !hasIds;
    if (plainLevel && (kind == kKindHeader || kind == kKindFooter)) {
        // The header or footer sub-layout of a page layout or of its page.
        Named* layout = NamedOf(top.node);
        const bool page = layout != nullptr &&
                          (layout->role == NamedRole::PageLayout ||
                           (layout->role == NamedRole::LayoutStyle && layout->createKind == kCreatePage));
        if (page && IsPageObject(top.objectPath)) {
            level.node = HeadFoot(*layout, top.objectPath, kind)->node;
            stack_.Push(std::move(level));
            return 1;
        }
    }
    if (plainLevel && kind == kKindText && top.objectPath == PathTable::kSelf) {
        // The text of a note or bullet definition.
        const Named* owner = NamedOf(top.node);
        if (owner != nullptr && owner->content != nullptr) {
            level.node = tree_.Child(top.node, PathTable::kSelf, "18", kKindText);
            AttachContent(level.node, owner->content);
            level.content = owner->content;
            level.contentLevel = true;
            level.reading = exporting_ && owner->content->cursor.has_value();
            stack_.Push(std::move(level));
            return 1;
        }
    }
    if (kind == kKindLayout && name == nullptr && !hasIds && top.content != nullptr &&
        top.content->owner != nullptr) {
        level.node = top.content->owner;  // the layout of the current content
        stack_.Push(std::move(level));
        return 1;
    }

    const bool ignoreIds = info != nullptr && info->ignoreIds;
    const bool view = info != nullptr && info->viewOf != 0;
    // The object path a bare object number (or a view) gives under `base`.
    PathTable& paths = tree_.Paths();
    auto subPath = [&](PathId base) {
        if (!view) return paths.Child(base, kind);
        return paths.Kind(base) == info->viewOf ? base : paths.Child(base, info->viewOf);
    };
    if (top.contentLevel && info != nullptr && info->scope != Scope::None &&
        (name == nullptr || view)) {
        level = top;
        level.contentLevel = false;
        level.scope = info->scope;
        level.objectPath = subPath(PathTable::kSelf);
        level.localView = view;
        level.maskRead = false;
        stack_.Push(std::move(level));
        return 1;
    }
    if (top.scope != Scope::None && name == nullptr && (!hasIds || ignoreIds)) {
        level = top;
        level.objectPath = subPath(top.objectPath);
        level.localView = top.localView || view;
        level.maskRead = false;
        stack_.Push(std::move(level));
        return 1;
    }
    if (name != nullptr || (hasIds && !ignoreIds)) {
        level.node = tree_.Child(top.node, top.objectPath, Segment(c.args, ignoreIds), kind);
    } else {
        level.node = top.node;
        level.objectPath = subPath(top.objectPath);
        level.localView = top.localView || view;
    }
    stack_.Push(std::move(level));
    return 1;
}

uint16_t Store::DoDeselect(const Command&, Responses*) {
    if (stack_.Empty()) {
        Fail("DESELECT with nothing selected");
        return 0;
    }
    stack_.Pop();
    if (compactLimit_ != 0 && wholeCells_.size() >= compactLimit_) CompactIdleCells();
    return 1;
}

// ---- read access -----------------------------------------------------------------

std::vector<std::string> Store::ContentNames() const {
    // A compact cell's text by its place among the contents.
    std::vector<std::string> names(contents_.Slots());
    for (size_t slot = 0; slot < names.size(); ++slot) {
        if (const Content* c = contents_.InSlot(slot)) names[slot] = c->name;
    }
    EachCompactCell([&names](const Table&, const CellPlace&, const CompactCell& cell) {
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
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool Store::CompactObjectAt(const std::string& path, const ObjectData** found) const {
    for (const auto& t : grid_.All()) {
        if (t->compactCount == 0) continue;
        const std::string cells = tree_.PathOf(t->contentNode) + "/6(25,";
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
        if (cell->textNumber != 0 && object.compare(0, own.size(), own) == 0 &&
            (object.size() == own.size() || object[own.size()] == '/')) {
            *found = nullptr;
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
        const bool prefix = nodePath.empty() ||
                            (path.compare(0, nodePath.size(), nodePath) == 0 &&
                             (path.size() == nodePath.size() || path[nodePath.size()] == '/'));
        if (prefix && (best == nullptr || nodePath.size() >= bestLength)) {
            best = &n;
            bestLength = nodePath.size();
        }
    });
    if (best == nullptr) return nullptr;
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

const Value* Store::ArrayProperty(const std::string& path, uint16_t property,
                                  uint16_t index) const {
    const ObjectData* data = ObjectAt(path);
    if (data == nullptr) return nullptr;
    auto it = data->arrays.find(std::make_pair(property, index));
    return it == data->arrays.end() ? nullptr : &it->second;
}

}  // namespace qphost
