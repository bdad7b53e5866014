// The match record of the running match and its accessors.
#include "cmn/ai/match/MatchRecord.h"

#include "cmn/ai/actors/Puck.h"
#include "cmn/ai/bodies/Trajectory.h"
#include "cmn/ai/match/MatchSettings.h"
#include "cmn/ai/match/RefereeCallRecord.h"
#include "cmn/ai/tables/ActorTables.h"
#include "cmn/ai/tuning/HumanControllers.h"
#include "cmn/core/ByteOrder.h"
#include "cmn/league/gamedata/GameData.h"

#include <cassert>

// Zero-initialised through constinit, so every field reads 0 and both actor pointers are null
// before the match flow first fills the record in.
constinit MatchRecord g_matchRecord{};

namespace {

// Returned by GetPuckCode when there is no puck actor; the record's own puckCode field is not read
// then.
constexpr std::int16_t kNoPuckCode = -2;

// Overtime under rules 2, 3 and 4 lasts 300 seconds.
bool IsShortOvertime()
{
    const std::int32_t rule = GetOvertimeRule();
    // Both the period and the rule must match: rule 3 in the third period, for example, still
    // gives the 1200-second length.
    return g_matchRecord.period == kPeriodOvertime && rule >= 2 && rule <= 4;
}

std::int32_t TeamArrayIndex(std::int32_t team)
{
    // A team other than 0 or 1 stops at the assert in debug builds; in release builds it folds to
    // index 0, so team 5 reads and writes team 0's entry of the two-entry arrays.
    assert(team == 0 || team == 1);
    return team == 1 ? 1 : 0;
}

// The next entry of the log, or null when it is full.
std::uint8_t* NextMatchEvent()
{
    const std::int16_t count = g_matchRecord.eventCount;
    // The entry's index is the current count, and callers raise the count only after filling it:
    // at 255 the last entry is handed out, at 256 null is returned and nothing is written.
    return count < kMatchEventCapacity ? g_matchRecord.events[count] : nullptr;
}

// Minutes and seconds left, the periods-started count and the kind.
void FillMatchEventHead(std::uint8_t* entry, std::int16_t clock, std::int16_t segment, std::uint8_t kind)
{
    // clock is in seconds left, so 754 gives 12 in byte 0 and 34 in byte 1.
    entry[0] = static_cast<std::uint8_t>(clock / 60);
    entry[1] = static_cast<std::uint8_t>(clock % 60);
    entry[2] = static_cast<std::uint8_t>(segment);
    entry[3] = kind;
}

void CountShootoutGoals(std::uint8_t* marks)
{
    // Only marks of 1 count, not 0 (not taken) or 2 (missed). The total is rebuilt from all six
    // marks on each call rather than incremented, so marking the same slot twice does not count
    // twice.
    std::uint8_t goals = 0;
    for (std::int32_t i = 0; i < kShootoutMarks; ++i)
        if (marks[i] == 1) ++goals;
    marks[kShootoutGoalsByte] = goals;
}

}  // namespace

std::int16_t GetPeriod() { return g_matchRecord.period; }

std::int16_t GetPeriodLength() { return IsShortOvertime() ? kShortOvertimeLength : kRegulationPeriodLength; }

std::int16_t GetClockSeconds() { return g_matchRecord.clockSeconds; }

std::int16_t GetClockTicks() { return g_matchRecord.clockTicks; }

bool IsPeriodStarted()
{
    const std::int16_t clock = g_matchRecord.clockSeconds;
    // 1200 counts as unstarted in every period, but 300 counts as unstarted only during a short
    // overtime; in regulation, 300 seconds left counts as started.
    return clock != kRegulationPeriodLength && !(clock == kShortOvertimeLength && IsShortOvertime());
}

void BlowWhistle() { g_matchRecord.whistle = 1; }

void ClearWhistle() { g_matchRecord.whistle = 0; }

// Only a referee stop value of exactly 1 stops play here, while IsRefCallStopSet accepts any
// nonzero value.
bool IsPlayStopped() { return g_matchRecord.whistle != 0 || g_refereeCallRecord.stop == 1; }

bool IsPlayLive() { return !IsPlayStopped(); }

bool IsShootout() { return g_matchRecord.period == kPeriodShootout; }

bool IsPenaltyShotOrShootout() { return g_matchRecord.penaltyShotOrShootout != 0; }

bool AreEndsSwitched() { return g_matchRecord.endsFlag != 0; }

bool IsWhistleBlown() { return g_matchRecord.whistle != 0; }

