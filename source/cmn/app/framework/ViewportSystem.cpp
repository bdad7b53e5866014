// The viewport system and its game-core viewport's time keeping.
#include "cmn/app/framework/ViewportSystem.h"

#include "cmn/app/framework/EventEmitter.h"

namespace SYSTEM {

// Besides the base registration, updater_ enters the update list under the same name at priority
// 0, so Update is reached each frame.
GameCoreViewport::GameCoreViewport(System& parent)
    : RenderMemberWithPostUpdate(parent, "MainGameCoreViewport"), updater_(parent, *this)
{
    SetEnabled(true);
}

void GameCoreViewport::Update(TimeValue frameTime)
{
    // At time scale 0.5, a 2-tick frame moves the member time on by 1 tick.
    if (IsEnabled()) memberTime_ += frameTime * timeScale_;
}

void GameCoreViewport::PostUpdate(TimeValue time)
{
    if (!IsEnabled()) return;
    // The system's available time grows by the scaled step time.
    const TimeValue available = GetParent().GetAvailableTime() + time * timeScale_;
    GetParent().SetAvailable(available);
    // With 10 available and the window (2, 3), the member time is held within [7, 8]: 9 becomes 8
    // and 6 becomes 7; if start exceeded end, the earliest bound, applied last, would win.
    const TimeValue latest = available - windowStart_;
    const TimeValue earliest = available - windowEnd_;
    if (memberTime_.GreaterThan(latest)) memberTime_ = latest;
    if (memberTime_.LessThan(earliest)) memberTime_ = earliest;
}

void GameCoreViewport::SetWindow(TimeValue start, TimeValue end)
{
    windowStart_ = start;
    windowEnd_ = end;
}

ReplayViewport::ReplayViewport(System& parent) : RenderMemberWithUpdate(parent, "MainReplayViewport") {}

void ReplayViewport::Update(TimeValue frameTime)
{
    if (!IsEnabled()) return;
    // SetReplayTime caps the time at the current time, and the recorder is then given the capped
    // value.
    SetReplayTime(replayTime_ + frameTime * playRate_);
    if (REPLAY::ReplayStore* recorder = GetReplayObject()) recorder->SetPlaybackTime(replayTime_);
}

void ReplayViewport::StartReplay()
{
    REPLAY::ReplayStore* recorder = GetReplayObject();
    if (recorder && !keepRecorderMode_) recorder->SetMode(0, nullptr);
    SetEnabled(true);
    // The replay restarts from 0 at half speed, replacing any rate set earlier.
    replayTime_.Clear();
    playRate_ = 0.5f;
    if (recorder) recorder->SetPlaying(true);
}

void ReplayViewport::StopReplay()
{
    if (REPLAY::ReplayStore* recorder = GetReplayObject()) {
        recorder->SetMode(0, nullptr);
        recorder->SetPlaying(false);
    }
    SetEnabled(false);
}

TimeValue ReplayViewport::GetCurrentTime() const
{
    const REPLAY::ReplayStore* recorder = GetReplayObject();
    // A newest recorded time of (40, 0.5) gives (39, 0.5).
    return recorder ? recorder->NewestRecordedTime() - TimeValue(1, 0.0f) : TimeValue();
}

void ReplayViewport::SetReplayTime(TimeValue time)
{
    const TimeValue latest = GetCurrentTime();
    // Earlier times are kept as given.
    replayTime_ = time.GreaterThan(latest) ? latest : time;
}

ViewportSystem::ViewportSystem(const SystemDescription& description)
    : PlekContext(description), gameCore_(*this), replay_(*this)
{
    GetReplayHolder().recorder = nullptr;
    // The emitter is made here and destroyed in the destructor.
    CreateEventEmitter();
}

ViewportSystem::~ViewportSystem()
{
    DestroyEventEmitter();
}

void ViewportSystem::ResetViewports()
{
    GetReplayHolder().recorder = nullptr;
    gameCore_.SetEnabled(true);
    replay_.SetEnabled(false);
    // The stepped time and every member's time with the others.
    ResetTimes(0);
}

void ViewportSystem::StartReplayView()
{
    replay_.StartReplay();
    // The replay is started before the game-core viewport is disabled.
    DisableGameCoreViewport();
}

void ViewportSystem::StopReplayView()
{
    replay_.StopReplay();
    EnableGameCoreViewport();
}

} // namespace SYSTEM
