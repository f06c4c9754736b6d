/*
 * Links, unlinks and frees nodes through the pointers held inside them. Only the head is stored,
 * so a change at the front must also update chead, and appending walks the whole list. The adding
 * calls expect a node that is on no list, because they overwrite its links without telling old
 * neighbours. Remove gives a node back to the caller, while Destroy deletes what is left.
 */
#include "filtlib/double_list.h"

CFDoubleNode* CFDoubleList::AddLast(CFDoubleNode* node) {
    if (!node) return nullptr;
    CFDoubleNode* last = Last();
    node->cprev = last;
    node->cnext = nullptr;
    if (last)
        last->cnext = node;
    else
        chead = node;
    return node;
}

CFDoubleNode* CFDoubleList::AddAfter(CFDoubleNode* node, CFDoubleNode* after) {
    if (!node) return nullptr;
    if (!after) return AddLast(node);
    node->cprev = after;
    node->cnext = after->cnext;
    if (after->cnext) after->cnext->cprev = node;
    after->cnext = node;
    return node;
}

CFDoubleNode* CFDoubleList::AddBefore(CFDoubleNode* node, CFDoubleNode* before) {
    if (!node) return nullptr;
    // Without an anchor the node becomes the new head, whereas AddAfter without one appends.
    if (!before) {
        node->cprev = nullptr;
        node->cnext = chead;
        if (chead) chead->cprev = node;
        chead = node;
        return node;
    }
    node->cnext = before;
    node->cprev = before->cprev;
    if (before->cprev)
        before->cprev->cnext = node;
    else
        chead = node;
    before->cprev = node;
    return node;
}

CFDoubleNode* CFDoubleList::Remove(CFDoubleNode* node) {
    if (!node) return nullptr;
    // A node without a predecessor is on this list only as its head; a
    // detached node is handed back untouched.
    if (!node->cprev && chead != node) return node;
    if (node->cprev)
        node->cprev->cnext = node->cnext;
    else
        chead = node->cnext;
    if (node->cnext) node->cnext->cprev = node->cprev;
    // Cleared links let a repeated Remove of this node take the early return above.
    node->cprev = nullptr;
    node->cnext = nullptr;
    return node;
}

void CFDoubleList::Destroy() {
    while (chead) {
        CFDoubleNode* node = chead;
        chead = node->cnext;
        if (chead) chead->cprev = nullptr;
        node->cprev = nullptr;
        node->cnext = nullptr;
        delete node;
    }
}

CFDoubleNode* CFDoubleList::Last() const {
    CFDoubleNode* node = chead;
    if (!node) return nullptr;
    while (node->cnext) node = node->cnext;
    return node;
}
