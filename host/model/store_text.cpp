// Text verbs (fribs, marks, items), creates, roots, enumerations and the
// verbs the model only logs.
#include "host/codec/trace_format.h"
#include "host/model/store.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

constexpr uint16_t kEnumRoots = 359;
constexpr uint16_t kMarkStart = 231;
constexpr uint16_t kMarkEnd = 409;

bool IsWord(const std::vector<Value>& args, size_t i) {
    return i < args.size() && args[i].type == Value::Type::Word;
}

const Value* FirstString(const std::vector<Value>& args) {
    for (const Value& v : args) {
        if (v.type == Value::Type::String) return &v;
    }
    return nullptr;
}

std::vector<uint32_t> Numbers(const std::vector<Value>& args) {
    std::vector<uint32_t> out;
    for (const Value& v : args) {
        if (v.type != Value::Type::String) out.push_back(v.number);
    }
    return out;
}

// Prefixes of the names the host makes for objects it creates.
const char* CreatePrefix(uint16_t kind) {
    switch (kind) {
    case 6: return "Layout";
    case 150: return "Graphic";
    case 228: return "Footnote";
    case 299: return "Ole";
    case 329: return "Field";
    case 429: return "Table";
    case 491: return "Bullet";
    case 531: return "Columns";
    default: return "Object";
    }
}

// Prefixes of the names the host gives marks, by mark kind.
const char* MarkPrefix(uint32_t kind) {
    switch (kind) {
    case 315: return "Dde";
    case 604: return "Field";
    default: return "Mark";
    }
}

}  // namespace

// ---- fribs --------------------------------------------------------------------------

uint16_t Store::AppendFrib(const Command& c, FribKind kind, bool needsText) {
    const Level* at = InnermostContentLevel();
    if (at == nullptr) {
        Fail(VerbName(c.verb) + " with no text content selected");
        return 0;
    }
    if (at->reading) {
        Fail(VerbName(c.verb) + " at a content opened for reading");
        return 0;
    }
    const Value* text = FirstString(c.args);
    if (needsText && text == nullptr) {
        Fail(VerbName(c.verb) + " without a string");
        return 0;
    }
    Content& content = *at->content;
    Frib frib;
    frib.kind = kind;
    if (text != nullptr) frib.text = text->text;
    frib.words = Numbers(c.args);
    if (kind != FribKind::Text) frib.args = c.args;  // a run is its text
    content.fribs.push_back(std::move(frib));
    content.charAt.push_back(Snapshot(content.charState, &content.charSnap));
    content.paraAt.push_back(kind == FribKind::ParaEnd ? Snapshot(content.paraState, &content.paraSnap)
                                                       : nullptr);
    return 1;
}

uint16_t Store::DoText(const Command& c, Responses*) { return AppendFrib(c, FribKind::Text, true); }
uint16_t Store::DoPara(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::ParaEnd, false);
}
uint16_t Store::DoTab(const Command& c, Responses*) {
    if (c.args.empty()) return AppendFrib(c, FribKind::Tab, false);
    if (c.args.size() != 5 || FirstString(c.args) != nullptr) {
        Fail("special tab of " + std::to_string(c.args.size()) + " arguments");
        return 0;
    }
    return AppendFrib(c, FribKind::SpecialTab, false);
}
uint16_t Store::DoHardSpace(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::HardSpace, false);
}
uint16_t Store::DoBreak(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::Break, false);
}
uint16_t Store::DoEmbed(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::Embed, true);
}

uint16_t Store::DoItem(const Command& c, Responses*) {
    switch (c.verb) {
    case 3: return AppendFrib(c, FribKind::Dde, false);
    case 87: return AppendFrib(c, FribKind::OutlineNumber, false);
    case 152: return AppendFrib(c, FribKind::PageNumber, false);
    default: return AppendFrib(c, FribKind::DocVariable, false);
    }
}

uint16_t Store::DoGoToEnd(const Command&, Responses*) { return 1; }

