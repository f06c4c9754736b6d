#include "host/model/object_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace qphost {

bool ObjectData::Has(uint16_t property) const {
    if (props.count(property) != 0) return true;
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

// base + "/" + the object number (the number alone under an empty base).
std::string ChildPath(const std::string& base, uint16_t kind) {
    // Built in place and made once: mostly a short path that needs no heap.
    char path[48];
    if (base.size() + 1 + 5 <= sizeof path) {
        size_t length = base.size();
        std::memcpy(path, base.data(), length);
        if (length != 0) path[length++] = '/';
        length = static_cast<size_t>(std::to_chars(path + length, path + sizeof path, kind).ptr - path);
        return std::string(path, length);
    }
    return JoinPath(base, ChildPath(std::string(), kind));
}

uint16_t LastKind(const std::string& path) {
    // The number the last segment starts with (as strtoul reads it).
    const size_t slash = path.rfind('/');
    size_t at = slash == std::string::npos ? 0 : slash + 1;
    while (at < path.size() && std::isspace(static_cast<unsigned char>(path[at]))) ++at;
    if (at < path.size() && path[at] == '+') {
        ++at;
    } else if (at < path.size() && path[at] == '-') {
        return 0;  // a negative number reads as past 0xFFFF, or as 0
    }
    uint32_t v = 0;
    for (; at < path.size() && path[at] >= '0' && path[at] <= '9'; ++at) {
        v = v * 10 + static_cast<uint32_t>(path[at] - '0');
        if (v > 0xFFFF) return 0;
    }
    return static_cast<uint16_t>(v);
}

bool FormatState::Under(const std::string& path, const std::string& prefix) {
    if (prefix.empty()) return true;
    return path == prefix ||
           (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path[prefix.size()] == '/');
}

std::vector<FormatState::Entry>::const_iterator FormatState::LowerBound(const std::string& path) const {
    return std::lower_bound(objects_.begin(), objects_.end(), path,
                            [](const Entry& e, const std::string& p) { return e.first < p; });
}

const ObjectData* FormatState::Find(const std::string& path) const {
    auto it = LowerBound(path);
    return it != objects_.end() && it->first == path ? &it->second : nullptr;
}

ObjectData& FormatState::At(const std::string& path) {
    auto it = objects_.begin() + (LowerBound(path) - objects_.cbegin());
    if (it != objects_.end() && it->first == path) return it->second;
    return objects_.emplace(it, path, ObjectData())->second;
}

void FormatState::ClearObject(const std::string& path) {
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const Entry& e) { return Under(e.first, path); }),
                   objects_.end());
}

bool FormatState::HasAnyAt(const std::string& path) const {
    for (const auto& entry : objects_) {
        if (Under(entry.first, path) && !entry.second.Empty()) return true;
    }
    return false;
}

bool FormatState::HasAnyObject() const {
    for (const auto& entry : objects_) {
        if (!entry.first.empty() && !entry.second.Empty()) return true;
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

void MixValue(size_t* h, const Value& v) {
    Mix(h, static_cast<size_t>(v.type));
    Mix(h, v.number);
    if (v.type == Value::Type::String) Mix(h, std::hash<std::string>()(v.text));
}

}  // namespace

bool FormatState::SameValues(const FormatState& o) const {
    auto a = objects_.begin();
    auto b = o.objects_.begin();
    for (;;) {
        while (a != objects_.end() && a->second.Empty()) ++a;
        while (b != o.objects_.end() && b->second.Empty()) ++b;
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
        Mix(&h, std::hash<std::string>()(entry.first));
        for (const auto& p : d.props) {
            Mix(&h, p.first);
            MixValue(&h, p.second);
        }
        for (const auto& a : d.arrays) {
            Mix(&h, (size_t{a.first.first} << 16) | a.first.second);
            MixValue(&h, a.second);
        }
        if (d.tabs) {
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
