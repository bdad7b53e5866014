// The match record: the one global state of the running match that every
// part of the AI, presentation and audio reads (the frame counter, the period
// clock and period, the whistle, fights, the shootout bookkeeping, the last
// puck touch and puck code, the referee's call, the goal scorer, the fighters
// and the match event log), with the accessors through which they read it.
// One instance lives for the whole program; the match flow re-initialises it
// at the start of each match. The state of the AI random generator, which
// belongs with it, is kept by that generator (AIRand.h).
#pragma once

#include <cstdint>

class CAIObject;

// Period values beside 0-2 (regulation) and 3 (overtime, repeated ones too).
inline constexpr std::int16_t kPeriodBeforeGame = -1;
inline constexpr std::int16_t kPeriodThird = 2;
inline constexpr std::int16_t kPeriodOvertime = 3;
inline constexpr std::int16_t kPeriodShootout = 255;
inline constexpr std::int16_t kRegulationPeriodLength = 1200;  // seconds
inline constexpr std::int16_t kShortOvertimeLength = 300;
inline constexpr std::int32_t kMatchEventCapacity = 256;
inline constexpr std::int32_t kMatchEventSize = 8;
// Per team: attempt marks 0-5 (0 not yet, 1 scored, 2 missed or not taken),
// then the team's shootout goals.
inline constexpr std::int32_t kShootoutMarks = 6;
inline constexpr std::int32_t kShootoutGoalsByte = 6;
// Kinds of match event (byte 3 of an entry).
inline constexpr std::uint8_t kMatchEventGoal = 0x20;
inline constexpr std::uint8_t kMatchEventMarker = 0x40;
inline constexpr std::uint8_t kMatchEventPenalty = 0x80;

struct MatchRecord {
    // +1 on every AI step of the match (30 a second) while the game runs.
    std::int32_t frameCounter;
    // Whole seconds left on the period clock, and the sub-second part.
    std::int16_t clockSeconds;
    std::int16_t clockTicks;
    std::int16_t period;
    // Periods started, overtimes included; -1 before the first.
    std::int16_t periodSegment;
    std::int16_t shootoutRound;
    // Which end each team attacks: 1 at game start, toggled between periods.
    std::uint8_t endsFlag;
    // 1 once the players stand on their marks.
    std::uint8_t playersPlaced;
    std::uint8_t whistle;
    std::uint8_t finalRuleFlag;
    std::uint8_t shootoutPending;
    // 1 when the last stoppage awarded a penalty shot or the game is in the
    // shootout.
    std::uint8_t penaltyShotOrShootout;
    std::uint8_t shootoutTeam;
    std::uint8_t fightCount;
    std::int16_t lastTouchIndex;
    std::int16_t puckCode;
    std::int16_t previousPuckCode;
    // 1, 2 or 3; 0 after play resumes.
    std::int32_t callKind;
    CAIObject* goalScorer;
    CAIObject* shootoutShooter;
    // Per team: the index within the team (0-19) of the current fighter, -1.
    std::int32_t fighterIndex[2];
    std::uint8_t shootoutBoard[2][kShootoutMarks + 1];
    std::int16_t eventCount;
    // Goal, penalty and marker entries, little-endian where wider than a byte.
    std::uint8_t events[kMatchEventCapacity][kMatchEventSize];
};

extern MatchRecord g_matchRecord;

std::int16_t GetPeriod();
// 300 in overtime under overtime rule 2, 3 or 4; else 1200.
std::int16_t GetPeriodLength();
std::int16_t GetClockSeconds();
std::int16_t GetClockTicks();
// False while the clock still shows the full length of the period.
bool IsPeriodStarted();
// The period clock has run out: no seconds and no ticks left.
bool IsClockAtZero();
void BlowWhistle();
void ClearWhistle();
// The whistle, or the referee's call that stops play.
bool IsPlayStopped();
bool IsPlayLive();
bool IsShootout();
bool IsPenaltyShotOrShootout();
bool AreEndsSwitched();
// The whistle byte alone.
bool IsWhistleBlown();
std::uint8_t GetFightCount();
void IncrementFightCount();
void ClearFightCount();
void SetShootoutTeam(std::uint8_t team);
std::uint8_t GetShootoutTeam();
// The team follows the round's parity.
void SetShootoutRound(std::int16_t round);
std::int16_t GetShootoutRound();
void AdvanceShootoutRound();
// 3 for game types 0, 1, 3 and 4; 5 for the others.
std::int32_t GetShootoutRounds();
void SetShootoutShooter(CAIObject* actor);
CAIObject* GetShootoutShooter();
void SetGoalScorer(CAIObject* actor);
CAIObject* GetGoalScorer();
void SetLastTouchIndex(const CAIObject* actor);
std::int16_t GetLastTouchIndex();
// Keeps the code before as the previous one and gives the code to the puck
// actor too; returns the code.
std::int16_t SetPuckCode(std::int16_t code);
// The puck actor's code; -2 without a puck actor.
std::int16_t GetPuckCode();
// Only 1, 2 and 3 are taken.
void SetCallKind(std::int32_t kind);
std::int32_t GetCallKind();
std::int32_t GetFighterIndex(std::int32_t team);
std::int32_t SetFighterIndex(std::int32_t team, std::int32_t index);
// The team's goals in the game statistics.
std::int16_t GetTeamGoals(std::int32_t team);
// The puck body's speed in miles per hour at 30 steps a second, truncated; 0
// without a puck actor.
std::int32_t GetPuckSpeedMph();
bool IsRefCallPendingForOther(std::int32_t slot);
bool IsRefCallStopSet();

// Appends to the match event log; false, writing nothing, once it holds 256
// entries. The clock is in seconds left.
bool AppendGoalEvent(std::int16_t clock, std::int16_t segment, std::uint8_t team, std::uint8_t scorer,
                     std::uint8_t assist1, std::uint8_t assist2, std::uint8_t flags);
// reason: the stoppage reason (penalties 21 and up); flags bits 4, 8 and 0x10
// are kept as bits 0x20, 0x40 and 0x80 of the penalty kind.
bool AppendPenaltyEvent(std::int16_t clock, std::int16_t segment, std::uint8_t team, std::uint8_t player,
                        std::int32_t reason, std::uint32_t flags);
bool AppendMatchEventRecord(std::uint8_t value, std::int32_t value2);

void ClearShootoutBoard();
// Attempt n belongs to team n & 1 and marks slot n / 2, or slot 5 for every
// attempt after the regulation rounds; recounts the team's goals.
void MarkShootoutGoal(std::int32_t attempt);
// Mark 5 of both teams 2 (not taken), both goal counts recounted.
void CloseShootoutRegulation();
// 0 for an attempt not yet taken, 1 scored, 2 missed.
std::int32_t GetShootoutAttemptMark(std::int32_t team, std::int32_t index);
// 0 only this team has a human controller, 1 only the other, 2 both, 3
// neither.
std::int32_t CombineTeamFlags(std::int32_t team);
// The first value when both teams have a human controller, else the second.
std::int32_t PickByHumanTeams(const std::int32_t (&values)[2]);
