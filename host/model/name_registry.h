// The name registry: the objects the host names, with the counters it makes
// their names from, the styles, user fields, bookmarks and the marks placed
// on objects (MODEL.md, "Named objects").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/model/named.h"

namespace qphost {

struct Node;

class NameRegistry {
public:
    using TakenElsewhere = std::function<bool(const std::string&)>;

    void Clear();

    // The n of a new name "<prefix><n>", noted taken: n counts on from the
    // last one of the prefix, past the names taken (here, or where
    // `elsewhere` says); 0 once the counter has reached `limit`.
    uint32_t NewNumber(std::string_view prefix, const TakenElsewhere& elsewhere, uint32_t limit);
    // Notes a name taken outside the registry (a content's).
    void NoteTaken(const std::string& name);
    // Whether a name is taken here (a style, a named object).
    bool Taken(const std::string& name) const;
    // "<prefix><n>", and the n of such a name (digits without a leading
    // zero, at most nine), or 0.
    static std::string Numbered(std::string_view prefix, uint32_t n);
    static uint32_t NameNumber(const std::string& name, std::string_view prefix);

    // A named object of `role` at `node`; it goes into the registry's list,
    // or into *holder when given (a cell's layout name, which its grid object
    // owns).
    Named* Add(NamedRole role, uint16_t createKind, const std::string& name, Node* node,
               std::unique_ptr<Named>* holder = nullptr);
    // A named object held elsewhere (a table cell's layout name), entered
    // under its name as Add enters the ones it makes.
    void Enter(Named* n);
    // The object named `name` among those selected by `selectKind`, or null.
    Named* Find(uint16_t selectKind, std::string_view name) const;
    // A new name for `n` (false, nothing changed, when another holds it).
    bool Rename(Named* n, const std::string& name);
    // Whether `n` is what its name finds; and its name forgotten (a cell
    // kept without its objects).
    bool Finds(const Named* n) const;
    void Forget(const Named* n);
    // In creation order (not the cells' layout names).
    const std::vector<std::unique_ptr<Named>>& All() const { return named_; }

    // Styles: by name, and in creation order with 35 (paragraph) or 39.
    Node* Style(const std::string& name) const;
    void AddStyle(const std::string& name, Node* node, uint16_t type);
    const std::vector<std::pair<std::string, uint16_t>>& StyleOrder() const { return styleOrder_; }

    std::vector<UserField>& UserFields() { return userFields_; }
    const std::vector<UserField>& UserFields() const { return userFields_; }
    std::vector<Bookmark>& Bookmarks() { return bookmarks_; }
    const std::vector<Bookmark>& Bookmarks() const { return bookmarks_; }
    // The marks placed on each object (verb 68 with 309), in order.
    std::map<const Node*, std::vector<std::string>>& MarksOn() { return marksOn_; }
    const std::map<const Node*, std::vector<std::string>>& MarksOn() const { return marksOn_; }

private:
    struct Counter {
        std::string prefix;
        uint32_t count = 0;
        uint32_t* highest = nullptr;  // its letters' in highestNumbered_; null: a digit ends it
    };
    // (select kind, name): the name is a view of the Named's own.
    using Key = std::pair<uint16_t, std::string_view>;
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string_view>()(k.second) * 31u + k.first;
        }
    };

    std::vector<Counter> counters_;  // a few
    // The highest n of a name "<letters><n>" ever taken, by its letters: a
    // new name above it is free without asking who holds it.
    std::unordered_map<std::string, uint32_t> highestNumbered_;
    std::vector<std::unique_ptr<Named>> named_;
    std::unordered_map<Key, Named*, KeyHash> byName_;
    std::unordered_multiset<std::string> names_;  // every name in named_
    std::map<std::string, Node*> styles_;
    std::vector<std::pair<std::string, uint16_t>> styleOrder_;
    std::vector<UserField> userFields_;
    std::vector<Bookmark> bookmarks_;
    std::map<const Node*, std::vector<std::string>> marksOn_;
};

}  // namespace qphost
