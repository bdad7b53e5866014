// The main loop: sessions, the frame order and frame timing.
#include "cmn/app/framework/Game.h"

#include "cmn/app/framework/AnimSystem.h"
#include "cmn/app/framework/AudioHook.h"
#include "cmn/app/framework/InputFrameSource.h"
#include "cmn/app/framework/LayerServices.h"
#include "cmn/app/framework/QuitFlag.h"
#include "cmn/app/framework/RenderSystem.h"
#include "cmn/core/Print.h"
#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "cmn/gfx/rend/Device.h"

#include <cassert>
#include <new>

namespace SYSTEM {

namespace {

CycleCounterClock g_cycleCounter;

constexpr const char* kContextSystemName = "SystemContext";

// The system list's one bucket, which every system joins.
constexpr int kSystemBucket = 0;

// The frame's scratch object. Nothing is kept in it from one frame to the
// next yet, so its per-frame call has nothing to clear.
class FrameScratch {
public:
    void Update() {}
};

FrameScratch* g_frameScratch = nullptr;

// The framework's own system, first in the list. Its "SystemUpdate" runs
// first in every frame's Update pass: one window message through the
// installed pump, the due timer callbacks, the frame scratch object's
// per-frame call, then the audio hook's per-frame update. (The window
// pointer's size refresh goes before them, once it exists.)
class SystemContext : public System {
public:
    explicit SystemContext(const SystemDescription& description)
        : System(kContextSystemName, description), update_(*this)
    {
    }

private:
    class SystemUpdate : public UpdateObject {
    public:
        explicit SystemUpdate(System& parent) : UpdateObject(parent, "SystemUpdate", 0) {}
        void Update(TimeValue) override
        {
            if (MessagePumpRoutine pump = GetMessagePump())
                pump();
            ServiceTimerCallbacks();
            if (g_frameScratch)
                g_frameScratch->Update();
            if (AudioHook* hook = GetAudioHook())
                hook->Update();
        }
    };

    SystemUpdate update_;
};

template <class Visit>
void ForEachEnabled(const PriorityListOf<System>& systems, Visit visit)
{
    for (System* system = systems.First(); system; system = systems.Next(*system)) {
        if (system->IsEnabled())
            visit(*system);
    }
}

} // namespace

Game::Game(const GameSetUpRecord& setUp) : setUp_(setUp), frameClock_(&g_cycleCounter) {}

Game::~Game()
{
    systems_.Clear();
}

void Game::SetFrameClock(FrameClock* clock)
{
    frameClock_ = clock ? clock : &g_cycleCounter;
}

void Game::FailStartUp(const char* what)
{
    if (!startUpFailure_) startUpFailure_ = what;
}

bool Game::Run()
{
    RecordCurrentThread();
    Init();
    if (!StartUpFailed()) Start();
    if (StartUpFailed()) {
        Shutdown();
        return false;
    }
    countsPerSecond_ = static_cast<double>(static_cast<float>(frameClock_->CountsPerSecond()));
    if (countsPerSecond_ <= 0.0)
        FatalError("The frame clock has no rate\n");
    do {
        BeginSession();
        lastCount_ = frameClock_->Read();
        frameTime_.Set(1, 0.0f);
        do {
            RunFrame();
        } while (!sessionEnd_);
        EndSession();
    } while (!QuitRequested());
    Shutdown();
    return true;
}

void Game::RunFrame()
{
    assert(GetInputFrameSource());
    InputFrameSource& source = *GetInputFrameSource();
    PreFrame();
    TickInput();
    source.Update();
    ForEachEnabled(systems_, [this](System& s) { s.Update(frameTime_); });
    source.AfterUpdate();
    source.Advance();
    const TimeValue frames(source.PendingFrames(), 0.0f);
    ForEachEnabled(systems_, [frames](System& s) { s.PostUpdate(frames); });
    StepSystems();
    source.AfterSteps();
    if (renderEnabled_)
        RenderFrame();
    MeasureFrame();
    ZkglRend::WaitForGpu();
    PostFrame();
}

void Game::TickInput()
{
    inputClock_ += frameTime_;
    const InputServices& input = GetInputServices();
    while (inputClock_.Ticks() > 0) {
        inputClock_.Decrement();
        if (input.tick)
            input.tick();
        if (setUp_.renderSkipTicks > 0)
            --setUp_.renderSkipTicks;
    }
}

// Every pass steps each lagging system once, so systems advance together,
// one tick per pass; a system that has caught up is not GreaterThan itself.
void Game::StepSystems()
{
    for (;;) {
        bool stepped = false;
        ForEachEnabled(systems_, [&stepped](System& s) {
            if (s.GetAvailableTime().GreaterThan(s.GetSteppedTime())) {
                s.Step();
                stepped = true;
            }
        });
        if (!stepped)
            return;
        GetInputFrameSource()->NextFrame();
    }
}

void Game::RenderFrame()
{
    ForEachEnabled(systems_, [](System& s) {
        if (s.Renders())
            s.PreRender();
    });
    if (setUp_.renderSkipTicks > 0)
        return;
    RenderSystem* renderSystem = GetRenderSystem();
    const bool bracket = !setUp_.renderSuspended && renderSystem;
    if (!setUp_.renderSuspended)
        PreRender();
    if (bracket)
        renderSystem->BeginFrame();
    ForEachEnabled(systems_, [](System& s) {
        if (s.Renders())
            s.Render();
    });
    if (bracket)
        renderSystem->EndFrame();
}

void Game::MeasureFrame()
{
    std::uint64_t now;
    do {
        now = frameClock_->Read();
        const float seconds = static_cast<float>(static_cast<double>(now - lastCount_) / countsPerSecond_);
        frameTime_ = TimeValue::FromSeconds(seconds);
    } while (frameTime_.Ticks() < minimumFrameTicks_);
    lastCount_ = now;
}

void Game::CoreSetUp(Fsm::FileHandler* archive)
{
    systems_.AddBucket(kSystemBucket);
    TimeValue::SetTickRate(setUp_.tickRate);
    setUp_.render.archive = archive;
    RenderSystem::Create(setUp_.render);
}

// The window pointer is made beside the input system, once it exists.
void Game::Start()
{
    ANIM::AnimSystem::Create(setUp_.anim);
    g_frameScratch = new (std::nothrow) FrameScratch();
    SystemDescription description;
    description.reserved = 1;
    contextSystem_.reset(new (std::nothrow) SystemContext(description));
    if (!contextSystem_) {
        FailStartUp("the system \"SystemContext\"");
        return;
    }
    AddSystem(*contextSystem_);
    if (const InputServices& input = GetInputServices(); input.create)
        input.create(*contextSystem_);
    StartHook();
}

// The input stack goes before "SystemContext": its update object lives in
// that system's update list.
void Game::Shutdown()
{
    if (const InputServices& input = GetInputServices(); input.destroy)
        input.destroy();
    if (contextSystem_) {
        RemoveSystem(*contextSystem_);
        contextSystem_.reset();
    }
    delete g_frameScratch;
    g_frameScratch = nullptr;
    ANIM::AnimSystem::Destroy();
    RenderSystem::Destroy();
    ShutdownHook();
    systems_.Clear();
}

void Game::BeginSession()
{
    sessionEnd_ = false;
}

void Game::EndSession() {}

void Game::AddSystem(System& system)
{
    systems_.InsertDefault(system, &system);
}

void Game::RemoveSystem(System& system)
{
    systems_.Remove(system);
}

} // namespace SYSTEM
