// SYSTEM::ViewportSystem: a scene context with the two viewports of a match:
// the game-core viewport, which shows the simulation a fixed 2 to 3 ticks
// behind the newest time it makes available and so is the system's clock,
// and the replay viewport, which shows recorded frames instead.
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

// Until there is a replay recorder to play back, the replay viewport only
// takes its place in the render chain, disabled.
class ReplayViewport : public RenderMember {
public:
    explicit          ReplayViewport(System& parent);
};

class ViewportSystem : public PlekContext {
public:
    // Makes the global event emitter, which destruction destroys again.
    explicit          ViewportSystem(const SystemDescription& description);
                      ~ViewportSystem() override;

    // Both times and every member's time to 0, no replay recorder; the
    // game-core viewport enabled, the replay viewport disabled.
    virtual void      ResetViewports();

    GameCoreViewport& GetMainGameCoreViewport() { return gameCore_; }
    ReplayViewport&   GetMainReplayViewport() { return replay_; }
    void              EnableGameCoreViewport() { gameCore_.SetEnabled(true); }
    void              DisableGameCoreViewport() { gameCore_.SetEnabled(false); }

private:
    GameCoreViewport  gameCore_;
    ReplayViewport    replay_;
};

} // namespace SYSTEM
