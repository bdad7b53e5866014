// The skaters' decision terms.
#include "cmn/ai/skaterterms/ThreatTerms.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/ai/tuning/AITuning.h"

#include <cassert>
#include <initializer_list>

namespace {

// Threat bits besides the front ones: the sides, and behind.
constexpr std::uint8_t kThreatSides = 0x44;
// Together with kThreatFront these split the first mask's eight octant bits into three separate
// groups, so ThreatOf adds each group's weight at most once.
constexpr std::uint8_t kThreatBehind = 0x38;
// Front plus sides (0x83 | 0x44): every octant bit except the three behind.
constexpr std::uint8_t kThreatImmediate = 0xC7;

// Each skater of difference moves ManpowerFactor by this step.
constexpr float kManpowerStep = 0.35f;

// Adds a group's weight once when any of its bits is set, however many are set; e.g. mask 0x85
// (two front bits and one side bit) gives front + sides.
float ThreatOf(std::uint8_t mask, float front, float sides, float behind)
{
    float score = 0.0f;
    if (mask & kThreatFront) score += front;
    if (mask & kThreatSides) score += sides;
    if (mask & kThreatBehind) score += behind;
    return score;
}

// Averages the attribute factors of the listed rating numbers; every caller here passes a
// non-empty list.
float MeanRating(const tPlayer* actor, std::initializer_list<std::int32_t> ratings)
{
    float sum = 0.0f;
    for (std::int32_t n : ratings) sum += actor->GetAttributeFactor(n);
    return sum / static_cast<float>(ratings.size());
}

bool IsRecordOwnerCarrier(const PlayerAI& record) { return IsPuckCarrier(record.GetPlayer()); }

// Play style 0: settings bits 0x1800 clear.
bool IsPlayStyleZero() { return GetPlayStyleSetting() == 0; }

// The shot-side offset of a point at distance d.
void OffsetShotSide(const tPlayer* actor, float d, ZK::Math::Vector3* point)
{
    // The offset grows by 1056 for every 2880 of distance: e.g. d = 1440 gives 168 + 528 = 696.
    const float offset = 168.0f + d * 0.00034722223f * 1056.0f;
    // The side flips when exactly one of the hand test and the attack-end flag holds.
    const bool towardsNegative = actor->HandTest() != actor->AttacksPositiveEnd();
    point->x += towardsNegative ? -offset : offset;
}

}  // namespace

float ThreatScore(const tCanSkate* actor)
{
    const PlayerAI* record = actor->GetPlayerAI();
    if (!record) return 0.0f;
    // E.g. mask 0 with a front bit and a behind bit, and mask 1 with a front bit, scores 15 + 7 +
    // 2.75 = 24.75.
    return ThreatOf(record->GetThreatOctants(0), 15.0f, 8.0f, 7.0f) +
           ThreatOf(record->GetThreatOctants(1), 2.75f, 2.0f, 0.5f);
}

bool HasImmediateThreat(const PlayerAI& record) { return (record.GetThreatOctants(0) & kThreatImmediate) != 0; }

float ManpowerFactor(const tCanSkate* actor)
{
    const CTeamAI* own = GetTeamAI(actor->GetTeam());
    // The opposing team is found by swapping team numbers 0 and 1.
    const CTeamAI* other = GetTeamAI(actor->GetTeam() == 0 ? 1 : 0);
    assert(own && other);
    const std::int32_t difference = other->GetSkatersOnIce() - own->GetSkatersOnIce();
    // E.g. four own skaters against five gives 1.35; five against four gives 0.65.
    return 1.0f + kManpowerStep * static_cast<float>(difference);
}

float CornerLateralPenalty(const PlayerAI& record)
{
    // Only a lateral position below 0 can draw a penalty.
    if (record.GetOwnFrameX() >= 0.0f) return 0.0f;
    switch (GetPlayStyleSetting()) {
    case 1: return -20.0f;
    case 2: return -40.0f;
    default: return 0.0f;
    }
}

float SituationBonus(const PlayerAI& record)
{
    if (!IsRecordOwnerCarrier(record)) return 0.0f;
    const std::int32_t kind = record.GetAreaCode();
    // Kind 10 counts only under play style 0; kinds outside 7 to 14 give nothing.
    if ((kind >= 7 && kind <= 9) || (kind == 10 && IsPlayStyleZero())) return 7.0f;
    if (kind >= 11 && kind <= 14) return 5.0f;
    return 0.0f;
}

