// The import side of the object actions: each calls the framework as a
// filter would (object_actions.cpp, effects_actions.cpp).
#pragma once

#include <cstdint>

#include "tests/testfilter/script.h"

class CFBlackBox;
class CFChangeNode;
class CFSpecialEffects;
class CFStyleTag;

namespace tf {

// The member of that change kind of the style being defined (a character
// style has only font, text attributes and language), or null.
CFChangeNode* StyleMember(CFStyleTag* style, uint32_t kind);

// Runs an object action on import; false when the action is not one.
bool ObjectAction(CFBlackBox* blackBox, const Action& a);

// parastyle / charstyle on the stream's style tag node.
void StyleTagAction(CFChangeNode* tag, const Action& a);

// outline / bullet on a special-effects node (of the stream, or the style
// being defined).
void EffectsAction(CFBlackBox* blackBox, CFSpecialEffects* effects, const Action& a);

}  // namespace tf
