// UserSettings: the player's settings, one program-wide record read at start,
// and the start-up device checks. So far the record holds only the graphics
// mode, the "GFX Mode" resolution index that the match presentation follows,
// and the checks find every device present.
#pragma once

#include <cstdint>

struct UserSettings {
    std::int32_t      graphicsMode = 0;
};

// Cleared until the settings are read.
extern UserSettings g_userSettings;

// Fills the record; 1 when any value was missing or unreadable, else 0.
int ReadUserSettings(UserSettings* settings);
// The start-up device checks, the first early in the start-up and the second
// after the settings are read; false when the game cannot run.
bool StartAudioDevice();
bool FinishAudioStart();
