/*
 * Stores property values per object in a vector sorted by path id, and compares and hashes them by
 * value. At is the method that creates an entry, so an object that was merely touched can be left
 * holding nothing. HasAnyAt, HasAnyObject, SameValues and ValueHash pass over such empty objects,
 * and Prune drops them. SameValues and ValueHash have to ignore the same things, or two states
 * that compare equal could hash apart.
 */
#include "host/model/object_data.h"

#include <algorithm>
#include <functional>

namespace qphost {

bool ObjectData::Has(uint16_t property) const {
    if (props.count(property) != 0) return true;
    // Index 0 sorts first among a property's array entries, so this lands on its lowest index,
    // whatever that is. With only (5,3) and (7,1) stored, 5 finds (5,3), while 6 lands on (7,1)
    // and is turned down by the test of the property.
    auto it = arrays.lower_bound(std::make_pair(property, uint16_t{0}));
    return it != arrays.end() && it->first.first == property;
}

void ObjectData::Remove(uint16_t property) {
    props.erase(property);
    for (auto it = arrays.lower_bound(std::make_pair(property, uint16_t{0}));
         it != arrays.end() && it->first.first == property;) {
        it = arrays.erase(it);
    }
}

std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::string joined;
    joined.reserve(a.size() + 1 + b.size());
    joined.append(a).push_back('/');
    joined.append(b);
    return joined;
}

std::vector<FormatState::Entry>::const_iterator FormatState::LowerBound(PathId path) const {
    return std::lower_bound(objects_.begin(), objects_.end(), path,
                            [](const Entry& e, PathId p) { return e.first < p; });
}

const ObjectData* FormatState::Find(PathId path) const {
    auto it = LowerBound(path);
    return it != objects_.end() && it->first == path ? &it->second : nullptr;
}

ObjectData& FormatState::At(PathId path) {
    // LowerBound gives a const iterator; its offset is applied to begin() to get one that can be
    // written through.
    auto it = objects_.begin() + (LowerBound(path) - objects_.cbegin());
    if (it != objects_.end() && it->first == path) return it->second;
    return objects_.emplace(it, path, ObjectData())->second;
}

void FormatState::ClearObject(const PathTable& paths, PathId path) {
    // Ids follow the order in which paths were made, not the tree, so a subtree is no contiguous
    // range and each entry is tested.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const Entry& e) { return paths.Under(e.first, path); }),
                   objects_.end());
}

bool FormatState::HasAnyAt(const PathTable& paths, PathId path) const {
    for (const auto& entry : objects_) {
        if (paths.Under(entry.first, path) && !entry.second.Empty()) return true;
    }
    return false;
}

bool FormatState::HasAnyObject() const {
    for (const auto& entry : objects_) {
        if (entry.first != PathTable::kSelf && !entry.second.Empty()) return true;
    }
    return false;
}

void FormatState::Prune() {
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const Entry& e) { return e.second.Empty(); }),
                   objects_.end());
}

namespace {

void Mix(size_t* h, size_t v) { *h ^= v + 0x9e3779b97f4a7c15ull + (*h << 6) + (*h >> 2); }

// A value with the number it is kept under: key, type and number in one word.
void MixValue(size_t* h, size_t key, const Value& v) {
    // The number takes the low 32 bits, the type bits 32 to 39 and the key the bits from 40 up,
    // which needs a 64-bit size_t.
    Mix(h, (key << 40) | (size_t{static_cast<uint8_t>(v.type)} << 32) | v.number);
    if (v.type == Value::Type::String) Mix(h, std::hash<std::string>()(v.text));
}

}  // namespace

bool FormatState::SameValues(const FormatState& o) const {
    auto a = objects_.begin();
    auto b = o.objects_.begin();
    for (;;) {
        while (a != objects_.end() && a->second.Empty()) ++a;
        while (b != o.objects_.end() && b->second.Empty()) ++b;
        // Equal only when both sides run out together; a value left over on one side is a
        // difference.
        if (a == objects_.end() || b == o.objects_.end()) {
            return a == objects_.end() && b == o.objects_.end();
        }
        if (a->first != b->first || !(a->second == b->second)) return false;
        ++a;
        ++b;
    }
}

size_t FormatState::ValueHash() const {
    size_t h = 0;
    for (const auto& entry : objects_) {
        const ObjectData& d = entry.second;
        if (d.Empty()) continue;
        Mix(&h, entry.first);
        for (const auto& p : d.props) MixValue(&h, p.first, p.second);
        for (const auto& a : d.arrays) {
            Mix(&h, a.first.first);
            MixValue(&h, a.first.second, a.second);
        }
        if (d.tabs) {
            // A ruler set without tabs still mixes in a 1, where an object with no ruler mixes in
            // nothing.
            Mix(&h, d.tabs->size() + 1);
            for (const TabStop& t : *d.tabs) {
                Mix(&h, t.position);
                Mix(&h, (size_t{t.alignment} << 32) | (size_t{t.leader} << 16) | t.extra1);
                Mix(&h, t.extra2);
            }
        }
    }
    return h;
}

}  // namespace qphost
