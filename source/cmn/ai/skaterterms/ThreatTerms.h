// The small scoring terms and tests that a skater's decisions weigh: how
// threatening his surroundings are, how the manpower and the play style bend
// the choice, how his situation on the rink counts, how fast and how far he
// is, blends of his ratings, his chance of an interception, his depth option
// and the side he aims a shot at. Pure functions of the actors, the match and
// the tuning. An actor's AI record is its PlayerAI record: depth and lateral
// position in its own frame, its situation kind (the rink area code) and its
// threat sectors (the first two sets are the two threat masks).
#pragma once

#include "cmn/core/math/Vector.h"

#include <cstdint>

class PlayerAI;
class tCanSkate;
class tPlayer;

// The first threat mask's front bits: straight ahead and the two front
// diagonals.
inline constexpr std::uint8_t kThreatFront = 0x83;
// How deep (|z|) a skater may stand for the net ahead of him to count.
inline constexpr float kNetAheadZLimit = 4128.0f;

// The approach codes of ChooseApproachCode.
inline constexpr std::int32_t kApproachClose = 911;
inline constexpr std::int32_t kApproachNear = 592;
inline constexpr std::int32_t kApproachPuckAhead = 909;
inline constexpr std::int32_t kApproachNone = 0;

// First mask: 15 for any of bits 0x83, + 8 for 0x44, + 7 for 0x38; second
// mask: + 2.75, + 2 and + 0.5 for the same bits. 0 without an AI record.
float ThreatScore(const tCanSkate* actor);
// The first mask has any of bits 0xC7.
bool HasImmediateThreat(const PlayerAI& record);
// 1 + 0.35 x (the opponent's skaters on the ice - the actor's team's).
float ManpowerFactor(const tCanSkate* actor);
// For a lateral position below 0: -20 under play style 1, -40 under play
// style 2; else 0.
float CornerLateralPenalty(const PlayerAI& record);
// Only for the puck carrier: 7 for situation kinds 7 to 9 (and 10 under play
// style 0), 5 for kinds 11 to 14; else 0.
float SituationBonus(const PlayerAI& record);
// 15 for situation kinds 0 to 9; 10 for a goalie's kind 11 under play style
// 0; else 0.
float SituationWeight(const PlayerAI& record);
// The bit of octant n in the record's first or second threat mask.
bool HasOctantFlag(const PlayerAI& record, std::int32_t n);
bool HasOctantFlag2(const PlayerAI& record, std::int32_t n);
// The opponent lies just beyond stick range ahead: its distance - 144 above
// 23 x the speed and below that + 576, the actor inside |z| < 4128, and the
// net it attacks straight ahead (octant 0).
bool IsBeyondStickRange(const tPlayer* actor);
// 1.0 up to speed 40, then 1 + (speed - 40) / 60 up to 70, 1.5 above.
float SpeedBoostFactor(const tCanSkate* actor);
// d = the distance between the two - 552: 10 when d < 0, else
// (d - 1680) x 0.0005952381 x 5.
float DistanceFalloff(const tCanSkate* actor, const tCanSkate* other);
// Rating blends near 1: the means of ratings 4-7 (A) and 4-8 and 10 (B) x
// 0.05 + 0.95, and rating 8 x 0.07 + 0.93 (C).
float RatingBlendA(const tPlayer* actor);
float RatingBlendB(const tPlayer* actor);
float RatingBlendC(const tPlayer* actor);
float Max3(float a, float b, float c);
// The puck is farther than 1680 (flag set) or 1200 from the net the actor
// attacks.
bool ShotRangeTest(bool flag, const tPlayer* actor);
// By the distance to the opponent: up to 768 close, up to 1440 near, else
// puck ahead when the puck lies in octant 0 to 3 or 7, else none.
std::int32_t ChooseApproachCode(const tPlayer* actor);
// The chance that the actor intercepts a pass to the target: the pass-
// intercept value of the target's side x (w + (1 - rating 8) x (1 - w)) with
// the intercept weight w, x 0.67 when a person controls the actor and x 1.5
// when one controls the target; within [0, 1].
float InterceptChance(const tPlayer* actor, const tCanSkate* target);
// The kind (1 or 2) and weight of the actor's depth option.
struct DepthOption {
    std::int32_t kind;
    float weight;
};
// Below depth 0 kind 1, below 1324 kind 2, both weighing 0.22 (0.1 with the
// record's play kind set). Deeper, with x = the distance to the opponent -
// 768 (at least 0): the puck carrier weighs x x 0.00013888889, but 0 while he
// stands in the offensive zone within 576 of the blue line facing it (octant
// 0, 1 or 7); anyone else 0. Kind 1 when x < 768 or the mean of ratings 4 and
// 5 less t exceeds t plus the mean of ratings 6 and 7 (t = x x 0.00026041668
// - 0.375), else 2.
void EvaluateDepthOption(const tPlayer* actor, DepthOption* option);
// Where beside a point the actor aims a shot: the point's x moves by 168 +
// d x 0.00034722223 x 1056 towards -x when the actor's hand test differs
// from his attack-end flag, else towards +x. The first form takes the point
// and d from the net he attacks and his distance to it, the second from the
// puck (its carrier while one has it) and his distance to that, the third
// from the net and the given distance.
void ShotSideOffset(const tPlayer* actor, ZK::Math::Vector3* point);
void ShotSideOffsetFromPuck(const tPlayer* actor, ZK::Math::Vector3* point);
void ShotSideOffsetAtDistance(const tPlayer* actor, float distance, ZK::Math::Vector3* point);
// How many skaters of the actor's team list are within 864 of their
// opponent with a depth below 4176.
std::int32_t CountNearbyAttackers(const tCanSkate* actor);
