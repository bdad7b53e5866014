// Assisted checking.
#include "cmn/ai/pcai/AssistedChecks.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/Player.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/checking/CheckStarts.h"
#include "cmn/ai/match/MatchAI.h"
#include "cmn/ai/math/ScalarMath.h"
#include "cmn/ai/playerai/PlayerAI.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterterms/ThreatTerms.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactics/CheckLane.h"
#include "cmn/ai/tactics/ThreatCount.h"
#include "cmn/ai/team/TeamLineup.h"
#include "cmn/ai/tuning/AITuning.h"

namespace {

// The source tag passed with every AIRand draw in this file.
constexpr const char* kAssistedCheckSource = "source/cmn/ai/pcai";
// FindCheckTarget's filters: a candidate must be more than 480 from the puck, more than 48 deeper
// than the actor and more than 480 apart across the rink.
constexpr float kCheckTargetPuckRange = 480.0f;
constexpr float kCheckTargetDepthLead = 48.0f;
constexpr float kCheckTargetLateralGap = 480.0f;
// Above this many assisted checks an immediate threat may hold one back.
constexpr std::int32_t kAssistCheckThreatCount = 10;
// The line-up's list the target search walks: the depth order.
constexpr std::int32_t kCheckTargetList = 0;
// The middle and far radii are indexed by 1 for a goalie and 0 for anyone else, so a goalie gets
// the smaller 720 and 1344.
constexpr float kCheckZoneNear = 192.0f;
constexpr float kCheckZoneMiddle[2] = {864.0f, 720.0f};
constexpr float kCheckZoneFar[2] = {1920.0f, 1344.0f};

// An actor without a player AI record never counts as threatened.
bool IsImmediatelyThreatened(const tCanSkate* actor)
{
    const PlayerAI* record = actor->GetPlayerAI();
    return record && HasImmediateThreat(*record);
}

// What both decisions answer before they look at targets and draws.
constexpr std::int32_t kAssistCheckUndecided = -1;

// A busy actor gets nothing and the skills mini-game always goes to MiniGameCheck. Only the
// undecided answer lets a caller go on to its own target search and draws.
std::int32_t AssistCheckPreamble(tCanSkate* actor)
{
    if (!IsActorUnengaged(actor)) return kAssistCheckNothing;
    if (IsSkillsMiniGame()) return MiniGameCheck(actor);
    return kAssistCheckUndecided;
}

}  // namespace

// The capped decision compares it with its caps; nothing in this file changes it.
std::int32_t g_assistedCheckCounter = 0;

tPlayer* FindCheckTarget(const tCanSkate* actor)
{
    const CTeamLineup* lineup = GetTeamLineup(actor->GetTeam());
    const PlayerAI* own = actor->GetPlayerAI();
    if (!lineup || !own) return nullptr;
    tPlayer* target = nullptr;
    const CTeamPlayerList& list = lineup->GetPlayerList();
    // Each candidate that passes every filter overwrites target, so the last match in depth order
    // wins, not the first. FindNext keeps non-skaters out of the walk.
    for (tPlayer* candidate = CTeamPlayerList::FindNext(list.GetFirst(kCheckTargetList), kCheckTargetList,
                                                        CTeamPlayerList::kFilterSkaters);
         candidate; candidate = CTeamPlayerList::FindNext(candidate->GetListNode(kCheckTargetList).next,
                                                          kCheckTargetList, CTeamPlayerList::kFilterSkaters)) {
        if (candidate == actor) continue;
        const PlayerAI* record = candidate->GetPlayerAI();
        if (!record) continue;
        // The puck distance comes from the candidate's by-puck list node.
        if (candidate->GetListNode(tPlayer::kListByPuck).distance <= kCheckTargetPuckRange) continue;
        if (!candidate->CanPlayPuck()) continue;
        // Own-frame depths: with the actor at z 100, a candidate at 148 leads by exactly 48 and is
        // skipped, while one at 149 passes.
        if (record->GetOwnFrameZ() - own->GetOwnFrameZ() <= kCheckTargetDepthLead) continue;
        if (AbsF(record->GetOwnFrameX() - own->GetOwnFrameX()) <= kCheckTargetLateralGap) continue;
        // The lane test uses the actor's attacking direction, not the candidate's.
        if (IsInCheckLane(candidate->GetBody()->GetPosition(), actor->AttacksPositiveEnd())) continue;
        target = candidate;
    }
    return target;
}

