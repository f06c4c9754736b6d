// Makes the change node of an attribute class by its kind.
#pragma once

#include <cstdint>

class CFChangeNode;

// A new node of the class of kind, taking the values of from when from is a
// node of that class; null when no class handles the kind or memory is short.
CFChangeNode* MakeChangeNode(uint32_t kind, CFChangeNode* from);
