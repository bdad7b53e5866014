// The tick timer: its count against the timer clock, catching up, stop and
// restart, deadlines, waits that serve callbacks, and tick conversions.
#include "cmn/core/TickTimer.h"

#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "platform/clock/Clock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

double SecondsSince(steady_clock::time_point start)
{
    return std::chrono::duration<double>(steady_clock::now() - start).count();
}

// Moves the timer clock on by that many due times of a 60 Hz timer: however
// slowly this thread runs, those ticks come without waiting for them.
void AdvanceTicksAt60(std::uint32_t ticks)
{
    platform::AdvanceTimerClock(std::int64_t{ticks} * (platform::kTimerUnitsPerSecond / 60));
}

// Ten minutes of ticks: more than any hold-up of a test thread.
constexpr std::uint32_t kTenMinutes = 10 * 60 * 60;

class CoreTickTimer : public ::testing::Test {
protected:
    void TearDown() override
    {
        StopTickTimer();
        ForgetMainThread();
    }
};

// Due times are absolute and advance by whole periods, so the count never
// runs ahead of the timer clock, and a timer thread that was held up catches
// up with every due time it missed. Moving the timer clock on is what a
// held-up thread sees: an hour of due times at once, which a slower rate
// could not reach before the failsafe gives up.
TEST_F(CoreTickTimer, CountsSixtyTicksPerSecondOfTheTimerClock)
{
    constexpr std::uint32_t kHour = 60 * 60 * 60;
    const std::uint32_t totalBefore = GetTotalTimerTicks();
    const std::int64_t start = platform::TimerClock();
    ASSERT_EQ(StartTickTimer(60), 60);
    EXPECT_EQ(GetTimerRate(), 60);
    platform::AdvanceTimerClock(3600 * platform::kTimerUnitsPerSecond);
    ASSERT_TRUE(WaitFor([] { return GetTimerTicks() >= kHour; }, std::chrono::seconds(30)));
    StopTickTimer();
    const std::uint32_t count = GetTimerTicks();
    const double seconds = static_cast<double>(platform::TimerClock() - start) / platform::kTimerUnitsPerSecond;
    EXPECT_LE(count, seconds * 60 * (1 + 1e-5) + 1) << "never ahead of the timer clock";
    EXPECT_EQ(GetTotalTimerTicks() - totalBefore, count);
}

TEST_F(CoreTickTimer, StopEndsCountingAndARestartCountsAfresh)
{
    ASSERT_EQ(StartTickTimer(60), 60);
    AdvanceTicksAt60(kTenMinutes);
    ASSERT_TRUE(WaitFor([] { return GetTimerTicks() >= kTenMinutes; }));
    StopTickTimer();
    EXPECT_EQ(GetTimerRate(), 0);
    const std::uint32_t stopped = GetTimerTicks();
    AdvanceTicksAt60(60);
    EXPECT_EQ(GetTimerTicks(), stopped) << "no thread counts any more";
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
    const std::uint32_t deadline = SetTickDeadline(kTenMinutes);
    EXPECT_FALSE(TickDeadlinePassed());
    AdvanceTicksAt60(kTenMinutes);
    WaitTickDeadline();
    EXPECT_TRUE(TickDeadlinePassed());
    EXPECT_GE(GetTimerTicks(), deadline);
    EXPECT_GE(GetTicksSinceLastCall(), kTenMinutes);
}

// The first service moves the clock on by the whole wait, so the wait ends
// after that service however slowly this thread runs.
void CountAndAdvance(void* user, std::uint32_t)
{
    if (++*static_cast<int*>(user) == 1) AdvanceTicksAt60(kTenMinutes);
}

TEST_F(CoreTickTimer, WaitTicksServesCallbacksAndReturnsTheOvershoot)
{
    RecordCurrentThread();
    ASSERT_EQ(StartTickTimer(60), 60);
    int calls = 0;
    ASSERT_GE(AddTimerCallback(CountAndAdvance, 0, 0, &calls), 0);
    const std::uint32_t before = GetTimerTicks();
    const std::uint32_t overshoot = WaitTicks(kTenMinutes);
    const std::uint32_t passed = GetTimerTicks() - before;
    RemoveTimerCallback(CountAndAdvance);
    EXPECT_GE(passed, kTenMinutes + overshoot);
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

// The timer stops once the wait serves its callbacks: a wait with the timer
// running, far longer than any test, that only the stop can end.
std::atomic<bool> g_waiting{false};
void NoteWaiting(void*, std::uint32_t)
{
    g_waiting = true;
}

TEST_F(CoreTickTimer, WaitTicksEndsWhenTheTimerStopsMeanwhile)
{
    RecordCurrentThread();
    ASSERT_EQ(StartTickTimer(60), 60);
    g_waiting = false;
    ASSERT_GE(AddTimerCallback(NoteWaiting, 0, 0, nullptr), 0);
    std::thread stopper([] {
        if (WaitFor([] { return g_waiting.load(); })) StopTickTimer();
    });
    EXPECT_EQ(WaitTicks(0x7FFFFFFF), 0u);
    stopper.join();
    RemoveTimerCallback(NoteWaiting);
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
