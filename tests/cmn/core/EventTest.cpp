// Core events: creation, the reset by the wait that takes the signal, waits
// ended from another thread, timed waits in ticks and events never created.
#include "cmn/core/Event.h"

#include "cmn/core/TickTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// SetUp creates the event. TearDown closes it and stops the tick timer, so a rate started by one
// test does not carry into the next.
class CoreEvent : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EventCreate(event)); }
    void TearDown() override
    {
        EventClose(event);
        StopTickTimer();
    }
    Event event;
};

TEST_F(CoreEvent, IsCreatedUnsignalledAndResetByTheWaitThatTakesIt)
{
    EXPECT_FALSE(EventTest(event));
    EventSet(event);
    // A second set before anyone takes the signal adds nothing: the event holds at most one
    // signal.
    EventSet(event);
    // EventTest returns the signal and clears it in the same call.
    EXPECT_TRUE(EventTest(event));
    EXPECT_FALSE(EventTest(event)) << "two sets are one signal";
    EventSet(event);
    // The event is already set, so the wait returns at once and consumes the signal.
    EXPECT_TRUE(EventWait(event));
    EXPECT_FALSE(EventTest(event));
}

TEST_F(CoreEvent, WaitEndsWhenAnotherThreadSetsIt)
{
    // The set comes about 20 ms later from another thread, and EventWait must still return true
    // and take it.
    std::thread setter([this] {
        std::this_thread::sleep_for(milliseconds(20));
        EventSet(event);
    });
    EXPECT_TRUE(EventWait(event));
    setter.join();
}

TEST_F(CoreEvent, TimedWaitCountsTicksAtTheTimerRateOrAtOneHundredHertz)
{
    struct Case {
        int rate; // 0: timer stopped
        std::uint32_t ticks;
        milliseconds atLeast;
    };
    // With the timer stopped a tick is 10 ms, so 5 ticks take at least 50 ms. At 60 Hz, 6 ticks
    // take at least 100 ms.
    const Case cases[] = {{0, 5, milliseconds(50)}, {60, 6, milliseconds(100)}};
    for (const Case& c : cases) {
        if (c.rate) {
            ASSERT_EQ(StartTickTimer(c.rate), c.rate);
        }
        const auto start = steady_clock::now();
        // Nothing has set the event, so the timed wait times out, returns false, and must have
        // waited the whole span.
        EXPECT_FALSE(EventWaitTicks(event, c.ticks)) << c.rate;
        EXPECT_GE(steady_clock::now() - start, c.atLeast) << c.rate;
        // After a set, the same timed wait returns true without waiting out the ticks.
        EventSet(event);
        EXPECT_TRUE(EventWaitTicks(event, c.ticks)) << c.rate;
    }
}

TEST_F(CoreEvent, AnEventNeverCreatedDoesNothingAndNeverWaits)
{
    // Every call on an event that was never created is a no-op or returns false, even a wait of
    // 1000 ticks.
    Event none;
    EventSet(none);
    EXPECT_FALSE(EventTest(none));
    EXPECT_FALSE(EventWait(none));
    EXPECT_FALSE(EventWaitTicks(none, 1000));
    EventClose(none);
}

} // namespace
