/*
 * Carries out the verbs that create, list, look up and mark named objects, and those that size
 * pictures. A handler picks its form from the number and types of the arguments, often together
 * with the top of the selection stack, then reads or changes the name registry and the object tree
 * and pushes its answers to r. A result of 1 means the verb was answered, even with an empty list.
 * Forms that match nothing go to checks_.Generic or are noted as unmodelled, so the tests run from
 * the specific to the general. Names made up here come from host_.NewName, and the object is then
 * stored under that name.
 */
#include "host/model/name_verbs.h"

#include <algorithm>

#include "host/codec/trace_format.h"
#include "host/model/check_log.h"
#include "host/model/command_args.h"
#include "host/model/grid.h"
#include "host/model/name_registry.h"
#include "host/model/object_tree.h"
#include "host/model/selection_stack.h"
#include "host/model/table_verbs.h"
#include "host/model/text_verbs.h"

namespace qphost {
namespace {

// Picture sizes (verb 104).
constexpr uint16_t kSizeFitInFrame = 2;
constexpr uint16_t kSizePercent = 3;
constexpr uint16_t kSizeCustom = 4;
// The natural size of a picture that has no frame size to go by: 1 inch.
constexpr uint32_t kDefaultPictureSide = 72u * 65536u;

// Prefixes of the names the host makes for objects created generically.
const char* CreatePrefix(uint16_t kind) {
    // Used when CreateNamed has turned a form down and the command gives no string to answer with.
    switch (kind) {
    case kKindLayout: return "Layout";
    case kKindPowerField: return "Field";
    default: return "Object";
    }
}

// Prefixes of the names the host gives marks, by mark kind.
const char* MarkPrefix(uint32_t kind) {
    switch (kind) {
    case kMarkDde: return "Dde";
    case kMarkField: return "Field";
    default: return "Mark";
    }
}

}  // namespace

// ---- enumerations ---------------------------------------------------------------

uint16_t NameVerbs::Enum(const Command& c, Responses* r) {
    // The shape of the arguments picks the list. An empty list is still answered with 1 and no
    // responses.
    const std::vector<Value>& a = c.args;
    auto names = [r](const std::vector<std::string>& list) {
        for (const std::string& n : list) r->push_back(Value::String(n));
        return uint16_t{1};
    };
    if (a.size() == 2 && IsWord(a, 0) && a[0].number == kKindRoots && IsWord(a, 1)) {
        for (const RootEntry& root : roots_) {
            if (root.kind == a[1].number) r->push_back(Value::String(root.name));
        }
        return 1;
    }
    if (a.size() == 1 && IsWord(a, 0)) {
        const uint32_t kind = a[0].number;
        if (kind == kKindStyle || kind == kKindCharacterStyles) {
            // AddStyle keeps both types in one list, so the recorded type separates them here
            // while creation order is kept.
            const uint16_t type =
                kind == kKindStyle ? kCreateParagraphStyle : kCreateCharacterStyle;
            for (const auto& s : names_.StyleOrder()) {
                if (s.second == type) r->push_back(Value::String(s.first));
            }
            return 1;
        }
        if (kind == kKindDivisions) {
            r->push_back(Value::Long(0));  // the nested form: no divisions
            return 1;
        }
        if (kind == kKindUserField) {
            for (const UserField& f : names_.UserFields()) r->push_back(Value::String(f.name));
            return 1;
        }
        if (kind == kKindFootnote) return names(host_.FootnoteOrder());
        // Lists the frame names AddItem has collected on the selected object. The selection must
        // be the object itself, not a position in its content or one of its inner objects;
        // otherwise, or when the object has no name, the list is empty.
        if (kind == kKindLayoutFrames) {
            const Named* n = nullptr;
            if (!stack_.Empty() && !stack_.Top().failed() && !stack_.Top().contentLevel &&
                stack_.Top().scope == Scope::None && stack_.Top().objectPath == PathTable::kSelf) {
                n = stack_.Top().node->named;
            }
            return n == nullptr ? 1 : names(n->frames);
        }
    }
    if (a.size() == 2 && IsWord(a, 0) && a[0].number == kKindLayout && IsString(a, 1) &&
        a[1].text == "Frame") {
        // All() leaves out the cells' layout names, so these do not show up among the frames.
        for (const auto& n : names_.All()) {
            if (n->role == NamedRole::Frame || n->role == NamedRole::Header ||
                n->role == NamedRole::Footer) {
                r->push_back(Value::String(n->name));
            }
        }
        return 1;
    }
    // The note carries the first argument, if there is one, to tell the unmodelled forms apart.
    checks_.NoteUnmodelled("ENUM" + (a.empty() ? std::string() : ' ' + FormatTraceValue(a[0])));
    return 1;
}

// ---- items added to an object (verb 7), lookups (93) ----------------------------------

uint16_t NameVerbs::AddItem(const Command& c, Responses* r) {
    const std::vector<Value>& a = c.args;
    // Items are added to objects; a position inside content has none to add to.
    if (stack_.Empty() || stack_.Top().contentLevel || stack_.Top().scope != Scope::None) {
        return checks_.Generic(c, r);
    }
    const Level& top = stack_.Top();
    // With the object itself selected, the kind is the node's own; further in, it comes from the
    // path. This is how a selected bookmark or user field collection is recognised.
    const uint16_t at =
        top.objectPath == PathTable::kSelf ? top.node->kind : tree_.Paths().Kind(top.objectPath);
    if (at == kKindBookmarks && a.size() == 2 && IsString(a, 0) && IsString(a, 1)) {
        if (a[0].text.empty()) {
            checks_.Fail("bookmark without a name");
            return 0;
        }
        // A known name is pointed at its new mark and keeps its place in the list, so names stay
        // unique and ListMarks keeps its order.
        for (Bookmark& b : names_.Bookmarks()) {
            if (b.name == a[0].text) {
                b.mark = a[1].text;
                return 1;
            }
        }
        names_.Bookmarks().push_back(Bookmark{a[0].text, a[1].text});
        return 1;
    }
    if (at == kKindUserFields && a.size() == 3 && IsString(a, 0) && IsString(a, 1) && IsWord(a, 2)) {
        const std::string& name = a[0].text;
        if (name.empty()) {
            checks_.Fail("user field without a name");
            return 0;
        }
        Node* node = nullptr;
        for (const UserField& f : names_.UserFields()) {
            if (f.name == name) node = f.node;
        }
        // The first command for a name makes the node and the list entry. Later ones find that
        // node again and just replace the value below.
        if (node == nullptr) {
            node = tree_.Child(top.node, top.objectPath, std::to_string(kKindUserField) + ':' + name,
                             kKindUserField);
            names_.UserFields().push_back(UserField{name, node});
        }
        node->objects.At(PathTable::kSelf).props[kPropContent] = a[1];
        return 1;
    }
    // A single string at a layout is the name of a frame. It is kept once, in the order first
    // added, for Enum to list.
    if (top.objectPath == PathTable::kSelf && a.size() == 1 && IsString(a, 0)) {
        Named* n = top.node->named;
        if (n != nullptr && IsLayoutRole(n->role)) {
            if (std::find(n->frames.begin(), n->frames.end(), a[0].text) == n->frames.end()) {
                n->frames.push_back(a[0].text);
            }
            return 1;
        }
    }
    return checks_.Generic(c, r);
}

uint16_t NameVerbs::QueryStyle(const Command& c, Responses* r) {
    if (c.args.size() != 2 || !IsWord(c.args, 0) || c.args[0].number != kKindStyle ||
        !IsString(c.args, 1)) {
        return checks_.Generic(c, r);
    }
    // A missing style is answered with 0 and is no failure. Paragraph and character styles share
    // one table of names, so either kind gives 1.
    r->push_back(Value::Word(names_.Style(c.args[1].text) != nullptr ? 1 : 0));
    return 1;
}

uint16_t NameVerbs::Lookup(const Command& c, Responses* r) {
    const bool markForm = c.args.size() == 2 && IsWord(c.args, 0) &&
                          c.args[0].number == kMarkBookmark && IsString(c.args, 1);
    // Two arguments serve two forms: a string second means a mark to look up, a word second asks a
    // table whether a cell exists. Without a table the command goes on to Generic below.
    if (!markForm && c.args.size() == 2 && IsWord(c.args, 0) && IsWord(c.args, 1) &&
        !stack_.Empty()) {
        if (Table* t = host_.TableAt(stack_.Top())) return tables_.CellExists(*t, c, r);
    }
    if (!markForm || stack_.Empty() || stack_.Top().contentLevel ||
        stack_.Top().scope != Scope::None ||
        tree_.Paths().Kind(stack_.Top().objectPath) != kKindBookmarks) {
        return checks_.Generic(c, r);
    }
    // Goes from mark to bookmark name, the reverse of how AddItem stores them. Several bookmarks
    // may share a mark, and the first one added wins; with no match there is no response.
    for (const Bookmark& b : names_.Bookmarks()) {
        if (b.mark == c.args[1].text) {
            r->push_back(Value::String(b.name));
            break;
        }
    }
    return 1;
}

// ---- marks ------------------------------------------------------------------------

// Verb 68 in the text: (w kind, s name, w op); op 231 starts a mark the
// host names (string response 0), op 409 ends the named mark. (w309) on an
// object (a frame, a cell): a mark placed on it, named by the host. (w309,
// w r, w c, w rows, w cols) at a table: a range mark. Other forms answer a
// new name and are unmodelled.
uint16_t NameVerbs::Mark(const Command& c, Responses* r) {
    if (c.args.size() == 5 && IsWord(c.args, 0) && c.args[0].number == kMarkBookmark &&
        !stack_.Empty()) {
        Table* t = host_.TableAt(stack_.Top());
        bool words = true;
        // The arguments are checked in full before the table sees them. A mixed form falls through
        // to the unmodelled answer at the end.
        for (const Value& v : c.args) words = words && v.type == Value::Type::Word;
        if (t != nullptr && words) return tables_.RangeMark(*t, c, r);
    }
    const bool textForm = c.args.size() == 3 && IsWord(c.args, 0) &&
                          c.args[1].type == Value::Type::String && IsWord(c.args, 2);
    if (textForm && (c.args[2].number == kMarkStart || c.args[2].number == kMarkEnd)) {
        const bool start = c.args[2].number == kMarkStart;
        // A start ignores the name it was sent and gets a new one; an end must bring the name that
        // the start answered.
        const std::string name = start ? host_.NewName(MarkPrefix(c.args[0].number)) : c.args[1].text;
        if (!start && name.empty()) {
            checks_.Fail("mark end without a name");
            return 0;
        }
        // The command is stored with the final name in place of the one sent, so the start and end
        // in the text carry the same name. Storing c itself would lose the name made for a start.
        Command stored = c;
        stored.args[1] = Value::String(name);
        // The name is answered after the text has accepted the mark, so a failed append pushes no
        // response.
        if (text_.Append(stored, FribKind::Mark, true) != 1) return 0;
        if (start) r->push_back(Value::String(name));
        return 1;
    }
    if (c.args.size() == 1 && IsWord(c.args, 0) && c.args[0].number == kMarkBookmark &&
        !stack_.Empty() && !stack_.Top().contentLevel && stack_.Top().scope == Scope::None) {
        const std::string name = host_.NewName("Mark");
        // Marks are kept by node, whatever object path is selected within it. The first mark on a
        // node creates its list.
        names_.MarksOn()[stack_.Top().node].push_back(name);
        r->push_back(Value::String(name));
        return 1;
    }
    checks_.NoteUnmodelled("MARK");
    r->push_back(Value::String(host_.NewName("Mark")));
    return 1;
}

uint16_t NameVerbs::ListMarks(const Command& c, Responses* r) {
    const bool markForm =
        c.args.size() == 1 && IsWord(c.args, 0) && c.args[0].number == kMarkBookmark;
    if (markForm && !stack_.Empty()) {
        const Table* t = host_.TableAt(stack_.Top());
        // Range marks belong to the table's content node. Any other node for which TableAt gives a
        // table goes on to the marks placed on that node itself.
        if (t != nullptr && stack_.Top().node == t->contentNode) {  // the range marks
            for (const auto& m : t->marks) r->push_back(Value::String(m->name));
            return 1;
        }
    }
    if (!markForm || stack_.Empty() || stack_.Top().contentLevel ||
        stack_.Top().scope != Scope::None) {
        return checks_.Generic(c, r);
    }
    const Level& top = stack_.Top();
    if (tree_.Paths().Kind(top.objectPath) == kKindBookmarks) {
        for (const Bookmark& b : names_.Bookmarks()) r->push_back(Value::String(b.mark));
        return 1;
    }
    auto it = names_.MarksOn().find(top.node);
    // Uses find, as indexing the map would add an empty list for each object asked about.
    if (it != names_.MarksOn().end()) {
        for (const std::string& m : it->second) r->push_back(Value::String(m));
    }
    return 1;
}

// ---- pictures ------------------------------------------------------------------------

// Verb 13 (s file, l, l size, s, l, l) and 102 at a graphic: recorded, and
// kept for the linked-file answers (379, 380).
uint16_t NameVerbs::Picture(const Command& c, Responses* r) {
    // Logged before the selection is looked at, so the command is recorded even when no graphic is
    // selected.
    checks_.Logged(c, r);
    if (stack_.Empty() || stack_.Top().contentLevel || stack_.Top().scope != Scope::None ||
        stack_.Top().objectPath != PathTable::kSelf) {
        return 1;
    }
    Named* n = stack_.Top().node->named;
    if (n == nullptr || n->role != NamedRole::Graphic) return 1;
    if (c.verb == kVerbPicture) {
        const Value* file = FirstString(c.args);
        // A new file replaces the old one and clears the copied flag, so a copy counts for the
        // latest picture. Without a string the file name is empty, yet the picture still counts as
        // sent.
        n->pictureFile = file != nullptr ? file->text : std::string();
        n->pictureSent = true;
        n->pictureCopied = false;
    } else {
        n->pictureCopied = true;
    }
    return 1;
}

// The frame of the selection below stack_.At(index): the nearest layout level
// under it.
const Named* NameVerbs::FrameBelow(size_t index) const {
    // The test comes before the decrement, so the unsigned index cannot wrap. Index 3 visits
    // levels 2, 1 and 0, and index 0 visits none. Levels that are not a plain object are passed
    // over without ending the search.
    for (size_t i = index; i-- > 0;) {
        const Level& level = stack_.At(i);
        if (level.failed() || level.contentLevel || level.scope != Scope::None ||
            level.objectPath != PathTable::kSelf) {
            continue;
        }
        const Named* n = level.node->named;
        if (n != nullptr && IsLayoutRole(n->role)) return n;
    }
    return nullptr;
}

// This host keeps no picture data, so a picture's natural size is its
// frame's (properties 11 and 12 of the frame layout; a side the frame does
// not hold is 1 inch). By size code: 2 (fit in the frame) is the frame's
// size; 3 (percent) the natural size scaled; 4 (custom) the frame's 270 and
// 271 where set; 1 (original) and any other code the natural size. With the
// natural size equal to the frame's, keeping the ratio changes nothing.
std::pair<uint32_t, uint32_t> NameVerbs::FrameSize(const Named* frame, uint16_t code,
                                                   uint32_t percent) {
    // With no frame, data stays null and both sides take the 1 inch default.
    const ObjectData* data =
        frame == nullptr ? nullptr : frame->node->objects.Find(PathTable::kSelf);
    auto unit = [data](uint16_t property, uint32_t otherwise) {
        if (data == nullptr) return otherwise;
        // A property held as a string has no usable number and counts as not set.
        auto it = data->props.find(property);
        return it == data->props.end() || it->second.type == Value::Type::String
                   ? otherwise
                   : it->second.number;
    };
    const uint32_t width = unit(kPropWidth, kDefaultPictureSide);
    const uint32_t height = unit(kPropLength, kDefaultPictureSide);
    auto scaled = [percent](uint32_t v) {
        // The product is formed in 64 bits: 1 inch is 4718592, and at 500 percent the product is
        // 2359296000, too big for a signed 32-bit number, before the division brings it to
        // 23592960. The side is read as signed, so a negative one stays negative.
        const int64_t s = static_cast<int64_t>(static_cast<int32_t>(v)) * percent / 100;
        return static_cast<uint32_t>(static_cast<int32_t>(s));
    };
    switch (code) {
    case kSizeFitInFrame: return {width, height};
    case kSizePercent: return {scaled(width), scaled(height)};
    // Each side falls back by itself: a frame that sets just the custom width keeps its own
    // height.
    case kSizeCustom: return {unit(kPropScaleWidth, width), unit(kPropScaleHeight, height)};
    default: return {width, height};
    }
}

uint16_t NameVerbs::PictureSize(const Command& c, Responses* r) {
    const std::vector<Value>& a = c.args;
    if (a.size() != 5 || !IsWord(a, 0) || !IsLong(a, 1) || !IsLong(a, 2) || !IsLong(a, 3) ||
        !IsWord(a, 4)) {
        checks_.Fail("picture size takes a word, three longs and a word");
        return 0;
    }
    // Passing Depth() makes the search begin with the top level itself. Of the arguments, the size
    // code and the percentage are used; the other longs and the last word are checked for type
    // alone.
    const std::pair<uint32_t, uint32_t> size =
        FrameSize(stack_.Empty() ? nullptr : FrameBelow(stack_.Depth()),
                    static_cast<uint16_t>(a[0].number), a[1].number);
    r->push_back(Value::Long(size.first));
    r->push_back(Value::Long(size.second));
    return 1;
}

// ---- creates ----------------------------------------------------------------------

// The node and object path a create hangs its object from: the selected
// object; at a text position, the content's node itself.
Node* NameVerbs::CreateParent(PathId* objectPath) {
    // With nothing selected, new objects hang from the root of the tree.
    if (stack_.Empty()) {
        *objectPath = PathTable::kSelf;
        return &tree_.Root();
    }
    const Level& top = stack_.Top();
    const bool position = top.contentLevel || top.scope != Scope::None;
    *objectPath = position ? PathTable::kSelf : top.objectPath;
    return top.node;
}

uint16_t NameVerbs::Create(const Command& c, Responses* r) {
    if (!IsWord(c.args, 0)) {
        checks_.Fail("CREATE needs an object number");
        return 0;
    }
    const uint16_t kind = static_cast<uint16_t>(c.args[0].number);
    // A plain text has content but no Named or node of its own, so it is handled before the
    // registry's creates.
    if (kind == kKindText && c.args.size() == 1) {
        Content* content = host_.AddContent(host_.NewName("Text"));
        r->push_back(Value::String(content->name));
        return 1;
    }
    // A 0 here means the form is not one CreateNamed knows. It has pushed no response by then, so
    // the fallback below gives the single answer.
    if (CreateNamed(c, r) == 1) return 1;
    checks_.NoteUnmodelled("CREATE " + std::to_string(kind));
    const Value* given = FirstString(c.args);
    r->push_back(Value::String(given != nullptr ? given->text : host_.NewName(CreatePrefix(kind))));
    return 1;
}

// The creates the registry knows; 0 (nothing done) for any other form.
uint16_t NameVerbs::CreateNamed(const Command& c, Responses* r) {
    const std::vector<Value>& a = c.args;
    const uint16_t kind = static_cast<uint16_t>(a[0].number);
    PathId objectPath = PathTable::kSelf;
    Node* parent = CreateParent(&objectPath);
    auto answer = [r](const std::string& name) {
        r->push_back(Value::String(name));
        return uint16_t{1};
    };
    // The name is made first because the node's key contains it: select kind 6 and name "Frame1"
    // give the key "6:Frame1".
    auto make = [&](NamedRole role, uint16_t createKind, const char* prefix, uint16_t nodeKind) {
        const std::string name = host_.NewName(prefix);
        Node* node = tree_.Child(parent, objectPath, std::to_string(nodeKind) + ':' + name, nodeKind);
        return host_.AddNamed(role, createKind, name, node, nullptr);
    };

    if (kind == kKindStyle && a.size() == 3 && IsString(a, 1) && IsWord(a, 2) &&
        !a[1].text.empty()) {
        const std::string& name = a[1].text;
        const uint32_t type = a[2].number;
        if (type == kCreateParagraphStyle || type == kCreateCharacterStyle) {
            // Creating a style that exists makes nothing and answers its name; the type recorded
            // first stays.
            if (names_.Style(name) == nullptr) {
                names_.AddStyle(name, tree_.Child(parent, objectPath, "9:" + name, kKindStyle),
                                static_cast<uint16_t>(type));
            }
            return answer(name);
        }
        // These types are styles by command but layouts by storage, so they are looked up and
        // entered among the layouts, where Find can select them. The type is kept as the create
        // kind.
        if (type == kCreatePage || type == kCreateFrame || type == kCreateCellStyle ||
            type == kCreateTableStyle) {
            if (host_.FindNamed(kKindLayout, name) == nullptr) {
                Node* node = tree_.Child(parent, objectPath, "6:" + name, kKindLayout);
                host_.AddNamed(NamedRole::LayoutStyle, static_cast<uint16_t>(type), name, node, nullptr);
            }
            return answer(name);
        }
        return 0;
    }
    // (6, w) or a create of one word: a named kind of the catalogue.
    const uint16_t word = kind == kKindLayout && a.size() == 2 && IsWord(a, 1) ? WordOf(a[1]) : 0;
    // Two arguments are accepted just for a layout with a nonzero word; a layout with word 0, or
    // any extra argument, is turned down before anything is created.
    if (a.size() != (word != 0 ? 2u : 1u)) return 0;
    const NamedKindInfo* info = NamedKindCreated(kind, word);
    if (info == nullptr) return 0;
    Named* n = make(info->role, word != 0 ? word : kind, info->prefix, info->selectKind);
    // A kind with its own text gets a separately named content, hung from a child of the new node.
    // The object's name is made before the content's, which fixes the order in which names are
    // handed out.
    if (info->ownText != 0) {
        n->content = host_.AddContent(host_.NewName("Text"));
        host_.AttachContent(
            tree_.Child(n->node, PathTable::kSelf, std::to_string(info->ownText), info->ownText),
            n->content);
    }
    // The table is built last, once the object has its name, its node and any text of its own.
    if (info->role == NamedRole::Table || info->role == NamedRole::ParallelColumns) {
        host_.MakeTable(n, info->role == NamedRole::ParallelColumns);
    }
    return answer(n->name);
}

}  // namespace qphost
