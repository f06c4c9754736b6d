/*
 * Owns contents in slots and finds them by name. Add takes an emptied content from spare_ before
 * making one, and Remove refills spare_ up to four; Put fills a slot that Reserve held.
 */
#include "host/model/content_list.h"

namespace qphost {

void ContentList::Clear() {
    spare_.clear();
    contents_.clear();
    byName_.clear();
    fribs_.clear();
}

Content* ContentList::Add(const std::string& name) {
    std::unique_ptr<Content> made;
    if (spare_.empty()) {
        made = std::make_unique<Content>();
    } else {
        made = std::move(spare_.back());
        spare_.pop_back();
    }
    Content* c = made.get();
    c->name = name;
    c->fribs.Bind(&fribs_);
    c->aliases.reserve(2);  // its own node and one it is selected at, mostly
    c->slot = contents_.Add(std::move(made));
    // The key must view the content's own name, which lives as long as the entry; the caller's
    // string may not.
    byName_[c->name] = c;
    return c;
}

void ContentList::Put(std::unique_ptr<Content> content) {
    Content* c = content.get();
    contents_.Put(c->slot, std::move(content));
    byName_[c->name] = c;
}

void ContentList::Remove(Content* content) {
    // Erased first, while the name the key views still exists: the content may be reset or
    // destroyed below.
    byName_.erase(content->name);
    std::unique_ptr<Content> taken = contents_.Take(content->slot);
    constexpr size_t kSpare = 4;
    if (taken == nullptr || spare_.size() >= kSpare) return;
    taken->Reset();
    spare_.push_back(std::move(taken));
}

Content* ContentList::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

bool ContentList::Holds(const Content* content) const {
    return Find(content->name) == content && InSlot(content->slot) == content;
}

}  // namespace qphost
