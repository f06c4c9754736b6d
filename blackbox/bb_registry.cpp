#include "blackbox/bb_registry.h"

// A library instance carries one conversion at a time, so a handful of
// slots is plenty; ids count up from 1 and are never issued twice.
namespace {

constexpr uint16_t kSlots = 8;

struct Slot {
    uint32_t id;
    CFBlackBox* blackBox;
};

struct Registry {
    Slot slots[kSlots];
    uint32_t nextId;
};

Registry& TheRegistry() {
    static Registry registry = {{}, 1};
    return registry;
}

}  // namespace

namespace bbregistry {

uint32_t Register(CFBlackBox* blackBox) {
    if (!blackBox) return 0;
    if (uint32_t id = IdOf(blackBox)) return id;
    Registry& r = TheRegistry();
    if (r.nextId == 0) return 0;  // every id has been issued
    for (Slot& slot : r.slots) {
        if (slot.blackBox) continue;
        slot.id = r.nextId++;
        slot.blackBox = blackBox;
        return slot.id;
    }
    return 0;
}

CFBlackBox* Find(uint32_t id) {
    if (id == 0) return nullptr;
    for (const Slot& slot : TheRegistry().slots) {
        if (slot.blackBox && slot.id == id) return slot.blackBox;
    }
    return nullptr;
}

uint32_t IdOf(const CFBlackBox* blackBox) {
    if (!blackBox) return 0;
    for (const Slot& slot : TheRegistry().slots) {
        if (slot.blackBox == blackBox) return slot.id;
    }
    return 0;
}

void Unregister(CFBlackBox* blackBox) {
    if (!blackBox) return;
    for (Slot& slot : TheRegistry().slots) {
        if (slot.blackBox == blackBox) slot = Slot{0, nullptr};
    }
}

}  // namespace bbregistry
