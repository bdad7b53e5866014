// The goal lights above the two nets: turned on by a goal, they stay lit for
// 150 ticks of the program's 60 Hz count and then go out; the audio hears
// both. Each frame the update keeps the net's render flag in step with the
// light.
#pragma once

#include <atomic>
#include <cstdint>

struct GoalLight {
    std::int32_t lit;
    // The tick at which the light goes out; -1 while it is dark.
    std::int32_t offTime;
    // 0 or 1; only the nets' lights are kept by the update.
    std::int32_t net;
};

inline constexpr std::int32_t kGoalLightTicks = 150;

// The lights of nets 0 and 1, dark.
extern GoalLight g_goalLights[2];

// Where the lights read the 60 Hz tick count; the timer's count unless a
// test gives one of its own.
extern const std::atomic<std::uint32_t>* g_gameTickCounter;

// When dark: lit until now + 150 ticks, the net's light on, audio event
// 0x10006 with 1. A light already on keeps its time.
void TurnOnGoalLight(GoalLight* light);
// Nets 0 and 1 only: while lit and before its time, the net's render flag
// stays set; once the time has come the light goes dark (audio event
// 0x10006 with 0) and the flag is cleared; a dark light keeps the flag
// clear.
void UpdateGoalLight(GoalLight* light);
