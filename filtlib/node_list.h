// A named list that can itself stand on a list.
#pragma once

#include "filtlib/double_list.h"

class CFNodeList : public CFDoubleNode {
public:
    CFNodeList() : cpListName(nullptr) {}
    ~CFNodeList() override;
    // A copy; a null or empty name leaves none.
    void SetListName(const unsigned char* name);

    unsigned char* cpListName;
    CFDoubleList cList;
};
