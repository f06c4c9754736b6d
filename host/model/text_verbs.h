// The verbs that write a text content: runs, paragraph ends, tabs, hard
// spaces, breaks, embeds and items, each a frib appended at the innermost
// content selected, in the content's running character state.
#pragma once

#include <cstdint>
#include <vector>

#include "host/codec/command.h"
#include "host/model/state_pool.h"
#include "host/model/tree.h"

namespace qphost {

class CheckLog;
class FootnoteOrder;
class SelectionStack;

// The snapshot of a running state, shared with every equal one taken
// before; *cache holds it until the state changes.
StatePtr Snapshot(StatePool& states, const FormatState& state, StatePtr* cache);

class TextVerbs {
public:
    using Responses = std::vector<Value>;

    TextVerbs(const SelectionStack& stack, StatePool& states, FootnoteOrder& footnotes,
              const CheckLog& checks)
        : stack_(stack), states_(states), footnotes_(footnotes), checks_(checks) {}

    // A frib of `kind` from the command's arguments (the first string its
    // text, which `needsText` requires); 0 after a check failure.
    uint16_t Append(const Command& c, FribKind kind, bool needsText);

    uint16_t Text(const Command& c, Responses* r);       // TEXT
    uint16_t Para(const Command& c, Responses* r);       // PARA
    uint16_t Tab(const Command& c, Responses* r);        // TAB, and the special tab
    uint16_t HardSpace(const Command& c, Responses* r);  // HARDSPACE
    uint16_t Break(const Command& c, Responses* r);      // BREAK
    uint16_t Embed(const Command& c, Responses* r);      // EMBED
    // DDE items, outline and page numbers, document variables.
    uint16_t Item(const Command& c, Responses* r);
    uint16_t GoToEnd(const Command& c, Responses* r);  // GOTOEND: the end is where text goes

private:
    const SelectionStack& stack_;
    StatePool& states_;
    FootnoteOrder& footnotes_;  // an embed changes what is placed
    const CheckLog& checks_;
};

}  // namespace qphost
