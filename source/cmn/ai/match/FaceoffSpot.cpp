// The face-off spot of the restart.
#include "cmn/ai/match/FaceoffSpot.h"

#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/actors/ThinkingBiped.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/penalties/PenaltyCalls.h"
#include "cmn/ai/queries/ActorQueries.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"

#include <cassert>

namespace {

// Sides are 0 for negative x, 1 for centre and 2 for positive x. Rows run from 0 at the negative
// end to 4 at the positive end, with 2 as centre ice.
constexpr std::uint8_t kFaceoffSideCentre = 1;
constexpr std::uint8_t kFaceoffRowCentre = 2;

struct FaceoffPoint {
    float x, z;
};

FaceoffPoint PositionOf(const CAIObject* actor)
{
    // A missing actor or body reads as the origin, which puts it on side 2 and the positive half.
    if (!actor || !actor->GetBody()) return {0.0f, 0.0f};
    const ZK::Math::Vector3& position = actor->GetBody()->GetPosition();
    return {position.x, position.z};
}

FaceoffPoint PuckPoint() { return PositionOf(g_aiPuck); }

// x exactly 0 falls on side 2.
std::uint8_t SideFromX(float x) { return x < 0.0f ? 0 : 2; }

// The persons are thinking bipeds; the puck and the nets are not.
const tThinkingBiped* AsBiped(const CAIObject* actor)
{
    return actor && actor->IsPerson() ? static_cast<const tThinkingBiped*>(actor) : nullptr;
}

// The first reference actor is the net the actor's team attacks, the second
// the one it defends; a missing net counts as lying at z = 0.
bool FirstReferenceAtPositiveEnd(const tThinkingBiped* actor)
{
    return PositionOf(actor ? actor->GetAttackedNet() : nullptr).z >= 0.0f;
}

bool SecondReferenceAtPositiveEnd(const tThinkingBiped* actor)
{
    return PositionOf(actor ? actor->GetOwnNet() : nullptr).z >= 0.0f;
}

const tThinkingBiped* TeamCoach(std::int32_t team)
{
    // Any team other than 1 maps to team 0's coach slot.
    return AsBiped(GetActorBySlot(kFirstCoachSlot + (team == 1 ? 1 : 0)));
}

// A missing actor counts as not attacking the positive end.
bool EndByteOf(const tThinkingBiped* actor) { return actor && actor->AttacksPositiveEnd(); }

// The row of an actor's point along the rink, by its team's end.
std::uint8_t RowByDepth(float z, bool endByte)
{
    // Beyond the positive blue line the row is 4 unless endByte is set. For example, an actor deep
    // at the positive end with endByte true gets row 3, and without it row 4. Beyond the negative
    // blue line the row is 0 only with endByte set, otherwise 1.
    if (z > kBlueLineDepth) return endByte ? 3 : 4;
    if (z > 0.0f) return 3;
    if (z > -kBlueLineDepth) return 1;
    return endByte ? 0 : 1;
}

std::uint8_t EndRow(bool positive) { return positive ? 4 : 0; }
std::uint8_t NeutralRow(bool positive) { return positive ? 3 : 1; }

struct FaceoffSpot {
    std::uint8_t side, row;
};

FaceoffSpot SpotOfOrdinaryStoppage()
{
    // Precedence runs penalty shot or shootout first, then a current puck controller, then the
    // puck's own depth.
    const FaceoffPoint puck = PuckPoint();
    if (IsPenaltyShotOrShootout())
        return {SideFromX(puck.x), EndRow(FirstReferenceAtPositiveEnd(TeamCoach(GetShootoutTeam())))};
    if (const CAIObject* controller = g_matchAIGlobals.puckController) {
        const FaceoffPoint at = PositionOf(controller);
        return {SideFromX(at.x), RowByDepth(at.z, EndByteOf(AsBiped(controller)))};
    }
    std::uint8_t row = 4;
    // A boundary value takes the row above. A puck at z = 0 gets row 3, and one exactly on the
    // positive blue line gets row 4.
    if (puck.z < -kBlueLineDepth)
        row = 0;
    else if (puck.z < 0.0f)
        row = 1;
    else if (puck.z < kBlueLineDepth)
        row = 3;
    return {SideFromX(puck.x), row};
}

// Reasons 10 and 12: the spot follows who touched the puck last.
FaceoffSpot SpotOfLastTouch(const tThinkingBiped* last)
{
    const CAIObject* toucher = GetActorBySlot(GetLastTouchIndex());
    // When a goalie touched the puck last, the row is the end zone of the goalie's own net and the
    // side follows the puck. Otherwise both side and row follow the last controller.
    if (toucher && toucher->GetKind() == kActorKindGoalie)
        return {SideFromX(PuckPoint().x), EndRow(SecondReferenceAtPositiveEnd(AsBiped(toucher)))};
    const FaceoffPoint at = PositionOf(last);
    return {SideFromX(at.x), RowByDepth(at.z, EndByteOf(last))};
}

FaceoffSpot SpotOfCall(const tThinkingBiped* last)
{
    const std::uint8_t call = g_matchAIGlobals.pendingCall;
    // A carrier slot of 0 or more means the puck is carried, which takes the neutral-row branch
    // below.
    const bool carried = g_aiPuck && g_aiPuck->GetCarrierSlot() >= 0;
    if (call != kNoPendingCall && !carried) {
        const bool endByte = EndByteOf(last);
        // The first team's call gives an end row, 0 with endByte set and 4 without. Other calls
        // give the neutral row on the same side of the rink.
        const std::uint8_t row = call == kPendingCallFirstTeam ? (endByte ? 0 : 4) : (endByte ? 1 : 3);
        return {SideFromX(PositionOf(last).x), row};
    }
    const FaceoffPoint puck = PuckPoint();
    return {SideFromX(puck.x), NeutralRow(puck.z >= 0.0f)};
}

// Reason 15: the end of the net that was knocked off compared with the end
// the calling team attacks.
FaceoffSpot SpotOfMovedNet()
{
    const FaceoffPoint puck = PuckPoint();
    // d defaults to the puck's half. The first net found moving (speed above 0), checked in order
    // 0 then 1, replaces it with that net's rink-half sign.
    float d = puck.z >= 0.0f ? 1.0f : -1.0f;
    for (std::int32_t n = 0; n < 2; ++n) {
        const tNet* net = GetNet(n);
        if (net && net->GetBody() && net->GetBody()->GetSpeed() > 0.0f) {
            d = GetRinkHalfSign(net);
            break;
        }
    }
    const float e = FirstReferenceAtPositiveEnd(TeamCoach(g_refereeCallRecord.team)) ? 1.0f : -1.0f;
    // When the moved net's end differs from the end the calling team attacks, the face-off is in
    // that end zone; otherwise it is at the neutral spot of that half.
    return {SideFromX(puck.x), d != e ? EndRow(d >= 0.0f) : NeutralRow(d >= 0.0f)};
}

FaceoffSpot SpotOfReason(const CTeamAI* teamAI, std::int32_t reason)
{
    // These reasons return centre ice before any actor or puck is read.
    if (IsShootout() || reason == kStoppagePeriodEnd || reason == kStoppageGoal || reason == kStoppagePenaltyShot)
        return {kFaceoffSideCentre, kFaceoffRowCentre};
    const tThinkingBiped* last = AsBiped(g_matchAIGlobals.lastPuckController);
    const FaceoffPoint puck = PuckPoint();
    switch (reason) {
    case 6: {
        const bool positive = SecondReferenceAtPositiveEnd(last);
        // A null last controller gives no power play. Its missing net reads as z = 0, which counts
        // as the positive end.
        const bool powerPlay = last && GetPenalizedCount(1 - last->GetTeam()) > 0;
        return {SideFromX(puck.x), powerPlay ? NeutralRow(positive) : EndRow(positive)};
    }
    case 7:
        return SpotOfCall(last);
    case 8:
        assert(teamAI);
        // In release builds, a missing team AI falls back to team 0.
        return {SideFromX(puck.x), EndRow(SecondReferenceAtPositiveEnd(TeamCoach(teamAI ? teamAI->GetTeamIndex() : 0)))};
    case 10:
    case 12:
        return SpotOfLastTouch(last);
    case 14:
        return {SideFromX(puck.x), EndRow(puck.z >= 0.0f)};
    case 15:
        return SpotOfMovedNet();
    default:
        return SpotOfOrdinaryStoppage();
    }
}

}  // namespace

void ChooseFaceoffSpot(const CTeamAI* teamAI, std::int32_t reason)
{
    const FaceoffSpot spot = SpotOfReason(teamAI, reason);
    // Side and row are written separately into the shared face-off record.
    g_matchAIGlobals.faceoff.side = spot.side;
    g_matchAIGlobals.faceoff.row = spot.row;
}