std::uint8_t GetFightCount() { return g_matchRecord.fightCount; }

void IncrementFightCount() { ++g_matchRecord.fightCount; }

void ClearFightCount() { g_matchRecord.fightCount = 0; }

void SetShootoutTeam(std::uint8_t team) { g_matchRecord.shootoutTeam = team; }

std::uint8_t GetShootoutTeam() { return g_matchRecord.shootoutTeam; }

void SetShootoutRound(std::int16_t round)
{
    g_matchRecord.shootoutRound = round;
    g_matchRecord.shootoutTeam = static_cast<std::uint8_t>(round % 2);
}

std::int16_t GetShootoutRound() { return g_matchRecord.shootoutRound; }

void AdvanceShootoutRound() { SetShootoutRound(static_cast<std::int16_t>(g_matchRecord.shootoutRound + 1)); }

std::int32_t GetShootoutRounds()
{
    switch (g_gameData.match.leagueType) {
    case 0:
    case 1:
    case 3:
    case 4:
        return 3;
    default:
        return 5;
    }
}

void SetShootoutShooter(CAIObject* actor) { g_matchRecord.shootoutShooter = actor; }

CAIObject* GetShootoutShooter() { return g_matchRecord.shootoutShooter; }

void SetGoalScorer(CAIObject* actor) { g_matchRecord.goalScorer = actor; }

CAIObject* GetGoalScorer() { return g_matchRecord.goalScorer; }

// Stores the actor's slot, not the pointer; the actor is dereferenced, so it must not be null.
void SetLastTouchIndex(const CAIObject* actor) { g_matchRecord.lastTouchIndex = actor->GetSlot(); }

std::int16_t GetLastTouchIndex() { return g_matchRecord.lastTouchIndex; }

std::int16_t SetPuckCode(std::int16_t code)
{
    g_matchRecord.previousPuckCode = g_matchRecord.puckCode;
    // The record's puckCode is written even without a puck actor, but GetPuckCode reads the actor,
    // so readers then get -2 rather than this stored code.
    g_matchRecord.puckCode = code;
    if (g_aiPuck) g_aiPuck->SetCode(code);
    return code;
}

std::int16_t GetPuckCode() { return g_aiPuck ? g_aiPuck->GetCode() : kNoPuckCode; }

void SetCallKind(std::int32_t kind)
{
    // Any other kind, 0 included, is ignored and leaves the earlier kind in place, so this setter
    // cannot reset the field to 0.
    if (kind >= 1 && kind <= 3) g_matchRecord.callKind = kind;
}

std::int32_t GetCallKind() { return g_matchRecord.callKind; }

std::int32_t GetFighterIndex(std::int32_t team) { return g_matchRecord.fighterIndex[TeamArrayIndex(team)]; }

std::int32_t SetFighterIndex(std::int32_t team, std::int32_t index)
{
    return g_matchRecord.fighterIndex[TeamArrayIndex(team)] = index;
}

std::int16_t GetTeamGoals(std::int32_t team)
{
    return g_gameDynamicStats.teams[GameSide(team)].values[kTeamStatGoals];
}

std::int32_t GetPuckSpeedMph()
{
    if (!g_aiPuck || !g_aiPuck->GetBody()) return 0;
    // 108000 is 30 steps a second times 3600 seconds an hour, and the second factor turns world
    // units into miles. For example, a speed of 10 units a step gives 10 × 108000 × 3.945707e-6 ≈
    // 4.26, which is truncated to 4.
    return static_cast<std::int32_t>(g_aiPuck->GetBody()->GetSpeed() * 108000.0f * 3.945707e-6f);
}

bool IsRefCallPendingForOther(std::int32_t slot)
{
    const std::uint8_t state = g_refereeCallRecord.state;
    // States other than 1 and 2, including 0, give false whatever the team.
    return (state == 1 || state == 2) && g_refereeCallRecord.team != slot;
}

bool IsRefCallStopSet() { return g_refereeCallRecord.stop != 0; }

bool AppendGoalEvent(std::int16_t clock, std::int16_t segment, std::uint8_t team, std::uint8_t scorer,
                     std::uint8_t assist1, std::uint8_t assist2, std::uint8_t flags)
{
    std::uint8_t* entry = NextMatchEvent();
    if (!entry) return false;
    FillMatchEventHead(entry, clock, segment, kMatchEventGoal | flags);
    // The goal entry uses all eight bytes: the four head bytes, then the team, the scorer and the
    // two assisters.
    entry[4] = team;
    entry[5] = scorer;
    entry[6] = assist1;
    entry[7] = assist2;
    ++g_matchRecord.eventCount;
    return true;
}

