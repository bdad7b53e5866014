// The movement-goal records.
#include "cmn/ai/tactician/Tactician.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/archive/ArchiveMemberTable.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/states/ActorStateMachine.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/physics/game/AngleHelpers.h"

#include <cassert>
#include <cstddef>
#include <iterator>

// Read by BlendHeading on every call, so changing it takes effect at once for every tactician.
std::int32_t g_headingBlendMode = 0;

namespace {

// Arrival radii in the tuning are in feet; 12 inches of 4 quarter-inches each make 48.
constexpr float kFeetToQuarterInches = 48.0f;
// Compared with == against the stored speed scale, so only a scale set to exactly this float
// matches.
constexpr float kSpecialSpeedScale = 1.21f;
// Same units as the distance: 4 quarter-inches left beyond the arrival radius.
constexpr float kNearTargetLeft = 4.0f;
// 48 quarter-inches, one foot. This is both the near box of BlendHeading and the limit of
// IsFarEnough.
constexpr float kNearPointReach = 48.0f;
// Below this speed the motion heading is not used; BlendHeading takes the facing instead.
constexpr float kNearlyStoppedSpeed = 0.1f;

}  // namespace

ArchiveMemberTable& CTactician::ArchiveTable()
{
    // Each entry gives a member's size, offset and kind. The pointers owner_ and targetActor_ are
    // not listed.
    static ArchiveField entries[] = {
        {sizeof(std::int32_t), offsetof(CTactician, stoppedCount_), kArchiveKindInt32},
        {sizeof(ZK::Math::Vector3), offsetof(CTactician, target_), kArchiveKindBlock},
        {sizeof(ZK::Math::Vector3), offsetof(CTactician, requested_), kArchiveKindBlock},
        {sizeof(float), offsetof(CTactician, distance_), kArchiveKindFloat},
        {sizeof(std::int32_t), offsetof(CTactician, arrivalMode_), kArchiveKindInt32},
        {sizeof(float), offsetof(CTactician, speedScale_), kArchiveKindFloat},
        {sizeof(std::int32_t), offsetof(CTactician, notIdle_), kArchiveKindInt32},
    };
    // Function-local statics are built on the first call. Register, Release and Archive all work
    // on this one table.
    static ArchiveMemberTable table(entries, std::ssize(entries));
    return table;
}

void CTactician::RegisterArchiveTable() { ArchiveTable().Register(); }

void CTactician::ReleaseArchiveTable() { ArchiveTable().Release(); }

void CTactician::Archive(DebugArchive* archive)
{
    ArchiveTable().TransferTagged(archive, "CTactician", this);
}

tCanSkate* CTactician::GetSkatingOwner() const
{
    // Only players and the referee skate. Beyond the assert the cast is not checked, so any other
    // owner must never reach here.
    assert(owner_ && owner_->GetSlot() <= kRefereeSlot);
    return static_cast<tCanSkate*>(owner_);
}

float CTactician::SetTarget(float x, float y, float z, bool keep)
{
    target_ = {x, y, z};
    // Without keep, the requested point stays as it was, so the current target can differ from the
    // point first asked for.
    if (keep) requested_ = target_;
    // The distance is taken once, when the target is set; it is not refreshed as the owner moves.
    // With no owner it is 0.
    distance_ = owner_ ? ActorDistanceToPointXZ(owner_, target_) : 0.0f;
    notIdle_ = owner_ && HasCustomMovementProfile(owner_) ? 1 : 0;
    // Returns y unchanged. SetMovementGoal passes 0.
    return y;
}

float CTactician::GetModeSpeed() const
{
    // Mode 2, for example, gives arrivalRadius[2] feet x 48. A mode of -1 or 5 gives 0 and skips
    // the table.
    if (arrivalMode_ < 0 || arrivalMode_ > 4) return 0.0f;
    return g_aiTuning.arrivalRadius[arrivalMode_] * kFeetToQuarterInches;
}

// Example: a distance of 500 and a radius of 3 feet (144) leave 356. A distance inside the radius
// gives 0.
float CTactician::GetSpeedExcess() const { return MaxF(distance_ - GetModeSpeed(), 0.0f); }

