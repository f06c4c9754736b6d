// Values in force: a property of an object path, named by its object
// numbers (it need not be in the table yet), looked up through layers
// (the position's own state first, then its styles, then the document
// defaults), then the derived answers, then the host defaults.
//
// Derived answers: the font's metrics and font info, and a ruler's tab
// count (152: 151), from the facts host_defaults.h documents.
//
// An exclusive group (the font's underlines) resolves as one: the first
// layer holding any member decides, and members it does not hold are 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/model/host_defaults.h"
#include "host/model/object_data.h"
#include "host/qphost.h"

namespace qphost {

struct Layer {
    const FormatState* state;
    PathId prefix;  // the layer's objects sit under this path of `state`
    bool local;
};

std::optional<PositionValue> Resolve(const PathTable& paths, const std::vector<Layer>& layers,
                                     const PathKinds& path, uint16_t property, DefaultView view,
                                     const HostDefaults& defaults);

// The ruler in force at `path`: the first layer that holds one; null: none.
const std::vector<TabStop>* ResolveRuler(const PathTable& paths, const std::vector<Layer>& layers,
                                         const PathKinds& path);

// Windows pitch and family for a typeface name: fixed modern for typewriter
// faces, variable swiss, decorative or script by name, else variable roman.
uint16_t PitchAndFamily(const std::string& typeface);

}  // namespace qphost
