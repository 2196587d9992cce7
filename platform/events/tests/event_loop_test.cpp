/*
 * Checks the event loop against real timers: waiting sleeps, a run ends on its condition or its
 * limit, and runs nest. In most tests a one-shot timer armed by setAfter sets a local flag, which
 * the condition then reads. Upper time bounds are loose so that a slow machine passes.
 */
#include "events/event_loop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace events {
namespace {

using namespace std::chrono_literals;

// Sets `flag` when `timer` expires, `after` from now.
void setAfter(QTimer& timer, std::chrono::milliseconds after, bool& flag) {
    timer.setSingleShot(true);
    // The flag is captured by reference and must outlive the timer, so the tests declare it first.
    QObject::connect(&timer, &QTimer::timeout, [&flag] { flag = true; });
    timer.start(after);
}

TEST(Dispatch, WaitingForAnEventSleepsInsteadOfSpinning) {
    bool done = false;
    QTimer timer;
    setAfter(timer, 50ms, done);
    int rounds = 0;
    while (!done) {
        DispatchNextEvents();
        ++rounds;
    }
    // A spinning loop would go round thousands of times in 50 ms.
    EXPECT_LT(rounds, 10);
}

struct RunCase {
    const char* name;
    // When a handler makes the condition hold; none: never.
    std::optional<std::chrono::milliseconds> doneAfter;
    std::optional<std::chrono::milliseconds> limit;
    bool expected;
    // The measured time must lie from atLeast, inclusive, up to below, exclusive.
    std::chrono::milliseconds atLeast;
    std::chrono::milliseconds below;
};

class RunEventsUntilCase : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunEventsUntilCase, EndsWhenDoneOrLate) {
    const RunCase& c = GetParam();
    bool done = false;
    QTimer timer;
    if (c.doneAfter) {
        setAfter(timer, *c.doneAfter, done);
    }
    QElapsedTimer clock;
    clock.start();
    const bool result = RunEventsUntil([&done] { return done; }, c.limit);
    const auto elapsed = std::chrono::milliseconds(clock.elapsed());
    EXPECT_EQ(result, c.expected);
    // Holds in the timeout rows too: the run may not return false once the flag is set.
    EXPECT_EQ(result, done);
    EXPECT_GE(elapsed, c.atLeast);
    EXPECT_LT(elapsed, c.below);
}

// The 40 ms rows accept 35 ms because setAfter leaves the timer coarse, and Qt lets such a timer
// fire about 5% early; the limit's own timer is precise, so 60 ms is asked in full. In the last
// row the 0 ms timer is already due, so the single round of a zero limit handles it and the result
// is true.
INSTANTIATE_TEST_SUITE_P(Cases, RunEventsUntilCase,
                         ::testing::Values(RunCase{"DoneBeforeTheLimit", 40ms, 5000ms, true, 35ms, 4000ms},
                                           RunCase{"DoneWithNoLimit", 40ms, std::nullopt, true, 35ms, 4000ms},
                                           RunCase{"LimitFirst", 4000ms, 60ms, false, 60ms, 3000ms},
                                           RunCase{"NeverDone", std::nullopt, 60ms, false, 60ms, 3000ms},
                                           RunCase{"ZeroLimitDoesNotWait", 4000ms, 0ms, false, 0ms, 3000ms},
                                           RunCase{"PendingTimerWithZeroLimit", 0ms, 0ms, true, 0ms, 3000ms}),
                         [](const ::testing::TestParamInfo<RunCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(RunEventsUntil, AlreadyDoneHandlesNothing) {
    bool handled = false;
    QTimer pending;
    setAfter(pending, 0ms, handled);
    EXPECT_TRUE(RunEventsUntil([] { return true; }, 1000ms));
    EXPECT_FALSE(handled);
    // The same timer fires in this run, which proves that it was pending during the first one and
    // was left alone.
    EXPECT_TRUE(RunEventsUntil([&handled] { return handled; }, 1000ms));
}

TEST(RunEventsUntil, SleepsWhileNothingHappens) {
    int asked = 0;
    EXPECT_FALSE(RunEventsUntil(
        [&asked] {
            ++asked;
            return false;
        },
        50ms));
    // A spinning loop would ask thousands of times in 50 ms.
    EXPECT_LT(asked, 10);
}

TEST(RunEventsUntil, ARunInsideAHandlerEndsFirst) {
    bool outerDone = false;
    bool innerDone = false;
    std::vector<std::string> order;
    QTimer outerTimer;
    QTimer innerTimer;
    QTimer start;
    start.setSingleShot(true);
    // Fires at about 20 ms; the outer flag is then set at about 40 ms and the inner one at about
    // 80 ms. The outer run can't ask its condition until this handler returns, so "inner" is
    // recorded first.
    QObject::connect(&start, &QTimer::timeout, [&] {
        // The outer condition holds while the inner run goes on; the inner one ends on its own.
        setAfter(outerTimer, 20ms, outerDone);
        setAfter(innerTimer, 60ms, innerDone);
        EXPECT_TRUE(RunEventsUntil([&innerDone] { return innerDone; }, 4000ms));
        order.emplace_back("inner");
    });
    start.start(20);
    EXPECT_TRUE(RunEventsUntil([&outerDone] { return outerDone; }, 4000ms));
    order.emplace_back("outer");
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_TRUE(innerDone);
}

}  // namespace
}  // namespace events