// Verb 68 in the text: (w kind, s name, w op); op 231 starts a mark the
// host names (string response 0), op 409 ends the named mark. Other forms
// (range marks of tables) answer a new name and are unmodelled.
uint16_t Store::DoMark(const Command& c, Responses* r) {
    const bool textForm = c.args.size() == 3 && IsWord(c.args, 0) &&
                          c.args[1].type == Value::Type::String && IsWord(c.args, 2);
    if (textForm && (c.args[2].number == kMarkStart || c.args[2].number == kMarkEnd)) {
        const bool start = c.args[2].number == kMarkStart;
        const std::string name = start ? NewName(MarkPrefix(c.args[0].number)) : c.args[1].text;
        if (!start && name.empty()) {
            Fail("mark end without a name");
            return 0;
        }
        Command stored = c;
        stored.args[1] = Value::String(name);
        if (AppendFrib(stored, FribKind::Mark, true) != 1) return 0;
        if (start) r->push_back(Value::String(name));
        return 1;
    }
    NoteUnmodelled("MARK");
    r->push_back(Value::String(NewName("Mark")));
    return 1;
}

// ---- objects, roots, enumerations ------------------------------------------------

uint16_t Store::DoCreate(const Command& c, Responses* r) {
    if (!IsWord(c.args, 0)) {
        Fail("CREATE needs an object number");
        return 0;
    }
    const uint16_t kind = static_cast<uint16_t>(c.args[0].number);
    if (kind == kKindText && c.args.size() == 1) {
        Content* content = AddContent(NewName("Text"));
        r->push_back(Value::String(content->name));
        return 1;
    }
    if (kind == kKindStyle && c.args.size() == 3 && c.args[1].type == Value::Type::String &&
        IsWord(c.args, 2) && !c.args[1].text.empty()) {
        const std::string& name = c.args[1].text;
        if (styles_.count(name) == 0) {
            Level root = RootLevel();
            const Level& top = stack_.empty() ? root : stack_.back();
            Node* parent = top.failed() ? root_.get() : top.node;
            styles_[name] = ChildNode(parent, top.objectPath, "9:" + name, kKindStyle);
        }
        r->push_back(Value::String(name));
        return 1;
    }
    NoteUnmodelled("CREATE " + std::to_string(kind));
    const Value* given = FirstString(c.args);
    r->push_back(Value::String(given != nullptr ? given->text : NewName(CreatePrefix(kind))));
    return 1;
}

uint16_t Store::DoRoot(const Command& c, Responses*) {
    if (c.args.size() < 2 || !IsWord(c.args, 0) || c.args[1].type != Value::Type::String) {
        Fail("ROOT needs a kind and a name");
        return 0;
    }
    roots_.push_back(RootEntry{static_cast<uint16_t>(c.args[0].number), c.args[1].text});
    return 1;
}

uint16_t Store::DoEnum(const Command& c, Responses* r) {
    if (c.args.size() == 2 && IsWord(c.args, 0) && c.args[0].number == kEnumRoots &&
        IsWord(c.args, 1)) {
        for (const RootEntry& root : roots_) {
            if (root.kind == c.args[1].number) r->push_back(Value::String(root.name));
        }
        return 1;
    }
    NoteUnmodelled("ENUM" + (c.args.empty() ? std::string() : ' ' + FormatTraceValue(c.args[0])));
    return 1;
}

// ---- everything else ---------------------------------------------------------------

namespace {

std::string CommandText(const Command& c) {
    std::string text = VerbName(c.verb);
    for (const Value& v : c.args) text += ' ' + FormatTraceValue(v);
    return text;
}

}  // namespace

uint16_t Store::DoLogged(const Command& c, Responses*) {
    Level root = RootLevel();
    StoreCommand(stack_.empty() ? root : stack_.back(), CommandText(c), false);
    return 1;
}

uint16_t Store::DoGeneric(const Command& c, Responses*) {
    Level root = RootLevel();
    StoreCommand(stack_.empty() ? root : stack_.back(), CommandText(c), true);
    NoteUnmodelled(VerbName(c.verb));
    return 1;
}

}  // namespace qphost
