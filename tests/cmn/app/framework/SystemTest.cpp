// Systems: task schedules over simulation steps, available time from
// clocked members, the member walks with their hooks, the render passes, and
// the replay frames of Step and of the members' bring-up.
#include "RecordingMembers.h"

#include "cmn/app/framework/ReplayStore.h"
#include "cmn/app/framework/ViewCamera.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using apptest::EventLog;

// Every list kind gets the same number of levels n, so a test can put any member at any level from
// 0 to n - 1.
SYSTEM::SystemDescription Levels(int n)
{
    SYSTEM::SystemDescription d;
    d.taskLevels = d.updateLevels = d.postUpdateLevels = d.replayRecordLevels = d.listenerLevels = d.memberLevels = n;
    return d;
}

// The hook lambdas capture nothing, so they reach the fixture's log through this global; TearDown
// clears it.
EventLog* g_hookLog = nullptr;

class AppSystem : public ::testing::Test {
protected:
    // The hooks are set for the whole process; clearing them after each test keeps them from
    // writing into a later test's log, or into a log that no longer exists.
    void TearDown() override
    {
        SYSTEM::SetUpdateHooks(nullptr, nullptr);
        SYSTEM::SetTaskHooks(nullptr, nullptr);
        SYSTEM::SetListenerHooks(nullptr, nullptr);
        SYSTEM::SetPreRenderHooks(nullptr, nullptr);
        SYSTEM::SetRenderHooks(nullptr, nullptr);
        g_hookLog = nullptr;
    }

    EventLog log;
};

