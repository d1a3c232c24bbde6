/*
 * Checks that nested waits switch the cursor once on and once off, even when an exception ends
 * them or a worker thread asks. The fixture's hook records each switch in calls, and the tests
 * compare that list.
 */
#include "platform/waitcursor.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class WaitCursor : public testing::Test
{
protected:
    void SetUp() override
    {
        SetWaitCursorHook([this](bool waiting) { calls.push_back(waiting); });
    }
    void TearDown() override
    {
        // The wait depth outlives a test, so leftovers are drained first. The hook goes last,
        // since it captures this fixture and must not outlive it.
        while (IsWaiting())
            EndWait();
        SetWaitCursorHook({});
    }
    std::vector<bool> calls;
};

TEST_F(WaitCursor, NestedCallsShowAndRestoreOnce)
{
    BeginWait();
    BeginWait();
    EndWait();
    EXPECT_TRUE(IsWaiting());
    EndWait();
    EXPECT_FALSE(IsWaiting());
    EndWait(); // unbalanced: ignored, the next BeginWait still shows
    BeginWait();
    EndWait();
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WaitCursor, ScopeEndsWaitingWhenLeftByAnException)
{
    try {
        TWaitCursor outer;
        TWaitCursor inner;
        throw std::runtime_error("abandoned");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(IsWaiting());
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(WaitCursor, WorkerThreadsDoNotTouchTheCursor)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::thread worker([] { BeginWait(); });
    // Joining first makes it certain that the worker's call is over before calls is read.
    worker.join();
    EXPECT_FALSE(IsWaiting());
    EXPECT_TRUE(calls.empty());
}

} // namespace
