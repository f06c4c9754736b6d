// What the model stores per object: typed properties, arrays keyed by
// (property, index) and, for a ruler, its tab list; and a FormatState, the
// objects below one point (a tree node, a text position, a paragraph) keyed
// by the id of their object path relative to it (path_table.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/model/path_table.h"
#include "host/qphost.h"

namespace qphost {

// One tab stop of a ruler, as verb 5 sends it: (l position, w alignment,
// w leader, w, w).
struct TabStop {
    uint32_t position = 0;
    uint16_t alignment = 0;
    uint16_t leader = 0;
    uint16_t extra1 = 0;
    uint16_t extra2 = 0;
    bool operator==(const TabStop& o) const {
        return position == o.position && alignment == o.alignment && leader == o.leader &&
               extra1 == o.extra1 && extra2 == o.extra2;
    }
};

// Properties by number, in order, kept in one small sorted vector: objects
// hold a few each. Iterators and references last until the next insert or
// erase.
class PropMap {
public:
    using value_type = std::pair<uint16_t, Value>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    iterator find(uint16_t property) {
        iterator it = LowerBound(property);
        return it != items_.end() && it->first == property ? it : items_.end();
    }
    const_iterator find(uint16_t property) const {
        const_iterator it = std::lower_bound(items_.begin(), items_.end(), property,
                                             [](const value_type& item, uint16_t p) { return item.first < p; });
        return it != items_.end() && it->first == property ? it : items_.end();
    }
    size_t count(uint16_t property) const { return find(property) != end() ? 1 : 0; }
    // The value of a property the map holds (count() says whether it does).
    const Value& at(uint16_t property) const { return find(property)->second; }
    Value& operator[](uint16_t property) {
        if (items_.capacity() == 0) items_.reserve(2);
        iterator it = LowerBound(property);
        if (it != items_.end() && it->first == property) return it->second;
        return items_.emplace(it, property, Value())->second;
    }
    std::pair<iterator, bool> insert(const value_type& item) {
        iterator it = LowerBound(item.first);
        if (it != items_.end() && it->first == item.first) return {it, false};
        return {items_.insert(it, item), true};
    }
    size_t erase(uint16_t property) {
        iterator it = find(property);
        if (it == items_.end()) return 0;
        items_.erase(it);
        return 1;
    }
    bool operator==(const PropMap& o) const { return items_ == o.items_; }
    bool operator!=(const PropMap& o) const { return !(*this == o); }
    // The same properties as a std::map.
    std::map<uint16_t, Value> ToMap() const { return std::map<uint16_t, Value>(begin(), end()); }

private:
    iterator LowerBound(uint16_t property) {
        return std::lower_bound(items_.begin(), items_.end(), property,
                                [](const value_type& item, uint16_t p) { return item.first < p; });
    }
    std::vector<value_type> items_;
};

struct ObjectData {
    PropMap props;
    std::map<std::pair<uint16_t, uint16_t>, Value> arrays;
    std::optional<std::vector<TabStop>> tabs;  // a ruler set here (may hold no tab)

    bool Empty() const { return props.empty() && arrays.empty() && !tabs; }
    bool Has(uint16_t property) const;  // a property or an array entry of it
    void Remove(uint16_t property);     // the property and its array entries
    void Clear() { *this = ObjectData(); }
    bool operator==(const ObjectData& o) const {
        return props == o.props && arrays == o.arrays && tabs == o.tabs;
    }
};

// Joins two paths of nodes ("" is the identity).
std::string JoinPath(const std::string& a, const std::string& b);

// The objects in one vector of (path id, data) sorted by id: a state holds a
// few, and copying one (a snapshot, a pooled state changed) is one block.
// References into it last until the next At of a new path, ClearObject or
// Prune.
class FormatState {
public:
    using Entry = std::pair<PathId, ObjectData>;

    const ObjectData* Find(PathId path) const;
    // Null for a path the table does not hold.
    const ObjectData* Find(const std::optional<PathId>& path) const {
        return path ? Find(*path) : nullptr;
    }
    ObjectData& At(PathId path);
    // Removes the object at `path` and every object below it.
    void ClearObject(const PathTable& paths, PathId path);
    // Whether any object at or below `path` holds a value.
    bool HasAnyAt(const PathTable& paths, PathId path) const;
    bool HasAnyAt(const PathTable& paths, const std::optional<PathId>& path) const {
        return path && HasAnyAt(paths, *path);
    }
    // Whether any object other than the point itself holds a value.
    bool HasAnyObject() const;
    // Drops objects left empty.
    void Prune();
    void Clear() { objects_.clear(); }

    // In order of their ids.
    const std::vector<Entry>& objects() const { return objects_; }
    bool operator==(const FormatState& o) const { return objects_ == o.objects_; }
    // Equality and a hash that both ignore objects left empty (what Prune
    // drops): a state equals its pruned copy.
    bool SameValues(const FormatState& o) const;
    size_t ValueHash() const;

private:
    std::vector<Entry>::const_iterator LowerBound(PathId path) const;
    std::vector<Entry> objects_;
};

}  // namespace qphost
