/*
 * Keeps a linked list of formatting changes with at most one node per kind, mirrored by a bit mask
 * that lets a lookup fail without walking the list. Nodes are created by kind, added, sent to the
 * host and then either kept as unchanged or dropped when they revert to the style. The chain owns
 * its nodes, so each removal clears the kind's bit or replaces the node, unlinks it and deletes
 * it.
 */
#include "blackbox/change.h"
#include "blackbox/node_factory.h"

namespace {
// Test hook only; null in every filter.
CFChangeChain::ExtraFactory gExtraFactory = nullptr;
}  // namespace

void CFChangeChain::SetExtraFactory(ExtraFactory factory) { gExtraFactory = factory; }

CFChangeNode* CFChangeChain::GetNode(uint32_t kind) {
    if ((kind & cChangeFlag) == 0) return nullptr;
    // The member itself is the loop cursor, so it ends on the node found, or null after a full
    // walk; when the mask rejects the kind it is left as it was.
    for (cCurrentNode = FirstNode(); cCurrentNode; cCurrentNode = cCurrentNode->Next()) {
        if (cCurrentNode->WhatIsIt() == kind) return cCurrentNode;
    }
    return nullptr;
}

CFChangeNode* CFChangeChain::CreateNode(uint32_t kind, CFChangeNode* from) {
    if (!changekind::IsKnownKind(kind)) return nullptr;
    // A test factory, when installed, comes first; then the attribute classes.
    if (gExtraFactory) {
        if (CFChangeNode* node = gExtraFactory(kind, from)) return node;
    }
    return MakeChangeNode(kind, from);
}

CFChangeNode* CFChangeChain::AddNode(CFChangeNode* node) {
    if (!node) return nullptr;
    const uint32_t kind = node->WhatIsIt();
    // At most one node per kind: a node of the same kind already present
    // gives way to the new one, so the flag stays true to the chain.
    if (kind != 0) {
        CFChangeNode* old = GetNode(kind);
        // Adding a node that is already linked must stop here, or it would be deleted as its own
        // predecessor.
        if (old == node) return node;
        if (old) {
            Remove(old);
            delete old;
        }
    }
    node->cprev = nullptr;
    node->cnext = nullptr;
    AddLast(node);
    cChangeFlag |= kind;
    return node;
}

void CFChangeChain::SendChange(int16_t force, uint8_t streamType) {
    (void)streamType;
    CFChangeNode* node = FirstNode();
    while (node) {
        // The successor is read first because the node may be deleted below.
        CFChangeNode* next = node->Next();
        if (cbForceSend) {
            node->Send(sendcontext::kChain, 1);
        } else if (node->ChangeOn()) {
            node->Send(sendcontext::kChain);
        } else if (force && node->IsParaAttribute() && !node->IsRevertToStyle()) {
            node->Send(sendcontext::kChain);
        }
        // A reverting node has done its work once sent, so it leaves the chain; the others stay as
        // the current state.
        if (node->IsRevertToStyle()) {
            cChangeFlag &= ~node->WhatIsIt();
            Remove(node);
            delete node;
        } else {
            node->SetChangeOff();
        }
        node = next;
    }
    // The cursor may point to a node just deleted.
    cCurrentNode = nullptr;
    cbForceSend = 0;
}

void CFChangeChain::CleanChain(int16_t characters, int16_t paragraphs) {
    CFChangeNode* node = FirstNode();
    while (node) {
        CFChangeNode* next = node->Next();
        if (node->IsRevertToStyle()) {
            const bool para = node->IsParaAttribute() != 0;
            // Reverting nodes are dropped unsent, each group only when its own argument is
            // nonzero.
            if ((para && paragraphs) || (!para && characters)) {
                cChangeFlag &= ~node->WhatIsIt();
                Remove(node);
                delete node;
            }
        }
        node = next;
    }
    cCurrentNode = nullptr;
}

void CFChangeChain::CheckOverride(uint32_t kind) {
    CFChangeNode* node = CreateNode(kind, nullptr);
    if (!node) return;
    // The fetch goes into a node outside the chain, so a value that merely follows the style never
    // enters it.
    node->Fetch(int16_t{0});
    if (node->IsRevertToStyle()) {
        delete node;
        return;
    }
    AddNode(node);
}

void CFChangeChain::Revert() {
    // Nodes are only marked here; SendChange or CleanChain removes them later.
    for (CFChangeNode* node = FirstNode(); node; node = node->Next()) node->SetRevertToStyle(1);
}
