// Positional read access for tests and dumps, and the read cursors.
#include "host/model/resolver.h"
#include "host/model/store.h"

namespace qphost {
namespace {

// The scope an object path of a position belongs to (its first object).
Scope ScopeOf(const std::string& objectPath) {
    const size_t slash = objectPath.find('/');
    const uint16_t first = LastKind(slash == std::string::npos ? objectPath : objectPath.substr(0, slash));
    const KindInfo* info = FindKind(first);
    return info == nullptr ? Scope::None : info->scope;
}

DefaultView ViewOf(const std::string& objectPath) {
    return objectPath == "28" || objectPath.compare(0, 3, "28/") == 0 ? DefaultView::InForce
                                                                      : DefaultView::Any;
}

}  // namespace

std::optional<PositionValue> Store::CharacterValue(const std::string& content, size_t frib,
                                                   const std::string& objectPath,
                                                   uint16_t property) const {
    const Content* c = FindContent(content);
    if (c == nullptr || frib >= c->fribs.size()) return std::nullopt;
    return CharacterValueIn(c->charAt[frib], ParagraphStateAt(*c, frib), objectPath, property);
}

std::optional<PositionValue> Store::CharacterValueIn(const FormatState* chars,
                                                     const FormatState* para,
                                                     const std::string& objectPath,
                                                     uint16_t property) const {
    if (objectPath.empty()) {
        const ObjectData* self = chars->Find("");
        if (self != nullptr && self->props.count(property) != 0) {
            return PositionValue{self->props.at(property), true};
        }
        return std::nullopt;
    }
    if (ScopeOf(objectPath) != Scope::Character) return std::nullopt;
    return Resolve(PositionLayers(chars, para, Scope::Character, false), objectPath, property,
                   ViewOf(objectPath), defaults_);
}

std::optional<PositionValue> Store::ParagraphValue(const std::string& content, size_t paragraph,
                                                   const std::string& objectPath,
                                                   uint16_t property) const {
    const Content* c = FindContent(content);
    if (c == nullptr) return std::nullopt;
    const size_t ended = c->paraStates.size();
    const FormatState* para = paragraph < ended    ? c->paraStates[paragraph]
                              : paragraph == ended ? &c->paraState
                                                   : nullptr;
    if (para == nullptr) return std::nullopt;
    if (objectPath.empty()) {
        const ObjectData* self = para->Find("");
        if (self != nullptr && self->props.count(property) != 0) {
            return PositionValue{self->props.at(property), true};
        }
        if (property == kPropNoLocalFormat) {
            return PositionValue{Value::Word(para->HasAnyObject() ? 0 : 1), false};
        }
        if (property == kPropLocalRuler) {
            const ObjectData* ruler = para->Find("152");
            return PositionValue{Value::Word(ruler != nullptr && ruler->tabs ? 1 : 0), false};
        }
        return std::nullopt;
    }
    if (ScopeOf(objectPath) != Scope::Paragraph) return std::nullopt;
    return Resolve(PositionLayers(nullptr, para, Scope::Paragraph, false), objectPath, property,
                   DefaultView::Any, defaults_);
}

size_t Store::ParagraphCount(const std::string& content) const {
    const Content* c = FindContent(content);
    if (c == nullptr) return 0;
    size_t count = 0;
    bool open = false;
    for (const Frib& f : c->fribs) {
        open = f.kind != FribKind::ParaEnd;
        count += !open;
    }
    return count + (open ? 1 : 0);
}

bool Store::SetReadCursor(const std::string& content, size_t frib) {
    Content* c = FindContent(content);
    if (c == nullptr || frib > c->fribs.size()) return false;
    c->cursor = frib;
    c->cursorPinned = true;
    return true;
}

std::optional<size_t> Store::ReadCursor(const std::string& content) const {
    const Content* c = FindContent(content);
    return c == nullptr ? std::nullopt : c->cursor;
}

ContentAccess Store::Access(const std::string& content) const {
    const Level* at = stack_.InnermostContent(content);
    if (at == nullptr) return ContentAccess::None;
    return at->reading ? ContentAccess::Read : ContentAccess::Write;
}

const Node* Store::FindStyle(const std::string& name) const {
    return names_.Style(name);
}

}  // namespace qphost
