// Carrier reactions and pickup starts.
#include "cmn/ai/moveselect/ReactionMoves.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/control/PlayStateRecord.h"
#include "cmn/ai/math/Angle.h"
#include "cmn/ai/movement/MovementCallbacks.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skatermoves/SkaterMove.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterplay/PendingMove.h"
#include "cmn/ai/states/ActorAnimationStart.h"
#include "cmn/ai/states/IdleRestart.h"

namespace {

// Reactions and pickups start in this play mode. Reactions blend over 3.0, and a pickup that takes
// control sets control state 4.
constexpr std::int32_t kScriptedMovePlayMode = 2;
constexpr float kReactionBlend = 3.0f;
constexpr std::int32_t kPickupControlState = 4;
// What the two moves aim at.
constexpr ZK::Math::Vector3 kPickupTarget{1.0f, 0.0f, 0.0f};
// Each start passes its own target to StartActorAnimation.
constexpr ZK::Math::Vector3 kReactionTarget{1.0f, 2.0f, 0.0f};

// How far the angle lies from the centre, folded into [0, pi].
CAngle OffCentre(CAngle angle, float centre) { return CAngle((angle - CAngle(centre)).Magnitude()); }

// The band is inclusive: centre 10 with tolerance 2 admits 8 through 12.
bool WithinTolerance(float value, float centre, float tolerance)
{
    return centre - tolerance <= value && value <= centre + tolerance;
}

bool WindowHolds(const ReactionWindow& w, CAngle position, CAngle heading, float speed, float distance)
{
    // The windows are tested in order (position, speed, heading, distance), and the first one that
    // fails rejects the entry.
    if (!(CAngle(w.positionHalfWidth) >= OffCentre(position, w.positionCentre))) return false;
    if (!WithinTolerance(speed, w.speedCentre, w.speedTolerance)) return false;
    if (!(OffCentre(heading, w.headingCentre) <= CAngle(w.headingHalfWidth))) return false;
    return WithinTolerance(distance, w.distanceCentre, w.distanceTolerance);
}

}  // namespace

const ReactionEntry* FindReactionMove(const tPlayer* actor, const ReactionTable& table, const ReactionGroup** group)
{
    *group = nullptr;
    const CAIObject* reference = actor->GetAttackedNet();
    // The group is already null here, so a non-carrier or an actor without a net leaves both
    // outputs empty.
    if (!IsPuckCarrier(actor) || !reference) return nullptr;
    const float distance = actor->GetDistanceToOpponent();
    const CTrajectory* body = actor->GetBody();
    const CAngle referenceHeading = reference->GetBody()->GetHeading();
    // Position is the direction from the net to the carrier, measured from the net's own heading.
    CAngle position = CAngle(HeadingFromActorToActor(reference, actor)) - referenceHeading;
    CAngle heading = body->GetHeading() - referenceHeading;
    // Mirroring lets one table serve both hands; for example, a position of +30 degrees becomes
    // -30.
    if (actor->IsRoleZero()) {
        position = -position;
        heading = -heading;
    }
    for (std::int32_t g = 0; g < table.count; ++g) {
        const ReactionGroup& candidate = table.groups[g];
        // A group applies only while the opponent is strictly nearer than its maximum distance.
        if (!(candidate.maxDistance > distance)) continue;
        for (std::int32_t i = 0; i < candidate.count; ++i) {
            // The first matching entry wins, and the group is set only along with it.
            if (WindowHolds(candidate.entries[i].window, position, heading, body->GetSpeed(), distance)) {
                *group = &candidate;
                return &candidate.entries[i];
            }
        }
    }
    return nullptr;
}

std::int32_t ChooseReactionMove(tPlayer* actor)
{
    const ReactionTable* table = g_matchAIGlobals.reactionTable;
    // Without a reaction table no move starts and the answer is 0.
    if (!table) return 0;
    const ReactionGroup* group = nullptr;
    const ReactionEntry* entry = FindReactionMove(actor, *table, &group);
    if (!entry) return 0;
    // The animation comes from the group and the start frame from the entry.
    StartActorAnimation(actor, group->animation, kScriptedMovePlayMode, 1.0f, entry->start, kReactionBlend,
                        ScaledMoveStep, ResetActorToIdleWhenAnimationEnds, &kReactionTarget);
    if (actor->IsComputerControlled()) actor->SetAim(1, 0.0f);
    return kMoveStarted;
}

std::int32_t StartPickupMove(tCanSkate* actor, float startFrame)
{
    const CSkaterMove* entry = actor->GetPickupEntry();
    if (!entry) return 0;
    // Control is taken only when the entry's flags ask for it, marking the actor busy in state 4.
    if (entry->flags & kMoveTakesControl) {
        PlayStateRecord* control = actor->GetControlRecord();
        control->flags |= kControlBusy;
        control->state = kPickupControlState;
    }
    const float endFrame = static_cast<float>(entry->order);
    // The sixth argument is the number of frames left to the end frame; for example, order 40 and
    // start 10 give 30.
    StartActorAnimation(actor, entry->animation, kScriptedMovePlayMode, 1.0f, startFrame, endFrame - startFrame,
                        TimedMoveStep, ResetActorToIdleWhenAnimationEnds, &kPickupTarget);
    // The pending move gets -1 as its end frame, while the order is recorded as the actor's move
    // end frame.
    if (PendingMove* move = GetPendingMove(actor)) move->endFrame = -1;
    actor->SetMoveEndFrame(entry->order);
    return kMoveStarted;
}
