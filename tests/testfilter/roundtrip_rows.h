// The rows of the round-trip tables: what was sent against what the
// export walk read back, and the test names made from the rows.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/testfilter/listing.h"

namespace roundtrip {

// Field `field` of `record` reads back as `back`; a null `back` means the
// field is not there. `why` says why back differs from sent, when it does.
inline void ExpectReadBack(const listing::Record& record, const char* field, const char* sent,
                           const char* back, const char* why) {
    const std::string* value = record.Field(field);
    const std::string shown = sent ? sent : "(none)";
    if (!back) {
        EXPECT_EQ(value, nullptr) << field << " sent " << shown << ", read back " << *value;
        return;
    }
    ASSERT_NE(value, nullptr) << "no field " << field;
    EXPECT_EQ(*value, back) << "sent " << shown << (why[0] ? std::string(", expected back: ") + why : "");
}

// A test name from a row's description: letters and digits, '_' for the rest.
inline std::string RowName(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

}  // namespace roundtrip
