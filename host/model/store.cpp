#include "host/model/store.h"

#include "host/codec/trace_format.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

constexpr uint16_t kObjectText = 18;
constexpr uint16_t kObjectContent = 106;
constexpr uint16_t kEnumRoots = 359;
constexpr uint16_t kClearText = 34;

bool IsWord(const std::vector<Value>& args, size_t i) {
    return i < args.size() && args[i].type == Value::Type::Word;
}
bool IsNumber(const Value& v) { return v.type != Value::Type::String; }

const Value* FirstString(const std::vector<Value>& args) {
    for (const Value& v : args) {
        if (v.type == Value::Type::String) return &v;
    }
    return nullptr;
}

std::vector<uint32_t> Numbers(const std::vector<Value>& args) {
    std::vector<uint32_t> out;
    for (const Value& v : args) {
        if (IsNumber(v)) out.push_back(v.number);
    }
    return out;
}

// The path segment of a SELECT: the object, ":NAME" for a name, "(A,B)" for
// the numbers after it.
std::string Segment(const std::vector<Value>& args) {
    std::string seg = std::to_string(args[0].number);
    std::string numbers;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].type == Value::Type::String) {
            seg += ':' + args[i].text;
        } else {
            numbers += (numbers.empty() ? "" : ",") + std::to_string(args[i].number);
        }
    }
    if (!numbers.empty()) seg += '(' + numbers + ')';
    return seg;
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

}  // namespace

Store::Store() { Clear(); }
Store::~Store() = default;

void Store::Clear() {
    root_ = std::make_unique<Node>();
    byPath_.clear();
    byPath_[""] = root_.get();
    contents_.clear();
    contentByName_.clear();
    roots_.clear();
    stack_.clear();
    nameCounters_.clear();
    unmodelled_.clear();
    unmodelledSeen_.clear();
}

void Store::Fail(const std::string& what) {
    if (fail_) fail_(what + " at \"" + CurrentPath() + "\"");
}

void Store::NoteUnmodelled(const std::string& what) {
    std::string entry = what + " @ " + CurrentPath();
    if (unmodelledSeen_.insert(entry).second) unmodelled_.push_back(entry);
}

std::string Store::CurrentPath() const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (!it->failed) return it->node->path;
    }
    return std::string();
}

Store::Node* Store::Current() { return stack_.empty() ? root_.get() : stack_.back().node; }

Store::Node* Store::Child(Node* parent, uint16_t kind, const std::string& segment) {
    std::unique_ptr<Node>& slot = parent->children[segment];
    if (!slot) {
        slot = std::make_unique<Node>();
        slot->kind = kind;
        slot->path = parent->path.empty() ? segment : parent->path + '/' + segment;
        byPath_[slot->path] = slot.get();
    }
    return slot.get();
}

const Store::Node* Store::FindNode(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : it->second;
}

Store::Content* Store::FindContent(const std::string& name) {
    auto it = contentByName_.find(name);
    return it == contentByName_.end() ? nullptr : it->second;
}

Store::Content* Store::AddContent(const std::string& name) {
    contents_.push_back(std::make_unique<Content>());
    Content* c = contents_.back().get();
    c->name = name;
    contentByName_[name] = c;
    return c;
}

Store::Content* Store::InnermostContent() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (it->content != nullptr) return it->content;
    }
    return nullptr;
}

std::string Store::NewName(const std::string& prefix) {
    for (;;) {
        std::string name = prefix + std::to_string(++nameCounters_[prefix]);
        if (contentByName_.count(name) == 0) return name;
    }
}

uint16_t Store::Execute(const Command& command, Responses* responses) {
    if (!stack_.empty() && stack_.back().failed && command.verb != kVerbSelect &&
        command.verb != kVerbDeselect) {
        return 0;  // absorbed by a failed selection
    }
    const VerbEntry* entry = FindVerb(command.verb);
    if (entry == nullptr) return DoGeneric(command, responses);
    return (this->*(entry->handler))(command, responses);
}

// ---- selection -----------------------------------------------------------------

uint16_t Store::DoSelect(const Command& c, Responses*) {
    if (!stack_.empty() && stack_.back().failed) {
        stack_.push_back(Level{nullptr, nullptr, true});
        return 0;
    }
    if (!IsWord(c.args, 0)) {
        Fail("SELECT without an object number");
        stack_.push_back(Level{nullptr, nullptr, true});
        return 0;
    }
    const uint16_t kind = static_cast<uint16_t>(c.args[0].number);
    const Value* name = FirstString(c.args);
    Content* content = nullptr;
    if ((kind == kObjectText || kind == kObjectContent) && name != nullptr) {
        content = FindContent(name->text);
        if (content == nullptr) {
            stack_.push_back(Level{nullptr, nullptr, true});
            return 0;
        }
    }
    Node* node = Child(Current(), kind, Segment(c.args));
    if (kind == kObjectContent && name == nullptr) {
        if (node->content == nullptr) node->content = AddContent(node->path);
        content = node->content;
    }
    stack_.push_back(Level{node, content, false});
    return 1;
}

