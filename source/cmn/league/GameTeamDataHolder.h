// GameTeamDataHolder: the program-wide holder of the current game's team
// data, made once at start-up. As yet no team data is built: the holder
// exists and holds none.
#pragma once

class GameTeamData;

class GameTeamDataHolder {
public:
    // Nothing when the holder exists; it stays null when memory cannot be had.
    static void       Create();
    static void       Destroy();
    static GameTeamDataHolder* GetInstance();

    // The current game's team data, or null.
    static GameTeamData* GetData();
};
