// Lists of string pairs, looked up by either string.
#pragma once

#include <cstdint>

#include "filtlib/double_list.h"

class CFStrNode : public CFDoubleNode {
public:
    CFStrNode() : cpString1(nullptr), cpString2(nullptr) {}
    ~CFStrNode() override;
    // which 1 sets string 1, any other value string 2; null leaves null.
    void SetString(uint16_t which, const unsigned char* s);
    CFStrNode* Next() const { return static_cast<CFStrNode*>(cnext); }

    unsigned char* cpString1;
    unsigned char* cpString2;
};

class CFStrList : public CFDoubleList {
public:
    // Null when the node can't be allocated.
    CFStrNode* AddNode(const unsigned char* s1, const unsigned char* s2);
    CFStrNode* FindNode(uint16_t which, const unsigned char* s) const;
    // 1-based; with remove the node is taken off the list (not deleted).
    // (Pass remove as a variable or a non-zero literal: a literal 0 is ambiguous.)
    CFStrNode* FindNode(uint16_t index, int16_t remove);
    void DeleteNode(uint16_t which, const unsigned char* s);
    unsigned char* GetNodeValue(uint16_t which, const unsigned char* s) const;
    CFStrNode* FirstStr() const { return static_cast<CFStrNode*>(chead); }
};
