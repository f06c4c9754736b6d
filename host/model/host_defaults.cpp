#include "host/model/host_defaults.h"

namespace qphost {

HostDefaults::HostDefaults(uint16_t baseFoundry)
    : entries_{{1, 84, Value::Word(baseFoundry)},
               {18, 11, Value::Long(kDefaultTextWidth)},
               {45, 9, Value::String(kDefaultParagraphStyle)},
               {45, 151, Value::String(kDefaultOutlineSequence)}} {}

void HostDefaults::SetBaseFoundry(uint16_t baseFoundry) {
    entries_[0].value = Value::Word(baseFoundry);
}

const Value* HostDefaults::Find(uint16_t object, uint16_t property) const {
    for (const Entry& e : entries_) {
        if (e.object == object && e.property == property) return &e.value;
    }
    return nullptr;
}

}  // namespace qphost
