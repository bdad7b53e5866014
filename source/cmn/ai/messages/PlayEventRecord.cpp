// The play-event record.
#include "cmn/ai/messages/PlayEventRecord.h"

#include "cmn/ai/actors/CanSkate.h"
#include "cmn/ai/actors/Net.h"
#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/arena/RinkZones.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/history/GameEventHistory.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/messages/ShotMessage.h"
#include "cmn/ai/rink/RinkGeometry.h"
#include "cmn/ai/skaterplay/MatchAIGlobals.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace {

constexpr std::int16_t kPuckCodeShotOnNet = 6;
constexpr std::int16_t kPuckCodeRebound = 3;
// FollowsHitShot looks back this many ticks from the current frame.
constexpr std::int32_t kHitWindow = 45;
constexpr std::uint16_t kKindPuckEvent = 57;
constexpr std::uint16_t kKindLoosePuck = 61;
// The shot message's flag that a play event takes as its own.
constexpr std::uint8_t kShotFlagCopied = 1u << 3;
// Puck heights are compared with the body's y: above 144 the puck is in the air, below 40 and
// under 8 mph it is slow.
constexpr float kPuckInAirHeight = 144.0f;
constexpr float kSlowPuckHeight = 40.0f;
constexpr std::int32_t kSlowPuckMph = 8;
// 288 squared.
constexpr float kFarFromReferenceSq = 82944.0f;

const tCanSkate* AsSkating(const CAIObject* actor)
{
    // Null for a null or non-player actor; the static cast treats every player as a tCanSkate.
    return actor && actor->IsPlayer() ? static_cast<const tCanSkate*>(actor) : nullptr;
}

bool IsGoalieStopCode(std::int16_t code) { return code == 0 || code == 1 || code == 5; }

// A shot within the last 45 ticks with a puck event recorded before it: the
// play came off a hit of the shot.
bool FollowsHitShot()
{
    // The history runs from its newest entry to older ones, and both walks stop at the first entry
    // older than the limit. Frame 1000 gives limit 955: the newest shot at tick 980 counts when an
    // older kind-57 entry with tick 955 or later follows it.
    const std::int32_t limit = g_matchRecord.frameCounter - kHitWindow;
    const CAIMessage* entry = g_gameEventHistory.Head();
    while (entry && entry->GetTick() >= limit && entry->GetKind() != CAIMessage35::kKind) entry = entry->GetOlder();
    if (!entry || entry->GetTick() < limit) return false;
    for (entry = entry->GetOlder(); entry && entry->GetTick() >= limit; entry = entry->GetOlder())
        if (entry->GetKind() == kKindPuckEvent) return true;
    return false;
}

bool IsHitCode()
{
    const std::int16_t code = GetPuckCode();
    // True for code 6, or for code 3 right after a previous code of 6.
    return code == kPuckCodeShotOnNet ||
           (g_matchRecord.previousPuckCode == kPuckCodeShotOnNet && code == kPuckCodeRebound);
}

}  // namespace