bool AppendPenaltyEvent(std::int16_t clock, std::int16_t segment, std::uint8_t team, std::uint8_t player,
                        std::int32_t reason, std::uint32_t flags)
{
    std::uint8_t* entry = NextMatchEvent();
    if (!entry) return false;
    FillMatchEventHead(entry, clock, segment, kMatchEventPenalty);
    entry[4] = team;
    entry[5] = player;
    // Reason 21 and reason 0 both store offset 0. For example, reason 25 with flags 0x0C gives 4 |
    // 0x20 | 0x40 = 0x64: the reason offset shares the byte with the three flag bits.
    std::uint8_t kind = static_cast<std::uint8_t>(reason == 0 ? 0 : reason - 21);
    if (flags & 0x04u) kind |= 0x20u;
    if (flags & 0x08u) kind |= 0x40u;
    if (flags & 0x10u) kind |= 0x80u;
    entry[6] = kind;
    ++g_matchRecord.eventCount;
    return true;
}

bool AppendMatchEventRecord(std::uint8_t value, std::int32_t value2)
{
    std::uint8_t* entry = NextMatchEvent();
    if (!entry) return false;
    // The head's clock bytes are 0 and value takes the segment byte.
    FillMatchEventHead(entry, 0, value, kMatchEventMarker);
    // Only the low byte of value2 is kept, written as a little-endian 16-bit word, so 0x1234
    // stores 0x34 then 0x00.
    StoreLE16(entry + 4, static_cast<std::uint16_t>(value2 & 0xFF));
    ++g_matchRecord.eventCount;
    return true;
}

void ClearShootoutBoard()
{
    // Clears both teams' six marks and their goal bytes.
    for (auto& marks : g_matchRecord.shootoutBoard)
        for (std::uint8_t& mark : marks) mark = 0;
}

void MarkShootoutGoal(std::int32_t attempt)
{
    assert(attempt >= 0);
    if (attempt < 0) return;
    std::int32_t index = attempt / 2;
    // Every attempt past the regulation rounds lands in slot 5. With 3 rounds, attempt 6 (team 0's
    // fourth) has index 3, which is past 2, so it goes to slot 5; with 5 rounds, attempt 9 has
    // index 4 and keeps its own slot.
    if (index > GetShootoutRounds() - 1) index = kShootoutMarks - 1;
    std::uint8_t* marks = g_matchRecord.shootoutBoard[attempt & 1];
    marks[index] = 1;
    CountShootoutGoals(marks);
}

void CloseShootoutRegulation()
{
    for (auto& marks : g_matchRecord.shootoutBoard) {
        // A goal already marked in slot 5 is overwritten with 2, so the recount drops it.
        marks[kShootoutMarks - 1] = 2;
        CountShootoutGoals(marks);
    }
}

std::int32_t GetShootoutAttemptMark(std::int32_t team, std::int32_t index)
{
    if (index < 0 || index >= kShootoutMarks) return 0;
    const std::int32_t rounds = GetShootoutRounds();
    std::int32_t taken = g_matchRecord.shootoutRound;
    // taken is the count of attempts made so far. Past the regulation rounds it is remapped so
    // that extra attempts line up behind slot 5: with 3 rounds, 7 attempts become 7 − 6 + 10 = 11.
    if (taken >= 2 * rounds) taken = taken - 2 * rounds + 10;
    // Attempt team + 2 × index counts as taken only once taken exceeds it. With taken 11, team 0's
    // slot 5 (attempt 10) shows, while team 1's slot 5 (attempt 11) still reads 0.
    if (team + 2 * index >= taken) return 0;
    // Once the attempt counts as taken, any mark other than 1, 0 included, reports 2.
    return g_matchRecord.shootoutBoard[TeamArrayIndex(team)][index] == 1 ? 1 : 2;
}

std::int32_t CombineTeamFlags(std::int32_t team)
{
    const bool own = TeamHasHumanController(team) != 0;
    const bool other = TeamHasHumanController(team ^ 1) != 0;
    if (own && other) return 2;
    if (own) return 0;
    if (other) return 1;
    return 3;
}

std::int32_t PickByHumanTeams(const std::int32_t (&values)[2])
{
    return TeamHasHumanController(0) != 0 && TeamHasHumanController(1) != 0 ? values[0] : values[1];
}

bool IsClockAtZero() { return g_matchRecord.clockSeconds == 0 && g_matchRecord.clockTicks == 0; }