// Needs a speed scale of 0 or less and a stop count of at least 2.
bool CTactician::IsNotStartedOrPending() const { return IsNotStarted() && stoppedCount_ > 1; }

// An energy of 75 gives 0.75. GetSkatingOwner asserts that the owner skates.
float CTactician::GetEnergyFraction() const { return GetSkatingOwner()->GetEnergy() * 0.01f; }

namespace MoveGoal {

bool IsNearTarget(const CTactician* record)
{
    const tThinkingBiped* owner = record->GetOwner();
    // Only skaters and goalies get the blue-line test; other owners go straight to the distance
    // check.
    if (owner && (owner->GetKind() == kActorKindSkater || owner->GetKind() == kActorKindGoalie)) {
        const tNet* attacked = owner->GetAttackedNet();
        const float targetZ = record->GetTarget().z;
        const float ownerZ = owner->GetBody()->GetPosition().z;
        // The target lies on the attacked net's side (by sign of z, where 0 counts as positive),
        // deeper than the blue line, while the owner is still between the blue lines.
        if (attacked && (targetZ >= 0.0f) == (attacked->GetBody()->GetPosition().z >= 0.0f) &&
            AbsF(targetZ) > kBlueLineDepth && AbsF(ownerZ) < kBlueLineDepth)
            return false;
    }
    // Example: a distance of 150 with a radius of 144 leaves 6, which is not near; a distance of
    // 147 leaves 3, which is near.
    return record->GetSpeedExcess() < kNearTargetLeft;
}

}  // namespace MoveGoal

float GetEnergyReserveFraction(const CActionRecord* record)
{
    // A reserve of 15 gives 1.0. GetSkatingOwner asserts that the owner skates.
    return record->GetSkatingOwner()->GetEnergyReserve() * (1.0f / 15.0f);
}

float GetSpeedFactorFor(const CActionRecord* record)
{
    return record->GetSpeedScale() == kSpecialSpeedScale ? g_aiTuning.specialSpeedFactor : 1.0f;
}

std::int32_t SideOfCarrier(const CTactician* record) { return IsPuckCarrier(record->GetOwner()) ? 1 : 2; }

std::int32_t SideOfCarrierInverse(const CTactician* record) { return IsPuckCarrier(record->GetOwner()) ? 2 : 1; }

// The test is strict: a distance of exactly 48 gives 2.
std::int32_t IsFarEnough(const CTactician* record) { return record->GetDistance() > kNearPointReach ? 1 : 2; }

float BlendHeading(const CTactician* record)
{
    const CTrajectory* body = record->GetOwner()->GetBody();
    const float own = body->GetSpeed() < kNearlyStoppedSpeed ? body->GetFacing().Value() : body->GetHeading().Value();
    const ZK::Math::Vector3& p = body->GetPosition();
    const ZK::Math::Vector3& target = record->GetTarget();
    // The near test is a square, inclusive on both axes, not a circle.
    const bool near = AbsF(target.x - p.x) <= kNearPointReach && AbsF(target.z - p.z) <= kNearPointReach;
    const float wanted = near ? body->GetFacing().Value() : HeadingTo(p, target);
    switch (g_headingBlendMode) {
    case 0:
        return wanted;
    case 1:
        return LerpAngle(own, wanted, 0.5f);
    default:
        return own;
    }
}

void SetMovementGoal(tThinkingBiped* actor, float x, float z, float speedScale, std::int32_t goalType,
                     std::int32_t /*approach*/, CAIObject* /*facing*/, float /*wantedFacing*/)
{
    CTactician* tactician = actor->GetTactician();
    tactician->SetSpeedScale(speedScale);
    // Goal types outside 1 to 4, such as 0, 5 or -1, fall back to mode 0.
    tactician->SetArrivalMode(goalType >= 1 && goalType <= 4 ? goalType : 0);
    // The target is set last, with keep, so the requested point follows it. SetTarget reads
    // neither the scale nor the mode.
    tactician->SetTarget(x, 0.0f, z, true);
}
