// The main loop driven by scripted frame times: the frame order, input ticks
// from measured time, catch-up stepping, task alternation, the render
// switches, sessions, the frame-length floor, and a replay recorded by the
// steps and played back by the members' bring-up.
#include "RecordingMembers.h"

#include "cmn/app/framework/Game.h"
#include "cmn/app/framework/InputFrameSource.h"
#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/QuitFlag.h"
#include "cmn/app/framework/RenderSystem.h"
#include "cmn/app/framework/ReplayStream.h"
#include "cmn/app/input/InputSystem.h"
#include "cmn/app/replay/ReplayBuffer.h"
#include "cmn/gfx/rend/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using apptest::EventLog;

// Ten counts per 60 Hz tick.
constexpr std::uint64_t kCountsPerSecond = 600;

// Every Read adds perRead counts to now and returns it, so time moves only when a test adds to now
// or sets perRead.
class ScriptedClock : public SYSTEM::FrameClock {
public:
    std::uint64_t Read() override { return now += perRead; }
    std::uint64_t CountsPerSecond() override { return kCountsPerSecond; }

    std::uint64_t now = 1000;
    std::uint64_t perRead = 0;   // counts that pass with every read
};

// Queues one frame per input tick and hands them out as the controller-state
// table does: Advance fixes the pending count, NextFrame consumes one.
class ScriptedFrameSource : public SYSTEM::InputFrameSource {
public:
    explicit ScriptedFrameSource(EventLog& log) : log_(log) {}

    // Takes every pending input tick from the input system, bringing its count to 0, and queues
    // one frame per tick; drained holds how many were taken this time.
    void Update() override
    {
        INPUT::InputSystem* input = INPUT::InputSystem::Instance();
        drained = 0;
        while (input->GetTickCount() > 0) {
            input->LowerTickCount();
            ++drained;
        }
        queued_ += drained;
        log_.push_back("src.Update");
    }

    int drained = 0;    // input ticks taken in the last Update
    void AfterUpdate() override { log_.push_back("src.AfterUpdate"); }
    void Advance() override
    {
        // Advance fixes how many queued frames this frame's steps may use; frames queued after it
        // wait for the next Advance.
        pending_ = queued_;
        log_.push_back("src.Advance=" + std::to_string(pending_));
    }
    void AfterSteps() override { log_.push_back("src.AfterSteps"); }
    int PendingFrames() override { return pending_; }
    void NextFrame() override
    {
        // A NextFrame past the pending count is logged but uses nothing, so queued_ never goes
        // below zero.
        if (pending_ > 0) {
            --pending_;
            --queued_;
        }
        log_.push_back("src.NextFrame");
    }

private:
    EventLog& log_;
    int queued_ = 0;
    int pending_ = 0;
};

// A session system: a clocked member, an update and a post-update object and
// the two alternating tasks of a match.
class SessionSystem : public apptest::RecordingSystem {
public:
    // Each system has an update, a post-update and two simulation tasks; in the runs below
    // SimLoop0 takes ticks 1 and 3 and SimLoop1 ticks 2 and 4, and only a system with a clocked
    // member steps at all.
    SessionSystem(const char* name, EventLog& log, bool clocked)
        : RecordingSystem(name, SYSTEM::SystemDescription{}, log),
          update(*this, name, 0, log),
          postUpdate(*this, name, 0, log),
          sim0(*this, "SimLoop0", {0, 2, 0}, log),
          sim1(*this, "SimLoop1", {0, 2, 1}, log)
    {
        if (clocked) {
            clock = std::make_unique<SYSTEM::ClockedRenderMember>(*this, name);
            clock->SetEnabled(true);
        }
    }

    // A render logged while a device frame is open reads "R:A(in frame)", which lets the
    // render-switch test tell a presented render from a suspended one.
    std::string RenderSuffix() const override
    {
        bool inFrame = false;
        ZkglRend::GetDevice()->IsInFrame(inFrame);
        return inFrame ? "(in frame)" : "";
    }

    apptest::RecordingUpdate update;
    apptest::RecordingPostUpdate postUpdate;
    apptest::RecordingTask sim0;
    apptest::RecordingTask sim1;
    std::unique_ptr<SYSTEM::ClockedRenderMember> clock;
};

struct FrameRecord {
    int inputTicks;         // input ticks handed out before this frame's Update
    int steps;              // steps of the clocked system "A"
    TimeValue frameTime;    // the frame time A's Update was given
};

