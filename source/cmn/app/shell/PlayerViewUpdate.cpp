// A player's view: its pose object, shown and hidden, and its character
// following the pose.
#include "cmn/app/shell/PlayerViewUpdate.h"

#include "cmn/anim/player/PlayerCharacter.h"
#include "cmn/app/framework/AnimSystem.h"
#include "cmn/render/PlayerRenderObject.h"

#include <new>

namespace {

constexpr int kShownMode = 0;

} // namespace

PlayerViewUpdate::PlayerViewUpdate(const PlayerDescription& description)
    : ListenerObject(*description.owner, "PlayerViewUpdate", 0), pose_(CreatePlayerRenderObject(description.name))
{
    // A null pose object, from failed creation, is not bound. Without a motion set the view keeps
    // its pose object but has no character, so GetCharacter returns null.
    if (pose_) pose_->Bind(description.name, description.index);
    if (!description.motion) return;
    // A missing skeleton passes a null rig, and a missing pose object passes null pose matrices.
    AnimRig* body = description.bodySkeleton ? &description.bodySkeleton->GetRig() : nullptr;
    auto* matrices = pose_ ? static_cast<ZK::Math::Matrix44*>(pose_->GetPoseMatrices()) : nullptr;
    // The face and hands hang from the body as layers of their own rigs.
    const PlayerLayerSource layers = {
        description.faceSkeleton ? &description.faceSkeleton->GetRig() : nullptr,
        description.handSkeleton ? &description.handSkeleton->GetRig() : nullptr,
        {description.faceAnim, description.leftHand, description.rightHand}};
    // Nothrow: on failure character_ stays null, and every use of it checks for that.
    character_ = new (std::nothrow) PlayerCharacter(*description.motion, body, matrices, &layers);
}

PlayerViewUpdate::~PlayerViewUpdate()
{
    // The character goes before the pose object whose pose matrices it animates into.
    delete character_;
    delete pose_;
}

PlayerAnimation* PlayerViewUpdate::GetCharacter() const
{
    return character_ ? &character_->GetAnimation() : nullptr;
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
    // The highlight is set on every call before the enabled test, so it tracks the face even while
    // the pose object is disabled.
    if (character_) character_->SetHighlighted(pose_->IsFaceShown());
    if (!pose_->IsEnabled() && !refresh_) return;
    refresh_ = false;
    if (character_) character_->FollowPose(pose_->GetNodePosition(), pose_->GetNodeRotation());
}
