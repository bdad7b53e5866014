// The game speed's share of a team momentum change: the faster the game, the
// less each event moves the meters.
#pragma once

#include <cstdint>

// delta x (20 - s) / 20 in integers, s the game speed or 15 in the skills
// mini-game.
std::int32_t ScaleMomentumDelta(std::int32_t delta);
// (20 - s) x x x 0.05.
float ScaleMomentumDeltaF(float x);