class TestGame : public SYSTEM::Game {
public:
    TestGame(const GameSetUpRecord& setUp, ScriptedFrameSource& source, EventLog& log)
        : Game(setUp), source_(source), log_(log)
    {
        // The loop reads time from this game's scripted clock.
        SetFrameClock(&clock);
    }

    void Init() override { log_.push_back("Init"); }
    void Start() override
    {
        CoreSetUp(nullptr);
        Game::Start();
    }
    // Each session makes fresh systems A (clocked) and B; assigning to a and b destroys the
    // previous pair, which EndSession has already removed from the game.
    void BeginSession() override
    {
        Game::BeginSession();
        ++sessions;
        framesInSession = 0;
        log_.push_back("BeginSession");
        a = std::make_unique<SessionSystem>("A", log_, true);
        b = std::make_unique<SessionSystem>("B", log_, false);
        AddSystem(*a);
        AddSystem(*b);
        // configure runs after both systems are added, so tests can change them before the first
        // frame.
        if (configure)
            configure(*this);
    }
    void EndSession() override
    {
        log_.push_back("EndSession");
        RemoveSystem(*a);
        RemoveSystem(*b);
        clock.now += 12345;     // time spent between sessions does not count
        // Quit is requested only once sessionsToRun sessions have run; a quit requested before Run
        // ends the loop after its first session anyway.
        if (sessions >= sessionsToRun)
            RequestQuit();
    }
    void StartHook() override { log_.push_back("StartHook"); }
    void ShutdownHook() override { log_.push_back("ShutdownHook"); }
    void PreRender() override { log_.push_back("Game.PreRender"); }
    void PreFrame() override
    {
        log_.push_back("PreFrame");
        // A's stepped ticks before the frame are kept so PostFrame can work out how many steps the
        // frame took.
        stepsBefore_ = a->GetSteppedTime().Ticks();
        // durations is indexed by frame within the session, so every session replays the same
        // frame times, and frames past its end add no time.
        if (framesInSession < static_cast<int>(durations.size()))
            clock.now += durations[framesInSession];
    }
    void PostFrame() override
    {
        log_.push_back("PostFrame");
        // drained is the number of input ticks the source took in this frame's Update.
        frames.push_back({source_.drained, a->GetSteppedTime().Ticks() - stepsBefore_, a->update.lastFrameTime});
        presentedFrames.push_back(ZkglRend::GetDevice()->GetFrameCount());
        // The session ends once framesPerSession frames have run.
        if (++framesInSession >= framesPerSession)
            SetSessionEnd();
    }

    using Game::SetMinimumFrameTicks;

    ScriptedClock clock;
    // Counts added to the clock during frame k; the loop measures them as the
    // time of frame k + 1.
    std::vector<std::uint64_t> durations;
    int framesPerSession = 1;
    int sessionsToRun = 1;
    std::function<void(TestGame&)> configure;

    int sessions = 0;
    int framesInSession = 0;
    std::vector<FrameRecord> frames;
    std::vector<unsigned> presentedFrames;  // the device's frame count after each frame
    // The last session's systems, kept after it ends.
    std::unique_ptr<SessionSystem> a;
    std::unique_ptr<SessionSystem> b;

private:
    ScriptedFrameSource& source_;
    EventLog& log_;
    int stepsBefore_ = 0;
};

class AppMainLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearQuitRequest();
        INPUT::InstallInputServices();
        SYSTEM::SetInputFrameSource(&source);
    }
    void TearDown() override
    {
        SYSTEM::SetInputFrameSource(nullptr);
        SYSTEM::SetInputServices({});
        ClearQuitRequest();
    }

    // Every game shares the fixture's set-up record, frame source and log, so a test must change
    // setUp before calling MakeGame.
    std::unique_ptr<TestGame> MakeGame() { return std::make_unique<TestGame>(setUp, source, log); }

    // Runs a session of two frames, the second lasting the given counts, and
    // answers that frame's log.
    EventLog RunSecondFrameOf(std::uint64_t counts, std::unique_ptr<TestGame>& game);

    EventLog log;
    ScriptedFrameSource source{log};
    GameSetUpRecord setUp;
};

// The log of each frame, from its PreFrame up to and including its PostFrame.
std::vector<EventLog> Frames(const EventLog& log)
{
    // Events between frames, such as BeginSession and EndSession, belong to no frame.
    std::vector<EventLog> frames;
    bool inFrame = false;
    for (const std::string& e : log) {
        if (e == "PreFrame") {
            frames.emplace_back();
            inFrame = true;
        }
        if (inFrame)
            frames.back().push_back(e);
        if (e == "PostFrame")
            inFrame = false;
    }
    return frames;
}

