// CAITuning: the match-wide record of AI constants (distances, speeds,
// chances, factors) that the skater, goalie, tactics and puck code read
// directly, filled once at match start by the AI tuning set-up and then
// partly overwritten by the gameplay sliders. So far the values of the puck's
// flight and lofted launches, of the puck reception, of injuries, of movement
// goals, of the movement callbacks and turn choice, of the players' energy,
// of the line choice, of the coaches, of fights, of move tables, of shot
// speeds and of the skaters' decision terms and assisted checks.
#pragma once

#include <cstdint>

// One of the turn choice's sector tables: the width of the front lane, the
// limit beyond which a point counts as behind, and four sectors of the side,
// each a centre and a width in degrees.
struct TurnSectorTable {
    struct Sector {
        float centre;
        float width;
    };
    float width;
    Sector limit;
    Sector sectors[4];
};

struct CAITuning {
    // The puck's fall, quarter-inches per AI step squared.
    float gravity;
    // The share of its normal speed a puck keeps off the boards, and of its
    // speed along them.
    float boardsRestitution;
    float boardsTangentialRetention;
    // The range of the durability draw of injuries.
    std::int32_t injuryRange;
    // A puck hit injures only above 100 times this speed.
    float injuryImpact;
    // Non-zero: every hit that passes the impact thresholds injures.
    std::int32_t alwaysInjure;
    // Feet, by movement-goal arrival mode 0-4 (12.5, 9.5, 7.5, 2.5 and 4.5
    // at set-up).
    float arrivalRadius[5];
    // The speed scale that a movement goal of the special scale 1.21 gets.
    float specialSpeedFactor;
    // A body is fast when its speed / speedRatioScale exceeds speedRatio.
    float speedRatioScale;
    float speedRatio;
    // The three slowing callbacks' per-tick speed factors.
    float slowDownFactor[3];
    // What a skater nearing the target of a goal not yet started gains.
    float nearTargetSpeedAdd;
    // Added to a knocked object's slide speed for its step along the rink.
    float slideStepAdd;
    // The puck-handling point in the frame of the skater's lower spine, its
    // three reach values a, b and c, and the turn of its frame (0.785).
    float handlingOffset[3];
    float handlingReach[3];
    float handlingRotation;
    // What a stoppage gives back to a player of full stamina (attribute 14)
    // of his energy.
    float energyRecovery;
    // How much a pair's skill still counts against its energy late in the
    // game: the line choice weighs energy by 1 - progress x (1 - this).
    float periodWeightB;
    // The movement callbacks: how many frames before its end a move counts
    // as over, the margin over a body's brake limit below which a braking
    // body turns instead, the per-frame speed factor of coasting and
    // braking, the pivot's turn in degrees a frame, the glide turn speed in
    // feet a frame, and the speed of a glide once its target is reached.
    float moveEndLeadTime;
    float brakeLimitMargin;
    float speedDecayFactor;
    float pivotRateDegrees;
    float glideTurnSpeed;
    float defaultGlideSpeed;
    // The turn choice's tables: in front of a net and elsewhere once more
    // than 9 ticks have passed since the face-off, and before that.
    TurnSectorTable turnSectors[3];
    // The coach's penalty count after a fight, and the steps of its mode 1
    // (taken as a signed byte).
    std::int32_t fightPenaltyCount;
    std::int32_t coachModeTime;
    // Fights: the requests a fighter waits before punching again, the
    // chance per thousand of a boosted blow, the computer's fight mode (0
    // never draws, 1 only in reply, 2 always), the offsets of the action
    // chances (per 1600) and a switch that keeps blows from draining
    // strength.
    std::int32_t fightCooldown;
    std::int32_t fightBoostChance;
    std::int32_t fightMode;
    std::int32_t fightOffsetA;
    std::int32_t fightOffsetB;
    std::int32_t fightOffsetC;
    std::int32_t fightsDisabled;
    // The reach of a move entry: the move length (move types 0, 1, 6 and 7)
    // or the second length (type 5), times the distance factor.
    float moveLength;
    float moveSecondLength;
    float moveDistanceFactor;
    // The two rush values a skater's decisions choose between.
    float rushValue[2];
    // Miles per hour of shot types 1, 2 and 3.
    float shotSpeedByType[3];
    // Added to the team's base skating speed when a shooter's motion is
    // weighed into the shot speed.
    float shotSpeedFactor;
    // What a shot aimed along the team's stored angle gains in speed.
    float shotSpeedScale;
    // Per team: the base skating speed of its computer-controlled skaters.
    float teamBaseSkatingSpeed[2];
    // The pass-intercept value of a team that a person controls, and of one
    // the computer controls.
    float passIntercept[2];
    // How much the interceptor's own rating matters against the base chance.
    float interceptWeight;
    // The weight of a puck carrier's options.
    float carrierWeight;
    // The skaters' option tables, an entry per position kind and option
    // (kind x 6 + option; the third table's rows are read one entry on).
    static constexpr std::int32_t kPositionKinds = 8;
    static constexpr std::int32_t kPositionOptions = 6;
    static constexpr std::int32_t kPositionTableSize = kPositionKinds * kPositionOptions + 1;
    float positionOptionTable[kPositionTableSize];
    float positionOptionTableB[kPositionTableSize];
    float positionOptionTableC[kPositionTableSize];
    // How near a teammate stands for a receiver inside the blue lines to
    // count as crowded.
    float receiverTeammateRange;
    // The reach of a check pair, in units of 40 feet (x 40 x 48).
    float engageRange;
    // Bit n set: a skater in situation kind n may set up a one-timer.
    std::uint32_t oneTimerKinds;
    // The weight that the period's progress pulls weight A towards.
    float periodWeightA;
    // The zone falloff's inner radius and falloff length.
    float zoneInnerRadius;
    float zoneFalloff;
    // Chances out of 100 of an assisted stick check and body check, the cap
    // of assisted checks and the chance of skipping one above ten.
    std::int32_t checkChance;
    std::int32_t bodyCheckChance;
    std::int32_t assistCheckCap;
    std::int32_t assistCheckSecondCap;
    // Where the mini-game's checks aim (x; z is the blue line) and how hard.
    float miniGameCheckTargetX;
    float miniGameCheckPower;

