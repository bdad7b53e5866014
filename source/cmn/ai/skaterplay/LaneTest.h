// The lane test of the skaters' pass choices: whether a player stands past
// a line across the rink, at a depth of his own attacking frame, by more
// than the line's width.
#pragma once

class tCanSkate;

// False without an AI record.
bool PassesLaneTest(const tCanSkate* actor, float depth, float width);
