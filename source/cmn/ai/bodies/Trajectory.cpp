// The bodies of the match's moving things.
#include "cmn/ai/bodies/Trajectory.h"

#include "cmn/ai/math/ScalarMath.h"
#include "cmn/core/archive/DebugArchive.h"
#include "cmn/core/archive/XmlDump.h"

#include <cmath>

void CTrajectory::Reset()
{
    // The chained assignment zeroes all four vectors.
    position_ = savedPosition_ = velocity_ = savedVelocity_ = ZK::Math::Vector3{};
    facing_ = heading_ = turnRate_ = kZeroAngle;
    speed_ = 0.0f;
    // Both calls are virtual, so the derived class's overrides run.
    UpdateOrientation();
    Update();
}

ArchiveFieldTable* CTrajectory::Archive(DebugArchive* archive)
{
    if (!archiveEntry_) return nullptr;
    archive->TransferWith(archiveEntry_, this);
    XmlDump::OpenTag(archive, "CTrajectory", this);
    XmlDump::CloseTag(archive);
    return archiveEntry_;
}

void CTrajectory::UpdateOrientation()
{
    float sine = 0.0f;
    float cosine = 0.0f;
    // Half the facing builds a unit quaternion turning about y; facing 0 gives (0, 0, 0, 1).
    SinCosF(facing_.Value() * 0.5f, &sine, &cosine);
    orientation_ = {0.0f, sine, 0.0f, cosine};
}

void CTrajectory::ApplyVelocityRule()
{
    if (speed_ == 0.0f) {
        velocity_.x = velocity_.z = 0.0f;
        return;
    }
    // Heading 0 moves along +z; SetVelocity's Atan2F(x, z) inverts this.
    velocity_.x = speed_ * SinF(heading_.Value());
    velocity_.z = speed_ * CosF(heading_.Value());
}

void CTrajectory::SetFrom(const ZK::Math::Vector3& position)
{
    position_ = savedPosition_ = position;
    velocity_ = savedVelocity_ = ZK::Math::Vector3{};
}

void CTrajectory::SetSpeed(float speed)
{
    speed_ = speed;
    ApplyVelocityRule();
}

void CTrajectory::AddSpeed(float change)
{
    // E.g. speed 2 and change -5 give 0, not -3.
    speed_ = MaxF(speed_ + change, 0.0f);
    ApplyVelocityRule();
}

void CTrajectory::SetHeading(CAngle heading)
{
    heading_ = heading;
    ApplyVelocityRule();
}

void CTrajectory::SetVelocity(const ZK::Math::Vector3& velocity)
{
    velocity_ = velocity;
    heading_ = CAngle(Atan2F(velocity.x, velocity.z));
    // E.g. velocity (3, 7, 4) gives speed 5; y is kept but not counted.
    speed_ = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
}

// Unlike SetHeading, this does not apply the velocity rule. The velocity keeps its old direction
// until the next speed or heading set.
void CTrajectory::AddToHeading(CAngle angle) { heading_ = heading_ + angle; }
