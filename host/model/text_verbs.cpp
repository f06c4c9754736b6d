/*
 * Turns text commands into fribs at the end of the innermost selected content. The small verb
 * methods only choose a frib kind and whether a string is required; Append does the checks, takes
 * the snapshot of the character state and stores the frib. It then keeps the paragraph lists and
 * the footnote order in step with what was added.
 */
#include "host/model/text_verbs.h"

#include <algorithm>
#include <string_view>

#include "host/model/check_log.h"
#include "host/model/command_args.h"
#include "host/model/footnote_order.h"
#include "host/model/selection_stack.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

// Keeps the numeric arguments in their order and skips strings: (3, "x", 7) gives {3, 7}.
std::vector<uint32_t> Numbers(const std::vector<Value>& args) {
    std::vector<uint32_t> out;
    for (const Value& v : args) {
        if (v.type != Value::Type::String) out.push_back(v.number);
    }
    return out;
}

}  // namespace

StatePtr Snapshot(StatePool& states, const FormatState& state, StatePtr* cache) {
    // A filled cache is returned without looking at `state`, so whoever changes the state must
    // clear the cache first, or new text gets the old formatting.
    if (!*cache) *cache = states.Shared(state);
    return *cache;
}

uint16_t TextVerbs::Append(const Command& c, FribKind kind, bool needsText) {
    const Level* at = stack_.InnermostContent();
    if (at == nullptr) {
        checks_.Fail(VerbName(c.verb) + " with no text content selected");
        return 0;
    }
    if (at->reading) {
        checks_.Fail(VerbName(c.verb) + " at a content opened for reading");
        return 0;
    }
    // Only the first string becomes text; for a plain run any further strings are dropped.
    const Value* text = FirstString(c.args);
    if (needsText && text == nullptr) {
        checks_.Fail(VerbName(c.verb) + " without a string");
        return 0;
    }
    Content& content = *at->content;
    const FormatState* state = Snapshot(states_, content.charState, &content.charSnap).get();
    const bool numbers = std::any_of(c.args.begin(), c.args.end(),
                                     [](const Value& v) { return v.type != Value::Type::String; });
    // Kinds other than Text take the short way only with no arguments at all, because their full
    // argument list has to be kept. A bare tab goes this way; a special tab with its five numbers
    // needs a Frib.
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
        // Must follow the append, as size() - 1 is then the index of the new paragraph end. Both
        // lists grow together, so entry n of paraStates belongs to entry n of paraEnds.
        content.paraEnds.push_back(content.fribs.size() - 1);
        content.paraStates.push_back(Snapshot(states_, content.paraState, &content.paraSnap).get());
    }
    if (kind == FribKind::Embed) footnotes_.Changed();
    return 1;
}

uint16_t TextVerbs::Text(const Command& c, Responses*) { return Append(c, FribKind::Text, true); }
uint16_t TextVerbs::Para(const Command& c, Responses*) { return Append(c, FribKind::ParaEnd, false); }
uint16_t TextVerbs::Tab(const Command& c, Responses*) {
    if (c.args.empty()) return Append(c, FribKind::Tab, false);
    // The special tab is exactly five arguments, none a string; anything else fails before the
    // content is touched.
    if (c.args.size() != 5 || FirstString(c.args) != nullptr) {
        checks_.Fail("special tab of " + std::to_string(c.args.size()) + " arguments");
        return 0;
    }
    return Append(c, FribKind::SpecialTab, false);
}
uint16_t TextVerbs::HardSpace(const Command& c, Responses*) {
    return Append(c, FribKind::HardSpace, false);
}
uint16_t TextVerbs::Break(const Command& c, Responses*) { return Append(c, FribKind::Break, false); }
uint16_t TextVerbs::Embed(const Command& c, Responses*) { return Append(c, FribKind::Embed, true); }

uint16_t TextVerbs::Item(const Command& c, Responses*) {
    switch (c.verb) {
    case kVerbDde: return Append(c, FribKind::Dde, false);
    case kVerbOutlineNumber: return Append(c, FribKind::OutlineNumber, false);
    case kVerbPageNumber: return Append(c, FribKind::PageNumber, false);
    // Every verb not listed above becomes a document variable, so a new item verb needs its own
    // case.
    default: return Append(c, FribKind::DocVariable, false);
    }
}

// Nothing to move, since Append adds at the end; it succeeds even with no content selected.
uint16_t TextVerbs::GoToEnd(const Command&, Responses*) { return 1; }

}  // namespace qphost
