// The intrusive doubly linked list that library objects live on.
#pragma once

class CFDoubleNode {
public:
    CFDoubleNode() : cprev(nullptr), cnext(nullptr) {}
    virtual ~CFDoubleNode() {}
    virtual void ShowNode() {}

    CFDoubleNode* NextLink() const { return cnext; }
    CFDoubleNode* PrevLink() const { return cprev; }

    CFDoubleNode(const CFDoubleNode&) = delete;
    CFDoubleNode& operator=(const CFDoubleNode&) = delete;

    CFDoubleNode* cprev;
    CFDoubleNode* cnext;
};

// No tail pointer and no count: Last walks from the head. The list owns
// its nodes; Remove hands one back to the caller.
class CFDoubleList {
public:
    CFDoubleList() : chead(nullptr) {}
    virtual ~CFDoubleList() { Destroy(); }

    CFDoubleNode* AddLast(CFDoubleNode* node);
    CFDoubleNode* AddAfter(CFDoubleNode* node, CFDoubleNode* after);
    CFDoubleNode* AddBefore(CFDoubleNode* node, CFDoubleNode* before);
    CFDoubleNode* Remove(CFDoubleNode* node);
    void Destroy();
    CFDoubleNode* First() const { return chead; }
    CFDoubleNode* Last() const;
    void Show() {}

    CFDoubleList(const CFDoubleList&) = delete;
    CFDoubleList& operator=(const CFDoubleList&) = delete;

    CFDoubleNode* chead;
};
