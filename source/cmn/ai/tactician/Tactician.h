// CTactician: the record of where the AI wants a thinking actor to skate,
// one per actor: the target point (and the point as it was asked for), the
// ice-plane distance to it when it was set, the arrival mode, the speed
// scale and a count of the frames in a row it asked the actor to stop. The
// checking and skater code reads the same record as the actor's move target
// and as its action record: the speed scale is then the progress of a move
// (0 or less not started, above 1.0 past its end) and the distance beyond
// the mode's arrival radius what is left of it. The owner is the actor for
// handles 0 to 40 (players and referee) and null for the others. So far the
// target and the values the move tests read.
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class ArchiveMemberTable;
class DebugArchive;
class CAIObject;
class tCanSkate;
class tThinkingBiped;

class CTactician {
public:
    explicit CTactician(tThinkingBiped* owner) : owner_(owner) {}
    CTactician(const CTactician&) = delete;
    CTactician& operator=(const CTactician&) = delete;

    // The class's member table: the points, the distance, the mode, the
    // speed scale and the two counts.
    static void RegisterArchiveTable();
    static void ReleaseArchiveTable();
    // The tag "CTactician" over the members; nothing while not registered.
    void Archive(DebugArchive* archive);

    tThinkingBiped* GetOwner() const { return owner_; }
    // The owner as a skating actor; only players and the referee have one.
    tCanSkate* GetSkatingOwner() const;

    // Stores the point, its ice-plane distance from the owner and whether
    // the owner's machine is out of its idle state; with keep the point is
    // also the requested one. Answers y.
    float SetTarget(float x, float y, float z, bool keep);
    const ZK::Math::Vector3& GetTarget() const { return target_; }
    const ZK::Math::Vector3& GetRequestedTarget() const { return requested_; }
    float GetDistance() const { return distance_; }
    bool IsNotIdle() const { return notIdle_ != 0; }
    // The actor the goal is about (to face or follow); null for none.
    const CAIObject* GetTargetActor() const { return targetActor_; }
    void SetTargetActor(const CAIObject* actor) { targetActor_ = actor; }

    // 0 to 4; any other mode has no arrival radius.
    std::int32_t GetArrivalMode() const { return arrivalMode_; }
    void SetArrivalMode(std::int32_t mode) { arrivalMode_ = mode; }
    // 1.0 normal, 0 stop.
    float GetSpeedScale() const { return speedScale_; }
    void SetSpeedScale(float scale) { speedScale_ = scale; }
    std::int32_t GetStoppedCount() const { return stoppedCount_; }
    void SetStoppedCount(std::int32_t count) { stoppedCount_ = count; }

    // The arrival radius of the mode in quarter-inches (its tuning value in
    // feet x 48); 0 outside modes 0-4.
    float GetModeSpeed() const;
    // The distance left beyond the arrival radius, not below 0.
    float GetSpeedExcess() const;
    // Not started and asked to stop for more than one frame in a row.
    bool IsNotStartedOrPending() const;
    // The owner's energy as a fraction of 100.
    float GetEnergyFraction() const;

    bool IsNotStarted() const { return speedScale_ <= 0.0f; }
    bool IsPastEnd() const { return speedScale_ > 1.0f; }
    // (0, 0.7], (0.7, 0.9] and (0.9, 1.0].
    bool IsInEarlyPhase() const { return speedScale_ > 0.0f && speedScale_ <= 0.7f; }
    bool IsInLatePhase() const { return speedScale_ > 0.7f && speedScale_ <= 0.9f; }
    bool IsInFinalPhase() const { return speedScale_ > 0.9f && speedScale_ <= 1.0f; }

private:
    static ArchiveMemberTable& ArchiveTable();

    std::int32_t stoppedCount_ = 0;
    tThinkingBiped* owner_;
    ZK::Math::Vector3 target_{};
    ZK::Math::Vector3 requested_{};
    float distance_ = 0.0f;
    std::int32_t arrivalMode_ = 0;
    float speedScale_ = 1.0f;
    std::int32_t notIdle_ = 0;
    const CAIObject* targetActor_ = nullptr;
};

// The names under which the checking and skater code read the record.
using CMoveTarget = CTactician;
using CActionRecord = CTactician;

namespace MoveGoal {

// No while a skater between the blue lines is sent deep into the end of the
// net it attacks; otherwise whether less than 4 is left beyond the arrival
// radius.
bool IsNearTarget(const CTactician* record);

}  // namespace MoveGoal

// The owner's energy reserve as a fraction of 15.
float GetEnergyReserveFraction(const CActionRecord* record);
// The tuning's special speed factor for the speed scale 1.21, else 1.0.
float GetSpeedFactorFor(const CActionRecord* record);
// 1 when the owner carries the puck, else 2; and the reverse.
std::int32_t SideOfCarrier(const CTactician* record);
std::int32_t SideOfCarrierInverse(const CTactician* record);
// 1 when the distance exceeds 48, else 2.
std::int32_t IsFarEnough(const CTactician* record);

// How BlendHeading mixes the owner's heading with the target's: 0 the
// target's, 1 halfway, any other value the owner's own.
extern std::int32_t g_headingBlendMode;
// h = the owner's facing when it is nearly stopped (speed below 0.1), else
// its motion heading; the target heading is its facing when the target lies
// within 48 on both axes, else the heading to the target.
float BlendHeading(const CTactician* record);

// Hands the actor a movement goal: the target (x, 0, z), also as the
// requested one, the speed scale and the arrival mode of the goal type (1-4,
// else 0). As yet the approach, the facing object and the wanted facing are
// not kept: the tactician has no place for them.
void SetMovementGoal(tThinkingBiped* actor, float x, float z, float speedScale, std::int32_t goalType,
                     std::int32_t approach, CAIObject* facing, float wantedFacing);
