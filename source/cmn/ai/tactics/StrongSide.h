// The strong side of the formation: the side of the rink, across x, where
// the puck was last seen far enough from the middle.
#pragma once

class tPlayer;

// Whether the player's formation spot lies on the strong side. As yet the
// formations give no spots: no player stands there.
bool IsPlayerOnStrongSide(const tPlayer* player);
