// Player skeleton fix-ups: after a player's pose has become world bone
// matrices, the corrections that make the body fit the game rather than
// the animation: the stick follows the hands, the stick heel and the skates
// stay above the ice, bones are thickened by the player's build, and the
// big-head mode enlarges the head. One shared object, bound once to the body
// skeleton, holds the bones these need; every player skeleton has the same
// bone numbering. Main thread only.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Quaternion.h"

#include <cstdint>

class AnimRig;

namespace ZkglAnim {
class Pose;
}

// The process-wide switches and constants of the fix-ups.
struct SkeletonFixupSettings {
    bool legLift = true;
    bool boneThickness = true;
    bool headTurning = true;
    bool stickHeelClamp = true;
    // Thigh, shin and foot.
    float legLiftWeights[3] = {0.25f, 0.25f, 0.25f};
    // Used instead of a player's own factor unless exactly 1.0.
    float thicknessOverride = 1.0f;
    float headScale = 2.5f;
};

SkeletonFixupSettings& GetSkeletonFixupSettings();

class SkeletonFixups {
public:
    // The bound bones, in their order.
    enum BoundBone : int {
        kLFoot, kRFoot, kLShin, kRShin, kLLeg, kRLeg, kHips, kHead, kNeck,
        kLHand, kRHand, kLHandEnd, kRHandEnd, kPropsStick, kStickHeel, kBoundBoneCount
    };
    // Grip modes of FixStickGrip.
    static constexpr int kOneHandGrip = 0;
    static constexpr int kTwoHandGrip = 1;

    SkeletonFixups() = default;
    SkeletonFixups(const SkeletonFixups&) = delete;
    SkeletonFixups& operator=(const SkeletonFixups&) = delete;
    // Frees the renormalise mask.
    virtual ~SkeletonFixups();

    // Once: the rig's bone count, its bones of the bound names (-1 for one
    // it lacks), the skate blade points and the bones whose rotations are
    // renormalised.
    void Bind(const AnimRig& rig);
    bool IsBound() const { return bound_; }
    int GetBone(BoundBone bone) const { return bones_[bone]; }

    // Each operation below works on pose matrices, one world matrix per
    // bone of the bound skeleton, and does nothing when a bone it needs is
    // missing.
    // Side 0: the right hand is the stick's top hand, side 1 the left. Two
    // hands rebuild the stick heel on the line through both grips, its
    // length kept less 4 from the top hand, its first axis scaled by scale;
    // one hand puts the heel along the stick from the top hand's grip.
    void FixStickGrip(ZK::Math::Matrix44* pose, float scale, int side, int mode) const;
    // A heel under the ice slides along the stick up to it, unless the stick
    // lies nearly flat.
    void ClampStickHeel(ZK::Math::Matrix44* pose) const;
    // A skate blade under the ice lifts its foot, shin and thigh by the leg
    // lift weights.
    void LiftLegs(ZK::Math::Matrix44* pose) const;
    // Rows 1 and 2 of every bone times the factor (or the override).
    void ApplyThickness(ZK::Math::Matrix44* pose, float factor) const;
    // While big-head mode is on: rows 0 to 2 of the bone (-1: the head)
    // times the head scale; the bone's matrix, or null when the mode is off
    // or the bone is missing.
    ZK::Math::Matrix44* ApplyBigHead(ZK::Math::Matrix44* pose, int bone) const;
    // While big-head mode is on: the bone's scale in the pose data times
    // the head scale, where the pose animates it.
    void ApplyBigHeadToPose(ZkglAnim::Pose* pose, int bone) const;
    // One Newton step towards unit length for the animated rotations of the
    // stick, hips, legs and arms.
    void RenormaliseRotations(ZkglAnim::Pose* pose) const;
    // The head becomes the rotation times the neck, keeping its position.
    void TurnHead(ZK::Math::Matrix44* pose, const ZK::Math::Quaternion& rotation) const;

private:
    // The bone's matrix, or null when the bone is missing.
    ZK::Math::Matrix44* Bone(ZK::Math::Matrix44* pose, int bone) const;
    ZK::Math::Matrix44* Bound(ZK::Math::Matrix44* pose, BoundBone bone) const { return Bone(pose, bones_[bone]); }

    ZK::Math::Matrix44 blades_[2] = {};  // left, right: the skate blade's point in the foot's frame
    std::int32_t bones_[kBoundBoneCount] = {};
    std::int32_t boneCount_ = 0;
    std::int32_t* renormalise_ = nullptr;
    bool bound_ = false;
};

// The shared object, made unbound on first use (null without memory).
SkeletonFixups* GetSkeletonFixups();
void DestroySkeletonFixups();
// Big-head mode: off at start, set from the game's options before a match.
void EnableBoneScaling();
void DisableBoneScaling();
bool IsBoneScalingEnabled();