void CPlayEventRecord::Fill(const CAIObject* first, const CAIObject* second, std::uint8_t flag)
{
    assert(first);
    *this = {};
    actor = first;
    secondActor = second;
    callerFlag = flag;
    // Any team other than 1 is treated as team 0.
    const std::int32_t team = first->GetTeam() == 1 ? 1 : 0;
    const CTeamAI* own = GetTeamAI(team);
    const CTeamAI* other = GetTeamAI(1 - team);

    shootout = IsShootout() ? 1 : 0;
    penaltyShotOrShootout = IsPenaltyShotOrShootout() ? 1 : 0;
    penaltyShotOrShootoutAgain = penaltyShotOrShootout;
    shootoutRound = GetShootoutRound();
    actorSlot = first->GetSlot();
    secondSlot = second ? second->GetSlot() : kPlayEventNoSlot;
    noSecondActor = second ? 0 : 1;
    actorIsGoalie = first->GetKind() == kActorKindGoalie ? 1 : 0;
    actorTeamSide = static_cast<std::uint8_t>(team);
    teamSide = AsSkating(first) && AsSkating(first)->AttacksPositiveEnd() ? 1 : 0;
    tick = g_matchRecord.frameCounter;
    clockSeconds = g_matchRecord.clockSeconds;

    if (other) emptyOpposingNet = !other->GetActiveGoalie() && other->IsGoaliePulled() ? 1 : 0;
    if (own) {
        for (std::int32_t n = 0; n < 2; ++n) {
            teamCounters16[n] = own->GetCounter(n);
            // teamCounters16 keeps the real values even during a penalty shot or the shootout.
            teamCounters[n] = penaltyShotOrShootout ? 0 : own->GetCounter(n);
        }
        counterSum = own->GetCounter(0) + own->GetCounter(1);
        passCount = own->GetPassCount() + 1;
    }
    if (own && other) {
        moreSkaters = other->GetSkatersOnIce() < own->GetSkatersOnIce() ? 1 : 0;
        // Own minus other skaters, so 5 against 4 gives 1; it stays 0 in the shootout.
        if (!shootout) manpowerDifference = static_cast<std::int8_t>(own->GetSkatersOnIce() - other->GetSkatersOnIce());
    }
    const MatchSituationRecord& situationRecord = g_matchAIGlobals.situationRecord;
    situation = situationRecord.situation;
    // Copied only when the situation record's flag is set and its difference is not zero.
    if (situationRecord.flag && situationRecord.difference != 0) manpowerFlag = situationRecord.manpowerFlag;

    // Zones as the other team sees them.
    actorZone = static_cast<std::int8_t>(GetAttackZoneCell(AsSkating(first), 1 - team));
    secondZone = static_cast<std::int8_t>(GetAttackZoneCell(AsSkating(second), 1 - team));

    if (const CAIMessage* recent = FindRecentPlayerEvent(nullptr)) {
        if (recent->GetKind() == kKindLoosePuck) flags |= kPlayEventAfterLoosePuck;
        // Null unless the recent event is a shot message, so only shots can set the history flag.
        const auto* shot = dynamic_cast<const CAIMessage35*>(recent);
        if (shot && (shot->GetFlags() & kShotFlagCopied) != 0) flags |= kPlayEventFromHistory;
    }

    const CAIObject* toucher = GetActorBySlot(GetLastTouchIndex());
    // Set only when the last toucher is a goalie; codes 0, 1 and 5 count as a stop.
    if (toucher && toucher->GetKind() == kActorKindGoalie) goalieStop = IsGoalieStopCode(GetPuckCode()) ? 1 : 0;

    // Without a puck body the position, possession and speed fields stay 0.
    if (g_aiPuck && g_aiPuck->GetBody()) {
        const ZK::Math::Vector3& at = g_aiPuck->GetBody()->GetPosition();
        puckX = at.x;
        puckY = at.y;
        puckZ = at.z;
        possession = g_aiPuck->GetCarrierSlot() >= 0 ? 1 : 0;
        puckSpeedMph = GetPuckSpeedMph();
        // Height 30 at 5 mph is slow; at 10 mph it is not.
        if (at.y < kSlowPuckHeight && puckSpeedMph < kSlowPuckMph) flags |= kPlayEventSlowPuck;
        puckInAir = at.y > kPuckInAirHeight ? 1 : 0;
    }

    if (const tCanSkate* skating = AsSkating(second)) {
        const tNet* reference = skating->GetOwnNet();
        // The squared distance is compared with 288 squared, so 300 units away gives 90000, above
        // 82944, and the flag is 1.
        if (reference && reference->GetBody() && skating->GetBody())
            secondFarFromReference = ActorDistanceSqXZ(skating, reference) > kFarFromReferenceSq ? 1 : 0;
    }

    // IsHitCode is checked first, so the history is walked only after a hit code.
    if (IsHitCode() && FollowsHitShot()) flags |= kPlayEventAfterHit;
}

void InitEventSlot(EventSlotRecord* record, const std::int32_t (&words)[7])
{
    // Exactly seven words are copied, the size of the slot.
    std::copy(std::begin(words), std::end(words), record->words);
}

void CopyEventSlot(EventSlotRecord* target, const EventSlotRecord* source) { *target = *source; }
