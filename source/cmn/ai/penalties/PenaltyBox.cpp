// The penalty box and the team strength it sets.
#include "cmn/ai/penalties/PenaltyBox.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/lines/Bench.h"
#include "cmn/ai/penalties/MatchPenaltyList.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/ai/team/TeamLineup.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

// All arrays start zeroed; the two scalar members start at -1.
constinit PenaltyBoxTable g_penaltyBox{{}, {}, {}, -1, -1};

namespace {

// A misconduct: its server is not sent to the box here.
constexpr std::int32_t kPenaltyCodeStaysOnBench = 16;

// Outside debug builds, any team other than 1 maps to box side 0.
std::int32_t BoxTeamIndex(std::int32_t team)
{
    assert(team == 0 || team == 1);
    return team == 1 ? 1 : 0;
}

// This assumes slots are laid out as team x kTeamPlayerCount + index.
std::int32_t IndexInTeam(const tPlayer* player) { return player->GetSlot() - player->GetTeam() * kTeamPlayerCount; }

// The first player of on-ice places 0-6 who can serve for a teammate.
tPlayer* FindPenaltyServer(std::int32_t team)
{
    const CTeamLineup* lineup = GetTeamLineup(team);
    if (!lineup) return nullptr;
    // The first non-goalie in place order who is not already in the box serves; the offender
    // himself can be chosen.
    for (std::int32_t place = 0; place < CTeamLineup::kOnIcePlaces; ++place) {
        tPlayer* player = lineup->GetPlayer(place);
        if (player && player->GetKind() != kActorKindGoalie && !IsInPenaltyBox(team, IndexInTeam(player)))
            return player;
    }
    return nullptr;
}

// The match penalty list names the server of the player's penalty.
void NameServerInPenaltyList(std::int32_t team, std::int32_t player, std::int32_t server, std::uint8_t boxKind)
{
    MatchPenaltyList& list = g_matchPenaltyList;
    for (std::int32_t i = 0; i < list.count; ++i) {
        MatchPenaltyRecord& record = list.records[i];
        if (record.team != team || record.player != player) continue;
        // A nonzero box kind matches minor or double-minor records (2, 4); zero matches a major
        // (8). Only the first match is named.
        const bool served = boxKind ? (record.state == 2 || record.state == 4) : record.state == 8;
        if (!served) continue;
        record.server = static_cast<std::int16_t>(server);
        return;
    }
}

// A served penalty's time with the time of the active penalties stacked
// behind it.
std::int32_t ServedPenaltyTime(const PenaltyBoxRecord& record)
{
    // A time of 120 with one active stacked 120 and one inactive stacked 240 gives 240.
    std::int32_t time = record.time;
    for (const StackedPenalty& stacked : record.stacked)
        if (stacked.active) time += stacked.time;
    return time;
}

}  // namespace

void ServePenalty(const tPlayer* player, std::uint8_t kind, std::int32_t time, std::uint8_t boxKind,
                  std::int32_t lastSlot, std::int32_t code)
{
    const std::int32_t team = BoxTeamIndex(player->GetTeam());
    tPlayer* server = FindPenaltyServer(team);
    // Without an available server nothing is recorded, neither box flags nor strength.
    if (!server) return;
    const std::int32_t serverIndex = IndexInTeam(server);
    g_penaltyBox.inBox[team][serverIndex] = 1;
    g_penaltyBox.inBox[team][IndexInTeam(player)] = 0;

    // The box record belongs to the server's index, not the offender's.
    PenaltyBoxRecord& record = g_penaltyBox.records[team][serverIndex];
    record.boxKind = boxKind;
    record.kind = kind;
    record.active = 1;
    record.time = time;
    const CTeamAI* teamAI = GetTeamAI(team);
    // When a team already at least strength takes a penalty with a nonzero kind, that penalty
    // waits with the next delay order instead of cutting strength.
    if (kind && teamAI && teamAI->GetSkatersOnIce() == CTeamAI::kLeastStrength) {
        record.delayOrder = ++g_penaltyBox.delayCount[team];
    } else {
        record.delayOrder = 0;
        if (kind) RemoveSkater(team);
    }
    // The penalty list is searched by the offender's index, and the server's index is stored in
    // it.
    NameServerInPenaltyList(team, IndexInTeam(player), serverIndex, boxKind);

    // A misconduct is recorded, but its server is not sent to the box.
    if (code == kPenaltyCodeStaysOnBench) return;
    // The same server and last-slot pair is sent only once in a row.
    if (g_penaltyBox.lastSentServer == server->GetSlot() && g_penaltyBox.lastSentSlot == lastSlot) return;
    g_penaltyBox.lastSentServer = server->GetSlot();
    g_penaltyBox.lastSentSlot = lastSlot;
    SendToPenaltyBox(server);
}

