// The expectations of an import that must finish cleanly: the road ends
// with 3 after the token loop and no strict check fired.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/common/host_import.h"

namespace qptest {

inline void ExpectCleanImport(const HostImport& r) {
    EXPECT_TRUE(r.result.error.empty()) << r.result.error;
    EXPECT_FALSE(r.result.refused);
    EXPECT_EQ(r.result.code, 3) << r.result.stage;
    for (const std::string& f : r.result.checkFailures) ADD_FAILURE() << "check failure: " << f;
}

}  // namespace qptest
