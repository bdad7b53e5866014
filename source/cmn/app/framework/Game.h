// SYSTEM::Game: the framework's game, owner of the system list and the main
// loop. Once per frame every system is updated with the measured frame time,
// steps in whole ticks as far as the queued input frames allow, and renders
// between the graphics frame's begin and end.
#pragma once

#include "cmn/app/framework/FrameClock.h"
#include "cmn/app/framework/GameSetUpRecord.h"
#include "cmn/app/framework/PriorityList.h"
#include "cmn/app/framework/System.h"
#include "cmn/app/framework/TimeValue.h"

#include <cstdint>
#include <memory>

namespace SYSTEM {

class Game {
public:
    explicit          Game(const GameSetUpRecord& setUp);
    // Empties the system list; the systems belong to whoever made them.
    virtual           ~Game();

                      Game(const Game&) = delete;
    Game&             operator=(const Game&) = delete;

    // The whole life of the game: Init, Start, sessions until the quit flag
    // is raised (tested after each session), Shutdown. When Init or Start
    // failed, Run goes straight to Shutdown and returns false.
    bool              Run();

    virtual void      Init() = 0;
    // Makes the system list's default bucket, sets the tick rate and creates
    // the render system.
    virtual void      CoreSetUp(Fsm::FileHandler* archive);
    // Makes the animation system from the set-up record's block, the frame
    // scratch object and "SystemContext" with the input system of the
    // installed input stack (LayerServices.h), then StartHook.
    virtual void      Start();
    // Undoes Start and CoreSetUp.
    virtual void      Shutdown();
    virtual void      BeginSession();
    virtual void      EndSession();
    virtual void      StartHook() = 0;
    virtual void      ShutdownHook() = 0;
    virtual void      PreRender() = 0;
    virtual void      PreFrame() = 0;
    virtual void      PostFrame() = 0;

    // Passes visit systems in the order they were added.
    void              AddSystem(System& system);
    void              RemoveSystem(System& system);

    System*           GetContextSystem() const { return contextSystem_.get(); }
    // Raised to end the current session after this frame.
    void              SetSessionEnd() { sessionEnd_ = true; }
    bool              IsSessionEnd() const { return sessionEnd_; }
    // Cleared while the window is minimised: every pass but rendering runs.
    void              SetRenderEnabled(bool enabled) { renderEnabled_ = enabled; }
    bool              IsRenderEnabled() const { return renderEnabled_; }
    // Null: the processor's cycle counter. The clock must outlive Run.
    void              SetFrameClock(FrameClock* clock);

    const GameSetUpRecord& GetSetUp() const { return setUp_; }

    // What could not be made when start-up failed, else null.
    const char*       GetStartUpFailure() const { return startUpFailure_; }

protected:
    GameSetUpRecord&  SetUp() { return setUp_; }
    // Ends start-up: names what could not be made (a static text); the
    // first failure is kept.
    void              FailStartUp(const char* what);
    bool              StartUpFailed() const { return startUpFailure_ != nullptr; }
    // A frame lasts at least this many whole ticks (busy wait).
    void              SetMinimumFrameTicks(std::int32_t ticks) { minimumFrameTicks_ = ticks; }

private:
    void              RunFrame();
    void              TickInput();
    void              StepSystems();
    void              RenderFrame();
    void              MeasureFrame();

    PriorityListOf<System> systems_;
    std::unique_ptr<System> contextSystem_;
    bool              sessionEnd_ = false;
    const char*       startUpFailure_ = nullptr;
    bool              renderEnabled_ = true;
    std::int32_t      minimumFrameTicks_ = 0;
    GameSetUpRecord   setUp_;

    FrameClock*       frameClock_;
    double            countsPerSecond_ = 0.0;
    std::uint64_t     lastCount_ = 0;
    TimeValue         frameTime_;
    // Frame time not yet handed to the input system as whole ticks.
    TimeValue         inputClock_;
};

} // namespace SYSTEM
