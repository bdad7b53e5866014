// AIRand, the one random source of the match AI: a 32-bit linear
// congruential generator (state = state x 3141592621 + 1), seeded once per
// match from the game's random seed setting, so that the same seed and the
// same draws give the same match. Main thread only.
#pragma once

#include <cstdint>

// Advances the state by one step and maps it to [0, n - 1] for 1 <= n <=
// 32767 (0 for n = 0); n is taken as a signed 16-bit value. The source names
// the calling file and does not change the draw.
std::int32_t AIRand(std::int32_t n, const char* source);
// One step, unmapped: bits 8-23 of the new state, 0 to 65535. The draw that
// AIRand maps.
std::int32_t AIRandRawDraw();
// The average of four draws of AIRand (n), rounded down: clusters round n / 2.
std::int32_t AIRandBell(std::int32_t n);

// Also restores a state saved with GetAIRandState.
void SeedAIRand(std::uint32_t seed);
// The state word, which the clearing of the match AI state saves and restores.
std::uint32_t GetAIRandState();
// The match set-up's seeding: from match setting 1 of the game data.
void SeedAIRandFromGameSettings();
