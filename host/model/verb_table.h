// The verbs the host knows: number, name (the trace vocabulary) and the
// store's handler. A verb missing here is stored generically and reported
// as unmodelled.
#pragma once

#include <cstdint>
#include <string>

#include "host/model/store.h"
#include "host/model/vocabulary.h"

namespace qphost {

using VerbHandler = uint16_t (Store::*)(const Command&, Store::Responses*);

struct VerbEntry {
    uint16_t verb;
    const char* name;  // null: shown as VERB<n>
    VerbHandler handler;
};

// The entry of `verb`, or null.
const VerbEntry* FindVerb(uint16_t verb);
// The trace name of a verb: its name, or VERB<n>.
std::string VerbName(uint16_t verb);

}  // namespace qphost
