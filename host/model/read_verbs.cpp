#include "host/model/read_verbs.h"

#include <algorithm>
#include <string>

#include "host/model/check_log.h"
#include "host/model/ruler_verbs.h"
#include "host/model/selection_stack.h"
#include "host/model/table_verbs.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

bool FribUnits(const std::vector<Value>& args) {
    return args.size() == 2 && args[0].type == Value::Type::Word &&
           args[1].type == Value::Type::Word && args[0].number == kFribUnits;
}

Value S(const std::string& s) { return Value::String(s); }
Value W(uint32_t v) { return Value::Word(static_cast<uint16_t>(v & 0xFFFF)); }

uint32_t WordAt(const std::vector<uint32_t>& words, size_t i) {
    return i < words.size() ? words[i] : 0;
}

// The string arguments of a stored item, in order.
std::vector<std::string> Strings(const Frib& f) {
    std::vector<std::string> out;
    for (const Value& v : f.args) {
        if (v.type == Value::Type::String) out.push_back(v.text);
    }
    return out;
}

std::string StringAt(const std::vector<std::string>& strings, size_t i) {
    return i < strings.size() ? strings[i] : std::string();
}

bool IsMark(const Frib& f, uint32_t kind, const std::string& name) {
    return f.kind == FribKind::Mark && WordAt(f.words, 0) == kind && f.text == name;
}

}  // namespace

bool ReadVerbs::FribVisible(const Frib& frib) {
    if (frib.kind == FribKind::Break) return WordAt(frib.words, 0) != kBreakFlow;
    return frib.kind != FribKind::Dde;
}

size_t ReadVerbs::NextVisible(const Content& c, size_t from) {
    size_t at = from < c.fribs.size() ? from : c.fribs.size();
    while (at < c.fribs.size() && !FribVisible(c.fribs[at])) ++at;
    return at;
}

const Level* ReadVerbs::ReadingLevel(const char* verb) const {
    if (stack_.Empty() || !stack_.Top().contentLevel) {
        checks_.Fail(std::string(verb) + " with no text content as the innermost selection");
        return nullptr;
    }
    if (!stack_.Top().reading || !stack_.Top().content->cursor) {
        checks_.Fail(std::string(verb) + " at a content not opened for reading");
        return nullptr;
    }
    return &stack_.Top();
}

bool ReadVerbs::FindField(const std::string& name, const ObjectData** data) const {
    const Named* field = host_.FindNamed(kKindField, name);
    if (field == nullptr) return false;
    if (data != nullptr) *data = field->node->objects.Find(PathTable::kSelf);
    return true;
}

// "PowerField": string 2 the formula, string 3 the field (and mark) name,
// words 4 (291), 5 (54), 6 the formula's kind, 8 (308); 0 and "" for what
// the field does not hold.
void ReadVerbs::PowerFieldAnswer(const std::string& name, uint16_t flags, Responses* r) const {
    std::string formula;
    uint32_t kind = 0, update = 0, locked = 0, date = 0;
    const ObjectData* data = nullptr;
    if (FindField(name, &data) && data != nullptr) {
        auto array = [&](uint16_t index) -> const Value* {
            auto it = data->arrays.find(std::make_pair(kVerbFormula, index));
            return it == data->arrays.end() ? nullptr : &it->second;
        };
        auto prop = [&](uint16_t p) -> uint32_t {
            auto it = data->props.find(p);
            return it == data->props.end() || it->second.type == Value::Type::String
                       ? 0
                       : it->second.number;
        };
        if (const Value* f = array(0)) formula = f->text;
        if (const Value* k = array(1)) kind = k->number;
        update = prop(kPropFieldUpdate);
        locked = prop(kPropFieldLocked);
        date = prop(kPropFieldDate);
    }
    *r = {S("PowerField"), W(flags), S(formula), S(name), W(update), W(locked), W(kind), W(0),
          W(date)};
}

