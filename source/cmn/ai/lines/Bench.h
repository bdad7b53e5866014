// Players leaving the ice for their bench or the penalty box. So far what
// the actor itself keeps: the bench seats, the box places and the line-up
// come with the skater slots.
#pragma once

class tPlayer;

// Takes the player off the ice: its two per-play bytes become 255 and its
// render record is released.
void ReturnPlayerToBench(tPlayer* player);
// Sends the player to the penalty box: its two per-play bytes become 255.
void SendToPenaltyBox(tPlayer* player);
