// CSkelTrajectory: the body of every skeleton-driven actor (players,
// referee, coaches, crowd member). Beside the trajectory it keeps a turn
// record through which an animation or a behaviour turns the actor at a
// steady rate, and it hands every change of position or facing on to the
// owner's animation.
#pragma once

#include "cmn/ai/bodies/Trajectory.h"

class tThinkingBiped;

class CSkelTrajectory : public CTrajectory {
public:
    // speedScale: the scale of the animation's root-motion speed.
    CSkelTrajectory(std::int32_t index, tThinkingBiped* owner, float speedScale);

    // The tag "CSkelTrajectory" over the trajectory's part.
    ArchiveFieldTable* Archive(DebugArchive* archive) override;
    // Hands the position and facing to the owner's animation unless both are
    // exactly what it was handed last.
    void Update() override;

    // Each answers false and changes nothing while no turn is active.
    // The facing turns by the turn rate.
    bool AdvanceHeading();
    // The motion heading := the facing + the turn's heading offset.
    bool FaceTurnHeading();
    // FaceTurnHeading, then the turn's speed.
    bool ApplyTurnOffset();
    // AdvanceHeading, then ApplyTurnOffset.
    bool StepTurn();
    bool ApplyTurnSpeed();

    // The turn's values while it is active, else the zero angle (and speed 0).
    const CAngle& GetTurnRate() const;
    const CAngle& GetTurnValue() const;
    const CAngle& GetTurnHeadingOffset() const;
    float GetTurnSpeed() const { return turnActive_ ? turnSpeed_ : 0.0f; }
    void SetTurnRate(CAngle rate) { turnRate_ = rate; }
    void SetTurnValue(CAngle value) { turnValue_ = value; }
    void SetTurnHeadingOffset(CAngle offset) { turnHeadingOffset_ = offset; }
    void SetTurnSpeed(float speed) { turnSpeed_ = speed; }
    float GetSpeedScale() const { return speedScale_; }
    void SetSpeedScale(float scale) { speedScale_ = scale; }
    void SetTurnActive(bool active) { turnActive_ = active ? 1 : 0; }

    // The root motion of the owner's animation for this tick: its heading
    // change, travel direction change and distance, and the animated speed,
    // the speed scale x the distance. False, with the motion inactive, while
    // the owner has no animation.
    bool UpdateFromAnimation();
    bool IsRootMotionActive() const { return rootMotionActive_ != 0; }
    const float* GetRootMotion() const { return rootMotion_; }
    float GetAnimatedSpeed() const { return animatedSpeed_; }
    // The speed below which (with the tuning's margin) a braking body turns.
    float GetBrakeLimit() const { return brakeLimit_; }
    void SetBrakeLimit(float limit) { brakeLimit_ = limit; }

    // Update, then the world point of the game bone of the owner's
    // character, the bone taken from the mirrored set when variant is 1;
    // false (out unchanged) when the character has no pose.
    bool GetBoneTransform(ZK::Math::Vector4* out, std::int32_t variant, std::int32_t bone);
    // The next Update hands the pose on whatever it is.
    void ResetPushedPose();

protected:
    CAngle turnRate_;
    CAngle turnValue_;
    CAngle turnHeadingOffset_;
    float turnSpeed_ = 0.0f;
    float speedScale_;
    // Non-zero while a turn is active.
    std::int32_t turnActive_ = 0;
    ZK::Math::Vector3 lastPushedPosition_{-1.0f, -1.0f, -1.0f};
    CAngle lastPushedHeading_;
    tThinkingBiped* owner_;
    float rootMotion_[3] = {};
    float animatedSpeed_ = 0.0f;
    std::int32_t rootMotionActive_ = 0;
    float brakeLimit_ = -1.0f;
};
