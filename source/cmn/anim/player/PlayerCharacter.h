// PlayerCharacter: the character a player's view animates. It owns what the
// player's animation object plays over: the players' motion controller (the
// state player and, through PlayerMotionQueue, the request queue that asks
// the motion set's "State" motion for a child) and the anchor controller
// bound to the body rig and the player's pose matrices; it follows its
// view's scene node and keeps the highlight that marks its face animation.
#pragma once

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/player/PlayerAnimation.h"
#include "cmn/app/framework/PlayerMotion.h"
#include "cmn/core/math/Matrix.h"

#include <vector>

class AnimRig;

// The request queue over a players' motion controller.
class PlayerMotionQueue final : public PlayerRequestQueue {
public:
    explicit PlayerMotionQueue(ANIM::PlayerMotionController& motion) : motion_(motion) {}

    void Reset() override { motion_.Reset(); }
    // No current state, or the "State" motion can follow it.
    bool CanRequestFirstMotion() const override;
    // A "State" request carrying the child; nothing when the pool is out.
    void RequestChild(std::int32_t child) override;
    void Update() override { motion_.Update(); }

private:
    ANIM::PlayerMotionController& motion_;
};

// The face rig and the hand rig (both hands) that a player's body-part
// layers hang from its body, and the states the layers play.
struct PlayerLayerSource {
    AnimRig* face;
    AnimRig* hand;
    PlayerBodyLayers::LayerStates states;
};

class PlayerCharacter {
public:
    // Over the players' motion set, which outlives it; the controller is
    // bound to the body rig only with pose matrices to write (both stay the
    // caller's). With a layer source and a body rig, the animation object
    // has body-part layers, each writing matrices of this character's own.
    // Not highlighted, at the origin.
    PlayerCharacter(ANIM::MotionSet& set, AnimRig* bodyRig, ZK::Math::Matrix44* poseMatrices,
                    const PlayerLayerSource* layers = nullptr);
    PlayerCharacter(const PlayerCharacter&) = delete;
    PlayerCharacter& operator=(const PlayerCharacter&) = delete;

    // The player's animation object.
    PlayerAnimation& GetAnimation() { return animation_; }
    const PlayerAnimation& GetAnimation() const { return animation_; }
    ANIM::PlayerMotionController& GetMotion() { return motion_; }

    // The scene node's position (x, y, z, w) and rotation (x, y, z, w).
    void FollowPose(const float* position, const float* rotation) { animation_.FollowPose(position, rotation); }
    void SetHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool IsHighlighted() const { return highlighted_; }

private:
    ANIM::PlayerMotionController motion_;
    AnimAnchorController controller_;
    PlayerMotionQueue queue_;
    // The face, left-hand and right-hand matrices the layers write.
    std::vector<ZK::Math::Matrix44> layerMatrices_[3];
    PlayerLayerRigs layerRigs_;
    PlayerAnimation animation_;
    bool highlighted_ = false;
};
