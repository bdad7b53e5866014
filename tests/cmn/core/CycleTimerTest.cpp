// Cycle timers: seconds added only while running, across a wrap of the low
// counter word, and agreement with the time that passed around them.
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

// The timer's seconds agree with the time that passed around it, however
// long that was; the counter's rate may be measured, hence the margin.
TEST(CycleTimer, MeasuresRealTimeWithTheProcessorCounter)
{
    CycleTimer timer;
    const auto before = std::chrono::steady_clock::now();
    timer.Start();
    const auto inner = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto innerEnd = std::chrono::steady_clock::now();
    timer.Update();
    const auto after = std::chrono::steady_clock::now();
    const auto seconds = [](auto span) { return std::chrono::duration<float>(span).count(); };
    EXPECT_GT(timer.Total(), seconds(innerEnd - inner) / 2);
    EXPECT_LT(timer.Total(), seconds(after - before) * 2);
}

} // namespace
