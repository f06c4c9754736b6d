// The shared format states: equal states get one copy; the exact pool keeps
// objects left empty apart, the shared one prunes them.
#include "host/model/state_pool.h"

#include <gtest/gtest.h>

namespace {

using qphost::FormatState;
using qphost::StatePool;
using qphost::Value;

// States of the font (28) and paragraph lines (37) objects.
FormatState State(uint16_t property, uint32_t value, bool emptyObject) {
    qphost::PathTable paths;
    FormatState s;
    s.At(paths.Child(qphost::PathTable::kSelf, 28)).props[property] = Value::Word(value);
    if (emptyObject) s.At(paths.Child(qphost::PathTable::kSelf, 37));
    return s;
}

TEST(StatePoolTest, EqualStatesShareOneCopy) {
    StatePool pool;
    const FormatState a = State(31, 1, false);
    const FormatState* exact = pool.Exact(a);
    EXPECT_EQ(pool.Exact(State(31, 1, false)), exact);
    EXPECT_NE(pool.Exact(State(31, 2, false)), exact);
    EXPECT_NE(pool.Exact(State(32, 1, false)), exact);
    EXPECT_TRUE(*exact == a);
    // An object left empty makes another exact state, but the same values.
    const FormatState* withEmpty = pool.Exact(State(31, 1, true));
    EXPECT_NE(withEmpty, exact);
    EXPECT_EQ(withEmpty->objects().size(), 2u);
    const qphost::StatePtr shared = pool.Shared(State(31, 1, true));
    EXPECT_EQ(pool.Shared(a), shared);
    EXPECT_EQ(pool.Shared(State(31, 1, true)), shared) << "an empty object is no other value";
    EXPECT_EQ(shared->objects().size(), 1u) << "pruned";
    EXPECT_NE(pool.Shared(State(31, 2, false)), shared);
    pool.Clear();
    EXPECT_NE(pool.Shared(a), shared) << "a new copy after Clear";
}

}  // namespace
