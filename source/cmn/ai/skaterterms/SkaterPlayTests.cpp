// Tests of a skater's surroundings.
#include "cmn/ai/skaterterms/SkaterPlayTests.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/geometry/ContactGeometry.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/BoardsDistance.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterterms/ThreatTerms.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/ai/tuning/AITuning.h"
#include "cmn/anim/BoneTable.h"

#include <cassert>
#include <cmath>

namespace {

constexpr float kStayWideSurfaceRange = 720.0f;
constexpr std::int32_t kOneTimerKind = 6;
constexpr float kOneTimerPuckDistance = 1920.0f;
constexpr float kPushSurfaceRange = 384.0f;
constexpr std::int32_t kPushBoneCount = 7;
// Bone indices handed to the bone table; each copied bone fills four floats, of which x and z are
// read.
constexpr int kPushBones[kPushBoneCount] = {3, 0, 1, 9, 11, 12, 19};
// Points deeper beyond the boards than this are pushed only when clamped.
constexpr float kPushDepthLimit = -24.0f;
constexpr float kPushVelocityFactor = 0.01f;

bool IsInSituationKind(const CAIObject* actor, std::int32_t kind)
{
    // False for a null actor, a non-player or a player without a record.
    const PlayerAI* record = actor && actor->IsPlayer() ? static_cast<const tCanSkate*>(actor)->GetPlayerAI() : nullptr;
    return record && record->GetAreaCode() == kind;
}

// The push that brings a point back to 1 inside the boards: none unless it
// is at or beyond them, and none deeper than the limit unless clamped.
bool PushBack(const ZK::Math::Vector3& point, bool clampDepth, ZK::Math::Vector3* push, ZK::Math::Vector3* normal)
{
    BoardsQueryRecord query{};
    if (!IsPointAtOrBeyondBoards(&query, point)) return false;
    // For example, a point at distance -10 gets a step of 11 along the normal. At -30 the call
    // fails unless clamped, and is then treated as -24, giving a step of 25.
    float n = query.distance;
    if (n < kPushDepthLimit) {
        if (!clampDepth) return false;
        n = kPushDepthLimit;
    }
    const float step = 1.0f - n;
    // The push is added to, not replaced, so a second call accumulates on the first.
    push->x += query.normal.x * step;
    push->z += query.normal.z * step;
    *normal = query.normal;
    return true;
}

}  // namespace

bool ShouldStayWide(tPlayer* actor)
{
    const PlayerAI* record = actor->GetPlayerAI();
    assert(record);
    const float speed = actor->GetBody()->GetSpeed();
    // Needs a threat in front and forward speed.
    if (!(record->GetThreatOctants(0) & kThreatFront) || speed <= 0.0f) return false;
    // A wall ahead within 720 stops staying wide.
    if (actor->IsNearSurface(kStayWideSurfaceRange) &&
        IsAheadOctant(GetOctantToPoint(actor, actor->GetNearestSurface().point))) {
        return false;
    }
    const float z = AbsF(actor->GetBody()->GetPosition().z);
    if (z < kBlueLineDepth) {
        const CTeamLineup* lineup = GetTeamLineup(actor->GetTeam());
        // Inside the blue lines only the first player of the by-puck list stays wide.
        return lineup && lineup->GetPlayerList().GetFirst(tPlayer::kListByPuck) == actor;
    }
    // The opponent must be farther than 144 + 29 x speed. For example, speed 10 needs more than
    // 434.
    if (!(actor->GetDistanceToOpponent() - 144.0f > 29.0f * speed)) return false;
    return z < kNetAheadZLimit && IsAheadOctant(GetOctantToAttackedNet(actor));
}

