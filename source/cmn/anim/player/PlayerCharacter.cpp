// A player's character: its motion controller, anchor controller and
// animation object.
#include "cmn/anim/player/PlayerCharacter.h"

bool PlayerMotionQueue::CanRequestFirstMotion() const
{
    return !motion_.GetMotionPlayer().GetCurrentStateRecord() || motion_.HasMotion(ANIM::kPlayerMotionState);
}

void PlayerMotionQueue::RequestChild(std::int32_t child)
{
    ANIM::PlayerMotionRequest* request = motion_.CreateRequest(ANIM::kPlayerMotionState);
    if (!request) return;
    request->value = child;
    motion_.RequestMotion(request, 0);
}

namespace {

// Bound before the animation object looks up its head and neck.
AnimAnchorController& BindCharacterController(AnimAnchorController& controller, AnimRig* bodyRig,
                                              ZK::Math::Matrix44* poseMatrices)
{
    if (bodyRig && poseMatrices) controller.Bind(bodyRig, poseMatrices);
    return controller;
}

} // namespace

PlayerCharacter::PlayerCharacter(ANIM::MotionSet& set, AnimRig* bodyRig, ZK::Math::Matrix44* poseMatrices)
    : motion_(set, this),
      queue_(motion_),
      animation_(BindCharacterController(controller_, bodyRig, poseMatrices), motion_.GetMotionPlayer(), queue_)
{
    motion_.GetMotionPlayer().SetBlendOutput(&controller_);
}
