// The skaters' option scores.
#include "cmn/ai/skaterterms/OptionScores.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterterms/ThreatTerms.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/RectangleClip.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/ai/tuning/AITuning.h"

#include <cassert>

namespace {

// Carrier options stay barred for this many AI frames after the face-off record's time.
constexpr std::int32_t kOptionsFaceoffFrames = 30;
constexpr float kOptionBarred = -9999.0f;
// The goal crease box that a pass for option 4 may not cross.
constexpr float kCreaseHalfWidth = 288.0f;
constexpr float kCreaseNear = 3888.0f;
constexpr float kCreaseFar = 4368.0f;
constexpr float kCrowdedSurfaceRange = 720.0f;

// The index is kind x kPositionOptions + option + shift. For example, kind 2, option 3 and shift 0
// with six options give 14. With shift 1, option 5 reads the next kind's first entry, which only
// the table-size test bounds.
float TableEntry(const float (&table)[CAITuning::kPositionTableSize], const PlayerAI& record, std::int32_t option,
                 std::int32_t shift)
{
    const std::int32_t kind = record.GetPlayer()->GetRoleRecord().positionCode;
    const std::int32_t index = kind * CAITuning::kPositionOptions + option + shift;
    // Kind and option are both checked as non-negative, so the index cannot be negative; only its
    // top end needs the size test.
    if (kind < 0 || option < 0 || option >= CAITuning::kPositionOptions || index >= CAITuning::kPositionTableSize) {
        return 0.0f;
    }
    return table[index];
}

// Every skater scored here must carry a PlayerAI record; the assert is the only check.
const PlayerAI& RecordOf(const tCanSkate* actor)
{
    const PlayerAI* record = actor->GetPlayerAI();
    assert(record);
    return *record;
}

std::int32_t OctantTo(const tCanSkate* from, const CAIObject* to)
{
    return GetOctantToPoint(from, to->GetBody()->GetPosition());
}

// The first player of the team's list.
const tPlayer* FirstOfTeamList(const tCanSkate* actor, std::int32_t list)
{
    const CTeamLineup* lineup = GetTeamLineup(actor->GetTeam());
    return lineup ? lineup->GetPlayerList().GetFirst(list) : nullptr;
}

// Walks list 0 and compares squared XZ distances with the squared range, so no square root is
// taken. The receiver himself is skipped.
bool HasTeammateNear(const tPlayer* receiver)
{
    const CTeamLineup* lineup = GetTeamLineup(receiver->GetTeam());
    if (!lineup) return false;
    const float range = g_aiTuning.receiverTeammateRange;
    for (tPlayer* mate = lineup->GetPlayerList().GetFirst(0); mate; mate = mate->GetListNode(0).next) {
        if (mate != receiver && ActorDistanceSqXZ(receiver, mate) < range * range) return true;
    }
    return false;
}

// Highest for octant 0, falling evenly for 1/7 and then 2/6; octants 3 to 5 give nothing.
float CarrierBaseByOctant(std::int32_t octant)
{
    switch (octant) {
    case 0: return 10.5f;
    case 1:
    case 7: return 10.0f;
    case 2:
    case 6: return 9.5f;
    default: return 0.0f;
    }
}

// Unlike the carrier's base, this term is never zero: it runs from 9.2 at octant 0 down to 7.5 at
// octant 4.
float ReceiverTermByOctant(std::int32_t octant)
{
    switch (octant) {
    case 0: return 9.2f;
    case 1:
    case 7: return 9.0f;
    case 2:
    case 6: return 8.7f;
    case 3:
    case 5: return 8.2f;
    default: return 7.5f;
    }
}

}  // namespace

float PositionTable(const PlayerAI& record, std::int32_t option)
{
    // AbsF makes either goal line count.
    const bool puckBeyondGoalLine = g_aiPuck && AbsF(g_aiPuck->GetBody()->GetPosition().z) > kGoalLineDepth;
    if (!IsPuckCarrier(record.GetPlayer()) && record.GetOwnFrameZ() > kBlueLineDepth && puckBeyondGoalLine) {
        return 0.0f;
    }
    return TableEntry(g_aiTuning.positionOptionTable, record, option, 0);
}

float PositionTableB(const PlayerAI& record, std::int32_t option)
{
    return TableEntry(g_aiTuning.positionOptionTableB, record, option, 0);
}

float PositionTableC(const PlayerAI& record, std::int32_t option)
{
    return TableEntry(g_aiTuning.positionOptionTableC, record, option, 1);
}

