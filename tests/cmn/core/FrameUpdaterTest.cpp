// The frame updater: its instance, task order by priority, the delta floor,
// modes and their timers, the task pool, long names and profiling.
#include "cmn/core/FrameUpdater.h"

#include "FakeCycleCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One callback invocation, with the time and delta it was given.
struct UpdateCall {
    std::string name;
    float now;
    float delta;
};

std::vector<UpdateCall> g_updateCalls;
// Cycles each callback spends, to give the profiler something to measure.
std::uint64_t g_callCycles = 0;

// Logs the call and advances the fake counter by g_callCycles, so each task seems to take that
// long to the profiler.
void Record(FrameUpdater::Task* task, float now, float delta)
{
    g_updateCalls.push_back({task->name, now, delta});
    FakeCycleCounter::Advance(g_callCycles);
}

// Returns the names of the logged calls in order and clears the log for the next pass.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const UpdateCall& c : g_updateCalls) names.push_back(c.name);
    g_updateCalls.clear();
    return names;
}

// Follows the next links from a list head, to show the order of a task list.
std::vector<std::string> Walk(const FrameUpdater::Task* task)
{
    std::vector<std::string> names;
    for (; task; task = task->next) names.push_back(task->name);
    return names;
}

using Names_ = std::vector<std::string>;

// Each test installs a fake cycle counter at 1,000,000 cycles per second and starts with an empty
// log and zero-cost callbacks.
class FrameUpdaterTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_updateCalls.clear();
        g_callCycles = 0;
    }
    FakeCycleCounter counter_;
};

TEST_F(FrameUpdaterTest, IsTheInstanceWhileItLives)
{
    // No instance exists before an updater is constructed or after it is destroyed.
    EXPECT_EQ(FrameUpdater::Instance(), nullptr);
    {
        FrameUpdater updater(1);
        EXPECT_EQ(FrameUpdater::Instance(), &updater);
        EXPECT_EQ(updater.Mode(), 1u);
    }
    EXPECT_EQ(FrameUpdater::Instance(), nullptr);
}

TEST_F(FrameUpdaterTest, RunsActiveTasksInPriorityOrderKeepingArrivalForTies)
{
    FrameUpdater updater(1);
    // AddTask takes the callback, name, priority and mode mask. A lower priority runs first, and
    // tasks of equal priority keep the order in which they were added.
    updater.AddTask(&Record, "five-a", 5, 1);
    updater.AddTask(&Record, "one", 1, 1);
    updater.AddTask(&Record, "five-b", 5, 1);
    updater.AddTask(&Record, "three", 3, 1);
    // A disabled task does not run.
    FrameUpdater::Task* off = updater.AddTask(&Record, "off", 0, 1);
    off->enabled = 0;
    updater.Update();
    EXPECT_EQ(Names(), (Names_{"one", "three", "five-a", "five-b"}));
    EXPECT_EQ(updater.PassCount(), 1);
    // The disabled task still counts as active because its mask matches mode 1: being active
    // follows the mode, not the enabled flag.
    EXPECT_EQ(updater.ActiveCount(), 5);
}

TEST_F(FrameUpdaterTest, DeltaHasAFloorThatDependsOnTheMode)
{
    struct Case {
        const char* what;
        std::uint32_t mode;
        double elapsed;
        float expected;
    };
    // The floor is 0.0001 s unless the mode has the bit of value 2. In that case it is 1/120 s,
    // about 0.008333334, as with modes 2 and 3. A 0.002 s frame is raised to 1/120 s only under
    // such a mode, and a 0.02 s frame is kept unchanged.
    const Case cases[] = {
        {"mode 1, no time passed", 1, 0.0, 0.0001f},
        {"mode 512, no time passed", 512, 0.0, 0.0001f},
        {"mode 1 keeps a short frame", 1, 0.002, 0.002f},
        {"mode 2 raises a short frame", 2, 0.002, 0.008333334f},
        {"mode 2 raises no time passed", 2, 0.0, 0.008333334f},
        {"mode 1|2 is not mode 1", 3, 0.0, 0.008333334f},
        {"mode 2 keeps a long frame", 2, 0.02, 0.02f},
    };
    for (const Case& c : cases) {
        FrameUpdater updater(c.mode);
        // The all-ones mask keeps the task active in every mode tried.
        updater.AddTask(&Record, "t", 0, 0xFFFFFFFF);
        updater.Update();  // first run, counted from when the task was added
        FakeCycleCounter::AdvanceSeconds(c.elapsed);
        updater.Update();
        ASSERT_EQ(g_updateCalls.size(), 2u) << c.what;
        EXPECT_NEAR(g_updateCalls[1].delta, c.expected, 1e-6f) << c.what;
        // The time passed to a callback is the frame timer's running total.
        EXPECT_FLOAT_EQ(g_updateCalls[1].now, updater.FrameTimer().Total()) << c.what;
        g_updateCalls.clear();
    }
}