std::int32_t AssistCheckDecision(tCanSkate* actor)
{
    if (const std::int32_t early = AssistCheckPreamble(actor); early != kAssistCheckUndecided) return early;
    if (tPlayer* target = FindCheckTarget(actor)) {
        // With a target, a failed draw returns nothing; the body-check branch below is not tried
        // as a fallback.
        if (AIRand(100, kAssistedCheckSource) >= g_aiTuning.checkChance) return kAssistCheckNothing;
        CheckPlayer(actor, target);
        return kAssistCheckStarted;
    }
    // The draw is taken before the threat test, so it is always consumed. An immediate threat then
    // forces the body check whatever the draw.
    if (AIRand(100, kAssistedCheckSource) < g_aiTuning.bodyCheckChance || IsImmediatelyThreatened(actor)) {
        TryBodyCheck(actor, nullptr, nullptr, 0.0f);
        return kAssistCheckStarted;
    }
    return kAssistCheckNothing;
}

std::int32_t AssistCheckDecisionCapped(tCanSkate* actor)
{
    if (const std::int32_t early = AssistCheckPreamble(actor); early != kAssistCheckUndecided) return early;
    // Strictly greater: with a cap of 5, a counter of 5 still proceeds and 6 is held.
    if (g_assistedCheckCounter > g_aiTuning.assistCheckCap) return kAssistCheckHeld;
    const bool threatened = IsImmediatelyThreatened(actor);
    // Because && short-circuits, the draw happens only when the counter is above 10 and the actor
    // is threatened. The random sequence therefore differs from the uncapped decision.
    if (g_assistedCheckCounter > kAssistCheckThreatCount && threatened &&
        AIRand(100, kAssistedCheckSource) < g_aiTuning.assistCheckSecondCap) {
        return kAssistCheckHeld;
    }
    tPlayer* target = FindCheckTarget(actor);
    // Unlike the uncapped decision, an immediate threat cancels the check here, and there is no
    // body-check path without a target.
    if (!target || threatened) return kAssistCheckNothing;
    if (AIRand(100, kAssistedCheckSource) >= g_aiTuning.checkChance) return kAssistCheckNothing;
    CheckPlayer(actor, target);
    return kAssistCheckStarted;
}

std::int32_t MiniGameCheck(tCanSkate* actor)
{
    const ZK::Math::Vector3& p = actor->GetBody()->GetPosition();
    // The aim point takes the signs of the actor's position. An actor at x -300, z 500 aims at
    // (-miniGameCheckTargetX, 0, kBlueLineDepth).
    const ZK::Math::Vector3 towards{SignF(p.x) * g_aiTuning.miniGameCheckTargetX, 0.0f,
                                    SignF(p.z) * kBlueLineDepth};
    TryBodyCheck(actor, nullptr, &towards, g_aiTuning.miniGameCheckPower);
    return kAssistCheckStarted;
}

void SetMiniGameCheckZones()
{
    // Each team's players are counted against the other team, team 1 - team.
    for (std::int32_t team = 0; team < 2; ++team) {
        const CTeamLineup* lineup = GetTeamLineup(team);
        const CTeamLineup* opponents = GetTeamLineup(1 - team);
        if (!lineup || !opponents) continue;
        // The walk follows next without the skater filter, so goalies get threat sets too, with
        // their smaller radii.
        for (tPlayer* player = lineup->GetPlayerList().GetFirst(kCheckTargetList); player;
             player = player->GetListNode(kCheckTargetList).next) {
            PlayerAI* record = player->GetPlayerAI();
            if (!record) continue;
            const std::int32_t goalie = player->GetKind() == kActorKindGoalie ? 1 : 0;
            std::uint8_t zones[kThreatCountSets];
            CountThreatsAround(player, opponents, zones, kCheckZoneNear, kCheckZoneMiddle[goalie], kCheckZoneFar[goalie]);
            // CountThreatsAround fills one byte per threat set, and each byte is copied into the
            // player's record.
            for (std::int32_t set = 0; set < kThreatCountSets; ++set) record->SetThreatOctants(set, zones[set]);
        }
    }
}