float SituationWeight(const PlayerAI& record)
{
    const std::int32_t kind = record.GetAreaCode();
    if (kind >= 0 && kind <= 9) return 15.0f;
    const tCanSkate* owner = record.GetPlayer();
    // The goalie case needs the record's owner; a record without one gets 0 here.
    if (kind == 11 && owner && owner->GetKind() == kActorKindGoalie && IsPlayStyleZero()) return 10.0f;
    return 0.0f;
}

bool HasOctantFlag(const PlayerAI& record, std::int32_t n) { return (record.GetThreatOctants(0) & OctantBit(n)) != 0; }

bool HasOctantFlag2(const PlayerAI& record, std::int32_t n) { return (record.GetThreatOctants(1) & OctantBit(n)) != 0; }

bool IsBeyondStickRange(const tPlayer* actor)
{
    const float gap = actor->GetDistanceToOpponent() - 144.0f;
    const float reach = 23.0f * actor->GetBody()->GetSpeed();
    // E.g. at speed 10 the reach is 230, so the opponent must be between 374 and 950 away.
    if (!(gap > reach && gap < reach + 576.0f)) return false;
    // Standing at or beyond the depth limit rules the test out before the octant is read.
    if (AbsF(actor->GetBody()->GetPosition().z) >= kNetAheadZLimit) return false;
    return GetOctantToAttackedNet(actor) == 0;
}

float SpeedBoostFactor(const tCanSkate* actor)
{
    const float speed = actor->GetBody()->GetSpeed();
    if (speed <= 40.0f) return 1.0f;
    // Rises linearly, e.g. speed 55 gives 1.25, and meets the 1.5 cap at speed 70.
    if (speed <= 70.0f) return 1.0f + (speed - 40.0f) / 60.0f;
    return 1.5f;
}

float DistanceFalloff(const tCanSkate* actor, const tCanSkate* other)
{
    const float d = ActorDistanceXZ(actor, other) - 552.0f;
    if (d < 0.0f) return 10.0f;
    // This is (d - 1680) / 1680 x 5: d = 0 gives -5, d = 1680 gives 0 and d = 3360 gives 5. The
    // result is therefore negative from 552 to 2232 apart and 10 when they are closer than 552.
    return (d - 1680.0f) * 0.0005952381f * 5.0f;
}

float RatingBlendA(const tPlayer* actor) { return MeanRating(actor, {4, 5, 6, 7}) * 0.05f + 0.95f; }

float RatingBlendB(const tPlayer* actor) { return MeanRating(actor, {4, 5, 6, 7, 8, 10}) * 0.05f + 0.95f; }

float RatingBlendC(const tPlayer* actor) { return actor->GetAttributeFactor(8) * 0.07f + 0.93f; }

float Max3(float a, float b, float c) { return MaxF(MaxF(a, b), c); }

bool ShotRangeTest(bool flag, const tPlayer* actor)
{
    assert(g_aiPuck);
    // The flag only picks the threshold; the distance measured is the puck's to the net the actor
    // attacks, not the actor's.
    return ActorDistanceXZ(g_aiPuck, actor->GetAttackedNet()) > (flag ? 1680.0f : 1200.0f);
}

std::int32_t ChooseApproachCode(const tPlayer* actor)
{
    const float d = actor->GetDistanceToOpponent();
    // The distance checks come first, so the puck is needed only beyond 1440.
    if (d <= 768.0f) return kApproachClose;
    if (d <= 1440.0f) return kApproachNear;
    assert(g_aiPuck);
    const std::int32_t octant = GetOctantToPoint(actor, g_aiPuck->GetBody()->GetPosition());
    return octant <= 3 || octant == 7 ? kApproachPuckAhead : kApproachNone;
}

