/*
 * Keeps string pairs on the inherited list, each node owning its copies. AddNode completes a pair
 * before linking it. Searches by text start at the head, so among duplicates the one nearest the
 * head is found.
 */
#include "filtlib/str_list.h"

#include <cstring>

#include "filtlib/alloc.h"

namespace {
// Null matches nothing, not even another null, so a missing string cannot be searched for.
bool SameString(const unsigned char* a, const unsigned char* b) {
    return a && b && std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
}
}  // namespace

CFStrNode::~CFStrNode() {
    QpFreeString(cpString1);
    QpFreeString(cpString2);
}

void CFStrNode::SetString(uint16_t which, const unsigned char* s) {
    // A reference to the pointer, so that freeing and replacing act on the member itself.
    unsigned char*& field = which == 1 ? cpString1 : cpString2;
    QpFreeString(field);
    field = QpStrDup(s);
}

CFStrNode* CFStrList::AddNode(const unsigned char* s1, const unsigned char* s2) {
    CFStrNode* node = QpNew<CFStrNode>();
    if (!node) return nullptr;
    node->SetString(1, s1);
    node->SetString(2, s2);
    // A pair whose copy failed would be a different pair: refuse it.
    if ((s1 && !node->cpString1) || (s2 && !node->cpString2)) {
        // Not linked yet, so it can be deleted directly; its destructor frees whichever copy
        // succeeded.
        delete node;
        return nullptr;
    }
    AddLast(node);
    return node;
}

CFStrNode* CFStrList::FindNode(uint16_t which, const unsigned char* s) const {
    for (CFStrNode* node = FirstStr(); node; node = node->Next())
        if (SameString(which == 1 ? node->cpString1 : node->cpString2, s)) return node;
    return nullptr;
}

CFStrNode* CFStrList::FindNode(uint16_t index, int16_t remove) {
    if (index == 0) return nullptr;
    CFStrNode* node = FirstStr();
    // i is the position of node: index 1 takes no step, and an index past the end leaves null.
    for (uint16_t i = 1; node && i < index; ++i) node = node->Next();
    if (node && remove) Remove(node);
    return node;
}

void CFStrList::DeleteNode(uint16_t which, const unsigned char* s) {
    CFStrNode* node = FindNode(which, s);
    if (!node) return;
    Remove(node);
    delete node;
}

unsigned char* CFStrList::GetNodeValue(uint16_t which, const unsigned char* s) const {
    CFStrNode* node = FindNode(which, s);
    if (!node) return nullptr;
    // Hands out the partner string, which the node still owns; null can also mean that the partner
    // itself is null.
    return which == 1 ? node->cpString2 : node->cpString1;
}