uint16_t Store::DoDeselect(const Command&, Responses*) {
    if (stack_.empty()) {
        Fail("DESELECT with nothing selected");
        return 0;
    }
    stack_.pop_back();
    return 1;
}

// ---- properties ----------------------------------------------------------------

uint16_t Store::DoSetProp(const Command& c, Responses*) {
    if (c.args.size() < 2 || !IsWord(c.args, 0)) {
        Fail("SETPROP needs a property and a value");
        return 0;
    }
    if (c.args.size() > 2) NoteUnmodelled("SETPROP with more than a value");
    Current()->props[static_cast<uint16_t>(c.args[0].number)] = c.args[1];
    return 1;
}

uint16_t Store::DoGetProp(const Command& c, Responses* r) {
    if (!IsWord(c.args, 0)) {
        Fail("GETPROP needs a property");
        return 0;
    }
    const uint16_t prop = static_cast<uint16_t>(c.args[0].number);
    Node* node = Current();
    r->push_back(Value::Word(prop));
    auto it = node->props.find(prop);
    if (it != node->props.end()) {
        r->push_back(it->second);
    } else if (const Value* def = defaults_.Find(node->kind, prop)) {
        r->push_back(*def);
    } else {
        NoteUnmodelled("GETPROP " + std::to_string(prop));
    }
    return 1;
}

uint16_t Store::DoWhy(const Command& c, Responses* r) {
    if (!c.args.empty() && !IsWord(c.args, 0)) {
        Fail("WHY needs a property word");
        return 0;
    }
    const uint16_t prop = c.args.empty() ? 0 : static_cast<uint16_t>(c.args[0].number);
    Node* node = Current();
    bool local = false;
    if (prop == 0) {
        local = !node->props.empty() || !node->arrays.empty();
    } else {
        local = node->props.count(prop) != 0;
        for (const auto& a : node->arrays) local = local || a.first.first == prop;
    }
    r->push_back(Value::Word(prop));
    r->push_back(Value::Word(local ? 1 : 2));
    return 1;
}

uint16_t Store::DoRevert(const Command& c, Responses*) {
    if (!c.args.empty() && !IsWord(c.args, 0)) {
        Fail("REVERT needs a property word");
        return 0;
    }
    Node* node = Current();
    if (c.args.empty() || c.args[0].number == 0) {
        node->props.clear();
        node->arrays.clear();
        return 1;
    }
    const uint16_t prop = static_cast<uint16_t>(c.args[0].number);
    node->props.erase(prop);
    for (auto it = node->arrays.begin(); it != node->arrays.end();) {
        it = it->first.first == prop ? node->arrays.erase(it) : std::next(it);
    }
    return 1;
}

uint16_t Store::DoSetArray(const Command& c, Responses*) {
    if (c.args.size() < 3 || !IsWord(c.args, 0) || !IsWord(c.args, 1)) {
        Fail("SETARRAY needs a property, an index and a value");
        return 0;
    }
    const auto key = std::make_pair(static_cast<uint16_t>(c.args[0].number),
                                    static_cast<uint16_t>(c.args[1].number));
    Current()->arrays[key] = c.args[2];
    return 1;
}

uint16_t Store::DoGetArray(const Command& c, Responses* r) {
    if (c.args.size() < 2 || !IsWord(c.args, 0) || !IsWord(c.args, 1)) {
        Fail("GETARRAY needs a property and an index");
        return 0;
    }
    const auto key = std::make_pair(static_cast<uint16_t>(c.args[0].number),
                                    static_cast<uint16_t>(c.args[1].number));
    Node* node = Current();
    r->push_back(Value::Word(key.first));
    auto it = node->arrays.find(key);
    if (it != node->arrays.end()) {
        r->push_back(it->second);
    } else {
        NoteUnmodelled("GETARRAY " + std::to_string(key.first));
    }
    return 1;
}

uint16_t Store::DoSetAll(const Command& c, Responses*) {
    if (c.args.size() % 2 != 0) {
        Fail("SETALL with a property without a value");
        return 0;
    }
    for (size_t i = 0; i < c.args.size(); i += 2) {
        if (!IsWord(c.args, i)) {
            Fail("SETALL property " + std::to_string(i / 2) + " is not a word");
            return 0;
        }
    }
    Node* node = Current();
    for (size_t i = 0; i < c.args.size(); i += 2) {
        node->props[static_cast<uint16_t>(c.args[i].number)] = c.args[i + 1];
    }
    return 1;
}

