// A player's character: its motion controller, anchor controller, the
// matrices of its layers and its animation object.
#include "cmn/anim/player/PlayerCharacter.h"

#include "cmn/anim/AnimRig.h"

// True when the state player has no current state record, or when the motion controller has the
// "State" motion.
bool PlayerMotionQueue::CanRequestFirstMotion() const
{
    return !motion_.GetMotionPlayer().GetCurrentStateRecord() || motion_.HasMotion(ANIM::kPlayerMotionState);
}

void PlayerMotionQueue::RequestChild(std::int32_t child)
{
    // A null request means the pool is out, and the child is silently dropped.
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
    // The controller is bound only when both the rig and the matrices are given. It is returned by
    // reference so animation_'s initializer can use it, which binds it before PlayerAnimation's
    // constructor runs.
    if (bodyRig && poseMatrices) controller.Bind(bodyRig, poseMatrices);
    return controller;
}

std::vector<ZK::Math::Matrix44> LayerMatricesOf(const AnimRig* rig)
{
    // One matrix per bone of the rig; no rig gives an empty vector.
    return std::vector<ZK::Math::Matrix44>(rig ? static_cast<std::size_t>(rig->GetBoneCount()) : 0);
}

ZK::Math::Matrix44* MatricesOrNone(std::vector<ZK::Math::Matrix44>& matrices)
{
    return matrices.empty() ? nullptr : matrices.data();
}

} // namespace

// Members are built in declaration order, so layerMatrices_ exists before layerRigs_ takes its
// data pointers. Those vectors are never resized, so the pointers stay valid. Both hands are sized
// from the hand rig but write separate vectors. Any layer source passes &layerRigs_ to the
// animation object.
PlayerCharacter::PlayerCharacter(ANIM::MotionSet& set, AnimRig* bodyRig, ZK::Math::Matrix44* poseMatrices,
                                 const PlayerLayerSource* layers)
    : motion_(set, this),
      queue_(motion_),
      layerMatrices_{LayerMatricesOf(layers ? layers->face : nullptr), LayerMatricesOf(layers ? layers->hand : nullptr),
                     LayerMatricesOf(layers ? layers->hand : nullptr)},
      layerRigs_{{layers ? layers->face : nullptr, MatricesOrNone(layerMatrices_[0])},
                 {layers ? layers->hand : nullptr, MatricesOrNone(layerMatrices_[1])},
                 {layers ? layers->hand : nullptr, MatricesOrNone(layerMatrices_[2])},
                 nullptr,
                 layers ? layers->states : PlayerBodyLayers::LayerStates{}},
      animation_(BindCharacterController(controller_, bodyRig, poseMatrices), motion_.GetMotionPlayer(), queue_,
                 layers ? &layerRigs_ : nullptr)
{
    // Runs after animation_ is built, and routes the motion player's blended output into the
    // anchor controller.
    motion_.GetMotionPlayer().SetBlendOutput(&controller_);
}
