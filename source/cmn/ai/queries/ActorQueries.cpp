// Questions about actors.
#include "cmn/ai/queries/ActorQueries.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/positions/PositionRecord.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/states/ActorAnimationStart.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tables/OnIceSkater.h"
#include "cmn/anim/PlayerAnimationInterface.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/render/actortable/ActorRecord.h"

#include <cmath>

namespace {

// The line change's last stage leaves a player checkable again.
constexpr std::int32_t kLastLineChangeStage = 5;
constexpr std::int32_t kOfficialPresenceMode = 2;

void SetSceneItemMode(std::int32_t item, std::int32_t mode)
{
    // An item with no record is skipped silently.
    if (ActorRecord* record = ActorTable::GetActor(item)) record->SetModeBits(mode);
}

}  // namespace

// Low and high together cover 0 through 10 without overlap, and negative codes or codes above 10
// fall in neither.
bool IsPositionCodeLow(std::int32_t code) { return code >= 0 && code <= 6; }

bool IsPositionCodeHigh(std::int32_t code) { return code >= 7 && code <= 10; }

bool IsPositionCodeOneOrTwo(std::int32_t code) { return code == 1 || code == 2; }

bool IsPositionCode11To14(std::int32_t code) { return code >= 11 && code <= 14; }

bool IsPositionCode7To9(std::int32_t code) { return code >= 7 && code <= 9; }

bool IsPositionCodeOfSkater(std::int32_t code) { return code == 1 || code == 2 || code == 3 || code == 5 || code == 6; }

bool HasPositionFlagOneOrTwo(const CAIObject* actor)
{
    const std::uint8_t flag = GetPositionRecord(actor)->secondFlag;
    return flag == 1 || flag == 2;
}

void SetPositionRecordModeTwo(const CAIObject* actor)
{
    PositionRecord* record = GetPositionRecord(actor);
    // Mode and its flag are always written together.
    record->mode = 2;
    record->modeFlag = 1;
}

bool IsInLineStateOneOrThree(const tCanSkate* actor)
{
    const std::int32_t state = actor->GetLineState();
    // A line change under way rules the actor out even in state 1 or 3.
    return actor->GetLineChangeState() == 0 && (state == 1 || state == 3);
}

bool IsCheckable(const tCanSkate* actor)
{
    // Tested before the kind, so even the referee is not checkable while disengaged.
    if (actor->GetEngagedWord() == 0) return false;
    if (actor->GetKind() == kActorKindReferee) return true;
    const std::int32_t change = actor->GetLineChangeState();
    // Any line-change state other than 0 and 5 makes a non-referee uncheckable.
    return change == 0 || change == kLastLineChangeStage;
}

// The same actor returns 0 without a square root; a squared distance of 25 gives 5.
float ActorDistanceXZ(const CAIObject* a, const CAIObject* b) { return a == b ? 0.0f : std::sqrt(ActorDistanceSqXZ(a, b)); }

float ActorDistanceToPointXZ(const CAIObject* actor, const ZK::Math::Vector3& point)
{
    return std::sqrt(ActorDistanceSqToPointXZ(actor, point));
}

float DistanceXZ(const ZK::Math::Vector3& a, const ZK::Math::Vector3& b) { return std::sqrt(DistanceSqXZ(a, b)); }

float ActorDistanceSqToPoint2Swapped(const ZK::Math::Vector2& point, const CAIObject* actor)
{
    // Only the argument order differs, for callers that hold the point first.
    return ActorDistanceSqToPoint2(actor, point);
}

// An actor exactly on z = 0 counts as the upper half, +1.
float GetRinkHalfSign(const CAIObject* actor) { return actor->GetBody()->GetPosition().z >= 0.0f ? 1.0f : -1.0f; }

// Any positive result counts as controlled; 0 or below does not.
bool TeamIsHumanControlled(std::int32_t team) { return TeamHasHumanController(team) > 0; }

// Value-initialising the record zeroes every field.
void ClearInteractionRecord(tCanSkate* actor) { *actor->GetInteractionRecord() = {}; }

void SetOfficialSceneItemModes()
{
    SetSceneItemMode(kRefereeSlot, kOfficialPresenceMode);
    SetSceneItemMode(kFirstCoachSlot, kOfficialPresenceMode);
    SetSceneItemMode(kFirstCoachSlot + 1, kOfficialPresenceMode);
    // The crowd slot's mode is cleared after the three officials' items are set.
    ClearSceneItem41Mode();
}

void ClearSceneItem41Mode() { SetSceneItemMode(kCrowdSlot, 0); }

// A valid reference may still hold a null actor, which is then returned as is.
tCanSkate* GetValidActor(const ActorReference& reference) { return reference.valid ? reference.actor : nullptr; }

bool IsOnIceWithPartner(const ActorReference& reference)
{
    // The on-ice test runs first, so the partner comparison only counts for a valid, set actor.
    return HasOnIceActor(reference) && reference.actor == reference.partner;
}

bool HasOnIceActor(const ActorReference& reference)
{
    // Short-circuiting means the actor is only dereferenced when the reference is valid and the
    // pointer is set.
    return reference.valid && reference.actor && reference.actor->GetOnIceRecord();
}

void ResetPlayerWord(CAIObject* actor)
{
    // The same reset value goes into both per-play bytes.
    actor->SetPerPlayBytes(kPerPlayByteAfterReset, kPerPlayByteAfterReset);
}

void PlayActorAnimation(tThinkingBiped* actor, std::int32_t animation, std::int32_t playMode,
                        void (*update)(tThinkingBiped*), void (*motion)(tThinkingBiped*), float rate, float start,
                        float blend)
{
    // StartActorAnimation takes the motion callback before the update callback, the reverse of
    // this function's parameter order.
    StartActorAnimation(actor, animation, playMode, rate, start, blend, motion, update);
}

void UpdateLookAtTarget(tCanSkate* actor, bool flag)
{
    // Any one of the four conditions clears the look instead of aiming it.
    if (flag || IsPuckCarrier(actor) || actor->GetKind() != kActorKindSkater || actor->GetFirstModeWord() == 1) {
        actor->ResetAnimationNode();
    } else {
        const CAIObject* target = actor->GetTactician()->GetTargetActor();
        // Falls back to the puck when there is no target; if that too is null or has no body, the
        // look is left as it was.
        if (!target) target = g_aiPuck;
        if (target && target->GetBody()) actor->LookAtPoint(target->GetBody()->GetPosition());
    }
    // Runs after either branch, but only when the actor has an animation controller.
    if (PlayerAnimationInterface* controller = actor->GetAnimationController()) controller->ForwardToView();
}