TEST_F(FrameUpdaterTest, TaskOfAnOffModeWaitsAndJoinsByPriorityWhenTheModeTurnsOn)
{
    FrameUpdater updater(1);
    updater.AddTask(&Record, "early", 1, 1);
    updater.AddTask(&Record, "late", 9, 1);
    updater.AddTask(&Record, "both", 4, 1 | 2);
    updater.AddTask(&Record, "mode2-a", 5, 2);
    updater.AddTask(&Record, "mode2-b", 2, 2);
    // The two mode-2 tasks do not match mode 1, so they start on the inactive list, ordered by
    // priority.
    EXPECT_EQ(updater.InactiveCount(), 2);
    EXPECT_EQ(Walk(updater.FirstInactive()), (Names_{"mode2-b", "mode2-a"}));
    updater.Update();
    EXPECT_EQ(Names(), (Names_{"early", "both", "late"}));

    updater.SetMode(2);
    // Switching to mode 2 rebuilds the active list in priority order: mode2-b (2), both (4),
    // mode2-a (5).
    EXPECT_EQ(Walk(updater.FirstActive()), (Names_{"mode2-b", "both", "mode2-a"}));
    // Tasks leaving the active list are expected in the order late, then early.
    EXPECT_EQ(Walk(updater.FirstInactive()), (Names_{"late", "early"}));
    updater.Update();
    EXPECT_EQ(Names(), (Names_{"mode2-b", "both", "mode2-a"}));

    updater.SetMode(1 | 2);
    updater.Update();
    // With both bits set, all five tasks run in full priority order, whichever list each came
    // from.
    EXPECT_EQ(Names(), (Names_{"early", "mode2-b", "both", "mode2-a", "late"}));
}

TEST_F(FrameUpdaterTest, ModeTimersRunOnlyForTheBitsOfTheMode)
{
    // Mode 1 | 4 has bits 0 and 2 set, so mode timers 0 and 2 advance while timer 1 stays at 0.
    FrameUpdater updater(1 | 4);
    FakeCycleCounter::AdvanceSeconds(0.5);
    updater.Update();
    EXPECT_FLOAT_EQ(updater.FrameTimer().Total(), 0.5f);
    EXPECT_FLOAT_EQ(updater.ModeTimer(0).Total(), 0.5f);
    EXPECT_EQ(updater.ModeTimer(1).Total(), 0.0f);
    EXPECT_FLOAT_EQ(updater.ModeTimer(2).Total(), 0.5f);

    updater.SetMode(2);
    FakeCycleCounter::AdvanceSeconds(0.25);
    // Under mode 2 only timer 1 advances by the 0.25 s. Timers 0 and 2 hold their 0.5 s, while the
    // frame timer keeps running.
    updater.Update();
    EXPECT_FLOAT_EQ(updater.FrameTimer().Total(), 0.75f);
    EXPECT_FLOAT_EQ(updater.ModeTimer(0).Total(), 0.5f);
    EXPECT_FLOAT_EQ(updater.ModeTimer(1).Total(), 0.25f);
    EXPECT_FLOAT_EQ(updater.ModeTimer(2).Total(), 0.5f);
}

TEST_F(FrameUpdaterTest, PoolHoldsSixteenTasksAndRecyclesDeadOnes)
{
    FrameUpdater updater(1);
    std::vector<FrameUpdater::Task*> tasks;
    // The pool holds kPoolSize tasks, and one more add returns null.
    for (int i = 0; i < FrameUpdater::kPoolSize; ++i) {
        tasks.push_back(updater.AddTask(&Record, ("t" + std::to_string(i)).c_str(), i, 1));
        ASSERT_NE(tasks.back(), nullptr);
    }
    EXPECT_EQ(updater.AddTask(&Record, "one too many", 0, 1), nullptr);

    // A task marked not alive is skipped, drops out of the active count, and its slot becomes
    // free.
    tasks[3]->alive = 0;
    updater.Update();
    EXPECT_EQ(g_updateCalls.size(), 15u);  // the dead task does not run
    g_updateCalls.clear();
    EXPECT_EQ(updater.ActiveCount(), 15);
    // The freed slot is handed out again, with the new name and alive set back to 1.
    FrameUpdater::Task* reused = updater.AddTask(&Record, "again", 100, 1);
    EXPECT_EQ(reused, tasks[3]);
    EXPECT_STREQ(reused->name, "again");
    EXPECT_EQ(reused->alive, 1);
    EXPECT_EQ(updater.AddTask(&Record, "full again", 0, 1), nullptr);
}

