// Tests and terms of a skater's play that read his surroundings: whether he
// keeps wide of a threat, whether he sets up a one-timer, how open he is for
// a pass, and his push off the boards.
#pragma once

class tCanSkate;
class tPlayer;

// Only under a threat in front (first mask bits 0x83) while moving, and not
// with a wall ahead (octant 0, 1 or 7) within 720. Inside the blue lines
// only the first of his team's puck order; beyond them while the net he
// attacks is more than 29 x his speed + 144 away, lies ahead (octant 0, 1
// or 7) and he stands short of |z| 4128.
bool ShouldStayWide(tPlayer* actor);
// Not for the carrier nor without one. The carrier (and the actor in
// control of the puck, when one is) in situation kind 6, the actor 1920 or
// more from the puck and in a situation kind the tuning allows; then the
// puck behind him (octant 3-5), or the net he attacks behind him with the
// puck ahead (octant 0, 1 or 7).
bool OneTimerSetupTest(const tPlayer* actor);
// 0.5 (0.75 with the flag byte clear), x 1.5 while the puck moves away
// from his facing (90 to 270 degrees), x 0.25 while it moves within 60
// degrees of it; during a pass x clamp(0.75 + (frames since it began x its
// speed - 480) x 0.00024305558, 0.75, 1.1), x 0.25 for a pass of kind 1;
// within [0, 1].
float PassOpenness(const tPlayer* actor);
// Within 384 of a wall: the one of seven body points (game bones 3, 0, 1,
// 9, 11, 12 and 19) deepest along the wall's normal, when at most 24 beyond
// the boards, is pushed back out to 1 inside them, and once more from there
// (counting at most 24 beyond). A push moves the body, adds to the actor's
// correction and takes the velocity into the boards away (factor 0.01).
// Whether it pushed.
bool PushOffBoards(tCanSkate* actor);
