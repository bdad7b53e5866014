// The referee's foul decision, penalty codes and penalty-shot award.
#include "cmn/ai/penalties/FoulDecision.h"

#include "cmn/ai/actors/ActorConditions.h"
#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/checking/CheckContacts.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/messages/AIEventDispatcher.h"
#include "cmn/ai/messages/AIPlainMessage.h"
#include "cmn/ai/messages/CallMessages.h"
#include "cmn/ai/puck/PuckReception.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/skaterplay/SkaterPlay.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tactician/SectorHelpers.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/league/gamedata/GameData.h"

#include <cmath>
#include <iterator>

namespace {

constexpr const char* kFoulRandSource = "source/cmn/ai/penalties";

// The penalty level: bits 6-8 of the game settings word.
constexpr std::uint32_t kPenaltyLevelShift = 6;
// The three-bit mask gives levels 0-7; levels 6 and 7 fall outside the six-entry table and
// PenaltyLevelFactor gives them 1.0.
constexpr std::uint32_t kPenaltyLevelMask = 7;
// Level 0 gives factor 0, which DecidePenaltyCall treats as penalties switched off.
constexpr float kPenaltyLevelFactors[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
// No foul is called this many ticks after the face-off stamp.
constexpr std::int32_t kFaceoffFoulGuardTicks = 60;
// The User and Cpu call frequencies at their tuning default.
constexpr float kFoulFrequencyUser = 1.0f;
// Both frequencies are equal, so whether the offender's team has a human controller does not
// change the probability.
constexpr float kFoulFrequencyCpu = 1.0f;
// Every referee strictness value is 0.495; the factor is twice it.
constexpr float kFoulStrictnessFactor = 2.0f * 0.495f;
// Situation factors of the call probability.
constexpr float kPenaltyWorthyHitFactor = 1.25f;
// Applied when the offender's team has fewer skaters on ice than the other team.
constexpr float kShortHandedFoulFactor = 0.25f;
constexpr float kGameModeFoulFactor = 0.95f;
// Game modes 5 to 8, both inclusive, get the 0.95 factor.
constexpr std::uint8_t kFoulFactorGameModeFirst = 5;
constexpr std::uint8_t kFoulFactorGameModeLast = 8;
// Indexed by GetPeriod(); a period outside 0-3 leaves the factor unchanged.
constexpr float kPeriodFoulFactors[] = {1.0f, 0.95f, 0.75f, 0.5f};
// The base severity grows by this for each condition that holds.
constexpr float kSeverityStep = 0.05f;
// The off-puck step for a victim far from the puck is twice the ordinary step.
constexpr float kOffPuckSeverityStep = 0.1f;
// The victim is ahead of the offender by more than this along the rink.
constexpr float kFoulBeyondDistance = 96.0f;
constexpr float kFoulFastVictimSpeed = 40.0f;
constexpr float kFoulFarFromPuck = 384.0f;
// A victim who last took control of the puck counts as far from it only beyond 1536 rather than
// 384.
constexpr float kFoulFarFromPuckLastControl = 1536.0f;

// Penalty-shot conditions of the victim.
constexpr float kPenaltyShotDepthLow = 1684.0f;
// The victim's depth towards his attacked end must lie strictly between these two values.
constexpr float kPenaltyShotDepthHigh = 3888.0f;
constexpr float kPenaltyShotLeastSpeed = 20.0f;
constexpr float kPenaltyShotLaneHalfWidth = 960.0f;
// A foul of team 1 that the draw only just spared is announced.
constexpr float kNearMissRatio = 0.965f;
constexpr std::uint16_t kNearMissFoulMessage = 30;
// The penalty-shot frequency of its slider at its default.
constexpr float kPenaltyShotChance = 1.0f;

// puckCode is used when the victim had or last controlled the puck and offPuckCode otherwise;
// baseSeverity starts the severity sum.
struct FoulKindEntry {
    std::int32_t puckCode;
    std::int32_t offPuckCode;
    float baseSeverity;
};

// Foul kinds 5 to 10; the rest are roughing.
constexpr FoulKindEntry kFoulKinds[] = {
    {29, 29, 0.25f}, {26, 36, 0.55f}, {22, 22, 0.6f}, {25, 34, 0.5f}, {32, 35, 0.4f}, {28, 28, 0.6f},
};
// kFoulKinds[0] is kind 5, so the index is kind - 5.
constexpr std::int32_t kFirstListedFoulKind = 5;
constexpr std::int32_t kInterferenceFoulKind = 11;
// The fallback for any unlisted kind: roughing on the puck, interference off it, and no base
// severity.
constexpr FoulKindEntry kRoughing{kPenaltyReasonRoughing, kPenaltyReasonInterference, 0.0f};
// Kind 11 overrides roughing's zero severity only in BaseSeverity; EvaluateFoulType still gives it
// the roughing codes.
constexpr float kInterferenceBaseSeverity = 0.05f;

const FoulKindEntry& FoulKindOf(std::int32_t kind)
{
    const std::int32_t i = kind - kFirstListedFoulKind;
    // Kind 7 gives i = 2 and the entry {22, 22, 0.6}. Kinds 4 and 11 give i = -1 and i = 6, which
    // fall through to roughing.
    return i >= 0 && i < static_cast<std::int32_t>(std::size(kFoulKinds)) ? kFoulKinds[i] : kRoughing;
}

bool VictimHadPuck(const FoulReport& report)
{
    // The pending puck receiver also counts as having the puck.
    return IsPuckCarrier(report.victim) || g_puckReception.receiver == report.victim;
}

bool VictimLastTookControl(const FoulReport& report) { return g_matchAIGlobals.lastPuckController == report.victim; }

// How far the actor stands towards the net it attacks.
float DepthTowardsAttack(const tCanSkate* actor)
{
    const float z = actor->GetBody()->GetPosition().z;
    // The sign flip makes a larger value always mean nearer the attacked net. An actor attacking
    // the negative end at z -1000 gives 1000.
    return actor->AttacksPositiveEnd() ? z : -z;
}

float VictimLeadOverOffender(const FoulReport& report)
{
    // Positive when the victim is nearer his attacked net than the offender is to his.
    return DepthTowardsAttack(report.victim) - DepthTowardsAttack(report.offender);
}

float BaseSeverity(const FoulReport& report)
{
    const std::int32_t kind = report.reportKind;
    // Only the carrier counts here, not the pending receiver that VictimHadPuck also accepts.
    const bool hadPuck = IsPuckCarrier(report.victim);
    float severity = kind == kInterferenceFoulKind ? kInterferenceBaseSeverity : FoulKindOf(kind).baseSeverity;
    switch (kind) {
    case 6:
    case 7:
        // Kind 6 starts at 0.55 and kind 7 at 0.6. Each gains 0.05 when the victim had no puck or
        // led the offender by more than 96.
        if (!hadPuck || VictimLeadOverOffender(report) > kFoulBeyondDistance) severity += kSeverityStep;
        break;
    case 8:
    case 9:
    case 10:
        // Kinds 8-10 use the lead test when the victim carried the puck and the speed test above
        // 40 when he did not.
        if (hadPuck ? VictimLeadOverOffender(report) > kFoulBeyondDistance
                    : report.victim->GetBody()->GetSpeed() > kFoulFastVictimSpeed)
            severity += kSeverityStep;
        break;
    // Kinds 5, 11 and any unlisted kind land here.
    default: {
        const float far = VictimLastTookControl(report) ? kFoulFarFromPuckLastControl : kFoulFarFromPuck;
        // Squared distances are compared: a victim without the puck who did not last control it
        // adds 0.1 beyond 384, i.e. 147456 squared.
        if (!hadPuck && g_aiPuck && ActorDistanceSqXZ(report.victim, g_aiPuck) > far * far)
            severity += kOffPuckSeverityStep;
        // Another 0.05 is added when the offender's team has no human controller.
        if (!TeamHasHumanController(report.offender->GetTeam())) severity += kSeverityStep;
        break;
    }
    }
    return severity;
}

float FoulCallFactor(const FoulReport& report, std::int32_t penaltyWorthy)
{
    float factor = penaltyWorthy ? kPenaltyWorthyHitFactor : 1.0f;
    const std::uint8_t team = report.offender->GetTeam();
    const CTeamAI* own = GetTeamAI(team);
    const CTeamAI* other = GetTeamAI(1 - team);
    // The short-handed factor needs both team AIs; if either is missing it is skipped.
    if (own && other && own->GetSkatersOnIce() < other->GetSkatersOnIce()) factor *= kShortHandedFoulFactor;
    const std::uint8_t mode = g_gameData.match.gameMode;
    if (mode >= kFoulFactorGameModeFirst && mode <= kFoulFactorGameModeLast) factor *= kGameModeFoulFactor;
    const std::int16_t period = GetPeriod();
    if (period >= 0 && period < static_cast<std::int16_t>(std::size(kPeriodFoulFactors)))
        factor *= kPeriodFoulFactors[period];
    // A pending call equal to the offender's team + 2 zeroes the factor, which zeroes the call
    // probability.
    if (g_matchAIGlobals.pendingCall == team + 2) factor = 0.0f;
    return factor;
}

float PenaltyLevelFactor()
{
    // The level is read from bits 6-8 of the game settings word.
    const std::uint32_t level = (GetGameSettingsWord() >> kPenaltyLevelShift) & kPenaltyLevelMask;
    return level < std::size(kPenaltyLevelFactors) ? kPenaltyLevelFactors[level] : 1.0f;
}

}  // namespace

// The offender's discipline meter adds nothing while his player AI record
// keeps no pressure value.
float FoulSeverity(const FoulReport& report, std::int32_t penaltyWorthy)
{
    // Kind 7 with a carrier victim who leads by 100 gives a base of 0.65. With no other factor
    // applying, this yields 1.0 x 0.99 x 0.65 = 0.6435.
    return FoulCallFactor(report, penaltyWorthy) * kFoulStrictnessFactor * BaseSeverity(report);
}

bool IsPenaltyShotFoul(const FoulReport& report)
{
    const tCanSkate* victim = report.victim;
    if (report.offender->GetKind() == kActorKindGoalie || victim->GetKind() == kActorKindGoalie) return false;
    if (!VictimHadPuck(report)) return false;
    // Only kinds 6, 8 and 9 can give a penalty shot.
    if (report.reportKind != 6 && report.reportKind != 8 && report.reportKind != 9) return false;
    const float depth = DepthTowardsAttack(victim);
    if (!(depth > kPenaltyShotDepthLow && depth < kPenaltyShotDepthHigh)) return false;
    if (victim->GetBody()->GetSpeed() <= kPenaltyShotLeastSpeed) return false;
    // The victim must be within 960 of the centre line across the rink.
    if (std::fabs(victim->GetBody()->GetPosition().x) >= kPenaltyShotLaneHalfWidth) return false;
    const tNet* net = victim->GetAttackedNet();
    if (!net) return false;
    if (!IsPointAhead(victim, net->GetBody()->GetPosition())) return false;
    // The draw is scaled by 0.01 and compared with the penalty-shot chance.
    return static_cast<float>(AIRand(100, kFoulRandSource)) * 0.01f < kPenaltyShotChance;
}

std::int32_t DecidePenaltyCall(const tCanSkate* offender, const FoulReport& report, std::int32_t penaltyWorthy)
{
    const float level = PenaltyLevelFactor();
    // A level factor of exactly 0 means penalties are off.
    if (IsPlayStopped() || level == 0.0f) return kNoPenaltyCall;
    const std::int32_t stamp = g_matchAIGlobals.faceoff.time;
    // The guard applies only to a positive stamp. With stamp 1000, frame 1059 is within 60 ticks
    // and gets no call, while frame 1060 can.
    if (stamp > 0 && g_matchRecord.frameCounter - stamp < kFaceoffFoulGuardTicks) return kNoPenaltyCall;
    // Checked before the probability draw, so a qualifying foul can become a penalty shot whatever
    // its severity.
    if (IsPenaltyShotFoul(report)) return kPenaltyShotCall;
    const float frequency = TeamHasHumanController(offender->GetTeam()) > 0 ? kFoulFrequencyUser : kFoulFrequencyCpu;
    const float p = FoulSeverity(report, penaltyWorthy) * level * frequency;
    // The draw is scaled to steps of 0.001 before being compared with p.
    const float r = static_cast<float>(AIRand(1000, kFoulRandSource)) * 0.001f;
    if (r < p) return kPenaltyCall;
    // r > 0 keeps the division defined. With p 0.5, r 0.51 gives a ratio of 0.98 and posts the
    // message; r 0.52 gives 0.9615 and does not.
    if (r > 0.0f && offender->GetTeam() == 1 && p / r > kNearMissRatio) PostPlainMessage(kNearMissFoulMessage);
    return kNoPenaltyCall;
}

std::int32_t EvaluateFoulType(const FoulReport& report, const CAIMessage* checkMessage)
{
    // Without a check message no stoppage is raised.
    if (!checkMessage) return 0;
    const FoulKindEntry& entry = FoulKindOf(report.reportKind);
    // This test also accepts the last controller, so it is broader than the carrier-only test in
    // BaseSeverity.
    const bool onPuck = VictimHadPuck(report) || VictimLastTookControl(report);
    const std::int32_t code = onPuck ? entry.puckCode : entry.offPuckCode;
    CallStoppage(code);
    return code;
}

void AwardPenaltyShot(const FoulReport& report)
{
    // The shooter and team are set before the stoppage and the messages are posted.
    SetShootoutShooter(report.victim);
    SetShootoutTeam(report.victim->GetTeam());
    CallStoppage(kPenaltyReasonPenaltyShot);
    CAIMessage28 call(report.offender->GetSlot(), kPenaltyReasonPenaltyShot, -1);
    PostAIMessage(&call);
    CAIMessage73 award(report.victim->GetTeam(), report.victim->GetSlot());
    PostAIMessage(&award);
    // The offender is frozen last, after both messages are posted.
    report.offender->SetFrozenTime(kPenaltyShotOffenderFreeze);
}
