// The kind catalogue: per object number what the model knows of it beyond
// storing values. Everything not listed here is still stored, and shows as
// unmodelled in the dump.
//
//   scope       where the kind lives when it is selected at a text position
//               (the innermost selection a content): the running character
//               state, or the current paragraph; None: an object of the
//               content like any other
//   ignoreIds   ids after the number do not address (SELECT(28, 1) = 28)
//   viewOf      the kind is a view of another one (543: the font's local
//               view; it answers unset properties from the local-view
//               defaults and writes go to the font)
//   properties  the properties the model knows, with their wire types
//   whyGroups   W(id) asks whether any member (or, with no members, any
//               value of the object and its sub-objects) is local
//   revertGroups R(id) removes these members
//   exclusive   members of which only one is on: setting one to a non-zero
//               value removes the others, a revert of one reverts all, and
//               resolution takes the whole group from one level
//   sideMask    a mask property naming sub-objects (a border's sides)
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/model/named.h"
#include "host/model/vocabulary.h"
#include "host/qphost.h"

namespace qphost {

enum class Scope : uint8_t { None, Character, Paragraph };

struct PropertyInfo {
    uint16_t number;
    const char* name;
    Value::Type type;
};

struct GroupInfo {
    uint16_t id;
    std::initializer_list<uint16_t> members;  // empty: the whole object
};

struct SideInfo {
    uint16_t bit;
    uint16_t kind;
};

struct KindInfo {
    uint16_t kind;
    const char* name;
    Scope scope;
    bool ignoreIds;
    uint16_t viewOf;  // 0: none
    std::initializer_list<PropertyInfo> properties;
    std::initializer_list<GroupInfo> whyGroups;
    std::initializer_list<GroupInfo> revertGroups;
    std::initializer_list<uint16_t> exclusive;
    uint16_t sideMask;  // 0: none
    std::initializer_list<SideInfo> sides;
};

const KindInfo* FindKind(uint16_t kind);

// The entries of a table by their number (`number` gives an entry's), the
// first entry of a number where several share one; null for none.
template <typename Entry, size_t N, typename Number>
std::vector<const Entry*> IndexByNumber(const Entry (&table)[N], Number number) {
    std::vector<const Entry*> index;
    for (const Entry& e : table) {
        const size_t n = number(e);
        if (n >= index.size()) index.resize(n + 1, nullptr);
        if (index[n] == nullptr) index[n] = &e;
    }
    return index;
}
const PropertyInfo* FindProperty(const KindInfo* info, uint16_t property);
// Whether `property` is known for a kind (at a text position: `position`).
bool IsModelled(const KindInfo* info, uint16_t property, bool position);
bool IsModelled(uint16_t kind, uint16_t property, bool position);
// The scope a property of the text position itself belongs to.
Scope PositionPropertyScope(uint16_t property);
const GroupInfo* FindGroup(std::initializer_list<GroupInfo> groups, uint16_t id);
bool InList(std::initializer_list<uint16_t> list, uint16_t v);
// The kind's name for dumps ("" when unknown).
const char* KindName(uint16_t kind);
const char* PropertyName(uint16_t kind, uint16_t property, bool position);

}  // namespace qphost
