// Appending to an array that doubles when full.
#pragma once

#include <algorithm>
#include <cstdint>

#include "celsiokq3/worksheet_ns.h"
#include "filtlib/alloc.h"

namespace QP_WORKSHEET_NS {

// Appends item to the count items of *items (room for *capacity); false,
// and nothing appended, without memory.
template <typename T>
bool Append(T** items, uint32_t* count, uint32_t* capacity, const T& item) {
    if (*count == *capacity) {
        if (*capacity > UINT32_MAX / 2) return false;
        const uint32_t grown = *capacity == 0 ? 16 : 2 * *capacity;
        T* array = QpNewArray<T>(grown);
        if (array == nullptr) return false;
        std::copy(*items, *items + *count, array);
        delete[] *items;
        *items = array;
        *capacity = grown;
    }
    (*items)[(*count)++] = item;
    return true;
}

}  // namespace QP_WORKSHEET_NS