// The answer of verb 61 for the frib at `at` (the frib count: the closing
// end). By kind, after string 0 (the name) and word 1 (the flags):
//   closing end           "EOP"          word 2 = 1
//   text                  "Text"         string 2 the run
//   paragraph end         "EOP"          word 2 = 0
//   tab, hard space       "Tab", "HardSpace"
//   break 7, 37, 43, 38   "PageBreak" (word 2 = 0), "LineBreak", "ColumnBreak",
//                         "SoftHyphen"; another break "Break" word 2 = its word
//   special tab           "SpecialTab"   long 2 position, words 3, 4 alignment, leader
//   embedded page layout  "PageBreak"    word 2 = 1, string 3 the layout
//   embedded frame        "AnchoredFrame" string 3 the frame's layout
//   table, columns        "Table"        string 3 the table's name
//   footnote              "FootnoteMark" string 2 the note's name
//   comment note          "Note"         string 3 the note's name
//   power field           "PowerField"   (PowerFieldAnswer), also its 604 marks
//   another object        "Object"       string 3 its name (no filter knows it)
//   bookmark (309)        "BookMark"     string 2 the host's mark name
//   DDE mark (315)        "DDE"          string 2 the mark name, strings 3-5
//                                        application, topic, item of the DDE
//                                        item inside the mark
//   another mark          "Mark"         string 2 its name
//   Unicode               "Unicode"      string 3 the two bytes
//   page number (152)     "PageNumber"   word 2 style, strings 3, 4 leading and
//                                        trailing text, word 5 the first
//                                        number (the 0-based base sent, plus
//                                        1), words 6, 7 value and flags
//   document variable     "DocVariable"  word 2 the code, string 3 the name
//   outline number (87)   "ParaNumber"   words 2, 3 as sent
void ReadVerbs::FribAnswer(const Content& c, size_t at, Responses* r) const {
    const FormatState& chars = at < c.fribs.size() ? *c.charAt[at] : c.charState;
    const uint16_t flags =
        chars.HasAnyAt(paths_, paths_.FindChild(PathTable::kSelf, kKindFont)) ? 1 : 0;
    r->clear();
    if (at >= c.fribs.size()) {
        *r = {S("EOP"), W(flags), W(1)};
        return;
    }
    const Frib& f = c.fribs[at];
    const std::vector<uint32_t>& w = f.words;
    switch (f.kind) {
    case FribKind::Text: *r = {S("Text"), W(flags), S(f.text)}; return;
    case FribKind::ParaEnd: *r = {S("EOP"), W(flags), W(0)}; return;
    case FribKind::Tab: *r = {S("Tab"), W(flags)}; return;
    case FribKind::HardSpace: *r = {S("HardSpace"), W(flags)}; return;
    case FribKind::Break:
        switch (WordAt(w, 0)) {
        case kBreakPage: *r = {S("PageBreak"), W(flags), W(0)}; return;
        case kBreakLine: *r = {S("LineBreak"), W(flags)}; return;
        case kBreakColumn: *r = {S("ColumnBreak"), W(flags)}; return;
        case kBreakSoftHyphen: *r = {S("SoftHyphen"), W(flags)}; return;
        default: *r = {S("Break"), W(flags), W(WordAt(w, 0))}; return;
        }
    case FribKind::SpecialTab:
        *r = {S("SpecialTab"), W(flags), Value::Long(WordAt(w, 0)), W(WordAt(w, 1)),
              W(WordAt(w, 2))};
        return;
    case FribKind::Embed:
        switch (host_.EmbeddedKindOf(f.text)) {
        case EmbeddedKind::PageLayout: *r = {S("PageBreak"), W(flags), W(1), S(f.text)}; return;
        case EmbeddedKind::Frame: *r = {S("AnchoredFrame"), W(flags), S(""), S(f.text)}; return;
        case EmbeddedKind::Table:
        case EmbeddedKind::ParallelColumns: *r = {S("Table"), W(flags), S(""), S(f.text)}; return;
        case EmbeddedKind::Footnote: *r = {S("FootnoteMark"), W(flags), S(f.text)}; return;
        case EmbeddedKind::CommentNote: *r = {S("Note"), W(flags), S(""), S(f.text)}; return;
        case EmbeddedKind::Unknown: break;
        }
        if (FindField(f.text, nullptr)) {
            PowerFieldAnswer(f.text, flags, r);
            return;
        }
        for (const Frib& other : c.fribs) {
            if (IsMark(other, kMarkField, f.text)) {
                PowerFieldAnswer(f.text, flags, r);
                return;
            }
        }
        *r = {S("Object"), W(flags), S(""), S(f.text)};
        return;
    case FribKind::Mark:
        switch (WordAt(w, 0)) {
        case kMarkBookmark: *r = {S("BookMark"), W(flags), S(f.text)}; return;
        case kMarkField: PowerFieldAnswer(f.text, flags, r); return;
        case kMarkDde: {
            // The DDE item sent inside the mark: after its start, before its end.
            std::vector<std::string> item;
            size_t i = 0;
            while (i < c.fribs.size() &&
                   !(IsMark(c.fribs[i], kMarkDde, f.text) && WordAt(c.fribs[i].words, 1) == kMarkStart)) {
                ++i;
            }
            for (++i; i < c.fribs.size() && !IsMark(c.fribs[i], kMarkDde, f.text); ++i) {
                if (c.fribs[i].kind == FribKind::Dde) {
                    item = Strings(c.fribs[i]);
                    break;
                }
            }
            *r = {S("DDE"), W(flags), S(f.text), S(StringAt(item, 1)), S(StringAt(item, 2)),
                  S(StringAt(item, 3))};
            return;
        }
        default: *r = {S("Mark"), W(flags), S(f.text)}; return;
        }
    case FribKind::Unicode: *r = {S("Unicode"), W(flags), S(""), S(f.text)}; return;
    case FribKind::PageNumber: {
        const std::vector<std::string> s = Strings(f);
        // Verb 152 sends the first number 0-based; a reader takes it 1-based.
        const uint32_t first = std::min<uint32_t>(WordAt(w, 1) + 1, 0xFFFF);
        *r = {S("PageNumber"),    W(flags), W(WordAt(w, 0)),  S(StringAt(s, 0)),
              S(StringAt(s, 1)), W(first), W(WordAt(w, 2)), W(WordAt(w, 3))};
        return;
    }
    case FribKind::DocVariable:
        *r = {S("DocVariable"), W(flags), W(WordAt(w, 0)), S(StringAt(Strings(f), 0))};
        return;
    case FribKind::OutlineNumber:
        *r = {S("ParaNumber"), W(flags), W(WordAt(w, 0)), W(WordAt(w, 1))};
        return;
    case FribKind::Dde:  // not visible; answered for a cursor placed on it
        *r = {S("DDE"), W(flags), S(StringAt(Strings(f), 0))};
        return;
    }
    *r = {S("Object"), W(flags)};
}

