// SYSTEM::ViewportSystem: a scene context with the two viewports of a match:
// the game-core viewport, which shows the simulation a fixed 2 to 3 ticks
// behind the newest time it makes available and so is the system's clock,
// and the replay viewport, which plays the replay recorder back instead.
#pragma once

#include "cmn/app/framework/PlekContext.h"
#include "cmn/app/framework/RenderMember.h"
#include "cmn/app/framework/UpdateObject.h"

namespace SYSTEM {

class GameCoreViewport : public RenderMemberWithPostUpdate {
public:
    // Enabled, with the window (2 ticks, 3 ticks).
    explicit          GameCoreViewport(System& parent);

    // While enabled the member time runs with the frame time (scaled).
    void              Update(TimeValue frameTime);
    // While enabled the system may step the scaled time further; the member
    // time is then kept between window end and window start behind it.
    void              PostUpdate(TimeValue time) override;

    void              SetWindow(TimeValue start, TimeValue end);
    TimeValue         GetWindowStart() const { return windowStart_; }
    TimeValue         GetWindowEnd() const { return windowEnd_; }
    void              SetTimeScale(float scale) { timeScale_ = scale; }

private:
    ForwardingUpdateObject<GameCoreViewport> updater_;
    float             timeScale_ = 1.0f;
    TimeValue         windowStart_{2, 0.0f};
    TimeValue         windowEnd_{3, 0.0f};
};

// Plays back the recorder attached to it as its replay object (none: it
// shows nothing). Its replay time runs from the oldest recorded frame.
class ReplayViewport : public RenderMemberWithUpdate {
public:
    // Disabled.
    explicit          ReplayViewport(System& parent);

    // While enabled the replay time runs with the frame time at the play
    // rate, and the recorder plays at it.
    void              Update(TimeValue frameTime) override;

    // The recorder to recording mode (unless told to keep its mode) and
    // playing from the start at half speed; the viewport enabled.
    void              StartReplay();
    // The recorder to recording mode, not playing; the viewport disabled.
    void              StopReplay();
    void              SetPlayRate(float rate) { playRate_ = rate; }
    float             GetPlayRate() const { return playRate_; }
    // The latest playable time: one tick before the recorder's newest frame;
    // 0 without a recorder.
    TimeValue         GetCurrentTime() const;
    // Never later than the current time.
    void              SetReplayTime(TimeValue time);
    const TimeValue&  GetReplayTime() const { return replayTime_; }
    void              SetKeepRecorderMode(bool keep) { keepRecorderMode_ = keep; }

private:
    TimeValue         replayTime_;
    float             playRate_ = 1.0f;
    bool              keepRecorderMode_ = false;
};

class ViewportSystem : public PlekContext {
public:
    // Starts without a replay recorder; makes the global event emitter,
    // which destruction destroys again.
    explicit          ViewportSystem(const SystemDescription& description);
                      ~ViewportSystem() override;

    // Both times and every member's time to 0, no replay recorder; the
    // game-core viewport enabled, the replay viewport disabled.
    virtual void      ResetViewports();

    GameCoreViewport& GetMainGameCoreViewport() { return gameCore_; }
    ReplayViewport&   GetMainReplayViewport() { return replay_; }
    // The replay viewport shown instead of the game-core viewport, and back.
    void              StartReplayView();
    void              StopReplayView();
    void              EnableGameCoreViewport() { gameCore_.SetEnabled(true); }
    void              DisableGameCoreViewport() { gameCore_.SetEnabled(false); }

private:
    GameCoreViewport  gameCore_;
    ReplayViewport    replay_;
};

} // namespace SYSTEM