bool Has(const EventLog& frame, const std::string& event)
{
    return std::find(frame.begin(), frame.end(), event) != frame.end();
}

EventLog AppMainLoop::RunSecondFrameOf(std::uint64_t counts, std::unique_ptr<TestGame>& game)
{
    // With durations {counts}, the first frame lasts counts and the loop measures that as the
    // second frame's time, so the second frame's log shows its effect.
    game = MakeGame();
    game->durations = {counts};
    game->framesPerSession = 2;
    game->Run();
    return Frames(log).at(1);
}

TEST_F(AppMainLoop, OneFrameRunsThePassesInOrder)
{
    auto game = MakeGame();
    game->Run();
    EXPECT_EQ(log, (EventLog{"Init", "StartHook", "BeginSession",
                             "PreFrame", "src.Update", "U:A", "U:B", "src.AfterUpdate", "src.Advance=1",
                             "P:A=1", "P:B=1", "T:SimLoop0", "src.NextFrame", "src.AfterSteps",
                             "PR:A", "Game.PreRender", "R:A(in frame)", "PostFrame",
                             "EndSession", "ShutdownHook"}));
    EXPECT_EQ(game->presentedFrames, (std::vector<unsigned>{1}));
    EXPECT_EQ(game->b->GetSteppedTime().Ticks(), 0);    // no clocked member: never steps
    EXPECT_EQ(SYSTEM::GetRenderSystem(), nullptr);
    EXPECT_EQ(INPUT::InputSystem::Instance(), nullptr);
}

TEST_F(AppMainLoop, MeasuredTimeBecomesInputTicksAndCatchUpSteps)
{
    auto game = MakeGame();
    // Frame times from the second frame on: 2.5, 0.4, 0.4, 0 and 3 ticks.
    game->durations = {25, 4, 4, 0, 30};
    game->framesPerSession = 6;
    game->Run();

    struct Expected { int ticks; int steps; int frameTicks; float frameFraction; };
    const Expected expected[] = {
        {1, 1, 1, 0.0f},    // the first frame of a session counts one tick
        {2, 2, 2, 0.5f},
        {0, 0, 0, 0.4f},    // 0.9 ticks gathered
        {1, 1, 0, 0.4f},    // 1.3
        {0, 0, 0, 0.0f},    // 0.3
        {3, 3, 3, 0.0f},    // 3.3
    };
    ASSERT_EQ(game->frames.size(), std::size(expected));
    // Input ticks and steps follow the time gathered across frames, while the frame time is only
    // what this frame measured: frame 4 hands out 1 tick from 0.9 + 0.4, yet its frame time is 0
    // ticks and 0.4.
    for (std::size_t i = 0; i < game->frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        const FrameRecord& f = game->frames[i];
        EXPECT_EQ(f.inputTicks, expected[i].ticks);
        EXPECT_EQ(f.steps, expected[i].steps);
        EXPECT_EQ(f.frameTime.Ticks(), expected[i].frameTicks);
        EXPECT_NEAR(f.frameTime.Fraction(), expected[i].frameFraction, 1e-4f);
    }
    // Steps add up to 1+2+0+1+0+3 = 7 ticks, and A has both stepped and been given all 7.
    EXPECT_EQ(game->a->GetSteppedTime().Ticks(), 7);
    EXPECT_EQ(game->a->GetAvailableTime().Ticks(), 7);
}

TEST_F(AppMainLoop, FrameWithoutInputFramesStepsNobodyButStillUpdatesAndRenders)
{
    std::unique_ptr<TestGame> game;
    // 3 counts is 0.3 ticks, so no input tick is queued and Advance gives 0; no task or NextFrame
    // runs, but updates, post-updates and rendering still happen.
    const EventLog second = RunSecondFrameOf(3, game);
    EXPECT_EQ(second, (EventLog{"PreFrame", "src.Update", "U:A", "U:B", "src.AfterUpdate", "src.Advance=0",
                                "P:A=0", "P:B=0", "src.AfterSteps", "PR:A", "Game.PreRender", "R:A(in frame)",
                                "PostFrame"}));
}

