// The viewport system and its game-core viewport's time keeping.
#include "cmn/app/framework/ViewportSystem.h"

#include "cmn/app/framework/EventEmitter.h"

namespace SYSTEM {

GameCoreViewport::GameCoreViewport(System& parent)
    : RenderMemberWithPostUpdate(parent, "MainGameCoreViewport"), updater_(parent, *this)
{
    SetEnabled(true);
}

void GameCoreViewport::Update(TimeValue frameTime)
{
    if (IsEnabled()) memberTime_ += frameTime * timeScale_;
}

void GameCoreViewport::PostUpdate(TimeValue time)
{
    if (!IsEnabled()) return;
    const TimeValue available = GetParent().GetAvailableTime() + time * timeScale_;
    GetParent().SetAvailable(available);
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

ReplayViewport::ReplayViewport(System& parent) : RenderMember(parent, "MainReplayViewport") {}

ViewportSystem::ViewportSystem(const SystemDescription& description)
    : PlekContext(description), gameCore_(*this), replay_(*this)
{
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
    ResetTimes(0);
}

} // namespace SYSTEM
