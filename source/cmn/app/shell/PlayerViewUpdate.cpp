// A player's view: its pose object, shown and hidden, and its character
// following the pose.
#include "cmn/app/shell/PlayerViewUpdate.h"

#include "cmn/render/PlayerRenderObject.h"

namespace {

constexpr int kShownMode = 0;

} // namespace

PlayerViewUpdate::PlayerViewUpdate(const PlayerDescription& description)
    : ListenerObject(*description.owner, "PlayerViewUpdate", 0), pose_(CreatePlayerRenderObject(description.name))
{
    if (pose_) pose_->Bind(description.name, description.index);
}

PlayerViewUpdate::~PlayerViewUpdate()
{
    delete pose_;
}

void PlayerViewUpdate::Show()
{
    if (pose_) pose_->SetVisible(kShownMode);
    shown_ = true;
}

void PlayerViewUpdate::Hide()
{
    if (pose_) pose_->SetVisible(SYSTEM::EventEmitter::kHidden);
    shown_ = false;
}

const float* PlayerViewUpdate::GetNodePosition() const
{
    return pose_ ? pose_->GetNodePosition() : nullptr;
}

const float* PlayerViewUpdate::GetNodeRotation() const
{
    return pose_ ? pose_->GetNodeRotation() : nullptr;
}

void PlayerViewUpdate::Notify(SYSTEM::RenderMember&)
{
    if (!pose_) return;
    pose_->Update();
    character_.SetHighlighted(pose_->IsFaceShown());
    if (!pose_->IsEnabled() && !refresh_) return;
    refresh_ = false;
    character_.FollowPose(pose_->GetNodePosition(), pose_->GetNodeRotation());
}