bool OneTimerSetupTest(const tPlayer* actor)
{
    assert(g_aiPuck);
    if (IsPuckCarrier(actor)) return false;
    const CAIObject* carrier = GetActorBySlot(g_aiPuck->GetCarrierSlot());
    if (!carrier || !IsInSituationKind(carrier, kOneTimerKind)) return false;
    const CAIObject* owner = g_matchAIGlobals.puckController;
    // A puck controller, when there is one, must be in the one-timer kind too.
    if (owner && !IsInSituationKind(owner, kOneTimerKind)) return false;
    if (actor->GetDistanceToPuck() < kOneTimerPuckDistance) return false;
    const PlayerAI* record = actor->GetPlayerAI();
    const std::int32_t kind = record ? record->GetAreaCode() : -1;
    // Kinds outside 0 to 31 are refused before the shift, so the bit test never shifts past the
    // mask.
    if (kind < 0 || kind > 31 || !(g_aiTuning.oneTimerKinds & (1u << kind))) return false;
    const std::int32_t towardsPuck = GetOctantToPoint(actor, g_aiPuck->GetBody()->GetPosition());
    // A puck behind is enough; otherwise the attacked net must be behind and the puck ahead.
    if (IsBehindOctant(towardsPuck)) return true;
    return IsBehindOctant(GetOctantToAttackedNet(actor)) && IsAheadOctant(towardsPuck);
}

float PassOpenness(const tPlayer* actor)
{
    assert(g_aiPuck);
    // Angles from 60 to 90 degrees leave the base unchanged.
    float openness = actor->GetFlagByte() ? 0.5f : 0.75f;
    const float a = (g_aiPuck->GetBody()->GetHeading() - actor->GetBody()->GetFacing()).Magnitude() *
                    ZK::Math::kRadiansToDegrees;
    if (a > 90.0f) {
        openness *= 1.5f;
    } else if (a < 60.0f) {
        openness *= 0.25f;
    }
    const PassTimingRecord& pass = g_matchAIGlobals.passTiming;
    if (pass.active) {
        const float travelled = static_cast<float>(g_matchRecord.frameCounter - pass.startFrame) * pass.speed;
        // The factor is 0.75 up to 480 travelled and rises by 0.35 over the next 1440, reaching
        // 1.1 at 1920.
        openness *= Clamp(0.75f + (travelled - 480.0f) * 0.00024305558f, 0.75f, 1.1f);
        if (pass.kind == 1) openness *= 0.25f;
    }
    // For example, 0.75 x 1.5 = 1.125 is clamped to 1.
    return Clamp(openness, 0.0f, 1.0f);
}

bool PushOffBoards(tCanSkate* actor)
{
    if (!actor->IsNearSurface(kPushSurfaceRange)) return false;
    float points[4 * kPushBoneCount];
    // All seven bones must be copied, or no push is made.
    if (BoneTable::CopyBoneTransforms(points, kPushBones, kPushBoneCount, actor->GetSlot(), actor->GetRole()) !=
        kPushBoneCount) {
        return false;
    }
    const ZK::Math::Vector3& wall = actor->GetNearestSurface().normal;
    std::int32_t deepest = 0;
    // Picks the bone with the smallest projection on the wall normal, the one farthest against
    // that normal.
    for (std::int32_t i = 1; i < kPushBoneCount; ++i) {
        const float* p = points + 4 * i;
        const float* q = points + 4 * deepest;
        if (p[0] * wall.x + p[2] * wall.z < q[0] * wall.x + q[2] * wall.z) deepest = i;
    }
    const float* p = points + 4 * deepest;
    const ZK::Math::Vector3 point{p[0], p[1], p[2]};
    ZK::Math::Vector3 push{};
    ZK::Math::Vector3 normal{};
    // The first pass is unclamped, so a bone deeper than -24 gives no push at all.
    if (!PushBack(point, false, &push, &normal)) return false;
    // The second pass tests the already pushed point and may add a clamped step and a new normal.
    PushBack({point.x + push.x, point.y, point.z + push.z}, true, &push, &normal);
    ZK::Math::Vector3 position = actor->GetBody()->GetPosition();
    position += push;
    actor->GetBody()->SetPosition(position);
    // The applied push is also recorded as the actor's correction.
    actor->AddCorrection(push);
    // The wall's normal faces the ice; the velocity into it runs against it.
    ResolveActorPairVelocity(actor, nullptr, {-normal.x, -normal.y, -normal.z}, kPushVelocityFactor);
    return true;
}
