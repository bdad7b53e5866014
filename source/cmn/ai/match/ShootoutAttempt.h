// Who takes part in a shootout attempt: the shooter of the round and the
// other team's goalie, put into the twelve skater slots with every other
// slot cleared.
#pragma once

#include <cstdint>

class tPlayer;

// The team's shooter of the round (0-4): the player at that entry of the
// team's shooting order, or, when he is in the box, out of the game or
// injured, the first eligible player not among the five listed shooters,
// searching from a random index and wrapping; null when nobody qualifies.
tPlayer* ChooseShootoutShooter(std::int32_t team, std::int32_t round);
// Attempt n: team n & 1 shoots in round (n mod 10) / 2. Its shooter goes to
// the team's slot 1 (position 4) and becomes the match's shootout shooter;
// the other team's starting goalie goes to its slot 0 (position 0).
void SetupShootoutAttempt(std::int32_t attempt);
// The recorded shooter back in the shootout team's slot 1 and the other
// team's goalie in the net (the active one, else the second) in its slot 0.
void RestoreShootoutAttempt();
