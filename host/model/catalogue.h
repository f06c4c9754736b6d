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

// Property numbers the text position itself (a selected content) knows.
enum PositionProperty : uint16_t {
    kPosParagraphStyle = 9,     // paragraph scope, string
    kPosCharacterStyle = 39,    // character scope, string
    kPosLocalRuler = 93,        // derived: the paragraph holds a ruler
    kPosNoLocalFormat = 98,     // derived: 0 when the paragraph holds local formatting
    kPosFlowBreak = 414,        // paragraph scope, word (sent after verb 35)
    kPosReading = 408,          // opens the content for reading
};

// Object numbers with behaviour of their own.
enum ObjectKind : uint16_t {
    kKindApplication = 1,
    kKindDocument = 2,
    kKindLayout = 6,
    kKindStyle = 9,
    kKindText = 18,
    kKindFont = 28,
    kKindFontInfo = 40,
    kKindDefaults = 45,
    kKindTextColour = 53,
    kKindBorder = 76,
    kKindBackground = 99,
    kKindContent = 106,
    kKindRuler = 152,
    kKindLanguage = 462,
    kKindTextAttributes = 463,
    kKindLocalFont = 543,
};

// Objects of the registry of names and their sub-objects.
constexpr uint16_t kObjLeftPage = 14;
constexpr uint16_t kObjRightPage = 16;
constexpr uint16_t kObjNote = 17;
constexpr uint16_t kObjHeader = 107;
constexpr uint16_t kObjFooter = 108;
constexpr uint16_t kObjPicture = 150;
constexpr uint16_t kObjFootnote = 228;
constexpr uint16_t kObjOle = 299;
constexpr uint16_t kObjBookmarks = 313;
constexpr uint16_t kObjTable = 429;
constexpr uint16_t kObjBullet = 491;
constexpr uint16_t kObjColumns = 531;
constexpr uint16_t kObjRangeMark = 317;
constexpr uint16_t kObjFormula = 318;
constexpr uint16_t kObjField = 540;
constexpr uint16_t kObjPowerField = 329;  // what v21 creates a field (540) with
constexpr uint16_t kObjUserField = 604;
constexpr uint16_t kObjUserFields = 643;

// The last word of a create (6, w) or (9, s, w).
constexpr uint16_t kCreatePage = 7;
constexpr uint16_t kCreateFrame = 8;
constexpr uint16_t kCreateNote = 17;
constexpr uint16_t kCreateTableStyle = 23;
constexpr uint16_t kCreateCellStyle = 25;
constexpr uint16_t kCreateParagraphStyle = 35;
constexpr uint16_t kCreateCharacterStyle = 39;

const KindInfo* FindKind(uint16_t kind);

// The entries of a table by their number (`number` gives an entry's), the
// first entry of a number where several share one; null for none. Kept out
// of line, so the lookups that build their index once stay small.
template <typename Entry, size_t N, typename Number>
[[gnu::noinline]] std::vector<const Entry*> IndexByNumber(const Entry (&table)[N], Number number) {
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
bool IsModelled(uint16_t kind, uint16_t property, bool position);
// The scope a property of the text position itself belongs to.
Scope PositionPropertyScope(uint16_t property);
const GroupInfo* FindGroup(std::initializer_list<GroupInfo> groups, uint16_t id);
bool InList(std::initializer_list<uint16_t> list, uint16_t v);
// The kind's name for dumps ("" when unknown).
const char* KindName(uint16_t kind);
const char* PropertyName(uint16_t kind, uint16_t property, bool position);

}  // namespace qphost
