// The called penalties of the current play.
#include "cmn/ai/penalties/PenaltyCalls.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/injury/PlayerStatusWords.h"
#include "cmn/ai/penalties/PenaltyBox.h"
#include "cmn/ai/tables/ActorTables.h"

#include <cassert>

// Zero-initialised at compile time, so before any call the list is empty and both penalized counts
// are 0; ClearPenaltyCalls puts it back in this state.
constinit PenaltyCallList g_penaltyCallList{};

namespace {

std::int32_t CallTeamIndex(std::int32_t team)
{
    // Only debug builds check the team; in other builds any team other than 1 maps to 0, which
    // keeps the two-entry arrays in range.
    assert(team == 0 || team == 1);
    return team == 1 ? 1 : 0;
}

bool NamesPlayer(const PenaltyCallRecord& call, std::uint8_t team, std::uint8_t index)
{
    return call.team == team && call.player == index;
}

}  // namespace

std::int32_t AddPenaltyCall(const tPlayer* player, std::uint8_t kind, std::uint8_t state)
{
    PenaltyCallList& list = g_penaltyCallList;
    // A full list of ten drops the call, and the answer 0 tells that apart from the call numbers 1
    // to 10.
    if (list.count >= kPenaltyCallCapacity) return 0;
    const std::uint8_t team = player->GetTeam();
    // For example, slot 23 on team 1 gives index 3.
    const auto index = static_cast<std::uint8_t>(player->GetSlot() - team * kTeamPlayerCount);
    bool named = false;
    // The scan runs before the append, so the new record never finds itself, and a second call on
    // the same player adds no penalized player.
    for (std::int32_t i = 0; i < list.count; ++i) named = named || NamesPlayer(list.records[i], team, index);
    list.records[list.count] = {team, index, kind, state};
    if (!named) ++list.penalizedCount[CallTeamIndex(team)];
    // The count after the append is the call's 1-based number.
    return ++list.count;
}

void ReleasePenaltyCall(std::int32_t team)
{
    // The team passed is the one whose opponent loses a call.
    const std::int32_t other = 1 - CallTeamIndex(team);
    PenaltyCallList& list = g_penaltyCallList;
    for (std::int32_t i = 0; i < list.count; ++i) {
        PenaltyCallRecord& call = list.records[i];
        if (call.team != other || call.state != kPenaltyCallMinor) continue;
        call.state = kPenaltyCallReleased;
        call.kind = kPenaltyCallKindReleased;
        LeavePenaltyBox(other, call.player);
        --list.penalizedCount[other];
        // Only the first matching call is released on each call.
        return;
    }
}

std::int32_t FindCallInState16()
{
    const PenaltyCallList& list = g_penaltyCallList;
    for (std::int32_t i = 0; i < list.count; ++i) {
        const PenaltyCallRecord& call = list.records[i];
        // In list order, the first misconduct wins.
        if (call.state == kPenaltyCallMisconduct) return call.team * kTeamPlayerCount + call.player;
    }
    return -1;
}

std::int32_t GetPenalizedCount(std::int32_t team) { return g_penaltyCallList.penalizedCount[CallTeamIndex(team)]; }

void ClearPenaltyCalls() { g_penaltyCallList = {}; }

std::int32_t PenaltyRoleCandidate(std::int32_t team, std::int32_t n)
{
    const std::int32_t side = CallTeamIndex(team);
    const std::int32_t base = side * kTeamPlayerCount;
    const PenaltyCallList& list = g_penaltyCallList;
    std::int32_t found = 0;
    for (std::int32_t i = 0; i < list.count; ++i) {
        const PenaltyCallRecord& call = list.records[i];
        // Released calls and misconduct calls never count towards n.
        if (call.team != side || call.state == kPenaltyCallReleased || call.state == kPenaltyCallMisconduct) continue;
        if (call.player >= kFirstGoalieIndex) continue;
        const std::int32_t status = GetPlayerStatusCode(base + call.player);
        if (status == kStatusCodeBoxed || status == kStatusCodeAbsent) continue;
        // A player named by two standing calls is counted twice here.
        if (found++ == n) return base + call.player;
    }
    // The fallback counts n again from 0, among the team's boxed players only.
    found = 0;
    for (std::int32_t index = 0; index < kTeamPlayerCount; ++index)
        if (GetPlayerStatusCode(base + index) == kStatusCodeBoxed && found++ == n) return base + index;
    return side == 0 ? -1 : -2;
}
