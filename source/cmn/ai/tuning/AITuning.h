// CAITuning: the match-wide record of AI constants (distances, speeds,
// chances, factors) that the skater, goalie, tactics and puck code read
// directly, filled once at match start by the AI tuning set-up and then
// partly overwritten by the gameplay sliders. So far the values of the puck's
// flight, of injuries, of movement goals, of the movement callbacks and turn
// choice, of the players' energy and of the line choice.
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
};

extern CAITuning g_aiTuning;
