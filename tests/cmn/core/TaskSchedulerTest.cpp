// The step-by-step job scheduler: lists and their steps, progress, full
// lists, destruction, the instance and synchronous jobs.
#include "cmn/core/TaskScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared record of what the steps did: "A1" = step A ran its first slice,
// "~A" = step A was deleted.
std::vector<std::string> g_log;

// Finishes after `slices` calls of Step; progress is the share done.
class CountingStep : public TaskStep {
public:
    CountingStep(const char* name, int slices) : name_(name), slices_(slices) {}
    // The log entry shows when a list deletes its step.
    ~CountingStep() override { g_log.push_back("~" + name_); }
    void Step(float elapsedSeconds) override
    {
        ++done_;
        lastElapsed = elapsedSeconds;
        g_log.push_back(name_ + std::to_string(done_));
    }
    // After one of four slices this is 0.25; it reaches 1 after exactly `slices` calls.
    float Progress() const override { return static_cast<float>(done_) / static_cast<float>(slices_); }

    float lastElapsed = 0.0f;

private:
    std::string name_;
    int slices_;
    int done_ = 0;
};

std::vector<std::int32_t> g_events;

void RecordEvent(std::int32_t id, bool immediate)
{
    // The scheduler is expected to post its events as not immediate.
    EXPECT_FALSE(immediate);
    g_events.push_back(id);
}

class TaskSchedulerTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_events.clear();
    }
    // Destroying the instance here lets each test begin without one, as the instance test checks.
    void TearDown() override { TaskScheduler::Destroy(); }

    static std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        // Swapping leaves g_log empty, so each check sees only entries added since the last take.
        log.swap(g_log);
        return log;
    }
};

using Log = std::vector<std::string>;

TEST_F(TaskSchedulerTest, ListSkipsNullEntriesAndFinishesAtMostOneStepPerRun)
{
    TaskList list(5);
    ASSERT_TRUE(list.Add(nullptr));
    ASSERT_TRUE(list.Add(nullptr));
    ASSERT_TRUE(list.Add(new CountingStep("A", 1)));
    ASSERT_TRUE(list.Add(new CountingStep("B", 2)));

    // Run passes over null entries without a slice, and a step that finishes is deleted in the
    // same Run; the next Run starts the next step.
    list.Run(0.5f);  // skips both nulls, A finishes in its first slice
    EXPECT_EQ(TakeLog(), (Log{"A1", "~A"}));
    // A finished at index 2, so the current index moved on to B at 3.
    EXPECT_EQ(list.Current(), 3);
    list.Run(0.5f);
    EXPECT_EQ(TakeLog(), (Log{"B1"}));
    EXPECT_FALSE(list.IsDone());
    list.Run(0.5f);
    EXPECT_EQ(TakeLog(), (Log{"B2", "~B"}));
    EXPECT_TRUE(list.IsDone());
    // A finished list ignores further runs.
    list.Run(0.5f);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(TaskSchedulerTest, ListProgressMovesThroughTheSteps)
{
    TaskList list(4);
    ASSERT_TRUE(list.Add(new CountingStep("A", 2)));
    ASSERT_TRUE(list.Add(nullptr));
    ASSERT_TRUE(list.Add(new CountingStep("B", 4)));
    ASSERT_TRUE(list.Add(new CountingStep("C", 1)));

    EXPECT_FLOAT_EQ(list.Progress(), 0.0f);
    list.Run(1.0f);
    // List progress is the finished entries plus the current step's share, over the capacity: 0.5
    // / 4 while A is half done, then 1 / 4, then (2 + 0.25) / 4 once the null entry is passed and
    // B has one of four slices.
    EXPECT_FLOAT_EQ(list.Progress(), 0.5f / 4);
    list.Run(1.0f);  // A done; the null entry now stands at the current index
    EXPECT_FLOAT_EQ(list.Progress(), 1.0f / 4);
    list.Run(1.0f);
    EXPECT_FLOAT_EQ(list.Progress(), (2.0f + 0.25f) / 4);
    // B needs three more slices and C one, four runs in all.
    for (int i = 0; i < 4; ++i) list.Run(1.0f);
    EXPECT_TRUE(list.IsDone());
    // A finished list, even an empty one, reports 100 rather than 1.
    EXPECT_FLOAT_EQ(list.Progress(), 100.0f);

    EXPECT_TRUE(TaskList(0).IsDone());
    EXPECT_FLOAT_EQ(TaskList(0).Progress(), 100.0f);
}

TEST_F(TaskSchedulerTest, FullListRefusesAndLeavesTheStepWithTheCaller)
{
    TaskList list(2);
    ASSERT_TRUE(list.Add(new CountingStep("A", 1)));
    ASSERT_TRUE(list.Add(new CountingStep("B", 1)));
    CountingStep extra("X", 1);
    // A full list refuses the step and does not take it, so `extra` on the stack is never deleted
    // by the list.
    EXPECT_FALSE(list.Add(&extra));
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Capacity(), 2);
    // The third run finds nothing left, since each step finished in one slice.
    for (int i = 0; i < 3; ++i) list.Run(1.0f);
    EXPECT_EQ(TakeLog(), (Log{"A1", "~A", "B1", "~B"}));

    TaskList empty(0);
    EXPECT_FALSE(empty.Add(&extra));
}

TEST_F(TaskSchedulerTest, DestroyingAListDeletesTheStepsNotYetFinished)
{
    {
        TaskList list(3);
        ASSERT_TRUE(list.Add(new CountingStep("A", 1)));
        ASSERT_TRUE(list.Add(new CountingStep("B", 1)));
        list.Run(1.0f);
        TakeLog();
    }
    // A was already deleted when it finished, so the list's destructor deletes only B.
    EXPECT_EQ(TakeLog(), (Log{"~B"}));
}