    // A lofted launch rises at most (80 + a draw of 0-19) x 0.01 x this.
    float launchLift;
    // The puck reception: the countdown of a referee, a goalie and the most
    // any receiver gets; the scale of a skater's first countdown by his
    // puck-control rating; the share of the recovery that fatigue takes and
    // the recovery per frame.
    float receptionCountdown;
    float receptionCountdownScale;
    float receptionFatigueShare;
    float receptionRecovery;
    // What events played against the receiver take from his countdown: the
    // base amount; for the two dekes their values ("AI/Puck Control/Events/
    // Spin Deke" and ".../Tap Deke") and the scale of his deke rating; the
    // two stick-handling factors (events 3 and 4); event 5's own amount; and
    // the factors of events 6 to 12.
    float receptionBaseAmount;
    float spinDekeAmount;
    float tapDekeAmount;
    float dekeScale;
    float stickHandlingFactor[2];
    float event5Amount;
    float eventFactor[7];
    // The state code of a receiver whose countdown ran out.
    std::int32_t lostControlCode;
    // How many AI frames a stoppage waits before play moves on: after a goal
    // or a period end, after the special restart, and otherwise the first
    // value when both teams have a human controller, else the second.
    std::int32_t stoppageWaitGoal;
    std::int32_t stoppageWaitSpecial;
    std::int32_t stoppageWait[2];

    // The team's base skating speed.
    float ChoreoSkatingCPUTeamBaseSpeedMod(std::int32_t team) const;
    // The pass-intercept value for the team's side of the matchup.
    float PassIntercept(std::int32_t team) const;
    // The end callbacks of scripted moves act once the animation ends within
    // this many frames.
    float animationEndTime;
    // The momentum meter's level modifier, the base of the hit changes and
    // the change of a check.
    float meterLevel;
    float meterHitBase;
    float meterCheckChange;
};

extern CAITuning g_aiTuning;
