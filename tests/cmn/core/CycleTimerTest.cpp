// Cycle timers: seconds added only while running, the counter's wrap, and
// real time measured with the processor counter.
#include "cmn/core/CycleTimer.h"

#include "FakeCycleCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(CycleTimer, AddsSecondsOnlyWhileRunning)
{
    FakeCycleCounter counter;
    CycleTimer timer;
    EXPECT_TRUE(timer.IsPaused());
    counter.Advance(300000);
    timer.Update();
    EXPECT_EQ(timer.Total(), 0.0f);

    timer.Start();
    counter.Advance(500000);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.Total(), 0.5f);
    EXPECT_FLOAT_EQ(timer.LastDelta(), 0.5f);

    counter.Advance(250000);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.Total(), 0.75f);
    EXPECT_FLOAT_EQ(timer.LastDelta(), 0.25f);

    timer.Pause();
    counter.Advance(1000000);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.Total(), 0.75f);
    EXPECT_EQ(timer.LastDelta(), 0.0f);

    // The paused interval does not count once it runs again.
    timer.Start();
    counter.Advance(125000);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.Total(), 0.875f);

    timer.Reset();
    EXPECT_TRUE(timer.IsPaused());
    EXPECT_EQ(timer.Total(), 0.0f);
    EXPECT_EQ(timer.LastDelta(), 0.0f);
}

TEST(CycleTimer, SurvivesAWrapOfTheLowCounterWord)
{
    FakeCycleCounter counter(0xFFFFFFFFull - 99999);
    CycleTimer timer;
    timer.Start();
    counter.Advance(300000);
    timer.Update();
    EXPECT_FLOAT_EQ(timer.Total(), 0.3f);
}

TEST(CycleTimer, MeasuresRealTimeWithTheProcessorCounter)
{
    CycleTimer timer;
    timer.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    timer.Update();
    // Generous: the machine may be loaded, and the counter rate is measured.
    EXPECT_GT(timer.Total(), 0.01f);
    EXPECT_LT(timer.Total(), 10.0f);
}

} // namespace
