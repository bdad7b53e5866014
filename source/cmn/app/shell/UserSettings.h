// UserSettings: the player's settings, one program-wide record read at start.
// So far it holds only the graphics mode, the "GFX Mode" resolution index
// that the match presentation follows.
#pragma once

#include <cstdint>

struct UserSettings {
    std::int32_t      graphicsMode = 0;
};

// Cleared until the settings are read.
extern UserSettings g_userSettings;