bool IsInPenaltyBox(std::int32_t team, std::int32_t index)
{
    assert(index >= 0 && index < kTeamPlayerCount);
    return g_penaltyBox.inBox[BoxTeamIndex(team)][index] != 0;
}

void LeavePenaltyBox(std::int32_t team, std::int32_t index)
{
    assert(index >= 0 && index < kTeamPlayerCount);
    g_penaltyBox.inBox[BoxTeamIndex(team)][index] = 0;
}

void AddSkater(std::int32_t team)
{
    CTeamAI* teamAI = GetTeamAI(team);
    if (!teamAI) return;
    const std::uint8_t count = teamAI->GetSkatersOnIce();
    // Strength never rises above full strength.
    teamAI->SetSkatersOnIce(std::min<std::uint8_t>(count + 1, CTeamAI::kFullStrength));
}

void RemoveSkater(std::int32_t team)
{
    CTeamAI* teamAI = GetTeamAI(team);
    if (!teamAI) return;
    const std::uint8_t count = teamAI->GetSkatersOnIce();
    // Above least strength a skater is removed at once. At least strength, the first active
    // undelayed record is delayed instead.
    if (count != CTeamAI::kLeastStrength) {
        teamAI->SetSkatersOnIce(count - 1);
        return;
    }
    const std::int32_t side = BoxTeamIndex(team);
    for (PenaltyBoxRecord& record : g_penaltyBox.records[side]) {
        if (!record.active || record.delayOrder != 0) continue;
        record.delayOrder = ++g_penaltyBox.delayCount[side];
        return;
    }
}

std::int32_t GetPenaltyTimerSum()
{
    const CTeamAI* home = GetTeamAI(0);
    const CTeamAI* away = GetTeamAI(1);
    // Equal strength has no penalty time to report.
    if (!home || !away || home->GetSkatersOnIce() == away->GetSkatersOnIce()) return 0;
    const bool homeShort = home->GetSkatersOnIce() < away->GetSkatersOnIce();
    const std::int32_t difference = std::abs(home->GetSkatersOnIce() - away->GetSkatersOnIce());

    std::int32_t delayedSum = 0;
    std::int32_t lastDelayedOrder = 0, lastDelayedTime = 0;
    std::int32_t served[2] = {0, 0};
    std::int32_t servedCount = 0;
    // Only records below the first goalie index are summed, and only on the short-handed side.
    for (std::int32_t i = 0; i < kFirstGoalieIndex; ++i) {
        const PenaltyBoxRecord& record = g_penaltyBox.records[homeShort ? 0 : 1][i];
        if (!record.active || !record.kind) continue;
        if (record.delayOrder != 0) {
            delayedSum += record.time;
            if (record.delayOrder > lastDelayedOrder) {
                lastDelayedOrder = record.delayOrder;
                lastDelayedTime = record.time;
            }
        } else if (servedCount < 2) {
            // Only the first two served records are kept, each with its stacked time.
            served[servedCount++] = ServedPenaltyTime(record);
        }
    }
    // The two kept times are sorted ascending unless only one was found.
    if (served[1] != 0 && served[0] > served[1]) std::swap(served[0], served[1]);
    // Down by one: the shortest served time plus all delayed time.
    if (difference == 1) return served[0] + delayedSum;
    // Down by two with nothing delayed: the shorter served time.
    if (delayedSum == 0) return served[0];
    // With a single delayed record, its sum equals the last delayed time, so the longer served
    // time is returned.
    if (delayedSum == lastDelayedTime) return served[1];
    // Several delayed: 100 served and delayed 120, 80 (last 80) give 100 + 200 - 80 = 220.
    return served[0] + delayedSum - lastDelayedTime;
}
