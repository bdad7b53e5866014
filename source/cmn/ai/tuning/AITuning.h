// CAITuning: the match-wide record of AI constants (distances, speeds,
// chances, factors) that the skater, goalie, tactics and puck code read
// directly, filled once at match start by the AI tuning set-up and then
// partly overwritten by the gameplay sliders. So far the values of the puck's
// flight and of injuries.
#pragma once

#include <cstdint>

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
};

extern CAITuning g_aiTuning;