TEST_F(FrameUpdaterTest, LongNamesAreCut)
{
    FrameUpdater updater(1);
    const std::string longName(50, 'n');
    FrameUpdater::Task* task = updater.AddTask(&Record, longName.c_str(), 0, 1);
    // A 50-character name is cut to kNameLength characters.
    EXPECT_EQ(std::string(task->name), std::string(FrameUpdater::kNameLength, 'n'));
    // A null name gives an empty name.
    EXPECT_STREQ(updater.AddTask(&Record, nullptr, 0, 1)->name, "");
}

// Changes the mode from inside a callback, during the pass.
void SwitchToMode2(FrameUpdater::Task* task, float now, float delta)
{
    Record(task, now, delta);
    FrameUpdater::Instance()->SetMode(2);
}

TEST_F(FrameUpdaterTest, ModeSwitchFromACallbackTakesEffectAfterThePass)
{
    FrameUpdater updater(1);
    updater.AddTask(&SwitchToMode2, "switch", 0, 1);
    updater.AddTask(&Record, "mode1", 1, 1);
    updater.AddTask(&Record, "mode2", 2, 2);
    updater.Update();
    // The mode-1 task still runs in the pass where the switch happened, and the mode-2 task waits
    // for the next pass.
    EXPECT_EQ(Names(), (Names_{"switch", "mode1"}));
    EXPECT_EQ(updater.Mode(), 2u);
    updater.Update();
    EXPECT_EQ(Names(), (Names_{"mode2"}));
}

TEST_F(FrameUpdaterTest, ProfilingTimesEachTaskAndEachPass)
{
    FrameUpdater updater(1);
    FrameUpdater::Task* a = updater.AddTask(&Record, "a", 0, 1);
    FrameUpdater::Task* b = updater.AddTask(&Record, "b", 1, 1);
    // At 1,000,000 cycles per second, 1000 cycles are 1 ms per call.
    g_callCycles = 1000;  // 1 ms per call
    updater.Update();
    // With profiling off, the pass is not counted in the task's statistics.
    EXPECT_EQ(a->run.count, 0);  // profiling off

    updater.SetProfiling(true);
    // Two tasks at 1 ms give a 2 ms pass. At 3000 cycles each the pass takes 6 ms, and at 500
    // cycles it takes 1 ms.
    updater.Update();  // 2 ms pass
    g_callCycles = 3000;
    updater.Update();  // 6 ms pass, the slowest
    g_callCycles = 500;
    updater.Update();  // 1 ms pass

    EXPECT_EQ(a->run.count, 3);
    // Task a's three profiled runs were 1 ms, 3 ms and 0.5 ms, which sum to 4.5 ms.
    EXPECT_NEAR(a->run.sum, 0.0045f, 1e-6f);
    EXPECT_NEAR(a->run.minimum, 0.0005f, 1e-6f);
    EXPECT_NEAR(a->run.maximum, 0.003f, 1e-6f);
    EXPECT_NEAR(a->lastDuration, 0.0005f, 1e-6f);
    // The sum of squares is 0.001² + 0.003² + 0.0005².
    EXPECT_NEAR(a->run.sumOfSquares, 0.000001f + 0.000009f + 0.00000025f, 1e-9f);
    // The slowest pass took 6 ms, and each task took 3 ms of it.
    EXPECT_NEAR(a->slowestPassDuration, 0.003f, 1e-6f);
    EXPECT_NEAR(b->slowestPassDuration, 0.003f, 1e-6f);

    const FrameUpdater::Stats& pass = updater.PassStats();
    EXPECT_EQ(pass.count, 3);
    // The profiled passes took 2 + 6 + 1 = 9 ms, from 1 ms to 6 ms.
    EXPECT_NEAR(pass.sum, 0.009f, 1e-6f);
    EXPECT_NEAR(pass.minimum, 0.001f, 1e-6f);
    EXPECT_NEAR(pass.maximum, 0.006f, 1e-6f);
}

} // namespace