float CarrierOptionScore(std::int32_t option, const tPlayer* actor)
{
    // A barred score is returned before any record is read, so a face-off blocks every option
    // alike.
    if (g_matchRecord.frameCounter - g_matchAIGlobals.faceoff.time < kOptionsFaceoffFrames) return kOptionBarred;
    const PlayerAI& record = RecordOf(actor);
    float c = PositionTable(record, option) + ThreatScore(actor);
    const float depth = record.GetOwnFrameZ();
    if (depth < kBlueLineDepth) {
        const std::uint16_t word = g_matchAIGlobals.comparisonWord;
        // The word's bytes are compared as unsigned values. For example, 0x0302 (high 3 above low
        // 2) earns the bonus, while 0x0203, or any word with a zero high byte, costs 50.
        const std::uint8_t high = static_cast<std::uint8_t>(word >> 8), low = static_cast<std::uint8_t>(word);
        c += high != 0 && high > low ? SituationBonus(record) : -50.0f;
    }
    const float f = ManpowerFactor(actor);
    const float k = g_aiTuning.carrierWeight;
    if (f <= 1.0f) {
        const std::int32_t style = GetPlayStyleSetting();
        // This returns before play style 1's corner penalty. For example, f 1, k 1 and c 60 give
        // 20.
        if (style == 2 && depth < 0.0f) return k * f * (c - 40.0f);
        if (style == 1) c += CornerLateralPenalty(record);
    }
    return f * c * k;
}

float CarrierSkillScore(const tPlayer* actor)
{
    float score = 100.0f * RatingBlendB(actor);
    if (!IsPuckCarrier(actor)) return score;
    // The 1.1 applies before the hand-off multiplier. For example, a blend of 0.8 with ability 0.4
    // gives 80 x 1.1 x 1.2 = 105.6.
    if (actor->HasModeBit() && FirstOfTeamList(actor, 0) == actor) score *= 1.1f;
    return score * (1.0f + 0.5f * actor->GetHandOffAbility());
}

float SupportScore(std::int32_t option, const tPlayer* actor)
{
    return (ThreatScore(actor) + PositionTable(RecordOf(actor), option)) * RatingBlendC(actor);
}

float ReceiverOptionScore(std::int32_t option, tPlayer* receiver, const tPlayer* carrier)
{
    const ZK::Math::Vector3& from = carrier->GetBody()->GetPosition();
    const ZK::Math::Vector3& to = receiver->GetBody()->GetPosition();
    if (option == 4) {
        // In both boxes the first z is the one farther up the z axis (4368 and -3888), so the two
        // ends stay mirror images.
        const RinkRect crease = receiver->AttacksPositiveEnd()
                                    ? RinkRect{-kCreaseHalfWidth, kCreaseFar, kCreaseHalfWidth, kCreaseNear}
                                    : RinkRect{-kCreaseHalfWidth, -kCreaseNear, kCreaseHalfWidth, -kCreaseFar};
        // Any result other than -1 counts as the pass touching the crease box.
        if (ClipSegmentToRectangle(from.x, from.z, to.x, to.z, crease) != -1) return 0.0f;
    }
    const PlayerAI& record = RecordOf(receiver);
    float f = PositionTableB(record, option) + ReceiverAngleScore(receiver, carrier, option) - ThreatScore(receiver) -
              DistanceFalloff(receiver, carrier);
    const float depth = record.GetOwnFrameZ();
    bool limited = true;
    float limit = 0.0f;
    // Example for option 3: a receiver at depth 1500 sets a limit of 2700, and a carrier deeper
    // than 2700 zeroes the score at the end.
    if (option == 3) {
        if (depth < kBlueLineDepth) return 0.0f;
        limit = depth + 1200.0f;
    } else if (option == 4 || option == 5) {
        if (IsCheckPairInRange(record, carrier)) f -= 2.0f;
        limit = depth + 312.0f;
    } else {
        if (depth < kBlueLineDepth) return 0.0f;
        limited = false;
    }
    // The carrier's own-frame depth is tested against the receiver's limit; the unlimited options
    // skip this.
    if (limited && RecordOf(carrier).GetOwnFrameZ() > limit) f = 0.0f;
    return RatingBlendB(receiver) * f;
}

float ReceiverAngleScore(tPlayer* receiver, const tPlayer* carrier, std::int32_t option)
{
    const std::int32_t kind = RecordOf(receiver).GetAreaCode();
    const std::int32_t towardsNet = GetOctantToAttackedNet(receiver);
    // Octants 0 to 2, 6 and 7 count as facing the net; only 3 to 5 do not.
    const bool facingNet = towardsNet <= 2 || towardsNet >= 6;
    if ((kind == 11 || kind == 14) && facingNet) return 0.0f;
    float score = CarrierBaseByOctant(OctantTo(carrier, receiver)) + ReceiverTermByOctant(OctantTo(receiver, carrier));
    if (option >= 3 && option <= 5) {
        // The ahead test runs first, so 0.96 applies only to octants 2 or 6 that are not also
        // ahead.
        if (IsAheadOctant(towardsNet)) {
            score *= 0.92f;
        } else if (towardsNet == 2 || towardsNet == 6) {
            score *= 0.96f;
        }
    }
    // The crowding penalty needs all three: inside both blue lines, a teammate within range and a
    // wall within 720.
    if (AbsF(receiver->GetBody()->GetPosition().z) < kBlueLineDepth && HasTeammateNear(receiver) &&
        receiver->IsNearSurface(kCrowdedSurfaceRange)) {
        score -= 10.0f;
    }
    return score;
}
