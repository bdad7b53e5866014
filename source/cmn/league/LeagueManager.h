// LeagueManager: the holder of the league world's one league, made once at
// start-up. As yet no league is built: the holder exists and holds none.
#pragma once

class VorAllocator;

class LeagueManager {
public:
    // False when the holder exists already; otherwise true, the holder
    // staying null when memory cannot be had.
    static bool       Create();
    static void       Destroy();
    static LeagueManager* GetInstance();

    // The allocator the league layer allocates from while a front end runs;
    // null between front ends.
    static void       SetAllocator(VorAllocator* allocator);
    static VorAllocator* GetAllocator();
};
