// The text contents of a document, by name and in creation order, and the
// list that holds their fribs; a few emptied ones kept for the next
// contents made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/model/slot_list.h"
#include "host/model/tree.h"

namespace qphost {

class ContentList {
public:
    void Clear();

    // A new content of that name, at the end, its fribs in Fribs().
    Content* Add(const std::string& name);
    // A place at the end held for a content put there later (null until then).
    size_t Reserve() { return contents_.Add(nullptr); }
    // Puts a content made elsewhere into its place (content->slot), by its name.
    void Put(std::unique_ptr<Content> content);
    // Takes a content out of its place and its name (its fribs stay in the
    // list, unused); a few are kept for reuse.
    void Remove(Content* content);

    Content* Find(std::string_view name) const;
    // Whether `content` is what its name and its place hold.
    bool Holds(const Content* content) const;
    // The content at a place (null: none, or held for later).
    Content* InSlot(size_t slot) const { return slot < contents_.size() ? contents_[slot] : nullptr; }
    size_t Slots() const { return contents_.size(); }
    const SlotList<Content>& All() const { return contents_; }
    // The fribs of every content, and the compact cells' texts.
    FribList& Fribs() { return fribs_; }
    const FribList& Fribs() const { return fribs_; }

private:
    FribList fribs_;
    SlotList<Content> contents_;
    std::unordered_map<std::string_view, Content*> byName_;  // views of the contents' names
    std::vector<std::unique_ptr<Content>> spare_;
};

}  // namespace qphost
