// The canonical dump (host/model/DUMP.md).
#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

#include "host/codec/trace_format.h"
#include "host/model/store.h"

namespace qphost {
namespace {

// The first segment of `path` below `prefix` ("" when `path` is not below
// it); object paths hold numbers only, so '/' always separates.
std::string NextSegment(const std::string& path, const std::string& prefix) {
    std::string rest;
    if (prefix.empty()) {
        rest = path;
    } else if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
               path[prefix.size()] == '/') {
        rest = path.substr(prefix.size() + 1);
    } else {
        return std::string();
    }
    const size_t slash = rest.find('/');
    return slash == std::string::npos ? rest : rest.substr(0, slash);
}

bool NumericLess(const std::string& a, const std::string& b) {
    const uint16_t ka = LastKind(a), kb = LastKind(b);
    return ka != kb ? ka < kb : a < b;
}

// A segment with the name of its kind.
std::string SegmentLine(uint16_t kind, const std::string& segment) {
    const char* name = KindName(kind);
    return *name != '\0' ? segment + ' ' + name : segment;
}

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

class DumpWriter {
public:
    explicit DumpWriter(const Store& store) : s_(store) {}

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
        for (const Content* c : s_.Contents()) WriteContent(*c, 1);
        if (!s_.Unmodelled().empty()) {
            Line(0, "unmodelled");
            for (const std::string& u : s_.Unmodelled()) {
                Line(1, FormatTraceValue(Value::String(u)));
            }
        }
        return out_.str();
    }

private:
    static std::string Quoted(const std::string& s) { return FormatTraceValue(Value::String(s)); }