uint16_t Store::DoNamedProp(const Command& c, Responses* r) {
    if (c.args.empty() || c.args[0].type != Value::Type::String) {
        Fail("NAMEDPROP needs a name");
        return 0;
    }
    NoteUnmodelled("NAMEDPROP " + FormatTraceValue(c.args[0]));
    r->push_back(Value::String(std::string()));
    return 1;
}

// ---- objects, roots, enumerations ------------------------------------------------

uint16_t Store::DoCreate(const Command& c, Responses* r) {
    if (!IsWord(c.args, 0)) {
        Fail("CREATE needs an object number");
        return 0;
    }
    const uint16_t kind = static_cast<uint16_t>(c.args[0].number);
    if (kind == kObjectText && c.args.size() == 1) {
        Content* content = AddContent(NewName("Text"));
        r->push_back(Value::String(content->name));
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

uint16_t Store::DoMark(const Command& c, Responses* r) {
    NoteUnmodelled("MARK");
    (void)c;
    r->push_back(Value::String(NewName("Mark")));
    return 1;
}

// ---- text ------------------------------------------------------------------------

uint16_t Store::AppendFrib(const Command& c, FribKind kind, bool needsText) {
    Content* content = InnermostContent();
    if (content == nullptr) {
        Fail(VerbName(c.verb) + " with no text content selected");
        return 0;
    }
    Frib frib;
    frib.kind = kind;
    const Value* text = FirstString(c.args);
    if (needsText) {
        if (text == nullptr) {
            Fail(VerbName(c.verb) + " without a string");
            return 0;
        }
        frib.text = text->text;
    }
    frib.words = Numbers(c.args);
    content->fribs.push_back(std::move(frib));
    return 1;
}

uint16_t Store::DoText(const Command& c, Responses*) { return AppendFrib(c, FribKind::Text, true); }
uint16_t Store::DoPara(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::ParaEnd, false);
}
uint16_t Store::DoTab(const Command& c, Responses*) { return AppendFrib(c, FribKind::Tab, false); }
uint16_t Store::DoHardSpace(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::HardSpace, false);
}
uint16_t Store::DoBreak(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::Break, false);
}
uint16_t Store::DoEmbed(const Command& c, Responses*) {
    return AppendFrib(c, FribKind::Embed, true);
}

uint16_t Store::DoClear(const Command& c, Responses* r) {
    if (c.args.size() != 1 || !IsWord(c.args, 0) || c.args[0].number != kClearText) {
        return DoGeneric(c, r);  // clearing tabs and the like
    }
    Content* content = InnermostContent();
    if (content == nullptr) {
        Fail("CLEAR with no text content selected");
        return 0;
    }
    content->fribs.clear();
    return 1;
}

uint16_t Store::DoGoToEnd(const Command&, Responses*) { return 1; }

// ---- everything else ---------------------------------------------------------------

uint16_t Store::DoLogged(const Command& c, Responses*) {
    std::string text = VerbName(c.verb);
    for (const Value& v : c.args) text += ' ' + FormatTraceValue(v);
    Current()->commands.push_back(text);
    return 1;
}

uint16_t Store::DoGeneric(const Command& c, Responses* r) {
    DoLogged(c, r);
    NoteUnmodelled(VerbName(c.verb));
    return 1;
}

// ---- read access -----------------------------------------------------------------

std::vector<std::string> Store::ContentNames() const {
    std::vector<std::string> names;
    for (const auto& c : contents_) names.push_back(c->name);
    return names;
}

const std::vector<Frib>* Store::ContentFribs(const std::string& name) const {
    auto it = contentByName_.find(name);
    return it == contentByName_.end() ? nullptr : &it->second->fribs;
}

std::vector<std::string> Store::Paths() const {
    std::vector<std::string> paths;
    for (const auto& entry : byPath_) {
        if (!entry.second->props.empty() || !entry.second->arrays.empty()) {
            paths.push_back(entry.first);
        }
    }
    return paths;
}

const Value* Store::Property(const std::string& path, uint16_t property) const {
    const Node* node = FindNode(path);
    if (node == nullptr) return nullptr;
    auto it = node->props.find(property);
    return it == node->props.end() ? nullptr : &it->second;
}

std::map<uint16_t, Value> Store::Properties(const std::string& path) const {
    const Node* node = FindNode(path);
    return node == nullptr ? std::map<uint16_t, Value>() : node->props;
}

const Value* Store::ArrayProperty(const std::string& path, uint16_t property,
                                  uint16_t index) const {
    const Node* node = FindNode(path);
    if (node == nullptr) return nullptr;
    auto it = node->arrays.find(std::make_pair(property, index));
    return it == node->arrays.end() ? nullptr : &it->second;
}

}  // namespace qphost
