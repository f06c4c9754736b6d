// The verbs the host knows: number, name (the trace vocabulary) and the
// handler of the component that owns the verb. A verb missing here is
// stored generically and reported as unmodelled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/codec/command.h"
#include "host/model/vocabulary.h"

namespace qphost {

class CheckLog;
class SelectVerbs;
class NameVerbs;
class PropertyVerbs;
class RulerVerbs;
class ReadVerbs;
class TableVerbs;
class TextVerbs;
class TreeVerbs;

// The components that own verbs, as the store holds them.
struct VerbOwners {
    SelectVerbs* selection;
    TextVerbs* text;
    NameVerbs* names;
    ReadVerbs* reading;
    PropertyVerbs* properties;
    RulerVerbs* rulers;
    CheckLog* checks;
    TreeVerbs* tree;
    TableVerbs* tables;
};

using VerbHandler = uint16_t (*)(const VerbOwners&, const Command&, std::vector<Value>*);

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