TEST_F(AppSystem, TaskTicksOnStepsGivenByPeriodAndPhase)
{
    struct Case {
        int period, phase;
        std::vector<int> steps;
    };
    // A task first ticks on step phase + 1 and then every period steps, counting steps from 1. For
    // example, period 2 and phase 5 first tick on step 6 and then on step 8, and no tick would
    // come until step 10.
    const Case cases[] = {
        {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, 0, {1, 3, 5, 7, 9}},
        {2, 1, {2, 4, 6, 8}},
        {3, 0, {1, 4, 7}},
        {3, 2, {3, 6, 9}},
        {2, 5, {6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.period << " phase " << c.phase);
        SYSTEM::System system("Tasks", Levels(1));
        // The brace triple is the task's level, period and phase; level 0 is the only level here.
        apptest::RecordingTask task(system, "task", {0, c.period, c.phase}, log);
        for (int i = 0; i < 9; ++i)
            system.Step();
        EXPECT_EQ(task.ticks, c.steps);
        // The stepped time gains one tick per Step whether or not any task ticked.
        EXPECT_EQ(system.GetSteppedTime().Ticks(), 9);
    }
}

TEST_F(AppSystem, TwoTasksOfPeriodTwoAlternate)
{
    SYSTEM::System system("Match", Levels(1));
    apptest::RecordingTask sim0(system, "SimLoop0", {0, 2, 0}, log);
    // The same period with phases 0 and 1 puts SimLoop0 on odd steps and SimLoop1 on even steps,
    // so each step logs exactly one of them.
    apptest::RecordingTask sim1(system, "SimLoop1", {0, 2, 1}, log);
    for (int i = 0; i < 6; ++i)
        system.Step();
    EXPECT_EQ(log, (EventLog{"T:SimLoop0", "T:SimLoop1", "T:SimLoop0", "T:SimLoop1", "T:SimLoop0", "T:SimLoop1"}));
}

TEST_F(AppSystem, TasksRunInBucketOrderAndSetTaskOrderChangesIt)
{
    SYSTEM::System system("Tasks", Levels(3));
    // The tasks are made out of level order, which shows that the run order follows the first
    // field of the triple and not the order of construction.
    apptest::RecordingTask late(system, "late", {2, 1, 0}, log);
    apptest::RecordingTask early(system, "early", {0, 1, 0}, log);
    apptest::RecordingTask middle(system, "middle", {1, 1, 0}, log);
    system.Step();
    EXPECT_EQ(log, (EventLog{"T:early", "T:middle", "T:late"}));

    log.clear();
    // SetTaskOrder names the levels to run and their order; level 1 is left out, so middle does
    // not run at all.
    system.SetTaskOrder(std::vector<int>{2, 0});
    system.Step();
    EXPECT_EQ(log, (EventLog{"T:late", "T:early"}));
}

TEST_F(AppSystem, TaskHooksSurroundOnlyTasksThatTick)
{
    g_hookLog = &log;
    SYSTEM::SetTaskHooks([](SYSTEM::Task& t) { g_hookLog->push_back(std::string("before:") + t.GetName()); },
                         [](SYSTEM::Task& t) { g_hookLog->push_back(std::string("after:") + t.GetName()); });
    SYSTEM::System system("Tasks", Levels(1));
    apptest::RecordingTask every(system, "every", {0, 1, 0}, log);
    // With period 2 and phase 1, second first ticks on step 2, so on step 1 its hooks do not run
    // either.
    apptest::RecordingTask second(system, "second", {0, 2, 1}, log);
    system.Step();
    EXPECT_EQ(log, (EventLog{"before:every", "T:every", "after:every"}));
}

TEST_F(AppSystem, AvailableTimeOnlyRisesAndClockedMembersRaiseIt)
{
    SYSTEM::System system("Clocked", Levels(1));
    // SetAvailable keeps the larger of the current and the given time: 2.5 ticks is below 3 and is
    // ignored, while 3.5 is above and is kept.
    system.SetAvailable(TimeValue(3, 0.0f));
    system.SetAvailable(TimeValue(2, 0.5f));
    EXPECT_TRUE(system.GetAvailableTime().Equal(TimeValue(3, 0.0f)));
    system.SetAvailable(TimeValue(3, 0.5f));
    EXPECT_TRUE(system.GetAvailableTime().Equal(TimeValue(3, 0.5f)));

    // Resetting to 0 first means the clocked member alone accounts for the available time that
    // follows.
    system.ResetTimes(0);
    SYSTEM::ClockedRenderMember clock(system, "Clock");
    // Each PostUpdate advances the clocked member by the given time, 2 then 1, for 3 ticks, and
    // the member's time lifts the available time to 3 as well.
    system.PostUpdate(TimeValue(2, 0.0f));
    system.PostUpdate(TimeValue(1, 0.0f));
    EXPECT_EQ(clock.GetMemberTime().Ticks(), 3);
    EXPECT_EQ(system.GetAvailableTime().Ticks(), 3);

    system.Step();
    // ResetTimes(0) brings the stepped, available and member times back to 0 together, and later
    // PostUpdates count up from there.
    system.ResetTimes(0);
    EXPECT_EQ(system.GetSteppedTime().Ticks(), 0);
    EXPECT_EQ(system.GetAvailableTime().Ticks(), 0);
    EXPECT_EQ(clock.GetMemberTime().Ticks(), 0);
    system.PostUpdate(TimeValue(1, 0.0f));
    EXPECT_EQ(system.GetAvailableTime().Ticks(), 1);
}

TEST_F(AppSystem, UpdateWalkCallsHooksAroundEveryMemberInOrder)
{
    g_hookLog = &log;
    SYSTEM::SetUpdateHooks([](SYSTEM::UpdateObject& u) { g_hookLog->push_back(std::string("before:") + u.GetName()); },
                           [](SYSTEM::UpdateObject& u) { g_hookLog->push_back(std::string("after:") + u.GetName()); });
    SYSTEM::System system("Updates", Levels(3));
    // The members are made out of level order, and one is destroyed before the walk, which shows
    // that the walk goes by level and that a destroyed member no longer takes part.
    apptest::RecordingUpdate c(system, "c", 2, log);
    apptest::RecordingUpdate a(system, "a", 0, log);
    auto gone = std::make_unique<apptest::RecordingUpdate>(system, "gone", 0, log);
    apptest::RecordingUpdate b(system, "b", 1, log);
    gone.reset();

    system.Update(TimeValue(1, 0.5f));
    EXPECT_EQ(log, (EventLog{"before:a", "U:a", "after:a", "before:b", "U:b", "after:b", "before:c", "U:c",
                             "after:c"}));
    // Each member receives the frame time that was passed to Update.
    EXPECT_TRUE(a.lastFrameTime.Equal(TimeValue(1, 0.5f)));

    log.clear();
    SYSTEM::SetUpdateHooks(nullptr, nullptr);
    // SetUpdateOrder names levels 2 and then 0, so b at level 1 is skipped; with the hooks
    // cleared, only the U: entries appear.
    system.SetUpdateOrder(std::vector<int>{2, 0});
    system.Update(TimeValue());
    EXPECT_EQ(log, (EventLog{"U:c", "U:a"}));
}

class AppSystemMembers : public AppSystem {
protected:
    void SetUp() override
    {
        // off stays disabled as it was made, and the other three are enabled with one property
        // each turned off.
        quiet.SetEnabled(true);
        quiet.SetRenders(false);
        still.SetEnabled(true);
        still.SetAdvancesTime(false);
        shown.SetEnabled(true);
    }

    apptest::RecordingSystem system{"Members", Levels(1), log};
    apptest::RecordingListener listener{system, "listener", log};
    SYSTEM::RenderMember off{system, "off"};       // disabled, as made
    SYSTEM::RenderMember quiet{system, "quiet"};   // does not render
    SYSTEM::RenderMember still{system, "still"};   // does not advance time
    SYSTEM::RenderMember shown{system, "shown"};
};

TEST_F(AppSystemMembers, PreRenderBringsEnabledMembersUpToDateBeforeDrawing)
{
    g_hookLog = &log;
    SYSTEM::SetPreRenderHooks([](SYSTEM::RenderMember& m) { g_hookLog->push_back(std::string("<") + m.GetName()); },
                              [](SYSTEM::RenderMember& m) { g_hookLog->push_back(std::string(">") + m.GetName()); });
    // off is disabled and is skipped. The listener is notified only for members that advance time
    // (quiet, shown), and before their hooks. The PR: entry appears only for members that render
    // (still, shown), and the hooks surround every enabled member.
    system.PreRender();
    EXPECT_EQ(log, (EventLog{"N:listener:quiet", "<quiet", ">quiet", "<still", "PR:still", ">still",
                             "N:listener:shown", "<shown", "PR:shown", ">shown"}));
}

TEST_F(AppSystemMembers, RenderVisitsEveryMemberButDrawsOnlyEnabledRenderingOnes)
{
    g_hookLog = &log;
    SYSTEM::SetRenderHooks([](SYSTEM::RenderMember& m) { g_hookLog->push_back(std::string("<") + m.GetName()); },
                           nullptr);
    // Only a before hook is set, and it runs for every member, even the disabled off; R: entries
    // come only from enabled members that render.
    system.Render();
    EXPECT_EQ(log, (EventLog{"<off", "<quiet", "<still", "R:still", "<shown", "R:shown"}));
}

TEST_F(AppSystemMembers, DestroyedMembersLeaveTheRenderChain)
{
    {
        // A member made later joins the end of the chain and is drawn after still and shown;
        // leaving the scope removes it.
        SYSTEM::RenderMember extra(system, "extra");
        extra.SetEnabled(true);
        system.Render();
        EXPECT_EQ(log, (EventLog{"R:still", "R:shown", "R:extra"}));
    }
    log.clear();
    auto middle = std::make_unique<SYSTEM::RenderMember>(system, "middle");
    SYSTEM::RenderMember last(system, "last");
    middle->SetEnabled(true);
    last.SetEnabled(true);
    // Destroying a member in the middle of the chain still lets the member after it, last, be
    // drawn.
    middle.reset();
    system.Render();
    EXPECT_EQ(log, (EventLog{"R:still", "R:shown", "R:last"}));
}

TEST_F(AppSystemMembers, AMemberNamesItsViewAndHoldsItsCamera)
{
    SYSTEM::RenderMember member(system, "member");
    // A new member has an empty view name and neither a camera nor a replay object.
    EXPECT_STREQ(member.GetViewName(), "");
    EXPECT_EQ(member.GetViewCamera(), nullptr);
    EXPECT_EQ(member.GetReplayObject(), nullptr);
    member.SetViewName("primary_backBuffer");
    EXPECT_STREQ(member.GetViewName(), "primary_backBuffer");
    const std::string longName(50, 'v');
    member.SetViewName(longName.c_str());
    // The view name is cut off after 39 characters, so only the first 39 of the 50 are kept.
    EXPECT_EQ(std::string(member.GetViewName()), longName.substr(0, 39));
    ViewCamera camera;
    member.SetViewCamera(&camera);
    EXPECT_EQ(member.GetViewCamera(), &camera);
}

// Kinds of member that also take part in the Update or PostUpdate pass.
class UpdatedMember : public SYSTEM::RenderMemberWithUpdate {
public:
    UpdatedMember(SYSTEM::System& parent, const char* name, EventLog& log)
        : RenderMemberWithUpdate(parent, name), log_(log) {}
    void Update(TimeValue frameTime) override
    {
        // The tick count of the frame time is logged, so the test can check which value each pass
        // hands on.
        log_.push_back(std::string("MU:") + GetName() + "=" + std::to_string(frameTime.Ticks()));
    }

private:
    EventLog& log_;
};

class PostUpdatedMember : public SYSTEM::RenderMemberWithPostUpdate {
public:
    PostUpdatedMember(SYSTEM::System& parent, const char* name, EventLog& log)
        : RenderMemberWithPostUpdate(parent, name), log_(log) {}
    void PostUpdate(TimeValue time) override
    {
        log_.push_back(std::string("MP:") + GetName() + "=" + std::to_string(time.Ticks()));
    }

private:
    EventLog& log_;
};

TEST_F(AppSystem, MembersWithAnUpdateOrPostUpdateObjectTakePartInThosePasses)
{
    SYSTEM::System system("Kinds", Levels(1));
    apptest::RecordingUpdate before(system, "before", 0, log);
    UpdatedMember updated(system, "updated", log);
    apptest::RecordingPostUpdate post(system, "post", 0, log);
    {
        // The inner scope lets the test check, once this member is destroyed, that it has left the
        // PostUpdate pass.
        PostUpdatedMember postUpdated(system, "postUpdated", log);
        system.Update(TimeValue(2, 0.0f));
        system.PostUpdate(TimeValue(3, 0.0f));
        // Update reaches the update kind after before, and PostUpdate reaches post and then the
        // post-update kind with the same 3 ticks; the available time stays at 0.
        EXPECT_EQ(log, (EventLog{"U:before", "MU:updated=2", "P:post=3", "MP:postUpdated=3"}));
        EXPECT_EQ(system.GetAvailableTime().Ticks(), 0) << "only the clocked kind raises the available time";
    }
    log.clear();
    system.PostUpdate(TimeValue(1, 0.0f));
    EXPECT_EQ(log, (EventLog{"P:post=1"})) << "a destroyed member leaves the pass";
}

// Logs what the framework asks of a replay buffer, with the recorders of the
// list it hands over; a frame is due on even ticks.
class LoggingReplayStore : public REPLAY::ReplayStore {
public:
    explicit LoggingReplayStore(EventLog& log) : log_(log) {}
    // A frame is due only on even ticks; since Step adds one tick each time, steps 2 and 4 are the
    // ones that record.
    bool IsFrameDue(const TimeValue& time) const override { return time.Ticks() % 2 == 0; }
    void StepFrame(const REPLAY::RecorderList& list, const TimeValue& time) override { Log("step", list, time); }
    void PlaybackFrame(const REPLAY::RecorderList& list, const TimeValue& time) override { Log("play", list, time); }
    void SetMode(int, REPLAY::Cursor*) override {}
    TimeValue NewestRecordedTime() const override { return {}; }
    void SetPlaybackTime(const TimeValue&) override {}
    void SetPlaying(bool) override {}

private:
    void Log(const char* what, const REPLAY::RecorderList& list, const TimeValue& time) const
    {
        std::string entry = std::string(what) + "@" + std::to_string(time.Ticks());
        // The list is walked with First and Next, and each recorder's name is appended, so the log
        // shows both which recorders were in the list and their order.
        for (REPLAY::Recorder* r = list.First(); r; r = list.Next(*r))
            entry += std::string(":") + r->GetName();
        log_.push_back(entry);
    }

    EventLog& log_;
};

class SilentRecorder : public REPLAY::Recorder {
public:
    // The priority is the recorder's level in the replay record list, which is why early (0) comes
    // before late (1) even though late was made first.
    SilentRecorder(SYSTEM::System& system, const char* name, int priority) : Recorder(system, name, priority) {}
    void Record(REPLAY::StreamWriter&) override {}
    void Playback(REPLAY::StreamReader&, REPLAY::StreamReader&, float) override {}
};

TEST_F(AppSystem, StepRecordsAReplayFrameWhenOneIsDueOverTheReplayRecordList)
{
    SYSTEM::System system("Match", Levels(2));
    LoggingReplayStore store(log);
    SilentRecorder late(system, "late", 1);
    SilentRecorder early(system, "early", 0);
    auto gone = std::make_unique<SilentRecorder>(system, "gone", 0);
    gone.reset();
    apptest::RecordingTask task(system, "task", {0, 1, 0}, log);

    system.Step();
    // While the holder has no recorder, Step runs the tasks and records no frame.
    EXPECT_EQ(log, EventLog{"T:task"}) << "no buffer attached";
    log.clear();
    system.GetReplayHolder().recorder = &store;
    system.Step();
    system.Step();
    // Step 2 falls on an even tick, so after the task a frame is recorded with early and then
    // late, and the destroyed gone is absent; step 3 is odd and records nothing.
    EXPECT_EQ(log, (EventLog{"T:task", "step@2:early:late", "T:task"})) << "after the tasks, when due";

    log.clear();
    // With only level 1 in the replay record order, the frame due at step 4 lists late alone.
    system.SetReplayRecordOrder(std::vector<int>{1});
    system.Step();
    EXPECT_EQ(log, (EventLog{"T:task", "step@4:late"}));

    log.clear();
    // With replay disabled, steps 5 and 6 record nothing, even though tick 6 is even.
    system.SetReplayEnabled(false);
    system.Step();
    system.Step();
    EXPECT_EQ(log, (EventLog{"T:task", "T:task"}));
}

TEST_F(AppSystemMembers, BringingAMemberUpToDatePlaysTheReplayOneTickBeforeItsTime)
{
    LoggingReplayStore store(log);
    SilentRecorder recorder(system, "rec", 0);
    SYSTEM::ClockedRenderMember clocked(system, "clocked");
    clocked.SetEnabled(true);
    clocked.SetReplayObject(&store);
    still.SetReplayObject(&store);      // does not advance time: no playback
    // The clocked member is brought to 5 ticks, and the replay is expected to play at 4, one tick
    // before that time.
    system.PostUpdate(TimeValue(5, 0.0f));
    log.clear();
    system.PreRender();
    // The playback at tick 4 comes after shown's entries and before the listener hears about
    // clocked; still has the same replay object but does not advance time, so it plays nothing.
    EXPECT_EQ(log, (EventLog{"N:listener:quiet", "PR:still", "N:listener:shown", "PR:shown", "play@4:rec",
                             "N:listener:clocked", "PR:clocked"}));
}

} // namespace
