// Named objects: the registry as the model adds to it, and the selections
// and answers derived from them (MODEL.md, "Named objects").
#include "host/model/command_args.h"
#include "host/model/store.h"

namespace qphost {

// ---- the registry --------------------------------------------------------------

Named* Store::FindNamed(uint16_t selectKind, const std::string& name) {
    // A registered object wins. Failing that, a layout name may belong to a cell stored compact;
    // Work(place) then supplies a grid object for that cell and its layout is the answer. A lookup
    // here can therefore put a cell to work, so use the const overload or CompactCellNamed just to
    // test a name.
    if (Named* n = names_.Find(selectKind, name)) return n;
    CellPlace place;
    if (selectKind == kKindLayout && CompactCellNamed(name, &place)) return Work(place).grid->layout;
    return nullptr;
}

// Consults the registry alone and puts no cell to work, which is why EmbeddedKindOf asks
// CompactCellNamed separately.
const Named* Store::FindNamed(uint16_t selectKind, const std::string& name) const {
    return names_.Find(selectKind, name);
}

// Accepts a null node; a node without a named object answers null as well.
Named* Store::NamedOf(const Node* node) const {
    return node == nullptr ? nullptr : node->named;
}

Named* Store::AddNamed(NamedRole role, uint16_t createKind, const std::string& name,
                              Node* node, std::unique_ptr<Named>* holder) {
    Named* n = names_.Add(role, createKind, name, node, holder);
    PlacementChanged();
    return n;
}

// Covers texts, whole or compact, and compact cells. The registry's own names are not looked at
// here.
bool Store::NameTakenElsewhere(const std::string& name) const {
    return contents_.Find(name) != nullptr || CompactCellNamed(name) || CompactTextNamed(name);
}

// The first match decides: layout, compact cell, note, footnote. A layout style's role does not
// settle the kind, so its createKind does: a style made with kCreateFrame answers Frame, and one
// with a create kind not listed answers Unknown.
EmbeddedKind Store::EmbeddedKindOf(const std::string& name) const {
    if (const Named* n = FindNamed(kKindLayout, name)) {
        if (n->role != NamedRole::LayoutStyle) return NamedKind(n->role).embedded;
        switch (n->createKind) {
        case kCreatePage: return EmbeddedKind::PageLayout;
        case kCreateFrame: return EmbeddedKind::Frame;
        case kCreateTableStyle: return EmbeddedKind::Table;
        default: return EmbeddedKind::Unknown;
        }
    }
    if (CompactCellNamed(name)) return NamedKind(NamedRole::Cell).embedded;
    if (const Named* n = FindNamed(kKindNote, name)) return NamedKind(n->role).embedded;
    if (const Named* n = FindNamed(kKindFootnote, name)) return NamedKind(n->role).embedded;
    return EmbeddedKind::Unknown;
}

// The key is the decimal spelling of kKindContent, the same segment MakeTable and CellContent give
// the child. The node must not be null.
Content* Store::OwnContent(const Node* node) const {
    auto it = node->children.find(std::to_string(kKindContent));
    return it == node->children.end() ? nullptr : it->second->content;
}

// ---- derived answers --------------------------------------------------------------

std::string Store::ContentKind(const Named& n) const {
    // A role with a non-empty entry has a fixed answer. For the others the string stored as
    // kPropContent decides, by which registry kind knows that name; nothing stored, or a name of
    // neither kind, ends as Text.
    const char* fixed = NamedKind(n.role).contentKind;
    if (fixed != nullptr && *fixed != '\0') return fixed;
    const ObjectData* data = n.node->objects.Find(PathTable::kSelf);
    if (data != nullptr) {
        auto it = data->props.find(kPropContent);
        if (it != data->props.end() && it->second.type == Value::Type::String) {
            if (FindNamed(kKindPicture, it->second.text) != nullptr) return "Graphic";
            if (FindNamed(kKindOle, it->second.text) != nullptr) return "OleObject";
        }
    }
    return "Text";
}

// The kind of the content selected at stack_.At(index): that of the layout
// below it (or owning it).
std::string Store::LevelContentKind(size_t index) const {
    // The level below counts only when it selects a named layout as itself. A level that failed,
    // is in a content, has a scope or stands at a sub-object is passed over, and the content's
    // owner is tried next.
    if (index > 0) {
        const Level& below = stack_.At(index - 1);
        if (!below.failed() && !below.contentLevel && below.scope == Scope::None &&
            below.objectPath == PathTable::kSelf) {
            const Named* n = NamedOf(below.node);
            if (n != nullptr && IsLayoutRole(n->role)) return ContentKind(*n);
        }
    }
    const Content* content = stack_.At(index).content;
    if (content != nullptr && content->owner != nullptr) {
        if (const Named* n = NamedOf(content->owner)) return ContentKind(*n);
    }
    return "Text";
}

// Nullopt means there is nothing to derive. The order of the tests decides whether a stored value
// hides the derived one: what comes before a test of `stored` is answered even over a stored
// value.
std::optional<Value> Store::Derived(size_t index, uint16_t property) const {
    const Level& level = stack_.At(index);
    if (level.failed()) return std::nullopt;
    const ObjectData* own =
        level.node->objects.Find(level.contentLevel ? PathTable::kSelf : level.objectPath);
    const bool stored = own != nullptr && own->props.count(property) != 0;
    if (level.contentLevel) {
        // The content kind is derived even if one is stored, whereas the name gives way to a
        // stored one.
        if (property == kPropContentKind) return Value::String(LevelContentKind(index));
        if (property == kPropName && !stored) return Value::String(level.content->name);
        return std::nullopt;
    }
    if (level.scope != Scope::None) return std::nullopt;
    if (level.node->kind == kKindStyle && level.objectPath == PathTable::kSelf &&
        property == kPropLocalRuler) {
        const ObjectData* ruler =
            level.node->objects.Find(tree_.Paths().FindChild(PathTable::kSelf, kKindRuler));
        return Value::Word(ruler != nullptr && ruler->tabs ? 1 : 0);
    }
    const Named* n = NamedOf(level.node);
    if (n == nullptr) return std::nullopt;
    const bool layout = IsLayoutRole(n->role);
    // A footnote's number is worked out even when one is stored; its other properties only when
    // nothing is stored. If FootnoteAnswer has none, the general rules below still apply.
    if (n->role == NamedRole::Footnote && level.objectPath == PathTable::kSelf &&
        (!stored || property == kPropNumber)) {
        if (std::optional<Value> v = FootnoteAnswer(*n, property)) return v;
    }
    if (level.objectPath == PathTable::kSelf) {
        // A null contentKind means the role does not answer this property at all; an empty one
        // means that ContentKind has to look at the object's content.
        if (property == kPropContentKind && NamedKind(n->role).contentKind != nullptr) {
            return Value::String(ContentKind(*n));
        }
        if (stored) return std::nullopt;
        if (property == kPropName && NamedKind(n->role).answersName) {
            return Value::String(n->name);
        }
        if (property == kPropContent && layout) {
            if (const Content* content = OwnContent(level.node)) {
                return Value::String(content->name);
            }
        }
        if (n->role == NamedRole::Graphic) {  // linked: a file sent, not copied
            if (property == kPropLinked) {
                return Value::Word(n->pictureSent && !n->pictureCopied ? 1 : 0);
            }
            if (property == kPropLinkedFile) return Value::String(n->pictureFile);
        }
    }
    if (stored) return std::nullopt;
    const bool page = n->role == NamedRole::PageLayout ||
                      (n->role == NamedRole::LayoutStyle && n->createKind == kCreatePage);
    // On a page, a header or footer property that nobody has stored reads as 0 instead of as
    // missing.
    if (page && SelectVerbs::IsPageObject(tree_.Paths(), level.objectPath) &&
        (property == kKindHeader || property == kKindFooter)) {
        return Value::Word(0);
    }
    if (page && level.objectPath == PathTable::kSelf && property == kPropFacing) {
        return Value::Word(0);
    }
    return std::nullopt;
}

}  // namespace qphost