TEST_F(TaskSchedulerTest, CreateAndDestroyTheInstance)
{
    EXPECT_EQ(TaskScheduler::Instance(), nullptr);
    TaskScheduler::Create(&RecordEvent);
    ASSERT_NE(TaskScheduler::Instance(), nullptr);
    EXPECT_EQ(TaskScheduler::Instance()->ListCount(), 0);
    // With no lists the scheduler reports 1, not the 100 of a finished list.
    EXPECT_FLOAT_EQ(TaskScheduler::Instance()->Progress(), 1.0f);
    // No list: nothing runs and no event is posted.
    TaskScheduler::Instance()->Update(1.0f);
    EXPECT_TRUE(g_events.empty());
    TaskScheduler::Destroy();
    EXPECT_EQ(TaskScheduler::Instance(), nullptr);
    // A second Destroy with no instance is expected to do nothing.
    TaskScheduler::Destroy();
}

TEST_F(TaskSchedulerTest, ListsAdvanceOldestFirstAndTheEventWaitsForTheLast)
{
    TaskScheduler::Create(&RecordEvent);
    TaskScheduler& scheduler = *TaskScheduler::Instance();
    auto* older = new TaskList(1);
    auto* stepA = new CountingStep("A", 2);
    ASSERT_TRUE(older->Add(stepA));
    auto* newer = new TaskList(2);
    ASSERT_TRUE(newer->Add(new CountingStep("B", 1)));
    ASSERT_TRUE(newer->Add(new CountingStep("C", 2)));
    scheduler.AddList(older);
    scheduler.AddList(newer);
    EXPECT_EQ(scheduler.ListCount(), 2);

    // Each Update runs every list once, oldest first, passing the elapsed time on to the step.
    scheduler.Update(0.25f);
    EXPECT_FLOAT_EQ(stepA->lastElapsed, 0.25f);
    EXPECT_EQ(TakeLog(), (Log{"A1", "B1", "~B"}));
    // The older list is at 1 of 2 slices, 0.5, and the newer one has B done and C not begun, 1 of
    // 2 entries, also 0.5.
    EXPECT_FLOAT_EQ(scheduler.Progress(), 0.5f);  // A half done; the newer list too

    scheduler.Update(0.25f);
    EXPECT_EQ(TakeLog(), (Log{"A2", "~A", "C1"}));
    EXPECT_EQ(scheduler.ListCount(), 1);  // the older list went at the end of the frame
    EXPECT_TRUE(g_events.empty());
    // Only the newer list is left, with B done and C at 0.5: (1 + 0.5) / 2 = 0.75.
    EXPECT_FLOAT_EQ(scheduler.Progress(), 0.75f);

    scheduler.Update(0.25f);
    EXPECT_EQ(TakeLog(), (Log{"C2", "~C"}));
    EXPECT_EQ(scheduler.ListCount(), 0);
    // The event is posted in the Update that removes the last list, not before.
    EXPECT_EQ(g_events, (std::vector<std::int32_t>{TaskScheduler::kAllListsDoneEvent}));
    EXPECT_EQ(TaskScheduler::kAllListsDoneEvent, 47);

    scheduler.Update(0.25f);
    // With no lists left, later Updates post no second event.
    EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(TaskSchedulerTest, FinishedListsNeverLowerTheProgress)
{
    TaskScheduler::Create(&RecordEvent);
    TaskScheduler& scheduler = *TaskScheduler::Instance();
    auto* done = new TaskList(1);
    ASSERT_TRUE(done->Add(new CountingStep("A", 1)));
    done->Run(1.0f);
    scheduler.AddList(done);
    EXPECT_FLOAT_EQ(scheduler.Progress(), 1.0f);
    auto* running = new TaskList(1);
    ASSERT_TRUE(running->Add(new CountingStep("B", 5)));
    running->Run(1.0f);
    scheduler.AddList(running);
    // With a finished list at 1 and a running one at 1 of 5 slices, the result is 0.2, not their
    // mean of 0.6.
    EXPECT_FLOAT_EQ(scheduler.Progress(), 0.2f);
    // The finished list goes in the next frame.
    scheduler.Update(1.0f);
    EXPECT_EQ(scheduler.ListCount(), 1);
}

TEST_F(TaskSchedulerTest, DestroyDeletesTheListsAndTheirSteps)
{
    // Null means no event callback.
    TaskScheduler::Create(nullptr);
    auto* list = new TaskList(2);
    ASSERT_TRUE(list->Add(new CountingStep("A", 3)));
    ASSERT_TRUE(list->Add(new CountingStep("B", 3)));
    TaskScheduler::Instance()->AddList(list);
    TaskScheduler::Instance()->Update(1.0f);
    TakeLog();
    // Destroy deletes the list with both steps still unfinished, in their order.
    TaskScheduler::Destroy();
    EXPECT_EQ(TakeLog(), (Log{"~A", "~B"}));
}

TEST_F(TaskSchedulerTest, AJobCanRunSynchronously)
{
    TaskList list(3);
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(list.Add(new CountingStep(name, 2)));
    int runs = 0;
    while (!list.IsDone()) {
        list.Run(1.0f);
        // The bound stops an endless loop; three steps of two slices need six runs.
        ASSERT_LT(++runs, 100);
    }
    EXPECT_EQ(runs, 6);
}

} // namespace