TEST_F(AppMainLoop, ThreeQueuedFramesStepThreeTimesAndTheSimulationTasksAlternate)
{
    std::unique_ptr<TestGame> game;
    // 30 counts is 3 ticks; after B's post-update the three steps run SimLoop1, SimLoop0,
    // SimLoop1, because the first frame already used tick 1 for SimLoop0.
    const EventLog second = RunSecondFrameOf(30, game);
    const auto from = std::find(second.begin(), second.end(), "P:B=3");
    const auto to = std::find(second.begin(), second.end(), "src.AfterSteps");
    ASSERT_NE(from, second.end());
    EXPECT_EQ(EventLog(from + 1, to), (EventLog{"T:SimLoop1", "src.NextFrame", "T:SimLoop0", "src.NextFrame",
                                                "T:SimLoop1", "src.NextFrame"}));
    // Over the session SimLoop0 ran ticks 1 and 3 and SimLoop1 ran ticks 2 and 4.
    EXPECT_EQ(game->a->sim0.ticks, (std::vector<int>{1, 3}));
    EXPECT_EQ(game->a->sim1.ticks, (std::vector<int>{2, 4}));
}

// The hook lambdas capture nothing, so they reach the test's log and member ticks through these
// globals.
EventLog* g_stepLog = nullptr;
std::vector<int>* g_memberTicks = nullptr;

TEST_F(AppMainLoop, CatchUpPassesStepEveryLaggingSystemOncePerPass)
{
    g_stepLog = &log;
    // Every task step logs the name of its system; the hooks are cleared after Run so later tests
    // log no steps.
    SYSTEM::SetTaskHooks([](SYSTEM::Task& t) { g_stepLog->push_back(std::string("step:") + t.GetParent()->GetName()); },
                         nullptr);
    auto game = MakeGame();
    game->configure = [](TestGame& g) {
        // A clocked member on B as well makes B step alongside A.
        g.b->clock = std::make_unique<SYSTEM::ClockedRenderMember>(*g.b, "B");
        g.b->clock->SetEnabled(true);
    };
    // 20 counts is 2 ticks: two catch-up passes, each stepping A and then B before one NextFrame.
    game->durations = {20};
    game->framesPerSession = 2;
    game->Run();
    SYSTEM::SetTaskHooks(nullptr, nullptr);

    const EventLog second = Frames(log).at(1);
    EventLog steps;
    for (const std::string& e : second) {
        if (e.starts_with("step:") || e == "src.NextFrame")
            steps.push_back(e);
    }
    EXPECT_EQ(steps, (EventLog{"step:A", "step:B", "src.NextFrame", "step:A", "step:B", "src.NextFrame"}));
}

