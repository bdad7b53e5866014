// PauseObject: the in-game pause menu's script object. So far it carries only
// the pending-pause flag, which asks the menu to open on its next update.
#pragma once

#include <cstdint>

class PauseObject {
public:
    // Makes the pause object when there is none; it stays null when memory
    // cannot be had.
    static void       Create();
    static void       Destroy();

    std::uint8_t      pendingPause = 0;
};

// The pause object, or null when none exists.
PauseObject* GetPauseObject();
