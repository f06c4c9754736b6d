// Text verbs (fribs, items), roots and the verbs the model only logs;
// creates, enumerations and marks are in store_objects.cpp.
#include <algorithm>
#include <memory>
#include <string_view>

#include "host/codec/trace_format.h"
#include "host/model/command_args.h"
#include "host/model/store.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

std::vector<uint32_t> Numbers(const std::vector<Value>& args) {
    std::vector<uint32_t> out;
    for (const Value& v : args) {
        if (v.type != Value::Type::String) out.push_back(v.number);
    }
    return out;
}

}  // namespace

// ---- fribs --------------------------------------------------------------------------

const std::vector<Frib>* Store::ContentFribs(const std::string& name) const {
    const Content* c = FindContent(name);
    if (c == nullptr) return nullptr;
    if (c->wholeView == nullptr) {
        c->wholeView = std::make_unique<std::vector<Frib>>(c->fribs.Whole());
    } else if (c->wholeGeneration != c->fribs.Generation()) {
        *c->wholeView = c->fribs.Whole();
    }
    c->wholeGeneration = c->fribs.Generation();
    return c->wholeView.get();
}

uint16_t Store::AppendFrib(const Command& c, FribKind kind, bool needsText) {
    const Level* at = stack_.InnermostContent();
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
    const FormatState* state = Snapshot(content.charState, &content.charSnap).get();
    const bool numbers = std::any_of(c.args.begin(), c.args.end(),
                                     [](const Value& v) { return v.type != Value::Type::String; });
    if (!numbers && (kind == FribKind::Text || c.args.empty())) {
        // Characters alone (a run is its text): no Frib built.
        content.fribs.AppendRun(kind, text != nullptr ? std::string_view(text->text) : std::string_view(),
                                state);
    } else {
        Frib frib;
        frib.kind = kind;
        if (text != nullptr) frib.text = text->text;
        frib.words = Numbers(c.args);
        if (kind != FribKind::Text) frib.args = c.args;  // a run is its text
        content.fribs.Append(std::move(frib), state);
    }
    if (kind == FribKind::ParaEnd) {
        content.paraEnds.push_back(content.fribs.size() - 1);
        content.paraStates.push_back(Snapshot(content.paraState, &content.paraSnap).get());
    }
    if (kind == FribKind::Embed) PlacementChanged();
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
    case kVerbDde: return AppendFrib(c, FribKind::Dde, false);
    case kVerbOutlineNumber: return AppendFrib(c, FribKind::OutlineNumber, false);
    case kVerbPageNumber: return AppendFrib(c, FribKind::PageNumber, false);
    default: return AppendFrib(c, FribKind::DocVariable, false);
    }
}

uint16_t Store::DoGoToEnd(const Command&, Responses*) { return 1; }

// ---- roots ----------------------------------------------------------------------

uint16_t Store::DoRoot(const Command& c, Responses*) {
    if (c.args.size() < 2 || !IsWord(c.args, 0) || c.args[1].type != Value::Type::String) {
        Fail("ROOT needs a kind and a name");
        return 0;
    }
    const RootEntry entry{static_cast<uint16_t>(c.args[0].number), c.args[1].text};
    PlacementChanged();
    // The document has one page layout: a new one takes the old one's place.
    // A fixed frame is a root of the same kind beside it.
    const Named* named = entry.kind == kKindLayout ? FindNamed(kKindLayout, entry.name) : nullptr;
    const bool frame = named != nullptr && named->role == NamedRole::Frame;
    if (entry.kind == kKindLayout && !frame) {
        for (RootEntry& root : roots_) {
            if (root.kind != kKindLayout) continue;
            const Named* old = FindNamed(kKindLayout, root.name);
            if (old != nullptr && old->role == NamedRole::Frame) continue;
            root = entry;
            return 1;
        }
    }
    roots_.push_back(entry);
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
    StoreCommand(stack_.Empty() ? root : stack_.Top(), CommandText(c), false);
    return 1;
}

uint16_t Store::DoGeneric(const Command& c, Responses*) {
    Level root = RootLevel();
    StoreCommand(stack_.Empty() ? root : stack_.Top(), CommandText(c), true);
    NoteUnmodelled(VerbName(c.verb));
    return 1;
}

}  // namespace qphost
