// The three stars of the game, chosen from the 40 player entries of the
// game's statistics (18 skaters and 2 goalies per team) by a fixed integer
// score, when the game is over.
#pragma once

#include <cstdint>

// Scores every entry, ranks them highest first and returns the three best
// entries (team x 20 + player) through the out-parameters; each is also
// stored in the game's three-star slots. Entries of equal score keep their
// entry order: the lower entry ranks first.
void RankGameStars(std::int32_t& first, std::int32_t& second, std::int32_t& third);
