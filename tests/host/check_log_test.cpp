// The check log: an unmodelled command is noted once at each path, in the
// order first met; a failure carries the path of the innermost selection
// that did not fail, and goes nowhere without a sink.
#include "host/model/check_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/object_tree.h"
#include "host/model/selection_stack.h"

namespace {

class CheckLogTest : public ::testing::Test {
protected:
    CheckLogTest() {
        layout.parent = &root;
        layout.segment = "6:Layout1";
    }
    qphost::Node root, layout;
    qphost::SelectionStack stack;
    qphost::ObjectTree tree;
    qphost::CheckLog log{stack, tree};
};

TEST_F(CheckLogTest, UnmodelledCommandsAreNotedOnceAtEachPath) {
    log.NoteUnmodelled("VERB200");
    stack.Push(qphost::SelectionStack::LevelOf(&layout));
    log.NoteUnmodelled("VERB200");
    log.NoteUnmodelled("SETPROP 7");
    log.NoteUnmodelled("VERB200");
    stack.PushAbsorbing();  // a failed level is passed over
    log.NoteUnmodelled("SETPROP 7");
    EXPECT_EQ(log.Unmodelled(), (std::vector<std::string>{"VERB200 @ ", "VERB200 @ 6:Layout1",
                                                          "SETPROP 7 @ 6:Layout1"}));
    log.Clear();
    log.NoteUnmodelled("VERB200");
    EXPECT_EQ(log.Unmodelled(), std::vector<std::string>{"VERB200 @ 6:Layout1"});
}

TEST_F(CheckLogTest, AFailureCarriesThePathOfTheInnermostSelection) {
    log.Fail("nowhere to go");  // no sink: dropped
    std::vector<std::string> failures;
    log.SetSink([&failures](const std::string& m) { failures.push_back(m); });
    stack.Push(qphost::SelectionStack::LevelOf(&layout));
    stack.PushAbsorbing();
    log.Fail("SETPROP needs a property and a value");
    EXPECT_EQ(failures,
              std::vector<std::string>{"SETPROP needs a property and a value at \"6:Layout1\""});
}

}  // namespace
