/*
 * Turns SELECT and DESELECT commands into levels on the selection stack, each level saying which
 * node, content and object path later verbs act on. Select reads the level on top and tries its
 * cases from the most specific to the general one, so their order is part of the behaviour.
 * Failures push a level too, which lets the DESELECT that follows find its match. Nodes, contents
 * and names are looked up through the tree, the name registry, the grid and the host, and several
 * are made on first select.
 */
#include "host/model/select_verbs.h"

#include <utility>

#include "host/model/catalogue.h"
#include "host/model/check_log.h"
#include "host/model/command_args.h"
#include "host/model/grid.h"
#include "host/model/name_registry.h"
#include "host/model/object_tree.h"
#include "host/model/selection_stack.h"

namespace qphost {
namespace {

// (6, 24, r), (6, 43, c), (6, 25, r, c): a row, column or cell of a table.
bool IsGridForm(const std::vector<Value>& args) {
    // A grid form needs words throughout; one long or string argument rules it out. The size tests
    // below come before args[1] is read.
    for (const Value& v : args) {
        if (v.type != Value::Type::Word) return false;
    }
    return (args.size() == 3 && (args[1].number == kPartRow || args[1].number == kPartColumn)) ||
           (args.size() == 4 && args[1].number == kPartCell);
}

// The path segment of a SELECT: the object, ":NAME" for a name, "(A,B)" for
// the numbers after it; only the object when the kind ignores ids.
std::string Segment(const std::vector<Value>& args, bool ignoreIds) {
    // Strings are appended at once and numbers gathered apart, so the numbers end up last wherever
    // they stood: (106, "A", 1, 2) and (106, 1, "A", 2) both give "106:A(1,2)". With ignoreIds
    // both give "106:A".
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

// Accepts the layout's own path, or a left or right page directly under it; the depth test refuses
// such a page nested deeper.
bool SelectVerbs::IsPageObject(const PathTable& paths, PathId path) {
    return path == PathTable::kSelf ||
           (paths.Depth(path) == 1 &&
            (paths.Kind(path) == kKindLeftPage || paths.Kind(path) == kKindRightPage));
}

// The content must not be null. The level is marked for reading only during an export and when the
// content already has a read cursor.
Level SelectVerbs::PositionLevel(Node* node, Content* content) {
    Level level;
    level.node = node;
    host_.AttachContent(node, content);
    level.content = content;
    level.contentLevel = true;
    level.reading = host_.Exporting() && content->cursor.has_value();
    return level;
}

uint16_t SelectVerbs::Select(const Command& c, Responses*) {
    // Everything selected under a failed level fails as well, without another check failure, and
    // still takes a level so that nested DESELECTs stay paired.
    if (!stack_.Empty() && stack_.Top().failed()) {
        stack_.PushAbsorbing();
        return 0;
    }
    if (!IsWord(c.args, 0)) {
        checks_.Fail("SELECT without an object number");
        stack_.PushAbsorbing();
        return 0;
    }
    if (stack_.Full()) {
        checks_.Fail("SELECT deeper than " + std::to_string(SelectionStack::kMaxDepth) + " levels");
        stack_.PushAbsorbing();
        return 0;
    }
    Level root;
    if (stack_.Empty()) root = SelectionStack::LevelOf(&tree_.Root());
    // Read before the one push each way below ends with.
    const Level& top = stack_.Empty() ? root : stack_.Top();
    const uint16_t kind = static_cast<uint16_t>(c.args[0].number);
    const Value* name = FirstString(c.args);
    // True when arguments remain beyond the object number and one name: (106, "A") has no ids,
    // (106, "A", 1) has.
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
        // An unknown text is not made here: the level pushed absorbs what is selected under it.
        Content* content = host_.FindContent(name->text);
        if (content == nullptr) {
            stack_.PushAbsorbing();
            return 0;
        }
        const std::string segment = Segment(c.args, false);
        // A name alone lets the host choose the node for this content; with ids the position gets
        // a child node of its own, such as "106:A(1)", under the current one.
        Node* node = c.args.size() == 2 ? host_.NodeNaming(content, top.node, top.objectPath, segment, kind)
                                        : tree_.Child(top.node, top.objectPath, segment, kind);
        stack_.Push(PositionLevel(node, content));
        return 1;
    }
    if (kind == kKindContent && !hasIds && top.scope == Scope::None && !top.contentLevel) {
        return SelectLayoutContent(top);  // what the selected layout's 106 names
    }
    if (kind == kKindStyle && name != nullptr) {
        // Looked up by name alone, so one style is the same node wherever it is selected from. The
        // registration below is what lets the next select find a style made here.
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
        // Tells whether the lookup is final. When it is, a null node is pushed as a failed level
        // and the answer is 0; when not, the select goes on to the general cases, which may make a
        // node.
        bool registry = true;
        if (const NamedKindInfo* named = NamedKindSelected(kind)) {
            if (Named* n = host_.FindNamed(kind, name->text)) node = n->node;
            // A kind whose unknown names do not fail falls through here when nothing was found.
            registry = node != nullptr || named->unknownFails;
        } else if (kind == kKindRangeMark) {
            if (const RangeMark* mark = grid_.MarkNamed(name->text)) node = mark->node;
        } else if (kind == kKindUserField) {
            for (const UserField& f : names_.UserFields()) {
                // The loop runs to the end, so the last field of that name wins.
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
        if (Table* t = host_.TableAt(top)) return host_.SelectGridObject(*t, c.args);
    }
    // A bare object number at a level that is neither a content position nor inside a scope; the
    // header, footer and text cases need this.
    const bool plainLevel = !top.contentLevel && top.scope == Scope::None && name == nullptr &&
                            !hasIds;
    if (plainLevel && (kind == kKindHeader || kind == kKindFooter)) {
        // The header or footer sub-layout of a page layout or of its page.
        Named* layout = top.node->named;
        // A layout style qualifies only if it was created as a page. For other layouts, a header
        // or footer is treated as an ordinary object.
        const bool page = layout != nullptr &&
                          (layout->role == NamedRole::PageLayout ||
                           (layout->role == NamedRole::LayoutStyle && layout->createKind == kCreatePage));
        if (page && IsPageObject(tree_.Paths(), top.objectPath)) {
            level.node = HeadFoot(*layout, top.objectPath, kind)->node;
            stack_.Push(std::move(level));
            return 1;
        }
    }
    if (plainLevel && kind == kKindText && top.objectPath == PathTable::kSelf) {
        // The text of a note or bullet definition.
        const Named* owner = top.node->named;
        if (owner != nullptr && owner->content != nullptr) {
            stack_.Push(PositionLevel(tree_.Child(top.node, PathTable::kSelf, "18", kKindText),
                                      owner->content));
            return 1;
        }
    }
    // The way back from a text to the layout holding it; SelectLayoutContent sets that owner for
    // the contents it makes.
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
    // A view has no path step of its own but stands for the kind it views. Selected at an object
    // of that kind it keeps the path; elsewhere it adds that kind as a child.
    auto subPath = [&](PathId base) {
        if (!view) return paths.Child(base, kind);
        return paths.Kind(base) == info->viewOf ? base : paths.Child(base, info->viewOf);
    };
    if (top.contentLevel && info != nullptr && info->scope != Scope::None &&
        (name == nullptr || view)) {
        // Copying the top keeps the content and its position while the level turns from the text
        // to an object in the scope. The path starts afresh, since it is counted from the scope
        // and not from the node's objects.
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
        // Deeper objects in a scope lengthen the path and keep the scope. Once a view is local,
        // the levels under it stay local.
        level = top;
        level.objectPath = subPath(top.objectPath);
        level.localView = top.localView || view;
        level.maskRead = false;
        stack_.Push(std::move(level));
        return 1;
    }
    // Names and counted ids get a node of their own, with a path starting anew. A bare number
    // stays on the current node and only lengthens the path, so its values lie among that node's
    // objects. Both start from a fresh level, which drops the content and scope of the one above.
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

uint16_t SelectVerbs::Deselect(const Command&, Responses*) {
    if (stack_.Empty()) {
        checks_.Fail("DESELECT with nothing selected");
        return 0;
    }
    // The pop comes first, so the host is told when the stack already shows what remains selected.
    stack_.Pop();
    host_.Deselected();
    return 1;
}

// A layout that names its content leads to that content, picture or OLE object; one that names
// none gets a content made on first select. The caller has made sure that the level is neither a
// content position nor in a scope.
uint16_t SelectVerbs::SelectLayoutContent(const Level& top) {
    const ObjectData* data = top.node->objects.Find(top.objectPath);
    std::string named;
    if (data != nullptr) {
        auto it = data->props.find(kPropContent);
        // A value that is not a string, or is empty, counts as no name.
        if (it != data->props.end() && it->second.type == Value::Type::String) {
            named = it->second.text;
        }
    }
    Level level;
    if (!named.empty()) {
        // The order settles a name used twice: a content wins over a picture, and a picture over
        // an OLE object.
        if (Content* content = host_.FindContent(named)) {
            level = PositionLevel(
                host_.NodeNaming(content, top.node, top.objectPath, "106:" + named, kKindContent), content);
        } else if (Named* picture = host_.FindNamed(kKindPicture, named)) {
            level.node = picture->node;
        } else if (Named* ole = host_.FindNamed(kKindOle, named)) {
            level.node = ole->node;
        }
        stack_.Push(std::move(level));  // a 106 naming nothing: a failed level
        return stack_.Top().failed() ? 0 : 1;
    }
    // Done ahead of the path naming below, which applies only to a node still without content.
    if (top.objectPath == PathTable::kSelf) {  // a table cell's text has a name of its own
        GridObject* grid = top.node->grid;
        if (grid != nullptr && grid->layout != nullptr) {
            host_.CellContent(*grid);
        }
    }
    level.node = tree_.Child(top.node, top.objectPath, "106", kKindContent);
    // Only the first select makes the content; later ones find it on the node.
    if (level.node->content == nullptr) {
        // Named by its path; a path a moved table cell once had may be taken.
        const std::string path = tree_.PathOf(level.node);
        host_.AttachContent(level.node, host_.AddContent(host_.FindContent(path) == nullptr
                                                             ? path
                                                             : host_.NewName("Text")));
        // Records the layout as owner, which lets a bare layout select inside this text return to
        // it.
        level.node->content->owner = top.node;
    }
    level.content = level.node->content;
    level.contentLevel = true;
    // Same rule as in PositionLevel; the content is already attached to the node here, so it is
    // not attached again.
    level.reading = host_.Exporting() && level.content->cursor.has_value();
    stack_.Push(std::move(level));
    return 1;
}

// The node is keyed by page path and kind, so a left page, a right page and the layout itself each
// have their own header and footer. A node that already has its sub-layout returns it unchanged,
// and a new name is drawn only when one is made.
Named* SelectVerbs::HeadFoot(Named& layout, PathId page, uint16_t kind) {
    Node* node = tree_.Child(layout.node, page, std::to_string(kind), kind);
    if (node->named != nullptr) return node->named;
    const bool header = kind == kKindHeader;
    const NamedRole role = header ? NamedRole::Header : NamedRole::Footer;
    Named* sub = host_.AddNamed(role, kind, host_.NewName(NamedKind(role).prefix), node, nullptr);
    // Links the sub-layout back to its layout and to the page path it was selected under.
    sub->owner = &layout;
    sub->page = page;
    return sub;
}

}  // namespace qphost