    static std::string Names(const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& n : names) text += ' ' + Quoted(n);
        return text;
    }

    // The registry of named objects (DUMP.md): styles, every object the host
    // named in creation order, user fields, bookmarks, marks on objects.
    void WriteNamed() {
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
            Line(1, "style " + Quoted(st.first) + (st.second == 39 ? " character" : " paragraph") +
                        " @ " + (node != nullptr ? ObjectTree::PathOf(node) : std::string()));
        }
        for (const auto& n : s_.NamedObjects()) {
            if (n->role != NamedRole::Cell) WriteNamedObject(*n);  // with their table
        }
        for (const UserField& f : s_.UserFields()) {
            const ObjectData* data = f.node->objects.Find("");
            const Value* contents = nullptr;
            if (data != nullptr && data->props.count(kPropContent) != 0) contents = &data->props.at(kPropContent);
            Line(1, "user-field " + Quoted(f.name) + " = " +
                        (contents != nullptr ? FormatTraceValue(*contents) : Quoted("")));
        }
        for (const Bookmark& b : s_.Bookmarks()) {
            Line(1, "bookmark " + Quoted(b.name) + " mark " + Quoted(b.mark));
        }
        std::sort(markedOthers.begin(), markedOthers.end(), [](const Node* a, const Node* b) {
            return ObjectTree::PathOf(a) < ObjectTree::PathOf(b);
        });
        for (const Node* node : markedOthers) {
            Line(1, "marks @ " + ObjectTree::PathOf(node) + Names(s_.MarksOn().at(node)));
        }
    }

    void WriteNamedObject(const Named& n) {
        std::string head = std::string(NamedKind(n.role).word) + ' ' + Quoted(n.name);
        if (n.role == NamedRole::LayoutStyle) head += ' ' + std::to_string(n.createKind);
        Line(1, head + " @ " + ObjectTree::PathOf(n.node));
        if (n.owner != nullptr) {
            Line(2, "of " + Quoted(n.owner->name) + (n.page.empty() ? "" : " page " + n.page));
        }
        if (IsLayoutRole(n.role)) {
            std::string content;
            if (const ObjectData* data = n.node->objects.Find("")) {
                auto it = data->props.find(kPropContent);
                if (it != data->props.end()) content = FormatTraceValue(it->second);
            }
            if (content.empty()) {
                if (const Content* own = s_.OwnContent(n.node, "")) content = Quoted(own->name);
            }
            Line(2, "kind " + Quoted(s_.ContentKind(n)) +
                        (content.empty() ? "" : " content " + content));
            WriteHeadFoot(n);
            if (!n.frames.empty()) Line(2, "frames" + Names(n.frames));
            if (n.table != nullptr) WriteGrid(*n.table);
        }
        if (n.content != nullptr) Line(2, "text " + Quoted(n.content->name));
        if (n.role == NamedRole::Footnote) {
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
        for (const auto& entry : t.cells) {
            const GridObject& cell = *entry.second;
            Line(3, "cell " + std::to_string(cell.row) + ' ' + std::to_string(cell.col) + ' ' +
                        Quoted(cell.layout->name) + (Grid::CellExists(t, cell.row, cell.col) ? "" :
                                                                                   " covered"));
            if (const Content* text = s_.CellText(cell)) Line(4, "text " + Quoted(text->name));
            if (!cell.formula.empty()) Line(4, "formula " + Quoted(cell.formula));
            auto marks = s_.MarksOn().find(cell.node);
            if (marks != s_.MarksOn().end()) Line(4, "marks" + Names(marks->second));
        }
        auto range = [](const GridRange& g) {
            return std::to_string(g.row) + ' ' + std::to_string(g.col) + " rows " +
                   std::to_string(g.rows) + " columns " + std::to_string(g.cols);
        };
        for (const GridRange& g : t.joins) Line(3, "join " + range(g));
        for (const auto& m : t.marks) Line(3, "range-mark " + Quoted(m->name) + ' ' + range(m->range));
    }

    // A page layout's headers and footers: per page ("" the layout itself,
    // then 16 and 14), the presence property and the sub-layout.
    void WriteHeadFoot(const Named& n) {
        for (const char* page : {"", "16", "14"}) {
            for (uint16_t kind : {uint16_t{107}, uint16_t{108}}) {
                const Named* sub = nullptr;
                auto child = n.node->children.find(JoinPath(page, std::to_string(kind)));
                if (child != n.node->children.end()) sub = s_.NamedOf(child->second.get());
                const ObjectData* data = n.node->objects.Find(page);
                const Value* present = nullptr;
                if (data != nullptr && data->props.count(kind) != 0) present = &data->props.at(kind);
                if (sub == nullptr && present == nullptr) continue;
                std::string text = kind == kKindHeader ? "header" : "footer";
                if (*page != '\0') text += std::string(" on ") + page;
                text += ' ' + (sub != nullptr ? Quoted(sub->name) : std::string("-"));
                const bool on = present != nullptr && present->type != Value::Type::String &&
                                present->number == 1;
                Line(2, text + (on ? " present" : " absent"));
            }
        }
    }

    // A value seen at a position: from the position itself or a style.
    struct Source {
        const FormatState* state;
        std::string style;  // "" for the position itself
    };

    void Line(int depth, const std::string& text) {
        out_ << std::string(static_cast<size_t>(depth) * 2, ' ') << text << '\n';
    }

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
        for (const auto& p : data.props) Property(depth, kind, position, p.first, p.second, origin);
        for (const auto& a : data.arrays) {
            std::string text = std::to_string(a.first.first) + '[' + std::to_string(a.first.second) +
                               "] = " + FormatTraceValue(a.second) + ' ' + origin;
            if (!IsModelled(kind, a.first.first, position)) text += " unmodelled";
            Line(depth, text);
        }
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

    void Commands(int depth, const std::vector<StoredCommand>& commands,
                  const std::string& objectPath) {
        for (const StoredCommand& c : commands) {
            if (c.objectPath == objectPath) {
                Line(depth, "command " + c.text + (c.unmodelled ? " unmodelled" : ""));
            }
        }
    }

    // The objects of a tree node below `prefix`, its commands there and the
    // child nodes hanging from there.
    void WriteObjects(const Node& node, const std::string& prefix, int depth) {
        std::set<std::string, decltype(&NumericLess)> next(&NumericLess);
        auto add = [&](const std::string& path) {
            const std::string seg = NextSegment(path, prefix);
            if (!seg.empty()) next.insert(seg);
        };
        for (const auto& o : node.objects.objects()) {
            if (!o.second.Empty()) add(o.first);
        }
        for (const auto& child : node.children) add(child.second->parentObject);
        for (const StoredCommand& c : node.commands) add(c.objectPath);
        for (const std::string& seg : next) {
            const std::string path = JoinPath(prefix, seg);
            Line(depth, SegmentLine(LastKind(path), seg));
            if (const ObjectData* data = node.objects.Find(path)) {
                Data(depth + 1, LastKind(path), false, *data, "local");
            }
            Commands(depth + 1, node.commands, path);
            WriteObjects(node, path, depth + 1);
        }
        std::vector<const Node*> children;
        for (const auto& child : node.children) {
            if (child.second->parentObject == prefix) children.push_back(child.second.get());
        }
        std::sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
            return a->kind != b->kind ? a->kind < b->kind : a->segment < b->segment;
        });
        for (const Node* child : children) {
            Line(depth, SegmentLine(child->kind, child->segment));
            WriteNodeBody(*child, depth + 1);
        }
    }

    void WriteNodeBody(const Node& node, int depth) {
        if (node.content != nullptr) {
            Line(depth, "content " + FormatTraceValue(Value::String(node.content->name)));
        }
        if (const ObjectData* self = node.objects.Find("")) {
            Data(depth, node.kind, node.content != nullptr, *self, "local");
        }
        Commands(depth, node.commands, "");
        WriteObjects(node, "", depth);
    }

    // A position's objects of `scope` below `prefix`, each value with where
    // it comes from. The position's own values ("") come first, local only.
    void WritePosition(const std::vector<Source>& sources, Scope scope, int depth) {
        if (const ObjectData* self = sources.front().state->Find("")) {
            Data(depth, 0, true, *self, "local");
        }
        WritePositionObjects(sources, scope, "", depth);
    }

    void WritePositionObjects(const std::vector<Source>& sources, Scope scope,
                              const std::string& prefix, int depth) {
        std::set<std::string, decltype(&NumericLess)> next(&NumericLess);
        for (const Source& src : sources) {
            for (const auto& o : src.state->objects()) {
                if (o.second.Empty()) continue;
                const std::string seg = NextSegment(o.first, prefix);
                if (seg.empty()) continue;
                const KindInfo* info = FindKind(LastKind(seg));
                if (prefix.empty() && (info == nullptr || info->scope != scope)) continue;
                next.insert(seg);
            }
        }
        for (const std::string& seg : next) {
            const std::string path = JoinPath(prefix, seg);
            Line(depth, SegmentLine(LastKind(path), seg));
            WriteValues(sources, path, LastKind(path), depth + 1);
            WritePositionObjects(sources, scope, path, depth + 1);
        }
    }

    void WriteValues(const std::vector<Source>& sources, const std::string& path, uint16_t kind,
                     int depth) {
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
            if (src.style.empty()) shown.arrays = data->arrays;
            if (data->tabs && !wroteTabs) {
                shown.tabs = data->tabs;
                wroteTabs = true;
            }
            Data(depth, kind, false, shown, origin);
        }
    }

    std::vector<Source> SourcesOf(const FormatState* own, const FormatState* chars,
                                  const FormatState* para, bool character) const {
        std::vector<Source> sources{Source{own, ""}};
        auto style = [&](const FormatState* state, uint16_t property) {
            const ObjectData* self = state == nullptr ? nullptr : state->Find("");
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
        Line(depth, "content " + FormatTraceValue(Value::String(c.name)));
        if (c.cursor) Line(depth + 1, "cursor " + std::to_string(*c.cursor));
        for (const StoredCommand& cmd : c.commands) {
            Line(depth + 1, "command " + (cmd.objectPath.empty() ? "" : cmd.objectPath + ": ") +
                                cmd.text + (cmd.unmodelled ? " unmodelled" : ""));
        }
        size_t paragraph = 0;
        size_t i = 0;
        while (i < c.fribs.size()) {
            size_t end = i;
            while (end < c.fribs.size() && c.fribs.Kind(end) != FribKind::ParaEnd) ++end;
            const bool open = end == c.fribs.size();
            const FormatState* para = open ? &c.paraState : s_.ParagraphStateAt(c, end);
            Line(depth + 1, "paragraph " + std::to_string(paragraph++) + (open ? " open" : ""));
            WriteParagraph(c, para, i, open ? end : end + 1, depth + 2);
            i = open ? end : end + 1;
        }
    }

    void WriteParagraph(const Content& c, const FormatState* para, size_t from, size_t to,
                        int depth) {
        WritePosition(SourcesOf(para, nullptr, para, false), Scope::Paragraph, depth);
        for (size_t i = from; i < to; ++i) {
            const FribKind kind = c.fribs.Kind(i);
            const FribList::Numbers words = c.fribs.Words(i);
            std::string text = FribWord(kind);
            if (kind == FribKind::Mark && words.size() >= 2) {
                text += words[1] == 231 ? " start " : " end ";
                text += std::to_string(words[0]) + ' ' +
                        FormatTraceValue(Value::String(std::string(c.fribs.Text(i))));
            } else if (kind == FribKind::Text) {
                text += ' ' + FormatTraceValue(Value::String(std::string(c.fribs.Text(i))));
            } else {
                for (const Value& v : c.fribs.Args(i)) text += ' ' + FormatTraceValue(v);
            }
            if (kind != FribKind::Text) {
                Line(depth, text);
                continue;
            }
            const FormatState* chars = c.charAt[i];
            if (chars->HasAnyAt("28")) text += " own-font";
            Line(depth, text);
            WritePosition(SourcesOf(chars, chars, para, true), Scope::Character, depth + 1);
        }
    }

    const Store& s_;
    std::ostringstream out_;
};

std::string Store::Dump() const {
    MaterialiseAll();
    return DumpWriter(*this).Write();
}

}  // namespace qphost
