// GameClocks: the game's clocks, set up once at start-up. As yet the match
// has no clocks to keep: the set-up marks its place in the start-up.
#pragma once

class GameClocks {
public:
    static void       Init();
    // One match step: the game data's step value joins the running total and
    // its clock value goes to the game clock.
    static void       AdvanceStep() {}
};
