// The tick timer: its count at the rate, catching up, stops and restarts,
// refused rates, deadlines, waits in ticks and milliseconds from ticks.
#include "cmn/core/TickTimer.h"

#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "platform/clock/Clock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

double SecondsSince(steady_clock::time_point start)
{
    return std::chrono::duration<double>(steady_clock::now() - start).count();
}

class CoreTickTimer : public ::testing::Test {
protected:
    void TearDown() override
    {
        StopTickTimer();
        ForgetMainThread();
    }
};

// Due times are absolute and advance by whole periods, so the count can never
// run ahead of the time passed; it may lag only by the timer thread's current
// delay, which a loaded machine makes large.
TEST_F(CoreTickTimer, CountsSixtyTicksPerSecond)
{
    const std::uint32_t totalBefore = GetTotalTimerTicks();
    const auto start = steady_clock::now();
    ASSERT_EQ(StartTickTimer(60), 60);
    EXPECT_EQ(GetTimerRate(), 60);
    std::this_thread::sleep_for(milliseconds(1200));
    const std::uint32_t count = GetTimerTicks();
    const double expected = SecondsSince(start) * 60;
    EXPECT_LE(count, expected + 1);
    EXPECT_GE(count, expected * 0.75);
    const std::uint32_t totalGain = GetTotalTimerTicks() - totalBefore; // a tick may land between the reads
    EXPECT_GE(totalGain, count);
    EXPECT_LE(totalGain, count + 1);
}

// Moving the timer clock on by five seconds is what a timer thread held up
// for five seconds sees: its next 300 due times have passed. It must catch
// up at once rather than take another five seconds.
TEST_F(CoreTickTimer, ALateTimerThreadCatchesUp)
{
    ASSERT_EQ(StartTickTimer(60), 60);
    ASSERT_TRUE(WaitFor([] { return GetTimerTicks() >= 1; }));
    const std::uint32_t before = GetTimerTicks();
    const auto start = steady_clock::now();
    platform::AdvanceTimerClock(5 * platform::kTimerUnitsPerSecond);
    ASSERT_TRUE(WaitFor([&] { return GetTimerTicks() - before >= 300; }, milliseconds(10000)));
    EXPECT_LT(SecondsSince(start), 2.5);
}

TEST_F(CoreTickTimer, StopEndsCountingAndARestartCountsAfresh)
{
    ASSERT_EQ(StartTickTimer(60), 60);
    ASSERT_TRUE(WaitFor([] { return GetTimerTicks() >= 3; }));
    StopTickTimer();
    EXPECT_EQ(GetTimerRate(), 0);
    const std::uint32_t stopped = GetTimerTicks();
    std::this_thread::sleep_for(milliseconds(60));
    EXPECT_EQ(GetTimerTicks(), stopped);
    StopTickTimer(); // stopping a stopped timer does nothing

    ASSERT_EQ(StartTickTimer(100), 100);
    EXPECT_LT(GetTimerTicks(), stopped);
    ASSERT_TRUE(WaitFor([] { return GetTimerTicks() >= 2; }));
    EXPECT_GE(GetTotalTimerTicks(), stopped + 2) << "the total is never reset";
    EXPECT_EQ(StartTickTimer(60), 60) << "starting a running timer restarts it";
    EXPECT_EQ(GetTimerRate(), 60);
}

TEST_F(CoreTickTimer, RatesWithoutAWholePeriodAreRefused)
{
    for (const int rate : {0, -60, 10000001}) {
        EXPECT_EQ(StartTickTimer(rate), 0) << rate;
        EXPECT_EQ(GetTimerRate(), 0) << rate;
    }
}

TEST_F(CoreTickTimer, CountsDeadlinesAndLastCallMarksOfAStoppedTimer)
{
    ResetTimerTicks();
    EXPECT_EQ(GetTimerTicks(), 0u);
    EXPECT_EQ(GetTicksSinceLastCall(), 0u);
    EXPECT_EQ(SetTickDeadline(5), 5u);
    EXPECT_FALSE(TickDeadlinePassed());
    EXPECT_EQ(SetTickDeadline(0), 0u);
    EXPECT_TRUE(TickDeadlinePassed());
}

TEST_F(CoreTickTimer, WaitingForADeadlineEndsWhenTheCountReachesIt)
{
    ASSERT_EQ(StartTickTimer(60), 60);
    GetTicksSinceLastCall();
    const std::uint32_t deadline = SetTickDeadline(6);
    EXPECT_FALSE(TickDeadlinePassed());
    WaitTickDeadline();
    EXPECT_TRUE(TickDeadlinePassed());
    EXPECT_GE(GetTimerTicks(), deadline);
    EXPECT_GE(GetTicksSinceLastCall(), 6u);
}

void CountCall(void* user, std::uint32_t) { ++*static_cast<int*>(user); }

TEST_F(CoreTickTimer, WaitTicksServesCallbacksAndReturnsTheOvershoot)
{
    RecordCurrentThread();
    ASSERT_EQ(StartTickTimer(60), 60);
    int calls = 0;
    ASSERT_GE(AddTimerCallback(CountCall, 0, 0, &calls), 0);
    const std::uint32_t before = GetTimerTicks();
    const std::uint32_t overshoot = WaitTicks(6);
    const std::uint32_t passed = GetTimerTicks() - before;
    RemoveTimerCallback(CountCall);
    EXPECT_GE(passed, 6 + overshoot);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, static_cast<int>(passed) + 1) << "period 0 runs at most once per tick";
}

TEST_F(CoreTickTimer, WaitsOfAStoppedTimerCountTicksAtOneHundredHertz)
{
    const auto start = steady_clock::now();
    SleepTicks(5);
    EXPECT_GE(SecondsSince(start), 0.050);
    const auto waitStart = steady_clock::now();
    EXPECT_EQ(WaitTicks(5), 0u);
    EXPECT_GE(SecondsSince(waitStart), 0.050);
}

TEST_F(CoreTickTimer, WaitTicksEndsWhenTheTimerStopsMeanwhile)
{
    ASSERT_EQ(StartTickTimer(60), 60);
    std::thread stopper([] {
        std::this_thread::sleep_for(milliseconds(50));
        StopTickTimer();
    });
    const auto start = steady_clock::now();
    EXPECT_EQ(WaitTicks(600), 0u);
    EXPECT_LT(SecondsSince(start), 5.0);
    stopper.join();
}

TEST_F(CoreTickTimer, TicksBecomeMillisecondsAtTheRunningRate)
{
    struct Case {
        std::uint32_t ticks;
        std::uint32_t stopped; // at 100 Hz
        std::uint32_t at60;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 10, 16},
        {5, 50, 83},
        {60, 600, 1000},
        {0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFE}, // never an endless wait
    };
    for (const Case& c : cases) EXPECT_EQ(TicksToMilliseconds(c.ticks), c.stopped) << c.ticks;
    ASSERT_EQ(StartTickTimer(60), 60);
    for (const Case& c : cases) EXPECT_EQ(TicksToMilliseconds(c.ticks), c.at60) << c.ticks;
}

} // namespace
