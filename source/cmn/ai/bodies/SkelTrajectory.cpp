// The bodies of skeleton-driven actors.
#include "cmn/ai/bodies/SkelTrajectory.h"

#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/anim/BoneTable.h"
#include "cmn/anim/PlayerAnimationInterface.h"
#include "cmn/core/archive/XmlDump.h"

namespace {

// Where a reset pose lies: no body stands there, so the next pose differs.
constexpr float kResetPushedCoordinate = -100.0f;

}  // namespace

CSkelTrajectory::CSkelTrajectory(std::int32_t index, tThinkingBiped* owner, float speedScale)
    : CTrajectory(index), speedScale_(speedScale), owner_(owner)
{
}

ArchiveFieldTable* CSkelTrajectory::Archive(DebugArchive* archive)
{
    XmlDump::OpenTag(archive, "CSkelTrajectory", this);
    // The base's entry is returned, which is null when it has none.
    ArchiveFieldTable* entry = CTrajectory::Archive(archive);
    XmlDump::CloseTag(archive);
    return entry;
}

void CSkelTrajectory::Update()
{
    const ZK::Math::Vector3& p = position_;
    const ZK::Math::Vector3& last = lastPushedPosition_;
    // Exact float comparison, so any change, however small, is handed on.
    if (p.x == last.x && p.y == last.y && p.z == last.z && facing_ == lastPushedHeading_.Value()) return;
    // The pose is recorded as pushed even when the owner has no animation controller.
    lastPushedPosition_ = p;
    lastPushedHeading_ = facing_;
    if (PlayerAnimationInterface* controller = owner_ ? owner_->GetAnimationController() : nullptr)
        controller->SetRootPose(p, facing_.Value());
}

bool CSkelTrajectory::UpdateFromAnimation()
{
    const PlayerAnimationInterface* controller = owner_ ? owner_->GetAnimationController() : nullptr;
    if (!controller) {
        rootMotionActive_ = 0;
        return false;
    }
    // The three values are copied here, so later changes on the controller do not reach this
    // tick's motion.
    rootMotion_[0] = *controller->GetHeadingChangeRef();
    rootMotion_[1] = *controller->GetDirectionChangeRef();
    rootMotion_[2] = *controller->GetDistanceRef();
    // E.g. speed scale 1.5 and a distance of 8 give an animated speed of 12.
    animatedSpeed_ = speedScale_ * rootMotion_[2];
    rootMotionActive_ = 1;
    return true;
}

bool CSkelTrajectory::AdvanceHeading()
{
    if (!turnActive_) return false;
    facing_ += turnRate_;
    return true;
}

bool CSkelTrajectory::FaceTurnHeading()
{
    if (!turnActive_) return false;
    SetHeading(turnHeadingOffset_ + facing_);
    return true;
}

bool CSkelTrajectory::ApplyTurnOffset()
{
    if (!FaceTurnHeading()) return false;
    SetSpeed(turnSpeed_);
    return true;
}

bool CSkelTrajectory::StepTurn()
{
    if (!turnActive_) return false;
    // E.g. facing 10, rate 2, offset 90: the facing becomes 12 and the heading 102, then the turn
    // speed is set.
    AdvanceHeading();
    ApplyTurnOffset();
    return true;
}

bool CSkelTrajectory::ApplyTurnSpeed()
{
    if (!turnActive_) return false;
    SetSpeed(turnSpeed_);
    return true;
}

// An inactive turn answers a reference to the shared kZeroAngle, not the stored rate.
const CAngle& CSkelTrajectory::GetTurnRate() const { return turnActive_ ? turnRate_ : kZeroAngle; }

const CAngle& CSkelTrajectory::GetTurnValue() const { return turnActive_ ? turnValue_ : kZeroAngle; }

const CAngle& CSkelTrajectory::GetTurnHeadingOffset() const { return turnActive_ ? turnHeadingOffset_ : kZeroAngle; }

bool CSkelTrajectory::GetBoneTransform(ZK::Math::Vector4* out, std::int32_t variant, std::int32_t bone)
{
    // Update runs first, so the animation has this body's current root pose before its bone is
    // copied.
    Update();
    // One bone is asked for, and only a copy count of exactly one counts as success.
    return BoneTable::CopyBoneTransforms(&out->x, &bone, 1, index_, variant) == 1;
}

void CSkelTrajectory::ResetPushedPose()
{
    // With -100 on every axis, the next Update finds a different pose and hands it on.
    lastPushedPosition_ = {kResetPushedCoordinate, kResetPushedCoordinate, kResetPushedCoordinate};
    lastPushedHeading_ = kZeroAngle;
}
