// The shootout attempt's players.
#include "cmn/ai/match/ShootoutAttempt.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/injury/PlayerStatusWords.h"
#include "cmn/ai/lines/SkaterSlots.h"
#include "cmn/ai/match/MatchRecord.h"
#include "cmn/ai/penalties/PenaltyBox.h"
#include "cmn/ai/random/AIRand.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/team/TeamAI.h"
#include "cmn/league/gamedata/GameData.h"

#include <cassert>

namespace {

constexpr const char* kShootoutSource = "source/cmn/ai/match";
constexpr std::uint8_t kShooterPosition = 4;
constexpr std::uint8_t kShootoutGoaliePosition = 0;
// Each team's shooter goes to the second slot of its kTeamSkaterSlots block, and the opposing
// goalie to the first slot of the other block.
constexpr std::int32_t kShooterSlotInTeam = 1;
// Goalies are never drawn as replacement shooters.
constexpr std::int32_t kShootoutCandidates = kFirstGoalieIndex;

// A player qualifies only when he exists, is not in the penalty box, lacks the absent status code
// and has an injury severity of exactly 0.
bool CanTakeShootoutAttempt(std::int32_t team, std::int32_t index)
{
    const tPlayer* player = GetTeamPlayer(team, index);
    if (!player || IsInPenaltyBox(team, index)) return false;
    // The status words form one flat table for both teams, so team 1's index 3 reads entry
    // kTeamPlayerCount + 3.
    if (GetPlayerStatusCode(team * kTeamPlayerCount + index) == kStatusCodeAbsent) return false;
    return player->GetInjurySeverity() == 0;
}

// Checks all kShootoutShooterCount entries of the order, so a replacement never repeats a player
// listed for any round, even one who cannot shoot.
bool IsListedShooter(std::int32_t team, std::int32_t index)
{
    const std::uint8_t* order = &g_gameData.teams[team].lineSlots[kLineSlotShootoutShooters];
    for (std::int32_t i = 0; i < kShootoutShooterCount; ++i)
        if (order[i] == index) return true;
    return false;
}

void ClearShootoutSkaterSlots()
{
    // Every slot is emptied first, so no skater from live play or an earlier attempt stays on the
    // ice.
    for (std::int32_t slot = 0; slot < kSkaterSlotCount; ++slot) SetSkaterSlot(nullptr, slot, kEmptySkaterPosition);
}

void PlaceShootoutPair(std::int32_t team, tPlayer* shooter, tPlayer* goalie)
{
    // A null shooter or goalie leaves that slot empty.
    if (shooter) SetSkaterSlot(shooter, team * kTeamSkaterSlots + kShooterSlotInTeam, kShooterPosition);
    if (goalie) SetSkaterSlot(goalie, (1 - team) * kTeamSkaterSlots, kShootoutGoaliePosition);
}

}  // namespace

tPlayer* ChooseShootoutShooter(std::int32_t team, std::int32_t round)
{
    assert(team == 0 || team == 1);
    assert(round >= 0 && round < kShootoutShooterCount);
    const std::int32_t listed = g_gameData.teams[team].lineSlots[kLineSlotShootoutShooters + round];
    if (CanTakeShootoutAttempt(team, listed)) return GetTeamPlayer(team, listed);
    // The search starts at a random index and wraps, so each candidate is tried once; a start of
    // 17 tries 17, 18, and so on up to the last candidate, then 0, 1 and onward.
    const std::int32_t start = AIRand(kShootoutCandidates, kShootoutSource);
    for (std::int32_t tries = 0; tries < kShootoutCandidates; ++tries) {
        const std::int32_t index = (start + tries) % kShootoutCandidates;
        if (CanTakeShootoutAttempt(team, index) && !IsListedShooter(team, index)) return GetTeamPlayer(team, index);
    }
    // Null when every candidate is ineligible or already listed, and that null is passed on to
    // SetShootoutShooter and PlaceShootoutPair.
    return nullptr;
}

void SetupShootoutAttempt(std::int32_t attempt)
{
    assert(attempt >= 0);
    ClearShootoutSkaterSlots();
    // Teams alternate and rounds repeat every ten attempts: attempt 7 gives team 1 in round (7 %
    // 10) / 2 = 3, and attempt 13 gives team 1 in round 1.
    const std::int32_t team = attempt & 1;
    tPlayer* shooter = ChooseShootoutShooter(team, (attempt % 10) / 2);
    SetShootoutShooter(shooter);
    PlaceShootoutPair(team, shooter, GetGoalieOfOtherTeam(team));
}

void RestoreShootoutAttempt()
{
    ClearShootoutSkaterSlots();
    // Any recorded team other than 1 counts as team 0.
    const std::int32_t team = GetShootoutTeam() == 1 ? 1 : 0;
    const CAIObject* recorded = GetShootoutShooter();
    // The recorded shooter is found again through the AI player table by its slot; a missing or
    // non-player record leaves the shooter slot empty.
    tPlayer* shooter = recorded && recorded->IsPlayer() ? g_aiTeamPlayerTable[recorded->GetSlot()] : nullptr;
    tPlayer* goalie = nullptr;
    if (const CTeamAI* other = GetTeamAI(1 - team))
        goalie = other->GetActiveGoalie() ? other->GetActiveGoalie() : other->GetSecondGoalie();
    PlaceShootoutPair(team, shooter, goalie);
}
