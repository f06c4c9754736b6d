/*
 * Finds the host's named objects by select kind and name, and hands out numbered names that are
 * still free. Add, Enter, Rename and AddStyle pass their names through NoteTaken, which records
 * the highest number seen for a name's letters, and NewNumber relies on that record to skip
 * lookups. The keys of byName_ are views of the names inside the Named objects, so an object must
 * stay alive, its name unchanged, while it is entered.
 */
#include "host/model/name_registry.h"

#include <charconv>
#include <cstring>

#include "host/model/catalogue.h"
#include "host/model/tree.h"

namespace qphost {
namespace {

// The highest n NameNumber reads: nine digits.
constexpr uint32_t kMaxNumbered = 999999999;

}  // namespace

void NameRegistry::Clear() {
    // The counters point into highestNumbered_, so the two are emptied together.
    counters_.clear();
    highestNumbered_.clear();
    named_.clear();
    byName_.clear();
    names_.clear();
    styles_.clear();
    styleOrder_.clear();
    userFields_.clear();
    bookmarks_.clear();
    marksOn_.clear();
}

std::string NameRegistry::Numbered(std::string_view prefix, uint32_t n) {
    char digits[12];
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    std::string name(prefix.size() + count, '\0');
    std::memcpy(name.data(), prefix.data(), prefix.size());
    std::memcpy(name.data() + prefix.size(), digits, count);
    return name;
}

uint32_t NameRegistry::NameNumber(const std::string& name, std::string_view prefix) {
    const size_t length = prefix.size();
    // The length test comes before name[length] is read. With prefix "Frame", "Frame12" gives 12,
    // while "Frame" and "Frame012" give 0.
    if (name.size() <= length || name.size() > length + 9 || name[0] != prefix[0] ||
        std::string_view(name).substr(0, length) != prefix || name[length] == '0') {
        return 0;
    }
    uint32_t n = 0;
    for (size_t i = length; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        n = n * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    return n;
}

uint32_t NameRegistry::NewNumber(std::string_view prefix, const TakenElsewhere& elsewhere, uint32_t limit) {
    Counter* counter = nullptr;
    for (Counter& known : counters_) {
        if (known.prefix == prefix) {
            counter = &known;
            break;
        }
    }
    if (counter == nullptr) {
        counter = &counters_.emplace_back();
        counter->prefix = std::string(prefix);
        // Above the highest number taken with these letters, a name is free.
        if (!prefix.empty() && (prefix.back() < '0' || prefix.back() > '9')) {
            // A prefix ending in a digit gets no record: "T2" with 3 makes "T23", which NoteTaken
            // files under "T" as 23. The pointer survives growth of the map, since unordered_map
            // does not move its values.
            counter->highest = &highestNumbered_[counter->prefix];
        }
    }
    if (counter->count >= limit) return 0;
    for (;;) {
        const uint32_t n = ++counter->count;
        // Neither Taken nor elsewhere is asked here, so names held outside must have been noted
        // first. With "Frame7" noted and a new counter, 1 is looked up, but 8 would be given out
        // at once.
        if (counter->highest != nullptr && n > *counter->highest) {
            *counter->highest = n > kMaxNumbered ? UINT32_MAX : n;  // as NoteTaken notes it
            return n;
        }
        const std::string name = Numbered(prefix, n);
        if (!Taken(name) && !elsewhere(name)) {
            NoteTaken(name);
            return n;
        }
    }
}

void NameRegistry::NoteTaken(const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (digits == 0 || digits == name.size()) return;  // no letters, or no number
    if (name[digits] == '0') return;  // never a name NewName makes
    const std::string_view letters(name.data(), digits);
    uint32_t n = NameNumber(name, letters);
    // No n exceeds UINT32_MAX, so NewNumber then looks up each candidate with these letters.
    if (n == 0) n = UINT32_MAX;  // more than nine digits: above every counter
    uint32_t& highest = highestNumbered_[std::string(letters)];
    if (n > highest) highest = n;
}

bool NameRegistry::Taken(const std::string& name) const {
    return styles_.count(name) != 0 || names_.count(name) != 0 ||
           byName_.count(Key(kKindLayout, name)) != 0;
}

Named* NameRegistry::Add(NamedRole role, uint16_t createKind, const std::string& name, Node* node,
                         std::unique_ptr<Named>* holder) {
    std::unique_ptr<Named>& place = holder != nullptr ? *holder : named_.emplace_back();
    place = std::make_unique<Named>();
    Named* n = place.get();
    n->role = role;
    n->createKind = createKind;
    n->name = name;
    n->node = node;
    Enter(n);
    if (holder == nullptr) names_.insert(name);  // a cell's is found by byName_
    return n;
}

void NameRegistry::Enter(Named* n) {
    byName_[Key(NamedKind(n->role).selectKind, n->name)] = n;
    NoteTaken(n->name);
    n->node->named = n;
}

Named* NameRegistry::Find(uint16_t selectKind, std::string_view name) const {
    auto it = byName_.find(Key(selectKind, name));
    return it == byName_.end() ? nullptr : it->second;
}

bool NameRegistry::Rename(Named* n, const std::string& name) {
    const uint16_t selectKind = NamedKind(n->role).selectKind;
    if (name.empty() || Find(selectKind, name) != nullptr) return false;
    // Erased while n->name still has the old text: the key is a view of it, and changing it first
    // would leave an entry that cannot be found.
    byName_.erase(Key(selectKind, n->name));
    auto taken = names_.find(n->name);
    // Erasing by iterator drops one copy; objects of other select kinds may hold the same name.
    if (taken != names_.end()) names_.erase(taken);
    names_.insert(name);
    NoteTaken(name);
    n->name = name;
    byName_[Key(selectKind, n->name)] = n;
    return true;
}

bool NameRegistry::Finds(const Named* n) const {
    return Find(NamedKind(n->role).selectKind, n->name) == n;
}

// Removes the entry whichever object it points to; Finds tells whether that is n.
void NameRegistry::Forget(const Named* n) { byName_.erase(Key(NamedKind(n->role).selectKind, n->name)); }

Node* NameRegistry::Style(const std::string& name) const {
    auto it = styles_.find(name);
    return it == styles_.end() ? nullptr : it->second;
}

void NameRegistry::AddStyle(const std::string& name, Node* node, uint16_t type) {
    // CreateNamed asks Style first, as a repeated name would be listed twice in styleOrder_.
    styles_[name] = node;
    NoteTaken(name);
    styleOrder_.emplace_back(name, type);
}

}  // namespace qphost
