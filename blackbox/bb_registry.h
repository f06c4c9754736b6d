// Black boxes cross the parameter block and the demand-load entry points
// as 32-bit ids from this registry of the filter library.
#pragma once

#include <cstdint>

class CFBlackBox;

namespace bbregistry {
uint32_t Register(CFBlackBox* blackBox);  // 0 when no id can be had
CFBlackBox* Find(uint32_t id);            // null for an unknown id
uint32_t IdOf(const CFBlackBox* blackBox);  // 0 when not registered
void Unregister(CFBlackBox* blackBox);
}  // namespace bbregistry