// Verb 61 (w10, w0) at a content opened for reading: the frib at the cursor
// (moved over fribs that are not visible). At a formula object of a table: a
// cell's formula. Elsewhere: the ruler's listing.
uint16_t ReadVerbs::CurrentFrib(const Command& c, Responses* r) {
    if (!stack_.Empty()) {
        if (Table* t = host_.FormulaTableAt(stack_.Top())) return tables_.CellFormula(*t, c, r);
    }
    if (stack_.Empty() || !stack_.Top().contentLevel) return rulers_.List(c, r);
    const Level* level = ReadingLevel("FRIB");
    if (level == nullptr) return 0;
    if (!FribUnits(c.args) || c.args[1].number != 0) {
        checks_.Fail("FRIB takes the words 10 and 0");
        return 0;
    }
    Content& content = *level->content;
    const size_t at = NextVisible(content, *content.cursor);
    content.cursor = at;
    FribAnswer(content, at, r);
    return 1;
}

// Verb 38 (w10, w count): moves the cursor over `count` visible fribs, the
// closing end the last place it reaches; word response 0 the number moved.
// Nothing moved (at the end, or a count of 0): answer 0, no response.
uint16_t ReadVerbs::Step(const Command& c, Responses* r) {
    const std::string verb = VerbName(c.verb);
    const Level* level = ReadingLevel(verb.c_str());
    if (level == nullptr) return 0;
    if (!FribUnits(c.args)) {
        checks_.Fail(verb + " takes the word 10 and a count");
        return 0;
    }
    Content& content = *level->content;
    const uint32_t count = c.args[1].number;
    size_t at = NextVisible(content, *content.cursor);
    uint32_t moved = 0;
    while (moved < count && at < content.fribs.size()) {
        at = NextVisible(content, at + 1);
        ++moved;
    }
    if (moved == 0) return 0;
    content.cursor = at;
    r->push_back(Value::Word(static_cast<uint16_t>(moved)));
    return 1;
}

}  // namespace qphost