void EvaluateDepthOption(const tPlayer* actor, DepthOption* option)
{
    const PlayerAI* record = actor->GetPlayerAI();
    assert(record);
    const float depth = record->GetOwnFrameZ();
    // Shallower than the blue line, the kind follows the sign of the depth and nothing else is
    // weighed.
    if (depth < kBlueLineDepth) {
        option->kind = depth < 0.0f ? 1 : 2;
        option->weight = record->GetPlayKind() ? 0.1f : 0.22f;
        return;
    }
    // x is the distance beyond 768; e.g. a distance of 2208 gives x = 1440.
    const float x = MaxF(actor->GetDistanceToOpponent() - 768.0f, 0.0f);
    // The weight is reset first, so every non-carrier, and a carrier who has just entered, weighs
    // 0.
    option->weight = 0.0f;
    if (IsPuckCarrier(actor)) {
        const ZK::Math::Vector3& p = actor->GetBody()->GetPosition();
        // This is the point on his nearer blue line, level with him; its octant tells whether he
        // faces that line.
        const std::int32_t towardsLine = GetOctantToPoint(actor, {p.x, 0.0f, SignF(p.z) * kBlueLineDepth});
        const bool justEntered = IsBeyondAttackingBlueLine(actor) &&
                                 AbsF(p.z) - kBlueLineDepth < 576.0f &&
                                 IsAheadOctant(towardsLine);
        // This is x / 7200: e.g. x = 1440 weighs 0.2.
        if (!justEntered) option->weight = x * 0.00013888889f;
    }
    const float t = x * 0.00026041668f - 0.375f;
    // With t = x / 3840 - 0.375, the test amounts to mean(4,5) - mean(6,7) > 2t. At x = 768, t =
    // -0.175, so the kind is 1 unless ratings 6 and 7 lead by 0.35 or more. At x = 1536, t =
    // 0.025, so ratings 4 and 5 must lead by more than 0.05.
    const bool hold = x < 768.0f || MeanRating(actor, {4, 5}) - t > t + MeanRating(actor, {6, 7});
    option->kind = hold ? 1 : 2;
}

float InterceptChance(const tPlayer* actor, const tCanSkate* target)
{
    const float w = g_aiTuning.interceptWeight;
    // E.g. w = 0.5 and a rating 8 of 0.6 give 0.5 + 0.4 x 0.5 = 0.7 of the target side's intercept
    // value.
    float chance = g_aiTuning.PassIntercept(target->GetTeam()) * (w + (1.0f - actor->GetAttributeFactor(8)) * (1.0f - w));
    // Both human-control factors can apply together; the clamp then keeps the product within [0,
    // 1].
    if (!actor->IsComputerControlled()) chance *= 0.67f;
    if (!target->IsComputerControlled()) chance *= 1.5f;
    return Clamp(chance, 0.0f, 1.0f);
}

void ShotSideOffset(const tPlayer* actor, ZK::Math::Vector3* point)
{
    ShotSideOffsetAtDistance(actor, actor->GetDistanceToOpponent(), point);
}

void ShotSideOffsetFromPuck(const tPlayer* actor, ZK::Math::Vector3* point)
{
    assert(g_aiPuck);
    const CAIObject* carrier = GetActorBySlot(g_aiPuck->GetCarrierSlot());
    // A carried puck is aimed from its carrier's position rather than from the puck body.
    const CAIObject* source = carrier ? carrier : g_aiPuck;
    *point = source->GetBody()->GetPosition();
    // The distance used is the actor's distance to that source, not to the net.
    OffsetShotSide(actor, ActorDistanceXZ(actor, source), point);
}

void ShotSideOffsetAtDistance(const tPlayer* actor, float distance, ZK::Math::Vector3* point)
{
    const tNet* net = actor->GetAttackedNet();
    assert(net);
    *point = net->GetBody()->GetPosition();
    OffsetShotSide(actor, distance, point);
}

std::int32_t CountNearbyAttackers(const tCanSkate* actor)
{
    const CTeamLineup* lineup = GetTeamLineup(actor->GetTeam());
    if (!lineup) return 0;
    std::int32_t count = 0;
    // Walks the lineup's list 0 through FindNext with the skater filter, each step starting from
    // the previous player's list node.
    for (tPlayer* player = CTeamPlayerList::FindNext(lineup->GetPlayerList().GetFirst(0), 0,
                                                     CTeamPlayerList::kFilterSkaters);
         player; player = CTeamPlayerList::FindNext(player->GetListNode(0).next, 0, CTeamPlayerList::kFilterSkaters)) {
        const PlayerAI* record = player->GetPlayerAI();
        // A skater without a record counts as depth 0 and so passes the depth test.
        const float depth = record ? record->GetOwnFrameZ() : 0.0f;
        if (player->GetDistanceToOpponent() <= 864.0f && depth < kGoalLineDepth) ++count;
    }
    return count;
}
