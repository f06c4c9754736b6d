// A 5.1 summary with every field set, for the tests that send one through
// the filter.
#pragma once

#include "tools/wp5gen/wp5_records.h"

namespace wp5test {

inline wp5rec::Summary FullSummary() {
    wp5rec::Summary s;
    s.name = "Quarterly report";
    s.type = "Memo";
    s.subject = "Budget";
    s.author = "Jane";
    s.typist = "Kim";
    s.abstract = "Short";
    s.account = "A-1";
    s.keywords = "money plans";
    return s;
}

}  // namespace wp5test
