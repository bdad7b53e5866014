// The main loop's own cost: per frame with 20 systems of 10 update objects
// and 5 tasks each, and the catch-up stepping rate when frames are long.
#include "cmn/app/framework/Game.h"
#include "cmn/app/framework/InputFrameSource.h"
#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/QuitFlag.h"
#include "cmn/app/input/InputSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSystems = 20;
constexpr int kUpdateObjects = 10;
constexpr int kTasks = 5;
constexpr int kFramesPerRun = 1000;
// The manual clock counts 1000 per tick at 60 ticks per second, which is 60000 counts per second.
constexpr std::uint64_t kCountsPerTick = 1000;

class CountingUpdate : public SYSTEM::UpdateObject {
public:
    CountingUpdate(SYSTEM::System& parent) : UpdateObject(parent, "Update", 0) {}
    // count accumulates the frame time's ticks, so the update's result depends on every frame.
    void Update(TimeValue frameTime) override { benchmark::DoNotOptimize(count += frameTime.Ticks()); }
    int count = 0;
};

class CountingTask : public SYSTEM::Task {
public:
    // Task i is given i + 1 as its period, so a system's five tasks get periods 1 to 5.
    CountingTask(SYSTEM::System& parent, int period) : Task(parent, "Task", SYSTEM::TaskSchedule{0, period, 0}) {}
    void Tick() override { benchmark::DoNotOptimize(++count); }
    int count = 0;
};

// A session system with a clocked member, so it steps once per queued frame.
class BenchSystem : public SYSTEM::System {
public:
    BenchSystem() : System("Bench", SYSTEM::SystemDescription{}), clock_(*this, "Clock")
    {
        clock_.SetEnabled(true);
        for (int i = 0; i < kUpdateObjects; ++i)
            updates_.push_back(std::make_unique<CountingUpdate>(*this));
        for (int i = 0; i < kTasks; ++i)
            tasks_.push_back(std::make_unique<CountingTask>(*this, i + 1));
    }

private:
    SYSTEM::ClockedRenderMember clock_;
    std::vector<std::unique_ptr<CountingUpdate>> updates_;
    std::vector<std::unique_ptr<CountingTask>> tasks_;
};

// One queued frame per input tick, handed out as the controller layer does.
class TickFrameSource : public SYSTEM::InputFrameSource {
public:
    void Update() override
    {
        INPUT::InputSystem* input = INPUT::InputSystem::Instance();
        // The loop drains the input system's tick count one tick at a time, moving each tick into
        // queued_ until the count reaches 0.
        for (; input->GetTickCount() > 0; input->LowerTickCount())
            ++queued_;
    }
    void AfterUpdate() override {}
    // Advance snapshots the queue. NextFrame consumes from both the snapshot and the queue, so
    // frames left unstepped stay queued for the next Advance.
    void Advance() override { pending_ = queued_; }
    void AfterSteps() override {}
    int PendingFrames() override { return pending_; }
    void NextFrame() override
    {
        if (pending_ > 0) {
            --pending_;
            --queued_;
        }
    }

private:
    int queued_ = 0;
    int pending_ = 0;
};

class ManualClock : public SYSTEM::FrameClock {
public:
    std::uint64_t Read() override { return now; }
    std::uint64_t CountsPerSecond() override { return 60 * kCountsPerTick; }
    std::uint64_t now = 0;
};

// Runs one session of kFramesPerRun frames, each lasting the given ticks.
class BenchGame : public SYSTEM::Game {
public:
    BenchGame(std::vector<std::unique_ptr<BenchSystem>>& systems, std::uint64_t ticksPerFrame)
        : Game(GameSetUpRecord{}), systems_(systems), ticksPerFrame_(ticksPerFrame)
    {
        // The game reads time only from clock_, which only PreFrame moves. Each frame therefore
        // lasts exactly ticksPerFrame ticks whatever the wall time; for example, 4 ticks is 4000
        // counts, or 1/15 s.
        SetFrameClock(&clock_);
    }

    void Init() override {}
    void Start() override
    {
        CoreSetUp(nullptr);
        Game::Start();
    }
    void BeginSession() override
    {
        Game::BeginSession();
        for (auto& s : systems_)
            AddSystem(*s);
    }
    // Removing the systems and requesting a quit ends Run, so each benchmark iteration is one
    // session.
    void EndSession() override
    {
        for (auto& s : systems_)
            RemoveSystem(*s);
        RequestQuit();
    }
    void StartHook() override {}
    void ShutdownHook() override {}
    void PreRender() override {}
    void PreFrame() override { clock_.now += ticksPerFrame_ * kCountsPerTick; }
    void PostFrame() override
    {
        // The session ends after kFramesPerRun (1000) PostFrame calls.
        if (++frames_ == kFramesPerRun)
            SetSessionEnd();
    }

private:
    // The systems are owned by RunSessions and outlive every game built over them.
    std::vector<std::unique_ptr<BenchSystem>>& systems_;
    std::uint64_t ticksPerFrame_;
    ManualClock clock_;
    int frames_ = 0;
};

void RunSessions(benchmark::State& state, std::uint64_t ticksPerFrame)
{
    // The systems are built once, outside the timed loop, and reused by every session.
    std::vector<std::unique_ptr<BenchSystem>> systems;
    for (int i = 0; i < kSystems; ++i)
        systems.push_back(std::make_unique<BenchSystem>());
    TickFrameSource source;
    SYSTEM::SetInputFrameSource(&source);
    INPUT::InstallInputServices();
    for (auto _ : state) {
        // The previous session's RequestQuit is still set and must be cleared before the next game
        // runs.
        ClearQuitRequest();
        BenchGame game(systems, ticksPerFrame);
        game.Run();
    }
    // Input services and the frame source are reset once every session has finished.
    SYSTEM::SetInputServices({});
    SYSTEM::SetInputFrameSource(nullptr);
}

// One tick per frame: every system updates, post-updates, steps once and
// renders once.
void BM_MainLoopFrame(benchmark::State& state)
{
    RunSessions(state, 1);
    // Each iteration is one 1000-frame run. kIsRate divides by elapsed time, and kInvert turns
    // that rate into time per frame.
    const double frames = static_cast<double>(state.iterations()) * kFramesPerRun;
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["time/frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MainLoopFrame)->Unit(benchmark::kMillisecond);

// Long frames: each frame catches up the given number of ticks. The input
// system holds at most 15 ticks per frame.
void BM_CatchUpStepping(benchmark::State& state)
{
    const auto ticksPerFrame = static_cast<std::uint64_t>(state.range(0));
    RunSessions(state, ticksPerFrame);
    // For example, Arg(10) gives 1000 × 10 = 10000 ticks per iteration, and 200000 system steps
    // over the 20 systems.
    const double ticks = static_cast<double>(state.iterations()) * kFramesPerRun * static_cast<double>(ticksPerFrame);
    state.counters["ticks/s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    state.counters["system steps/s"] = benchmark::Counter(ticks * kSystems, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CatchUpStepping)->Arg(4)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
