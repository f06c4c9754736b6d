/*
 * Frees the name and the listed nodes, and swaps names by copying.
 */
#include "filtlib/node_list.h"

#include "filtlib/alloc.h"

CFNodeList::~CFNodeList() {
    QpFreeString(cpListName);
    cList.Destroy();
}

void CFNodeList::SetListName(const unsigned char* name) {
    QpFreeString(cpListName);
    cpListName = (name && *name) ? QpStrDup(name) : nullptr;
}