TEST_F(AppMainLoop, RenderSwitchesLeaveTheOtherPassesRunning)
{
    struct Case {
        const char* what;
        bool renderEnabled;
        bool suspended;
        EventLog renderEvents;          // the frame's events from the pre-render pass on
        unsigned presented;
    };
    // A disabled render skips both the pre-render and render passes and presents nothing; a
    // suspended render still runs A's pre-render and render, but outside any device frame and
    // without the game's PreRender, and also presents nothing.
    const Case cases[] = {
        {"normal", true, false, {"PR:A", "Game.PreRender", "R:A(in frame)", "PostFrame"}, 1},
        {"minimised window", false, false, {"PostFrame"}, 0},
        {"suspended", true, true, {"PR:A", "R:A", "PostFrame"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and quit flag are cleared for each case, because the previous game's EndSession
        // requested quit.
        log.clear();
        ClearQuitRequest();
        // Set before MakeGame, which hands the record to the new game.
        setUp.renderSuspended = c.suspended;
        auto game = MakeGame();
        game->SetRenderEnabled(c.renderEnabled);
        game->Run();
        const EventLog frame = Frames(log).at(0);
        const auto steps = std::find(frame.begin(), frame.end(), "src.AfterSteps");
        ASSERT_NE(steps, frame.end());
        // Update, post-update and the simulation task must run whatever the switches say.
        EXPECT_TRUE(Has(frame, "U:A") && Has(frame, "P:A=1") && Has(frame, "T:SimLoop0"));
        EXPECT_EQ(EventLog(steps + 1, frame.end()), c.renderEvents);
        EXPECT_EQ(game->presentedFrames, (std::vector<unsigned>{c.presented}));
    }
}

TEST_F(AppMainLoop, RenderSkipTicksSuppressRenderingUntilTheyHaveElapsed)
{
    setUp.renderSkipTicks = 5;
    auto game = MakeGame();
    game->durations = {10, 10, 10, 10, 10};
    game->framesPerSession = 6;
    game->Run();
    const std::vector<EventLog> frames = Frames(log);
    ASSERT_EQ(frames.size(), 6u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        const bool renders = i >= 4;    // one tick per frame lowers the count from 5 to 0 in frame 5
        // A's pre-render runs even in skipped frames; only the game's PreRender and A's render
        // wait.
        EXPECT_TRUE(Has(frames[i], "PR:A"));
        EXPECT_EQ(Has(frames[i], "Game.PreRender"), renders);
        EXPECT_EQ(Has(frames[i], "R:A(in frame)"), renders);
    }
    // The device presents only in rendering frames, so its count reaches 1 and 2 in frames 5 and
    // 6.
    EXPECT_EQ(game->presentedFrames, (std::vector<unsigned>{0, 0, 0, 0, 1, 2}));
}

TEST_F(AppMainLoop, SessionsRepeatUntilQuitAndEachStartsWithOneTick)
{
    auto game = MakeGame();
    // The 50-count duration applies in each session's first frame, so each session's second frame
    // gets 5 ticks.
    game->durations = {50};
    game->framesPerSession = 2;
    game->sessionsToRun = 2;
    game->Run();
    EXPECT_EQ(game->sessions, 2);
    ASSERT_EQ(game->frames.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        // Each session's first frame counts one tick, even though 12345 counts passed between the
        // sessions.
        const int ticks = i % 2 == 0 ? 1 : 5;
        EXPECT_EQ(game->frames[i].inputTicks, ticks);
        EXPECT_EQ(game->frames[i].frameTime.Ticks(), ticks);
    }
    // Init and ShutdownHook run once around all the sessions, not once per session.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Init"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ShutdownHook"), 1);
}

TEST_F(AppMainLoop, QuitRaisedBeforehandStillRunsOneSession)
{
    RequestQuit();
    auto game = MakeGame();
    // Without the earlier quit request, this game would run three sessions.
    game->sessionsToRun = 3;
    game->Run();
    EXPECT_EQ(game->sessions, 1);
}

TEST_F(AppMainLoop, MinimumFrameTicksWaitUntilTheFrameIsLongEnough)
{
    auto game = MakeGame();
    game->clock.perRead = 3;    // 0.3 ticks pass with every read of the clock
    game->configure = [](TestGame& g) { g.SetMinimumFrameTicks(2); };
    game->framesPerSession = 2;
    game->Run();
    ASSERT_EQ(game->frames.size(), 2u);
    // The loop keeps reading the clock until the frame is at least 2 ticks (20 counts); at 3
    // counts a read, the first total not below 20 is 21, which is 2.1 ticks and hands out 2 input
    // ticks.
    EXPECT_EQ(game->frames[1].frameTime.Ticks(), 2);
    EXPECT_NEAR(game->frames[1].frameTime.Fraction(), 0.1f, 1e-4f);
    EXPECT_EQ(game->frames[1].inputTicks, 2);
}

// Records its system's stepped tick and a value made from it; remembers
// what each playback showed.
class TickRecorder : public REPLAY::Recorder {
public:
    // What one Playback call read: the tick and value from reader a, the tick from reader b, and
    // the blend it was given.
    struct Shown {
        std::int32_t tickA, tickB;
        std::uint16_t valueA;
        float blend;
    };

    explicit TickRecorder(SYSTEM::System& system) : Recorder(system, "TickRecorder", 0) {}

    // A value made from the tick and stored next to it, so playback can check that it read the
    // matching value and not only a matching tick.
    static std::uint16_t ValueAt(std::int32_t tick) { return static_cast<std::uint16_t>(tick * 7919 + 3); }

    void Record(REPLAY::StreamWriter& writer) override
    {
        const std::int32_t tick = GetParent()->GetSteppedTime().Ticks();
        const std::uint16_t value = ValueAt(tick);
        // Each recorded frame is a 4-byte tick and a 2-byte value followed by Align's padding;
        // Playback reads the same layout.
        writer.Write(&tick, 4);
        writer.Write(&value, 2);
        writer.Align();
        recorded.push_back(tick);
    }

    void Playback(REPLAY::StreamReader& a, REPLAY::StreamReader& b, float blend) override
    {
        Shown s{};
        a.Read(&s.tickA, 4);
        a.Read(&s.valueA, 2);
        a.Align();
        b.Read(&s.tickB, 4);
        // Only the tick is needed from b, so the value is skipped, which keeps b in step with the
        // recorded layout.
        b.Skip(2);
        b.Align();
        s.blend = blend;
        shown.push_back(s);
    }

    std::vector<std::int32_t> recorded;
    std::vector<Shown> shown;
};

TEST_F(AppMainLoop, ASystemRecordsItsTicksAndPlaysThemBackTheSame)
{
    auto game = MakeGame();
    std::unique_ptr<REPLAY::ReplayBuffer> buffer;
    std::unique_ptr<TickRecorder> recorder;
    std::vector<int> memberTicks;   // the clocked member's time at each bring-up
    // configure runs in BeginSession, once system A exists: A's replay holder records into the
    // buffer, A's clocked member takes it as its replay object, and the recorder is attached to A.
    game->configure = [&](TestGame& g) {
        buffer = std::make_unique<REPLAY::ReplayBuffer>(
            REPLAY::ReplayConfiguration{&g.a->GetReplayHolder(), 64, 32 * 1024, 16 * 1024, 2, nullptr});
        g.a->GetReplayHolder().recorder = buffer.get();
        g.a->clock->SetReplayObject(buffer.get());
        recorder = std::make_unique<TickRecorder>(*g.a);
    };
    // At each pre-render of a render member, the hook stores that member's time.
    SYSTEM::SetPreRenderHooks(nullptr, [](SYSTEM::RenderMember& m) { g_memberTicks->push_back(m.GetMemberTime().Ticks()); });
    g_memberTicks = &memberTicks;
    // 1 to 3 ticks a frame after the first: 58 ticks in 30 frames.
    for (int i = 0; i < 29; ++i)
        game->durations.push_back(static_cast<std::uint64_t>(10 * (1 + i % 3)));
    game->framesPerSession = 30;
    game->Run();
    SYSTEM::SetPreRenderHooks(nullptr, nullptr);

    // One tick for the first frame plus 29 durations of 1, 2, 3 ticks repeating: nine full cycles
    // of 6 plus 1 + 2 make 57, so 58 in all.
    const int steps = game->a->GetSteppedTime().Ticks();
    ASSERT_EQ(steps, 58);
    std::vector<std::int32_t> everyOther;
    // The expected recordings are ticks 2, 4, ..., 58, one frame every two ticks, 29 frames.
    for (int tick = 2; tick <= steps; tick += 2)
        everyOther.push_back(tick);
    EXPECT_EQ(recorder->recorded, everyOther) << "one frame every period, at the stepped time";

    // From the first recorded frame on, each bring-up showed the newest
    // frame at or before the member's time less one tick.
    ASSERT_EQ(memberTicks.front(), 1) << "nothing recorded yet to show";
    memberTicks.erase(memberTicks.begin());
    ASSERT_EQ(recorder->shown.size(), memberTicks.size());
    for (std::size_t i = 0; i < memberTicks.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 2);
        // The newest even tick at or below the member's time less one, and never below 2: member
        // time 6 gives 4, and member time 2 gives 2.
        const int expected = std::max(2, (memberTicks[i] - 1) / 2 * 2);
        EXPECT_EQ(recorder->shown[i].tickA, expected);
        EXPECT_EQ(recorder->shown[i].valueA, TickRecorder::ValueAt(expected));
    }

    // Played from the start, the recording gives back every frame in turn.
    recorder->shown.clear();
    // At playback time 2u + 1, reader a must show frame u and reader b frame u + 1 at blend 0.5;
    // the last frame has no successor, so b repeats it and the blend is 0.
    buffer->SetPlaying(true);
    for (std::size_t u = 0; u < everyOther.size(); ++u) {
        buffer->SetPlaybackTime(TimeValue(static_cast<int>(u) * 2 + 1, 0.0f));
        // Calling A's PreRender directly makes the recorder play back at the set time without
        // running a frame.
        game->a->PreRender();
    }
    ASSERT_EQ(recorder->shown.size(), everyOther.size());
    for (std::size_t u = 0; u < everyOther.size(); ++u) {
        SCOPED_TRACE(testing::Message() << "frame " << u);
        EXPECT_EQ(recorder->shown[u].tickA, everyOther[u]);
        EXPECT_EQ(recorder->shown[u].valueA, TickRecorder::ValueAt(everyOther[u]));
        const bool last = u + 1 == everyOther.size();
        EXPECT_EQ(recorder->shown[u].tickB, last ? everyOther[u] : everyOther[u + 1]);
        EXPECT_FLOAT_EQ(recorder->shown[u].blend, last ? 0.0f : 0.5f);
    }
}

} // namespace
